/*
 * Checks what WebSocketEventHandler does with each kind of server frame. A test pushes a frame
 * through a fake server; it travels over a socket to the real WebSocketManager, whose messages
 * signal the handler follows once startListening has been called. The results show up as recorded
 * cache calls, as counters raised by the handler's callbacks, or as signals on the real
 * RemoteCommandBus. Time comes from a test clock, so the refresh delay and the reconnection move
 * only when a test advances it.
 */
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/foundation/ordered_json.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/remote_command_reader.h"
#include "core/websocket/websocket_event_handler.h"
#include "core/websocket/websocket_manager.h"
#include "support/fake_emby_socket.h"
#include "support/pending_task.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using namespace websocket;

namespace {

// Writes down the calls the handler makes, in their order. The coroutines finish without
// suspending, so a handler awaiting them is not held up.
struct RecordingCache : ItemCacheSink {
    QStringList invalidated;
    QStringList stale;
    QList<std::pair<QString, QString>> userData;  // id, JSON text

    QCoro::Task<> invalidateMediaItem(QString itemId) override {
        invalidated << itemId;
        co_return;
    }
    void markStale(const QString& itemId) override { stale << itemId; }
    QCoro::Task<> updateUserData(QString itemId, Json data) override {
        // Kept as compact JSON text, which lets a test compare the whole object, key order
        // included.
        userData.append({itemId, QString::fromStdString(data.dump())});
        co_return;
    }
};

// Counts how often the handler asks for a pass; the tests expect one for each startListening call.
struct CountingReconciler : ReconnectReconciler {
    int passes = 0;
    QCoro::Task<> reconcileAfterReconnect() override {
        ++passes;
        co_return;
    }
};

}  // namespace

class TestWebSocketEventHandler : public QObject {
    Q_OBJECT

    std::unique_ptr<TestClock> clock;
    ScriptedRandom random{0.0};
    std::unique_ptr<FakeEmbySocket> server;
    std::unique_ptr<WebSocketManager> manager;
    std::unique_ptr<RecordingCache> cache;
    std::unique_ptr<CountingReconciler> reconciler;
    std::unique_ptr<RemoteCommandBus> bus;
    std::unique_ptr<WebSocketEventHandler> handler;
    // QtTest runs all test functions on one object, so these counters keep their values between
    // tests until init sets them back to zero.
    int libraryRefreshes = 0;
    int userDataRefreshes = 0;
    int playbackStops = 0;
    int userUpdates = 0;
    QList<QStringList> removedBatches;
    int handledFrames = 0;

    void connectManager() {
        resultOf(manager->open("tok", "dev", server->address(), QString()));
        // Waits until the server counts the connection, so that the next push has a socket to go
        // to.
        QTRY_COMPARE(server->openConnections(), 1);
    }
    // Pushes one frame and waits until the manager has published it.
    void push(const QString& type, const QString& data = QString()) {
        // Read before sending. The wait below is for one more than this, so it works at any point
        // in a test.
        const int before = handledFrames;
        server->push(type, data);
        QTRY_COMPARE(handledFrames, before + 1);
    }

private Q_SLOTS:
    // Builds a new set for each test, in order of need: the manager takes the clock, and the
    // handler takes the manager, cache, reconciler, clock and bus by reference. Replacing the old
    // clock and bus is fine because cleanup has already destroyed the handler and manager that
    // used them.
    void init() {
        clock = std::make_unique<TestClock>();
        server = std::make_unique<FakeEmbySocket>();
        QVERIFY(server->listen());
        manager = std::make_unique<WebSocketManager>(*clock, random);
        cache = std::make_unique<RecordingCache>();
        reconciler = std::make_unique<CountingReconciler>();
        bus = std::make_unique<RemoteCommandBus>();
        handler =
            std::make_unique<WebSocketEventHandler>(*manager, *cache, *reconciler, *clock, *bus);
        libraryRefreshes = userDataRefreshes = playbackStops = userUpdates = handledFrames = 0;
        removedBatches.clear();
        handler->onLibraryChanged = [this] { ++libraryRefreshes; };
        handler->onUserDataChanged = [this] { ++userDataRefreshes; };
        handler->onPlaybackStopped = [this] { ++playbackStops; };
        handler->onUserUpdated = [this] { ++userUpdates; };
        handler->onItemsRemoved = [this](const QStringList& ids) { removedBatches << ids; };
        // The test's own subscription, independent of the handler. That is why push also returns
        // in tests where the handler is not listening.
        connect(manager.get(), &WebSocketManager::messages, this, [this] { ++handledFrames; });
        connectManager();
    }
    // Takes things down from user to used: the handler goes before the manager it refers to, and
    // the manager before the server, so it never sees the server vanish.
    void cleanup() {
        handler.reset();
        manager.reset();
        server.reset();
    }

