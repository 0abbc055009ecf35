/*
 * Paints a gradient band through the rectangles found under a source item. Each paint walks the
 * source tree again and maps its rectangles into this item's coordinates, so no list of shapes can
 * go stale. Only a new source, a new phase or themeChanged() requests a repaint here; layout
 * changes inside the source do not by themselves.
 */
#include "shared/widgets/shimmer_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shared/ui/app_theme.h"

ShimmerPainter::ShimmerPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ShimmerPainter::setSource(QQuickItem* source) {
    if (source == _source) {
        return;
    }
    _source = source;
    Q_EMIT sourceChanged();
    update();
}

void ShimmerPainter::setPhase(double phase) {
    if (phase == _phase) {
        return;
    }
    _phase = phase;
    Q_EMIT phaseChanged();
    update();
}

QColor ShimmerPainter::baseColorFor(bool frosted, bool light) {
    // Frosted is tested first and so wins when both flags are set.
    if (frosted) {
        return QColor::fromRgba(0x80FFFFFF);
    }
    return light ? QColor::fromRgba(0xFFF5F5F5) : QColor::fromRgba(0xFF1A1A1A);
}

QColor ShimmerPainter::baseColor() const {
    return baseColorFor(AppTheme::isFrostedTheme(), AppTheme::isLightTheme());
}

QColor ShimmerPainter::highlightColor() const {
    return AppTheme::darkDivider();
}

void ShimmerPainter::themeChanged() {
    // The colours are read from AppTheme on every call and not stored, so this signal is what
    // makes bindings fetch them again.
    Q_EMIT colorsChanged();
    update();
}

void ShimmerPainter::collect(QQuickItem* item, QList<Shape>& into) const {
    // Skips the whole subtree, since children of a hidden or fully transparent item are not seen
    // either.
    if (!item->isVisible() || item->opacity() <= 0) {
        return;
    }
    // A shape is a rectangle of the skeleton; other items only place their children.
    if (item != _source && item->inherits("QQuickRectangle") && item->width() > 0 &&
        item->height() > 0) {
        // Mapping the rectangle takes in the offsets and scaling of the items between. The radius
        // is read by name and stays in the rectangle's own units.
        const QRectF rect = item->mapRectToItem(this, QRectF(0, 0, item->width(), item->height()));
        into.append(Shape{rect, item->property("radius").toDouble()});
    }
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        // Rectangles are descended into as well, so one nested in another becomes a shape of its
        // own.
        collect(child, into);
    }
}

QList<ShimmerPainter::Shape> ShimmerPainter::shapes() const {
    QList<Shape> found;
    if (_source) {
        // The source itself is hidden (opacity 0) so that only the sweep
        // shows; its children are walked as if it were visible.
        const QList<QQuickItem*> children = _source->childItems();
        for (QQuickItem* child : children) {
            collect(child, found);
        }
    }
    return found;
}

void ShimmerPainter::paint(QPainter* painter) {
    const QList<Shape> found = shapes();
    if (found.isEmpty()) {
        return;
    }
    // Keeps the gradient from having zero length while the item has no width.
    const double w = width() > 0 ? width() : 1;
    // The band crosses the whole width once per phase: from one width left of
    // the item to one width right of it.
    const double offset = -w + 2 * w * _phase;
    QLinearGradient gradient(QPointF(offset, 0), QPointF(offset + w, 0));
    const QColor base = baseColor();
    const QColor highlight = highlightColor();
    gradient.setColorAt(0, base);
    gradient.setColorAt(0.35, base);
    gradient.setColorAt(0.5, highlight);
    gradient.setColorAt(0.65, base);
    gradient.setColorAt(1.0, base);
    // Padding continues the base colour past both ends of the band, so shapes it has not reached,
    // or has left, are still filled.
    gradient.setSpread(QGradient::PadSpread);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    const QRectF bounds(0, 0, width(), height());
    for (const Shape& shape : found) {
        if (!shape.rect.intersects(bounds)) {
            continue;
        }
        painter->drawRoundedRect(shape.rect, shape.radius, shape.radius);
    }
}

#include "moc_shimmer_painter.cpp"
