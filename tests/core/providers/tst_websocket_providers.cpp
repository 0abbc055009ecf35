/*
 * Runs the WebSocket providers against fake servers on a hand-driven clock, without a real network
 * peer. The first three tests build a ProviderScope, swap in fakes through overrides and read the
 * providers from it. The last one wires a WebSocketEventHandlerProvider by hand, so that the order
 * of the app callbacks can be recorded. In each test a frame or a connection change starts at the
 * fake server or at open(), passes through the WebSocketManager and ends in a notifier, a request
 * or a recorded call. Servers, clocks and recorders are declared first, because what uses them
 * must be destroyed before them.
 */
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/reconciliation_service.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/core_providers.h"
#include "core/providers/websocket_providers.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/websocket_manager.h"
#include "support/fake_emby_server.h"
#include "support/fake_emby_socket.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using namespace websocket;

namespace {

// Lets a local object go where a provider override wants a shared_ptr: the deleter does nothing,
// so the pointer keeps nothing alive. The object must therefore outlive the scope that holds the
// pointer.
template <typename T>
std::shared_ptr<T> unowned(T& value) {
    return std::shared_ptr<T>(&value, [](T*) {});
}

// Writes down each callback as a word in call order, so one list comparison checks which callbacks
// ran, how often and in what sequence. A removal also carries its id, as in "removed:a".
struct RecordingActions : AppRefreshActions {
    QStringList calls;
    void refreshLibraries() override { calls << "libraries"; }
    void refreshResumeItems() override { calls << "resume"; }
    void refreshHeroItems() override { calls << "hero"; }
    void invalidateItemLists() override { calls << "lists"; }
    void invalidateLibraryPages() override { calls << "pages"; }
    void invalidateUser() override { calls << "user"; }
    void emitItemRemoved(const QString& id) override { calls << "removed:" + id; }
};

// Answers both queries with an empty list, so a reconciliation run finds nothing to apply and adds
// no calls to those the pushed frames cause.
struct NoChanges : ChangedItemsSource {
    int asked = 0;
    QCoro::Task<QList<domain::MediaItem>> getChangedItems(ZirvDateTime, int, int) override {
        ++asked;
        co_return {};
    }
    QCoro::Task<QList<domain::MediaItem>> getChangedUserData(ZirvDateTime, int, int) override {
        ++asked;
        co_return {};
    }
};

// Completes at once and stores nothing; the handler needs a cache to call, but the test looks only
// at the recorded actions.
struct IgnoringCache : ItemCacheSink {
    QCoro::Task<> invalidateMediaItem(QString) override { co_return; }
    void markStale(const QString&) override {}
    QCoro::Task<> updateUserData(QString, Json) override { co_return; }
};

}  // namespace