    void nothingIsHandledBeforeListening() {
        // The manager publishes this frame while the handler is not yet subscribed. It is not made
        // up for later: the count after the second push is 1, not 2.
        push("UserUpdated");
        QCOMPARE(userUpdates, 0);
        handler->startListening();
        QCOMPARE(reconciler->passes, 1);
        push("UserUpdated");
        QCOMPARE(userUpdates, 1);
    }

    void libraryChangesAreDebouncedIntoOneRefresh() {
        handler->startListening();
        push("LibraryChanged", R"({"ItemsRemoved":["r1","r2"],"ItemsUpdated":["u1"]})");
        clock->advance(200);
        push("LibraryChanged", R"({"ItemsAdded":["a1"]})");
        clock->advance(200);
        push("LibraryChanged", R"({"ItemsRemoved":["r3"]})");
        // The cache work happens at once for every message.
        QCOMPARE(cache->invalidated, (QStringList{"r1", "r2", "r3"}));
        QCOMPARE(cache->stale, QStringList{"u1"});
        // The second message removes nothing and so adds no batch; ids from separate messages are
        // not joined.
        QCOMPARE(removedBatches, (QList<QStringList>{{"r1", "r2"}, {"r3"}}));
        // Every message restarts the 500 ms wait. They came at 0, 200 and 400 ms, so the refresh
        // is due at 900: nothing at 899, one call at 900, and none in the ten seconds after.
        clock->advance(499);
        QCOMPARE(libraryRefreshes, 0);
        clock->advance(1);
        QCOMPARE(libraryRefreshes, 1);
        clock->advance(10'000);
        QCOMPARE(libraryRefreshes, 1);
    }

    void whichLibraryChangesRefresh_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("refresh");
        // The folder lists count as changes too, even when no item is named.
        QTest::newRow("collection folders only") << R"({"CollectionFolders":["c"]})" << true;
        QTest::newRow("folders only") << R"({"Folders":["f"]})" << true;
        QTest::newRow("folders removed from") << R"({"FoldersRemovedFrom":["f"]})" << true;
        // The lists decide, not the flag: with nothing in them there is no refresh, although
        // IsEmpty says false.
        QTest::newRow("all empty, IsEmpty false")
            << R"({"ItemsAdded":[],"ItemsRemoved":[],"IsEmpty":false})" << false;
        QTest::newRow("ids as text are not a list") << R"({"ItemsAdded":"a,b"})" << false;
        QTest::newRow("data not an object") << R"(["a"])" << false;
    }
    void whichLibraryChangesRefresh() {
        QFETCH(QString, data);
        QFETCH(bool, refresh);
        handler->startListening();
        push("LibraryChanged", data);
        // Looked at before the clock moves, because a refresh that has run is no longer pending.
        QCOMPARE(handler->isRefreshPending(), refresh);
        clock->advance(500);
        QCOMPARE(libraryRefreshes, refresh ? 1 : 0);
    }

    void stopListeningCancelsThePendingRefresh() {
        handler->startListening();
        push("LibraryChanged", R"({"ItemsAdded":["a"]})");
        // Must drop the running wait as well as the subscription, or the refresh would still fire
        // after 500 ms.
        handler->stopListening();
        clock->advance(1000);
        QCOMPARE(libraryRefreshes, 0);
        // The frame still reaches the manager, but no new wait may start now that the handler has
        // stopped.
        push("LibraryChanged", R"({"ItemsAdded":["a"]})");
        QCOMPARE(handler->isRefreshPending(), false);
    }

