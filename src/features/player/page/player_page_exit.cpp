/*
 * Answers the leaving sequence's engine, window, report and page calls for one playback from this
 * single object. Engine calls go through the page's controllers to its engine, reports to the
 * progress controller, and window and page calls to the fullscreen manager, the launcher, the
 * app-wide states or the page's callbacks. The controllers are held weakly, so a call that needs
 * them tests for null and then does nothing or returns a neutral value. Position, duration and
 * play state are read from the app-wide playback state, which needs no engine. Closing happens
 * once: the first pop sets a flag that also makes the page count as unmounted.
 */
#include "features/player/page/player_page_exit.h"

#include "core/providers/app_state_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/page/fullscreen_manager.h"
#include "features/player/playback/player_buffer_info_controller.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/launch/player_launcher.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/playback/player_progress_controller.h"

PlayerPageExit::PlayerPageExit(ProviderScope& scope, PlayerPageAssembly* controllers,
                               Clock& clock, Callbacks callbacks, QObject* parent)
    : QObject(parent),
      _scope(scope),
      _clock(clock),
      _controllers(controllers),
      _callbacks(std::move(callbacks)) {
    // The interfaces are private bases, so these conversions compile only inside the class. The
    // sequence calls back into this object and is owned by it, so it does not outlive what it
    // calls.
    PlayerExitSequence::Parts parts;
    parts.engine = this;
    parts.window = this;
    parts.reporter = this;
    parts.page = this;
    _sequence = std::make_unique<PlayerExitSequence>(clock, parts);
}

PlayerPageExit::~PlayerPageExit() = default;

QCoro::Task<> PlayerPageExit::stop() {
    QPointer<PlayerEngine> engine = _controllers ? _controllers->engine() : nullptr;
    if (!engine)
        co_return;
    auto stopping = engine->command({QStringLiteral("stop")});
    co_await std::move(stopping);
}

QCoro::Task<> PlayerPageExit::release() {
    // The controllers' leaving: disposed, the engine released; its stop
    // report went out already (progress reporting has ended).
    QPointer<PlayerPageAssembly> controllers = _controllers;
    // Controllers that are already gone leave nothing to release, and the task completes at once.
    if (!controllers)
        co_return;
    auto leaving = controllers->leave();
    co_await std::move(leaving);
}

void PlayerPageExit::seek(Duration position) {
    PlayerEngine* engine = _controllers ? _controllers->engine() : nullptr;
    if (!engine)
        return;
    // The caller cannot wait, so the seek runs on its own and a failure is only logged. The lambda
    // takes the engine and target as parameters because those are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the first suspension.
    fireAndForget(
        [](QPointer<PlayerEngine> engine, Duration target) -> QCoro::Task<> {
            if (!engine)
                co_return;
            auto seeking = engine->seekTo(target);
            co_await std::move(seeking);
        }(engine, position),
        AppLogger::player(), QStringLiteral("跳转失败"), LogLevel::Warning);
}

PlayerPageExit::Duration PlayerPageExit::position() const {
    return _scope.read(playbackStateProvider).state().position;
}

PlayerPageExit::Duration PlayerPageExit::duration() const {
    return _scope.read(playbackStateProvider).state().duration;
}

bool PlayerPageExit::isPlaying() const {
    return _scope.read(playbackStateProvider).state().isPlaying;
}

int PlayerPageExit::videoWidth() const {
    PlayerEngine* engine = _controllers ? _controllers->engine() : nullptr;
    // Zero stands for no engine, so a caller that divides by the size or derives a ratio must test
    // for it.
    return engine ? engine->videoWidth() : 0;
}

int PlayerPageExit::videoHeight() const {
    PlayerEngine* engine = _controllers ? _controllers->engine() : nullptr;
    return engine ? engine->videoHeight() : 0;
}

void PlayerPageExit::resizeWindow(double width, double height) {
    if (_callbacks.resize)
        _callbacks.resize(width, height);
    else
        PlayerLauncher::resizeDesktopPlayerWindow(width, height);
}

