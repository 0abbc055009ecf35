#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <chrono>
#include <memory>

// A value running from 0 to 1 over a fixed duration, forward or in reverse:
// the fade of the player's controls and the countdowns of its prompts. The
// views bind to `value` (or to a curved view of it); the controllers only
// start, reverse and reset it.
class PlayerAnimationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY statusChanged)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)
public:
    enum class Status { dismissed, forward, reverse, completed };
    Q_ENUM(Status)

    explicit PlayerAnimationController(std::chrono::milliseconds duration,
                                       QObject* parent = nullptr);
    ~PlayerAnimationController() override;

    // Runs towards 1 from where it stands.
    void forward();
    // Runs towards 0 from where it stands.
    void reverse();
    // Stops and goes back to 0.
    void reset();
    void stop();
    // Stops for good; later calls do nothing.
    void dispose();

    double value() const { return _value; }
    Status status() const { return _status; }
    bool isAnimating() const { return _status == Status::forward || _status == Status::reverse; }
    bool isDisposed() const { return _disposed; }
    int durationMs() const { return int(_duration.count()); }

Q_SIGNALS:
    void valueChanged();
    void statusChanged();

private:
    void runTo(double target, Status running, Status done);
    void setValue(double value);
    void setStatus(Status status);

    std::chrono::milliseconds _duration;
    std::unique_ptr<QVariantAnimation> _animation;
    QMetaObject::Connection _finished;
    double _value = 0.0;
    Status _status = Status::dismissed;
    bool _disposed = false;
};

// A controller's value through an easing curve.
class CurvedAnimation : public QObject {
    Q_OBJECT
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
public:
    CurvedAnimation(PlayerAnimationController* parent, QEasingCurve curve);

    PlayerAnimationController* controller() const { return _controller; }
    const QEasingCurve& curve() const { return _curve; }
    double value() const;

Q_SIGNALS:
    void valueChanged();

private:
    QPointer<PlayerAnimationController> _controller;
    QEasingCurve _curve;
};
