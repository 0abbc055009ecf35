/*
 * Runs the item, seasons, episodes and similar families against a fake server and a cache
 * database, largely with shared test bodies that take the family's name as data. watch() leases a
 * member and wraps it in a Watched, so a test can look at its slot and names without knowing the
 * slot's type. Requests are counted at the server, stored rows in the database, and log lines tell
 * a cache hit from a fetch. To start a new entry for the same id, a test first calls leave(),
 * which waits until the old member is gone.
 */
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "core/foundation/ordered_json.h"
#include "core/media_server/emby_server.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/item_detail_provider.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/series_detail_providers.h"
#include "core/providers/similar_provider.h"
#include "support/fake_detail_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;

namespace {

const QString kSeries = fake_detail::kSeries;
const QString kMovie = fake_detail::kMovie;

// One watched member of any of the four families, seen through what the
// tests look at.
struct Watched {
    // The slot types differ by family but share AsyncSlotBase, so waiting for a value, an error or
    // a generation is written once. It goes through the lease at each call; the tests do not use
    // it after release().
    std::function<AsyncSlotBase&()> slot;
    std::function<QStringList()> names;  // of the value, in order
    std::function<void()> release;
};

// A missing list and an empty one both give no names, so a test that must tell them apart waits
// for hasValue() first.
template <typename T>
QStringList namesOf(const std::optional<QList<T>>& list) {
    QStringList names;
    if (list) {
        for (const T& value : *list)
            names << value.name;
    }
    return names;
}

}  // namespace

