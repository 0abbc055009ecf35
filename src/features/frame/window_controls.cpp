/*
 * Passes window requests to a replaceable WindowControls object and keeps the fullscreen flag, the
 * maximised flag and the clock text in step with what the window and the clock report. Both
 * toggles follow one pattern: ask the window, sleep for kWindowSettle on the given Clock, check
 * that the object still lives, then store the state read back. The request itself never changes a
 * flag, so a refused one leaves it right.
 */
#include "features/frame/window_controls.h"

#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/shell_notifiers.h"
#include "core/utils/clock.h"
#include "features/frame/frame_rules.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/window_facility.h"

namespace {

class FacilityControls : public WindowControls {
public:
    bool isFullScreen() const override { return WindowFacility::instance().isFullScreen(); }
    void setFullScreen(bool on) override { WindowFacility::instance().setFullScreen(on); }
    bool isMaximized() const override { return WindowFacility::instance().isMaximized(); }
    void maximize() override { WindowFacility::instance().maximize(); }
    void restore() override { WindowFacility::instance().restore(); }
    void minimize() override { WindowFacility::instance().minimize(); }
    void close() override { WindowFacility::instance().close(); }
};

// Not owned: an installed object must outlive its use, and nullptr has to be put back before it is
// destroyed.
WindowControls* g_installed = nullptr;

Clock& appClock() {
    AppScope* app = AppScope::instance();
    return app ? app->scope().read(clockProvider) : Clock::system();
}

}  // namespace

// Callers such as TitleBarViewModel keep the reference they get, so a later install() reaches only
// those who ask after it.
WindowControls& WindowControls::current() {
    static FacilityControls facility;
    return g_installed ? *g_installed : facility;
}

void WindowControls::install(WindowControls* controls) {
    g_installed = controls;
}

FullscreenToggle::FullscreenToggle(FullscreenNotifier& flag, Clock& clock, WindowControls& window)
    : _flag(flag), _clock(clock), _window(window) {}

// This class is no QObject, so its own Lifetime stands in for one. Ending it here makes a toggle()
// still in its wait stop before it touches the members.
FullscreenToggle::~FullscreenToggle() {
    _lifetime.end();
}

QCoro::Task<> FullscreenToggle::toggle() {
    const LifetimeGuard alive = guardOf(_lifetime);
    try {
        // The direction comes from the stored flag, not from the window. With the flag at false,
        // full screen is requested; if the window stays as it was, the read-back stores false
        // again.
        const bool fullscreen = _flag.isFullscreen();
        _window.setFullScreen(!fullscreen);
        auto settle = _clock.sleep(kWindowSettle);
        co_await std::move(settle);
        if (!alive) {
            co_return;
        }
        const bool now = _window.isFullScreen();
        _flag.setFullscreen(now);
    } catch (const std::exception& error) {
        AppLogger::ui().warning(QStringLiteral("全屏切换失败"), error);
    }
}

void FullscreenToggle::sync() {
    try {
        _flag.setFullscreen(_window.isFullScreen());
    } catch (const std::exception& error) {
        AppLogger::ui().warning(QStringLiteral("同步全屏状态失败"), error);
    }
}

TitleBarViewModel::TitleBarViewModel(QObject* parent)
    : TitleBarViewModel(appClock(), WindowControls::current(), parent) {}

TitleBarViewModel::TitleBarViewModel(Clock& clock, WindowControls& window, QObject* parent)
    : QObject(parent), _clock(clock), _window(window) {
    syncMaximized();
}

TitleBarViewModel::~TitleBarViewModel() = default;

void TitleBarViewModel::syncMaximized() {
    const bool maximized = _window.isMaximized();
    if (maximized == _maximized) {
        return;
    }
    _maximized = maximized;
    Q_EMIT maximizedChanged();
}

void TitleBarViewModel::toggleMaximized() {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    toggleMaximizedTask();
}

QCoro::Task<> TitleBarViewModel::toggleMaximizedTask() {
    const LifetimeGuard alive = guardOf(this);
    if (_maximized) {
        _window.restore();
    } else {
        _window.maximize();
    }
    auto settle = _clock.sleep(kWindowSettle);
    co_await std::move(settle);
    if (alive) {
        syncMaximized();
    }
}

void TitleBarViewModel::minimize() {
    _window.minimize();
}

void TitleBarViewModel::close() {
    _window.close();
}

TvClock::TvClock(QObject* parent) : TvClock(appClock(), parent) {}

// The timer is single-shot because each tick() computes a new interval. The first call sets the
// text and arms the timer.
TvClock::TvClock(Clock& clock, QObject* parent)
    : QObject(parent), _clock(clock), _timer(clock.createTimer()) {
    _timer->setSingleShot(true);
    connect(_timer.get(), &Timer::timeout, this, &TvClock::tick);
    tick();
}

TvClock::~TvClock() = default;

void TvClock::tick() {
    const QDateTime now = _clock.now().toLocalTime();
    const QString text = frame::clockText(now.time());
    // Armed for the next minute boundary, however late this tick came.
    const qint64 intoMinute = now.time().second() * 1000LL + now.time().msec();
    // At 10:15:42.300 `intoMinute` is 42300, so the timer runs 17700 ms. Exactly on a boundary it
    // runs the full 60000, and the shortest interval is 1 ms, so it cannot spin at zero.
    _timer->start(std::chrono::milliseconds(60'000 - intoMinute));
    // A timer that fires slightly early finds the same minute, is armed for the remainder and
    // emits nothing.
    if (text != _text) {
        _text = text;
        Q_EMIT textChanged();
    }
}

#include "moc_window_controls.cpp"
