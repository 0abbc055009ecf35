/*
 * Turns wheel steps into a glide of a Flickable's offset. SmoothScrollStepper does the arithmetic
 * on plain numbers, while SmoothScrollController reads and writes the view's properties by name
 * for the chosen axis. A large wheel step sets the target, and each frame() call then moves the
 * offset part of the way. The view's own change signals come back to the controller, which must
 * tell its own writes from foreign moves to know when to end the glide.
 */
#include "shared/ui/smooth_scroll_controller.h"

#include <algorithm>
#include <cmath>

SmoothScrollStepper::Wheel SmoothScrollStepper::wheel(double delta, double offset, double minExtent,
                                                      double maxExtent) {
    if (delta == 0) {
        stop(offset);
        return Wheel::Stopped;
    }
    if (std::abs(delta) < kGlideFrom)
        return Wheel::ScrollNow;
    // Steps add up during a glide: at offset 35 with target 100, a delta of 100 aims at 200, not
    // 135.
    const double base = _running ? _target : offset;
    // The upper bound is raised to at least the lower one, since std::clamp is undefined when they
    // are reversed.
    _target = std::clamp(base + delta, minExtent, std::max(minExtent, maxExtent));
    // At an extent already: nothing to run.
    _running = _target != offset;
    return Wheel::Glide;
}

std::optional<double> SmoothScrollStepper::frame(double offset) {
    if (!_running)
        return std::nullopt;
    const double remaining = _target - offset;
    if (remaining == 0) {
        _running = false;
        return std::nullopt;
    }
    // With 100 px left the step is 35, then 22.75 of the remaining 65. With 1.4 px left the share
    // would be 0.49, below the limit, so the whole 1.4 is taken; otherwise the glide would creep
    // on in ever smaller steps.
    double step = kShare * remaining;
    if (std::abs(step) < kWholeBelow)
        step = remaining;
    return step;
}

void SmoothScrollStepper::stepped(double before, double after) {
    if (before == after)
        stop(after);
}

void SmoothScrollStepper::stop(double offset) {
    _target = offset;
    _running = false;
}

SmoothScrollController::SmoothScrollController(QObject* parent) : QObject(parent) {}

SmoothScrollController::~SmoothScrollController() {
    detach();
}

void SmoothScrollController::setFlickable(QQuickItem* flickable) {
    if (_flickable == flickable)
        return;
    // Detaching comes first because it reads the offset of the old view and drops the connections
    // to it.
    detach();
    _flickable = flickable;
    attach();
    Q_EMIT flickableChanged();
}

void SmoothScrollController::setOrientation(Qt::Orientation orientation) {
    if (_orientation == orientation)
        return;
    // detach() reads the offset along the current axis, so the orientation may change only after
    // it.
    detach();
    _orientation = orientation;
    attach();
    Q_EMIT orientationChanged();
}

void SmoothScrollController::attach() {
    if (!_flickable)
        return;
    const bool vertical = _orientation == Qt::Vertical;
    auto follow = [this](const char* signal, const char* slot) {
        const QMetaObject* meta = _flickable->metaObject();
        const int index = meta->indexOfSignal(signal);
        const int slotIndex = staticMetaObject.indexOfSlot(slot);
        // A signal the item does not have is skipped, so an item without one of them still
        // attaches with the rest.
        if (index >= 0 && slotIndex >= 0) {
            _connections << connect(_flickable, meta->method(index), this,
                                    staticMetaObject.method(slotIndex));
        }
    };
    follow(vertical ? "contentYChanged()" : "contentXChanged()", "onOffsetChanged()");
    follow("draggingChanged()", "onActivity()");
    follow("flickingChanged()", "onActivity()");
    _stepper.stop(offset());
}

void SmoothScrollController::detach() {
    for (const QMetaObject::Connection& c : std::as_const(_connections))
        QObject::disconnect(c);
    _connections.clear();
    // Callers note the running state before they touch the stepper and hand it to setRunning(),
    // which sets nothing: it emits glidingChanged if the state differs now.
    const bool before = _stepper.running();
    _stepper.stop(_flickable ? offset() : 0.0);
    setRunning(before);
}

double SmoothScrollController::origin() const {
    if (!_flickable)
        return 0;
    return _flickable->property(_orientation == Qt::Vertical ? "originY" : "originX").toDouble();
}