class TestWebSocketProviders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each scope has its own manager and bus, on its clock, and they go with it.
    void managerAndBusBelongToTheScope() {
        TestClock clock;
        ScriptedRandom random;
        FakeEmbySocket server;
        QVERIFY(server.listen());
        QPointer<WebSocketManager> manager;
        QPointer<RemoteCommandBus> bus;
        {
            // The clock and random source are lent, not given. They are declared outside this
            // block and so are still there when the scope is destroyed at its end.
            ProviderScope scope({clockProvider.overrideWith(unowned<Clock>(clock)),
                                 randomSourceProvider.overrideWith(unowned<RandomSource>(random))});
            manager = &scope.read(webSocketManagerProvider);
            bus = &scope.read(remoteCommandBusProvider);
            // A second read must give the same object, while a second scope must build its own.
            QCOMPARE(&scope.read(webSocketManagerProvider), manager.data());
            QCOMPARE(&scope.read(remoteCommandBusProvider), bus.data());
            ProviderScope other;
            QVERIFY(&other.read(webSocketManagerProvider) != manager.data());
            QVERIFY(&other.read(remoteCommandBusProvider) != bus.data());

            auto opening = settleVoid(manager->open("tok", "dev", server.address(), QString()));
            QVERIFY2(!opening.failed(), qPrintable(opening.errorText()));
            QCOMPARE(manager->state(), ConnectionState::connected);
            QTRY_COMPARE(server.openConnections(), 1);
        }
        // A QPointer turns null when its QObject is destroyed, so this shows that the scope owned
        // both objects and that no other owner is left.
        QVERIFY(manager.isNull());
        QVERIFY(bus.isNull());
        // The scope's end dropped the connection.
        QTRY_COMPARE(server.openConnections(), 0);
    }

    void connectionStateIsRepublishedWithItsPredecessor() {
        TestClock clock;
        ScriptedRandom random;
        FakeEmbySocket server;
        QVERIFY(server.listen());
        auto manager = std::make_shared<WebSocketManager>(clock, random);
        ProviderScope scope({webSocketManagerProvider.overrideWith(manager)});
        auto& notifier = scope.read(webSocketConnectionStateProvider);
        // No value means that no state has been seen yet, which differs from a disconnected state.
        QCOMPARE(notifier.value(), std::nullopt);
        QList<std::pair<std::optional<ConnectionState>, ConnectionState>> changes;
        connect(&notifier, &ConnectionStateNotifier::changed, this, [&](auto previous, auto next) {
            changes.append({previous, next});
        });
        resultOf(manager->open("tok", "dev", server.address(), QString()));
        QCOMPARE(notifier.value(), std::optional(ConnectionState::connected));
        // One open() gives two changes: from no value to connecting, then from connecting to
        // connected. The listener has to be attached before open() to catch the first.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes[0].first, std::nullopt);
        QCOMPARE(changes[1].first, std::optional(ConnectionState::connecting));
    }

    // The notifier of the provider reports the capabilities of the app's client
    // when the WebSocket of the same server connects.
    void playOnDeviceReportsCapabilitiesOnConnection() {
        TestClock clock;
        ScriptedRandom random;
        FakeEmbyServer http;
        FakeEmbySocket socket;
        socket.attachTo(http);
        http.on("POST", "/emby/Sessions/Capabilities").reply(FakeReply::empty(204));
        auto manager = std::make_shared<WebSocketManager>(clock, random);
        auto api = std::make_shared<EmbyApi>(http.url());
        api->accessToken = QStringLiteral("tok");
        api->userId = QStringLiteral("u1");
        ProviderScope scope(
            {webSocketManagerProvider.overrideWith(manager), embyApiProvider.overrideWith(api)});
        // Reading the provider creates the notifier, which has to exist before the connection
        // opens in order to react to it.
        auto& notifier = scope.read(playOnDeviceProvider);
        QCOMPARE(notifier.state(), PlayOnDeviceState{});
        resultOf(manager->open("tok", "dev", http.url(), QString()));
        QTRY_COMPARE(http.requestsTo("/emby/Sessions/Capabilities").size(), 1);
    }

    void handlerCallbacksDriveTheAppState() {
        SettingsFixture settings;
        QTemporaryDir dir;
        TestClock clock;
        ScriptedRandom random;
        FakeEmbySocket server;
        QVERIFY(server.listen());
        WebSocketManager manager(clock, random);
        RemoteCommandBus bus;
        NoChanges source;
        IgnoringCache cache;
        AppDatabase db(std::make_shared<cache::SourceContext>("s1"), dir.filePath("c.sqlite"));
        ReconciliationService reconciliation(source, db, clock, settings.config());
        RecordingActions actions;
        int frames = 0;
        connect(&manager, &WebSocketManager::messages, this, [&] { ++frames; });
        // Sends a frame and waits until the manager has delivered it, so the checks after a push
        // do not race the socket.
        auto push = [&](const QString& type, const QString& data) {
            const int before = frames;
            server.push(type, data);
            QTRY_COMPARE(frames, before + 1);
        };
        {
            // Lives in a block of its own, so that its destruction can be checked while the
            // manager and the connection go on.
            WebSocketEventHandlerProvider provider(manager, cache, reconciliation, clock, actions,
                                                   bus);
            QVERIFY(reconciliation.isPeriodic());
            resultOf(manager.open("tok", "dev", server.address(), QString()));
            QTRY_COMPARE(server.openConnections(), 1);
            provider.handler().startListening();

            push("LibraryChanged", R"({"ItemsRemoved":["a","b"]})");
            // Removals are passed on at once, one call per id. The refreshes are still waiting,
            // since the clock has not moved.
            QCOMPARE(actions.calls, (QStringList{"removed:a", "removed:b"}));
            clock.advance(500);
            QCOMPARE(actions.calls.mid(2),
                     (QStringList{"libraries", "resume", "hero", "lists", "pages"}));
            actions.calls.clear();
            push("UserUpdated", QString());
            push("PlaybackStopped", QString());
            push("UserDataChanged", R"({"ItemId":"x","UserData":{"Played":true}})");
            // These three need no clock step: the user frame gives "user", and the stop and the
            // user data change give one "resume" each.
            QCOMPARE(actions.calls, (QStringList{"user", "resume", "resume"}));
        }
        QVERIFY(!reconciliation.isPeriodic());
        actions.calls.clear();
        // The push still waits for the manager to deliver the frame, so an empty list means that
        // the handler is detached and not that the frame was lost.
        push("UserUpdated", QString());
        QVERIFY(actions.calls.isEmpty());
    }
};

ZIRV_TEST_MAIN(TestWebSocketProviders)
#include "tst_websocket_providers.moc"
