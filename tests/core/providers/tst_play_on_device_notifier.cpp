/*
 * Drives the notifier for playing on another device from three sides: socket messages sent by a
 * fake server, playstate commands on the bus, and a fake session client. Most tests select a
 * target with a known play state, send one input and compare the whole resulting state. Time comes
 * from a test clock, so reconnects and slow replies happen only when a test moves it. The notifier
 * is built on references to the manager, the bus and the client, which all have to exist before it
 * and stay while it is in use.
 */
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/providers/play_on_device_notifier.h"
#include "core/websocket/remote_command_bus.h"
#include "support/fake_emby_socket.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using namespace websocket;

namespace {

// The switches are read when a call runs, so a test can change them between two loads on the same
// notifier. The counters tell whether a call was made at all.
struct FakeSessions : PlayOnDeviceSessions {
    bool token = true;
    bool fail = false;
    int reports = 0;
    int fetches = 0;
    QList<api::SessionSessionInfo> sessions;
    // When set, the reply comes a second later on this clock.
    Clock* slowOn = nullptr;

    bool hasAccessToken() const override { return token; }
    QCoro::Task<QList<api::SessionSessionInfo>> getSessions() override {
        // Counted before any wait or failure, so slow and failing calls are included.
        ++fetches;
        if (slowOn) {
            QCoro::Task<> waiting = slowOn->sleep(std::chrono::milliseconds(1000));
            co_await waiting;
        }
        if (fail) {
            // Thrown inside a coroutine, so the error is kept in the task and reaches the caller
            // when it awaits the result.
            throw std::runtime_error("boom");
        }
        co_return sessions;
    }
    QCoro::Task<> reportCapabilities() override {
        ++reports;
        co_return;
    }
};

api::SessionSessionInfo session(const QString& id, const QString& client = "Zirv") {
    api::SessionSessionInfo s;
    s.id = id;
    s.client = client;
    s.deviceName = "Device " + id;
    return s;
}

// The arguments run position, paused, muted, volume. An empty optional means the field is absent,
// which is not the same as 0 or false.
api::PlayerStateInfo playState(std::optional<qint64> position, std::optional<bool> paused,
                               std::optional<bool> muted, std::optional<qint64> volume) {
    api::PlayerStateInfo p;
    p.positionTicks = position;
    p.isPaused = paused;
    p.isMuted = muted;
    p.volumeLevel = volume;
    return p;
}

}  // namespace

Q_DECLARE_METATYPE(api::PlayerStateInfo)

class TestPlayOnDeviceNotifier : public QObject {
    Q_OBJECT

    std::unique_ptr<TestClock> clock;
    ScriptedRandom random;
    std::unique_ptr<FakeEmbySocket> server;
    std::unique_ptr<WebSocketManager> manager;
    std::unique_ptr<RemoteCommandBus> bus;
    std::unique_ptr<FakeSessions> client;
    std::unique_ptr<PlayOnDeviceNotifier> notifier;
    int frames = 0;

    void connectManager() {
        resultOf(manager->open("tok", "dev", server->address(), QString()));
        QTRY_COMPARE(server->openConnections(), 1);
    }
    // Sends one frame and returns once the manager has passed it on. The counter is connected
    // after the notifier was built, so a slot connected directly in the notifier's constructor has
    // already run by then.
    void push(const QString& type, const QString& data) {
        const int before = frames;
        server->push(type, data);
        QTRY_COMPARE(frames, before + 1);
    }
    // The starting point for the message and command tests: position 10, playing, muted, volume
    // 40. Expected states below differ from it only in what the input changed.
    void selectTarget() {
        auto target = session("t1");
        target.playState = playState(10, false, true, 40);
        notifier->selectSession(target);
    }

private Q_SLOTS:
    // The order follows the references: the manager needs the clock and the random source, the
    // notifier needs the manager, the bus and the client. Replacing the old clock first is
    // possible because `cleanup` has already removed the manager that used it.
    void init() {
        clock = std::make_unique<TestClock>();
        server = std::make_unique<FakeEmbySocket>();
        QVERIFY(server->listen());
        manager = std::make_unique<WebSocketManager>(*clock, random);
        bus = std::make_unique<RemoteCommandBus>();
        client = std::make_unique<FakeSessions>();
        notifier = std::make_unique<PlayOnDeviceNotifier>(*manager, *bus, *client);
        frames = 0;
        connect(manager.get(), &WebSocketManager::messages, this, [this] { ++frames; });
    }
    // The notifier goes first because it refers to the manager, and the manager goes before the
    // server it is connected to.
    void cleanup() {
        notifier.reset();
        manager.reset();
        server.reset();
    }

