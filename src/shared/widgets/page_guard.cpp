/*
 * Resolves the page behind a context once, at construction, and holds it through a weak QPointer.
 * Later checks therefore still work after the menu item that supplied the context is destroyed.
 */
#include "shared/widgets/page_guard.h"

#include <QQuickItem>
#include <QQuickWindow>

PageGuard::PageGuard(QObject* context) {
    if (auto* item = qobject_cast<QQuickItem*>(context)) {
        _page = pageOf(item);
    } else {
        _page = context;
    }
}

bool PageGuard::shown() const {
    return onScreen(_page.data());
}

QQuickItem* PageGuard::pageOf(QQuickItem* item) {
    if (!item)
        return nullptr;
    QQuickItem* root = item->window() ? item->window()->contentItem() : nullptr;
    QQuickItem* outermost = item;
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        QQuickItem* parent = at->parentItem();
        if (parent && parent->inherits("QQuickStackView"))
            return at;
        // Outside a window root is null, so this also matches the topmost ancestor, whose parent
        // is null.
        if (parent == root)
            return at;
        if (parent)
            outermost = parent;
    }
    return outermost;
}

bool PageGuard::onScreen(const QObject* object) {
    if (!object)
        return false;
    if (const auto* item = qobject_cast<const QQuickItem*>(object))
        return item->window() != nullptr;
    return true;
}
