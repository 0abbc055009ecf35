/*
 * Sends remote commands through a real RemoteCommandBus and checks what the controller makes of
 * them. Playback commands show up as calls on the fake engine, volume commands pass through a real
 * volume controller on the way there, and the rest land in lists the page callbacks fill. Remote
 * wires these together and subscribes the controller. Its two helpers emit a command and then run
 * the event loop, because the effects are checked only after pending events are handled; a test
 * that emits on the bus itself has to run the loop too.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/websocket/remote_command_bus.h"
#include "fake_player_engine.h"
#include "features/player/playback/player_remote_command_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "support/log_capture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using namespace websocket;

using ArgMap = QMap<QString, QString>;

namespace {

// The last value written to an engine property, or an empty text.
QString lastWritten(const FakePlayerEngine& engine, const QString& name) {
    QString out;
    for (const auto& call : engine.calls) {
        // calls also holds commands such as seek, so only writes to this property count. The loop
        // runs to the end because the last write wins; with none, the empty text marks a command
        // as ignored in the tables.
        if (call.kind == u"write" && call.name == name)
            out = call.value;
    }
    return out;
}

// A page around the controller: the real bus, the fake engine, a real
// volume controller, and a record of what reached the page.
struct Remote {
    TestClock clock;
    RemoteCommandBus bus;
    FakePlayerEngine engine;
    // Takes the engine's address and the clock, so both have to be declared before it.
    PlayerVolumeController volume{&engine, clock, [](double) {}};
    QList<int> audio;
    QList<int> subtitles;
    QList<double> rates;
    QStringList page;
    QList<std::pair<QString, std::optional<QString>>> toasts;
    // Declared last and so destroyed first, while the bus, the engine and the volume controller it
    // points to still exist.
    std::unique_ptr<PlayerRemoteCommandController> controller;

    Remote() {
        PlayerRemoteCommandController::Callbacks c;
        // The state is derived from the last write to "pause". Nothing written yet counts as
        // playing.
        c.isPlaying = [this] { return lastWritten(engine, QStringLiteral("pause")) != u"yes"; };
        c.stop = [this] { page.append(QStringLiteral("stop")); };
        c.next = [this] { page.append(QStringLiteral("next")); };
        c.previous = [this] { page.append(QStringLiteral("previous")); };
        c.rateApplied = [this](double r) { rates.append(r); };
        c.displayMessage = [this](QString text, std::optional<QString> header) {
            toasts.append({text, header});
        };
        c.serverStatus = [this](ServerStatusType) { page.append(QStringLiteral("status")); };
        c.toggleFullscreen = [this] { page.append(QStringLiteral("fullscreen")); };
        controller =
            std::make_unique<PlayerRemoteCommandController>(bus, &engine, &volume, std::move(c));
        // The track callbacks are not part of Callbacks and are bound separately, before
        // subscribe(), so that no command can arrive without them.
        controller->bindTrackCallbacks([this](int i) { audio.append(i); },
                                       [this](int i) { subtitles.append(i); });
        controller->subscribe();
    }
    void general(const QString& name, QMap<QString, QString> args = {}) {
        bus.emitGeneralCommand({name, std::move(args), 0});
        // Two turns, so that a command delivered by a posted event, and whatever it posts in turn,
        // is done before the caller checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void playstate(const QString& name, std::optional<qint64> ticks = {}) {
        bus.emitPlaystateCommand({name, ticks, 0});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

}  // namespace

class TestRemoteCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seekGoesToTicksOverTen() {
        Remote r;
        r.playstate(QStringLiteral("Seek"), 600'000'000);
        QCOMPARE(r.engine.calls.size(), 1);
        // 600,000,000 ticks over ten are 60,000,000 microseconds, written as 60.000 seconds, and
        // "absolute" makes it a position and not an offset.
        QCOMPARE(r.engine.calls[0].arguments,
                 (QStringList{QStringLiteral("seek"), QStringLiteral("60.000"),
                              QStringLiteral("absolute")}));
        // A seek without ticks is dropped: the count stays at 1, rather than jumping to 0.
        r.playstate(QStringLiteral("Seek"));
        QCOMPARE(r.engine.calls.size(), 1);
    }

    void setVolume_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("muted");
        QTest::newRow("50") << "50"
                            << "50" << false;
        QTest::newRow("150") << "150"
                             << "150" << false;
        // The volume is in percent and is held at 200, not refused.
        QTest::newRow("250 held at 200") << "250"
                                         << "200" << false;
        // Zero is written to the engine and also sets the muted state.
        QTest::newRow("0 mutes") << "0"
                                 << "0" << true;
        // Only whole numbers are read: "1.5" is neither rounded nor cut to 1, and nothing is
        // written.
        QTest::newRow("decimal ignored") << "1.5"
                                         << "" << false;
    }
    void setVolume() {
        QFETCH(QString, value);
        QFETCH(QString, engine);
        QFETCH(bool, muted);
        Remote r;
        r.general(QStringLiteral("SetVolume"), {{QStringLiteral("Volume"), value}});
        QCOMPARE(lastWritten(r.engine, QStringLiteral("volume")), engine);
        QCOMPARE(r.volume.isMuted(), muted);
    }

    void trackIndexes_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<ArgMap>("args");
        QTest::addColumn<QList<int>>("audio");
        QTest::addColumn<QList<int>>("subtitles");
        using Args = QMap<QString, QString>;
        QTest::newRow("audio 2") << "SetAudioStreamIndex" << Args{{"Index", "2"}} << QList<int>{2}
                                 << QList<int>{};
        QTest::newRow("audio without index")
            << "SetAudioStreamIndex" << Args{} << QList<int>{} << QList<int>{};
        // Text that is no number must not turn into index 0, which could be a real track.
        QTest::newRow("audio abc")
            << "SetAudioStreamIndex" << Args{{"Index", "abc"}} << QList<int>{} << QList<int>{};
        // -1 is passed on as it is and turns subtitles off, so negative values cannot simply be
        // rejected here.
        QTest::newRow("subtitles off")
            << "SetSubtitleStreamIndex" << Args{{"Index", "-1"}} << QList<int>{} << QList<int>{-1};
        // Argument names are case-sensitive, so "index" counts as no index given.
        QTest::newRow("lower-case argument name")
            << "SetSubtitleStreamIndex" << Args{{"index", "3"}} << QList<int>{} << QList<int>{};
    }
    void trackIndexes() {
        QFETCH(QString, command);
        // The alias is needed because QFETCH is a macro and would split QMap<QString, QString> at
        // its comma.
        QFETCH(ArgMap, args);
        QFETCH(QList<int>, audio);
        QFETCH(QList<int>, subtitles);
        Remote r;
        LogCapture log;
        r.general(command, args);
        // Both lists are compared, so an index that reaches the wrong kind of track fails too.
        QCOMPARE(r.audio, audio);
        QCOMPARE(r.subtitles, subtitles);
        // The command is logged even when its argument is unusable, as in three of the rows.
        QVERIFY(
            log.lines().join(u'\n').contains(QStringLiteral("Remote general command: ") + command));
    }

    void playbackRate_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<double>>("applied");
        // A rate has to be above 0; zero and negative values are ignored, not raised to a minimum.
        QTest::newRow("0 ignored") << "0"
                                   << "" << QList<double>{};
        QTest::newRow("-1 ignored") << "-1"
                                    << "" << QList<double>{};
        QTest::newRow("2") << "2"
                           << "2" << QList<double>{2.0};
        // 250 is held at 100, and rateApplied gets the held value, so the page shows the speed the
        // engine was given.
        QTest::newRow("above the maximum") << "250"
                                           << "100" << QList<double>{100.0};
        QTest::newRow("not a number") << "fast"
                                      << "" << QList<double>{};
    }
    void playbackRate() {
        QFETCH(QString, rate);
        QFETCH(QString, engine);
        QFETCH(QList<double>, applied);
        Remote r;
        r.general(QStringLiteral("SetPlaybackRate"), {{QStringLiteral("PlaybackRate"), rate}});
        QCOMPARE(lastWritten(r.engine, QStringLiteral("speed")), engine);
        QCOMPARE(r.rates, applied);
    }

    void playPauseTwiceRestores() {
        Remote r;
        // Nothing has been written yet, so playback counts as running and the first command writes
        // "yes". The second finds that "yes" and writes "no".
        r.playstate(QStringLiteral("PlayPause"));
        QCOMPARE(lastWritten(r.engine, QStringLiteral("pause")), QStringLiteral("yes"));
        r.playstate(QStringLiteral("PlayPause"));
        QCOMPARE(lastWritten(r.engine, QStringLiteral("pause")), QStringLiteral("no"));
    }

    void transport() {
        Remote r;
        r.playstate(QStringLiteral("NextTrack"));
        r.playstate(QStringLiteral("PreviousTrack"));
        r.playstate(QStringLiteral("Stop"));
        // This one comes as a general command, the others as playstate commands, yet all of them
        // end in the same page record in the order sent.
        r.general(QStringLiteral("ToggleFullscreen"));
        QCOMPARE(r.page, (QStringList{"next", "previous", "stop", "fullscreen"}));
    }

    void unknownCommandsOnlyLog() {
        Remote r;
        LogCapture log;
        r.playstate(QStringLiteral("Rewind"));
        r.general(QStringLiteral("GoHome"));
        // Even "PlayNow" starts nothing here: the item ids and the command go to the log, and
        // neither the engine nor the page is touched.
        r.bus.emitPlayCommand({{QStringLiteral("abc")}, QStringLiteral("PlayNow"), {}, 0});
        QCoreApplication::processEvents();
        QVERIFY(r.engine.calls.isEmpty());
        QVERIFY(r.page.isEmpty());
        const QString text = log.lines().join(u'\n');
        QVERIFY(text.contains(u"Remote playstate command: Rewind"));
        QVERIFY(text.contains(u"Remote general command: GoHome"));
        QVERIFY(text.contains(u"Remote play command: itemIds=abc, playCommand=PlayNow"));
    }

    void displayMessageWithoutHeader() {
        Remote r;
        r.bus.emitDisplayMessage({QString(), QStringLiteral("Hello"), 0});
        r.bus.emitDisplayMessage({QStringLiteral("Admin"), QStringLiteral("Bye"), 0});
        QCoreApplication::processEvents();
        QCOMPARE(r.toasts.size(), 2);
        QCOMPARE(r.toasts[0].first, QStringLiteral("Hello"));
        // A header left unset arrives as no header at all, so the page can tell it from a title to
        // show.
        QVERIFY(!r.toasts[0].second);
        QCOMPARE(r.toasts[1].second, std::optional<QString>(QStringLiteral("Admin")));
    }

    void muteCommands() {
        Remote r;
        // 0.8 is 80 on the engine's scale. Mute has to remember it, because the Unmute below is
        // expected to write 80 again.
        r.volume.setVolume(0.8);
        r.general(QStringLiteral("Mute"));
        QVERIFY(r.volume.isMuted());
        r.general(QStringLiteral("Unmute"));
        QCOMPARE(lastWritten(r.engine, QStringLiteral("volume")), QStringLiteral("80"));
        // Playback is unmuted at this point, so the toggle has to mute.
        r.general(QStringLiteral("ToggleMute"));
        QVERIFY(r.volume.isMuted());
    }

    void nothingActsAfterDispose() {
        Remote r;
        // The bus lives on and still emits, so dispose() itself has to cut the controller off from
        // it.
        r.controller->dispose();
        r.playstate(QStringLiteral("Pause"));
        r.general(QStringLiteral("SetVolume"), {{QStringLiteral("Volume"), "50"}});
        // One command of each kind is tried after dispose: playstate, general and server status.
        // The status callback would leave "status" in the page record.
        r.bus.emitServerStatus({ServerStatusType::restarting, 0});
        QCoreApplication::processEvents();
        QVERIFY(r.engine.calls.isEmpty());
        QVERIFY(r.page.isEmpty());
    }
};

ZIRV_TEST_MAIN(TestRemoteCommands, zirv_test::Setup::PathsAndLogger)
#include "tst_remote_commands.moc"
