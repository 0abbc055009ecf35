/*
 * Checks how a scope creates, shares, rebuilds and disposes the members of keyed provider
 * families. The factories are plain functions that cannot capture anything, so they log into
 * file-level lists and reach a test's client or scripted builds through file-level pointers;
 * init() empties the lists and the counter, and a test that sets a pointer clears it before
 * returning. Disposal of a leased member is put off to a later turn of the event loop, which the
 * tests run by hand with oneTurn().
 */
#include <QCoreApplication>
#include <QTest>
#include <memory>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/providers/provider_scope.h"
#include "scripted_builds.h"
#include "support/api_fixture.h"
#include "support/fake_emby_server.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

QStringList created;
QStringList disposed;

// Logs its key on construction and on destruction, so the two lists show the order and number of
// lifetimes. A copy would log a disposal without a creation; the factories therefore build it in
// place with make_shared.
struct Row {
    explicit Row(QString k) : key(std::move(k)) { created.append(key); }
    ~Row() { disposed.append(key); }
    QString key;
};

std::shared_ptr<Row> makeRow(ProviderScope&, const QString& key) {
    return std::make_shared<Row>(key);
}
inline const Family<QString, Row> keptRows{"keptRows", &makeRow};
inline const Family<QString, Row> leasedRows{"leasedRows", &makeRow, Disposal::autoDispose};

// What the async family below asks the server with.
EmbyApi* client = nullptr;
QList<NetworkErrorType> endings;

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// copies in its frame outlive the caller's strings.
QCoro::Task<int> fetchRow(EmbyApi* api, QString key, std::stop_token cancel) {
    ApiRequest request;
    request.path = QStringLiteral("/Items/") + key;
    request.cancel = std::move(cancel);
    try {
        QCoro::Task<ApiResponse> sent = api->send(request);
        co_await std::move(sent);
    } catch (const ApiException& e) {
        // The kind is noted and the exception passed on, so the slot still sees how its build
        // ended.
        endings.append(e.kind());
        throw;
    }
    co_return 1;
}

// The family needs its factory and the factory names the family, so the factory is declared first
// and defined after it.
std::shared_ptr<FutureSlot<int>> makeRemoteRow(ProviderScope& scope, const QString& key);
inline const Family<QString, FutureSlot<int>> remoteRows{"remoteRows", &makeRemoteRow,
                                                         Disposal::autoDispose};
std::shared_ptr<FutureSlot<int>> makeRemoteRow(ProviderScope& scope, const QString& key) {
    // The pointer and the key are copied into the build function, which can run again later, when
    // the global or the caller's key may have changed.
    EmbyApi* api = client;
    return scope.makeFutureSlot<int>(
        remoteRows, [api, key](std::stop_token cancel) { return fetchRow(api, key, cancel); });
}

int sourceBuilt = 0;
std::shared_ptr<int> makeSource(ProviderScope&) {
    // Each build gives the next number, 1, 2 and so on, so a value tells which build of the source
    // it came from.
    return std::make_shared<int>(++sourceBuilt);
}
inline const Provider<int> sourceProvider{"sourceProvider", &makeSource};

// Members of both kinds that watch the source.
ScriptedBuilds* scripted = nullptr;
std::shared_ptr<Row> makeWatchingRow(ProviderScope& scope, const QString& key);
inline const Family<QString, Row> watchingRows{"watchingRows", &makeWatchingRow};
std::shared_ptr<Row> makeWatchingRow(ProviderScope& scope, const QString& key) {
    // The watch is registered for the family as a whole, without the key.
    scope.watch(watchingRows, {&sourceProvider});
    // The source's number is part of the key: "a" reads "a1" over the first build and "a2" over
    // the second.
    return std::make_shared<Row>(key + QString::number(scope.read(sourceProvider)));
}
std::shared_ptr<FutureSlot<int>> makeWatchingSlot(ProviderScope& scope, const QString& key);
inline const Family<QString, FutureSlot<int>> watchingSlots{"watchingSlots", &makeWatchingSlot};
// The key goes unused, as the scripted builds decide the outcome.
std::shared_ptr<FutureSlot<int>> makeWatchingSlot(ProviderScope& scope, const QString&) {
    scope.watch(watchingSlots, {&sourceProvider});
    return scope.makeFutureSlot<int>(watchingSlots, scripted->build());
}

// One turn of the event loop: what was posted before it runs, nothing later.
void oneTurn() {
    QCoreApplication::sendPostedEvents();
}

}  // namespace

