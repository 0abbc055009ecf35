#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <optional>

// The glide of mouse-wheel steps, in a scrollable's offsets: a step of 20 px
// or more moves a target (from the running target during a glide, else from
// the offset, clamped to the extents) that each frame approaches by 35 % of
// what remains, or by all of it once that step would be below 0.5 px. Smaller
// steps (touchpads, fine wheels) scroll at once. Counted in frames, not time.
class SmoothScrollStepper {
public:
    static constexpr double kGlideFrom = 20;
    static constexpr double kShare = 0.35;
    static constexpr double kWholeBelow = 0.5;

    enum class Wheel {
        // The target moved; frames carry the offset there.
        Glide,
        // Scroll by the delta now (which ends a running glide).
        ScrollNow,
        // A zero delta: the glide stopped.
        Stopped,
    };

    // `delta` is positive towards the end of the content.
    Wheel wheel(double delta, double offset, double minExtent, double maxExtent);
    // The step of one frame; none once the target is reached (the glide ends).
    std::optional<double> frame(double offset);
    // After a frame's step: an offset that did not move ran into an extent.
    void stepped(double before, double after);
    // The target becomes the offset; nothing runs.
    void stop(double offset);

    bool running() const { return _running; }
    double target() const { return _target; }

private:
    double _target = 0;
    bool _running = false;
};

// The scroll controller of the app's scrolling pages and rows: one stepper
// per view, over a Flickable (a ListView, a GridView ...) on one axis. The
// view's WheelHandler hands it the wheel steps (wheel()) and a FrameAnimation
// running while `gliding` calls frame() once per frame. A drag, a flick, an
// animated or direct jump of the offset, a fine step or an extent stops the
// glide: any move of the offset that is not the glide's own.
class SmoothScrollController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(
        Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    Q_PROPERTY(bool gliding READ gliding NOTIFY glidingChanged)
    Q_PROPERTY(double target READ target NOTIFY glidingChanged)
    // Frames stepped since the controller was made (for tests).
    Q_PROPERTY(int frames READ frames NOTIFY framesChanged)
public:
    explicit SmoothScrollController(QObject* parent = nullptr);
    ~SmoothScrollController() override;

    QQuickItem* flickable() const { return _flickable; }
    void setFlickable(QQuickItem* flickable);
    Qt::Orientation orientation() const { return _orientation; }
    void setOrientation(Qt::Orientation orientation);
    bool gliding() const { return _stepper.running(); }
    double target() const { return _stepper.target(); }
    int frames() const { return _frames; }

    // A wheel step in pixels, positive towards the end of the content.
    Q_INVOKABLE void wheel(double delta);
    // The pixels of a QWheelEvent-like step: the pixel delta when the device
    // gives one, else 100 px per notch (120 eighths of a degree). Positive
    // towards the end of the content.
    Q_INVOKABLE double wheelDelta(QPointF angleDelta, QPointF pixelDelta) const;
    // One frame of the glide.
    Q_INVOKABLE void frame();
    Q_INVOKABLE void stop();

    // The offset along the axis, from the content's start (originX/Y), and
    // the largest one.
    double offset() const;
    double maxOffset() const;

Q_SIGNALS:
    void flickableChanged();
    void orientationChanged();
    void glidingChanged();
    void framesChanged();

private Q_SLOTS:
    void onOffsetChanged();
    void onActivity();

private:
    void attach();
    void detach();
    void setOffset(double offset);
    void setRunning(bool before);
    double origin() const;

    QPointer<QQuickItem> _flickable;
    Qt::Orientation _orientation = Qt::Vertical;
    SmoothScrollStepper _stepper;
    bool _insideStep = false;
    int _frames = 0;
    QList<QMetaObject::Connection> _connections;
};
