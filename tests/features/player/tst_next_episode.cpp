/*
 * Drives the next-episode controller and the still-watching controller with a clock that the tests
 * move by hand, so hours pass at once. Two fixtures take the place of the player page: their
 * callbacks read plain fields and count what a controller asks for. A test sets the fields,
 * reports progress, an end or a user action, advances the clock and reads the counters. Since time
 * moves only on advance, limits can be checked one millisecond before and exactly on the mark.
 */
#include <QSignalSpy>
#include <QTest>

#include "features/player/playback/player_animation.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_still_watching_controller.h"
#include "support/log_capture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using namespace std::chrono_literals;
using Duration = std::chrono::microseconds;

namespace {

// Whole microseconds, with any smaller fraction cut off: 0.25 gives 250000.
Duration seconds(double s) {
    return Duration(qint64(s * 1'000'000));
}

// A page with an episode list around the controller: where the playback
// stands, what the engine says of the end of the file, and what was asked.
struct NextFixture {
    TestClock clock;
    PlayerAnimationController animation{15000ms};
    int index = 0;
    int count = 3;
    Duration position{0};
    Duration duration = seconds(40);
    // Empty means that there has been no seek, so no end is ignored on its account.
    std::optional<QDateTime> lastSeek;
    bool seeking = false;
    bool completed = false;
    bool disposed = false;
    int restarts = 0;
    int nexts = 0;
    // The last member, so it is destroyed first: it was given the address of `animation` and the
    // clock, and both have to outlive it.
    std::unique_ptr<PlayerNextEpisodeController> controller;

    NextFixture() {
        PlayerNextEpisodeController::Callbacks c;
        c.currentIndex = [this] { return index; };
        c.episodeCount = [this] { return count; };
        c.position = [this] { return position; };
        c.duration = [this] { return duration; };
        c.lastSeekTime = [this] { return lastSeek; };
        c.isSeeking = [this] { return seeking; };
        c.lifetime = PlayerPageLifetime([this] { return disposed; }, [] { return true; });
        c.playerCompleted = [this] { return completed; };
        // Puts the position and the completed flag back as well, as a player at its start would
        // report them. Otherwise the fixture would go on looking ended to the controller.
        c.restart = [this] {
            ++restarts;
            position = Duration(0);
            completed = false;
        };
        c.playNext = [this] { ++nexts; };
        controller = std::make_unique<PlayerNextEpisodeController>(&animation, clock, std::move(c));
    }
    // Plays on to `to` in steps of a quarter second, as the engine reports it.
    void playTo(double to) {
        // Small steps let the controller see a threshold being crossed, and std::min makes the
        // last step land exactly on the target. From 35.75 to 36 this is one report; a target at
        // or behind the position gives none.
        while (position < seconds(to)) {
            position = std::min(position + seconds(0.25), seconds(to));
            controller->checkProgress(position, duration);
        }
    }
    // The position and the flag are set before the call, because the controller can only learn of
    // them through its callbacks.
    void end() {
        position = duration;
        completed = true;
        controller->onPlayerCompleted();
    }
};

// A page whose player changes only when told to. `play` and `pause` set the flag but announce
// nothing, so a test that needs the state change calls onPlayingStateChanged itself.
struct StillFixture {
    TestClock clock;
    PlayerAnimationController animation{60000ms};
    bool playing = true;
    int plays = 0;
    int pauses = 0;
    std::unique_ptr<PlayerStillWatchingController> controller;

    StillFixture() {
        PlayerStillWatchingController::Callbacks c;
        c.lifetime = PlayerPageLifetime([] { return false; }, [] { return true; });
        c.isPlaying = [this] { return playing; };
        c.play = [this] {
            ++plays;
            playing = true;
        };
        c.pause = [this] {
            ++pauses;
            playing = false;
        };
        controller =
            std::make_unique<PlayerStillWatchingController>(&animation, clock, std::move(c));
    }
};

}  // namespace