class TestFamily : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        created.clear();
        disposed.clear();
        endings.clear();
        sourceBuilt = 0;
    }

    void aMemberIsCreatedOncePerKey_data() {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("made");
        QTest::newRow("one key") << QStringList{"a", "a", "a"} << QStringList{"a"};
        QTest::newRow("two keys") << QStringList{"a", "b", "a", "b"} << QStringList{"a", "b"};
        // An empty string is a key like any other and is also created once.
        QTest::newRow("empty key") << QStringList{"", "x", ""} << QStringList{"", "x"};
    }
    void aMemberIsCreatedOncePerKey() {
        QFETCH(QStringList, reads);
        QFETCH(QStringList, made);
        ProviderScope scope;
        QHash<QString, Row*> seen;
        for (const QString& key : reads) {
            Row& row = scope.read(keptRows, key);
            QCOMPARE(row.key, key);
            // The lookup falls back to the row just read, so the first read of a key passes and a
            // later one must give the same address.
            QCOMPARE(seen.value(key, &row), &row);
            seen.insert(key, &row);
        }
        QCOMPARE(created, made);
        // A read without a key gives the family's container, whose size counts the living members.
        QCOMPARE(scope.read(keptRows).size(), made.size());
        oneTurn();
        QVERIFY(disposed.isEmpty());  // kept for the scope's life
    }

    void aLeasedMemberGoesOneTurnAfterItsLastLease() {
        ProviderScope scope;
        auto first = scope.lease(leasedRows, "a");
        auto second = scope.lease(leasedRows, "a");
        QCOMPARE(created, QStringList{"a"});
        QCOMPARE(&first.get(), &second.get());

        first.release();
        oneTurn();
        QVERIFY(disposed.isEmpty());  // the second lease still holds it

        // Assigning an empty lease releases the one held, just as release() does for the first.
        second = {};
        QVERIFY(disposed.isEmpty());  // not within the turn of the last release
        QVERIFY(scope.read(leasedRows).has("a"));
        oneTurn();
        QCOMPARE(disposed, QStringList{"a"});
        QVERIFY(!scope.read(leasedRows).has("a"));
        QVERIFY(!second.isHeld());
    }

    void aNewLeaseInThatTurnKeepsTheMember() {
        ProviderScope scope;
        Row* row = nullptr;
        {
            // The inner block ends this lease, which schedules the disposal; the new lease below
            // comes before the turn has run and must cancel it.
            auto lease = scope.lease(leasedRows, "a");
            row = &lease.get();
        }
        auto again = scope.lease(leasedRows, "a");
        oneTurn();
        QVERIFY(disposed.isEmpty());
        // The pointer is compared after the turn, and the log of creations confirms that no second
        // row was made.
        QCOMPARE(&again.get(), row);
        QCOMPARE(created, QStringList{"a"});
    }

    void aReadWithoutALeaseLastsOneTurn() {
        ProviderScope scope;
        // No lease is taken, so the row has no holder from the start and goes with the next turn.
        scope.read(leasedRows, "a");
        QVERIFY(disposed.isEmpty());
        oneTurn();
        QCOMPARE(disposed, QStringList{"a"});
        // Read again, it is made again.
        scope.read(leasedRows, "a");
        QCOMPARE(created, (QStringList{"a", "a"}));
    }

    void aLeaseOutlivingItsScopeHoldsNothing() {
        auto scope = std::make_unique<ProviderScope>();
        auto lease = scope->lease(leasedRows, "a");
        scope.reset();
        // The end of the scope disposes its members at once; no turn of the event loop is run
        // here.
        QCOMPARE(disposed, QStringList{"a"});
        QVERIFY(!lease.isHeld());
        // The lease knows that its scope is gone and throws instead of handing out a dangling
        // reference.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, lease.get());
    }

    // Disposal stops the member's request through the token of its build,
    // and the cancelled request is not reported.
    void disposalCancelsTheMembersRequest() {
        ApiFixture fixture;
        FakeEmbyServer& server = fixture.server;
        server.on("GET", "/emby/Items/{id}").hang();
        auto api = fixture.client<EmbyApi>();
        // Set before the first lease, because the factory copies this pointer when a member is
        // made.
        client = api.get();
        QStringList failed;
        ProviderScope scope({}, [&](const QString& name, std::exception_ptr) { failed << name; });
        {
            auto lease = scope.lease(remoteRows, "a");
            auto other = scope.lease(remoteRows, "b");
            // Both requests must have reached the server, or the disposal would stop a build that
            // had not sent anything yet.
            QTRY_COMPARE(server.requestCount(), 2);
            other.release();
            oneTurn();
            // One ending after the release of "b": its request was cancelled, and that of "a",
            // still leased, goes on.
            QCOMPARE(endings, QList<NetworkErrorType>{NetworkErrorType::cancelled});
            QVERIFY(lease->isLoading());
        }
        QCOMPARE(endings.size(), 1);  // held through the turn of the last release
        oneTurn();
        QTRY_COMPARE(endings.size(), 2);
        QCOMPARE(endings.last(), NetworkErrorType::cancelled);
        // The observer collects each build failure reported by the scope; two cancellations have
        // left it empty.
        QVERIFY(failed.isEmpty());
        QCOMPARE(scope.read(remoteRows).size(), 0);
        client = nullptr;
    }

    // A family watching a provider rebuilds its members when that provider
    // changes: async members in place, plain ones made again on their next read.
    void aWatchedProviderRebuildsTheMembers() {
        ScriptedBuilds builds;
        scripted = &builds;
        ProviderScope scope;
        // Stays valid across the invalidation below, because an async member keeps its slot and
        // merely starts another build in it.
        FutureSlot<int>& slot = scope.read(watchingSlots, "a");
        builds.succeed(0, 1);
        QCOMPARE(scope.read(watchingRows, "a").key, QStringLiteral("a1"));

        scope.invalidate(sourceProvider);
        QCOMPARE(&scope.read(watchingSlots, "a"), &slot);
        // The first build is generation 1, and the one invalidation makes it 2.
        QCOMPARE(slot.generation(), quint64(2));
        QCOMPARE(builds.started(), 2);
        // The plain row is dropped by the invalidation itself, before anything reads it again; the
        // read below then makes "a2".
        QCOMPARE(disposed, QStringList{"a1"});
        QCOMPARE(scope.read(watchingRows, "a").key, QStringLiteral("a2"));
        scripted = nullptr;
    }
};

ZIRV_TEST_MAIN(TestFamily)
#include "tst_family.moc"
