/*
 * Checks two home models, the showcase and the my-media page, from the server's replies through to
 * what they show or play. Each test gets a new fixture, scripts the routes that matter, and then
 * makes the model over the fixture's scope, since the model may start loading at once. Requests
 * are asynchronous, so tests wait for a condition before they compare. Outcomes are read from
 * recorded requests, the launcher's opened list, captured log lines and signals. The highlight's
 * 600 ms run on the fixture's test clock, which a test advances by hand.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/future_items_row.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/network_error_notifier.h"
#include "features/home/compact_rows.h"
#include "features/home/home_fixture.h"
#include "features/home/my_media.h"
#include "support/log_capture.h"
#include "support/test_main.h"

using Json = HomeFixture::Json;

// The showcase's library shuffle play and the my-media page's list, count and
// refresh highlight, over the real rows and the fake server.
class TestHeroData : public QObject {
    Q_OBJECT

    std::optional<HomeFixture> _f;

    QList<RecordedRequest> shuffleRequests() const {
        QList<RecordedRequest> found;
        for (const RecordedRequest& r :
             _f->server.requestsTo(_f->userPath(QStringLiteral("/Items")))) {
            // The shuffle shares its route with other item lists and is told apart by its random
            // sort order. A request without SortBy does not compare equal and is skipped.
            if (r.queryValue(QStringLiteral("SortBy")) == QStringLiteral("Random")) {
                found << r;
            }
        }
        return found;
    }
    int homeRowRequests() const {
        // Adds up the requests to four routes a home refresh would use. The plain items route is
        // left out because the shuffle itself asks there.
        return _f->requestsTo(_f->userPath(QStringLiteral("/Items/Resume"))) +
               _f->requestsTo(_f->userPath(QStringLiteral("/Items/Latest"))) +
               _f->requestsTo(QStringLiteral("/emby/Shows/NextUp")) +
               _f->requestsTo(_f->userPath(QStringLiteral("/Views")));
    }
    // Gives the user a configuration with the named libraries hidden from my media. Callers run it
    // before they make the view model, so that its first load already sees the exclusions.
    void configure(const Json& myMediaExcludes) {
        Json user = Json::object();
        user["Id"] = "user-1";
        user["Name"] = "User";
        user["Configuration"] = {{"OrderedViews", Json::array()},
                                 {"LatestItemsExcludes", Json::array()},
                                 {"MyMediaExcludes", myMediaExcludes}};
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}")).reply(200, user);
    }

private Q_SLOTS:
    void init() { _f.emplace(); }
    // The models and spies are locals of the test function, so they are destroyed before the
    // fixture they refer to is dropped.
    void cleanup() { QVERIFY(dropHomeFixture(_f)); }

    // --- shuffle play ----------------------------------------------------------------------------
    void shufflePlaysARandomPlayableItemOfTheWholeLibrary() {
        Json movie = HomeFixture::serverItem(QStringLiteral("m1"));
        // The saved position of 1200 ticks is what the launch must carry as its start position.
        movie["UserData"] = {{"PlaybackPositionTicks", 1200}, {"Played", false}};
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(200, HomeFixture::itemsReply({movie, HomeFixture::serverItem("m2")}));
        HeroSectionModel model(_f->scope());
        // What the model reads as it starts: the libraries, asked for once.
        LibrariesNotifier& libraries = _f->scope().read(librariesProvider);
        // The baseline has to be taken when loading has settled. Counting while the libraries are
        // still being built could blame a late start-up request on the shuffle.
        QVERIFY(HomeFixture::waitUntil(
            [&] { return homeRowRequests() == 1 && !libraries.buildInFlight(); }));
        const int before = homeRowRequests();
        QObject card;
        model.shufflePlay(QStringLiteral("lib-1"), &card);
        QVERIFY(HomeFixture::waitUntil([&] { return !_f->launcher->opened.isEmpty(); }));
        const PlaybackOpenRequest& opened = _f->launcher->opened.first();
        // The expected item is the first of the reply: the random order is asked of the server
        // through SortBy, so a fixed reply makes the result predictable.
        QCOMPARE(opened.itemId, QStringLiteral("m1"));
        QCOMPARE(opened.startPositionTicks, std::optional<qint64>(1200));
        QVERIFY(opened.mediaItem.has_value());
        QCOMPARE(opened.mediaItem->id, QStringLiteral("m1"));

        const QList<RecordedRequest> asked = shuffleRequests();
        QCOMPARE(asked.size(), 1);
        const RecordedRequest& r = asked.first();
        QCOMPARE(r.queryValue(QStringLiteral("ParentId")), QStringLiteral("lib-1"));
        QCOMPARE(r.queryValue(QStringLiteral("Recursive")), QStringLiteral("true"));
        QCOMPARE(r.queryValue(QStringLiteral("IncludeItemTypes")),
                 QStringLiteral("Movie,Episode,Video"));
        QCOMPARE(r.queryValue(QStringLiteral("Limit")), QStringLiteral("50"));
        // Nothing on the home tab is refreshed afterwards.
        QTest::qWait(300);
        // Compared with the baseline from before the shuffle, so one extra request to any of the
        // four routes fails the test.
        QCOMPARE(homeRowRequests(), before);
    }

    void anEmptyLibraryPlaysNothing() {
        // No route is scripted here, so the fixture's empty items reply stands for the empty
        // library.
        HeroSectionModel model(_f->scope());
        QObject card;
        model.shufflePlay(QStringLiteral("lib-1"), &card);
        QVERIFY(HomeFixture::waitUntil([&] { return shuffleRequests().size() == 1; }));
        // The wait above ends when the server has the request, which may be before the model has
        // handled the reply. The pause leaves time for an unwanted launch to show up.
        QTest::qWait(200);
        QVERIFY(_f->launcher->opened.isEmpty());
    }

    void aFailedShuffleIsLoggedAndPosted() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(FakeReply::text(500, QStringLiteral("broken")));
        LogCapture log;
        HeroSectionModel model(_f->scope());
        // The spy is connected before the shuffle starts, so the posting can't be missed.
        QSignalSpy posted(&_f->scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        QObject card;
        model.shufflePlay(QStringLiteral("lib-1"), &card);
        QVERIFY(HomeFixture::waitUntil([&] { return posted.count() == 1; }));
        const QStringList lines = log.linesContaining(QStringLiteral("随机播放失败"));
        // Exactly one line is expected, so a failure that is logged twice on its way up also fails
        // the test.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("Player")), qPrintable(lines.first()));
        QVERIFY(_f->launcher->opened.isEmpty());
    }

    void aFailedPlayerLaunchIsLoggedToo() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(200, HomeFixture::itemsReply({HomeFixture::serverItem("m1")}));
        // The server answers normally here and the error comes from the launcher, so this covers
        // the step after the item was picked. The same log text is expected as for a failed
        // request.
        _f->launcher->failOpen = true;
        LogCapture log;
        HeroSectionModel model(_f->scope());
        QObject card;
        model.shufflePlay(QStringLiteral("lib-1"), &card);
        QVERIFY(HomeFixture::waitUntil(
            [&] { return !log.linesContaining(QStringLiteral("随机播放失败")).isEmpty(); }));
    }

    // --- the compact row
    // --------------------------------------------------------------------------
    void theCompactResumeRowListsEpisodesOnly() {
        Json custom = Json::object();
        // Resume is the one section switched on; sections 1 to 6 are set to none, so no other
        // section can take the compact row's place.
        custom["homesection0"] = "resume";
        for (int i = 1; i < 7; ++i) {
            custom["homesection" + std::to_string(i)] = "none";
        }
        _f->server.on("GET", QStringLiteral("/emby/DisplayPreferences/{id}"))
            .reply(200, Json{{"Id", "user-1"}, {"CustomPrefs", custom}});
        // Only a movie is in progress.
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Resume"))
            .handle([](const RecordedRequest& r) {
                // The reply depends on the types asked for: a request that names Episode gets
                // nothing, any other gets the movie. If the row asked without Episode, it would
                // hold one item and the count check below would fail.
                const QString types =
                    r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString());
                return FakeReply::json(
                    200, types.contains(QStringLiteral("Episode"))
                             ? HomeFixture::itemsReply({})
                             : HomeFixture::itemsReply({HomeFixture::serverItem("m1")}));
            });
        HeroSectionModel model(_f->scope());
        QVERIFY(HomeFixture::waitUntil([&] { return model.compactRow() == CompactRow::resume; }));
        FutureItemsRow* row = model.itemRow();
        QVERIFY(row);
        // Not loading is also true of a row that hasn't begun, so a request must have been seen as
        // well.
        QVERIFY(HomeFixture::waitUntil([&] {
            return !row->isLoading() &&
                   _f->requestsTo(_f->userPath(QStringLiteral("/Items/Resume"))) > 0;
        }));
        QTest::qWait(100);
        QCOMPARE(row->items()->count(), 0);
        // With a count of 0 the model has to say that the row is hidden, though the row object
        // itself exists.
        QVERIFY(!model.itemRowShown(row->items()->count()));
    }

    // --- my media --------------------------------------------------------------------------------
    void everyLibraryExcludedShowsTheEmptyViewWithoutACount() {
        // These are the three libraries of the fixture's default reply, so nothing is left to
        // show. The view must become "empty", which is a different state from a failed load.
        configure(Json::array({"a", "b", "c"}));
        MyMediaViewModel vm(_f->scope());
        QVERIFY(HomeFixture::waitUntil([&] { return vm.view() == u"empty"; }));
        QCOMPARE(vm.count(), 0);
    }

    void theCountIsTheLibrariesShown() {
        // Of a, b and c the middle one is excluded, which leaves a count of 2 and also shows that
        // the others keep their order.
        configure(Json::array({"b"}));
        MyMediaViewModel vm(_f->scope());
        QVERIFY(HomeFixture::waitUntil([&] { return vm.view() == u"grid" && vm.count() == 2; }));
        QCOMPARE(vm.libraries()->items().at(0).id, QStringLiteral("a"));
        QCOMPARE(vm.libraries()->items().at(1).id, QStringLiteral("c"));
    }

    void aRefreshHighlightsOnlyTheNewLibraryFor600ms() {
        // The replies are used up in order: one for the first load, one for the unchanged refresh
        // and one that adds n. An additional views request would shift them and give a refresh the
        // wrong list.
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .sequence({HomeFixture::viewsReply({"a", "b"}), HomeFixture::viewsReply({"a", "b"}),
                       HomeFixture::viewsReply({"a", "n", "b"})});
        MyMediaViewModel vm(_f->scope());
        QVERIFY(HomeFixture::waitUntil([&] { return vm.count() == 2; }));
        QSignalSpy highlights(&vm, &MyMediaViewModel::highlightedChanged);

        // The same libraries: nothing pops in.
        _f->scope().read(librariesProvider);
        // The first load must be over before refresh() is called, or the wait after it could end
        // on the earlier load.
        QVERIFY(HomeFixture::waitUntil([&] { return !vm.refreshing(); }));
        vm.refresh();
        QVERIFY(HomeFixture::waitUntil([&] { return !vm.refreshing(); }));
        QCOMPARE(highlights.count(), 0);

        vm.refresh();
        QVERIFY(HomeFixture::waitUntil([&] { return vm.count() == 3 && !vm.refreshing(); }));
        // The new library arrives between the two known ones, so it has to be found by comparing
        // ids; going by position would mark b, which merely moved.
        QCOMPARE(vm.highlighted(), QStringList{"n"});
        QVERIFY(vm.isHighlighted(QStringLiteral("n")));
        QVERIFY(!vm.isHighlighted(QStringLiteral("a")));
        // At 599 ms the highlight is still there, and one more millisecond reaches 600 and clears
        // it. Advancing the test clock makes this limit exact, which a real wait could not.
        _f->base.clock.advance(599);
        QCOMPARE(vm.highlighted(), QStringList{"n"});
        _f->base.clock.advance(1);
        QVERIFY(vm.highlighted().isEmpty());
        // One signal for the highlight appearing and one for its end.
        QCOMPARE(highlights.count(), 2);
    }

    void aFailedRefreshChangesNothing() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .sequence({HomeFixture::viewsReply({"a", "b"}),
                       FakeReply::text(500, QStringLiteral("broken"))});
        MyMediaViewModel vm(_f->scope());
        QVERIFY(HomeFixture::waitUntil([&] { return vm.count() == 2; }));
        QSignalSpy highlights(&vm, &MyMediaViewModel::highlightedChanged);
        QSignalSpy changes(&vm, &MyMediaViewModel::changed);
        // The number of requests is noted before the refresh. Waiting for refreshing() to be false
        // is not enough, as that may already hold before the refresh has begun.
        const int asked = _f->requestsTo(_f->userPath(QStringLiteral("/Views")));
        vm.refresh();
        QVERIFY(HomeFixture::waitUntil([&] {
            return _f->requestsTo(_f->userPath(QStringLiteral("/Views"))) > asked &&
                   !vm.refreshing();
        }));
        // After the failed reply the page keeps the two libraries it had and does not switch to
        // the error view. The spies also show that neither signal was emitted, so a view bound to
        // them is not told to update.
        QCOMPARE(vm.view(), QStringLiteral("grid"));
        QCOMPARE(vm.count(), 2);
        QCOMPARE(highlights.count(), 0);
        QCOMPARE(changes.count(), 0);
    }

    void aFailedFirstLoadShowsTheErrorText() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .reply(FakeReply::text(500, QStringLiteral("broken")));
        // Here the very first reply fails, so there is no earlier list to keep and the page must
        // show the error view with a count of 0.
        MyMediaViewModel vm(_f->scope());
        QVERIFY(HomeFixture::waitUntil([&] { return vm.view() == u"error"; }));
        // The prefix alone is compared, which leaves the rest of the message free to change with
        // the error.
        QVERIFY2(vm.errorText().startsWith(QStringLiteral("Load Failed: ")),
                 qPrintable(vm.errorText()));
        QCOMPARE(vm.count(), 0);
    }
};

ZIRV_TEST_MAIN(TestHeroData)
#include "tst_hero_data.moc"
