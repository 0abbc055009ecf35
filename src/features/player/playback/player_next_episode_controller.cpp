/*
 * Decides when to offer or start the next episode. Progress updates go through checkProgress,
 * which shows the prompt once near the end, while the engine's end event goes through
 * onPlayerCompleted, a short debounce and then handlePlaybackCompleted. Both paths share the
 * _triggered latch, so an episode that has had its prompt is not given another until the latch is
 * cleared. Page, playback and navigation are reached only through the callbacks.
 */
#include "features/player/playback/player_next_episode_controller.h"

#include <exception>

#include "core/utils/clock.h"

namespace {

// Stops a timer that may be the one whose signal is running now.
void retire(std::unique_ptr<Timer>& timer) {
    if (!timer)
        return;
    timer->stop();
    // The timer may be emitting its timeout right now, so it is deleted later from the event loop.
    // Releasing it first leaves the pointer null, which makes a repeated call harmless.
    timer.release()->deleteLater();
}

}  // namespace

PlayerNextEpisodeController::PlayerNextEpisodeController(PlayerAnimationController* promptAnimation,
                                                         Clock& clock, Callbacks callbacks,
                                                         QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerNextEpisodeController")),
      _animation(promptAnimation),
      _clock(clock),
      _callbacks(std::move(callbacks)) {}

// Defined here because the header only forward-declares Timer, and unique_ptr needs the complete
// type to delete it.
PlayerNextEpisodeController::~PlayerNextEpisodeController() = default;

bool PlayerNextEpisodeController::alive() const {
    return !_callbacks.lifetime.isDisposed() && _callbacks.lifetime.isMounted();
}

bool PlayerNextEpisodeController::hasNext() const {
    const int index = _callbacks.currentIndex ? _callbacks.currentIndex() : -1;
    const int count = _callbacks.episodeCount ? _callbacks.episodeCount() : 0;
    // In a list of 10, index 8 has a next episode and index 9 has none. An unknown index of -1 has
    // none either.
    return index >= 0 && index < count - 1;
}

bool PlayerNextEpisodeController::seekedRecently() const {
    const std::optional<QDateTime> last =
        _callbacks.lastSeekTime ? _callbacks.lastSeekTime() : std::nullopt;
    // 1499 ms after a seek still counts as recent, 1500 ms does not. Without any seek the answer
    // is no.
    return last && last->msecsTo(_clock.now()) < kSeekQuiet.count();
}

bool PlayerNextEpisodeController::nearEnd(Duration position, Duration duration) {
    // Whole seconds on both sides, as the prompt's own check counts them.
    const qint64 total = seconds(duration);
    // The 90 % test is done in integers. For 1000 seconds it holds from second 900 (9000 >= 9000);
    // for 31 seconds from second 28 (280 >= 279). Media of 30 seconds or less never qualifies.
    return total > kShortMediaSeconds && total > 0 && seconds(position) * 10 >= total * 9;
}

void PlayerNextEpisodeController::checkProgress(Duration position, Duration duration) {
    if (!_promptEnabled || _loopPlayback || _promptVisible || _triggered)
        return;
    if (seconds(duration) <= kShortMediaSeconds)
        return;
    if (!hasNext())
        return;
    if (!nearEnd(position, duration))
        return;
    // Latched before the prompt is shown, as progress keeps arriving. Cancelling the prompt leaves
    // it set; only resetTrigger and onJumpToNext clear it.
    _triggered = true;
    logInfo(QStringLiteral("播放进度达 90%，显示下一集提示"));
    displayPrompt();
}

void PlayerNextEpisodeController::cancelPromptTimer() {
    retire(_promptTimer);
}

void PlayerNextEpisodeController::cancelCompletionTimer() {
    retire(_completionTimer);
}

void PlayerNextEpisodeController::displayPrompt() {
    if (!alive())
        return;
    // An earlier prompt's timer would otherwise hide the new prompt too soon.
    cancelPromptTimer();
    if (_animation)
        _animation->reset();
    // Set before the signal, so listeners that read promptVisible get the new value.
    _promptVisible = true;
    if (_animation)
        _animation->forward();
    Q_EMIT changed();
    _promptTimer = _clock.createTimer();
    _promptTimer->setSingleShot(true);
    connect(_promptTimer.get(), &Timer::timeout, this, [this] { hidePrompt(); });
    // The same 15 seconds as kNextEpisodePromptDuration in PlayerLifecycleManager. Hiding follows
    // this timer and not the end of the animation.
    _promptTimer->start(kPromptDuration);
}

void PlayerNextEpisodeController::hidePrompt() {
    // Timer and animation are reset even if the page is gone; the flag and the signal below change
    // only while it is there.
    cancelPromptTimer();
    if (_animation)
        _animation->reset();
    if (_callbacks.lifetime.isDisposed())
        return;
    if (!_callbacks.lifetime.isMounted())
        return;
    if (!_promptVisible)
        return;
    _promptVisible = false;
    Q_EMIT changed();
}

void PlayerNextEpisodeController::onJumpToNext() {
    cancelPromptTimer();
    hidePrompt();
    // Cleared before playNext, so the next episode can show its own prompt.
    _triggered = false;
    logInfo(QStringLiteral("用户跳转下一集"));
    if (_callbacks.playNext)
        _callbacks.playNext();
}

void PlayerNextEpisodeController::onCancelPrompt() {
    cancelPromptTimer();
    hidePrompt();
}

void PlayerNextEpisodeController::onPlayerCompleted() {
    if (!alive())
        return;
    if (_callbacks.isSeeking && _callbacks.isSeeking())
        return;
    if (seekedRecently())
        return;
    // A repeated end event replaces the pending timer, so the 500 ms count from the last one.
    cancelCompletionTimer();
    _completionTimer = _clock.createTimer();
    _completionTimer->setSingleShot(true);
    connect(_completionTimer.get(), &Timer::timeout, this, [this] {
        // Everything is asked again, because the user may have sought or left during the debounce.
        if (!alive())
            return;
        if (_callbacks.isSeeking && _callbacks.isSeeking())
            return;
        if (!_callbacks.playerCompleted || !_callbacks.playerCompleted())
            return;
        const Duration duration = _callbacks.duration ? _callbacks.duration() : Duration{0};
        const Duration position = _callbacks.position ? _callbacks.position() : Duration{0};
        // With 1400 seconds in all, position 1394 leaves 6 and is refused, 1395 leaves 5 and
        // passes. An unknown length of 0 passes too, so that looping can still work.
        if (duration.count() != 0 && duration - position > kRemainingAtEnd)
            return;
        try {
            handlePlaybackCompleted();
        } catch (const std::exception& error) {
            AppLogger::player().warning(QStringLiteral("播放完成处理失败: ") +
                                        QString::fromUtf8(error.what()));
        }
    });
    _completionTimer->start(kCompletionDebounce);
}

void PlayerNextEpisodeController::handlePlaybackCompleted() {
    // The method is public, so it repeats these checks and does not rely on the timer having made
    // them.
    if (_callbacks.isSeeking && _callbacks.isSeeking())
        return;
    if (seekedRecently())
        return;
    if (!_callbacks.playerCompleted || !_callbacks.playerCompleted())
        return;
    // Looping does not depend on the length: a short clip loops as well.
    if (_loopPlayback) {
        logInfo(QStringLiteral("循环播放：回到起点"));
        if (_callbacks.restart)
            _callbacks.restart();
        return;
    }
    const Duration duration = _callbacks.duration ? _callbacks.duration() : Duration{0};
    const Duration position = _callbacks.position ? _callbacks.position() : Duration{0};
    if (!nearEnd(position, duration))
        return;
    if (_promptVisible)
        return;
    // Covers an end reached without the earlier prompt, for instance when playback jumped past it.
    // With the latch set, prompts off or no next episode, playNext is called instead, so the
    // callback has to cope with the end of the list.
    if (!_triggered && _promptEnabled && hasNext()) {
        _triggered = true;
        displayPrompt();
        return;
    }
    logInfo(QStringLiteral("播放完成，自动切换下一集"));
    if (_callbacks.playNext)
        _callbacks.playNext();
}

void PlayerNextEpisodeController::resetTrigger() {
    _triggered = false;
}

void PlayerNextEpisodeController::dispose() {
    // Only the timers end here; the prompt's flag stays as it is and no signal is sent.
    cancelPromptTimer();
    cancelCompletionTimer();
}

#include "moc_player_next_episode_controller.cpp"
