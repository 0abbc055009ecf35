#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;

// "The page under the menu is still shown": the work a menu or button starts
// outlives the menu and reports only while the page that opened it is
// there. The page of an item is the ancestor a StackView holds (a pushed or
// root page), else the outermost item below the window's content; it is
// shown while it exists and sits in a window. A context that is no item
// counts as shown while it exists.
class PageGuard {
public:
    PageGuard() = default;
    explicit PageGuard(QObject* context);

    bool shown() const;
    // The page (or the context itself when it is no item); null once gone.
    QObject* page() const { return _page.data(); }

    static QQuickItem* pageOf(QQuickItem* item);
    // The item exists and sits in a window.
    static bool onScreen(const QObject* object);

private:
    QPointer<QObject> _page;
};
