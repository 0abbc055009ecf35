#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

// The first item named `name` below `from`, depth first; null when none.
inline QQuickItem* findQuickItem(QQuickItem* from, const QString& name) {
    if (!from)
        return nullptr;
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findQuickItem(child, name))
            return found;
    }
    return nullptr;
}

// The same item when it is visible, else null.
inline QQuickItem* findShownQuickItem(QQuickItem* from, const QString& name) {
    QQuickItem* item = findQuickItem(from, name);
    return item && item->isVisible() ? item : nullptr;
}

// Every item named `name` below `from`, depth first.
inline QList<QQuickItem*> findQuickItems(QQuickItem* from, const QString& name) {
    QList<QQuickItem*> found;
    if (!from)
        return found;
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << findQuickItems(child, name);
    }
    return found;
}
