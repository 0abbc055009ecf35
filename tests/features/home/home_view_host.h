#pragma once

#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QTest>
#include <QUrl>
#include <memory>

#include "features/home/home_fixture.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/zirv_image_provider.h"

// A host QML file of the home view tests on screen over the fixture's scope:
// the app scope the views read and a shown window; false (with the QML
// errors logged) when the file does not load.
inline bool showHomeHost(HomeFixture& f, std::unique_ptr<AppScope>& app,
                         std::unique_ptr<QQuickView>& view, const QString& path) {
    app = std::make_unique<AppScope>(f.scope());
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    ZirvImageProvider::install(*view->engine(), &f.scope());
    view->setSource(QUrl::fromLocalFile(path));
    if (view->status() != QQuickView::Ready) {
        qWarning() << view->errors();
        return false;
    }
    view->show();
    return QTest::qWaitForWindowExposed(view.get());
}

// The first item named `name` below `root`, through the item tree (a list's
// delegates are no QObject children of it).
inline QQuickItem* findNamedItem(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> items{root};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (item->objectName() == name) {
            return item;
        }
        items.append(item->childItems());
    }
    return nullptr;
}