// The seasons, episodes and similar items of a detail page, and what the
// four families share: the sign-in, the disposal of a member mid-request and
// the active server's cache scope.
class TestDetailFamilies : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;

    ProviderScope& scope() { return _world->scope(); }
    FakeEmbyServer& server() { return _world->server; }

    // The three closures share one lease through the shared_ptr. std::function needs a callable
    // that can be copied, and a closure holding a shared_ptr can be, whether or not the lease
    // itself can. A release through one closure therefore ends the lease for the others too.
    template <typename Slot>
    static Watched watching(FamilyLease<QString, Slot> lease) {
        auto held = std::make_shared<FamilyLease<QString, Slot>>(std::move(lease));
        Watched w;
        w.slot = [held]() -> AsyncSlotBase& { return held->get(); };
        w.names = [held] {
            // An item's value is a single object with a name, the other families' values are
            // lists. The choice has to be made at compile time, because namesOf() does not accept
            // an item's value.
            if constexpr (std::is_same_v<Slot, ItemDetailSlot>) {
                const auto& value = held->get().state().value;
                return value ? QStringList{value->name} : QStringList();
            } else {
                return namesOf(held->get().state().value);
            }
        };
        w.release = [held] { held->release(); };
        return w;
    }
    // Any name other than the three compared here means similar, and has(), pathOf() and routeOf()
    // follow the same rule, so a name in a data row must be spelled exactly.
    Watched watch(const QString& family, const QString& id) {
        if (family == QLatin1String("item"))
            return watching(scope().lease(itemDetailProvider, id));
        if (family == QLatin1String("seasons"))
            return watching(scope().lease(seasonsProvider, id));
        if (family == QLatin1String("episodes"))
            return watching(scope().lease(episodesProvider, id));
        return watching(scope().lease(similarProvider, id));
    }
    // Asks the family itself and takes no lease, so the question does not hold on to the member it
    // is about.
    bool has(const QString& family, const QString& id) {
        if (family == QLatin1String("item"))
            return scope().read(itemDetailProvider).has(id);
        if (family == QLatin1String("seasons"))
            return scope().read(seasonsProvider).has(id);
        if (family == QLatin1String("episodes"))
            return scope().read(episodesProvider).has(id);
        return scope().read(similarProvider).has(id);
    }
    // The full path as the server records it; "user-1" is the user the fixture is signed in as.
    static QString pathOf(const QString& family, const QString& id) {
        if (family == QLatin1String("item"))
            return QStringLiteral("/emby/Users/user-1/Items/") + id;
        if (family == QLatin1String("seasons"))
            return QStringLiteral("/emby/Shows/") + id + QStringLiteral("/Seasons");
        if (family == QLatin1String("episodes"))
            return QStringLiteral("/emby/Shows/") + id + QStringLiteral("/Episodes");
        return QStringLiteral("/emby/Items/") + id + QStringLiteral("/Similar");
    }
    // The pattern of pathOf(), for replacing a route with on(). The name in braces is the key
    // under which a handler finds the id in params.
    static QString routeOf(const QString& family) {
        if (family == QLatin1String("item"))
            return QStringLiteral("/emby/Users/{userId}/Items/{itemId}");
        if (family == QLatin1String("seasons"))
            return QStringLiteral("/emby/Shows/{seriesId}/Seasons");
        if (family == QLatin1String("episodes"))
            return QStringLiteral("/emby/Shows/{seriesId}/Episodes");
        return QStringLiteral("/emby/Items/{itemId}/Similar");
    }
    static QString idOf(const QString& family) {
        return family == QLatin1String("item") || family == QLatin1String("similar") ? kMovie
                                                                                     : kSeries;
    }
    int requests(const QString& family, const QString& id) const {
        return _world->requestsTo(pathOf(family, id));
    }
    // For the two lists this is the number of rows stored for the series. For any other family it
    // is 1 or 0, for the item's own row under the server the context names at the time of the
    // call.
    int storedRows(const QString& family, const QString& id) {
        if (family == QLatin1String("seasons"))
            return int(resultOf(_world->database->getSeasonsBySeries(id)).size());
        if (family == QLatin1String("episodes"))
            return int(resultOf(_world->database->getEpisodesBySeries(id)).size());
        return resultOf(_world->database->getMediaItem(id, _world->context->effectiveServerId()))
                   ? 1
                   : 0;
    }
    // Waits for the member's first value; the requests to its path then.
    int requestsWhenFirstShown(Watched& w, const QString& family, const QString& id) {
        // A read that finished at once has published already.
        std::optional<int> seen;
        // The count has to be taken at the moment the value appears; read after the wait, it could
        // already include the refresh's request. `seen` is set once, here or in the handler below,
        // and later publications leave it alone.
        if (w.slot().hasValue())
            seen = requests(family, id);
        const QMetaObject::Connection c =
            connect(&w.slot(), &NotifierBase::stateChanged, this, [&] {
                if (!seen && w.slot().hasValue())
                    seen = requests(family, id);
            });
        // Runs the event loop while waiting. On a timeout qFail() marks the test as failed but
        // does not leave this function, which then returns -1, a number no request count can
        // equal.
        if (!QTest::qWaitFor([&] { return seen.has_value(); }, 10000))
            QTest::qFail("the member never published a value", __FILE__, __LINE__);
        // The handler refers to the local `seen`, so the connection must be gone before this
        // function returns.
        disconnect(c);
        return seen.value_or(-1);
    }
    // Disposal may come some time after the release, so this runs the event loop until the family
    // no longer has the member. A watch() made earlier could meet the old entry instead of
    // starting a new one.
    void leave(const QString& family, const QString& id, Watched& w) {
        w.release();
        QTRY_VERIFY(!has(family, id));
    }

