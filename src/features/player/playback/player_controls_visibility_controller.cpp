/*
 * Sets the controls and pointer flags in the notifier and runs the fade to match. showControlsUI()
 * always arms the single-shot hide timer, while taps and hovering arm it only during playback.
 * When the timer fires it asks again whether the player is playing, so a pause in between leaves
 * the controls up. Current state is read through the callback if one is set, otherwise from the
 * notifier.
 */
#include "features/player/playback/player_controls_visibility_controller.h"

#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

PlayerControlsVisibilityController::PlayerControlsVisibilityController(
    PlayerAnimationController* animation, PlayerControlsNotifier& notifier, Clock& clock,
    Callbacks callbacks, QObject* parent)
    : QObject(parent),
      _animation(animation),
      _notifier(notifier),
      _clock(clock),
      _callbacks(std::move(callbacks)) {}

PlayerControlsVisibilityController::~PlayerControlsVisibilityController() = default;

PlayerControlsState PlayerControlsVisibilityController::controls() const {
    return _callbacks.getControlsState ? _callbacks.getControlsState() : _notifier.state();
}

bool PlayerControlsVisibilityController::showControls() const {
    return controls().showControls;
}

bool PlayerControlsVisibilityController::alive() const {
    return !_callbacks.lifetime.isDisposed() && _callbacks.lifetime.isMounted();
}

bool PlayerControlsVisibilityController::playing() const {
    return _callbacks.isPlaying && _callbacks.isPlaying();
}

void PlayerControlsVisibilityController::forward() {
    if (_animation)
        _animation->forward();
}

void PlayerControlsVisibilityController::reverse() {
    if (_animation)
        _animation->reverse();
}

void PlayerControlsVisibilityController::showControlsUI() {
    AppLogger::player().info(QStringLiteral("控制栏: 显示"));
    _notifier.setShowControls(true);
    _notifier.setCursorVisible(true);
    forward();
    startHideTimer();
    if (_callbacks.requestFocus)
        _callbacks.requestFocus();
}

void PlayerControlsVisibilityController::startHideTimer() {
    // The delay counts from the latest call: calls at 0 s and 2 s hide the controls at 5 s, not at
    // 3 s.
    cancelHideTimer();
    _hideTimer = _clock.createTimer();
    _hideTimer->setSingleShot(true);
    connect(_hideTimer.get(), &Timer::timeout, this, [this] {
        if (!alive() || !playing())
            return;
        _notifier.setShowControls(false);
        _notifier.setCursorVisible(false);
        reverse();
    });
    _hideTimer->start(kHideDelay);
}

void PlayerControlsVisibilityController::cancelHideTimer() {
    if (!_hideTimer)
        return;
    _hideTimer->stop();
    // Not deleted here: this may run inside the timer's own signal.
    _hideTimer.release()->deleteLater();
}

bool PlayerControlsVisibilityController::hasHideTimer() const {
    return _hideTimer && _hideTimer->isActive();
}

// At a height of 1000, y below 120 or above 820 is in the zone; 120 and 820 themselves are not.
bool PlayerControlsVisibilityController::inEdgeZone(double y, double height) {
    // The negated test also refuses a NaN height, which height <= 0 would let through.
    if (!(height > 0))
        return false;
    // In hundredths, so a whole-pixel edge is decided exactly.
    return y * 100.0 < height * 12.0 || y * 100.0 > height * 82.0;
}

void PlayerControlsVisibilityController::onMouseHover(QPointF position, QSizeF area) {
    if (!controls().isCursorVisible)
        _notifier.setCursorVisible(true);
    // Movement in the middle of the area brings back only the pointer; hidden controls need the
    // edge zone.
    if (!controls().showControls && inEdgeZone(position.y(), area.height())) {
        _notifier.setShowControls(true);
        forward();
    }
    if (playing())
        startHideTimer();
}

void PlayerControlsVisibilityController::onScreenTap() {
    const bool shown = controls().showControls;
    const bool isPlaying = playing();
    if (!shown) {
        _notifier.setShowControls(true);
        _notifier.setCursorVisible(true);
        forward();
        if (isPlaying)
            startHideTimer();
        if (_callbacks.requestFocus)
            _callbacks.requestFocus();
        return;
    }
    _notifier.setShowControls(false);
    reverse();
    // The timer's handler does nothing while paused, so it could not hide the pointer then;
    // without playback the pointer is hidden at once.
    if (isPlaying)
        startHideTimer();  // the pointer stays until it fires
    else
        _notifier.setCursorVisible(false);
}

void PlayerControlsVisibilityController::dispose() {
    // No flag is kept: a timer armed after this still checks the page's lifetime before it hides
    // anything.
    cancelHideTimer();
}

#include "moc_player_controls_visibility_controller.cpp"
