#pragma once

#include <QQuickItem>
#include <QString>

// Delegates and loaded items have no QObject parent: the item tree is searched.
inline QQuickItem* findQuickItem(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findQuickItem(child, name))
            return found;
    }
    return nullptr;
}

// Shown on screen: it and every item above it visible, with a width.
inline bool quickItemShown(QQuickItem* item) {
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        if (!up->isVisible())
            return false;
    }
    return item && item->width() > 0;
}
