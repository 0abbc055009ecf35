#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include "features/player/launch_record.h"
#include "features/player/player_page_session.h"
#include "playback_fixture.h"
#include "support/fake_stream_routes.h"
#include "support/media_clip.h"
#include "support/test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

// The stand-in player page shows its record and asks to be closed; a
// server item opens through the initialisation helper, with its error and
// retry shown, and an in-app request is taken from where it waits.
class TestPlayerPage : public QObject {
    Q_OBJECT

    QQmlEngine _engine;
    QTemporaryDir _dir;
    QString _clip;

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

    static bool click(QQuickItem* page, const char* name) {
        QObject* item = page->findChild<QObject*>(QLatin1String(name));
        return item && QMetaObject::invokeMethod(item, "clicked");
    }

private Q_SLOTS:
    void initTestCase() {
        _engine.addImportPath(QStringLiteral("qrc:/"));
        QString error;
        _clip = _dir.filePath("clip.mkv");
        QVERIFY2(media_clip::make(_clip, {.seconds = 10}, &error), qPrintable(error));
    }
    void cleanup() { PlayerPageSession::setScopeForTesting(nullptr); }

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

    void aServerItemShowsItsErrorAndRetries() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        f.item.playbackInfoStatus = 500;
        f.item.install();
        PlayerPageSession::setScopeForTesting(f.scope.get());
        const auto page = makePage({{"itemId", "item-1"}});
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(visible(page.get(), "playerPageError"), 20000);
        QVERIFY(textOf(page.get(), "playerPageError").startsWith("Load Failed: "));
        QVERIFY(visible(page.get(), "playerPageRetry"));
        f.item.playbackInfoStatus = 200;
        QVERIFY(click(page.get(), "playerPageRetry"));
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsTo("/emby/Items/item-1/PlaybackInfo").size(), 2,
                                  20000);
        QTRY_VERIFY_WITH_TIMEOUT(f.server.lastRequest("/emby/Videos/item-1/stream"), 20000);
        QVERIFY(!visible(page.get(), "playerPageError"));
        // Leaving sends the stop report, then the page asks to be closed.
        QSignalSpy closes(page.get(), SIGNAL(closeRequested()));
        QVERIFY(click(page.get(), "playerPageClose"));
        QTRY_COMPARE_WITH_TIMEOUT(closes.size(), 1, 20000);
        QCOMPARE(f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1);
    }

    void anInAppRequestIsTakenFromWhereItWaits() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        f.item.install();
        PlayerPageSession::setScopeForTesting(f.scope.get());
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        request.prefetchedPlaybackInfo = f.playbackInfo();
        domain::MediaItem item;
        item.id = "item-1";
        item.name = "Film";
        request.mediaItem = item;
        f.server.clearRequests();
        PlayerPageRequests::put(request);
        const auto page = makePage(request.toMap());
        QVERIFY(page);
        QCOMPARE(PlayerPageRequests::size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.server.lastRequest("/emby/Videos/item-1/stream"), 20000);
        QCOMPARE(f.server.requestsTo("/emby/Items/item-1/PlaybackInfo").size(), 0);
    }
};

ZIRV_TEST_GUI_MAIN(TestPlayerPage)
#include "tst_player_page.moc"
