/*
 * Checks how RemoteCommandBus passes remote commands from its emit methods to listeners over five
 * separate streams. Listeners added with the on... methods are called later from the event loop,
 * so those tests wait with QTRY_COMPARE. QSignalSpy records a signal during the emit itself, so
 * the other tests can count straight away. The last tests cover the frame number a command may
 * carry, by which the bus drops a command that reaches it twice.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/websocket/remote_command_bus.h"
#include "support/test_main.h"

using namespace websocket;

// Collects what one listener receives from one stream.
template <typename Event>
struct Received {
    QList<Event> events;
};

class TestRemoteCommandBus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deliversAfterEmitInOrderToEveryListener() {
        RemoteCommandBus bus;
        QObject context;
        Received<RemotePlaystateCommand> first, second;
        // Both listeners share one context object but are separate subscriptions, so each must get
        // every event.
        bus.onPlaystateCommand(&context, [&](const auto& c) { first.events << c; });
        bus.onPlaystateCommand(&context, [&](const auto& c) { second.events << c; });

        bus.emitPlaystateCommand({QStringLiteral("Pause"), std::nullopt});
        bus.emitPlaystateCommand({QStringLiteral("Seek"), 1'000'000});
        QVERIFY(first.events.isEmpty());  // delivery follows the emit, never inside it

        // Runs the event loop until both events have arrived. A plain QCOMPARE would still see the
        // empty list checked above.
        QTRY_COMPARE(first.events.size(), 2);
        QCOMPARE(first.events, second.events);
        QCOMPARE(first.events[0].command, QStringLiteral("Pause"));
        QCOMPARE(first.events[1].seekPositionTicks, std::optional<qint64>(1'000'000));
    }

    void eventWithoutListenerIsLost() {
        RemoteCommandBus bus;
        QObject context;
        // Sent while nobody listens. The bus must not keep it for the listener added two lines
        // further down.
        bus.emitDisplayMessage({QStringLiteral("early"), QString()});
        Received<RemoteDisplayMessage> late;
        bus.onDisplayMessage(&context, [&](const auto& m) { late.events << m; });
        bus.emitDisplayMessage({QString(), QStringLiteral("only text")});
        QTRY_COMPARE(late.events.size(), 1);
        // Gives a wrongly kept "early" message another chance to arrive; without this round the
        // second count would prove little.
        QCoreApplication::processEvents();
        QCOMPARE(late.events.size(), 1);
        // Empty parts reach the listener unchanged.
        QCOMPARE(late.events[0].header, QString());
        QCOMPARE(late.events[0].text, QStringLiteral("only text"));
    }

    void streamsAreSeparate() {
        RemoteCommandBus bus;
        QSignalSpy play(&bus, &RemoteCommandBus::playCommands);
        QSignalSpy playstate(&bus, &RemoteCommandBus::playstateCommands);
        QSignalSpy general(&bus, &RemoteCommandBus::generalCommands);
        QSignalSpy display(&bus, &RemoteCommandBus::displayMessages);
        QSignalSpy status(&bus, &RemoteCommandBus::serverStatusEvents);

        // No event loop runs in this test: the spies have counted by the time each emit returns.
        bus.emitServerStatus({ServerStatusType::restarting});
        bus.emitGeneralCommand({QStringLiteral("SetVolume"), {{"Volume", "50"}}});

        QCOMPARE(status.size(), 1);
        QCOMPARE(general.size(), 1);
        // Adding the sizes checks three streams at once, as the sum is 0 only if each of them is
        // empty.
        QCOMPARE(play.size() + playstate.size() + display.size(), 0);
        QCOMPARE(logText(ServerStatusType::restartRequired),
                 QStringLiteral("ServerStatusType.restartRequired"));
    }

    // The shell and the event handler both pass the same "Playstate" frame on:
    // it must act once, or a PlayPause would undo itself.
    void sameFrameByTwoRoutesIsDeliveredOnce() {
        RemoteCommandBus bus;
        QSignalSpy playstate(&bus, &RemoteCommandBus::playstateCommands);
        QSignalSpy play(&bus, &RemoteCommandBus::playCommands);
        // The last value, 7, is the number of the frame the command was read from. Two commands
        // with the same number on one stream count as one.
        RemotePlaystateCommand fromFrame{QStringLiteral("PlayPause"), std::nullopt, 7};

        bus.emitPlaystateCommand(fromFrame);
        bus.emitPlaystateCommand(fromFrame);
        // Frame 7 was already seen on the playstate stream, yet it passes here because this is the
        // first time on the play stream.
        bus.emitPlayCommand({{QStringLiteral("a")}, QStringLiteral("PlayNow"), std::nullopt, 7});
        // Same command text but a new frame number: the user pressed the button again, so it must
        // act again.
        bus.emitPlaystateCommand({QStringLiteral("PlayPause"), std::nullopt, 8});
        // Commands not read from a frame are never merged.
        bus.emitPlaystateCommand({QStringLiteral("NextTrack"), std::nullopt, 0});
        bus.emitPlaystateCommand({QStringLiteral("NextTrack"), std::nullopt, 0});

        // Frame 7 counts once, frame 8 once and the two commands numbered 0 both count: 1 + 1 + 2
        // = 4.
        QCOMPARE(playstate.size(), 4);
        QCOMPARE(play.size(), 1);  // each stream keeps its own memory
    }

    // The bus remembers the last 64 frames (by the manager's frame count, whatever
    // stream they went to): a repeat within them is the same frame by another
    // route, a sequence further back is not remembered and acts again.
    void repeatsAreRecognisedWithinTheLast64Frames_data() {
        // The columns hold the frame numbers sent between the first and the second sending of
        // frame 1, by stream. The last one says whether the second sending gets through.
        QTest::addColumn<QList<int>>("playstateBetween");
        QTest::addColumn<QList<int>>("generalBetween");
        QTest::addColumn<bool>("deliveredAgain");
        // Both ends are included, so range(2, 71) gives 70 frames.
        auto range = [](int from, int to) {
            QList<int> frames;
            for (int f = from; f <= to; ++f) {
                frames << f;
            }
            return frames;
        };
        QTest::newRow("right after") << QList<int>{} << QList<int>{} << false;
        // What counts is the distance to the newest number, not how many commands came. With 64 as
        // the newest, 64 - 1 = 63 and frame 1 is still known.
        QTest::newRow("63 frames on") << QList<int>{64} << QList<int>{} << false;
        // The first distance that is too far: 65 - 1 = 64.
        QTest::newRow("64 frames on") << QList<int>{65} << QList<int>{} << true;
        QTest::newRow("70 frames on, each on this stream") << range(2, 71) << QList<int>{} << true;
        // The playstate stream sees nothing new here, but frame 71 on the general stream moves the
        // shared window on, so frame 1 is forgotten.
        QTest::newRow("70 frames on, the newest on another stream")
            << QList<int>{} << QList<int>{71} << true;
        // The newest frame is 41, at a distance of 40, so traffic on another stream does not push
        // frame 1 out too early.
        QTest::newRow("40 frames on another stream") << QList<int>{} << range(2, 41) << false;
        QTest::newRow("within the window after a full stream")
            << range(2, 50) << QList<int>{} << false;
    }
    void repeatsAreRecognisedWithinTheLast64Frames() {
        QFETCH(QList<int>, playstateBetween);
        QFETCH(QList<int>, generalBetween);
        QFETCH(bool, deliveredAgain);
        RemoteCommandBus bus;
        QSignalSpy playstate(&bus, &RemoteCommandBus::playstateCommands);
        const auto command = [](int frame) {
            return RemotePlaystateCommand{QStringLiteral("PlayPause"), std::nullopt,
                                          quint64(frame)};
        };

        bus.emitPlaystateCommand(command(1));
        for (int frame : playstateBetween) {
            bus.emitPlaystateCommand(command(frame));
        }
        for (int frame : generalBetween) {
            bus.emitGeneralCommand({QStringLiteral("SetVolume"), {}, quint64(frame)});
        }
        // Taken after all frames in between, so the difference below comes from the repeated frame
        // 1 alone.
        const qsizetype before = playstate.size();
        // Each new frame number on this stream was delivered, and general commands add nothing.
        // For range(2, 71) that is 1 + 70 = 71.
        QCOMPARE(before, 1 + playstateBetween.size());
        bus.emitPlaystateCommand(command(1));
        QCOMPARE(playstate.size() - before, deliveredAgain ? 1 : 0);
    }
};

ZIRV_TEST_MAIN(TestRemoteCommandBus)
#include "tst_remote_command_bus.moc"
