/*
 * Carries out playback commands by passing each one to the engine or to the page controller
 * responsible for it. Most commands first ask live() and then fetch their controller from the page
 * at the moment of the call, so a command that comes too early or too late does nothing. Leaving
 * the player is the exception and works without an engine. Commands that finish later are started
 * with fireAndForget, so callers get no result and a failure goes to the log. Positions and
 * offsets given as plain numbers are turned into microseconds here and bounded before they go on.
 */
#include "features/player/input/player_actions.h"

#include <algorithm>
#include <limits>

#include "core/providers/app_state_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/page/fullscreen_manager.h"
#include "features/player/page/player_exit_sequence.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_danmaku_helper.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_still_watching_controller.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "features/player/widgets/player_cast_chooser.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "features/player/widgets/screenshot_controller.h"

namespace {

// Whole microseconds of `seconds`, held within what a duration can carry.
std::chrono::microseconds microsecondsOf(double seconds) {
    // Half the range, because the largest qint64 rounds up to 2^63 as a double and would no longer
    // fit when cast back. For example, 1.5 seconds gives 1500000, while 1e300 is held at 2^62.
    constexpr double limit = double(std::numeric_limits<qint64>::max() / 2);
    const double us = std::clamp(seconds * 1e6, -limit, limit);
    return std::chrono::microseconds(qint64(us));
}

}  // namespace

PlayerActions::PlayerActions(PlayerPageAssembly& page, QObject* parent)
    : QObject(parent), LogMixin(QStringLiteral("PlayerActions")), _page(page) {}

bool PlayerActions::live() const {
    // Both parts matter: the page can be disposed, or not have an engine, while keys and remote
    // commands still arrive.
    return !_page.isDisposed() && _page.engine();
}

void PlayerActions::setPaused(bool paused) {
    if (!live())
        return;
    // play(), pause() and the toggle all end here, so they share one path to the engine and one
    // failure message.
    PlayerEngine::setPausedLater(_page.engine(), paused, logger(), QStringLiteral("暂停切换失败"));
}

void PlayerActions::togglePlayPause() {
    // The current playing state is passed as the wanted paused state: playing (true) asks for a
    // pause, paused (false) asks to play.
    if (live())
        setPaused(_page.engine()->isPlaying());
}

void PlayerActions::play() {
    setPaused(false);
}

void PlayerActions::pause() {
    setPaused(true);
}

void PlayerActions::seekTo(Duration position) {
    PlayerExitSequence* exit = _page.exitSequence();
    if (!live() || !exit)
        return;
    // Only the lower end is bounded here: -5 seconds becomes 0, while a position past the end goes
    // on as given.
    exit->seek(std::max(Duration(0), position));
}

void PlayerActions::seekBy(Duration offset) {
    PlayerExitSequence* exit = _page.exitSequence();
    if (!live() || !exit)
        return;
    // An offset beyond any media (a remote's or a bus client's) is held so
    // that the sum cannot overflow; the sequence keeps the target in range.
    constexpr Duration bound(std::numeric_limits<qint64>::max() / 4);
    // microsecondsOf can return up to 2^62, about twice this bound, so an offset from
    // seekBySeconds may still be cut here.
    exit->skip(std::clamp(offset, -bound, bound));
}

void PlayerActions::seekToMs(double positionMs) {
    // Negative positions become 0 before the conversion. 1500 ms turns into 1.5 seconds and then
    // 1500000 microseconds.
    seekTo(microsecondsOf(std::max(0.0, positionMs) / 1000.0));
}

void PlayerActions::seekBySeconds(double seconds) {
    seekBy(microsecondsOf(seconds));
}

void PlayerActions::setVolume(double volume) {
    // When the page isn't live the controller is taken as null, so one test covers both a dead
    // page and an absent controller. The same form is used by the commands below.
    if (PlayerVolumeController* controller = live() ? _page.volumeController() : nullptr)
        controller->setVolume(std::clamp(volume, 0.0, 2.0));
}

void PlayerActions::toggleMute() {
    if (PlayerVolumeController* controller = live() ? _page.volumeController() : nullptr)
        controller->toggleMute();
}

void PlayerActions::toggleFullscreen() {
    PlayerExitSequence* exit = _page.exitSequence();
    if (!live() || !exit)
        return;
    fireAndForget(exit->toggleFullscreen(), logger(), QStringLiteral("切换全屏失败"),
                  LogLevel::Warning);
}

