#pragma once

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class Clock;
class QJSEngine;
class QQmlEngine;
class Timer;

// One toast asked for; unchanged once queued.
struct ToastEntry {
    QString message;
    QString secondaryText;
    // "success", "error", "warning", "info", another icon's name, or none.
    QString icon;
    std::chrono::milliseconds duration{3000};
    QString actionLabel;
    // Runs before the toast goes, when its action button is tapped.
    std::function<void()> onAction;
};

// The app's toasts, one at a time in the order asked for, each for its own
// duration, with 100 ms between two. Equal messages are neither merged nor
// dropped: callers ask once per occurrence. The time runs on the injected
// clock (the process's queue on the system clock until another is set). One
// window-level layer (ToastLayer) draws the current toast, so a toast whose
// caller has closed still shows.
//
// Cycle: idle → showing → gap (100 ms, still busy) → showing the next, or
// idle when nothing waits. A toast asked for while busy only queues.
class ToastQueue : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppToast)
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    // Counts the toasts shown: a new one restarts the layer's entry animation.
    Q_PROPERTY(int serial READ serial NOTIFY currentChanged)
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    Q_PROPERTY(QString secondaryText READ secondaryText NOTIFY currentChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY currentChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY currentChanged)
    Q_PROPERTY(int waiting READ waiting NOTIFY waitingChanged)
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{3000};
    static constexpr std::chrono::milliseconds kGap{100};

    explicit ToastQueue(Clock& clock, QObject* parent = nullptr);
    ~ToastQueue() override;

    // The process's queue, on the system clock, made on first use.
    static ToastQueue& instance();
    static ToastQueue* create(QQmlEngine* engine, QJSEngine* script);

    void show(ToastEntry entry);
    // From QML: options secondaryText, icon, durationMs, actionLabel, onAction.
    Q_INVOKABLE void show(const QString& message, const QJSValue& options = QJSValue());
    Q_INVOKABLE void showSuccess(const QString& message, const QString& secondaryText = QString());
    Q_INVOKABLE void showError(const QString& message, const QString& secondaryText = QString());
    Q_INVOKABLE void showWarning(const QString& message, const QString& secondaryText = QString());
    Q_INVOKABLE void showInfo(const QString& message);
    // The action button of the toast `serial` was tapped: its action runs
    // once and the toast goes at once. A stale serial does nothing.
    Q_INVOKABLE void triggerAction(int serial);

    // Paces the toasts on `clock` from now on. The toast showing, or the gap
    // after one, starts over on it; the toasts waiting keep their turn.
    void setClock(Clock& clock);

    bool showing() const { return _current != nullptr; }
    bool busy() const { return _busy; }
    int serial() const { return _serial; }
    QString message() const;
    QString secondaryText() const;
    QString icon() const;
    QString actionLabel() const;
    int durationMs() const;
    int waiting() const { return int(_queue.size()); }

Q_SIGNALS:
    void currentChanged();
    void waitingChanged();

private:
    void makeTimers();
    void showNext();
    void removeCurrent();

    Clock* _clock;
    QList<ToastEntry> _queue;
    std::unique_ptr<ToastEntry> _current;
    bool _busy = false;
    int _serial = 0;
    std::unique_ptr<Timer> _durationTimer;
    std::unique_ptr<Timer> _gapTimer;
};
