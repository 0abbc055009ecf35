/*
 * Builds the player page, or one of its overlays, from a short QML source and checks what it shows
 * and what it asks of a fake server. A page test goes in a fixed order: create a PlaybackFixture,
 * set up its routes, pass its scope to PlayerPageViewModel, then call makePage, because the page
 * starts on that scope as soon as it has its record. Results are read from three places: named
 * objects inside the page, the page's view model, and the requests the fake server recorded.
 * Overlay tests use make and need neither server nor scope.
 */
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <QtQml/qqmlextensionplugin.h>

#include "core/foundation/ordered_json.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/app_localizations.h"
#include "features/player/launch/launch_record.h"
#include "features/player/page/player_page_view_model.h"
#include "playback_fixture.h"
#include "shared/widgets/toast_queue.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/pending_task.h"
#include "support/test_main.h"

// The QML modules are linked in as static plugins. These macros pull them into the program, so
// that "import Zirv.Player" in the sources below can be resolved.
Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_StylePlugin)

// The player page: the layer its controller chooses (loading, error with
// its retry, the player), an in-app request taken from where it waits, and
// play-on-device sending the item to the selected session instead of
// playing it here.
class TestPlayerPage : public QObject {
    Q_OBJECT

    QQmlEngine _engine;
    QTranslator _english;
    // Holds the clip for the whole run; QTemporaryDir removes the directory and its contents when
    // the test object is destroyed.
    QTemporaryDir _dir;
    QString _clip;

    // Returns null, after printing the QML errors, when the page can't be created, so callers
    // verify the result first. The record is written once the page exists. Callers declare the
    // page after their fixture, so it is destroyed before the server and scope it uses.
    std::unique_ptr<QQuickItem> makePage(const QVariantMap& record) {
        QQmlComponent component(&_engine);
        component.setData("import Zirv.Player\nPlayerPage { width: 800; height: 450 }", QUrl());
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.create()));
        if (!page)
            qWarning() << component.errors();
        else
            page->setProperty("record", record);
        return page;
    }

    // Searches the whole object tree below the page by objectName and gives null when nothing
    // matches.
    static QObject* find(QQuickItem* page, const char* name) {
        return page->findChild<QObject*>(QLatin1String(name));
    }
    // A missing object gives an empty string here, just as an object without text does.
    static QString textOf(QQuickItem* page, const char* name) {
        QObject* item = find(page, name);
        return item ? item->property("text").toString() : QString();
    }
    // An item's visible property is its effective visibility, so it reads false while a parent is
    // hidden. A missing object counts as not visible too.
    static bool visible(QQuickItem* page, const char* name) {
        QObject* item = find(page, name);
        return item && item->property("visible").toBool();
    }
    // Emits the button's signal by name instead of sending a mouse event, so it needs no window or
    // layout and also works on a hidden button. It returns false if the object is missing or has
    // no such signal.
    static bool click(QQuickItem* page, const char* name) {
        QObject* item = find(page, name);
        return item && QMetaObject::invokeMethod(item, "clicked");
    }
    // The view model is found by its type, not by a name; the page keeps ownership of it.
    static PlayerPageViewModel* controllerOf(QQuickItem* page) {
        return page->findChild<PlayerPageViewModel*>();
    }

    // A casting fixture session, "Living Room", selected as the target.
    static void castTo(PlaybackFixture& f) {
        api::SessionSessionInfo session;
        session.id = QStringLiteral("session-7");
        session.deviceName = QStringLiteral("Living Room");
        // The choice is stored in the fixture's scope, so it has to be made before the page is
        // created. The id turns up again in the request path "/emby/Sessions/session-7/Playing",
        // the name in the toast.
        f.scope->read(playOnDeviceProvider).selectSession(session);
    }

