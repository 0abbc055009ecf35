/*
 * Switches the window through one replaceable function and records the result in the provider
 * state. Entering, leaving and toggling all end in switchTo, which waits for the window first and
 * writes the state after; exitFullscreenSync calls switchWindow directly and so bypasses the
 * state.
 */
#include "features/player/page/fullscreen_manager.h"

#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/provider_scope.h"
#include "shared/ui/window_facility.h"

namespace {

FullscreenManager::WindowSwitch& windowSwitch() {
    static FullscreenManager::WindowSwitch custom;
    return custom;
}

// An empty custom switch counts as false and selects the window facility. That path waits for
// nothing, so the window has been asked by the time the call returns its task.
QCoro::Task<> switchWindow(bool fullscreen) {
    if (FullscreenManager::WindowSwitch& custom = windowSwitch()) {
        auto switching = custom(fullscreen);
        co_await std::move(switching);
        co_return;
    }
    WindowFacility::instance().setFullScreen(fullscreen);
}

}  // namespace

QString FullscreenManager::hintText(std::optional<domain::OrientationHint> hint) {
    if (!hint)
        return QStringLiteral("null");
    return *hint == domain::OrientationHint::portrait ? QStringLiteral("OrientationHint.portrait")
                                                      : QStringLiteral("OrientationHint.landscape");
}

void FullscreenManager::setWindowSwitchForTesting(WindowSwitch custom) {
    windowSwitch() = std::move(custom);
}

// If the switch throws, the state line is not reached and the state keeps its old value. The scope
// is held weakly because it may be destroyed during the wait; the state is then not written.
QCoro::Task<> FullscreenManager::switchTo(QPointer<ProviderScope> ref, bool fullscreen) {
    auto switching = switchWindow(fullscreen);
    co_await std::move(switching);
    if (ref)
        ref->read(fullscreenStateProvider).setFullscreen(fullscreen);
}

// Goes by the caller's current value, not by the window or the provider; the hint is ignored on
// the way out.
QCoro::Task<> FullscreenManager::toggleFullscreen(ProviderScope& ref,
                                                  std::optional<domain::OrientationHint> hint,
                                                  bool current) {
    return current ? exitFullscreen(ref) : enterFullscreen(ref, hint);
}

QCoro::Task<> FullscreenManager::enterFullscreen(ProviderScope& ref,
                                                 std::optional<domain::OrientationHint> hint) {
    AppLogger::player().info(QStringLiteral("Enter fullscreen (hint=") + hintText(hint) +
                             QLatin1Char(')'));
    return switchTo(&ref, true);
}

QCoro::Task<> FullscreenManager::exitFullscreen(ProviderScope& ref) {
    AppLogger::player().info(QStringLiteral("Exit fullscreen"));
    return switchTo(&ref, false);
}

void FullscreenManager::exitFullscreenSync() {
    AppLogger::player().info(QStringLiteral("Exit fullscreen (sync)"));
    QCoro::Task<> switching = switchWindow(false);
    // Not awaited: the caller cannot wait. A failure is only logged.
    [](QCoro::Task<> work) -> QCoro::Task<> {
        try {
            co_await std::move(work);
        } catch (const std::exception& error) {
            AppLogger::player().warning(QStringLiteral("Exit fullscreen (sync) failed"), error);
        }
    }(std::move(switching));
}