private Q_SLOTS:
    // Each test and each data row gets a new fixture with the standard routes. A test may call
    // on() again for one of them: the later reply takes over, and the next test does not see it.
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        fake_detail::installDetail(server());
        fake_detail::installSeries(server());
    }
    void cleanup() { _world.reset(); }

    // A miss asks the server and stores every element in order; the next
    // entry answers the rows and refreshes once (which rebuilds it once); an
    // entry within 15 s of that refresh asks nothing, one 15 s after asks.
    void aSeriesListIsCacheFirst_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("seasons") << "seasons" << QStringList{"Season 1", "Season 2"};
        QTest::newRow("episodes") << "episodes"
                                  << QStringList{"Episode 1", "Episode 2", "Episode 3",
                                                 "Episode 4", "Episode 5", "Episode 6"};
    }
    void aSeriesListIsCacheFirst() {
        QFETCH(QString, family);
        QFETCH(QStringList, names);
        LogCapture log;
        Watched first = watch(family, kSeries);
        QTRY_VERIFY(first.slot().hasValue());
        QCOMPARE(first.names(), names);
        QCOMPARE(
            log.linesContaining(QStringLiteral("[UI] 调API: ") + family + " " + kSeries).size(), 1);
        // 2 rows for the seasons, 6 for the episodes.
        QCOMPARE(storedRows(family, kSeries), names.size());
        leave(family, kSeries, first);

        // The refresh's reply comes late: the rows are shown before it.
        server().on("GET", routeOf(family)).handle([](const RecordedRequest& r) {
            const QString id = r.params.value(QStringLiteral("seriesId"));
            // The same handler serves both data rows, so the end of the path decides which list to
            // send.
            const bool seasons = r.path().endsWith(QStringLiteral("/Seasons"));
            return FakeReply::json(
                       200, seasons ? fake_detail::seasonsOf(id) : fake_detail::episodesOf(id))
                .withDelay(100);
        });
        Watched second = watch(family, kSeries);
        // Still 1, the first entry's request: the stored rows were shown before the refresh
        // reached the server.
        QCOMPARE(requestsWhenFirstShown(second, family, kSeries), 1);
        QCOMPARE(second.names(), names);
        QTRY_COMPARE(requests(family, kSeries), 2);
        // The first build answered from the rows; the refresh then stored its reply and had the
        // entry built a second time.
        QTRY_COMPARE(second.slot().generation(), 2);
        // Leaves time for a request that must not come. The rebuild goes through the cache again,
        // and if it started a refresh of its own, each refresh would lead to another.
        QTest::qWait(50);
        // The rebuild found the refresh's flag.
        QCOMPARE(requests(family, kSeries), 2);
        QCOMPARE(second.slot().generation(), 2);
        // Both hits belong to the second entry, one from its first build and one from the rebuild.
        // The first entry was a miss.
        QCOMPARE(
            log.linesContaining(QStringLiteral("[UI] 缓存命中: ") + family + " " + kSeries).size(),
            2);
        leave(family, kSeries, second);

        // 14,999 ms after the second entry's refresh is still inside the 15 s window, so the count
        // stays at 2.
        _world->base.clock.advance(14'999);
        Watched third = watch(family, kSeries);
        QTRY_VERIFY(third.slot().hasValue());
        QTest::qWait(50);
        QCOMPARE(requests(family, kSeries), 2);
        leave(family, kSeries, third);

        // 14,999 + 1 = 15,000 ms, the first moment at which a refresh is sent again. The third
        // entry asked nothing, so it did not restart the window.
        _world->base.clock.advance(1);
        Watched fourth = watch(family, kSeries);
        QTRY_COMPARE(requests(family, kSeries), 3);
    }

    // A refresh that fails leaves the rows shown and no line in the log.
    void aFailedListRefreshLeavesNoTrace_data() {
        QTest::addColumn<QString>("family");
        QTest::newRow("seasons") << "seasons";
        QTest::newRow("episodes") << "episodes";
    }
    void aFailedListRefreshLeavesNoTrace() {
        QFETCH(QString, family);
        Watched first = watch(family, kSeries);
        QTRY_VERIFY(first.slot().hasValue());
        const QStringList names = first.names();
        leave(family, kSeries, first);

        // Replaced only after the first entry has filled the cache, so the 500 meets the refresh
        // and not the first fetch.
        server().on("GET", routeOf(family)).reply(FakeReply::text(500, QStringLiteral("x")));
        QSignalSpy posted(&scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture log;
        Watched second = watch(family, kSeries);
        // Proves that the refresh was really sent; without it the checks below would pass for an
        // entry that never asked. The wait after it gives the failure time to be handled.
        QTRY_COMPARE(requests(family, kSeries), 2);
        QTest::qWait(100);
        QCOMPARE(second.names(), names);
        QVERIFY(!second.slot().hasError());
        // No rebuild: a refresh that succeeds would have brought this to 2.
        QCOMPARE(second.slot().generation(), 1);
        // Passes only if the cache hit is the sole [UI] line. Had there been no hit, value(0)
        // would give an empty string, and a list of one empty string does not equal an empty list.
        QCOMPARE(log.linesContaining(QStringLiteral("[UI]")),
                 QStringList{log.linesContaining(QStringLiteral("缓存命中")).value(0)});
        QCOMPARE(posted.size(), 0);
    }

    // A miss that fails posts to the network-error channel and fails the entry.
    void aFailedListFetchIsPosted_data() { aFailedListRefreshLeavesNoTrace_data(); }
    void aFailedListFetchIsPosted() {
        QFETCH(QString, family);
        // Set before anything is watched, so there are no rows to fall back on. The same 500 that
        // a refresh passes over in silence here becomes the entry's error and one post.
        server().on("GET", routeOf(family)).reply(FakeReply::text(500, QStringLiteral("x")));
        QSignalSpy posted(&scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        Watched w = watch(family, kSeries);
        QTRY_VERIFY(w.slot().hasError());
        QCOMPARE(posted.size(), 1);
        QCOMPARE(storedRows(family, kSeries), 0);
    }

    // A cached list that does not decode is logged and asked of the server.
    void aBrokenListRowIsFetchedAgain_data() { aFailedListRefreshLeavesNoTrace_data(); }
    void aBrokenListRowIsFetchedAgain() {
        QFETCH(QString, family);
        // Well-formed JSON whose Id is a number instead of text, so the row can be read from the
        // database and fails only when it is turned into a season or an episode.
        const QString broken = QStringLiteral("{\"Id\": 5}");
        // Stored under kSeries, so the lookup for that series finds a row and the entry does not
        // start as an ordinary miss.
        if (family == QLatin1String("seasons"))
            resultOf(_world->database->cacheSeason(QStringLiteral("bad"), 1, broken,
                                                   QStringLiteral("Bad"), kSeries));
        else
            resultOf(_world->database->cacheEpisode(QStringLiteral("bad"), 1, broken,
                                                    QStringLiteral("Bad"), kSeries));
        LogCapture log;
        Watched w = watch(family, kSeries);
        QTRY_VERIFY(w.slot().hasValue());
        QCOMPARE(log.linesContaining(QStringLiteral("[warning] [UI] 缓存数据损坏: ") + family +
                                     " " + kSeries + " - ")
                     .size(),
                 1);
        QCOMPARE(requests(family, kSeries), 1);
        // The first name comes from the server's list; the broken row was stored as "Bad".
        QCOMPARE(w.names().first(), family == QLatin1String("seasons") ? "Season 1" : "Episode 1");
    }

    // Every new similar entry asks the server, twelve at most, in its order.
    void similarItemsAreAskedEveryTime() {
        LogCapture log;
        Watched first = watch(QStringLiteral("similar"), kMovie);
        QTRY_VERIFY(first.slot().hasValue());
        QCOMPARE(first.names(), (QStringList{"Film 21", "Film 22"}));
        const RecordedRequest asked = *server().lastRequest(pathOf("similar", kMovie));
        // The limit of twelve is part of the request. The fake server has two films to offer, so
        // the list itself does not show it.
        QCOMPARE(asked.queryValue("Limit"), "12");
        QCOMPARE(asked.queryValue("UserId"), "user-1");
        QCOMPARE(asked.queryValue("Fields"), "ProductionYear");
        QCOMPARE(
            log.linesContaining(QStringLiteral("[info ] [UI] 调API: similar ") + kMovie).size(), 1);
        leave(QStringLiteral("similar"), kMovie, first);

        Watched second = watch(QStringLiteral("similar"), kMovie);
        QTRY_VERIFY(second.slot().hasValue());
        // The second entry sent its own request although no time has passed on the test clock; a
        // series list would have answered from its rows first.
        QCOMPARE(requests(QStringLiteral("similar"), kMovie), 2);
    }

    void aFailedSimilarListIsAnErrorPostedOnce() {
        server().on("GET", routeOf("similar")).reply(FakeReply::text(500, QStringLiteral("x")));
        QSignalSpy posted(&scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture log;
        Watched w = watch(QStringLiteral("similar"), kMovie);
        // There is no older list to show instead, so the failure becomes the entry's error, with
        // one log line and one post.
        QTRY_VERIFY(w.slot().hasError());
        const QStringList lines = log.linesContaining(QStringLiteral("similar API失败"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral("[error] [UI] similar API失败 | ")));
        QCOMPARE(posted.size(), 1);
    }

    // Signed out, every entry fails at once: nothing read, nothing sent.
    void signedOutNothingIsReadOrSent_data() {
        QTest::addColumn<QString>("family");
        for (const char* family : {"item", "seasons", "episodes", "similar"})
            QTest::newRow(family) << family;
    }
    void signedOutNothingIsReadOrSent() {
        QFETCH(QString, family);
        // A signed-in visit comes first so that the cached families have rows. An entry that
        // looked into the cache after the sign-out would then log a hit, and the last check would
        // catch it.
        Watched before = watch(family, idOf(family));
        QTRY_VERIFY(before.slot().hasValue());
        leave(family, idOf(family), before);
        // Forgets the requests of that first visit, so the count of 0 below is about the
        // signed-out entry alone.
        server().clearRequests();

        _world->signOut();
        LogCapture log;
        Watched w = watch(family, idOf(family));
        QTRY_VERIFY(w.slot().hasError());
        QCOMPARE(w.slot().errorText(), "Not authenticated");
        QTest::qWait(50);
        QCOMPARE(server().requestCount(), 0);
        QVERIFY(log.linesContaining(QStringLiteral("缓存命中")).isEmpty());
    }

    // A member that goes mid-request closes its connection, except the
    // seasons, whose reply is still taken and stored.
    void aMemberGoneMidRequest_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("item") << "item" << true;
        QTest::newRow("episodes") << "episodes" << true;
        QTest::newRow("similar") << "similar" << true;
        QTest::newRow("seasons") << "seasons" << false;
    }
    void aMemberGoneMidRequest() {
        QFETCH(QString, family);
        QFETCH(bool, cancelled);
        const QString id = idOf(family);
        // A hanging reply never completes, so the request can end only by being cancelled. The
        // seasons need a reply that does arrive, 150 ms late, when the member has already gone.
        if (cancelled)
            server().on("GET", routeOf(family)).reply(FakeReply::hanging());
        else
            server()
                .on("GET", routeOf(family))
                .reply(FakeReply::json(200, fake_detail::seasonsOf(id)).withDelay(150));
        LogCapture log;
        Watched w = watch(family, id);
        // The request must have reached the server before the member goes, or there would be no
        // open request to cancel or to let finish.
        QTRY_COMPARE(requests(family, id), 1);
        leave(family, id, w);
        // Cuts the five characters of "/emby": "/emby/Shows/x/Seasons" becomes "/Shows/x/Seasons".
        const QString path = pathOf(family, id).mid(5);  // as the client logs it
        if (cancelled) {
            QTRY_COMPARE(HomeRowsFixture::cancelledRequestsTo(log, path), 1);
        } else {
            // Waits for the rows first. Once both seasons are stored the reply has been taken, so
            // a count of 0 cancellations is final and not merely early.
            QTRY_COMPARE(storedRows(family, id), 2);
            QCOMPARE(HomeRowsFixture::cancelledRequestsTo(log, path), 0);
        }
    }

    // A change of the active server rebuilds every watched entry against
    // that server's cache rows.
    void aServerSwitchUsesTheNewCacheScope() {
        Watched item = watch(QStringLiteral("item"), kMovie);
        Watched seasons = watch(QStringLiteral("seasons"), kSeries);
        Watched episodes = watch(QStringLiteral("episodes"), kSeries);
        Watched similar = watch(QStringLiteral("similar"), kMovie);
        for (Watched* w : {&item, &seasons, &episodes, &similar})
            QTRY_VERIFY(w->slot().hasValue());
        // Holds the names of each finished publication, in the order of `all`. Looking only at the
        // current value could miss the rows of the new server, since a refresh may replace them
        // with the fake server's list soon after.
        QList<QStringList> shown[4];
        Watched* all[4] = {&item, &seasons, &episodes, &similar};
        // Context object of the connections. Declared after `shown` and `all`, it is destroyed
        // before them, which disconnects the handlers while the things they use still exist.
        QObject listening;
        for (int i = 0; i < 4; ++i) {
            connect(&all[i]->slot(), &NotifierBase::stateChanged, &listening, [&shown, all, i] {
                // Skips what is published during loading, when the value can still be the one from
                // the former server.
                if (all[i]->slot().hasValue() && !all[i]->slot().isLoading())
                    shown[i].append(all[i]->names());
            });
        }

        // Has to come before the rows are written: cacheSeason() and cacheEpisode() take no server
        // id and store under the context's current one. cacheMediaItem() is told its server
        // explicitly.
        _world->context->init(QStringLiteral("srv-b"));
        const std::optional<cache::MediaItem> rowOnA =
            resultOf(_world->database->getMediaItem(kMovie, QStringLiteral("srv-a")));
        QVERIFY(rowOnA);
        // Starts from the row stored for the first server and changes the name alone, so the new
        // row decodes like the old one and "On B" can come from nowhere but the new server's
        // cache.
        domain::MediaItem onB = domain::MediaItem::fromJsonText(rowOnA->jsonData.toStdString());
        onB.name = QStringLiteral("On B");
        resultOf(_world->database->cacheMediaItem(
            kMovie, onB.toJsonText(), onB.name, QStringLiteral("srv-b"), QStringLiteral("movie")));
        domain::Season season{.id = QStringLiteral("b-s1"), .name = QStringLiteral("B Season")};
        resultOf(
            _world->database->cacheSeason(season.id, 1, season.toJsonText(), season.name, kSeries));
        domain::Episode episode{.id = QStringLiteral("b-e1"),
                                .name = QStringLiteral("B Episode"),
                                .indexNumber = 1,
                                .seriesId = kSeries};
        resultOf(_world->database->cacheEpisode(episode.id, 1, episode.toJsonText(), episode.name,
                                                kSeries));
        // Similar items have no cached rows to tell the servers apart, so their rebuild is
        // recognised by a further request beyond this count.
        const int similarAsked = requests(QStringLiteral("similar"), kMovie);

        ServerRegistryNotifier& registry = scope().read(serverRegistryProvider);
        // The new server wraps the same client, so requests still go to the same fake server. What
        // differs after the switch is the cache scope.
        registry.addServer(QStringLiteral("srv-b"), std::make_shared<EmbyServer>(_world->api));
        resultOf(registry.setActiveServer(QStringLiteral("srv-b")));
        QTRY_VERIFY(shown[0].contains(QStringList{"On B"}));
        QTRY_VERIFY(shown[1].contains(QStringList{"B Season"}));
        QTRY_VERIFY(shown[2].contains(QStringList{"B Episode"}));
        QTRY_VERIFY(requests(QStringLiteral("similar"), kMovie) > similarAsked);
        // The request has been counted, but its reply may still be on the way; this waits for it
        // before the test ends.
        QTRY_VERIFY(!similar.slot().isLoading());
    }
};

ZIRV_TEST_MAIN(TestDetailFamilies, zirv_test::Setup::PathsAndLogger)
#include "tst_detail_families.moc"
