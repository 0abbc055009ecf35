#include "features/detail/detail_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

DetailIcon::DetailIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setOpaquePainting(false);
    setAntialiasing(true);
}

void DetailIcon::setKind(const QString& kind) {
    if (kind == _kind)
        return;
    _kind = kind;
    Q_EMIT changed();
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
    if (s <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate((width() - s) / 2, (height() - s) / 2);
    painter->scale(s / 24.0, s / 24.0);
    if (_kind == u"star") {
        QPainterPath star;
        const QPointF centre(12, 12.6);
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 9.5 : 4.2;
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
    } else if (_kind == u"check") {
        QPainterPath check;
        check.moveTo(4.5, 12.5);
        check.lineTo(9.5, 17.5);
        check.lineTo(19.5, 7.5);
        QPen pen(_color, 2.4);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(check);
    }
}
