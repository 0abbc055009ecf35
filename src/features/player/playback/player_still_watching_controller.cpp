/*
 * Runs two single-shot timers in turn: an idle timer while playing, then a grace timer once the
 * prompt is up. User activity and playback state changes restart or cancel the first; an answer or
 * activity ends the second, and its expiry pauses playback. The page's lifetime is checked before
 * timers or outside events act, since they can arrive after it has gone.
 */
#include "features/player/playback/player_still_watching_controller.h"

#include "core/utils/clock.h"

namespace {

// Runs inside the timer's own timeout handler, where deleting the sender directly would pull it
// from under its signal. deleteLater() leaves that to the event loop, and release() empties the
// pointer for the next timer.
void retire(std::unique_ptr<Timer>& timer) {
    if (!timer)
        return;
    timer->stop();
    timer.release()->deleteLater();
}

}  // namespace

PlayerStillWatchingController::PlayerStillWatchingController(
    PlayerAnimationController* promptAnimation, Clock& clock, Callbacks callbacks, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerStillWatchingController")),
      _animation(promptAnimation),
      _clock(clock),
      _callbacks(std::move(callbacks)) {}

// Defined here because the header only forward-declares Timer, and unique_ptr needs the complete
// type to delete it.
PlayerStillWatchingController::~PlayerStillWatchingController() = default;

bool PlayerStillWatchingController::alive() const {
    return !_callbacks.lifetime.isDisposed() && _callbacks.lifetime.isMounted();
}

bool PlayerStillWatchingController::playing() const {
    return _callbacks.isPlaying && _callbacks.isPlaying();
}

bool PlayerStillWatchingController::idleTimerRunning() const {
    return _idleTimer && _idleTimer->isActive();
}

void PlayerStillWatchingController::cancelIdleTimer() {
    retire(_idleTimer);
}

// Replaces a running timer, so the count starts from zero: activity after 2 h 59 min buys another
// full 3 hours.
void PlayerStillWatchingController::startIdleTimer() {
    cancelIdleTimer();
    _idleTimer = _clock.createTimer();
    _idleTimer->setSingleShot(true);
    connect(_idleTimer.get(), &Timer::timeout, this, [this] { _onIdleReached(); });
    _idleTimer->start(kIdle);
}

void PlayerStillWatchingController::start() {
    if (!_enabled || !alive())
        return;
    cancelIdleTimer();
    if (playing()) {
        logInfo(QStringLiteral("仍观看提示：开始 3 小时空闲计时"));
        startIdleTimer();
    }
}

void PlayerStillWatchingController::_onIdleReached() {
    retire(_idleTimer);
    // Checked again because things may have changed since the start; setEnabled(false), for one,
    // leaves a running timer going.
    if (_enabled && alive() && playing() && !_promptVisible && !_graceActive) {
        logInfo(QStringLiteral("仍观看提示：空闲 3 小时，弹出确认"));
        _showPrompt();
    }
}

void PlayerStillWatchingController::_showPrompt() {
    _promptVisible = true;
    _graceActive = true;
    if (_animation) {
        _animation->reset();
        _animation->forward();
    }
    Q_EMIT changed();
    retire(_graceTimer);
    _graceTimer = _clock.createTimer();
    _graceTimer->setSingleShot(true);
    connect(_graceTimer.get(), &Timer::timeout, this, [this] { _onGraceExpired(); });
    _graceTimer->start(kGrace);
}

// The prompt stays up after the pause, so the user can still choose to continue.
void PlayerStillWatchingController::_onGraceExpired() {
    retire(_graceTimer);
    _graceActive = false;
    if (_promptVisible && alive()) {
        logInfo(QStringLiteral("仍观看提示：宽限期已到，暂停播放"));
        if (_callbacks.pause)
            _callbacks.pause();
    }
}

void PlayerStillWatchingController::onPlayingStateChanged(bool isPlaying) {
    if (!alive())
        return;
    if (isPlaying)
        start();
    else
        cancelIdleTimer();  // a running grace period goes on
}

void PlayerStillWatchingController::onUserActivity() {
    if (!alive())
        return;
    // Runs even when the feature has been disabled, so a prompt that is already open can still be
    // closed.
    if (_promptVisible) {
        logInfo(QStringLiteral("仍观看提示：检测到用户操作，收起提示"));
        _dismissPrompt();
    }
    if (_enabled && playing())
        startIdleTimer();
}

// The grace period ends even if no prompt shows, but changed is emitted only when one was really
// hidden.
void PlayerStillWatchingController::_dismissPrompt() {
    retire(_graceTimer);
    _graceActive = false;
    if (!_promptVisible)
        return;
    _promptVisible = false;
    if (_animation)
        _animation->reset();
    Q_EMIT changed();
}

// Skips the enabled and playing checks of the idle path; the 60 s grace period applies all the
// same.
void PlayerStillWatchingController::showPromptNow() {
    if (!alive() || _promptVisible)
        return;
    cancelIdleTimer();
    _showPrompt();
}

void PlayerStillWatchingController::onContinue() {
    _dismissPrompt();
    logInfo(QStringLiteral("仍观看提示：用户确认继续观看"));
    // After a grace pause playback is stopped, so it is resumed instead; the idle timer then
    // starts through onPlayingStateChanged(true).
    if (playing())
        start();
    else if (_callbacks.play)
        _callbacks.play();
}

void PlayerStillWatchingController::onStop() {
    // Dismissing first stops the grace timer, which could otherwise pause a second time.
    _dismissPrompt();
    logInfo(QStringLiteral("仍观看提示：用户选择停止播放"));
    if (_callbacks.pause)
        _callbacks.pause();
}

// Only stops the timers; the prompt's flags stay as they are and changed isn't emitted.
void PlayerStillWatchingController::dispose() {
    cancelIdleTimer();
    retire(_graceTimer);
}

#include "moc_player_still_watching_controller.cpp"
