#pragma once

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QTest>
#include <QUrl>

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

// A key pressed and released, as the window gets it from a keyboard (Return
// with its text, which the TV focus points read).
inline void sendQuickKey(QWindow& window, int key) {
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&window, &up);
}

// A host QML file shown and active in `view` (the app's modules found in the
// resources); false, with the QML errors logged, when it does not load.
inline bool showQuickHost(QQuickView& view, const QString& file) {
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setSource(QUrl::fromLocalFile(file));
    if (view.status() != QQuickView::Ready) {
        qWarning() << view.errors();
        return false;
    }
    view.show();
    view.requestActivate();
    return QTest::qWaitForWindowActive(&view);
}
