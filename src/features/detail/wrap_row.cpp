/*
 * Lays out child items in lines during Qt Quick's polish step. Changes to spacing, children or an
 * explicit width only call polish(), so several of them before a frame share one layout pass. That
 * pass positions the children, then publishes the implicit size, natural width and line count.
 */
#include "features/detail/wrap_row.h"

#include <limits>

WrapRow::WrapRow(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, false);
}

void WrapRow::setSpacing(double spacing) {
    if (spacing == _spacing)
        return;
    _spacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

void WrapRow::setLineSpacing(double spacing) {
    if (spacing == _lineSpacing)
        return;
    _lineSpacing = spacing;
    Q_EMIT lineSpacingChanged();
    polish();
}

void WrapRow::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        unwatch(value.item);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void WrapRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Without an explicit width the width follows the implicit size set by updatePolish, and lines
    // do not depend on it, so no new pass is needed.
    if (newGeometry.width() != oldGeometry.width() && widthValid())
        polish();
}

void WrapRow::watch(QQuickItem* child) {
    // A second set of connections would replace the stored handles, and unwatch could no longer
    // disconnect the first.
    if (!child || _watched.contains(child))
        return;
    auto relayout = [this] { polish(); };
    _watched.insert(child, {connect(child, &QQuickItem::widthChanged, this, relayout),
                            connect(child, &QQuickItem::heightChanged, this, relayout),
                            connect(child, &QQuickItem::visibleChanged, this, relayout)});
}

void WrapRow::unwatch(QQuickItem* child) {
    // take() also removes the entry, and gives an empty list for a child that is not watched.
    for (const QMetaObject::Connection& c : _watched.take(child))
        disconnect(c);
}

void WrapRow::updatePolish() {
    const double limit = widthValid() ? width() : std::numeric_limits<double>::infinity();
    struct Line {
        QList<QQuickItem*> items;
        double width = 0;
        double height = 0;
    };
    QList<Line> lines;
    double natural = 0;
    int shown = 0;
    for (QQuickItem* child : childItems()) {
        // Skipped children take no spacing either. They stay watched, so showing or widening one
        // lays out again.
        if (!child->isVisible() || child->width() <= 0)
            continue;
        natural += (shown++ > 0 ? _spacing : 0) + child->width();
        // A line's first child is placed even if wider than the limit. With limit 100, spacing 10
        // and widths 40, 40 and 30, the second child makes 90 and fits; the third would make 130
        // and starts a new line. The 0.01 absorbs rounding.
        if (lines.isEmpty() || (!lines.last().items.isEmpty() &&
                                lines.last().width + _spacing + child->width() > limit + 0.01)) {
            lines.append(Line{});
        }
        Line& line = lines.last();
        line.width += (line.items.isEmpty() ? 0 : _spacing) + child->width();
        line.height = std::max(line.height, child->height());
        line.items.append(child);
    }
    double y = 0;
    double widest = 0;
    for (const Line& line : lines) {
        double x = 0;
        for (QQuickItem* child : line.items) {
            // Moving a child does not trigger another pass, since only its width, height and
            // visibility are watched.
            child->setPosition(QPointF(x, y + (line.height - child->height()) / 2));
            x += child->width() + _spacing;
        }
        widest = std::max(widest, line.width);
        y += line.height + _lineSpacing;
    }
    // Every line added _lineSpacing below itself, so the last one is taken off.
    const double height = lines.isEmpty() ? 0 : y - _lineSpacing;
    setImplicitSize(widest, height);
    if (natural != _naturalWidth) {
        _naturalWidth = natural;
        Q_EMIT naturalWidthChanged();
    }
    if (int(lines.size()) != _lineCount) {
        _lineCount = int(lines.size());
        Q_EMIT lineCountChanged();
    }
}

#include "moc_wrap_row.cpp"
