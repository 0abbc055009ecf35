/*
 * Replays scripted events against a fake engine and compares what the keep-awake holder asks of a
 * recording platform with an expected list of calls. Each data row gives the script as words; the
 * test runs them in order and then destroys the holder, so a hold that is still open ends in a
 * final "release". The last test passes no platform and installs the recorder for the whole
 * process instead.
 */
#include <QTest>
#include <memory>

#include "features/player/engine/player_keep_awake.h"
#include "features/player/fake_player_engine.h"
#include "features/player/recording_keep_awake.h"
#include "platform/screen_keep_awake.h"
#include "support/test_main.h"

// The screen stays awake exactly while the followed engine plays.
class TestPlayerKeepAwake : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step is what happens to the engine or the holder, which goes after
    // the last; `calls` is what the platform was asked, in order.
    void followsThePlayback_data() {
        QTest::addColumn<bool>("playingBefore");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("calls");
        const QStringList twice{"request", "release", "request", "release"};
        const QStringList heldAndReleased{"request", "release"};
        // The list stays empty even though the holder is destroyed at the end: a holder that never
        // asked must not release either.
        QTest::newRow("paused: nothing") << false << QStringList{} << QStringList{};
        QTest::newRow("play, pause") << false << QStringList{"play", "pause"} << heldAndReleased;
        QTest::newRow("play, pause, play")
            << false << QStringList{"play", "pause", "play"} << twice;
        // Playing is reported before the holder gets the engine, so the request has to come from
        // the state found in setEngine() and not from a later change.
        QTest::newRow("already playing when followed") << true << QStringList{} << heldAndReleased;
        QTest::newRow("held at the end of the file")
            << false << QStringList{"play", "complete"} << heldAndReleased;
        // No step reports playing again after the stop; the second "request" has to come from
        // fileStarted alone.
        QTest::newRow("a stop, then the next file plays")
            << false << QStringList{"play", "stop", "start"} << twice;
        // The engine object lives on after aboutToRelease and still reports a pause and a play.
        // Neither may add a call.
        QTest::newRow("the engine released")
            << false << QStringList{"play", "release", "pause", "play"} << heldAndReleased;
        QTest::newRow("the engine goes")
            << false << QStringList{"play", "delete engine"} << heldAndReleased;
        QTest::newRow("the holder goes while playing")
            << false << QStringList{"play", "dispose"} << heldAndReleased;
        QTest::newRow("the holder goes while paused")
            << false << QStringList{"play", "pause", "dispose"} << heldAndReleased;
        // The "play" step goes to the first engine, never to `other`, so the second one shows that
        // the holder no longer listens to the engine it left.
        QTest::newRow("another engine, paused")
            << false << QStringList{"play", "other engine", "play"} << heldAndReleased;
        QTest::newRow("no engine") << false << QStringList{"play", "no engine"} << heldAndReleased;
    }
    void followsThePlayback() {
        QFETCH(bool, playingBefore);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, calls);
        RecordingKeepAwake platform;
        auto engine = std::make_unique<FakePlayerEngine>();
        FakePlayerEngine other;
        if (playingBefore)
            engine->reportPlaying(true);
        auto holder = std::make_unique<PlayerKeepAwake>(&platform);
        holder->setEngine(engine.get());
        for (const QString& step : std::as_const(steps)) {
            if (step == u"play" && engine)
                engine->reportPlaying(true);
            else if (step == u"pause" && engine)
                engine->reportPlaying(false);
            else if (step == u"complete")
                engine->reportCompleted(true);
            else if (step == u"stop")
                Q_EMIT engine->fileEnded({EngineEndReason::stop, 0, {}});
            else if (step == u"start")
                Q_EMIT engine->fileStarted();
            else if (step == u"release")
                Q_EMIT engine->aboutToRelease();
            else if (step == u"delete engine")
                engine.reset();
            else if (step == u"dispose")
                holder.reset();
            else if (step == u"other engine")
                holder->setEngine(&other);
            else if (step == u"no engine")
                holder->setEngine(nullptr);
        }
        // Has no effect after "dispose". In rows such as "already playing when followed" this is
        // the step that yields the last "release", so it must come before the comparison.
        holder.reset();
        QCOMPARE(platform.calls, calls);
    }

    // Without a service of its own a holder asks the process's.
    void usesTheProcesssService() {
        RecordingKeepAwake platform;
        platform::setScreenKeepAwakeForTesting(&platform);
        FakePlayerEngine engine;
        {
            // The inner scope destroys the holder while the recorder is still installed, so its
            // "release" is recorded too. The recorder is a local object and is taken out before it
            // goes.
            PlayerKeepAwake holder;
            holder.setEngine(&engine);
            engine.reportPlaying(true);
            QVERIFY(holder.isHeld());
        }
        platform::setScreenKeepAwakeForTesting(nullptr);
        QCOMPARE(platform.calls, (QStringList{"request", "release"}));
    }
};

ZIRV_TEST_MAIN(TestPlayerKeepAwake)

#include "tst_player_keep_awake.moc"
