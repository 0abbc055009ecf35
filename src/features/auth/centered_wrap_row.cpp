/*
 * Arranges child items in centred lines, in two passes within updatePolish(): the first breaks
 * them into lines, the second places them. A change of spacing, of the row's width or of a child's
 * size or visibility only calls polish(), so several changes before a frame cost one layout.
 */
#include "features/auth/centered_wrap_row.h"

#include <algorithm>

CenteredWrapRow::CenteredWrapRow(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, false);
}

void CenteredWrapRow::setSpacing(double spacing) {
    if (spacing == _spacing)
        return;
    _spacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

void CenteredWrapRow::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        unwatch(value.item);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void CenteredWrapRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is not an input of the layout, and the implicit height set by updatePolish() can come
    // back here as a height change, so only the width asks for a new one.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void CenteredWrapRow::watch(QQuickItem* child) {
    if (!child || _watched.contains(child))
        return;
    auto relayout = [this] { polish(); };
    _watched.insert(child, {connect(child, &QQuickItem::widthChanged, this, relayout),
                            connect(child, &QQuickItem::heightChanged, this, relayout),
                            connect(child, &QQuickItem::visibleChanged, this, relayout)});
}

void CenteredWrapRow::unwatch(QQuickItem* child) {
    // take() also removes the entry, so a child that returns later is watched afresh.
    for (const QMetaObject::Connection& c : _watched.take(child))
        disconnect(c);
}

void CenteredWrapRow::updatePolish() {
    struct Line {
        QList<QQuickItem*> items;
        double width = 0;
        double height = 0;
    };
    QList<Line> lines;
    for (QQuickItem* child : childItems()) {
        if (!child->isVisible() || child->width() <= 0)
            continue;
        // In a width of 100 with spacing 10, two children of 45 just fill a line (45 + 10 + 45)
        // and a third starts the next. The 0.01 keeps rounding from breaking a line that fits
        // exactly. A child wider than the row gets a line to itself.
        if (lines.isEmpty() || (!lines.last().items.isEmpty() &&
                                lines.last().width + _spacing + child->width() > width() + 0.01)) {
            lines.append(Line{});
        }
        Line& line = lines.last();
        line.width += (line.items.isEmpty() ? 0 : _spacing) + child->width();
        line.height = std::max(line.height, child->height());
        line.items.append(child);
    }
    double y = 0;
    for (const Line& line : lines) {
        // A line too wide for the row starts at 0 instead of hanging out on the left.
        double x = std::max(0.0, (width() - line.width) / 2);
        for (QQuickItem* child : line.items) {
            child->setPosition(QPointF(x, y + (line.height - child->height()) / 2));
            x += child->width() + _spacing;
        }
        y += line.height + _spacing;
    }
    // Each line added a spacing after itself, so the last one is taken off: two lines of 20 with
    // spacing 10 leave y at 60 and give a height of 50.
    setImplicitHeight(lines.isEmpty() ? 0 : y - _spacing);
    if (int(lines.size()) != _lineCount) {
        _lineCount = int(lines.size());
        Q_EMIT lineCountChanged();
    }
}

#include "moc_centered_wrap_row.cpp"
