/*
 * Checks that QML views can bind application state through the AppScope singleton and hold rows
 * through lease items. Each case builds a provider scope, wraps it in an AppScope, compiles one of
 * the inline QML texts and then compares the view's properties with what the providers or a fake
 * server supplied. Changes go in on the C++ side and must come out in the bindings. Three cases
 * also destroy the view, to see which state goes with it and which stays in the scope. The
 * server's replies have to be registered before the view is created, because creating it can start
 * the loads.
 */
#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/library_row_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/search_history_notifier.h"
#include "core/providers/search_notifier.h"
#include "shared/ui/app_scope.h"
#include "support/settings_fixture.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

// The plugin is linked statically, so it has to be imported by name here; otherwise the views'
// `import Zirv.Ui` would not resolve.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

namespace {

// A view binding app-wide state through the singleton, as pages will.
const char* const kView =
    "import QtQuick\n"
    "import Zirv.Ui\n"
    "Item {\n"
    "    property string layout: AppScope.layoutMode.mode\n"
    "    property bool maintenance: AppScope.maintenance.state.active\n"
    "    property string theme: AppScope.displaySettings.theme\n"
    "    property int posts: 0\n"
    "    Connections { target: AppScope.networkError; function onPosted(kind) { posts++ } }\n"
    "}\n";

// The home rows as a page holds them: the scope's notifier rows, and the
// latest and favourite rows through their leases.
const char* const kHomeView =
    "import QtQuick\n"
    "import Zirv.Ui\n"
    "Item {\n"
    "    LatestItemsRow { id: latest; parentId: \"\" }\n"
    "    FavoriteItemsRow { id: favourites; kind: \"movies\" }\n"
    "    property int latestCount: latest.row ? latest.row.items.count : -1\n"
    "    property int favouriteCount: favourites.row ? favourites.row.items.count : -1\n"
    "    property int resumeCount: AppScope.resumeItems.items.count\n"
    "    property bool nextUpLoading: AppScope.nextUp.isLoading\n"
    "}\n";

// A library page's rows through their leases, and the resume history page's list.
const char* const kLibraryView =
    "import QtQuick\n"
    "import Zirv.Ui\n"
    "Item {\n"
    "    LibraryItemsRow { id: resume; kind: \"resume\"; libraryId: \"lib-1\" }\n"
    "    LibraryRecommendationsRow { id: picks; libraryId: \"lib-1\" }\n"
    "    property int resumeCount: resume.row ? resume.row.items.count : -1\n"
    "    property int categoryCount: picks.row ? picks.row.categories.count : -1\n"
    "    property int historyCount: AppScope.resumeHistory.items.count\n"
    "    property bool historyMore: AppScope.resumeHistory.hasMore\n"
    "    Component.onCompleted: AppScope.resumeHistory.requestInitial()\n"
    "}\n";

// The search screens' state and the recent terms.
const char* const kSearchView =
    "import QtQuick\n"
    "import Zirv.Ui\n"
    "Item {\n"
    "    property string query: AppScope.search.state.query\n"
    "    property bool loading: AppScope.search.state.isLoading\n"
    "    property string error: AppScope.search.state.error\n"
    "    property var terms: AppScope.searchHistory.terms\n"
    "    function find(text) {\n"
    "        AppScope.searchHistory.add(text)\n"
    "        AppScope.search.requestSearch(text)\n"
    "    }\n"
    "}\n";

}  // namespace

