/*
 * Loads the real Episodes.qml into a window over the fake server and checks what its season header
 * shows. load() builds the provider scope, the app scope and the view in that order, opens season
 * 2 and waits for the first episode card; cleanup() takes them down in reverse. The tests then
 * find items by name, and drive the page through its root object's properties and functions or
 * with a mouse click. Replies that differ from the standard series must be registered before
 * load(), which already fetches the episodes.
 */
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/fake_detail_routes.h"
#include "support/quick_items.h"
#include "support/view_test_main.h"

// With statically linked QML modules the linker may drop plugin code that nothing refers to. These
// imports create the reference, so that the page's QML imports resolve.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_DetailPlugin)

// The episodes page's views: the season header's two forms, its chips and
// the poster that offers nothing to a user who is not an administrator.
class TestEpisodesViews : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    // This and the next two members are declared in the order load() fills them. Each may rely on
    // the ones above it, so destruction has to run from the view upwards.
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    QQuickItem* item(const QString& name) const { return findQuickItem(_view->rootObject(), name); }
    // Starts at the window's content item rather than the page's root, so it also finds what is
    // placed beside the page, as Qt Quick popups are.
    QQuickItem* anywhere(const QString& name) const {
        return findQuickItem(_view->contentItem(), name);
    }
    void load(QSize size) {
        // Puts the fixture's database, server context and API in place of the regular ones, which
        // is how the QML page ends up talking to the fake server.
        _scope = _world->base.makeScope({databaseProvider.overrideWith(_world->database),
                                         serverIdContextProvider.overrideWith(_world->context),
                                         embyApiProvider.overrideWith(_world->api)});
        _app = std::make_unique<AppScope>(*_scope);
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // Installed before the source is set, because images may be requested as soon as the page
        // is created.
        ZirvImageProvider::install(*_view->engine());
        // The root item follows the window, so the size passed to load() decides between the
        // desktop and the phone layout.
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties are applied while the root object is being created, so they have to
        // be set before setSource().
        _view->setInitialProperties({{QStringLiteral("seriesId"), fake_detail::kSeries},
                                     {QStringLiteral("initialSeasonNumber"), 2}});
        _view->resize(size);
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/Episodes.qml")));
        // On a failed load the message lists the QML errors, which a bare status would hide.
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(QDebug::toString(_view->errors())));
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
        QTRY_VERIFY(quickItemShown(item(QStringLiteral("episodesPageEpisode_0"))));
    }

