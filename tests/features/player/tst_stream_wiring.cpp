/*
 * Checks how engine events reach the rest of the player page: position, buffering, volume, playing
 * state and end of file. Page connects the stream listener manager to a fake engine, to real
 * playback, volume and buffer controllers, and to lambdas that count calls. A test sends events
 * through the engine or calls the manager directly, moves the test clock, and then reads the
 * playback state, the counters or the captured log. Throttling and the delay of the buffering
 * indicator depend on that clock, so no test waits in real time.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_page_state_notifiers.h"
#include "fake_player_engine.h"
#include "features/player/playback/player_buffer_info_controller.h"
#include "features/player/playback/player_stream_listener_manager.h"
#include "features/player/playback/player_volume_controller.h"
#include "support/log_capture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using Duration = std::chrono::microseconds;

namespace {

Duration seconds(double s) {
    return Duration(qint64(s * 1'000'000));
}

// The search runs over all captured lines at once, so it tells whether a text was logged but not
// how often.
bool logged(const LogCapture& log, const QString& text) {
    return log.lines().join(u'\n').contains(text);
}

// A page around the manager: the fake engine, the real playback state,
// volume and buffer-information controllers, and counters for the rest.
struct Page {
    // The order matters: volume takes the engine and clock above it, and manager comes last so
    // that it is destroyed before bufferInfo, to which it holds a plain pointer.
    TestClock clock;
    FakePlayerEngine engine;
    PlaybackStateNotifier playback;
    PlayerUiState ui;
    bool controlsShown = true;
    bool local = false;
    int commentSyncs = 0;
    int skipCalls = 0;
    int progressChecks = 0;
    int completions = 0;
    int hideStarts = 0;
    int hideCancels = 0;
    PlayerVolumeController volume{&engine, clock, [](double) {}};
    std::unique_ptr<PlayerBufferInfoController> bufferInfo;
    std::unique_ptr<PlayerStreamListenerManager> manager;

    Page() {
        PlayerBufferInfoController::Callbacks b;
        b.engine = [this]() -> PlayerEngine* { return &engine; };
        // The buffer controller reads the buffering state from playback and writes speed and
        // percentage back to it, so playback is where the tests see its results.
        b.isBuffering = [this] { return playback.state().isBuffering; };
        b.lifetime = PlayerPageLifetime([] { return false; }, [] { return true; });
        b.reportSpeed = [this](qint64 s) { playback.setCacheSpeed(s); };
        b.reportPercentage = [this](double p) { playback.setBufferingPercentage(p); };
        bufferInfo = std::make_unique<PlayerBufferInfoController>(clock, std::move(b));

        PlayerStreamListenerManager::Wiring w;
        w.clock = &clock;
        w.playback = &playback;
        w.volume = &volume;
        w.bufferInfo = bufferInfo.get();
        // This lifetime always reports an open page, so when events stop after dispose() that is
        // the manager's own doing.
        w.lifetime = PlayerPageLifetime([] { return false; }, [] { return true; });
        // The state is fetched at each call, so a test can change ui or local after the page is
        // built.
        w.uiState = [this] { return ui; };
        w.isLocalPlayback = [this] { return local; };
        w.skipPositionListener = [this](Duration) { ++skipCalls; };
        w.controlsShown = [this] { return controlsShown; };
        w.startHideTimer = [this] { ++hideStarts; };
        w.cancelHideTimer = [this] { ++hideCancels; };
        w.syncComments = [this](Duration) { ++commentSyncs; };
        w.checkProgress = [this](Duration, Duration) { ++progressChecks; };
        w.playerCompleted = [this] { ++completions; };
        manager = std::make_unique<PlayerStreamListenerManager>(engine, std::move(w));
        // Called last, when all controllers and callbacks are in place for the events that may
        // follow.
        manager->setup();
    }
    // 25 position events a second for `secs` seconds.
    void play(int secs) {
        // Each event comes before its clock step, so ten seconds give 250 events at 0, 40, 80 and
        // so on up to 9960 ms.
        for (int i = 0; i < secs * 25; ++i) {
            engine.reportPosition(engine.position() + 0.04);
            clock.advance(40);
        }
    }
};

}  // namespace

class TestStreamWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positionThrottle_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("seeking");
        QTest::addColumn<int>("updates");
        QTest::addColumn<int>("skips");
        // 84 is one event in three, or one per 120 ms: events 0, 3, 6 up to 249. With hidden
        // controls it is one in six: 0, 6 up to 246 makes 42. While seeking all 250 pass, but the
        // skip listener gets none.
        QTest::newRow("controls shown") << true << false << 84 << 250;
        QTest::newRow("controls hidden") << false << false << 42 << 250;
        QTest::newRow("seeking") << false << true << 250 << 0;
    }
    void positionThrottle() {
        QFETCH(bool, shown);
        QFETCH(bool, seeking);
        QFETCH(int, updates);
        QFETCH(int, skips);
        Page page;
        page.controlsShown = shown;
        page.ui.isSeeking = seeking;
        QSignalSpy spy(&page.playback, &PlaybackStateNotifier::positionChanged);
        page.play(10);
        QCOMPARE(spy.count(), updates);
        // Comments keep their own pace, whether or not the controls show or a seek is running.
        QCOMPARE(page.commentSyncs, 84);
        QCOMPARE(page.skipCalls, skips);
        // The progress check is not throttled at all.
        QCOMPARE(page.progressChecks, 250);
    }

    void shortStallShowsNoIndicator() {
        Page page;
        LogCapture log;
        page.engine.reportBuffering(true);
        QVERIFY(page.playback.state().isBuffering);
        // isBuffering is set at once, but the indicator waits 450 ms, and this stall ends before
        // that.
        page.clock.advance(400);
        QVERIFY(!page.playback.state().showBufferingUI);
        page.engine.reportBuffering(false);
        // Goes well past the 450 ms, to show that the end of the stall cancelled the pending
        // indicator.
        page.clock.advance(1000);
        QVERIFY(!page.playback.state().isBuffering);
        QVERIFY(!page.playback.state().showBufferingUI);
        QVERIFY(!logged(log, QStringLiteral("缓冲轮询开始")));
        // The reset is logged even though the indicator never showed. The empty list of reads
        // below confirms that no polling took place.
        QVERIFY(logged(log, QStringLiteral("缓冲状态重置")));
        QVERIFY(page.engine.names(QStringLiteral("read")).isEmpty());
    }

    void longStallShowsIndicatorAndPolls() {
        Page page;
        LogCapture log;
        // Set before the stall, so the value is there when the polling first reads it.
        page.engine.values.insert(QStringLiteral("cache-speed"), QStringLiteral("2048"));
        page.engine.reportBuffering(true);
        // One millisecond short of the limit; the next step reaches 450 ms exactly.
        page.clock.advance(449);
        QVERIFY(!page.playback.state().showBufferingUI);
        page.clock.advance(1);
        QVERIFY(page.playback.state().showBufferingUI);
        QVERIFY(logged(log, QStringLiteral("缓冲轮询开始")));
        // The answer to the property read arrives through the event loop, so it has to run once
        // before the speed can be checked.
        QCoreApplication::processEvents();
        QCOMPARE(page.playback.state().cacheSpeed, 2048);
        page.manager->onBufferingPercentage(45);
        QCOMPARE(page.playback.state().bufferingPercentage, 45.0);
        page.engine.reportBuffering(false);
        // The clock has not moved since the stall ended, so hiding the indicator and clearing the
        // speed happen without delay.
        QVERIFY(!page.playback.state().showBufferingUI);
        QCOMPARE(page.playback.state().cacheSpeed, 0);
        QVERIFY(!page.bufferInfo->isPolling());
        QVERIFY(logged(log, QStringLiteral("缓冲状态重置")));
    }

    void stallDuringSeekNeverShows() {
        Page page;
        page.ui.isSeeking = true;
        page.engine.reportBuffering(true);
        // The seek ends while the stall goes on. The indicator still stays away for 2000 ms, so
        // what counts is whether a seek was running when the stall began.
        page.ui.isSeeking = false;
        page.clock.advance(2000);
        QVERIFY(page.playback.state().isBuffering);
        QVERIFY(!page.playback.state().showBufferingUI);
    }

    void percentageOnlyWhileBuffering() {
        Page page;
        // No stall has been reported, so the value is dropped and the percentage stays at 0.
        page.manager->onBufferingPercentage(30);
        QCOMPARE(page.playback.state().bufferingPercentage, 0.0);
    }

    // An end of file may only mean that the stream ran dry. At 1800 s with data up to 1860 s of
    // 2700 s it counts as starved. Data up to 2695 s, or a position of 2696 s, counts as a real
    // end. A local file completes whatever its buffer says.
    void endOfFile_data() {
        QTest::addColumn<bool>("local");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("buffered");
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QString>("line");
        const double duration = 45 * 60;
        QTest::newRow("starved") << false << 30 * 60.0 << 31 * 60.0 << false
                                 << QStringLiteral("检测到缓冲耗尽（缓冲: 1860s / 总时长: 2700s）");
        QTest::newRow("buffered near the end") << false << 30 * 60.0 << duration - 5 << true
                                               << QStringLiteral("播放完成，进入下一集逻辑");
        QTest::newRow("under 5 s before the end")
            << false << duration - 4 << 60.0 << true << QStringLiteral("播放完成，进入下一集逻辑");
        QTest::newRow("local file") << true << 30 * 60.0 << 0.0 << true
                                    << QStringLiteral("播放完成（本地文件），进入下一集逻辑");
    }
    void endOfFile() {
        QFETCH(bool, local);
        QFETCH(double, position);
        QFETCH(double, buffered);
        QFETCH(bool, completes);
        QFETCH(QString, line);
        Page page;
        page.local = local;
        LogCapture log;
        // Duration, position and buffer are reported first, because the completed event is judged
        // by the values known at that moment.
        page.engine.reportDuration(45 * 60);
        page.ui.isSeeking = true;  // every position passes
        page.engine.reportPosition(position);
        page.manager->onBufferedPosition(seconds(buffered));
        page.engine.reportCompleted(true);
        QCOMPARE(page.completions, completes ? 1 : 0);
        QVERIFY2(logged(log, line), qPrintable(log.lines().join(u'\n')));
        // A starved end shows the indicator at once, without the 450 ms wait, as the clock does
        // not move in this test.
        QCOMPARE(page.playback.state().showBufferingUI, !completes);
    }

    void localFileCountsAsBufferedOnceDurationKnown() {
        Page page;
        page.local = true;
        page.manager->onBufferedPosition(seconds(3));
        // A local file reports its full duration as buffered. While that is unknown the value
        // stays at 0, and the 3 s passed in are not used either time.
        QCOMPARE(page.playback.state().bufferedPosition, Duration(0));
        page.engine.reportDuration(600);
        page.manager->onBufferedPosition(seconds(3));
        QCOMPARE(page.playback.state().bufferedPosition, seconds(600));
    }

    // A new value is kept when it differs from the stored one by more than 500 ms in either
    // direction: 10.4 against 10.0 is ignored, while 10.6 and 9.0 are stored.
    void bufferedPositionSteps_data() {
        QTest::addColumn<double>("next");
        QTest::addColumn<double>("stored");
        QTest::newRow("small step kept out") << 10.4 << 10.0;
        QTest::newRow("step above 500 ms") << 10.6 << 10.6;
        QTest::newRow("back by more than 500 ms") << 9.0 << 9.0;
    }
    void bufferedPositionSteps() {
        QFETCH(double, next);
        QFETCH(double, stored);
        Page page;
        // The step from 0 to 10 s is large enough to be stored and gives the rows their base.
        page.manager->onBufferedPosition(seconds(10));
        page.manager->onBufferedPosition(seconds(next));
        QCOMPARE(page.playback.state().bufferedPosition, seconds(stored));
    }

    void equalPlayingEventsLogNothing() {
        Page page;
        LogCapture log;
        page.ui.playStartTime = page.clock.now();
        page.manager->onPlaying(true);
        // The repeated event is dropped before it reaches the log or the hide timer. Playing
        // starts that timer and pausing cancels it.
        page.manager->onPlaying(true);
        QCOMPARE(log.lines().filter(QStringLiteral("播放状态变更")).size(), 1);
        QCOMPARE(page.hideStarts, 1);
        page.manager->onPlaying(false);
        page.manager->onPlaying(false);
        QCOMPARE(log.lines().filter(QStringLiteral("播放状态变更")).size(), 2);
        QCOMPARE(page.hideCancels, 1);
    }

    void engineVolumeReachesTheSlider() {
        Page page;
        page.manager->onVolume(150);
        // The engine counts in percent and the volume controller in fractions, so 150 becomes 1.5,
        // above full volume.
        QCOMPARE(page.volume.volume(), 1.5);
    }

    void nothingAfterDispose() {
        Page page;
        page.manager->dispose();
        // The fake engine still sends its events, but they no longer reach the playback state or
        // the callbacks.
        page.engine.reportBuffering(true);
        page.engine.reportPosition(5);
        QVERIFY(!page.playback.state().isBuffering);
        QCOMPARE(page.commentSyncs, 0);
    }
};

ZIRV_TEST_MAIN(TestStreamWiring, zirv_test::Setup::PathsAndLogger)
#include "tst_stream_wiring.moc"