// The locals of each case are declared in order of dependence: fixture, AppScope, engine,
// component, view. They are destroyed in reverse, so the view's bindings are gone before the
// objects they read.
class TestAppScope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void viewsBindTheScopesState() {
        SettingsFixture settings;
        // The override makes the scope read its settings from the fixture, so a value written
        // through settings.config() is the one the view sees.
        ProviderScope scope({zirvConfigProvider.overrideWith(settings.shared())});
        AppScope app(scope);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The source is a string in memory, so the component is ready at once and create() can
        // follow directly. The empty URL means there is no file to resolve relative paths against.
        component.setData(kView, QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        // The first value comes from the initial evaluation of the binding. The second, after
        // setMode(), shows that the change signal reaches QML, and it must do so without a turn of
        // the event loop.
        QCOMPARE(view->property("layout").toString(), QStringLiteral("auto"));
        scope.read(layoutModeProvider).setMode(QStringLiteral("tv"));
        QCOMPARE(view->property("layout").toString(), QStringLiteral("tv"));

        QCOMPARE(view->property("maintenance").toBool(), false);
        scope.read(maintenanceModeProvider).report(QStringLiteral("later"));
        QCOMPARE(view->property("maintenance").toBool(), true);

        // The setting is written by key to the configuration, not through the display settings
        // object, so this also covers the notification from the store to that object.
        settings.config().setString(QStringLiteral("display_theme"), QStringLiteral("light"));
        QCOMPARE(view->property("theme").toString(), QStringLiteral("light"));

        // The same kind is sent twice on purpose. An error is an event, not a value: a property
        // would swallow the repeat, while the signal handler must count both, giving 2.
        scope.read(networkErrorProvider).emit(QStringLiteral("timeout"));
        scope.read(networkErrorProvider).emit(QStringLiteral("timeout"));
        QCOMPARE(view->property("posts").toInt(), 2);
    }

    void viewsHoldTheHomeRows() {
        HomeRowsFixture f;
        using Json = HomeRowsFixture::Json;
        // Each reply has its own number of items, two for the latest row and one for the
        // favourites, so that a row reading the other's list would show a wrong count.
        f.server.on("GET", "/emby/Users/{userId}/Items/Latest")
            .reply(200, HomeRowsFixture::listReply(
                            {HomeRowsFixture::serverItem("a"), HomeRowsFixture::serverItem("b")}));
        f.server.on("GET", "/emby/Users/{userId}/Items")
            .reply(200, Json{{"Items", Json::array({HomeRowsFixture::serverItem("f")})},
                             {"TotalRecordCount", 1}});
        f.server.on("GET", "/emby/Users/{userId}/Items/Resume")
            .reply(200, Json{{"Items", Json::array({HomeRowsFixture::serverItem("r")})},
                             {"TotalRecordCount", 1}});
        // The list is empty, so the view watches the end of loading for this row and not a count.
        f.server.on("GET", "/emby/Shows/NextUp").reply(200, Json{{"Items", Json::array()}});
        AppScope app(f.scope());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kHomeView, QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        // Replies arrive through the event loop, so the counts are polled. Until a lease has its
        // row the property is -1, which cannot be mistaken for a loaded or an empty row.
        QTRY_COMPARE(view->property("latestCount").toInt(), 2);
        QTRY_COMPARE(view->property("favouriteCount").toInt(), 1);
        QTRY_COMPARE(view->property("resumeCount").toInt(), 1);
        QTRY_COMPARE(view->property("nextUpLoading").toBool(), false);

        auto& favourites = f.scope().read(favoriteMoviesProvider);
        // Confirms that the favourites entry exists while the view holds it; without this, the
        // check after the view's end could pass for a row that was never made.
        QVERIFY(favourites.has({}));
        view.reset();
        // Gives deferred releases a turn of the event loop before the entries are looked up.
        QCoreApplication::processEvents();
        QVERIFY(!favourites.has({}));
        // The latest row was held through a lease as well, yet it must outlive the view, unlike
        // the favourites.
        QVERIFY(f.scope().read(latestItemsProvider).has(std::nullopt));
    }