private Q_SLOTS:
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        fake_detail::installSeries(_world->server);
    }
    // The view goes first, since its items may still use the scopes. Deferred deletions are then
    // sent by hand, before the fixture they may depend on is destroyed.
    void cleanup() {
        _view.reset();
        _app.reset();
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _world.reset();
    }

    // The full form: series and season names, the count chip, no overview
    // (the season has none); collapsed: the small poster, the name, the
    // search box, no series name.
    void headerForms_data() {
        // The collapsed poster's width depends on the layout: 52 in the wide window, 44 in the
        // narrow one.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("smallPoster");
        QTest::newRow("desktop") << QSize(1280, 800) << 52.0;
        QTest::newRow("phone") << QSize(400, 800) << 44.0;
    }
    void headerForms() {
        QFETCH(QSize, size);
        QFETCH(double, smallPoster);
        load(size);
        QTRY_COMPARE(item(QStringLiteral("seasonHeaderName"))->property("text").toString(),
                     QStringLiteral("Season 2"));
        QVERIFY(quickItemShown(item(QStringLiteral("seasonHeaderSeries"))));
        // The wide and the narrow layout have an overview item each. Both are checked at both
        // sizes, so neither shows up in the wrong layout.
        QVERIFY(!quickItemShown(item(QStringLiteral("seasonHeaderOverview"))));
        QVERIFY(!quickItemShown(item(QStringLiteral("seasonHeaderOverviewMobile"))));
        QQuickItem* chips = item(QStringLiteral("seasonHeaderChips"));
        QVERIFY(quickItemShown(chips));
        QVERIFY(quickItemShown(item(QStringLiteral("episodesPageSearch"))));

        // Sets the state directly, so this test covers only the look of the collapsed form;
        // scrollingCollapsesTheHeader() covers how it is reached.
        _view->rootObject()->setProperty("headerCollapsed", true);
        QQuickItem* collapsed = item(QStringLiteral("seasonHeaderCollapsed"));
        QTRY_VERIFY(quickItemShown(collapsed));
        QVERIFY(!quickItemShown(item(QStringLiteral("seasonHeaderFull"))));
        // Searched inside the collapsed header, because the full header holds a poster of the same
        // name.
        QQuickItem* poster = findQuickItem(collapsed, QStringLiteral("seasonPosterMenu"));
        QVERIFY(poster);
        QCOMPARE(poster->width(), smallPoster);
        QCOMPARE(findQuickItem(collapsed, QStringLiteral("seasonHeaderCollapsedName"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Season 2"));
        QVERIFY(quickItemShown(item(QStringLiteral("episodesPageSearch"))));
    }

    // A list that scrolls past the header's delta + 80 px collapses it once
    // scrolled down, and expands it again back at the top.
    void scrollingCollapsesTheHeader_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("desktop") << QSize(1280, 800);
        QTest::newRow("phone") << QSize(400, 800);
    }
    void scrollingCollapsesTheHeader() {
        QFETCH(QSize, size);
        // Season 2 with twelve episodes.
        nlohmann::ordered_json reply = fake_detail::episodesOf(fake_detail::kSeries);
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (int n = 1; n <= 12; ++n) {
            // Copies one existing entry and changes its id, number and name. The ids have to
            // differ for the list to hold twelve separate episodes.
            nlohmann::ordered_json e = reply["Items"][3];
            e["Id"] = fake_detail::kSeries.toStdString() + "-s2x" + std::to_string(n);
            e["IndexNumber"] = n;
            e["Name"] = "Episode " + std::to_string(n);
            items.push_back(e);
        }
        reply["Items"] = items;
        reply["TotalRecordCount"] = items.size();
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, reply);
        load(size);
        QQuickItem* list = item(QStringLiteral("episodesPageList"));
        QVERIFY(list);
        QVariant done;
        // Functions written in QML take and return QVariant when called from C++, hence the type
        // of the result.
        QVERIFY(QMetaObject::invokeMethod(_view->rootObject(), "scrollToEnd",
                                          Q_RETURN_ARG(QVariant, done)));
        QVERIFY(done.toBool());
        // The message prints the list's geometry, which tells a list too short to scroll from a
        // header that failed to react.
        QTRY_VERIFY2(_view->rootObject()->property("headerCollapsed").toBool(),
                     qPrintable(QStringLiteral("contentY %1 contentHeight %2 height %3")
                                    .arg(list->property("contentY").toDouble())
                                    .arg(list->property("contentHeight").toDouble())
                                    .arg(list->height())));
        QTRY_VERIFY(quickItemShown(item(QStringLiteral("seasonHeaderCollapsed"))));
        list->setProperty("contentY", -24.0);
        QTRY_VERIFY(!_view->rootObject()->property("headerCollapsed").toBool());
    }

    // A right click on the poster of a user who is not an administrator: no menu.
    void posterMenuNeedsAnAdministrator() {
        load(QSize(1280, 800));
        QQuickItem* full = item(QStringLiteral("seasonHeaderFull"));
        QQuickItem* poster = findQuickItem(full, QStringLiteral("seasonPosterMenu"));
        QVERIFY(quickItemShown(poster));
        // The click needs a position in the window, while the poster knows only its own
        // coordinates.
        const QPoint centre =
            poster->mapToScene(QPointF(poster->width() / 2, poster->height() / 2)).toPoint();
        QTest::mouseClick(_view.get(), Qt::RightButton, Qt::NoModifier, centre);
        // A menu that stays away cannot be waited for, so the test gives it time to open before
        // looking for it.
        QTest::qWait(300);
        QVERIFY(!anywhere(QStringLiteral("seasonMenuImages")));
        QVariant opened;
        // Asks the poster directly as well: a false result shows that the refusal sits in showMenu
        // itself and does not depend on how the click was handled.
        QMetaObject::invokeMethod(poster, "showMenu", Q_RETURN_ARG(QVariant, opened),
                                  Q_ARG(QVariant, QVariant()));
        QCOMPARE(opened.toBool(), false);
    }
};

ZIRV_TEST_VIEW_MAIN(TestEpisodesViews, zirv_test::Setup::PathsAndLogger)
#include "tst_episodes_views.moc"
