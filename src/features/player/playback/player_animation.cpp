/*
 * Moves a value between 0 and 1 with a QVariantAnimation that is made on the first timed run and
 * reused after it. forward() and reverse() both go through runTo(), and the animation's ticks feed
 * setValue(), so listeners hear only of real changes. The curved view stores no value: it relays
 * the controller's signal and works out the eased value on each read.
 */
#include "features/player/playback/player_animation.h"

#include <cmath>

PlayerAnimationController::PlayerAnimationController(std::chrono::milliseconds duration,
                                                     QObject* parent)
    : QObject(parent), _duration(duration) {}

PlayerAnimationController::~PlayerAnimationController() {
    if (_animation)
        _animation->stop();
}

void PlayerAnimationController::setValue(double value) {
    if (_value == value)
        return;
    _value = value;
    Q_EMIT valueChanged();
}

void PlayerAnimationController::setStatus(Status status) {
    if (_status == status)
        return;
    _status = status;
    Q_EMIT statusChanged();
}

void PlayerAnimationController::runTo(double target, Status running, Status done) {
    if (_disposed)
        return;
    // stop() does not emit finished, so an interrupted run never sets its final status.
    if (_animation)
        _animation->stop();
    const double distance = std::abs(target - _value);
    if (distance <= 0.0 || _duration.count() <= 0) {
        setValue(target);
        setStatus(done);
        return;
    }
    if (!_animation) {
        _animation = std::make_unique<QVariantAnimation>();
        connect(_animation.get(), &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setValue(value.toDouble()); });
    }
    // A run from part of the way takes only its part of the duration.
    _animation->setStartValue(_value);
    _animation->setEndValue(target);
    // With a duration of 300 ms, a run from 0.4 to 1 covers 0.6 and takes 180 ms.
    _animation->setDuration(int(std::lround(double(_duration.count()) * distance)));
    // The handler holds the target and status of its own run; left connected, an earlier forward()
    // would mark a later reverse() as completed.
    disconnect(_finished);
    _finished = connect(_animation.get(), &QVariantAnimation::finished, this, [this, target, done] {
        setValue(target);
        setStatus(done);
    });
    setStatus(running);
    _animation->start();
}

void PlayerAnimationController::forward() {
    runTo(1.0, Status::forward, Status::completed);
}

void PlayerAnimationController::reverse() {
    runTo(0.0, Status::reverse, Status::dismissed);
}

void PlayerAnimationController::reset() {
    if (_disposed)
        return;
    stop();
    setValue(0.0);
    setStatus(Status::dismissed);
}

void PlayerAnimationController::stop() {
    if (_animation)
        _animation->stop();
    // A run halted at 0.6 keeps that value but counts as dismissed; only a value of 1 is
    // completed.
    if (isAnimating())
        setStatus(_value >= 1.0 ? Status::completed : Status::dismissed);
}

void PlayerAnimationController::dispose() {
    if (_disposed)
        return;
    stop();
    _disposed = true;
    _animation.reset();
}

CurvedAnimation::CurvedAnimation(PlayerAnimationController* parent, QEasingCurve curve)
    : QObject(parent), _controller(parent), _curve(std::move(curve)) {
    if (parent)
        connect(parent, &PlayerAnimationController::valueChanged, this,
                &CurvedAnimation::valueChanged);
}

double CurvedAnimation::value() const {
    return _controller ? _curve.valueForProgress(_controller->value()) : 0.0;
}

#include "moc_player_animation.cpp"
