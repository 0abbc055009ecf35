/*
 * Runs the latest-items rows against a fake server, a fixture clock and a stored cache entry. A
 * test first prepares the entry and the server's replies, then reads the row, which starts its
 * load, and waits for the load or the background refresh to end. What happened is then read from
 * four places: the slot's state, its generation (one more for each build), the number of requests,
 * and the entry left in the store. The refreshEnded signal carries the flag key and whether the
 * refresh changed the list. Order matters throughout: spies, log captures and replies have to be
 * in place before the row is read, or an early signal or request is missed.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/future_items_row.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/network_error_notifier.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

using Items = QList<domain::MediaItem>;
using Json = HomeRowsFixture::Json;

// Base name of the entry for the row over all libraries. A library's row puts its id in place of
// "all", as in latest_items_lib-1.
const QString kAll = QStringLiteral("latest_items_all");
// Pattern the fake server matches. Requests are counted by the concrete path from latestPath(),
// which has the user's id filled in.
const QString kLatestRoute = QStringLiteral("/emby/Users/{userId}/Items/Latest");

}  // namespace

// Holds one fixture per test. The helpers below hand out references into it, so nothing obtained
// from them may be kept past cleanup().
class TestLatestItems : public QObject {
    Q_OBJECT

    std::optional<HomeRowsFixture> _f;

    // Dereferences without a check, so it is valid only between init() and cleanup().
    HomeRowsFixture& f() { return *_f; }
    // The first read of a parent id builds the slot and starts its load; later reads return the
    // same slot. No id means the row over all libraries.
    LatestItemsSlot& row(const LatestParentId& parentId = std::nullopt) {
        return f().scope().read(latestItemsProvider, parentId);
    }
    QString latestPath() const { return _f->userPath(QStringLiteral("/Items/Latest")); }
    int latestRequests() const { return _f->requestsTo(latestPath()); }
    HomeRowFlags& flags() { return f().scope().read(homeRowFlagsProvider); }

    // Waits until the row has data and its background refresh (if any) ended.
    bool settled(LatestItemsSlot& slot, QSignalSpy& refreshes, int expectedRefreshes) {
        // Both conditions are needed: a row with a stored list stops loading before its refresh
        // has ended, and a refresh that changed the list sets off another build. The count is the
        // total since the spy was made, so a second wait on the same spy passes 2, not 1.
        return HomeRowsFixture::waitUntil(
            [&] { return !slot.isLoading() && refreshes.count() >= expectedRefreshes; });
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data table, so no
    // entry, reply or clock position carries over.
    void init() { _f.emplace(); }
    void cleanup() { _f.reset(); }

    void signedOutRowsAreEmptyAndAskNothing() {
        // Signing out has to come before the row is read, because reading it starts the load.
        f().signOut();
        f().server.on("GET", kLatestRoute).reply(200, Json::array());
        LatestItemsSlot& slot = row();
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));
        QVERIFY(slot.state().hasData());
        QVERIFY(slot.state().value->isEmpty());
        // Counts requests to any path, not just the latest-items one. The reply registered above
        // would have answered a request, so zero means that none was sent.
        QCOMPARE(f().server.requestCount(), 0);
    }

    // The stored list is the value before the row asks; an equal reply
    // writes nothing (the entry keeps its expiry) and does not rebuild.
    void anEqualReplyChangesNothing() {
        const Items stored{HomeRowsFixture::cachedItem("a", "e1"),
                           HomeRowsFixture::cachedItem("b", "e2")};
        f().storeItems(kAll, stored);
        // Taken before the clock moves on, to be compared with the entry's expiry at the end.
        const ZirvDateTime expiry = f().entry(kAll)->expiresAt;
        // Without this step a rewritten entry could get the same expiry as the old one, and the
        // last check could not tell a write from no write.
        f().laterOn();
        f().server.on("GET", kLatestRoute)
            .reply(200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem("a", "e1"),
                                                    HomeRowsFixture::serverItem("b", "e2")}));
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        // Empty means nothing was published yet, which must stay distinct from "published after 0
        // requests".
        std::optional<int> requestsAtPublication;
        LatestItemsSlot& slot = row();
        // A cache read that is done before its result is awaited publishes at once.
        if (slot.state().hasData())
            requestsAtPublication = latestRequests();
        // The second condition keeps the first publication's count; a later state change with data
        // must not overwrite it.
        connect(&slot, &NotifierBase::stateChanged, this, [&] {
            if (slot.state().hasData() && !requestsAtPublication)
                requestsAtPublication = latestRequests();
        });
        QVERIFY(settled(slot, refreshes, 1));

        // Zero shows that the stored list was visible before the server had seen a request,
        // although one request does follow.
        QCOMPARE(requestsAtPublication, 0);
        QCOMPARE(*slot.state().value, stored);
        // Argument 1 of refreshEnded tells whether the refresh changed the stored list.
        QCOMPARE(refreshes.first().at(1).toBool(), false);
        QCOMPARE(latestRequests(), 1);
        // The first build is generation 1; a rebuild after the refresh would have made it 2.
        QCOMPARE(slot.generation(), quint64(1));
        QCOMPARE(f().entry(kAll)->expiresAt, expiry);
    }

    // Each case changes one thing between the stored list and the reply. The arguments of
    // cachedItem are the id, the tag, the primary image and the backdrop.
    void comparison_data() {
        QTest::addColumn<Items>("stored");
        QTest::addColumn<Items>("reply");
        QTest::addColumn<bool>("unchanged");
        using F = HomeRowsFixture;
        QTest::newRow("same ids, tags and images")
            << Items{F::cachedItem("a", "1"), F::cachedItem("b", "2")}
            << Items{F::cachedItem("a", "1"), F::cachedItem("b", "2")} << true;
        // A stored item without a tag has nothing to compare, so a tag that appears in the reply
        // does not count as a change. The next case has a tag on both sides, "1" against "2", and
        // does.
        QTest::newRow("a tag only in the reply")
            << Items{F::cachedItem("a")} << Items{F::cachedItem("a", "new")} << true;
        QTest::newRow("another tag")
            << Items{F::cachedItem("a", "1")} << Items{F::cachedItem("a", "2")} << false;
        QTest::newRow("another primary image") << Items{F::cachedItem("a", "1", "p1")}
                                               << Items{F::cachedItem("a", "1", "p2")} << false;
        QTest::newRow("a backdrop gone") << Items{F::cachedItem("a", "1", "p", "b")}
                                         << Items{F::cachedItem("a", "1", "p", "")} << false;
        // Items are compared by position: the same two ids swapped make a changed list.
        QTest::newRow("other order") << Items{F::cachedItem("a"), F::cachedItem("b")}
                                     << Items{F::cachedItem("b"), F::cachedItem("a")} << false;
        QTest::newRow("one more") << Items{F::cachedItem("a")}
                                  << Items{F::cachedItem("a"), F::cachedItem("b")} << false;
        QTest::newRow("both empty") << Items{} << Items{} << true;
    }
    void comparison() {
        QFETCH(Items, stored);
        QFETCH(Items, reply);
        QFETCH(bool, unchanged);
        // The stored list goes first. The arguments are not shown to be interchangeable: the table
        // covers a missing tag on the stored side only.
        QCOMPARE(latestItemsUnchanged(stored, reply), unchanged);
    }

    // An empty reply after a stored list is a change: stored, and the row
    // rebuilt once, which shows it without asking again.
    void anEmptyReplyReplacesTheStoredList() {
        f().storeItems(kAll, {HomeRowsFixture::cachedItem("a", "1")});
        f().server.on("GET", kLatestRoute).reply(200, Json::array());
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        LatestItemsSlot& slot = row();
        QVERIFY(settled(slot, refreshes, 1));
        QCOMPARE(refreshes.first().at(1).toBool(), true);
        // A refresh that changed the list makes the row load again, so loading is awaited once
        // more before the value is read.
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));

        QVERIFY(slot.state().value->isEmpty());
        // Generation 1 showed the stored item, generation 2 the empty list. With one request in
        // all, the second build must have taken its list from the entry.
        QCOMPARE(slot.generation(), quint64(2));
        QCOMPARE(latestRequests(), 1);
        QCOMPARE(f().storedItems(kAll), Items{});
        // The flag kept under the entry's flagKey must not stay set once the rebuild is over.
        QVERIFY(!flags().latest.isSet(f().key(kAll).flagKey));
    }

    // A background refresh that a newer build overtook neither stores nor
    // shows its older reply: its request goes with its build.
    void anOverTakenRefreshNeverWins() {
        using F = HomeRowsFixture;
        f().storeItems(kAll, {F::cachedItem("a", "1")});
        // The older reply is held back 1500 ms and the newer one comes at once, so the newer build
        // has its answer while the older request is still open.
        f().server.on("GET", kLatestRoute)
            .sequence(
                {FakeReply::json(200, F::listReply({F::serverItem("old", "1")})).withDelay(1500),
                 FakeReply::json(200, F::listReply({F::serverItem("new", "1")}))});
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        LatestItemsSlot& slot = row();
        // The first request has to reach the server before the invalidation, so that it takes the
        // delayed reply and the newer build takes the second.
        QVERIFY(F::waitUntil([&] { return latestRequests() == 1; }));
        f().scope().read(latestItemsProvider).invalidate(LatestParentId());
        // Two endings are expected, because the overtaken refresh signals its end as well as the
        // newer one.
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 2 && !slot.isLoading(); }));

        QCOMPARE(F::idsOf(*slot.state().value), QStringList{"new"});
        QCOMPARE(F::idsOf(f().storedItems(kAll)), QStringList{"new"});
    }

    // Without an entry the first load asks, shows the reply and stores it.
    void aMissAsksAndStores() {
        f().server.on("GET", kLatestRoute)
            .reply(200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem("x", "1")}));
        LatestItemsSlot& slot = row(QStringLiteral("lib-1"));
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));
        QCOMPARE(HomeRowsFixture::idsOf(*slot.state().value), QStringList{"x"});
        QCOMPARE(f().server.lastRequest(latestPath())->queryValue("ParentId"), QString("lib-1"));
        const QString base = QStringLiteral("latest_items_lib-1");
        // The row does not wait for its write, so the entry may appear after the value does and
        // has to be polled for.
        QVERIFY(HomeRowsFixture::waitUntil([&] { return f().entry(base).has_value(); }));
        QCOMPARE(HomeRowsFixture::idsOf(f().storedItems(base)), QStringList{"x"});
    }

    // The row over all libraries names no parent.
    void theRowOverAllLibrariesNamesNoParent() {
        f().server.on("GET", kLatestRoute).reply(200, Json::array());
        LatestItemsSlot& slot = row();
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));
        // Checks that the key is absent, which is stricter than checking for an empty value.
        QVERIFY(!f().server.lastRequest(latestPath())->hasQueryKey("ParentId"));
    }

    // A first load that fails is the row's error and is posted.
    void aFailedFirstLoadIsPostedAndShown() {
        f().server.on("GET", kLatestRoute).reply(FakeReply::empty(500));
        // Reading the notifier here and spying on it before the row is read ensures that an early
        // failure is counted.
        QSignalSpy posted(&f().scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LatestItemsSlot& slot = row();
        QVERIFY(HomeRowsFixture::waitUntil([&] { return slot.hasError(); }));
        QCOMPARE(posted.count(), 1);
    }

    // Invalidating a member during its first load cancels that load: it
    // neither posts nor publishes, and the new build's reply is shown.
    void invalidatingDuringTheFirstLoadCancelsIt() {
        f().server.on("GET", kLatestRoute)
            .sequence({FakeReply::json(
                           200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem("old")}))
                           .withDelay(3000),
                       FakeReply::json(
                           200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem("new")}))});
        QSignalSpy posted(&f().scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        // Has to exist before the load starts, since the cancelled request is found through its
        // log lines.
        LogCapture log;
        LatestItemsSlot& slot = row();
        QVERIFY(HomeRowsFixture::waitUntil([&] { return latestRequests() == 1; }));
        QList<QStringList> published;
        // Collects each list the slot shows from here on. State changes without data, such as a
        // return to loading, are passed over, so "old" would show up here if it were ever
        // published.
        connect(&slot, &NotifierBase::stateChanged, this, [&] {
            if (slot.state().hasData())
                published << HomeRowsFixture::idsOf(*slot.state().value);
        });
        f().scope().read(latestItemsProvider).invalidate(std::nullopt);
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));
        // Compares the whole history and not just the final value: one publication, holding the
        // second reply.
        QCOMPARE(published, QList<QStringList>{QStringList{"new"}});
        QCOMPARE(posted.count(), 0);
        QVERIFY(!slot.hasError());
        // The first request was aborted, not left to run out; giving it up
        // is no error of the network and is not logged as one.
        QCOMPARE(HomeRowsFixture::cancelledRequestsTo(log, "/Items/Latest"), 1);
        // The aborted request had reached the server, so it counts too: one for each build.
        QCOMPARE(latestRequests(), 2);
        QCOMPARE(log.linesContaining(QStringLiteral("[error]")), QStringList());
    }

    // Members go with their scope; one that goes during its first load
    // aborts its request, and nothing is stored.
    void aMemberThatGoesAbortsItsRequest() {
        f().server.on("GET", kLatestRoute)
            .reply(FakeReply::json(
                       200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem("late")}))
                       .withDelay(3000));
        LogCapture log;
        LatestItemsSlot& slot = row(QStringLiteral("lib-1"));
        QVERIFY(HomeRowsFixture::waitUntil([&] { return latestRequests() == 1; }));
        // Confirms that the request is still open; otherwise ending the scope would have nothing
        // to abort.
        QVERIFY(slot.isLoading());
        // The slot goes with the scope, so the reference taken above must not be used from here
        // on. The log and the store outlive it.
        f().endScope();
        QVERIFY(HomeRowsFixture::waitUntil(
            [&] { return HomeRowsFixture::cancelledRequestsTo(log, "/Items/Latest") == 1; }));
        QTest::qWait(100);  // a write would have been queued by now
        QVERIFY(!f().entry(QStringLiteral("latest_items_lib-1")));
    }

    // The write after a miss is not waited for: its failure is one warning
    // line, and the reply is shown all the same.
    void aFailedWriteAfterAMissIsAWarning() {
        // Has to come before the row is read, because the write follows directly on the reply.
        f().refuseApiCacheWrites();
        f().server.on("GET", kLatestRoute)
            .reply(200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem("x")}));
        LogCapture log;
        LatestItemsSlot& slot = row();
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));
        QCOMPARE(HomeRowsFixture::idsOf(*slot.state().value), QStringList{"x"});
        const QString line = QStringLiteral("[warning] [UI] latestItems缓存写入失败");
        // The row can be finished before its write has failed, so the warning gets a wait of its
        // own.
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !log.linesContaining(line).isEmpty(); }));
        QCOMPARE(log.linesContaining(line).size(), 1);
        QVERIFY(!slot.hasError());
        QVERIFY(!f().entry(kAll));
    }

    void unreadableEntries_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fetched");
        // An array cut off in the middle, which no JSON parser accepts.
        QTest::newRow("not JSON") << "[{\"Id\":" << true;
        // Valid JSON, but an object where the row expects an array of items.
        QTest::newRow("JSON of another shape") << "{\"Id\":\"a\"}" << false;
    }
    // A text that is no JSON is logged and fetched as a miss; JSON of another
    // shape is the row's error.
    void unreadableEntries() {
        QFETCH(QString, text);
        QFETCH(bool, fetched);
        f().storeText(kAll, text);
        f().server.on("GET", kLatestRoute)
            .reply(200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem("x")}));
        LogCapture log;
        LatestItemsSlot& slot = row();
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));
        // One column drives all four checks. When fetched is true there is data, no error, one log
        // line and one request; when it is false there is an error, no log line and no request.
        QCOMPARE(slot.state().hasData(), fetched);
        QCOMPARE(slot.hasError(), !fetched);
        QCOMPARE(log.linesContaining("latestItems缓存损坏").size(), fetched ? 1 : 0);
        QCOMPARE(latestRequests(), fetched ? 1 : 0);
    }

    // Three calls within 600 ms invalidate the rows once, 600 ms after the last.
    void aBurstOfSchedulesInvalidatesOnce() {
        f().server.on("GET", kLatestRoute).reply(200, Json::array());
        LatestItemsSlot& slot = row();
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !slot.isLoading(); }));
        LatestInvalidationNotifier& debounce = f().scope().read(latestInvalidationProvider);
        // The generation is compared with this value, so the test does not depend on how many
        // builds came before.
        const quint64 before = slot.generation();

        debounce.schedule();
        f().base.clock.advance(300);
        debounce.schedule();
        f().base.clock.advance(300);
        debounce.schedule();
        // The calls fall at 0, 300 and 600 ms, so the rows are due at 1200. This step ends at
        // 1199, where nothing may have happened, and the next millisecond brings the one
        // invalidation. A timer that did not restart would have fired at 600.
        f().base.clock.advance(599);
        QCOMPARE(slot.generation(), before);
        f().base.clock.advance(1);
        QCOMPARE(slot.generation(), before + 1);
        // Leaves ample time for a second timer, had one of the earlier calls left it running.
        f().base.clock.advance(5000);
        QCOMPARE(slot.generation(), before + 1);
        QVERIFY(!debounce.isPending());
    }

    // Two libraries' rows refresh each for itself; one's change does not touch the other.
    void twoLibrariesRefreshIndependently() {
        f().storeItems(QStringLiteral("latest_items_lib-1"), {HomeRowsFixture::cachedItem("a")});
        f().storeItems(QStringLiteral("latest_items_lib-2"), {HomeRowsFixture::cachedItem("c")});
        // Both rows share one route, so the reply is chosen by ParentId: lib-1 gets "b" in place
        // of its stored "a", lib-2 gets the "c" it already has.
        f().server.on("GET", kLatestRoute).handle([](const RecordedRequest& r) {
            const bool first = r.queryValue("ParentId") == QStringLiteral("lib-1");
            return FakeReply::json(
                200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem(first ? "b" : "c")}));
        });
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        LatestItemsSlot& one = row(QStringLiteral("lib-1"));
        LatestItemsSlot& two = row(QStringLiteral("lib-2"));
        QVERIFY(HomeRowsFixture::waitUntil(
            [&] { return refreshes.count() == 2 && !one.isLoading() && !two.isLoading(); }));
        QCOMPARE(HomeRowsFixture::idsOf(*one.state().value), QStringList{"b"});
        QCOMPARE(one.generation(), quint64(2));
        QCOMPARE(HomeRowsFixture::idsOf(*two.state().value), QStringList{"c"});
        QCOMPARE(two.generation(), quint64(1));
        // One request per library. The rebuild of the first row reads its entry and adds none.
        QCOMPARE(latestRequests(), 2);
    }

    // The display settings' signal (a confirmed hide-played change) rebuilds every latest row.
    void theHidePlayedSignalRebuildsTheRows() {
        f().server.on("GET", kLatestRoute).reply(200, Json::array());
        LatestItemsSlot& one = row(QStringLiteral("lib-1"));
        LatestItemsSlot& all = row();
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !one.isLoading() && !all.isLoading(); }));
        // Emits the signal directly instead of changing the setting. The generations are checked
        // without a wait, so the invalidation has to happen within the emit.
        Q_EMIT f().scope().read(displaySettingsProvider).latestItemsInvalidated();
        QCOMPARE(one.generation(), quint64(2));
        QCOMPARE(all.generation(), quint64(2));
    }

    // The view's row: a model that changes only with the list.
    void theRowModelChangesOnlyWithTheList() {
        f().storeItems(kAll, {HomeRowsFixture::cachedItem("a", "1")});
        f().server.on("GET", kLatestRoute)
            .reply(200, HomeRowsFixture::listReply({HomeRowsFixture::serverItem("a", "1")}));
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        // The view takes a shared handle on the member and a function that names the current owner
        // of the rows.
        FutureItemsRow view(
            f().scope().readShared(latestItemsProvider).get()->readShared(std::nullopt),
            [this] { return std::optional<RowOwner>(f().owner()); });
        // Checks the model's signals and indexes for consistency at each change while the test
        // runs.
        QAbstractItemModelTester tester(view.items());
        QSignalSpy resets(view.items(), &QAbstractItemModel::modelReset);
        // A stored list may be published while the view is being built, before the spy exists.
        // That filling is counted here, so the sum with the resets is 1 either way.
        const int before = view.items()->count() > 0 ? 1 : 0;
        QVERIFY(settled(view.slot(), refreshes, 1));
        QCOMPARE(resets.count() + before, 1);
        QCOMPARE(view.items()->count(), 1);
        QCOMPARE(view.items()->data(view.items()->index(0), MediaItemListModel::IdRole),
                 QVariant("a"));
        // Without a parent id the whole family is invalidated. The row is built and refreshed
        // again, and as the list is equal, the model must not reset.
        f().scope().invalidate(latestItemsProvider);
        QVERIFY(settled(view.slot(), refreshes, 2));
        QCOMPARE(resets.count() + before, 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated .moc has to be included below it.
ZIRV_TEST_MAIN(TestLatestItems, zirv_test::Setup::PathsAndLogger)
#include "tst_latest_items.moc"
