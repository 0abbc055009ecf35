/*
 * Checks a notifier that fills a list of backdrop pictures, from custom paths or from random
 * server items, and then steps through them on a timer. Most tests script the server route or the
 * settings first, build a notifier with make(), run load() to its end and then look at the state,
 * the requests and the clock's timers. Time is the fixture's clock, so rotation is driven by
 * advance() without waiting. The last two tests go through the scope's providers instead, to check
 * the lifetime of a shared member and the on/off switch.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/media_server/media_server.h"
#include "core/providers/backdrop_notifier.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/display_settings_store.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

using Json = HomeRowsFixture::Json;
using F = HomeRowsFixture;

// A pattern for scripting replies; the requests made are looked up by the concrete path from
// userPath().
const QString kItemsRoute = QStringLiteral("/emby/Users/{userId}/Items");

// Items with backdrops of their own, and one whose only backdrop is its series'.
Json reply(QList<QString> withBackdrop, bool withSeriesOnly = false) {
    Json items = Json::array();
    // The tag is derived from the id, so item "a" has tag "b-a" and a picture's address can be
    // traced back to its item.
    for (const QString& id : withBackdrop)
        items.push_back(
            F::serverItem(id, QString(), QStringLiteral("p"), QStringLiteral("b-") + id));
    if (withSeriesOnly) {
        // The episode gets an empty backdrop tag of its own and only the parent fields filled, so
        // code that fell back to the series would yield one picture too many.
        Json episode =
            F::serverItem(QStringLiteral("e1"), QString(), QStringLiteral("p"), QString());
        episode["Type"] = "Episode";
        episode["ParentBackdropItemId"] = "s1";
        episode["ParentBackdropImageTags"] = Json::array({"series-b"});
        items.push_back(episode);
    }
    return Json{{"Items", items}, {"TotalRecordCount", items.size()}};
}

}  // namespace

class TestBackdropNotifier : public QObject {
    Q_OBJECT

    std::optional<HomeRowsFixture> _f;
    HomeRowsFixture& f() { return *_f; }
    // The same store that make() hands to the notifier, so a change made here is what the next
    // load sees.
    DisplaySettingsStore& settings() { return f().scope().read(displaySettingsStoreProvider); }
    int itemRequests() const {
        return int(_f->server.requestsTo(_f->userPath(QStringLiteral("/Items"))).size());
    }
    // The services refer to the fixture and its scope, so the notifier must be gone before
    // cleanup(); as a local of the test it is. An empty userId stands for nobody signed in.
    std::unique_ptr<BackdropNotifier> make(QString userId = QStringLiteral("user-1")) {
        ProviderScope& scope = f().scope();
        return std::make_unique<BackdropNotifier>(BackdropNotifier::Services{
            scope.read(displaySettingsStoreProvider),
            [&scope] { return scope.readShared(mediaServerProvider); }, [this] { return f().api; },
            [userId] { return userId; }, f().base.clock});
    }
    // Gives a task without a result a bool one, so that PendingTask<bool> can hold it. The task is
    // taken by value and so lives in this coroutine's frame until it ends.
    static QCoro::Task<bool> finished(QCoro::Task<> work) {
        co_await std::move(work);
        co_return true;
    }
    static void load(BackdropNotifier& notifier, QStringList types = {}) {
        resultOf(notifier.loadBackdrops(std::move(types)));
    }

private Q_SLOTS:
    void init() {
        _f.emplace();
        // Switched on for every test, so the ones about backdrops being off have to switch it off
        // themselves.
        settings().setEnableBackdrops(true);
    }
    void cleanup() { _f.reset(); }

    // Three pictures: the index steps 0, 1, 2 and back to 0, one step per 24 s.
    void threeImagesRotateEvery24Seconds() {
        f().server.on("GET", kItemsRoute).reply(200, reply({"a", "b", "c"}));
        auto notifier = make();
        load(*notifier);
        QCOMPARE(notifier->state().images.size(), 3);
        QCOMPARE(notifier->state().currentIndex, 0);
        QVERIFY(!notifier->state().isLoading);
        QList<int> seen;
        for (int step = 0; step < 3; ++step) {
            // One millisecond short of the period nothing may move, and the next one makes the
            // step. In the last round the index is still 2 at 71,999 ms and back at 0 at 72,000
            // ms.
            f().base.clock.advance(23'999);
            QCOMPARE(notifier->state().currentIndex, step);
            f().base.clock.advance(1);
            seen << notifier->state().currentIndex;
        }
        QCOMPARE(seen, (QList<int>{1, 2, 0}));
    }

    // The request the server was asked: 10 random items of the types with
    // their backdrops, for the signed-in user; the pictures' addresses are
    // the items' own backdrops, in the server's order.
    void asksForRandomItemsWithBackdrops() {
        f().server.on("GET", kItemsRoute).reply(200, reply({"a", "b"}, true));
        auto notifier = make();
        load(*notifier, {QStringLiteral("Movie")});
        const auto request = f().server.lastRequest(f().userPath(QStringLiteral("/Items")));
        QVERIFY(request);
        QCOMPARE(request->queryValue("SortBy").value_or(QString()), QStringLiteral("Random"));
        QCOMPARE(request->queryValue("Limit").value_or(QString()), QStringLiteral("10"));
        QCOMPARE(request->queryValue("IncludeItemTypes").value_or(QString()),
                 QStringLiteral("Movie"));
        QCOMPARE(request->queryValue("EnableImageTypes").value_or(QString()),
                 QStringLiteral("Backdrop"));
        const QStringList images = notifier->state().addresses();
        // The reply holds three items, but the episode has only its series' backdrop and is left
        // out.
        QCOMPARE(images.size(), 2);
        QVERIFY2(images.at(0).contains(QStringLiteral("/Items/a/Images/Backdrop")),
                 qPrintable(images.at(0)));
        QVERIFY(images.at(0).contains(QStringLiteral("b-a")));
        QVERIFY(images.at(1).contains(QStringLiteral("/Items/b/Images/Backdrop")));
    }

    // Only series backdrops: no pictures, not loading, no rotation.
    void seriesBackdropsAloneGiveNoImages() {
        f().server.on("GET", kItemsRoute).reply(200, reply({}, true));
        auto notifier = make();
        load(*notifier);
        QVERIFY(notifier->state().images.isEmpty());
        QVERIFY(!notifier->state().isLoading);
        QVERIFY(!notifier->isRotating());
    }

    // One picture stays at index 0 at every tick.
    void oneImageStaysAtZero() {
        f().server.on("GET", kItemsRoute).reply(200, reply({"a"}));
        auto notifier = make();
        load(*notifier);
        // Attached after the load, so it counts only what the ticks publish. The step after index
        // 0 of one picture is 0 again: three periods change nothing and must send no signal.
        QSignalSpy changes(notifier.get(), &NotifierBase::stateChanged);
        f().base.clock.advance(24'000 * 3);
        QCOMPARE(notifier->state().currentIndex, 0);
        QCOMPARE(changes.count(), 0);
    }

    // Custom pictures: shown in their stored order, the first one first; the
    // server is not asked.
    void customPathsAskNoServer() {
        // The route is scripted although it should stay unused: a request made by mistake would be
        // answered and then show in itemRequests().
        f().server.on("GET", kItemsRoute).reply(200, reply({"a"}));
        settings().setCustomBackdropPaths(
            {QStringLiteral("/pics/one.jpg"), QStringLiteral("/pics/two.jpg")});
        auto notifier = make();
        load(*notifier);
        QCOMPARE(itemRequests(), 0);
        QCOMPARE(notifier->state().addresses(),
                 (QStringList{QStringLiteral("/pics/one.jpg"), QStringLiteral("/pics/two.jpg")}));
        QCOMPARE(notifier->state().currentImageUrl(), QStringLiteral("/pics/one.jpg"));
        f().base.clock.advance(24'000);
        QCOMPARE(notifier->state().currentImageUrl(), QStringLiteral("/pics/two.jpg"));
    }

    // Backdrops off: the state is emptied and nothing is asked.
    void backdropsOffEmptyTheState() {
        f().server.on("GET", kItemsRoute).reply(200, reply({"a", "b"}));
        auto notifier = make();
        load(*notifier);
        QCOMPARE(notifier->state().images.size(), 2);
        settings().setEnableBackdrops(false);
        // The emptying is checked after another load, which must not ask the server: the one
        // request counted below is from the first load.
        load(*notifier);
        QVERIFY(notifier->state().images.isEmpty());
        QCOMPARE(notifier->state().currentIndex, 0);
        QCOMPARE(itemRequests(), 1);
    }

    // Nobody signed in: the load ends without a request, not loading.
    void noUserAsksNothing() {
        f().server.on("GET", kItemsRoute).reply(200, reply({"a"}));
        auto notifier = make(QString());
        load(*notifier);
        QCOMPARE(itemRequests(), 0);
        QVERIFY(!notifier->state().isLoading);
        QVERIFY(notifier->state().images.isEmpty());
    }

    // A failed load keeps the pictures shown before and clears the loading flag.
    void failureKeepsWhatWasShown() {
        // The first load gets the two pictures and the second one the 500, so the second has
        // something to keep.
        f().server.on("GET", kItemsRoute)
            .sequence({FakeReply::json(200, reply({"a", "b"})), FakeReply::empty(500)});
        auto notifier = make();
        load(*notifier);
        load(*notifier);
        QCOMPARE(notifier->state().images.size(), 2);
        QVERIFY(!notifier->state().isLoading);
    }

    // The page goes while the server is still answering: the reply is
    // dropped and no rotation starts.
    void closedDuringTheRequestStartsNoTimer() {
        // The delay leaves a span in which the request has arrived but the reply has not.
        f().server.on("GET", kItemsRoute).reply(200, reply({"a", "b"})).delay(200);
        // Other parts of the fixture may have timers of their own, so the test compares with this
        // count and not with zero.
        const int timersBefore = f().base.clock.activeTimers();
        auto notifier = make();
        PendingTask<bool> running(finished(notifier->loadBackdrops()));
        // Checked before the event loop runs: the flag must be set before the load first suspends.
        QVERIFY(notifier->state().isLoading);
        // Waits until the server has the request; otherwise the notifier could go before anything
        // was sent and the test would miss its case.
        QVERIFY(F::waitUntil([&] { return itemRequests() == 1; }));
        notifier.reset();
        // The load still has to come to its end without its notifier, so after the wait for the
        // reply it must not touch the object unchecked.
        QVERIFY(running.wait());
        QCOMPARE(f().base.clock.activeTimers(), timersBefore);
    }

    // The member lives while a lease holds it: when the last one goes, the
    // member goes a turn later and its rotation stops.
    void theLastLeaseStopsTheRotation() {
        settings().setCustomBackdropPaths(
            {QStringLiteral("/pics/one.jpg"), QStringLiteral("/pics/two.jpg")});
        const int timersBefore = f().base.clock.activeTimers();
        auto& members = f().scope().read(backdropProvider);
        {
            auto lease = f().scope().lease(backdropProvider, BackdropKey{});
            resultOf(lease->loadBackdrops());
            QVERIFY(lease->isRotating());
            // Exactly one timer belongs to the rotation, and it must be gone again at the end.
            QCOMPARE(f().base.clock.activeTimers(), timersBefore + 1);
            auto second = f().scope().lease(backdropProvider, BackdropKey{});
            // A second lease on an equal key gets the same member, so the two share one state and
            // one rotation.
            QCOMPARE(&second.get(), &lease.get());
        }
        // Both leases are gone, but the event loop has not run since, so a member removed at once
        // would fail here.
        QVERIFY(members.has(BackdropKey{}));
        QVERIFY(F::waitUntil([&] { return !members.has(BackdropKey{}); }));
        QCOMPARE(f().base.clock.activeTimers(), timersBefore);
    }

    // enableBackdropsProvider: on while the display settings have no value,
    // then their switch.
    void enableBackdropsFollowsTheDisplaySettings() {
        // Stored as off, because the provider answers "on" before the settings are loaded; only so
        // can the two answers be told apart.
        settings().setEnableBackdrops(false);
        EnableBackdropsNotifier& enabled = f().scope().read(enableBackdropsProvider);
        DisplaySettingsNotifier& display = f().scope().read(displaySettingsProvider);
        // Reading the provider may already have brought the settings in, so the answer without a
        // value is checked only if there is none yet.
        if (!display.hasValue())
            QVERIFY(enabled.isEnabled());
        resultOf(display.ensureLoaded());
        QVERIFY(!enabled.isEnabled());
        // Goes through the notifier and not the store, so the switch must follow without another
        // load.
        resultOf(display.setEnableBackdrops(true));
        QVERIFY(enabled.isEnabled());
    }
};

ZIRV_TEST_MAIN(TestBackdropNotifier, zirv_test::Setup::PathsAndLogger)
#include "tst_backdrop_notifier.moc"