    void userDataChanges_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("updated");
        QTest::addColumn<int>("refreshes");
        // The middle entry has no ItemId and is skipped while the others are stored. Three entries
        // still cause a single refresh, as it is counted per message.
        QTest::newRow("list")
            << R"({"UserDataList":[{"ItemId":"a","Played":true},{"Played":false},{"ItemId":"b"}]})"
            << QStringList{"a", "b"} << 1;
        QTest::newRow("entries without ids still refresh")
            << R"({"UserDataList":[{"Played":true}]})" << QStringList{} << 1;
        // An empty list does not end the matter: the handler goes on to the single ItemId and
        // UserData pair.
        QTest::newRow("empty list, single item")
            << R"({"UserDataList":[],"ItemId":"c","UserData":{"IsFavorite":true}})"
            << QStringList{"c"} << 1;
        QTest::newRow("neither") << R"({"UserDataList":[]})" << QStringList{} << 0;
        // A malformed entry stops the handling of this message before its refresh, and the test
        // goes on normally, so the error does not escape.
        QTest::newRow("entry not an object ends the message")
            << R"({"UserDataList":[1]})" << QStringList{} << 0;
    }
    void userDataChanges() {
        QFETCH(QString, data);
        QFETCH(QStringList, updated);
        QFETCH(int, refreshes);
        handler->startListening();
        push("UserDataChanged", data);
        QStringList ids;
        for (const auto& [id, json] : cache->userData) {
            ids << id;
        }
        QCOMPARE(ids, updated);
        // The clock has not been advanced, so this refresh happens at once, unlike the delayed one
        // for library changes.
        QCOMPARE(userDataRefreshes, refreshes);
    }

    void singleUserDataPassesTheUserDataObject() {
        handler->startListening();
        push("UserDataChanged", R"({"ItemId":"c","UserData":{"Played":true,"PlayCount":2}})");
        QCOMPARE(cache->userData.size(), 1);
        // Only the inner UserData object reaches the cache, without the ItemId around it and with
        // its keys in the order sent.
        QCOMPARE(cache->userData[0].second, QStringLiteral(R"({"Played":true,"PlayCount":2})"));
    }

    // The shell of the main window passes "Playstate" (and opens the player for
    // "Play") from the same frames; each command still acts once.
    void remoteCommandsReachTheBusOnce() {
        handler->startListening();
        // If the first subscriptions stayed, PlaybackStopped would be counted twice at the end of
        // this test.
        handler->startListening();  // again: replaces the subscriptions
        QCOMPARE(reconciler->passes, 2);
        // Plays the part of the shell: it reads the same frame as the handler and emits to the
        // same bus. Both commands carry the frame's sequence number, which lets the bus drop the
        // second one.
        connect(manager.get(), &WebSocketManager::messages, this,
                [this](const WebSocketMessage& message) {
                    if (message.type == SessionMessageType::playstate) {
                        if (auto command = RemoteCommandReader::playstate(message)) {
                            bus->emitPlaystateCommand(*command);
                        }
                    }
                });
        QSignalSpy play(bus.get(), &RemoteCommandBus::playCommands);
        QSignalSpy playstate(bus.get(), &RemoteCommandBus::playstateCommands);
        QSignalSpy general(bus.get(), &RemoteCommandBus::generalCommands);
        QSignalSpy display(bus.get(), &RemoteCommandBus::displayMessages);
        QSignalSpy status(bus.get(), &RemoteCommandBus::serverStatusEvents);

        push("Play", R"({"ItemIds":"x, y","StartPositionTicks":100})");
        push("Playstate", R"({"Command":"PlayPause"})");
        push("Playstate", R"({"Command":"NextTrack"})");
        push("GeneralCommand", R"({"Name":"SetVolume","Arguments":{"Volume":50}})");
        push("GeneralCommand", R"({"Name":"DisplayMessage","Arguments":{"Text":"hi"}})");
        push("ServerRestarting");
        // This frame and the next must leave all the counts below as they are.
        push("UserDeleted");
        push("NotificationAdded");
        push("PlaybackStopped");

        QCOMPARE(play.size(), 1);
        // The first index picks the recorded emission, the second its argument, which is unpacked
        // from a QVariant.
        const auto playCommand = play[0][0].value<RemotePlayCommand>();
        QCOMPARE(playCommand.itemIds, (QStringList{"x", "y"}));
        QCOMPARE(playCommand.playCommand, QStringLiteral("PlayNow"));
        // Two frames by two routes make four emits, of which two are delivered.
        QCOMPARE(playstate.size(), 2);
        QCOMPARE(playstate[0][0].value<RemotePlaystateCommand>().command,
                 QStringLiteral("PlayPause"));
        QCOMPARE(general.size(), 1);
        QCOMPARE(general[0][0].value<RemoteGeneralCommand>().arguments.value("Volume"),
                 QStringLiteral("50"));
        QCOMPARE(display.size(), 1);
        QCOMPARE(display[0][0].value<RemoteDisplayMessage>().text, QStringLiteral("hi"));
        QCOMPARE(status.size(), 1);
        QCOMPARE(status[0][0].value<ServerStatusEvent>().type, ServerStatusType::restarting);
        QCOMPARE(playbackStops, 1);
    }

    // A restored sign-in disconnects and connects again; the handler keeps listening.
    void subscriptionsSurviveAReconnection() {
        handler->startListening();
        // The handler is tied to the manager, not to one connection, so a planned close and open
        // needs no second startListening.
        resultOf(manager->close());
        connectManager();
        push("UserUpdated");
        QCOMPARE(userUpdates, 1);

        server->closeAll();
        // Wait for this state before moving the clock: until the manager has noticed the loss,
        // there is no retry to advance to.
        QTRY_COMPARE(manager->state(), ConnectionState::reconnecting);
        clock->advanceToNextTimer();
        QTRY_COMPARE(server->openConnections(), 1);
        push("UserUpdated");
        QCOMPARE(userUpdates, 2);
    }

    void elapsedPrefix() {
        clock->advance(4250);
        // The clock stood still since init, so the tag shows just the 4250 ms, with a sign and
        // padded with zeros to six digits.
        QCOMPARE(handler->elapsedTag(), QStringLiteral("t=+004250ms"));
    }
};

ZIRV_TEST_MAIN(TestWebSocketEventHandler)
#include "tst_websocket_event_handler.moc"
