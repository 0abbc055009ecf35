/*
 * Drives the QML menus, cards, mark buttons and stock controls with mouse and key events in a
 * QQuickView, then checks the drawn items, the fake server's request log, the cache file and the
 * properties of the page's root object. Item tests call signIn first and load second; the tests of
 * the stock controls only load their page. Items are found by object name in the visual tree, and
 * the root object's counters tell which actions ran. Bindings, fades and replies can settle after
 * the event, so many checks poll with the QTRY macros. Fixture, scope and view are shared members
 * that cleanup takes down in reverse order of creation.
 */
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/cache/app_database.h"
#include "core/domain/media_item.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/layout_mode.h"
#include "core/providers/network_error_notifier.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/item_menu_models.h"
#include "shared/widgets/popup_stack.h"
#include "support/fake_action_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/sign_in_fixture.h"
#include "support/view_test_main.h"

// Refers to the plugin class of the statically linked QML module; without a reference the linker
// may drop it, and importing the module would then fail.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

// The shared item menus, buttons, hover layers and stock controls under a
// real window (offscreen), over a scope signed in to the fake server: the
// rows drawn, what a press sends, where a menu opens, and the controls'
// keys and taps.
class TestItemWidgets : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInFixture> _f;
    // Built from the fixture's scope, hence declared after the fixture: members are destroyed in
    // reverse order, so the fixture goes last even if cleanup did not run.
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    // Signed in to the fake server; an administrator or not; the players
    // stored in the settings.
    void signIn(bool admin, const QString& players = QString()) {
        // The server entry, the active server, the stored sign-in and the players are all written
        // before AppScope is created and the user state is read. Tests that add their own routes
        // have to do so after this call, because the fake server is created here.
        _f = std::make_unique<SignInFixture>();
        fake_routes::installItemActions(_f->server);
        _f->saveServers({SignInFixture::entry(QStringLiteral("a"), _f->server.origin(),
                                              QStringLiteral("fake-server-id"))});
        _f->setActive(QStringLiteral("a"));
        _f->storeSignIn(QStringLiteral("a"), QStringLiteral("token-1"), QStringLiteral("user-1"),
                        QStringLiteral("alice"),
                        admin ? QStringLiteral("true") : QStringLiteral("false"));
        // An empty string leaves the setting unwritten, which is a different case from a stored
        // player with an empty path.
        if (!players.isEmpty())
            _f->settings.config().setString(QStringLiteral("external_players"), players);
        _app = std::make_unique<AppScope>(_f->scope());
        // Checked here so that a failed sign-in shows up as such and not later as missing menu
        // rows.
        QVERIFY(_f->user().state().isLoggedIn);
        QCOMPARE(_f->user().state().isAdmin, admin);
    }
    bool load(const char* file, QSize size = QSize(1280, 800)) {
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // The root object follows the window, so the size passed to load is the size the page is
        // laid out in.
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        // The macro is joined to "/" by the preprocessor, so it has to expand to a string literal.
        _view->setSource(
            QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/") + QLatin1String(file)));
        // A local file is loaded synchronously, so the status is already final here. The errors
        // are printed because the caller sees only false.
        if (_view->status() != QQuickView::Ready) {
            qWarning() << _view->errors();
            return false;
        }
        _view->resize(size);
        _view->show();
        // Key focus inside the scene counts as active only while the window is active, and the TV
        // tests depend on that.
        _view->requestActivate();
        return QTest::qWaitForWindowExposed(_view.get());
    }
    QObject* root() const { return _view->rootObject(); }
    // Searches the visual tree depth first, testing a child before its own children; the first
    // match wins and the start item itself is not tested. Where several items carry the same name,
    // pass the enclosing item as the start. Without one the search begins at the window's content
    // item, so items placed beside the page's root are found too. Returns null when nothing
    // matches.
    QQuickItem* find(const QString& name, QQuickItem* from = nullptr) const {
        if (!from)
            from = _view->contentItem();
        for (QQuickItem* child : from->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = find(name, child))
                return found;
        }
        return nullptr;
    }
    // Null means either missing or hidden. isVisible takes hidden parents into account but not
    // opacity, so an item faded to 0 still counts as shown. Only the first item of that name is
    // looked at.
    QQuickItem* shown(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible() ? item : nullptr;
    }
    // The kinds of the drawn rows of the open menu, top to bottom.
    QString drawnRows() const {
        QList<QQuickItem*> rows;
        collectRows(_view->contentItem(), rows);
        // Tree order need not be the order on screen, so the rows are sorted by their top edge in
        // the scene.
        std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList kinds;
        // Cuts the prefix, so "menuRow_play" becomes "play" and the result can be compared with a
        // string of kinds.
        for (QQuickItem* r : rows)
            kinds << r->objectName().mid(QStringLiteral("menuRow_").size());
        return kinds.join(QLatin1Char(' '));
    }
    static void collectRows(QQuickItem* from, QList<QQuickItem*>& rows) {
        // Descends into rows and hidden items as well; a row under a hidden parent is itself
        // reported as not visible and so is left out.
        for (QQuickItem* child : from->childItems()) {
            if (child->objectName().startsWith(QLatin1String("menuRow_")) && child->isVisible())
                rows << child;
            collectRows(child, rows);
        }
    }
    // Calls a function of the page's root object. QML functions without type annotations take and
    // return QVariant, hence the argument types. An invalid QVariant stands for "no argument";
    // false is a valid one, so call("openLibrary", false) does pass it. The result is true only if
    // the function was found and returned something that converts to true.
    bool call(const char* method, const QVariant& a = QVariant()) {
        QVariant out;
        const bool ok =
            a.isValid() ? QMetaObject::invokeMethod(root(), method, Q_RETURN_ARG(QVariant, out),
                                                    Q_ARG(QVariant, a))
                        : QMetaObject::invokeMethod(root(), method, Q_RETURN_ARG(QVariant, out));
        return ok && out.toBool();
    }
    QPoint centre(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // The click goes to a point in the window, not to the item: whatever lies on top there
    // receives it. The item must not be null and should already have its final place.
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(_view.get(), button, Qt::NoModifier, centre(item));
    }
    // Builds the events by hand because QTest::keyClick has no auto-repeat argument. Only the
    // press is marked as repeated; a plain release follows in both cases. sendEvent delivers at
    // once, so handlers that run directly have finished when this returns.
    void key(int key, bool autoRepeat = false) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier,
                       key == Qt::Key_Return ? QStringLiteral("\r") : QString(), autoRepeat);
        QGuiApplication::sendEvent(_view.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QGuiApplication::sendEvent(_view.get(), &up);
    }
    // The singleton belongs to the view's engine, so this is the instance the loaded page works
    // with. Another load makes a new engine and with it a new stack.
    PopupStack* stack() const {
        return _view->engine()->singletonInstance<PopupStack*>(
            qmlTypeId("Zirv.Ui", 1, 0, "PopupStack"));
    }
    // Reads a property of the root object as a number. An unknown name also reads as 0, so the
    // name must match the one in the QML page.
    int count(const char* property) const { return root()->property(property).toInt(); }
    // Only the corner is mapped; the size is the item's own, so the result fits items that are not
    // scaled or rotated.
    QRectF sceneRect(QQuickItem* item) const {
        return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    }