QCoro::Task<> PlayerPageExit::finishPlayerWindow() {
    // The page's close ends the player window (the root view finishes it).
    popRoute(false);
    co_return;
}

bool PlayerPageExit::isFullscreen() const {
    return _scope.read(fullscreenStateProvider).isFullscreen();
}

void PlayerPageExit::exitFullscreenSync() {
    FullscreenManager::exitFullscreenSync();
}

QCoro::Task<> PlayerPageExit::toggleFullscreen(domain::OrientationHint hint, bool current) {
    auto toggling = FullscreenManager::toggleFullscreen(_scope, hint, current);
    co_await std::move(toggling);
}

bool PlayerPageExit::stopReported() const {
    // Without controllers there is nothing to send a report through, so the stop counts as
    // reported.
    return !_controllers || _controllers->stopSent();
}

QCoro::Task<> PlayerPageExit::reportStopped(std::chrono::microseconds savedPosition) {
    PlayerProgressController* progress =
        _controllers ? _controllers->progressController() : nullptr;
    // A disposed controller sends nothing, so the final report has to start before endReporting()
    // disposes it.
    if (!progress || progress->isDisposed())
        co_return;
    auto reporting = progress->reportPlaybackStopped(savedPosition.count());
    co_await std::move(reporting);
}

void PlayerPageExit::endReporting() {
    if (PlayerProgressController* progress =
            _controllers ? _controllers->progressController() : nullptr)
        progress->dispose();
}

// Sends the stop through a static call, so it needs no live progress controller. The session is
// copied before the wait, and the item id is empty when the controllers are gone.
QCoro::Task<> PlayerPageExit::reportCachedStop(int64_t positionTicks) {
    const QString itemId = _controllers ? _controllers->request().record.itemId : QString();
    const PlayerSessionState session = _scope.read(playerSessionProvider).state();
    // Dividing by ten turns ticks of 100 nanoseconds into microseconds: 50,000,000 ticks become
    // 5,000,000, which is five seconds. A remainder below ten ticks is dropped.
    auto reporting = PlayerProgressController::reportLateStop(session, itemId, positionTicks / 10,
                                                              AppLogger::player());
    co_await std::move(reporting);
}

bool PlayerPageExit::isMounted() const {
    // Once closed, the page counts as unmounted whatever the callback says; without a callback it
    // counts as mounted until then.
    return !_closed && (!_callbacks.isMounted || _callbacks.isMounted());
}

bool PlayerPageExit::isSwitchingEpisode() const {
    PlayerEpisodeNavigator* navigator = _controllers ? _controllers->episodeNavigator() : nullptr;
    return navigator && navigator->isSwitching();
}

// The flag's value is ignored: a pop to the root and a plain pop both run the close callback.
void PlayerPageExit::popRoute(bool) {
    if (_closed)
        return;
    // Set before the callback runs, so a close that leads back here returns early instead of
    // closing twice.
    _closed = true;
    if (_callbacks.close)
        _callbacks.close();
}

void PlayerPageExit::clearPendingResume() {
    _scope.read(playerUiStateProvider).setPendingResumePosition(std::nullopt);
}

void PlayerPageExit::stopBufferPolling() {
    if (PlayerBufferInfoController* buffer =
            _controllers ? _controllers->bufferInfoController() : nullptr) {
        // Polling stops before the reset, so that no later poll fills the cleared values again.
        buffer->stopPolling();
        buffer->reset();
    }
}

// Each call with true stamps the time anew; a call with false clears only the flag and keeps the
// stamp, so ending a seek does not cancel the hold.
void PlayerPageExit::setSeeking(bool seeking) {
    PlayerUiStateNotifier& ui = _scope.read(playerUiStateProvider);
    ui.setSeeking(seeking);
    // The next-episode prompt holds back for a while after a seek.
    if (seeking)
        ui.setLastSeekTime(_clock.now());
}

void PlayerPageExit::restartControlsHideTimer() {
    if (PlayerControlsVisibilityController* controls =
            _controllers ? _controllers->controlsVisibility() : nullptr)
        controls->startHideTimer();
}

#include "moc_player_page_exit.cpp"