    void viewsHoldTheLibraryRows() {
        HomeRowsFixture f;
        using Json = HomeRowsFixture::Json;
        // This endpoint feeds both the library's resume row and the resume history list, which is
        // why both counts below are 2. The total equals the number of items sent, so the history
        // has nothing more to fetch.
        f.server.on("GET", "/emby/Users/{userId}/Items/Resume")
            .reply(200, Json{{"Items", Json::array({HomeRowsFixture::serverItem("r"),
                                                    HomeRowsFixture::serverItem("s")})},
                             {"TotalRecordCount", 2}});
        Json category = Json::object();
        category["Items"] = Json::array({HomeRowsFixture::serverItem("m")});
        category["RecommendationType"] = "HasLikedActor";
        category["BaselineItemName"] = "Heat";
        category["CategoryId"] = 4;
        // The recommendations come as a bare array of categories, without the Items and
        // TotalRecordCount wrapper of the lists above. One category with one item gives a
        // categoryCount of 1.
        f.server.on("GET", "/emby/Movies/Recommendations").reply(200, Json::array({category}));
        AppScope app(f.scope());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kLibraryView, QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        QTRY_COMPARE(view->property("resumeCount").toInt(), 2);
        QTRY_COMPARE(view->property("categoryCount").toInt(), 1);
        QTRY_COMPARE(view->property("historyCount").toInt(), 2);
        // No polling is needed: the history's items have already arrived, and hasMore must be
        // settled along with them.
        QCOMPARE(view->property("historyMore").toBool(), false);

        auto& resume = f.scope().read(libraryResumeItemsProvider);
        QVERIFY(resume.has(QStringLiteral("lib-1")));
        view.reset();
        QCoreApplication::processEvents();
        // Both leases were for "lib-1", and the view was their only holder, so the resume row and
        // the recommendations must both be gone.
        QVERIFY(!resume.has(QStringLiteral("lib-1")));
        QVERIFY(!f.scope().read(libraryMovieRecommendationsProvider).has(QStringLiteral("lib-1")));
    }

    // Both live as long as the scope: a view that goes leaves the search
    // and its results in place for the next one.
    void viewsBindTheSearchState() {
        SignInFixture f;
        f.signedInAtStart();
        f.server.on("GET", "/emby/Users/{userId}/Items")
            .reply(200, HomeRowsFixture::itemsReply({HomeRowsFixture::serverItem("m")}));
        // The API must point at the local server and carry a token and a user before the view runs
        // a search, because the request path contains the user's id.
        pointApiAt(f.scope(), f.server.origin());
        f.api().accessToken = QStringLiteral("token-1");
        f.api().userId = QStringLiteral("user-1");
        AppScope app(f.scope());
        // Compares addresses: AppScope hands out the scope's own notifiers, so QML and C++ work on
        // the same search and the same history.
        QCOMPARE(app.search(), &f.scope().read(searchProvider));
        QCOMPARE(app.searchHistory(), &f.scope().read(searchHistoryProvider));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kSearchView, QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        // A QML function without type annotations takes its arguments as QVariant, so the text is
        // wrapped in one for the call to find a match.
        QVERIFY(QMetaObject::invokeMethod(view.get(), "find", Q_ARG(QVariant, "heat")));
        // The query and the recent term are set during the call itself, so they are compared at
        // once. Only the end of loading depends on the server's reply and is polled.
        QCOMPARE(view->property("query").toString(), QStringLiteral("heat"));
        QCOMPARE(view->property("terms").toStringList(), QStringList{"heat"});
        QTRY_COMPARE(view->property("loading").toBool(), false);
        QCOMPARE(view->property("error").toString(), QString());

        view.reset();
        QCoreApplication::processEvents();
        // Nothing was released with the view: the provider is still alive and keeps both the query
        // and its result.
        QVERIFY(f.scope().has(searchProvider));
        QCOMPARE(app.search()->state().query, QStringLiteral("heat"));
        QVERIFY(app.search()->state().result);
    }
};

ZIRV_TEST_GUI_MAIN(TestAppScope)
#include "tst_app_scope.moc"
