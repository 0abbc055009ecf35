#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include "features/player/launch_record.h"
#include "support/test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

// The stand-in player page shows its record and asks to be closed.
class TestPlayerPage : public QObject {
    Q_OBJECT

    QQmlEngine _engine;

    std::unique_ptr<QQuickItem> makePage(const QVariantMap& record) {
        QQmlComponent component(&_engine);
        component.setData("import Zirv.Player\nPlayerPage {}", QUrl());
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.create()));
        if (!page)
            qWarning() << component.errors();
        else
            page->setProperty("record", record);
        return page;
    }

    static QString textOf(QQuickItem* page, const char* name) {
        QObject* item = page->findChild<QObject*>(QLatin1String(name));
        return item ? item->property("text").toString() : QString();
    }
    static bool visible(QQuickItem* page, const char* name) {
        QObject* item = page->findChild<QObject*>(QLatin1String(name));
        return item && item->property("visible").toBool();
    }

private Q_SLOTS:
    void initTestCase() { _engine.addImportPath(QStringLiteral("qrc:/")); }

    void showsThePlayerWindowsRecord() {
        LaunchRecord record;
        record.itemId = "item-9";
        record.startPositionTicks = 1200;
        record.serverUrl = "http://other.example:8096";
        const auto page = makePage(record.toMap());
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("playerPage"));
        QCOMPARE(textOf(page.get(), "playerPageItemId"), QStringLiteral("itemId: item-9"));
        QCOMPARE(textOf(page.get(), "playerPagePosition"),
                 QStringLiteral("startPositionTicks: 1200"));
        QVERIFY(visible(page.get(), "playerPageServer"));
        QCOMPARE(textOf(page.get(), "playerPageServer"),
                 QStringLiteral("serverUrl: http://other.example:8096"));
        QVERIFY(!visible(page.get(), "playerPageLocalFile"));
    }

    void aLocalFileAndTheCloseAction() {
        const auto page = makePage({{"itemId", "/v/a.mkv"}, {"localFilePath", "/v/a.mkv"}});
        QVERIFY(page);
        QVERIFY(visible(page.get(), "playerPageLocalFile"));
        QVERIFY(!visible(page.get(), "playerPageServer"));
        QSignalSpy closes(page.get(), SIGNAL(closeRequested()));
        QObject* close = page->findChild<QObject*>("playerPageClose");
        QVERIFY(close);
        QVERIFY(QMetaObject::invokeMethod(close, "clicked"));
        QCOMPARE(closes.size(), 1);
    }
};

ZIRV_TEST_GUI_MAIN(TestPlayerPage)
#include "tst_player_page.moc"