void PlayerActions::exitFullscreen() {
    // Does nothing when the shared state says the window isn't full screen, so it can be called
    // without checking first.
    if (!live() || !_page.scope().read(fullscreenStateProvider).isFullscreen())
        return;
    fireAndForget(FullscreenManager::exitFullscreen(_page.scope()), logger(),
                  QStringLiteral("退出全屏失败"), LogLevel::Warning);
}

void PlayerActions::goBack() {
    PlayerPanelPresenter* panels = _page.panelPresenter();
    // With a panel open, the first call closes it and returns; it takes a second call to leave. No
    // live() check, so Back also works before an engine exists.
    if (panels && (panels->drawerActive() || panels->sidePanelOpen())) {
        panels->closePanels();
        return;
    }
    leavePlayer();
}

void PlayerActions::leavePlayer() {
    // Not tied to live(): a page whose engine never came up must still be possible to leave.
    _page.requestLeave();
}

void PlayerActions::nextEpisode() {
    if (PlayerEpisodeNavigator* navigator = live() ? _page.episodeNavigator() : nullptr)
        navigator->playNext();
}

void PlayerActions::previousEpisode() {
    if (PlayerEpisodeNavigator* navigator = live() ? _page.episodeNavigator() : nullptr)
        navigator->playPrevious();
}

void PlayerActions::playEpisode(domain::Episode episode, bool fullscreen) {
    PlayerEpisodeNavigator* navigator = live() ? _page.episodeNavigator() : nullptr;
    // Checked before the panels are closed, so a request that can't be carried out leaves the page
    // as it was.
    if (!navigator)
        return;
    if (PlayerPanelPresenter* panels = _page.panelPresenter())
        panels->closePanels();
    navigator->playEpisode(std::move(episode), fullscreen);
}

void PlayerActions::showInfo() {
    if (PlayerPanelPresenter* panels = live() ? _page.panelPresenter() : nullptr)
        panels->showInfoPanel();
}

void PlayerActions::takeScreenshot() {
    if (ScreenshotController* shots = live() ? _page.screenshotController() : nullptr)
        shots->take();
}

void PlayerActions::playOnAnotherDevice() {
    if (PlayerCastChooser* chooser = live() ? _page.castChooser() : nullptr)
        chooser->open();
}

void PlayerActions::toggleComments() {
    if (PlayerDanmakuHelper* comments = live() ? _page.danmakuHelper() : nullptr)
        comments->toggle();
}

void PlayerActions::writeSpeed(double speed) {
    if (!live())
        return;
    // The shared state takes the new speed at once, before the engine has answered, so its readers
    // don't wait for the write.
    _page.scope().read(playbackStateProvider).setPlaybackSpeed(speed);
    fireAndForget(
        [](QPointer<PlayerEngine> engine, double rate) -> QCoro::Task<> {
            // The task holds a QPointer, so an engine that is already gone is skipped and not
            // called.
            if (!engine)
                co_return;
            auto writing = engine->setSpeed(rate);
            co_await std::move(writing);
        }(_page.engine(), speed),
        logger(), QStringLiteral("倍速失败"), LogLevel::Warning);
}

void PlayerActions::beginSpeedBoost() {
    writeSpeed(_page.longPressSpeed());
}

void PlayerActions::endSpeedBoost() {
    writeSpeed(1.0);
}

void PlayerActions::selectAudioTrack(int index) {
    // The index is passed on unchecked; changeAudioTrack receives whatever number the caller gave.
    if (PlayerTrackController* tracks = live() ? _page.trackController() : nullptr)
        fireAndForget(tracks->changeAudioTrack(index), logger(), QStringLiteral("切换音轨失败"),
                      LogLevel::Warning);
}

void PlayerActions::selectSubtitle(int index) {
    if (SubtitleService* subtitles = live() ? _page.subtitleService() : nullptr)
        fireAndForget(subtitles->changeSubtitle(index), logger(), QStringLiteral("切换字幕失败"),
                      LogLevel::Warning);
}

void PlayerActions::showControls() {
    if (PlayerControlsVisibilityController* controls =
            live() ? _page.controlsVisibility() : nullptr)
        controls->showControlsUI();
}

void PlayerActions::userActivity() {
    // Only reports the activity; it neither shows the controls nor touches playback.
    if (PlayerStillWatchingController* watching =
            live() ? _page.stillWatchingController() : nullptr)
        watching->onUserActivity();
}

#include "moc_player_actions.cpp"
