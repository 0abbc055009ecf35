/*
 * Draws one single-colour glyph, chosen by name, with vector paths and no image files. The setters
 * store a value, emit changed and schedule a repaint; paint then maps a 24 by 24 grid onto the
 * item and runs the branch for the current kind. All coordinates and pen widths in the branches
 * are in grid units, so glyphs scale as a whole. A kind that no branch knows draws nothing.
 */
#include "features/detail/detail_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

DetailIcon::DetailIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // The glyph leaves most of its rectangle unpainted, so what lies behind the item has to show
    // through.
    setOpaquePainting(false);
    setAntialiasing(true);
}

void DetailIcon::setKind(const QString& kind) {
    if (kind == _kind)
        return;
    _kind = kind;
    Q_EMIT changed();
    // The changed signal only informs bindings; this call is what gets paint to run again.
    update();
}

void DetailIcon::setColor(const QColor& color) {
    if (color == _color)
        return;
    _color = color;
    Q_EMIT changed();
    update();
}

void DetailIcon::paint(QPainter* painter) {
    const double s = std::min(width(), height());
    // An item without size would otherwise give a scale of zero.
    if (s <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Centres the square in the longer direction. It comes before the scale, so the offset is in
    // item units: at 48 by 36, s is 36, the shift is (6, 0) and the scale 1.5.
    painter->translate((width() - s) / 2, (height() - s) / 2);
    painter->scale(s / 24.0, s / 24.0);
    if (_kind == u"star") {
        QPainterPath star;
        // The star reaches 9.5 above its centre but only about 7.7 below, so the centre sits lower
        // than 12 and the outline runs from 3.1 to about 20.3.
        const QPointF centre(12, 12.6);
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 9.5 : 4.2;
            // Ten corners, 36 degrees apart, alternate between the outer and inner radius. Since y
            // grows downwards, -90 degrees is the top: corner 0 lies at (12, 3.1).
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF p(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(p);
            else
                star.lineTo(p);
        }
        star.closeSubpath();
        // Rounded points: the same path stroked with round joins.
        QPen pen(_color, 1.6);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(_color);
        painter->drawPath(star);
    } else if (_kind == u"arrowDropDown") {
        QPainterPath arrow;
        arrow.moveTo(7, 10);
        arrow.lineTo(17, 10);
        arrow.lineTo(12, 15);
        arrow.closeSubpath();
        painter->setPen(Qt::NoPen);
        painter->setBrush(_color);
        painter->drawPath(arrow);
    } else if (_kind == u"play") {
        // The triangle looks shifted right, but its centre of mass, x = (8 + 19 + 8) / 3 = 11.7,
        // is close to the middle of the grid.
        QPainterPath play;
        play.moveTo(8, 5);
        play.lineTo(19, 12);
        play.lineTo(8, 19);
        play.closeSubpath();
        painter->setPen(Qt::NoPen);
        painter->setBrush(_color);
        painter->drawPath(play);
    } else if (_kind == u"playCircle") {
        QPainterPath circle;
        circle.addEllipse(QPointF(12, 12), 10, 10);
        QPainterPath play;
        play.moveTo(10, 8);
        play.lineTo(16, 12);
        play.lineTo(10, 16);
        play.closeSubpath();
        painter->setPen(Qt::NoPen);
        painter->setBrush(_color);
        // The triangle is cut out of the disc, so the background shows through it and no second
        // colour is needed.
        painter->drawPath(circle.subtracted(play));
    } else if (_kind == u"movie") {
        // A strip of film: a frame with perforations on both sides.
        QPainterPath film;
        film.addRoundedRect(QRectF(4, 3, 16, 18), 1.5, 1.5);
        for (int i = 0; i < 4; ++i) {
            // The lowest pair spans 17.1 to 19.3, inside the strip that ends at 21.
            film.addRect(QRectF(5.2, 4.5 + i * 4.2, 2, 2.2));
            film.addRect(QRectF(16.8, 4.5 + i * 4.2, 2, 2.2));
        }
        film.addRect(QRectF(8.5, 4.5, 7, 15));
        // Under this rule an area inside both the strip and a smaller rectangle becomes a hole. It
        // works only while the holes do not overlap one another: an overlap would be filled again.
        film.setFillRule(Qt::OddEvenFill);
        painter->setPen(Qt::NoPen);
        painter->setBrush(_color);
        painter->drawPath(film);
    } else if (_kind == u"tv") {
        QPen pen(_color, 2);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(3, 5, 18, 12), 1.5, 1.5);
        painter->drawLine(QPointF(8, 20.5), QPointF(16, 20.5));
    } else if (_kind == u"videoCollection") {
        QPen pen(_color, 2);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(7, 3, 14, 14), 1.5, 1.5);
        // The sheet behind shows just its left and bottom edges, hence an open line rather than a
        // second rectangle.
        painter->drawPolyline(QPolygonF({QPointF(3, 7), QPointF(3, 21), QPointF(17, 21)}));
        QPainterPath play;
        play.moveTo(12, 7);
        play.lineTo(17, 10);
        play.lineTo(12, 13);
        play.closeSubpath();
        // Switches from outline to fill; with the pen still on, the small triangle would grow by
        // one unit on each side.
        painter->setPen(Qt::NoPen);
        painter->setBrush(_color);
        painter->drawPath(play);
    } else if (_kind == u"server") {
        QPen pen(_color, 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(3, 4, 18, 7), 1.5, 1.5);
        painter->drawRoundedRect(QRectF(3, 13, 18, 7), 1.5, 1.5);
        // The dots have a radius of 1.2, and the 2 unit pen would swell them to 2.2. They sit at
        // mid-height of their boxes: 4 + 3.5 and 13 + 3.5.
        painter->setPen(Qt::NoPen);
        painter->setBrush(_color);
        painter->drawEllipse(QPointF(7, 7.5), 1.2, 1.2);
        painter->drawEllipse(QPointF(7, 16.5), 1.2, 1.2);
    } else if (_kind == u"back") {
        QPen pen(_color, 2.2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawLine(QPointF(5, 12), QPointF(19, 12));
        // The head's corner is the shaft's left end, (5, 12), so both strokes meet in one rounded
        // tip.
        painter->drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    } else if (_kind == u"menu") {
        QPen pen(_color, 2.2);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        for (double y : {7.0, 12.0, 17.0})
            painter->drawLine(QPointF(4, y), QPointF(20, y));
    } else if (_kind == u"check") {
        QPainterPath check;
        check.moveTo(4.5, 12.5);
        check.lineTo(9.5, 17.5);
        check.lineTo(19.5, 7.5);
        QPen pen(_color, 2.4);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        // The path is left open, and a brush would fill the area between its two arms.
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(check);
    } else if (_kind == u"copy") {
        // Two overlapping sheets.
        QPen pen(_color, 2);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(8, 7, 11, 14), 1.5, 1.5);
        // The rear sheet is an open line that stops where the front one would cover it, so no
        // outline crosses the front sheet.
        painter->drawPolyline(QPolygonF({QPointF(5, 17), QPointF(5, 3.5), QPointF(15, 3.5)}));
    }
}

#include "moc_detail_icon.cpp"