private Q_SLOTS:
    // Builds any item of the player module from its QML text, without a record. Qt Test doesn't
    // run it as a test although it stands among the slots, since it takes an argument and returns
    // a value.
    std::unique_ptr<QQuickItem> make(const QByteArray& qml) {
        QQmlComponent component(&_engine);
        component.setData("import Zirv.Player\n" + qml, QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        if (!item)
            qWarning() << component.errors();
        return item;
    }

    void initTestCase() {
        // The app's own controls, as the overlays are drawn in the app.
        QQuickStyle::setStyle(QStringLiteral("Zirv.Style"));
        // The tests compare whole English sentences, so the English messages must be installed
        // before the first item is created.
        QVERIFY(loadMessageTranslator(_english, QStringLiteral("en")));
        QCoreApplication::installTranslator(&_english);
        _engine.addImportPath(QStringLiteral("qrc:/"));
        // No OpenGL window here: the pages open without their picture.
        PlayerPageViewModel::setVideoOutputWaitForTesting(false);
        QString error;
        _clip = _dir.filePath("clip.mkv");
        // One clip of ten seconds is made for all tests; a failure here stops the run with the
        // reason in the message.
        QVERIFY2(media_clip::make(_clip, {.seconds = 10}, &error), qPrintable(error));
    }
    // Runs after the test function has returned, when its fixture is already gone. Without the
    // reset the static pointer would still refer to that destroyed scope.
    void cleanup() { PlayerPageViewModel::setScopeForTesting(nullptr); }

    // The expected text is the translated title, a colon and the error text: "playerNetworkError"
    // with "timed out" becomes "Network Error: timed out".
    void errorOverlay_data() {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retry");
        QTest::newRow("network") << QByteArray(
                                        "PlayerErrorOverlay { icon: \"wifiOff\"; "
                                        "titleKey: \"playerNetworkError\"; "
                                        "errorText: \"timed out\"; showsRetry: true }")
                                 << "Network Error: timed out" << true;
        QTest::newRow("unknown") << QByteArray(
                                        "PlayerErrorOverlay { icon: \"errorOutline\"; "
                                        "titleKey: \"playerLoadingFailed\"; "
                                        "errorText: \"boom\"; showsRetry: false }")
                                 << "Loading failed: boom" << false;
    }
    // The error overlay's text and buttons; Retry and Back report their taps.
    void errorOverlay() {
        QFETCH(QByteArray, qml);
        QFETCH(QString, text);
        QFETCH(bool, retry);
        const auto overlay = make(qml);
        QVERIFY(overlay);
        QCOMPARE(textOf(overlay.get(), "playerErrorText"), text);
        QCOMPARE(textOf(overlay.get(), "playerErrorBack"), QStringLiteral("Back"));
        QCOMPARE(find(overlay.get(), "playerErrorRetry")->property("visible").toBool(), retry);
        QCOMPARE(textOf(overlay.get(), "playerErrorRetry"), QStringLiteral("Retry"));
        // The signals are declared in QML and have no C++ member to point to, so the spies name
        // them with SIGNAL().
        QSignalSpy retries(overlay.get(), SIGNAL(retry()));
        QSignalSpy backs(overlay.get(), SIGNAL(back()));
        // Retry is tapped in both rows, also where it is hidden: showsRetry decides its
        // visibility, not whether its signal is passed on.
        QVERIFY(click(overlay.get(), "playerErrorRetry"));
        QVERIFY(click(overlay.get(), "playerErrorBack"));
        QCOMPARE(retries.size(), 1);
        QCOMPARE(backs.size(), 1);
    }

    // Back and Retry are one button style: the same height and corners;
    // Retry is filled with the accent and lettered in white.
    void errorOverlayButtonsShareOneStyle() {
        const auto overlay = make(
            "PlayerErrorOverlay { width: 800; height: 450; icon: \"movie\"; "
            "titleKey: \"playerSourceError\"; errorText: \"refused\"; showsRetry: true }");
        // The accent is a property of a QML singleton. A small item copies it into a property of
        // its own, which C++ can then read.
        const auto theme = make(
            "import QtQuick\nimport Zirv.Ui\n"
            "Item { property color accent: Theme.accentColor }");
        QVERIFY(overlay && theme);
        QObject* back = find(overlay.get(), "playerErrorBack");
        QObject* retry = find(overlay.get(), "playerErrorRetry");
        QVERIFY(back && retry);
        // Without this check two buttons of height zero would pass as equal.
        QVERIFY(back->property("height").toDouble() > 0);
        QCOMPARE(retry->property("height").toDouble(), back->property("height").toDouble());
        // Radius and fill colour belong to the control's background item, not to the button
        // itself.
        auto* backFill = qvariant_cast<QQuickItem*>(back->property("background"));
        auto* retryFill = qvariant_cast<QQuickItem*>(retry->property("background"));
        QVERIFY(backFill && retryFill);
        QCOMPARE(retryFill->property("radius").toDouble(), backFill->property("radius").toDouble());
        QCOMPARE(retryFill->property("color").value<QColor>(),
                 theme->property("accent").value<QColor>());
        QCOMPARE(find(overlay.get(), "playerErrorRetryLabel")->property("color").value<QColor>(),
                 QColor(Qt::white));
    }

    // The centre button takes its sizes from the page's rule.
    void centerPlayButton() {
        const auto button = make("PlayerCenterPlayOverlay { diameter: 72; iconSize: 43.2 }");
        QVERIFY(button);
        // The diameter becomes the item's own width, while iconSize is handed on to the icon
        // inside.
        QCOMPARE(button->width(), 72.0);
        QCOMPARE(find(button.get(), "playerCenterPlayIcon")->property("size").toDouble(), 43.2);
    }

    // Without the flag the loading box holds the spinner alone.
    void loadingOverlayWithoutTheFlag() {
        const auto overlay =
            make("PlayerLoadingOverlay { showBufferingText: false; bufferingText: \"Buffering\" }");
        QVERIFY(overlay);
        QVERIFY(!find(overlay.get(), "playerLoadingText")->property("visible").toBool());
        // The flag is switched on the same overlay, so the text has to follow a later change and
        // not just the value given at creation.
        overlay->setProperty("showBufferingText", true);
        QVERIFY(find(overlay.get(), "playerLoadingText")->property("visible").toBool());
    }

    // The backdrop draws what the page chose: the picture under its scrim,
    // a black box, or nothing.
    void backdropLooks_data() {
        // The column "picture" stands for both the image and its scrim, which appear and disappear
        // together.
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("black");
        QTest::newRow("image") << "image" << true << false;
        QTest::newRow("black") << "black" << false << true;
        QTest::newRow("none") << "none" << false << false;
    }
    void backdropLooks() {
        QFETCH(QString, look);
        QFETCH(bool, picture);
        QFETCH(bool, black);
        const auto backdrop = make("PlayerBackdropOverlay { width: 400; height: 300 }");
        QVERIFY(backdrop);
        backdrop->setProperty("look", look);
        QCOMPARE(find(backdrop.get(), "playerLoadingBackdropImage")->property("visible").toBool(),
                 picture);
        QCOMPARE(find(backdrop.get(), "playerLoadingBackdropScrim")->property("visible").toBool(),
                 picture);
        QCOMPARE(find(backdrop.get(), "playerLoadingBackdropBlack")->property("visible").toBool(),
                 black);
    }

    // In TV mode the boxes grow by a quarter.
    void loadingBoxGrowsOnTv() {
        const auto desktop = make("PlayerLoadingOverlay { width: 400; height: 300 }");
        const auto tv = make("PlayerLoadingOverlay { width: 400; height: 300; sizeScale: 1.25 }");
        QVERIFY(desktop && tv);
        // A missing box gives 0, which fails the comparisons below instead of crashing.
        auto boxWidth = [](QQuickItem* overlay) {
            QObject* box = find(overlay, "playerLoadingBox");
            return box ? box->property("width").toDouble() : 0.0;
        };
        QCOMPARE(boxWidth(desktop.get()), 84.0);
        // 84 times the scale of 1.25 is 105.
        QCOMPARE(boxWidth(tv.get()), 105.0);
    }

    void aServerItemShowsItsErrorAndRetries() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        // The playback information answers with an error first, so the open fails before any
        // stream is asked for.
        f.item.playbackInfoStatus = 500;
        f.item.install();
        PlayerPageViewModel::setScopeForTesting(f.scope.get());
        LogCapture log;
        const auto page = makePage({{"itemId", "item-1"}});
        QVERIFY(page);
        // Opening: the loading overlay over the backdrop.
        QVERIFY(visible(page.get(), "playerLoadingOverlay"));
        // None of these checks waits: the loading layer has to be there as soon as the page has
        // its record.
        QVERIFY(visible(page.get(), "playerLoadingBackdrop"));
        QVERIFY(!visible(page.get(), "playerLoadingText"));
        QTRY_VERIFY_WITH_TIMEOUT(visible(page.get(), "playerErrorOverlay"), 20000);
        QVERIFY(!visible(page.get(), "playerLoadingOverlay"));
        PlayerPageViewModel* controller = controllerOf(page.get());
        QVERIFY(controller);
        QCOMPARE(controller->layer(), QStringLiteral("error"));
        // The overlay puts a title before the controller's error text. Only the ending is
        // compared, which leaves the title open.
        QVERIFY(textOf(page.get(), "playerErrorText").endsWith(": " + controller->errorText()));
        QVERIFY(visible(page.get(), "playerErrorRetry"));
        QVERIFY(visible(page.get(), "playerErrorBack"));
        // The server must be well again before Retry is tapped, or the second attempt would fail
        // like the first.
        f.item.playbackInfoStatus = 200;
        QVERIFY(click(page.get(), "playerErrorRetry"));
        // The server counts failed requests too: one from the first open and one from the retry
        // make two.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsTo("/emby/Items/item-1/PlaybackInfo").size(), 2,
                                  20000);
        QVERIFY(log.lines().filter("重试播放: itemId=item-1").size() == 1);
        // A request for the stream proves that the retry got past the playback information.
        QTRY_VERIFY_WITH_TIMEOUT(f.server.lastRequest("/emby/Videos/item-1/stream"), 20000);
        QVERIFY(!visible(page.get(), "playerErrorOverlay"));

        // An error of no known kind: its text and Back only.
        f.scope->read(playerErrorProvider).setError(QStringLiteral("boom"));
        QTRY_VERIFY(visible(page.get(), "playerErrorOverlay"));
        QVERIFY(textOf(page.get(), "playerErrorText").endsWith(": boom"));
        QCOMPARE(controller->errorIcon(), QStringLiteral("errorOutline"));
        QVERIFY(!visible(page.get(), "playerErrorRetry"));

        // Back leaves: the stop report, then the page asks to be closed.
        QSignalSpy closes(page.get(), SIGNAL(closeRequested()));
        QVERIFY(click(page.get(), "playerErrorBack"));
        QTRY_COMPARE_WITH_TIMEOUT(closes.size(), 1, 20000);
        // There is no wait here: the stop report must already have reached the server when the
        // page asks to be closed.
        QCOMPARE(f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1);
    }

    // A bare launch record: the loading page shows the item's backdrop as
    // soon as the item's own request has answered, while the playback
    // information is still on its way (and nothing with backdrops off).
    void theLoadingBackdropComesWithTheItemBeforeThePlaybackInformation() {
        PlaybackFixture f(true);
        // 600,000 ms are ten minutes, far beyond the 20-second waits below, so the playback
        // information can't arrive during the test.
        f.item.playbackInfoDelayMs = 600000;
        f.item.install();
        DisplaySettingsNotifier& display = f.scope->read(displaySettingsProvider);
        resultOf(display.setEnableBackdrops(true));
        PlayerPageViewModel::setScopeForTesting(f.scope.get());
        const auto page = makePage({{"itemId", "item-1"}});
        QVERIFY(page);
        PlayerPageViewModel* controller = controllerOf(page.get());
        QVERIFY(controller);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->backdropUrl().isEmpty(), 20000);
        QVERIFY2(controller->backdropUrl().contains("/Items/item-1/Images/Backdrop"),
                 qPrintable(controller->backdropUrl()));
        QVERIFY2(controller->backdropUrl().contains("bd1"), qPrintable(controller->backdropUrl()));
        // The backdrop is there while the page is still loading: the playback information has been
        // requested once but not answered.
        QCOMPARE(controller->layer(), QStringLiteral("loading"));
        QVERIFY(visible(page.get(), "playerLoadingBackdrop"));
        QCOMPARE(f.server.requestsTo("/emby/Items/item-1/PlaybackInfo").size(), 1);
        // The session's item still comes with the playback information.
        QVERIFY(!f.scope->read(playerSessionProvider).state().cachedMediaItem);

        // The setting changes while the page is open, and the address has to be cleared without a
        // new page.
        resultOf(display.setEnableBackdrops(false));
        QTRY_VERIFY(controller->backdropUrl().isEmpty());
    }

    // A stream the server refuses ends the open in the error overlay, with
    // Retry, instead of a picture that never comes.
    void aRefusedStreamShowsTheError() {
        PlaybackFixture f(true);
        // Only the stream is refused. The playback information still succeeds, so the failure
        // comes from opening the media.
        f.server.on("GET", QStringLiteral("/emby/Videos/{itemId}/stream"))
            .reply(FakeReply::json(403, {{"Message", "Forbidden"}}));
        f.item.install();
        PlayerPageViewModel::setScopeForTesting(f.scope.get());
        LogCapture log;
        const auto page = makePage({{"itemId", "item-1"}});
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(visible(page.get(), "playerErrorOverlay"), 20000);
        PlayerPageViewModel* controller = controllerOf(page.get());
        QVERIFY(controller);
        // The type "source" is what separates this case from an error of unknown kind, which
        // offers no Retry.
        QCOMPARE(controller->errorType(), QStringLiteral("source"));
        // The status in words, not the engine's bare "loading failed".
        QCOMPARE(textOf(page.get(), "playerErrorText"),
                 QStringLiteral("Source Error: Load Failed: The server refused access to this "
                                "video (HTTP 403)"));
        QVERIFY(visible(page.get(), "playerErrorRetry"));
        QVERIFY(!log.lines().filter("打开媒体流失败: item-1").isEmpty());
    }

    void anInAppRequestIsTakenFromWhereItWaits() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        f.item.install();
        PlayerPageViewModel::setScopeForTesting(f.scope.get());
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        // The request carries playback information obtained beforehand, which the page is to use
        // instead of asking the server again.
        request.prefetchedPlaybackInfo = f.playbackInfo();
        domain::MediaItem item;
        item.id = "item-1";
        item.name = "Film";
        request.mediaItem = item;
        // Forgets whatever was requested during the preparation, so the count of zero below
        // concerns the page alone.
        f.server.clearRequests();
        PlayerPageRequests::put(request);
        const auto page = makePage(request.toMap());
        QVERIFY(page);
        // The waiting request is taken out while the page receives its record, before any event
        // loop runs.
        QCOMPARE(PlayerPageRequests::size(), 0);
        // Waiting for the stream first gives the zero below its meaning: by then the page would
        // have asked for playback information if it needed any.
        QTRY_VERIFY_WITH_TIMEOUT(f.server.lastRequest("/emby/Videos/item-1/stream"), 20000);
        QCOMPARE(f.server.requestsTo("/emby/Items/item-1/PlaybackInfo").size(), 0);
        // A movie has no season and episode label.
        QCOMPARE(controllerOf(page.get())->episodeLabel(), QString());
    }

    void playOnAnotherDevice_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sent");
        QTest::newRow("204: sent") << 204 << true;
        QTest::newRow("500: the error") << 500 << false;
    }
    // The page sends the item to the selected session, says how that went
    // and closes; it makes no engine.
    void playOnAnotherDevice() {
        QFETCH(int, status);
        QFETCH(bool, sent);
        // The process's toasts: the last row's has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!ToastQueue::instance().showing(), 10000);
        PlaybackFixture f(true);
        f.item.install();
        f.server.on("POST", QStringLiteral("/emby/Sessions/{sessionId}/Playing"))
            .reply(FakeReply::empty(status));
        castTo(f);
        PlayerPageViewModel::setScopeForTesting(f.scope.get());
        LogCapture log;
        LaunchRecord record;
        record.itemId = "item-1";
        // Emby counts time in ticks of 100 ns, so this is a start at 60 seconds; the number must
        // reach the query unchanged.
        record.startPositionTicks = 600'000'000;
        // The counter is shared by the whole process, so the test compares against its value
        // before the page instead of a fixed number.
        const int openBefore = PlayerPageAssembly::openPlayerCount();
        auto page = makePage(record.toMap());
        QVERIFY(page);
        // The page counts as open, though it plays nothing here.
        QCOMPARE(PlayerPageAssembly::openPlayerCount(), openBefore + 1);
        QSignalSpy closes(page.get(), SIGNAL(closeRequested()));
        PlayerPageViewModel* controller = controllerOf(page.get());
        QVERIFY(controller->remoteOnly());
        QVERIFY(visible(page.get(), "playerRemoteOnly"));
        // With nothing to play here, both the engine and the set of playback controllers stay
        // null, so code using them on such a page must allow for that.
        QVERIFY(!controller->engine());
        QVERIFY(!controller->controllers());
        QTRY_COMPARE_WITH_TIMEOUT(closes.size(), 1, 20000);
        const QList<RecordedRequest> posts =
            f.server.requestsTo("/emby/Sessions/session-7/Playing");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].queryValue("ItemIds"), std::optional<QString>("item-1"));
        QCOMPARE(posts[0].queryValue("PlayCommand"), std::optional<QString>("PlayNow"));
        QCOMPARE(posts[0].queryValue("StartPositionTicks"), std::optional<QString>("600000000"));
        // The other device does its own playback, so this page doesn't ask for playback
        // information.
        QCOMPARE(f.server.requestsTo("/emby/Items/item-1/PlaybackInfo").size(), 0);
        QTRY_VERIFY(ToastQueue::instance().showing());
        const QString toast = ToastQueue::instance().message();
        // On failure the message only has to be different and, as checked below, not empty; its
        // wording is left open.
        QCOMPARE(toast == u"Sent to Living Room", sent);
        // Exactly one of the two log lines is written in each row: success for 204, failure for
        // 500.
        QCOMPARE(log.lines().filter("[PlayOnDevice] POST /Playing 成功 (204)").size(),
                 sent ? 1 : 0);
        QCOMPARE(log.lines().filter("[PlayOnDevice] POST /Playing 失败").size(), sent ? 0 : 1);
        QVERIFY(!toast.isEmpty());
        QCOMPARE(ToastQueue::instance().icon() == u"success", sent);
        // Destroying the page is what takes it off the count; having asked to be closed isn't
        // enough for this check.
        page.reset();
        QCOMPARE(PlayerPageAssembly::openPlayerCount(), openBefore);
    }

    // Started by another client's play command: it plays here.
    void aRemotePlayedPagePlaysLocally() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        f.item.install();
        // A target is selected on purpose. The record's isRemotePlayed flag has to win over it, or
        // the page would pass the item on to "Living Room".
        castTo(f);
        PlayerPageViewModel::setScopeForTesting(f.scope.get());
        LaunchRecord record;
        record.itemId = "item-1";
        record.isRemotePlayed = true;
        const auto page = makePage(record.toMap());
        QVERIFY(page);
        QVERIFY(!controllerOf(page.get())->remoteOnly());
        QTRY_VERIFY_WITH_TIMEOUT(f.server.lastRequest("/emby/Videos/item-1/stream"), 20000);
        QCOMPARE(f.server.requestsTo("/emby/Sessions/session-7/Playing").size(), 0);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included after it.
ZIRV_TEST_GUI_MAIN(TestPlayerPage)
#include "tst_player_page.moc"
