/*
 * Exercises WebSocketManager against in-process fake servers over real sockets: how endpoints are
 * built, which address is tried when, keep-alives, reconnection, message dispatch and closing. Two
 * kinds of time meet here. The manager's timers follow a TestClock that the tests advance by hand,
 * while network traffic needs the real event loop, so a test moves the clock and then polls with
 * QTRY macros or calls processEvents(). Qt Test runs init() and cleanup() around every test
 * function and data row, which gives each a new server and manager. Tests read results from the
 * manager's state and signals, from the server's records and from captured log lines.
 */
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <QCoro/QCoroTask>

#include "core/foundation/ordered_json.h"
#include "core/websocket/websocket_manager.h"
#include "support/fake_emby_server.h"
#include "support/fake_emby_socket.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using namespace websocket;

// Lets std::optional<QString> travel in a QVariant, which the token column of endpoint_data() and
// its QFETCH rely on. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The whole token is searched for in the captured log, so it has to be a text that no unrelated
// log line would contain.
const QString kToken = QStringLiteral("0123456789abcdef");
const QString kDevice = QStringLiteral("device-1");

// Records the clock's time at every state the manager publishes.
struct StateLog {
    QList<ConnectionState> states;
    QList<qint64> connectingAt;
    StateLog(WebSocketManager& manager, const TestClock& clock, QObject* context) {
        QObject::connect(&manager, &WebSocketManager::connectionState, context,
                         [this, &clock](ConnectionState state) {
                             // Every state is kept in order of arrival, repeats included, so
                             // comparing the list also detects a state published twice.
                             states << state;
                             if (state == ConnectionState::connecting) {
                                 // One entry per pass over the address list, not per address. The
                                 // gaps between entries are the reconnection waits, measured in
                                 // test clock time.
                                 connectingAt << clock.elapsedMs();
                             }
                         });
    }
};

// The state the channel is in at the very moment a disconnect completes.
struct CloseObservation {
    // The defaults describe a disconnect that has not finished: still connected, still existing. A
    // check made too early therefore fails instead of passing by accident.
    bool done = false;
    QAbstractSocket::SocketState channelState = QAbstractSocket::ConnectedState;
    bool channelGone = false;
};

// All parameters are taken by value because a coroutine keeps its own copies across the
// suspension, while references could dangle. The QPointer turns null if the socket is deleted in
// the meantime, and the shared result stays valid for whichever of test and coroutine ends last.
QCoro::Task<> observeDisconnect(QCoro::Task<> disconnecting, QPointer<QWebSocket> channel,
                                std::shared_ptr<CloseObservation> seen) {
    co_await std::move(disconnecting);
    // Sampled directly after the await, before control returns to the event loop. Looking later
    // from the test would hide a socket that closed only after the disconnect had reported
    // completion.
    seen->channelGone = channel.isNull();
    if (channel) {
        seen->channelState = channel->state();
    }
    // Set last, so a test that polls this flag finds the other two fields already filled in.
    seen->done = true;
}

}  // namespace

class TestWebSocketManager : public QObject {
    Q_OBJECT

    TestClock clock;
    ScriptedRandom random{0.5};  // 500 ms of jitter on every reconnection
    std::unique_ptr<FakeEmbySocket> server;
    // Declared after the clock and the random source it is built with, so it is destroyed before
    // them.
    std::unique_ptr<WebSocketManager> manager;

    // A frame larger than every buffer between client and a deaf server: the
    // client's writes, and with them its closing handshake, cannot complete.
    void jamTheConnection() {
        // Needs an open connection, and has to be called before close() so that the frame is
        // queued ahead of the closing handshake.
        manager->sendMessage(SessionMessageType::forceKeepAlive,
                             Json(std::string(24 * 1024 * 1024, 'x')));
    }

