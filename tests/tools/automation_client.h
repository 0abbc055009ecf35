#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

class QProcess;

// A private profile for a real zirv under `root`: its home, XDG folders
// (the data folder is <root>/data/zirv) and automation socket.
struct AppProfile {
    QString root;

    QString dataFolder() const { return root + QStringLiteral("/data/zirv"); }
    QString socket() const { return root + QStringLiteral("/runtime/automation"); }
    // Makes the folders (the runtime one private); false with the reason.
    bool make(QString* error) const;
    // The system's environment for zirv on the X display `display` in this
    // profile, with its automation channel on; without test mode, which
    // would give every start a fresh data folder of its own.
    QProcessEnvironment environment(const QString& display) const;
};

// Starts the fake Emby server `program` with `arguments`; its address
// ("http://127.0.0.1:<port>"), or empty when it gave none within `timeoutMs`.
QString startFakeServer(QProcess& server, const QString& program, const QStringList& arguments,
                        int timeoutMs);

// The test side of a running zirv's automation channel (ZIRV_AUTOMATION):
// one JSON command per line, one JSON reply per line, in order. Used by the
// screenshot tour and the start-up benchmark.
class AutomationClient {
public:
    // Connects to the channel at `path` once `app` has opened it; false with
    // the reason when `app` ends first or the channel does not open in time.
    bool connect(const QString& path, const QProcess& app, QString* error, int timeoutMs = 30000);

    // The reply to `command`, or none with the reason. A reply may take the
    // command's "timeoutMs" and `slackMs` more.
    std::optional<QJsonObject> send(const QJsonObject& command, QString* error,
                                    int slackMs = 30000);

private:
    QLocalSocket _socket;
};

// A child process ends with its parent, also when the parent is killed.
void endWithParent(QProcess& process);

// Terminates `process`, and kills it when it has not ended within `graceMs`.
void stopProcess(QProcess& process, int graceMs = 5000);
