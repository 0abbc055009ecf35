#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/utils/lifetime_guard.h"

class Clock;
class FullscreenNotifier;
class Timer;

// What the frame asks of the window: full screen, maximise, restore,
// minimise and close. The process's window facility by default; a test
// installs its own.
class WindowControls {
public:
    virtual ~WindowControls() = default;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void restore() = 0;
    virtual void minimize() = 0;
    virtual void close() = 0;

    static WindowControls& current();
    // nullptr puts the window facility back.
    static void install(WindowControls* controls);
};

// The wait between a request to the window and reading its state back: the
// window manager answers a moment later.
inline constexpr std::chrono::milliseconds kWindowSettle{50};

// The fullscreen flag of the header: the toggle asks the window for the
// opposite of fullscreenStateProvider's flag, waits 50 ms and stores what the
// window then reports; the sync only stores what the window reports. Failures
// are logged as warnings and leave the flag as it was.
class FullscreenToggle {
public:
    FullscreenToggle(FullscreenNotifier& flag, Clock& clock, WindowControls& window);
    ~FullscreenToggle();

    QCoro::Task<> toggle();
    void sync();

private:
    FullscreenNotifier& _flag;
    Clock& _clock;
    WindowControls& _window;
    Lifetime _lifetime;
};

// The title bar's window buttons: the maximised flag (read when the bar is
// made and 50 ms after each use of the maximise button), minimise and close.
class TitleBarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool maximized READ isMaximized NOTIFY maximizedChanged)
public:
    explicit TitleBarViewModel(QObject* parent = nullptr);
    TitleBarViewModel(Clock& clock, WindowControls& window, QObject* parent = nullptr);
    ~TitleBarViewModel() override;

    bool isMaximized() const { return _maximized; }

    Q_INVOKABLE void toggleMaximized();
    QCoro::Task<> toggleMaximizedTask();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void close();
    Q_INVOKABLE void syncMaximized();

Q_SIGNALS:
    void maximizedChanged();

private:
    Clock& _clock;
    WindowControls& _window;
    bool _maximized = false;
};

// The TV header's clock: "HH:mm" of the local time, moved on at every minute
// boundary of the clock so that it is never behind.
class TvClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    explicit TvClock(QObject* parent = nullptr);
    explicit TvClock(Clock& clock, QObject* parent = nullptr);
    ~TvClock() override;

    QString text() const { return _text; }

Q_SIGNALS:
    void textChanged();

private:
    void tick();

    Clock& _clock;
    std::unique_ptr<Timer> _timer;
    QString _text;
};
