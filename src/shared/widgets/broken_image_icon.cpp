/*
 * Draws a line icon from vector paths, scaled to the shorter side of the item and centred along
 * the longer one. The colour is its only setting, and a new one triggers a repaint.
 */
#include "shared/widgets/broken_image_icon.h"

#include <QPainter>
#include <QPainterPath>

#include "shared/ui/app_theme.h"

BrokenImageIcon::BrokenImageIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setOpaquePainting(false);
    setAntialiasing(true);
    setImplicitSize(32, 32);
}

QColor BrokenImageIcon::defaultColor() {
    return withOpacity(Qt::white, 0.24);
}

void BrokenImageIcon::setColor(const QColor& color) {
    if (color == _color)
        return;
    _color = color;
    Q_EMIT colorChanged();
    update();
}

void BrokenImageIcon::paint(QPainter* painter) {
    const double s = std::min(width(), height());
    if (s <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Drawn on a 24-unit grid, centred: a picture frame torn in two along a
    // zigzag, with a sun in its upper part.
    painter->translate((width() - s) / 2, (height() - s) / 2);
    // The translation comes before the scaling, so its offset is in item pixels. At 48 by 32, s is
    // 32: the origin moves 8 to the right and one grid unit becomes about 1.33 pixels.
    painter->scale(s / 24.0, s / 24.0);
    QPainterPath upper;
    upper.moveTo(4, 4);
    upper.lineTo(20, 4);
    upper.lineTo(20, 13);
    upper.lineTo(16, 9.5);
    upper.lineTo(12, 13);
    upper.lineTo(8, 9.5);
    upper.lineTo(4, 13);
    upper.closeSubpath();
    QPainterPath lower;
    // Repeats the zigzag above 4 units lower (13 becomes 17, 9.5 becomes 13.5), so a gap stays
    // open between the two 2-unit strokes.
    lower.moveTo(4, 17);
    lower.lineTo(8, 13.5);
    lower.lineTo(12, 17);
    lower.lineTo(16, 13.5);
    lower.lineTo(20, 17);
    lower.lineTo(20, 20);
    lower.lineTo(4, 20);
    lower.closeSubpath();
    QPen pen(_color, 2);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(upper);
    painter->drawPath(lower);
    // The sun is filled without an outline; with the pen still set, its radius would grow from 1.5
    // to 2.5 units.
    painter->setPen(Qt::NoPen);
    painter->setBrush(_color);
    painter->drawEllipse(QPointF(9, 7.5), 1.5, 1.5);
}

#include "moc_broken_image_icon.cpp"