// Near and at the end of an episode, and during very long unattended playback.
class TestNextEpisode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thePromptAtNinetyPercentHidesAfterFifteenSeconds() {
        NextFixture f;
        LogCapture console;
        QSignalSpy changed(f.controller.get(), &PlayerNextEpisodeController::changed);
        // 90 % of the 40 s are 36 s. At 35.75 s, which is 89.4 %, there is no prompt yet; the next
        // quarter second brings it.
        f.playTo(35.75);
        QVERIFY(!f.controller->promptVisible());
        f.playTo(36);
        QVERIFY(f.controller->promptVisible());
        QCOMPARE(console.linesContaining("播放进度达 90%，显示下一集提示").size(), 1);
        QVERIFY(f.animation.isAnimating());
        f.clock.advance(14999);
        QVERIFY(f.controller->promptVisible());
        f.clock.advance(1);
        QVERIFY(!f.controller->promptVisible());
        // One change for showing the prompt and one for hiding it.
        QCOMPARE(changed.size(), 2);
        // Once per source: it does not come back; at the end the next episode follows.
        f.playTo(39);
        QVERIFY(!f.controller->promptVisible());
        f.end();
        // The end is not acted on at once: the decision falls 500 ms after it, which
        // twoEndsOneDecision checks to the millisecond.
        f.clock.advance(500);
        QCOMPARE(f.nexts, 1);
        QCOMPARE(console.linesContaining("播放完成，自动切换下一集").size(), 1);
    }

    void noPromptWithoutANextEpisode_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("promptEnabled");
        QTest::addColumn<int>("nexts");
        // Index 2 of 3 has nothing after it and -1 is outside the list. With index 0 there is a
        // next episode, so only the setting holds the prompt back. In all three rows the end still
        // asks for the next episode once.
        QTest::newRow("the last episode") << 2 << 3 << true << 1;
        QTest::newRow("not in the list") << -1 << 3 << true << 1;
        QTest::newRow("the prompt setting off") << 0 << 3 << false << 1;
    }
    void noPromptWithoutANextEpisode() {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(bool, promptEnabled);
        QFETCH(int, nexts);
        NextFixture f;
        f.index = index;
        f.count = count;
        f.controller->setPromptEnabled(promptEnabled);
        f.playTo(40);
        QVERIFY(!f.controller->promptVisible());
        // At the end the navigator is asked (it does nothing without a next one).
        f.end();
        f.clock.advance(500);
        QVERIFY(!f.controller->promptVisible());
        QCOMPARE(f.nexts, nexts);
    }

    void theEndWithoutAnEarlierPromptShowsIt() {
        NextFixture f;
        // Jumps to 39 s without a progress report, so the 90 % mark was never noticed. The end
        // then shows the prompt and does not switch at once.
        f.position = seconds(39);
        f.end();
        f.clock.advance(500);
        QVERIFY(f.controller->promptVisible());
        QCOMPARE(f.nexts, 0);
        // A second end while it shows changes nothing.
        f.controller->onPlayerCompleted();
        f.clock.advance(500);
        QCOMPARE(f.nexts, 0);
    }

    void twoEndsOneDecision() {
        NextFixture f;
        f.controller->setPromptEnabled(false);
        f.end();
        f.clock.advance(200);
        // The second end restarts the 500 ms. It comes at 200 ms, so nothing has happened at 699
        // ms, and at 700 ms there is exactly one switch, not two.
        f.controller->onPlayerCompleted();
        f.clock.advance(499);
        QCOMPARE(f.nexts, 0);
        f.clock.advance(1);
        QCOMPARE(f.nexts, 1);
        f.clock.advance(5000);
        QCOMPARE(f.nexts, 1);
    }

    void anEndSoonAfterASeekIsIgnored() {
        NextFixture f;
        f.controller->setPromptEnabled(false);
        f.lastSeek = f.clock.now();
        // The end comes 1000 ms after the seek and is dropped, not postponed: 5 s later there is
        // still no switch. The second report comes 6000 ms after the same seek and counts.
        f.clock.advance(1000);
        f.end();
        f.clock.advance(5000);
        QCOMPARE(f.nexts, 0);
        // 1.5 s after the seek it counts.
        f.controller->onPlayerCompleted();
        f.clock.advance(500);
        QCOMPARE(f.nexts, 1);
    }

    void anEndWithMoreThanFiveSecondsLeftIsIgnored() {
        NextFixture f;
        f.controller->setPromptEnabled(false);
        // At 94 of 100 s there are 6 s left and the end is ignored; at 95 s exactly 5 s are left
        // and it counts. The fields are set by hand because end() would move the position to the
        // full duration.
        f.duration = seconds(100);
        f.completed = true;
        f.position = seconds(94);
        f.controller->onPlayerCompleted();
        f.clock.advance(500);
        QCOMPARE(f.nexts, 0);
        f.position = seconds(95);
        f.controller->onPlayerCompleted();
        f.clock.advance(500);
        QCOMPARE(f.nexts, 1);
    }

    void loopRestartsAtTheEnd_data() {
        QTest::addColumn<double>("length");
        QTest::newRow("a 40 s clip") << 40.0;
        // Without the loop a clip this short is left alone at its end, as
        // shortMediaNeverPromptsNorSwitches shows; the loop has to work for it too.
        QTest::newRow("a 20 s clip") << 20.0;
    }
    void loopRestartsAtTheEnd() {
        QFETCH(double, length);
        NextFixture f;
        LogCapture console;
        f.duration = seconds(length);
        // The loop also holds back the prompt at 90 %, and at the end it takes the place of the
        // next episode.
        f.controller->setLoopPlayback(true);
        f.playTo(length);
        QVERIFY(!f.controller->promptVisible());
        f.end();
        f.clock.advance(500);
        QCOMPARE(f.restarts, 1);
        QCOMPARE(f.nexts, 0);
        QCOMPARE(console.linesContaining("循环播放：回到起点").size(), 1);
    }

    void shortMediaNeverPromptsNorSwitches() {
        NextFixture f;
        // Playing to 20 s passes 90 % at 18 s, yet no prompt appears, and the end leads to neither
        // a switch nor a restart.
        f.duration = seconds(20);
        f.playTo(20);
        QVERIFY(!f.controller->promptVisible());
        f.end();
        f.clock.advance(500);
        QVERIFY(!f.controller->promptVisible());
        QCOMPARE(f.nexts, 0);
        QCOMPARE(f.restarts, 0);
    }

    void theButtons() {
        NextFixture f;
        f.playTo(36);
        QVERIFY(f.controller->promptVisible());
        f.controller->onCancelPrompt();
        QVERIFY(!f.controller->promptVisible());
        QCOMPARE(f.nexts, 0);
        // The prompt comes once for a source, and a cancelled one counts. After the reset the next
        // report, at 36.25 s, is past the mark and shows it again.
        f.controller->resetTrigger();
        f.playTo(37);
        QVERIFY(f.controller->promptVisible());
        LogCapture console;
        f.controller->onJumpToNext();
        QVERIFY(!f.controller->promptVisible());
        // The jump clears the trigger too, so the controller can prompt again for the source that
        // follows.
        QVERIFY(!f.controller->triggered());
        QCOMPARE(f.nexts, 1);
        QCOMPARE(console.linesContaining("用户跳转下一集").size(), 1);
        // The hide timer of the answered prompt is gone.
        f.clock.advance(20000);
        QCOMPARE(f.clock.activeTimers(), 0);
    }

    void stillWatchingAfterThreeIdleHours() {
        StillFixture f;
        LogCapture console;
        f.controller->start();
        QCOMPARE(console.linesContaining("仍观看提示：开始 3 小时空闲计时").size(), 1);
        // Three hours are 10,800,000 ms; this stops one millisecond short.
        f.clock.advance(10'799'999);
        QVERIFY(!f.controller->promptVisible());
        f.clock.advance(1);
        QVERIFY(f.controller->promptVisible());
        QVERIFY(f.controller->graceActive());
        QCOMPARE(console.linesContaining("仍观看提示：空闲 3 小时，弹出确认").size(), 1);
        // The grace lasts 60,000 ms from the prompt, and the pause comes with its last
        // millisecond.
        f.clock.advance(59'999);
        QCOMPARE(f.pauses, 0);
        f.clock.advance(1);
        QCOMPARE(f.pauses, 1);
        QCOMPARE(console.linesContaining("仍观看提示：宽限期已到，暂停播放").size(), 1);
        QVERIFY(f.controller->promptVisible());  // over the paused player
        // A press dismisses it.
        f.controller->onUserActivity();
        QVERIFY(!f.controller->promptVisible());
        QCOMPARE(console.linesContaining("仍观看提示：检测到用户操作，收起提示").size(), 1);
    }

    void activityDuringTheGraceKeepsPlaying() {
        StillFixture f;
        f.controller->start();
        f.clock.advance(10'800'000);
        QVERIFY(f.controller->promptVisible());
        f.clock.advance(30'000);
        f.controller->onUserActivity();
        QVERIFY(!f.controller->promptVisible());
        // 30 s of the grace were left at the press. 60 s go well past its end, so a grace that was
        // still running would have paused by now.
        f.clock.advance(60'000);
        QCOMPARE(f.pauses, 0);
        // The count starts again from the press.
        f.clock.advance(10'800'000 - 60'000 - 1);
        QVERIFY(!f.controller->promptVisible());
        f.clock.advance(1);
        QVERIFY(f.controller->promptVisible());
    }

    void pauseAndResumeRestartTheCount() {
        StillFixture f;
        f.controller->start();
        // If this time were kept over the pause, 800,000 ms would be enough after the resume. The
        // prompt comes only after a full 10,800,000 ms, so the count began anew.
        f.clock.advance(10'000'000);
        f.playing = false;
        f.controller->onPlayingStateChanged(false);
        QVERIFY(!f.controller->idleTimerRunning());
        f.clock.advance(3'600'000);
        f.playing = true;
        f.controller->onPlayingStateChanged(true);
        f.clock.advance(10'799'999);
        QVERIFY(!f.controller->promptVisible());
        f.clock.advance(1);
        QVERIFY(f.controller->promptVisible());
    }

    void continueAndStop() {
        StillFixture f;
        f.controller->start();
        // One step over the idle time and the grace together: the grace timer is set while the
        // clock advances and still has to fire within the same call.
        f.clock.advance(10'800'000 + 60'000);
        QCOMPARE(f.pauses, 1);
        f.controller->onContinue();
        QVERIFY(!f.controller->promptVisible());
        QCOMPARE(f.plays, 1);
        // The fixture's play announces nothing, so the test passes on the state change, and with
        // it the idle count has to be running.
        f.controller->onPlayingStateChanged(true);
        QVERIFY(f.controller->idleTimerRunning());
        f.clock.advance(10'800'000);
        QVERIFY(f.controller->promptVisible());
        f.controller->onStop();
        QVERIFY(!f.controller->promptVisible());
        // The first pause came from the expired grace, the second from the stop.
        QCOMPARE(f.pauses, 2);
    }

    void switchedOffItNeverAsks() {
        StillFixture f;
        f.controller->setEnabled(false);
        f.controller->start();
        f.controller->onUserActivity();
        // Longer than the three hours and the grace together. Neither the start nor the user
        // activity may set the count going while the feature is off.
        f.clock.advance(20'000'000);
        QVERIFY(!f.controller->promptVisible());
    }
};

ZIRV_TEST_MAIN(TestNextEpisode, zirv_test::Setup::PathsAndLogger)
#include "tst_next_episode.moc"
