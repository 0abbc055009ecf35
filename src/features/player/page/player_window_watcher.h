#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <optional>

#include "features/player/launch/player_log_forwarder.h"

// Watches one player window from its start to its end: copies its standard
// output and error into the log as lines arrive, decides the start check
// (still running after the window, ended within it, or never started) and
// calls onPlayerProcessExited once when the child ends. Deletes itself once
// the child has ended and the start check has been taken.
class PlayerWindowWatcher : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Exited, FailedToStart };
    struct StartCheck {
        Outcome outcome = Outcome::Running;
        int exitCode = 0;
        QString error;
    };

    PlayerWindowWatcher(QString itemId, std::chrono::milliseconds window, QObject* parent);

    // One variable more in the child's environment (set before start).
    void setEnvironmentVariable(const QString& name, const QString& value);
    // Starts the child; `input` (when given) is written to its standard
    // input, which is closed in every case.
    void start(const QString& program, const QStringList& arguments,
               const std::optional<QByteArray>& input);

    bool hasStartCheck() const { return _check.has_value(); }
    // The start check, once decided; the watcher may go after this.
    StartCheck takeStartCheck();

Q_SIGNALS:
    void startCheckDecided();
    // The child has ended (or never started).
    void ended();

private:
    void decide(StartCheck check);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void readOutput();
    void releaseWhenDone();

    QString _itemId;
    QProcess _process;
    QTimer _window;
    ChildOutputLines _stdout;
    ChildOutputLines _stderr;
    std::optional<StartCheck> _check;
    bool _checkTaken = false;
    bool _ended = false;
};
