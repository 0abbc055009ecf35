/*
 * Drives the favourites view model against the fake server and the recording launcher. A test
 * scripts the routes it needs, makes the view model over the fixture's scope, then shows, hides or
 * refreshes it or hands it an item to play. The results are read from the server's recorded
 * requests, the rows' item counts, the launcher's opened list and the playTap signal. The layout
 * rules are static functions, checked from a data table without a view model.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "core/providers/locale_notifier.h"
#include "features/home/favorites_view_model.h"
#include "features/home/home_fixture.h"
#include "features/home/home_types.h"
#include "support/pending_task.h"
#include "support/test_main.h"

// The favourites tab: its rows, when it fetches them, and the play of a series.
class TestFavoritesContent : public QObject {
    Q_OBJECT

    std::optional<HomeFixture> _f;

    // Favourite requests so far.
    int asked() const {
        // Requests to the items route without a Filters value count as an empty string here and
        // are left out, so other users of the same route do not disturb the number.
        int n = 0;
        for (const RecordedRequest& r :
             _f->server.requestsTo(_f->userPath(QStringLiteral("/Items")))) {
            if (r.queryValue(QStringLiteral("Filters")).value_or(QString()).contains(u"IsFavorite"))
                ++n;
        }
        return n;
    }
    // A reply of `count` items of the asked type.
    static FakeReply favorites(const RecordedRequest& r, int count) {
        // The asked types become part of each id, which keeps the ids of differently typed lists
        // apart. For "Movie" and a count of 3 the ids are Movie0, Movie1 and Movie2. When several
        // types are asked for, the items get the first one.
        const QString types = r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString());
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            ids << types + QString::number(i);
        }
        return HomeFixture::itemsOfTypeReply(ids, types.section(u',', 0, 0));
    }

private Q_SLOTS:
    void init() {
        _f.emplace();
        // Scripts the items route again after the fixture's constructor gave it an empty reply, so
        // that favourites have three items each unless a test asks for more.
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .handle([](const RecordedRequest& r) { return favorites(r, 3); });
    }
    // Runs after the test function has returned, when its local view model is already gone and no
    // longer uses the fixture's scope.
    void cleanup() { QVERIFY(dropHomeFixture(_f)); }

    void nothingIsFetchedBeforeTheTabIsShown() {
        FavoritesViewModel vm(_f->scope());
        // A missing request can't be waited for, so the event loop runs for a while to give an
        // unwanted one time to arrive.
        QTest::qWait(100);
        QCOMPARE(asked(), 0);
        QVERIFY(!vm.series());
    }

    void fiveRowsOfAtMostFiftyCards() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .handle([](const RecordedRequest& r) { return favorites(r, 50); });
        FavoritesViewModel vm(_f->scope());
        vm.setShown(true);
        // The rows are read after the tab is shown, because before that series() is null.
        QList<FutureItemsRow*> rows{vm.series(), vm.episodes(), vm.boxSets(), vm.movies(),
                                    vm.persons()};
        for (FutureItemsRow* row : rows) {
            QVERIFY(row);
            QVERIFY(HomeFixture::waitUntil([&] { return row->items()->count() == 50; }));
        }
        // Showing the tab costs six requests although five rows are checked above, so the count is
        // 6 and not 5.
        QVERIFY(HomeFixture::waitUntil([&] { return asked() == 6; }));
        for (const RecordedRequest& r :
             _f->server.requestsTo(_f->userPath(QStringLiteral("/Items"))))
            QCOMPARE(r.queryValue(QStringLiteral("Limit")),
                     std::optional<QString>(QStringLiteral("50")));
    }

    // Showing the tab again and pulling fetch all six lists; the language does not.
    void fetchesOnShowingAndPullingOnly() {
        FavoritesViewModel vm(_f->scope());
        vm.setShown(true);
        QVERIFY(HomeFixture::waitUntil([&] { return asked() == 6; }));
        resultOf(_f->scope().read(localeProvider).setLocaleByCode(QStringLiteral("ja")));
        // The tab is already shown, so this repeated call must not count as a new showing; the
        // total stays at 6 after the wait.
        vm.setShown(true);
        QTest::qWait(150);
        QCOMPARE(asked(), 6);
        // Hiding first makes the next call a real change, which brings six more requests: 12 in
        // all, and 18 after the refresh.
        vm.setShown(false);
        vm.setShown(true);
        QVERIFY(HomeFixture::waitUntil([&] { return asked() == 12; }));
        vm.refresh();
        QVERIFY(HomeFixture::waitUntil([&] { return asked() == 18; }));
        // The count reaching 18 does not show that it stops there, so it is checked again after a
        // pause.
        QTest::qWait(100);
        QCOMPARE(asked(), 18);
    }

    void aSeriesAtFortyPercentResumesThere() {
        // The first episode is played, the second is 40 percent watched and the third is
        // untouched, so resuming has to pick e2 over both neighbours.
        _f->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(HomeFixture::episodesReply(
                {{"e1", 1, 1, 0, true}, {"e2", 1, 2, 40}, {"e3", 1, 3}}));
        FavoritesViewModel vm(_f->scope());
        QSignalSpy playTaps(&vm, &FavoritesViewModel::playTap);
        vm.handlePlay(HomeFixture::variantOf(HomeFixture::seriesItem()));
        QVERIFY(HomeFixture::waitUntil([&] { return !_f->launcher->opened.isEmpty(); }));
        QCOMPARE(_f->launcher->opened.first().itemId, QStringLiteral("e2"));
        // 40 percent of the 40 minute episode is 16 minutes, at 600'000'000 ticks a minute.
        QCOMPARE(_f->launcher->opened.first().startPositionTicks.value_or(0),
                 qint64(16) * 600'000'000);
        QCOMPARE(playTaps.count(), 0);
    }

    void laysOutUnderTheHero_data() {
        QTest::addColumn<bool>("hero");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<double>("topSpace");
        QTest::addColumn<bool>("fill");
        QTest::newRow("hero off") << false << 1280.0 << "dark" << 12.0 << false;
        QTest::newRow("hero on, dark: its own dark fill")
            << true << 1280.0 << "dark" << 100.0 << true;
        QTest::newRow("hero on, light") << true << 1280.0 << "light" << 100.0 << true;
        QTest::newRow("hero on, wmc: the space, no fill")
            << true << 1280.0 << "wmc" << 100.0 << false;
        QTest::newRow("hero on, appletv") << true << 1280.0 << "appletv" << 100.0 << false;
        // One pixel under the limit gives the same result as having the hero off: a top space of
        // 12 and no fill.
        QTest::newRow("hero on below 1024 px") << true << 1023.0 << "dark" << 12.0 << false;
    }
    void laysOutUnderTheHero() {
        QFETCH(bool, hero);
        QFETCH(double, width);
        QFETCH(QString, theme);
        QFETCH(double, topSpace);
        QFETCH(bool, fill);
        QCOMPARE(FavoritesViewModel::topSpaceFor(hero, width), topSpace);
        QCOMPARE(FavoritesViewModel::fillsBackgroundFor(hero, width, theme), fill);
    }

    void aMovieGoesToThePage() {
        FavoritesViewModel vm(_f->scope());
        QSignalSpy playTaps(&vm, &FavoritesViewModel::playTap);
        // The item is passed on without the series type that seriesItem() sets. The signal is
        // counted straight after the call, so it must be emitted before handlePlay returns.
        vm.handlePlay(HomeFixture::variantOf(HomeFixture::cachedItem(QStringLiteral("m1"))));
        QCOMPARE(playTaps.count(), 1);
    }
};

ZIRV_TEST_MAIN(TestFavoritesContent, zirv_test::Setup::PathsAndLogger)
#include "tst_favorites_content.moc"