double SmoothScrollController::offset() const {
    if (!_flickable)
        return 0;
    const char* name = _orientation == Qt::Vertical ? "contentY" : "contentX";
    // A Flickable's origin can shift, as when a ListView re-estimates its content, so offsets are
    // measured from it; setOffset() adds it back.
    return _flickable->property(name).toDouble() - origin();
}

double SmoothScrollController::maxOffset() const {
    if (!_flickable)
        return 0;
    const bool vertical = _orientation == Qt::Vertical;
    const double content =
        _flickable->property(vertical ? "contentHeight" : "contentWidth").toDouble();
    const double viewport = vertical ? _flickable->height() : _flickable->width();
    // The margins widen the range as the Flickable itself counts it.
    const double before = _flickable->property(vertical ? "topMargin" : "leftMargin").toDouble();
    const double after = _flickable->property(vertical ? "bottomMargin" : "rightMargin").toDouble();
    // Content 1000 in a 600 viewport with margins 20 and 30 gives 430. Content 300 would give
    // -250, so the result is raised to -20, the start, and the range shrinks to one point.
    return std::max(-before, content + after - viewport);
}

void SmoothScrollController::setOffset(double value) {
    if (!_flickable)
        return;
    const char* name = _orientation == Qt::Vertical ? "contentY" : "contentX";
    _flickable->setProperty(name, value + origin());
}

void SmoothScrollController::setRunning(bool before) {
    if (before != _stepper.running())
        Q_EMIT glidingChanged();
}

double SmoothScrollController::wheelDelta(QPointF angleDelta, QPointF pixelDelta) const {
    const bool vertical = _orientation == Qt::Vertical;
    const double pixels = vertical ? pixelDelta.y() : pixelDelta.x();
    // The sign is turned because Qt reports a wheel rolled towards the user as negative: an angle
    // of -120 gives 100, towards the end.
    if (pixels != 0)
        return -pixels;
    const double angle = vertical ? angleDelta.y() : angleDelta.x();
    return -angle / 120.0 * 100.0;
}

void SmoothScrollController::wheel(double delta) {
    if (!_flickable)
        return;
    const bool before = _stepper.running();
    const double minExtent =
        _flickable->property(_orientation == Qt::Vertical ? "topMargin" : "leftMargin").toDouble();
    const SmoothScrollStepper::Wheel what =
        _stepper.wheel(delta, offset(), -minExtent, maxOffset());
    if (what == SmoothScrollStepper::Wheel::ScrollNow) {
        // An ordinary scroll: it moves the offset, which ends a glide.
        setOffset(std::clamp(offset() + delta, -minExtent, std::max(-minExtent, maxOffset())));
        // Writing the offset normally ends the glide through onOffsetChanged(). When the clamped
        // value equals the current offset no signal comes, so the glide is ended here.
        if (_stepper.running()) {
            _stepper.stop(offset());
        }
    }
    setRunning(before);
}

void SmoothScrollController::frame() {
    if (!_flickable)
        return;
    const bool before = _stepper.running();
    const double from = offset();
    const std::optional<double> step = _stepper.frame(from);
    if (step) {
        const double minExtent =
            -_flickable->property(_orientation == Qt::Vertical ? "topMargin" : "leftMargin")
                 .toDouble();
        const double to = std::clamp(from + *step, minExtent, std::max(minExtent, maxOffset()));
        // The write below emits the view's change signal synchronously; without the flag
        // onOffsetChanged() would take the glide's own step for a foreign move and stop it.
        _insideStep = true;
        setOffset(to);
        _insideStep = false;
        // The offset is read back rather than taken from the computed value, so a step that had no
        // effect ends the glide instead of repeating each frame.
        _stepper.stepped(from, offset());
        ++_frames;
        Q_EMIT framesChanged();
    }
    setRunning(before);
}

void SmoothScrollController::stop() {
    const bool before = _stepper.running();
    _stepper.stop(offset());
    setRunning(before);
}

void SmoothScrollController::onOffsetChanged() {
    // A move while nothing glides needs no handling, because the next wheel step starts from the
    // offset it reads then.
    if (_insideStep || !_stepper.running())
        return;
    stop();
}

void SmoothScrollController::onActivity() {
    if (!_flickable || !_stepper.running())
        return;
    // Both signals also fire when a drag or flick ends, so the current state is checked and only
    // an active one stops the glide.
    if (_flickable->property("dragging").toBool() || _flickable->property("flicking").toBool())
        stop();
}

#include "moc_smooth_scroll_controller.cpp"
