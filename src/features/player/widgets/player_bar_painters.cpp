/*
 * Draws a seek bar, a volume slider and a tooltip triangle with QPainter. Both bars paint back to
 * front: the full track, the filled parts from the left edge, the marker line, then the thumb on
 * top. Setters and style writes only schedule a repaint through update(), and paint later reads
 * the fields as they stand then. Fractions are clamped to 0..1 while drawing, except the marker,
 * which is left out when outside that range.
 */
#include "features/player/widgets/player_bar_painters.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

void roundedBar(QPainter* p, double width, double centre, double height, const QColor& colour) {
    if (width <= 0)
        return;
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawRoundedRect(QRectF(0, centre - height / 2, width, height), height / 2, height / 2);
}

void markerLine(QPainter* p, double x, double top, double bottom, const QColor& colour) {
    QPen pen(colour);
    pen.setWidthF(1.5);
    p->setPen(pen);
    p->drawLine(QPointF(x, top), QPointF(x, bottom));
}

}  // namespace

SeekBarPainter::SeekBarPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Style properties are MEMBER ones without a setter, so their notify signal is the place to
    // ask for a repaint.
    connect(this, &SeekBarPainter::styleChanged, this, [this] { update(); });
}

// Progress 0.25 on 200 x 20 gives (50, 10); progress 1.3 is clamped and gives (200, 10).
QPointF SeekBarPainter::thumbCentre(double progress, double width, double height) {
    return {width * std::clamp(progress, 0.0, 1.0), height / 2};
}

double SeekBarPainter::thumbRadiusFor(double radius, bool active) {
    return active ? radius * 1.1 : radius;
}

bool SeekBarPainter::thumbIsActiveColour(bool active, bool local) {
    return active && !local;
}

void SeekBarPainter::paint(QPainter* p) {
    ++_paints;
    const double w = width();
    const double y = height() / 2;
    const double h = _trackHeight;
    roundedBar(p, w, y, h, _track);
    if (_buffered > 0)
        roundedBar(p, w * std::clamp(_buffered, 0.0, 1.0), y, h, _bufferedColor);
    // Drawn after the buffered part and so over it: 0.3 played and 0.5 buffered at width 200 leave
    // the buffered colour from about 60 to 100.
    if (_progress > 0)
        roundedBar(p, w * std::clamp(_progress, 0.0, 1.0), y, h, _played);
    if (_markerAt >= 0 && _markerAt <= 1)
        markerLine(p, w * _markerAt, y - 2 * h, y + 2 * h, _marker);
    // markerLine leaves its pen on the painter; without this reset the thumb would get an outline
    // in the marker colour.
    p->setPen(Qt::NoPen);
    p->setBrush(thumbIsActiveColour(_active, _local) ? _activeColor : _played);
    const double r = thumbRadiusFor(_thumbRadius, _active);
    p->drawEllipse(thumbCentre(_progress, w, height()), r, r);
    Q_EMIT painted();
}

VolumeSliderPainter::VolumeSliderPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &VolumeSliderPainter::styleChanged, this, [this] { update(); });
}

void VolumeSliderPainter::setFraction(double value) {
    if (_fraction == value)
        return;
    _fraction = value;
    Q_EMIT changed();
    update();
}

void VolumeSliderPainter::setMarker(double value) {
    if (_markerAt == value)
        return;
    _markerAt = value;
    Q_EMIT changed();
    update();
}

void VolumeSliderPainter::setDragging(bool value) {
    if (_dragging == value)
        return;
    _dragging = value;
    Q_EMIT changed();
    update();
}

void VolumeSliderPainter::paint(QPainter* p) {
    ++_paints;
    const double w = width();
    const double y = height() / 2;
    roundedBar(p, w, y, 3, _track);
    if (_fraction > 0)
        roundedBar(p, w * std::clamp(_fraction, 0.0, 1.0), y, 3, _fill);
    if (_markerAt >= 0 && _markerAt <= 1)
        markerLine(p, w * _markerAt, y - 6, y + 6, _marker);
    p->setPen(Qt::NoPen);
    p->setBrush(_dragging ? _activeColor : _fill);
    const double r = _dragging ? 6.6 : 6;
    p->drawEllipse(QPointF(w * std::clamp(_fraction, 0.0, 1.0), y), r, r);
    Q_EMIT painted();
}

TooltipTriangle::TooltipTriangle(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &TooltipTriangle::styleChanged, this, [this] { update(); });
}

void TooltipTriangle::paint(QPainter* p) {
    const double w = width();
    const double h = height();
    QPainterPath path;
    // On 12 x 6 the upward tip is at (6, 0) with the base along y = 6; the downward one has its
    // tip at (6, 6) and its base along y = 0.
    if (_up) {
        path.moveTo(0, h);
        path.lineTo(w / 2, 0);
        path.lineTo(w, h);
    } else {
        path.moveTo(0, 0);
        path.lineTo(w / 2, h);
        path.lineTo(w, 0);
    }
    path.closeSubpath();
    p->fillPath(path, _color);
}

#include "moc_player_bar_painters.cpp"