    // A notifier disposed of while the sessions load is not touched when they
    // arrive, nor when their request fails.
    void aNotifierGoneDuringTheLoadIsLeftAlone_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("sessions") << false;
        QTest::newRow("failure") << true;
    }
    void aNotifierGoneDuringTheLoadIsLeftAlone() {
        QFETCH(bool, fails);
        client->slowOn = clock.get();
        client->fail = fails;
        client->sessions = {session("a")};
        // Runs up to the wait in the fake client and stops there, as the clock has not moved. The
        // load is therefore still open when the notifier is destroyed.
        auto loading = startVoid(notifier->loadSessions());
        QVERIFY(!loading.isDone());
        notifier.reset();
        // Exactly the 1000 ms the fake client sleeps, so the reply or the error arrives now. In
        // both rows the task has to finish without an error of its own.
        clock->advance(1000);
        QVERIFY(loading.wait());
        QVERIFY2(!loading.failed(), qPrintable(loading.errorText()));
        QCOMPARE(client->fetches, 1);
    }

    void capabilitiesAreReportedOnEveryConnection() {
        connectManager();
        QCOMPARE(client->reports, 1);
        server->closeAll();
        QTRY_COMPARE(manager->state(), ConnectionState::reconnecting);
        // The retry waits on the test clock, so without this step the manager would stay in
        // `reconnecting`.
        clock->advanceToNextTimer();
        QTRY_COMPARE(manager->state(), ConnectionState::connected);
        QCOMPARE(client->reports, 2);
    }

    void sessionsMessageWithoutTargetChangesNothing() {
        connectManager();
        QSignalSpy changed(notifier.get(), &PlayOnDeviceNotifier::stateChanged);
        push("Sessions", R"([{"Id":"t1","PlayState":{"PositionTicks":5,"IsPaused":true}}])");
        QCOMPARE(changed.size(), 0);
    }

    // Fields present in the message replace the known ones and absent ones are kept, except the
    // position, which is cleared. In the first row 99, paused and 70 are taken over while muted
    // stays true, giving (99, true, true, 70).
    void sessionsMessages_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<api::PlayerStateInfo>("expected");
        const auto unchanged = playState(10, false, true, 40);
        QTest::newRow("array, target among others")
            << R"([{"Id":"x","PlayState":{"PositionTicks":1}},{"PlayState":{}},{"Id":"t1","PlayState":{"PositionTicks":99,"IsPaused":true,"VolumeLevel":70}}])"
            << playState(99, true, true, 70);
        QTest::newRow("single object")
            << R"({"Id":"t1","PlayState":{"PositionTicks":7}})" << playState(7, false, true, 40);
        QTest::newRow("no position clears it") << R"({"Id":"t1","PlayState":{"IsPaused":true}})"
                                               << playState(std::nullopt, true, true, 40);
        QTest::newRow("no PlayState") << R"({"Id":"t1"})" << unchanged;
        QTest::newRow("PlayState not an object") << R"({"Id":"t1","PlayState":3})" << unchanged;
        // One entry with a bad id spoils the whole message: the second entry matches the target,
        // yet its position 1 is not taken over.
        QTest::newRow("Id not text")
            << R"([{"Id":5,"PlayState":{}},{"Id":"t1","PlayState":{"PositionTicks":1}}])"
            << unchanged;
        QTest::newRow("text data") << R"("t1")" << unchanged;
    }
    void sessionsMessages() {
        QFETCH(QString, data);
        QFETCH(api::PlayerStateInfo, expected);
        connectManager();
        selectTarget();
        QSignalSpy changed(notifier.get(), &PlayOnDeviceNotifier::stateChanged);
        push("Sessions", data);
        QCOMPARE(notifier->state().remotePlayState, std::optional(expected));
        QVERIFY(changed.size() <= 1);  // one message, one change at most
    }

    // The target's entry also says what it plays: an item replaces the one
    // known, no item means it plays nothing, an unreadable one keeps it.
    void sessionsMessagesCarryTheItem_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("name");
        QTest::newRow("another item")
            << R"({"Id":"t1","PlayState":{},"NowPlayingItem":{"Id":"e2","Name":"Next"}})"
            << "Next";
        QTest::newRow("no item") << R"({"Id":"t1","PlayState":{}})"
                                 << "";
        QTest::newRow("null item") << R"({"Id":"t1","PlayState":{},"NowPlayingItem":null})"
                                   << "";
        QTest::newRow("item not an object") << R"({"Id":"t1","PlayState":{},"NowPlayingItem":7})"
                                            << "Known";
        QTest::newRow("item of wrong types")
            << R"({"Id":"t1","PlayState":{},"NowPlayingItem":{"Name":5}})"
            << "Known";
        // Without a `PlayState` the entry is passed over as a whole, so the item it carries is not
        // taken either.
        QTest::newRow("no PlayState") << R"({"Id":"t1","NowPlayingItem":{"Name":"Next"}})"
                                      << "Known";
    }
    void sessionsMessagesCarryTheItem() {
        QFETCH(QString, data);
        QFETCH(QString, name);
        connectManager();
        auto target = session("t1");
        target.nowPlayingItem = api::BaseItemDto{};
        target.nowPlayingItem->name = QStringLiteral("Known");
        notifier->selectSession(target);
        push("Sessions", data);
        const auto& item = notifier->state().remoteMediaItem;
        // No item and an item without a name both read as an empty string here, which is what the
        // rows for "plays nothing" expect.
        QCOMPARE(item ? item->name.value_or(QString()) : QString(), name);
    }

    void playstateCommandsFromTheBus() {
        selectTarget();
        bus->emitPlaystateCommand({"Pause", std::nullopt});
        QTRY_COMPARE(notifier->state().remotePlayState,
                     std::optional(playState(10, true, true, 40)));
        // A seek does not move the known position: the state expected afterwards still has 10, not
        // 500. Unpause follows so that there is a visible change to wait for.
        bus->emitPlaystateCommand({"Seek", 500});
        bus->emitPlaystateCommand({"Unpause", std::nullopt});
        QTRY_COMPARE(notifier->state().remotePlayState,
                     std::optional(playState(10, false, true, 40)));

        notifier->selectSession(std::nullopt);
        QVERIFY(!notifier->state().isCasting);
        QVERIFY(notifier->state().selectedSession);  // kept: the bar looks at isCasting
        // Casting is already off here, but Stop still clears the session that was kept and brings
        // back the default state.
        bus->emitPlaystateCommand({"Stop", std::nullopt});
        QTRY_COMPARE(notifier->state(), PlayOnDeviceState{});
    }

    void loadSessionsKeepsEverySession() {
        // One session has another client name and two share the default one; none of them is
        // filtered out.
        client->sessions = {session("a"), session("b", "Emby Web"), session("c", "Zirv")};
        resultOf(notifier->loadSessions());
        QCOMPARE(notifier->state().availableSessions.size(), 3);
        QVERIFY(!notifier->state().isLoadingDevices);

        // A failed load keeps the earlier list of 3 and still clears the loading flag, and the
        // error does not reach the caller.
        client->fail = true;
        resultOf(notifier->loadSessions());
        QCOMPARE(notifier->state().availableSessions.size(), 3);
        QVERIFY(!notifier->state().isLoadingDevices);

        client->token = false;
        // Remembered before the call, because the two loads above have already been counted.
        // Without a token the list survives and no request is made, though the loading flag still
        // goes on and off.
        const int fetches = client->fetches;
        QSignalSpy changed(notifier.get(), &PlayOnDeviceNotifier::stateChanged);
        resultOf(notifier->loadSessions());
        QCOMPARE(client->fetches, fetches);
        QCOMPARE(changed.size(), 2);  // loading set, then cleared
        QCOMPARE(notifier->state().availableSessions.size(), 3);
    }

    void disconnectAndDisposal() {
        connectManager();
        selectTarget();
        notifier->disconnectDevice();
        QCOMPARE(notifier->state(), PlayOnDeviceState{});

        selectTarget();
        // From here on the notifier has to ignore its inputs while keeping its last state. The
        // message would set position 7 and Stop would clear everything, so finding (10, false,
        // true, 40) rules out both.
        notifier->dispose();
        push("Sessions", R"({"Id":"t1","PlayState":{"PositionTicks":7}})");
        bus->emitPlaystateCommand({"Stop", std::nullopt});
        // Gives a queued delivery the chance to run, so the check below would catch a late
        // reaction.
        QCoreApplication::processEvents();
        QCOMPARE(notifier->state().remotePlayState, std::optional(playState(10, false, true, 40)));
        // Loading after disposal ends without asking the client. The count is 0 because nothing
        // else in this test loads sessions.
        resultOf(notifier->loadSessions());
        QCOMPARE(client->fetches, 0);
    }
};

ZIRV_TEST_MAIN(TestPlayOnDeviceNotifier)
#include "tst_play_on_device_notifier.moc"