private Q_SLOTS:
    // The layout mode belongs to the process, not to a view, so a test that switched to "tv" would
    // otherwise affect the next one.
    void init() { ProcessLayoutMode::instance().setMode(QStringLiteral("auto")); }
    void cleanup() {
        // The view goes first, while the scope its items work over still exists. Items handed to
        // deleteLater are then deleted by sending the deferred events, and only after that do the
        // scope and the fixture go. For the control tests, which do not sign in, the last two
        // pointers are null and reset does nothing.
        _view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _app.reset();
        _f.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    // The item menu draws the rows its table decides, over the scope's
    // administrator flag and players.
    void mediaMenuRows_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("seriesId");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("players");
        QTest::addColumn<QString>("expected");
        const QString vlc = QStringLiteral(
            "[{\"id\":\"v\",\"name\":\"VLC\",\"executablePath\":\"/usr/bin/"
            "vlc\",\"arguments\":\"{url}\"}]");
        // The same player as above except for the empty path, so the path alone decides whether
        // the player rows appear.
        const QString unset = QStringLiteral(
            "[{\"id\":\"v\",\"name\":\"VLC\",\"executablePath\":\"\",\"arguments\":\"{url}\"}]");
        // Both a series id and a usable player are passed, so the missing rows follow from the
        // type.
        QTest::newRow("a person, administrator: no play, players or next episode")
            << "Person"
            << "series-1" << true << vlc
            << "favorite adminDivider refreshMetadata editMetadata editImages identify";
        QTest::newRow("an episode with a series id") << "Episode"
                                                     << "series-1" << false << ""
                                                     << "play nextEpisode favorite";
        QTest::newRow("an episode without one") << "Episode"
                                                << "" << false << ""
                                                << "play favorite";
        QTest::newRow("a movie with a player")
            << "Movie"
            << "" << false << vlc << "play playersDivider playersHeading player favorite";
        QTest::newRow("players whose paths are all empty")
            << "Movie"
            << "" << false << unset << "play favorite";
    }
    void mediaMenuRows() {
        QFETCH(QString, type);
        QFETCH(QString, seriesId);
        QFETCH(bool, admin);
        QFETCH(QString, players);
        QFETCH(QString, expected);
        signIn(admin, players);
        QVERIFY(load("ItemWidgets.qml"));
        QVERIFY(
            call("openMedia",
                 QVariantMap{{"itemType", type}, {"seriesId", seriesId}, {"itemName", "Heat"}}));
        QTRY_VERIFY(shown(QStringLiteral("mediaContextMenuContent")));
        // The rows are polled as well, since the menu's content can be visible before its rows are
        // in place.
        QTRY_COMPARE(drawnRows(), expected);
        // The heading's object name lacks the "menuRow_" prefix, so drawnRows leaves it out and it
        // needs its own check.
        QVERIFY(shown(QStringLiteral("menuHeading")));
    }

    // In TV mode the Play row has the focus when the menu opens; a person's
    // menu gives no row the focus.
    void tvFocus_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("playFocused");
        QTest::newRow("a movie") << "Movie" << true;
        QTest::newRow("a person") << "Person" << false;
    }
    void tvFocus() {
        QFETCH(QString, type);
        QFETCH(bool, playFocused);
        signIn(true);
        // Set before the page is loaded, so that the menu is created in TV mode from the start.
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("ItemWidgets.qml", QSize(1920, 1080)));
        QVERIFY(call("openMedia", QVariantMap{{"itemType", type}}));
        QTRY_VERIFY(shown(QStringLiteral("mediaContextMenuContent")));
        if (playFocused) {
            QQuickItem* play = nullptr;
            // The assignment runs again on every poll, so the pointer ends up on the item that
            // finally appeared. The inner parentheses mark the assignment as intended.
            QTRY_VERIFY((play = find(QStringLiteral("menuItem_play"))));
            QTRY_VERIFY(play->property("focused").toBool());
        } else {
            // That no focus arrives cannot be polled for, so a fixed wait gives a late change of
            // focus the time to show itself.
            QTest::qWait(50);
            QVERIFY(!find(QStringLiteral("menuItem_play")));
            QVERIFY(!find(QStringLiteral("menuItem_favorite"))->property("focused").toBool());
        }
    }

    // A row closes the menu first, then acts: Play runs the caller's play
    // action, the favourite row sends its request and runs the change action.
    void rowsCloseTheMenuThenAct() {
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        QVERIFY(call("openMedia", QVariantMap{{"itemType", "Movie"}}));
        QQuickItem* play = nullptr;
        QTRY_VERIFY((play = shown(QStringLiteral("menuItem_play"))));
        click(play);
        // Compared without polling: the play action has to run within the click itself.
        QCOMPARE(count("plays"), 1);
        QTRY_COMPARE(stack()->depth(), 0);
        // The old content has to be gone before the menu opens again, or the next search could
        // return a row of the closing menu.
        QTRY_VERIFY(!find(QStringLiteral("mediaContextMenuContent")));

        QVERIFY(call("openMedia", QVariantMap{{"itemType", "Movie"}}));
        QQuickItem* favourite = nullptr;
        QTRY_VERIFY((favourite = shown(QStringLiteral("menuItem_favorite"))));
        click(favourite);
        // This action follows the server's reply, so it is polled. By then the menu must already
        // be closed, which the next line checks without waiting.
        QTRY_COMPARE(count("favoriteChanges"), 1);
        QCOMPARE(stack()->depth(), 0);
        const auto sent =
            _f->server.lastRequest(QStringLiteral("/emby/Users/user-1/FavoriteItems/m1"));
        // lastRequest gives a result that can be empty, so it is tested before its method is read.
        QVERIFY(sent);
        QCOMPARE(sent->method, QByteArray("POST"));
    }

    void libraryMenuRows_data() {
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("expected");
        QTest::newRow("user") << false << false << "open";
        QTest::newRow("user, shuffle") << true << false << "open shuffle";
        // The administrator without shuffle is covered by libraryRows in the table test.
        QTest::newRow("administrator, shuffle")
            << true << true << "open shuffle adminDivider refreshMetadata editImages scanLibrary";
    }
    void libraryMenuRows() {
        QFETCH(bool, shuffle);
        QFETCH(bool, admin);
        QFETCH(QString, expected);
        signIn(admin);
        QVERIFY(load("ItemWidgets.qml"));
        QVERIFY(call("openLibrary", shuffle));
        QTRY_VERIFY(shown(QStringLiteral("libraryContextMenuContent")));
        QTRY_COMPARE(drawnRows(), expected);
    }

    // The favourite and played buttons against the server's log: POST, then
    // (with the new mark passed) DELETE; the change action once each time.
    void markButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        // Property names are kept as QByteArray because setProperty and property take a const
        // char*.
        QTest::addColumn<QByteArray>("markProperty");
        QTest::addColumn<QByteArray>("changes");
        QTest::newRow("favourite") << "favoriteButton"
                                   << "/emby/Users/user-1/FavoriteItems/m1"
                                   << QByteArray("favorite") << QByteArray("favoriteChanges");
        QTest::newRow("played") << "playedButton"
                                << "/emby/Users/user-1/PlayedItems/m1" << QByteArray("played")
                                << QByteArray("playedChanges");
    }
    void markButtons() {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(QByteArray, markProperty);
        QFETCH(QByteArray, changes);
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        QQuickItem* b = shown(button);
        QVERIFY(b);
        click(b);
        // The log is read only after the change action has run, since that comes after the
        // server's reply; reading it straight after the click could find no request yet.
        QTRY_COMPARE(count(changes.constData()), 1);
        QCOMPARE(_f->server.requestsTo(path).size(), 1);
        QCOMPARE(_f->server.requestsTo(path).last().method, QByteArray("POST"));
        // The test plays the caller's part and passes the new mark down, so the second press
        // starts from a marked item. The log then holds two requests for the path: the POST
        // followed by the DELETE.
        root()->setProperty(markProperty.constData(), true);
        click(b);
        QTRY_COMPARE(count(changes.constData()), 2);
        QCOMPARE(_f->server.requestsTo(path).size(), 2);
        QCOMPARE(_f->server.requestsTo(path).last().method, QByteArray("DELETE"));
    }

    // A press the server accepts leaves the mark in the cache file before
    // the change action runs: in the cached item and in the home row that
    // lists it; a refused one leaves both as they were.
    void pressKeepsTheMarkInTheCache_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("played");
        QTest::newRow("favourite") << "favoriteButton" << 200 << true << false;
        QTest::newRow("played") << "playedButton" << 200 << false << true;
        // The expected marks are false because the item is stored without them; a refused press
        // must not change that.
        QTest::newRow("favourite refused") << "favoriteButton" << 500 << false << false;
        QTest::newRow("played refused") << "playedButton" << 500 << false << false;
    }
    void pressKeepsTheMarkInTheCache() {
        QFETCH(QString, button);
        QFETCH(int, status);
        QFETCH(bool, favorite);
        QFETCH(bool, played);
        signIn(false);
        if (status != 200) {
            // Both routes are made to fail whichever button the row presses. This has to follow
            // signIn, which creates the server and installs the default routes.
            for (const char* kind : {"FavoriteItems", "PlayedItems"})
                _f->server.on("POST", QStringLiteral("/emby/Users/{userId}/") + kind + "/{itemId}")
                    .reply(status, nlohmann::ordered_json::object());
        }
        AppDatabase& database = _f->scope().read(databaseProvider);
        domain::MediaItem movie;
        movie.id = QStringLiteral("m1");
        movie.name = QStringLiteral("The Matrix");
        // The id comes from the scope's own source context, so the item is stored under the server
        // the page works with, and the same id is used to read it back.
        const QString serverId = database.sourceContext()->effectiveServerId();
        resultOf(database.cacheMediaItem(movie.id, movie.toJsonText(), movie.name, serverId,
                                         QStringLiteral("movie")));
        const std::optional<RowOwner> owner = currentRowOwner(_f->scope());
        QVERIFY(owner);
        // The row's cache key depends on its owner, so it is made from the current one. The film
        // is now stored twice, by itself and in this row's list, and a press has to reach both
        // copies.
        const QString row = rowKey(QStringLiteral("latest_items_all"), *owner).cacheKey;
        resultOf(database.cacheApiResponse(domain::mediaItemsToJsonText({movie}), row));
        QVERIFY(load("ItemWidgets.qml"));
        // Connected before the click, so an error sent early is not missed.
        QSignalSpy posted(&_f->scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        const char* changes = button == u"favoriteButton" ? "favoriteChanges" : "playedChanges";
        click(shown(button));
        // Waits for whichever signal ends the press: the change action when the server accepted,
        // the posted error when it refused. Waiting for the other one would only run into the
        // timeout.
        if (status == 200)
            QTRY_COMPARE(count(changes), 1);
        else
            QTRY_COMPARE(posted.count(), 1);

        // Read back from the file, as the next start would.
        AppDatabase again(std::make_shared<cache::SourceContext>(serverId), _f->databaseFile());
        const std::optional<cache::MediaItem> item = resultOf(again.getMediaItem(movie.id, serverId));
        QVERIFY(item);
        // The mark is read from the stored JSON text, so it is the text itself that must have been
        // rewritten.
        const domain::MediaItem cached = domain::MediaItem::fromJsonText(item->jsonData.toStdString());
        QCOMPARE(cached.isFavorite, favorite);
        QCOMPARE(cached.isPlayed, played);
        const auto listed = resultOf(again.getApiCacheItems(row));
        // Exactly one entry: the press has to change the film inside the list, not add a second
        // copy. The two earlier conditions guard the dereferences that follow.
        QVERIFY(listed && listed->values && listed->values->size() == 1);
        QCOMPARE(listed->values->first().isFavorite, favorite);
        QCOMPARE(listed->values->first().isPlayed, played);
    }

    // A refusal: one warning, the error on the app's channel, no change action.
    void refusedMark_data() {
        QTest::addColumn<QString>("button");
        // These are route patterns with placeholders, as the fake server's on() takes them, unlike
        // the concrete paths in markButtons_data.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QByteArray>("changes");
        QTest::newRow("favourite") << "favoriteButton"
                                   << "/emby/Users/{userId}/FavoriteItems/{itemId}"
                                   << "收藏操作失败" << QByteArray("favoriteChanges");
        QTest::newRow("played") << "playedButton"
                                << "/emby/Users/{userId}/PlayedItems/{itemId}"
                                << "标记已看操作失败" << QByteArray("playedChanges");
    }
    void refusedMark() {
        QFETCH(QString, button);
        QFETCH(QString, route);
        QFETCH(QString, warning);
        QFETCH(QByteArray, changes);
        signIn(false);
        // Set after signIn, which creates the server, and before the click that needs it.
        _f->server.on("POST", route).reply(500, nlohmann::ordered_json::object());
        QSignalSpy posted(&_f->scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture log;
        QVERIFY(load("ItemWidgets.qml"));
        click(shown(button));
        QTRY_COMPARE(posted.count(), 1);
        // The error has arrived, but a wrongly run change action or a second warning might come
        // just after it. The short wait lets them turn up before the counts of 0 and 1 are
        // checked.
        QTest::qWait(20);
        QCOMPARE(count(changes.constData()), 0);
        QCOMPARE(log.linesContaining(warning).size(), 1);
    }

    // The pointer over an item card fades the layer in with the play button
    // and three buttons; without the played button only two.
    void hoverLayer_data() {
        QTest::addColumn<bool>("played");
        // Listed in the order of the fixed name list in hoverLayer, since that is how the visible
        // names are gathered.
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("all three")
            << true << QStringList{"cardPlayedButton", "cardFavoriteButton", "cardMoreButton"};
        QTest::newRow("no played button")
            << false << QStringList{"cardFavoriteButton", "cardMoreButton"};
    }
    void hoverLayer() {
        QFETCH(bool, played);
        QFETCH(QStringList, buttons);
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        root()->setProperty("withPlayedButton", played);
        QQuickItem* layer = find(QStringLiteral("cardHoverLayer"));
        QVERIFY(layer);
        // Opacity is read directly because shown does not notice it: the layer exists all the time
        // and is only faded.
        QCOMPARE(layer->opacity(), 0.0);
        QTest::mouseMove(_view.get(), centre(find(QStringLiteral("itemCard"))));
        // Polls until the fade has ended at exactly 1.0; the buttons are looked for after that.
        QTRY_COMPARE(layer->opacity(), 1.0);
        QVERIFY(shown(QStringLiteral("cardPlayButton")));
        QStringList visible;
        for (const char* name : {"cardPlayedButton", "cardFavoriteButton", "cardMoreButton"}) {
            if (shown(QLatin1String(name)))
                visible << QLatin1String(name);
        }
        QCOMPARE(visible, buttons);
        // A point inside the 1280 by 800 window but away from the card, so the pointer leaves the
        // card without leaving the window.
        QTest::mouseMove(_view.get(), QPoint(1200, 700));
        QTRY_COMPARE(layer->opacity(), 0.0);
    }

    // A tap on the card beside the buttons reaches the card; the play button plays.
    void cardTaps() {
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        QQuickItem* card = find(QStringLiteral("itemCard"));
        // The pointer enters the card first, so that the click below is made with the hover layer
        // in play and has to get past it.
        QTest::mouseMove(_view.get(), centre(card));
        QTest::mouseClick(_view.get(), Qt::LeftButton, {},
                          card->mapToScene(QPointF(20, 20)).toPoint());
        QCOMPARE(count("taps"), 1);
        QCOMPARE(count("plays"), 0);
        QQuickItem* play = nullptr;
        QTRY_VERIFY((play = shown(QStringLiteral("cardPlayButton"))));
        click(play);
        QCOMPARE(count("plays"), 1);
        // Still 1: the play button keeps its click and the card beneath it does not count a tap.
        QCOMPARE(count("taps"), 1);
    }

    // A right click on an episode card with a series id offers the next
    // episode at the pointer; the card's more button never does.
    void rightClickAndMoreButton() {
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        QQuickItem* card = find(QStringLiteral("itemCard"));
        // Rounded to whole pixels because mouse events use them; the menu's corner is later
        // compared with this rounded point.
        const QPoint at = card->mapToScene(QPointF(30, 50)).toPoint();
        QTest::mouseMove(_view.get(), at);
        QTest::mouseClick(_view.get(), Qt::RightButton, {}, at);
        QQuickItem* surface = nullptr;
        QTRY_VERIFY((surface = shown(QStringLiteral("mediaContextMenu"))));
        QTRY_COMPARE(drawnRows(), QStringLiteral("play nextEpisode favorite"));
        // The menu's top-left corner lies exactly on the pointer.
        QCOMPARE(sceneRect(surface).topLeft(), QPointF(at));
        key(Qt::Key_Escape);
        QTRY_COMPARE(stack()->depth(), 0);
        // Waits for the content to disappear as well as for the empty stack, so that the next
        // search cannot find the first menu's surface.
        QTRY_VERIFY(!find(QStringLiteral("mediaContextMenuContent")));

        QTest::mouseMove(_view.get(), centre(card));
        QQuickItem* more = nullptr;
        QTRY_VERIFY((more = shown(QStringLiteral("cardMoreButton"))));
        click(more);
        QTRY_VERIFY((surface = shown(QStringLiteral("mediaContextMenu"))));
        // The same episode card, yet without the next-episode row: the way the menu was opened
        // makes the difference.
        QTRY_COMPARE(drawnRows(), QStringLiteral("play favorite"));
        // Below the button.
        QCOMPARE(sceneRect(surface).top(), more->mapToScene(QPointF(0, more->height())).y());
    }

    void noLayerWithoutAnItemId() {
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        // The layer has to exist first; otherwise its absence after the id is cleared would prove
        // nothing.
        QVERIFY(find(QStringLiteral("mediaCardHoverOverlay")));
        root()->setProperty("cardId", QString());
        QTRY_VERIFY(!find(QStringLiteral("mediaCardHoverOverlay")));
        QVERIFY(!find(QStringLiteral("cardHoverLayer")));
    }

    // A resume card shows its centred circle only without the hover layer.
    void resumeCircle() {
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        root()->setProperty("cardType", QStringLiteral("resume"));
        QQuickItem* card = find(QStringLiteral("itemCard"));
        // Searched inside this card only, because the page holds other cards too. The circle
        // exists at this stage but is hidden, so it is checked for both.
        QQuickItem* circle = find(QStringLiteral("mediaCardResumeCircle"), card);
        QVERIFY(circle);
        QVERIFY(!circle->isVisible());
        root()->setProperty("hoverActions", false);
        QTRY_VERIFY(!find(QStringLiteral("mediaCardHoverOverlay"), card));
        // Looked up again instead of using the old pointer, so the check does not rely on the
        // earlier item having outlived the change.
        QTRY_VERIFY((circle = find(QStringLiteral("mediaCardResumeCircle"), card)));
        QVERIFY(circle->isVisible());
    }

    // The library card's more button opens the menu at the card's top-left
    // corner until a right click; from then on at that click.
    void libraryMenuAnchor() {
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        QQuickItem* card = find(QStringLiteral("libraryCard"));
        // The corner is taken from the overlay inside the card, before a menu is open, and serves
        // as the expected place for the first opening.
        const QPointF topLeft =
            find(QStringLiteral("mediaCardLibraryOverlay"), card)->mapToScene(QPointF(0, 0));
        QTest::mouseMove(_view.get(), centre(card));
        QQuickItem* more = nullptr;
        QTRY_VERIFY((more = shown(QStringLiteral("libraryMoreButton"))));
        click(more);
        QQuickItem* surface = nullptr;
        QTRY_VERIFY((surface = shown(QStringLiteral("libraryContextMenu"))));
        QCOMPARE(sceneRect(surface).topLeft(), topLeft);
        // Opening the menu must not count as a tap on the card; this is checked after each of the
        // three openings.
        QCOMPARE(count("taps"), 0);
        key(Qt::Key_Escape);
        QTRY_COMPARE(stack()->depth(), 0);
        QTRY_VERIFY(!find(QStringLiteral("libraryContextMenuContent")));

        // A point away from both the corner and the card's centre, so the remembered place cannot
        // be mistaken for either.
        const QPoint at = card->mapToScene(QPointF(60, 40)).toPoint();
        QTest::mouseMove(_view.get(), at);
        QTest::mouseClick(_view.get(), Qt::RightButton, {}, at);
        QTRY_VERIFY((surface = shown(QStringLiteral("libraryContextMenu"))));
        QCOMPARE(sceneRect(surface).topLeft(), QPointF(at));
        QCOMPARE(count("taps"), 0);
        key(Qt::Key_Escape);
        QTRY_COMPARE(stack()->depth(), 0);
        QTRY_VERIFY(!find(QStringLiteral("libraryContextMenuContent")));

        QTest::mouseMove(_view.get(), centre(card));
        QTRY_VERIFY((more = shown(QStringLiteral("libraryMoreButton"))));
        click(more);
        QTRY_VERIFY((surface = shown(QStringLiteral("libraryContextMenu"))));
        // The pointer is on the more button now, yet the menu opens at the earlier right click:
        // the card has kept that point.
        QCOMPARE(sceneRect(surface).topLeft(), QPointF(at));
        QCOMPARE(count("taps"), 0);
        // Open closes the menu, then opens the library, once: the card under
        // the row does not take the same tap.
        QQuickItem* open = nullptr;
        QTRY_VERIFY((open = shown(QStringLiteral("menuItem_open"))));
        click(open);
        // Read directly after the click. A value of 2 would mean that the card under the menu had
        // taken the same click.
        QCOMPARE(count("taps"), 1);
        QTRY_COMPARE(stack()->depth(), 0);
    }

    // A tap on the library card opens the library once.
    void libraryCardTap() {
        signIn(false);
        QVERIFY(load("ItemWidgets.qml"));
        QQuickItem* card = find(QStringLiteral("libraryCard"));
        QTest::mouseClick(_view.get(), Qt::LeftButton, {},
                          card->mapToScene(QPointF(20, 20)).toPoint());
        QCOMPARE(count("taps"), 1);
    }

    // --- the stock controls --------------------------------------------------------------------

    void tvSlider() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("Controls.qml", QSize(1920, 1080)));
        QQuickItem* slider = find(QStringLiteral("slider"));
        // The control names the item that takes its key focus in a property; forcing the focus on
        // the slider itself would not be the same thing.
        auto* point = slider->property("focusPoint").value<QQuickItem*>();
        point->forceActiveFocus();
        QTRY_VERIFY(slider->property("focused").toBool());
        QVERIFY(slider->property("focusedLook").toBool());
        key(Qt::Key_Right);
        QCOMPARE(root()->property("sliderValue").toDouble(), 60.0);
        // A value set from outside becomes the new starting point: one Left from 58 gives 52, a
        // step of 6 down.
        root()->setProperty("sliderValue", 58.0);
        key(Qt::Key_Left);
        QCOMPARE(root()->property("sliderValue").toDouble(), 52.0);
        // The counter is noted first, so the checks below do not depend on how many changes came
        // before.
        const int changes = count("sliderChanges");
        // A repeated press, as a held key sends it, changes neither the value nor the counter.
        key(Qt::Key_Right, true);
        QCOMPARE(count("sliderChanges"), changes);
        QCOMPARE(root()->property("sliderValue").toDouble(), 52.0);
        // Down is the traversal's: the focus leaves the slider.
        key(Qt::Key_Down);
        QTRY_VERIFY(!slider->property("focused").toBool());
        QCOMPARE(count("sliderChanges"), changes);
    }

    void sliderTileText() {
        QVERIFY(load("Controls.qml"));
        QCOMPARE(find(QStringLiteral("sliderTileValue"))->property("text").toString(),
                 QStringLiteral("0.3"));
    }

    // Without a change action the toggle is drawn at 40 % and takes neither
    // taps nor Enter; with one a tap passes the opposite value.
    void toggles() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("Controls.qml", QSize(1920, 1080)));
        QQuickItem* inert = find(QStringLiteral("inertToggle"));
        // Both toggles contain an item of this name, so the search starts from the tile in
        // question.
        QCOMPARE(find(QStringLiteral("capsuleToggle"), inert)->opacity(), 0.4);
        click(inert);
        inert->property("focusPoint").value<QQuickItem*>()->forceActiveFocus();
        key(Qt::Key_Return);
        // Here count reads a value, not a tally: 0 is the untouched state, so neither the click
        // nor Enter has passed anything on.
        QCOMPARE(count("toggleValue"), 0);
        QQuickItem* live = find(QStringLiteral("liveToggle"));
        QCOMPARE(find(QStringLiteral("capsuleToggle"), live)->opacity(), 1.0);
        live->property("focusPoint").value<QQuickItem*>()->forceActiveFocus();
        key(Qt::Key_Return);
        // One Enter on the live toggle leaves -1, which is distinct from the untouched 0, so it is
        // clear that the action ran.
        QCOMPARE(count("toggleValue"), -1);
    }

    // A loading tile ignores taps and Enter until it is done.
    void loadingTile() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("Controls.qml", QSize(1920, 1080)));
        QQuickItem* tile = find(QStringLiteral("loadingTile"));
        QVERIFY(shown(QStringLiteral("settingsTileSpinner")));
        // The chevron is hidden while loading but still exists, so it is looked up with find and
        // asked for its visibility.
        QVERIFY(!find(QStringLiteral("settingsTileChevron"), tile)->isVisible());
        click(tile);
        // A loading tile can still hold the focus. It keeps it when loading ends, so the second
        // Enter below works without focusing again.
        tile->property("focusPoint").value<QQuickItem*>()->forceActiveFocus();
        key(Qt::Key_Return);
        QCOMPARE(count("tileTaps"), 0);
        root()->setProperty("tileLoading", false);
        QVERIFY(find(QStringLiteral("settingsTileChevron"), tile)->isVisible());
        key(Qt::Key_Return);
        QCOMPARE(count("tileTaps"), 1);
        click(tile);
        QCOMPARE(count("tileTaps"), 2);
    }

    // The selected tab and the selected chip fire again when tapped.
    void selectedFiresAgain() {
        QVERIFY(load("Controls.qml"));
        click(find(QStringLiteral("capsuleTab0")));
        // The page records the index passed each time, so the list shows both what was reported
        // and how often.
        QCOMPARE(root()->property("tabChanges").toList(), QVariantList{0});
        QQuickItem* chips = find(QStringLiteral("chips"));
        click(find(QStringLiteral("optionChip1"), chips));
        // The action receives the option's value "bold", while the chip's label checked below
        // reads "Bold": value and label are separate things.
        QCOMPARE(root()->property("chipChanges").toList(), QVariantList{"bold"});
        QCOMPARE(find(QStringLiteral("filterChipLabel"), find(QStringLiteral("optionChip0"), chips))
                     ->property("text")
                     .toString(),
                 QStringLiteral("normal"));
        QCOMPARE(find(QStringLiteral("filterChipLabel"), find(QStringLiteral("optionChip1"), chips))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Bold"));
    }

    // In TV mode an arrow moves the highlight to the next tab; only Enter selects.
    void tvTabs() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("Controls.qml", QSize(1920, 1080)));
        QQuickItem* tabs = find(QStringLiteral("tabs"));
        QQuickItem* first = find(QStringLiteral("capsuleTab0"), tabs);
        QQuickItem* second = find(QStringLiteral("capsuleTab1"), tabs);
        // The tab row offers the focus point of the selected tab, so the highlight starts on the
        // first one.
        tabs->property("selectedFocusPoint").value<QQuickItem*>()->forceActiveFocus();
        QTRY_VERIFY(first->property("focused").toBool());
        key(Qt::Key_Right);
        QTRY_VERIFY(second->property("focused").toBool());
        // The highlight has moved to the second tab while the selection stays on the first, and no
        // change has been reported.
        QVERIFY(first->property("selected").toBool());
        QVERIFY(root()->property("tabChanges").toList().isEmpty());
        key(Qt::Key_Return);
        // Exactly one entry: Enter reported index 1 and the arrow before it added nothing.
        QCOMPARE(root()->property("tabChanges").toList(), QVariantList{1});
    }
};

// As the class is defined in a source file, moc's output is included after it; the meta-object
// code that QTest uses to find the slots comes from there.
ZIRV_TEST_VIEW_MAIN(TestItemWidgets)
#include "tst_item_widgets.moc"