    void connectTo(const QString& local, const QString& remote = QString(),
                   std::optional<QString> manual = std::nullopt) {
        // Waits for the pass to end, so a test can check the state on the next line. A test that
        // must move the clock during a pass calls open() itself and keeps the task.
        resultOf(manager->open(kToken, kDevice, local, remote, manual));
    }

private Q_SLOTS:
    void init() {
        // The previous manager is already gone through cleanup(), so no live object has timers on
        // the clock that is replaced here. Time starts at 0 again, which the absolute times in the
        // reconnection tests count on.
        clock = TestClock();
        random.setValue(0.5);
        server = std::make_unique<FakeEmbySocket>();
        QVERIFY(server->listen());
        manager = std::make_unique<WebSocketManager>(clock, random);
    }
    void cleanup() {
        // The manager goes first, so it never sees its server vanish and starts no reconnection
        // between two tests.
        manager.reset();
        server.reset();
    }

    void endpoint_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QString>("endpoint");
        const std::optional<QString> token = QStringLiteral("tok");
        // https becomes wss, and http or a missing scheme becomes ws. The path here already has
        // /emby, so its trailing slash is dropped and only /socket is added. The token, when there
        // is one, comes before the device in the query.
        QTest::newRow("https with port and /emby/")
            << "https://media.example.org:8920/emby/" << token
            << "wss://media.example.org:8920/emby/socket?api_key=tok&deviceId=device-1";
        QTest::newRow("no scheme, no token")
            << "192.168.1.5:8096" << std::optional<QString>()
            << "ws://192.168.1.5:8096/emby/socket?deviceId=device-1";
        QTest::newRow("empty token left out")
            << "http://host:8096" << std::optional<QString>(QString())
            << "ws://host:8096/emby/socket?deviceId=device-1";
        QTest::newRow("http") << "http://host:8096" << token
                              << "ws://host:8096/emby/socket?api_key=tok&deviceId=device-1";
        // The text "//emby.example.com" contains "/emby". A search over the whole address would
        // take the path segment as present and leave it out; only the path may be searched.
        QTest::newRow("host named emby")
            << "https://emby.example.com" << token
            << "wss://emby.example.com/emby/socket?api_key=tok&deviceId=device-1";
        // The same trap appears once a scheme has been put in front of the bare host.
        QTest::newRow("host named emby, no scheme")
            << "emby.example.com:8096" << token
            << "ws://emby.example.com:8096/emby/socket?api_key=tok&deviceId=device-1";
        // Here "//socket.example.com" contains "/socket", so a search of the whole address would
        // stop at /emby and never add the socket segment.
        QTest::newRow("host named socket")
            << "http://socket.example.com/emby" << token
            << "ws://socket.example.com/emby/socket?api_key=tok&deviceId=device-1";
        QTest::newRow("/emby as start of a segment")
            << "http://host/embyserver" << token
            << "ws://host/embyserver/socket?api_key=tok&deviceId=device-1";
        // Both segments are there already, so nothing is added but the query.
        QTest::newRow("already complete") << "http://host/emby/socket" << token
                                          << "ws://host/emby/socket?api_key=tok&deviceId=device-1";
        QTest::newRow("only /socket") << "http://host/socket" << token
                                      << "ws://host/socket/emby?api_key=tok&deviceId=device-1";
        QTest::newRow("sub-path")
            << "https://example.net/media/" << token
            << "wss://example.net/media/emby/socket?api_key=tok&deviceId=device-1";
    }
    void endpoint() {
        QFETCH(QString, address);
        QFETCH(std::optional<QString>, token);
        QFETCH(QString, endpoint);
        // The comparison is made on the full string, so the order of the query items counts as
        // well as their values.
        QCOMPARE(WebSocketManager::buildSocketEndpoint(address, kDevice, token).toString(),
                 endpoint);
    }

    void connectsToTheSocketPathAndKeepsTheTokenOutOfTheLog() {
        // Capturing starts before the connect, since the endpoint is logged while connecting.
        LogCapture logs;
        StateLog states(*manager, clock, this);
        connectTo(server->address());

        QCOMPARE(manager->state(), ConnectionState::connected);
        // The inner parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        QCOMPARE(states.states, (QList{ConnectionState::connecting, ConnectionState::connected}));
        QCOMPARE(server->handshakes().size(), 1);
        QCOMPARE(server->handshakes()[0].path(), QStringLiteral("/emby/socket"));
        QCOMPARE(server->handshakes()[0].query(),
                 QStringLiteral("api_key=") + kToken + QStringLiteral("&deviceId=") + kDevice);
        // The masked line proves that the endpoint was logged at all. Without it, the check that
        // the token is absent would also pass on an empty log.
        QVERIFY(!logs.linesContaining(QStringLiteral("api_key=******")).isEmpty());
        QVERIFY(logs.linesContaining(kToken).isEmpty());
    }

    // The endpoint derived from the HTTP address reaches the same server.
    void connectsOnTheHttpServersOwnPort() {
        FakeEmbyServer http;
        FakeEmbySocket socket;
        socket.attachTo(http);
        resultOf(manager->open(kToken, kDevice, http.url(), QString()));
        QCOMPARE(manager->state(), ConnectionState::connected);
        QCOMPARE(socket.handshakes().size(), 1);
        QCOMPARE(socket.handshakes()[0].path(), QStringLiteral("/emby/socket"));
        QSignalSpy all(manager.get(), &WebSocketManager::messages);
        // The client can see the handshake answered before the server side counts the connection.
        // Waiting here makes sure that push() has a connection to write to.
        QTRY_COMPARE(socket.openConnections(), 1);
        socket.push("RestartRequired");
        QTRY_COMPARE(all.size(), 1);
    }

    void keepAliveEveryThirtySeconds() {
        connectTo(server->address());
        QTRY_COMPARE(server->openConnections(), 1);
        // One millisecond short of the interval, so the next two checks pin the keep-alive to
        // exactly 30,000 ms after connecting.
        clock.advance(29'999);
        QCoreApplication::processEvents();
        QVERIFY(server->frames().isEmpty());  // no start message without startMessageListener
        clock.advance(1);
        QTRY_COMPARE(server->frames().size(), 1);
        QCOMPARE(server->frames()[0], QStringLiteral(R"({"MessageType":"KeepAlive"})"));
        clock.advance(60'000);
        // Another 60 s holds two more intervals, so the total goes from one to three. The timer
        // repeats and does not depend on any answer.
        QTRY_COMPARE(server->framesOfType("KeepAlive").size(), 3);
    }

    void deadServerGetsFiveReconnectionsThenError() {
        // With the listener gone, each connection attempt fails quickly by itself and no handshake
        // timeout adds to the measured times.
        server->stop();
        StateLog states(*manager, clock, this);
        connectTo(server->address());
        for (int pass = 1; pass <= 5; ++pass) {
            QTRY_COMPARE(manager->state(), ConnectionState::reconnecting);
            QVERIFY(clock.advanceToNextTimer());
            // The attempt fails through the event loop while the test clock stands still. Passes
            // one to four end in reconnecting, the fifth in error, so the wait is only for
            // connecting to be left.
            QTRY_VERIFY(manager->state() != ConnectionState::connecting);
        }
        QCOMPARE(manager->state(), ConnectionState::error);
        // 1, 2, 4, 8 and 16 s, each with its 500 ms of jitter.
        QCOMPARE(states.connectingAt, (QList<qint64>{0, 1500, 4000, 8500, 17000, 33500}));
        QCOMPARE(clock.activeTimers(), 0);
        // Ten minutes more bring no attempt: the count stays at the first connect plus five
        // reconnections.
        clock.advance(600'000);
        QCOMPARE(states.connectingAt.size(), 6);

        // A later connect, the server back, starts over.
        QVERIFY(server->listen());
        connectTo(server->address());
        QCOMPARE(manager->state(), ConnectionState::connected);
    }

    // Waits of 1 s and 2 s while the server is away, then 4 s, after which it
    // answers; once it has, the next loss waits 1 s again, then 2 s. Each wait
    // carries the jitter drawn when it was scheduled.
    void backOffStartsAgainAfterAGoodConnection() {
        StateLog states(*manager, clock, this);
        connectTo(server->address());
        const auto waitFor = [this] { return clock.nextDue() - clock.elapsedMs(); };
        const auto failAndSchedule = [this](double nextJitter) {
            // The jitter has to be set before the timer fires, because the failure of that attempt
            // draws it for the following wait. With 0.5 set, the failure of the 1250 ms attempt
            // schedules 2000 + 500 = 2500 ms.
            random.setValue(nextJitter);
            QVERIFY(clock.advanceToNextTimer());
            QTRY_COMPARE(manager->state(), ConnectionState::reconnecting);
        };

        random.setValue(0.25);
        server->stop();
        QTRY_COMPARE(manager->state(), ConnectionState::reconnecting);
        QCOMPARE(waitFor(), 1250);
        failAndSchedule(0.5);
        QCOMPARE(waitFor(), 2500);
        failAndSchedule(0.75);
        QCOMPARE(waitFor(), 4750);
        // The manager still retries the address it was given at the start, so the server has to
        // come back on the same port.
        QVERIFY(server->listen());
        QVERIFY(clock.advanceToNextTimer());
        QTRY_COMPARE(manager->state(), ConnectionState::connected);
        // The sums of the waits so far: 1250, then 1250 + 2500 = 3750, then 3750 + 4750 = 8500.
        QCOMPARE(states.connectingAt, (QList<qint64>{0, 1250, 3750, 8500}));

        random.setValue(0.125);
        server->stop();
        QTRY_COMPARE(manager->state(), ConnectionState::reconnecting);
        QCOMPARE(waitFor(), 1125);  // the first step again, not 8 s
        failAndSchedule(0.0);
        QCOMPARE(waitFor(), 2000);
        // Four attempts up to the good connection and one after the second loss. The 2000 ms wait
        // is scheduled but has not run out.
        QCOMPARE(states.connectingAt.size(), 5);
    }

    void everyAddressIsTriedInPriorityOrder() {
        server->setMode(FakeEmbySocket::Mode::refuse);
        const QString same = server->address();
        connectTo(same, same, same);
        // One server stands in for all three addresses and records refused handshakes too, so
        // three records mean that each address was tried once. Only then does the manager schedule
        // a reconnection: the wait follows a whole pass, not a single address.
        QCOMPARE(server->handshakes().size(), 3);
        QCOMPARE(manager->state(), ConnectionState::reconnecting);

        // The arguments come as local, remote, manual, but the order of trying is local, manual,
        // remote.
        const auto list = WebSocketManager::buildAddressList("r-local", "r-remote", "r-manual");
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].mode, ConnectionMode::local);
        QCOMPARE(list[1].mode, ConnectionMode::manual);
        QCOMPARE(list[2].url, QStringLiteral("r-remote"));
        QVERIFY(WebSocketManager::buildAddressList("", "", QString()).isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 resultOf(manager->open(kToken, kDevice, "", "")));
    }

    void silentAddressTimesOutAfterFiveSeconds() {
        FakeEmbySocket remote;
        QVERIFY(remote.listen());
        server->setMode(FakeEmbySocket::Mode::stall);
        // The task is kept rather than waited for. Its timeout runs on the test clock, so waiting
        // here would block before the clock could be advanced.
        auto pass = manager->open(kToken, kDevice, server->address(), remote.address());
        // Makes sure the first address has received the request and is really being waited on
        // before time moves.
        QTRY_COMPARE(server->handshakes().size(), 1);
        clock.advance(4'999);
        QCoreApplication::processEvents();
        QCOMPARE(remote.handshakes().size(), 0);
        clock.advance(1);
        resultOf(std::move(pass));
        QCOMPARE(remote.handshakes().size(), 1);
        QCOMPARE(manager->state(), ConnectionState::connected);
    }

    void sessionsStartAfterLoginAndAfterReconnection() {
        connectTo(server->address());
        manager->startMessageListener();
        // Sent by hand with its own data, unlike the listener's start message, which has no Data
        // member at all.
        manager->sendMessage(SessionMessageType::sessionsStart, Json("0,1500"));
        QTRY_COMPARE(server->frames().size(), 2);
        QCOMPARE(server->frames(),
                 (QStringList{R"({"MessageType":"SessionsStart"})",
                              R"({"MessageType":"SessionsStart","Data":"0,1500"})"}));

        // Clears the frames of the first connection, so the one counted below can only come from
        // the new one.
        server->clearRecords();
        StateLog states(*manager, clock, this);
        server->closeAll();
        QTRY_COMPARE(manager->state(), ConnectionState::reconnecting);
        QCOMPARE(clock.nextDue() - clock.elapsedMs(), 1500);  // 1 s plus jitter again
        clock.advanceToNextTimer();
        QTRY_COMPARE(manager->state(), ConnectionState::connected);
        QTRY_COMPARE(server->frames().size(), 1);
        // Nothing in the test sends this frame: the manager repeats the session start by itself
        // after reconnecting, this time with an empty object as data.
        QCOMPARE(server->frames()[0],
                 QStringLiteral(R"({"MessageType":"SessionsStart","Data":{}})"));
    }

    void publishesMessagesByTypeAcrossReconnections() {
        // Obtained before any connection exists. The stream belongs to the message type and not to
        // a socket, which is why the last line of this test gets the same pointer back.
        MessageStream* library = manager->onMessageType(SessionMessageType::libraryChanged);
        QSignalSpy byType(library, &MessageStream::message);
        QSignalSpy all(manager.get(), &WebSocketManager::messages);
        connectTo(server->address());
        QTRY_COMPARE(server->openConnections(), 1);

        server->push("LibraryChanged", R"({"ItemsAdded":["a"]})");
        server->push("SomethingNew", R"([1,2])");
        server->pushText("not json at all");
        server->pushText(R"({"MessageType":42})");
        server->push("librarychanged");
        // Five frames give three messages: the text that is not JSON and the one with a numeric
        // type are dropped. The last frame sent is a valid one, so the third message shows that
        // all earlier frames have been handled.
        QTRY_COMPARE(all.size(), 3);
        // The type is matched without regard to case, so "librarychanged" reaches this stream too.
        QCOMPARE(byType.size(), 2);
        const auto unknown = all[1][0].value<WebSocketMessage>();
        QCOMPARE(unknown.type, SessionMessageType::unknown);
        QCOMPARE(QString::fromStdString(unknown.data->dump()), QStringLiteral("[1,2]"));

        // A restored sign-in disconnects and connects again: the subscription stays.
        resultOf(manager->close());
        QCOMPARE(manager->state(), ConnectionState::disconnected);
        connectTo(server->address());
        QTRY_COMPARE(server->openConnections(), 1);
        server->push("LibraryChanged", "{}");
        QTRY_COMPARE(byType.size(), 3);
        QCOMPARE(manager->onMessageType(SessionMessageType::libraryChanged), library);
    }

    // A frame is read only up to the nesting every reader accepts; a deeper one,
    // however deep, is dropped with a warning and the connection goes on.
    void framesNestedTooDeepAreDropped_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("levels");  // below the frame's own object
        QTest::addColumn<bool>("delivered");
        // The frame's own object is level 1, so 1023 arrays inside it reach exactly 1024. For
        // objects the sum is 1 + 1022 + 1 for the number in the middle.
        QTest::newRow("arrays at the limit") << "["
                                             << "]" << 1023 << true;
        QTest::newRow("arrays one deeper") << "["
                                           << "]" << 1024 << false;
        // A value's level counts the containers around it and itself: the
        // number inside the innermost object is a level of its own.
        QTest::newRow("objects at the limit") << "{\"a\":"
                                              << "}" << 1022 << true;
        QTest::newRow("objects one deeper") << "{\"a\":"
                                            << "}" << 1023 << false;
        QTest::newRow("arrays, tens of thousands") << "["
                                                   << "]" << 100000 << false;
        QTest::newRow("objects, tens of thousands") << "{\"a\":"
                                                    << "}" << 100000 << false;
        QTest::newRow("cut short, too deep") << "["
                                             << "" << 100000 << false;
    }
    void framesNestedTooDeepAreDropped() {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, levels);
        QFETCH(bool, delivered);
        QSignalSpy all(manager.get(), &WebSocketManager::messages);
        connectTo(server->address());
        QTRY_COMPARE(server->openConnections(), 1);
        LogCapture log;
        // An object needs a value after its key to be valid JSON, while an innermost array may
        // stay empty.
        const QString innermost = open.startsWith(u'{') ? QStringLiteral("1") : QString();
        server->push("LibraryChanged", open.repeated(levels) + innermost + close.repeated(levels));
        // A marker behind the frame under test. Frames arrive in order, so once this one is
        // published the fate of the deep one is settled, and the connection is shown to have
        // survived it.
        server->push("UserDataChanged", "{}");
        QTRY_COMPARE(all.size(), delivered ? 2 : 1);
        QCOMPARE(all.last()[0].value<WebSocketMessage>().type, SessionMessageType::userDataChanged);
        QCOMPARE(log.linesContaining("消息解析失败: JSON nested deeper than 1024 levels").size(),
                 delivered ? 0 : 1);
        QCOMPARE(server->openConnections(), 1);
    }

    void connectAgainWhileConnectedKeepsOneConnection() {
        connectTo(server->address());
        QTRY_COMPARE(server->openConnections(), 1);
        connectTo(server->address());
        // The second connect replaces the first socket instead of adding to it. Two open sockets
        // would deliver each server message twice.
        QTRY_COMPARE(server->closedConnections(), 1);
        QCOMPARE(server->openConnections(), 1);
        QSignalSpy all(manager.get(), &WebSocketManager::messages);
        server->push("UserUpdated");
        QTRY_COMPARE(all.size(), 1);
        // Gives a duplicate the chance to arrive, since the wait above ends at the first message.
        QCoreApplication::processEvents();
        QCOMPARE(all.size(), 1);
        QCOMPARE(manager->state(), ConnectionState::connected);
    }

    void disconnectStartsNoReconnection() {
        connectTo(server->address());
        QSignalSpy states(manager.get(), &WebSocketManager::connectionState);
        resultOf(manager->close());
        QTRY_COMPARE(server->openConnections(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!states.isEmpty());
        // Any number of disconnected signals is accepted here, but no connecting or reconnecting
        // in between.
        for (const auto& args : states) {
            QCOMPARE(args[0].value<ConnectionState>(), ConnectionState::disconnected);
        }
        QCOMPARE(clock.activeTimers(), 0);
        manager->sendMessage(SessionMessageType::keepAlive);  // logged, not sent
    }

    // A restored sign-in disconnects and then connects: the old socket must be
    // closed by the time the disconnect is over, not merely asked to close.
    void disconnectCompletesOnceTheSocketIsClosed() {
        connectTo(server->address());
        QTRY_COMPARE(server->openConnections(), 1);
        // The socket is a child of the manager, which lets the test watch it without access to
        // private members.
        const auto channels = manager->findChildren<QWebSocket*>();
        QCOMPARE(channels.size(), 1);
        QSignalSpy states(manager.get(), &WebSocketManager::connectionState);
        auto seen = std::make_shared<CloseObservation>();
        auto watching = observeDisconnect(manager->close(), channels[0], seen);

        QTRY_VERIFY(seen->done);
        QVERIFY(seen->channelGone || seen->channelState == QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(server->closedConnections(), 1);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states[0][0].value<ConnectionState>(), ConnectionState::disconnected);
        QCOMPARE(clock.activeTimers(), 0);
    }

    // A connection that cannot finish closing holds a disconnect up for a short
    // while only; the socket is then dropped.
    void disconnectFromADeafServerEndsAfterTheBoundedWait() {
        server->setMode(FakeEmbySocket::Mode::deaf);
        connectTo(server->address());
        QCOMPARE(manager->state(), ConnectionState::connected);
        const auto channels = manager->findChildren<QWebSocket*>();
        QCOMPARE(channels.size(), 1);
        jamTheConnection();
        auto seen = std::make_shared<CloseObservation>();
        auto watching = observeDisconnect(manager->close(), channels[0], seen);

        // Real time passes while the test clock stands still, which shows that the close is truly
        // blocked and not just slow.
        QTest::qWait(50);
        QVERIFY(!seen->done);
        // Stops one millisecond before the limit, so the following step shows that the timeout
        // itself ends the wait.
        clock.advance(WebSocketManager::kCloseTimeout.count() - 1);
        QCoreApplication::processEvents();
        QVERIFY(!seen->done);
        clock.advance(1);
        QTRY_VERIFY(seen->done);
        QVERIFY(seen->channelGone || seen->channelState == QAbstractSocket::UnconnectedState);
        QCOMPARE(manager->state(), ConnectionState::disconnected);
        QCOMPARE(clock.activeTimers(), 0);
    }

    // A manager that goes away while a disconnect waits ends that wait.
    void destroyingTheManagerEndsAWaitingDisconnect() {
        server->setMode(FakeEmbySocket::Mode::deaf);
        connectTo(server->address());
        jamTheConnection();
        auto closing = startVoid(manager->close());
        QCoreApplication::processEvents();
        // Confirms that the coroutine is suspended inside close(). Otherwise destroying the
        // manager would prove nothing about waiting tasks.
        QVERIFY(!closing.isDone());
        manager.reset();
        QVERIFY(closing.wait());
        // The wait has to end normally, not through an exception thrown into the caller.
        QVERIFY(!closing.failed());
    }

    // A manager that goes away while a pass waits for its handshake ends that
    // pass, and nothing of it runs on: no timer is left behind.
    void destroyingTheManagerEndsAWaitingOpen() {
        server->setMode(FakeEmbySocket::Mode::stall);
        auto opening = startVoid(manager->open(kToken, kDevice, server->address(), QString()));
        QTRY_COMPARE(server->handshakes().size(), 1);
        QVERIFY(!opening.isDone());
        manager.reset();
        QVERIFY(opening.wait());
        QVERIFY(!opening.failed());
        QCOMPARE(clock.activeTimers(), 0);
    }

    // A connect made while the disconnect still waits owns the state from then on.
    void connectDuringTheCloseKeepsItsState() {
        FakeEmbySocket deaf;
        deaf.setMode(FakeEmbySocket::Mode::deaf);
        QVERIFY(deaf.listen());
        resultOf(manager->open(kToken, kDevice, deaf.address(), QString()));
        jamTheConnection();
        auto closing = startVoid(manager->close());
        connectTo(server->address());
        QCOMPARE(manager->state(), ConnectionState::connected);
        // Lets the old close run into its timeout while the new connection is up. If it then
        // published its disconnected state, the check below would fail.
        clock.advance(WebSocketManager::kCloseTimeout.count());
        QVERIFY(closing.wait());
        QCoreApplication::processEvents();
        QCOMPARE(manager->state(), ConnectionState::connected);
        QCOMPARE(server->openConnections(), 1);
    }

    // The end of the connection a disconnect closed must not tear down the
    // connection made right after it.
    void replacedConnectionEndIsIgnored() {
        connectTo(server->address());
        QTRY_COMPARE(server->openConnections(), 1);
        resultOf(manager->close());
        connectTo(server->address());
        QTRY_COMPARE(server->openConnections(), 1);
        QTRY_COMPARE(server->closedConnections(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(manager->state(), ConnectionState::connected);
        // The clock has not moved since the connect, so the next timer is a full keep-alive
        // interval away. A reconnection scheduled by mistake would be due after 1500 ms and show
        // up here first.
        QCOMPARE(clock.nextDue() - clock.elapsedMs(), 30'000);  // only the keep-alive runs
    }

    void connectDuringAPassStartsOver() {
        FakeEmbySocket live;
        QVERIFY(live.listen());
        server->setMode(FakeEmbySocket::Mode::stall);
        auto stalled = manager->open(kToken, kDevice, server->address(), QString());
        QTRY_COMPARE(server->handshakes().size(), 1);
        connectTo(live.address());
        QCOMPARE(manager->state(), ConnectionState::connected);
        // The stalled server never answers, so this returns only because the second connect ended
        // the first pass.
        resultOf(std::move(stalled));
        // Longer than the 5 s handshake timeout plus the first reconnection wait of 1.5 s. Had the
        // replaced pass left a timer behind, the stalled server would see a second handshake or
        // the state would change.
        clock.advance(10'000);
        QCoreApplication::processEvents();
        QCOMPARE(manager->state(), ConnectionState::connected);
        QCOMPARE(server->handshakes().size(), 1);
    }
};

ZIRV_TEST_MAIN(TestWebSocketManager)
#include "tst_websocket_manager.moc"
