/*
 * Checks the helpers behind the player page: what ends its animations, timers and subscriptions,
 * how the full screen state follows the window, which drawer changes are announced, and when
 * controls and pointer hide. Timers run on a test clock, so they fire when a test advances it. The
 * controls tests call the controller, then read the scope's controls state. A coroutine set on
 * FullscreenManager stands in for the window.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/providers/app_state_providers.h"
#include "core/providers/player_state_providers.h"
#include "features/player/page/fullscreen_manager.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_drawer_controller.h"
#include "features/player/playback/player_lifecycle_manager.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"
#include "support/test_main.h"

namespace {

// The controls' controller over the scope's controls state, with the page's
// answers set by the test.
struct ControlsFixture {
    // Members are destroyed in reverse order: the controller goes first, while the animation, the
    // notifier, the clock and the flags it was given are still there.
    ScopeFixture base;
    std::unique_ptr<ProviderScope> scope = base.makeScope();
    PlayerLifecycleManager lifecycle;
    bool playing = true;
    bool disposed = false;
    bool mounted = true;
    int focusRequests = 0;
    std::unique_ptr<PlayerControlsVisibilityController> controller;

    // The animations must come first, since controlsAnimationController() is null until
    // initAnimations(). The callbacks capture this, so a fixture must stay where it was built; a
    // test just sets playing or disposed and the next question gets the new answer.
    ControlsFixture() {
        lifecycle.initAnimations();
        PlayerControlsVisibilityController::Callbacks callbacks;
        callbacks.getControlsState = [this] { return controls().state(); };
        callbacks.lifetime =
            PlayerPageLifetime([this] { return disposed; }, [this] { return mounted; });
        callbacks.isPlaying = [this] { return playing; };
        callbacks.requestFocus = [this] { ++focusRequests; };
        controller = std::make_unique<PlayerControlsVisibilityController>(
            lifecycle.controlsAnimationController(), controls(), base.clock, std::move(callbacks));
    }
    PlayerControlsNotifier& controls() { return scope->read(playerControlsProvider); }
    bool shown() { return controls().state().showControls; }
    bool pointer() { return controls().state().isCursorVisible; }
    void hideAll() {
        controls().setShowControls(false);
        controls().setCursorVisible(false);
    }
};

}  // namespace

// The player page's lifecycle helpers: the owner of its animations, timers
// and subscriptions, full screen, the drawer's tab and the controls' visibility.
class TestPlayerLifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The switch is set through a static function and one of the fakes refers to a list local to
    // its test. Left in place, it could be called by a later test with that list gone.
    void cleanup() { FullscreenManager::setWindowSwitchForTesting({}); }

    void disposingTwiceLogsOnceAndEndsEverything() {
        LogCapture console;
        TestClock clock;
        PlayerLifecycleManager manager;
        QVERIFY(!manager.controlsAnimationController());
        manager.initAnimations();
        QCOMPARE(console.linesContaining("[Player] Init animations").size(), 1);
        QCOMPARE(manager.controlsAnimationController()->durationMs(), 300);
        QCOMPARE(manager.nextEpisodePromptAnimationController()->durationMs(), 15000);
        QCOMPARE(manager.stillWatchingPromptAnimationController()->durationMs(), 60000);

        auto timer = clock.createTimer();
        // Started before it is registered, and the clock is not advanced, so finding it stopped
        // further down is the work of dispose().
        timer->start(std::chrono::milliseconds(1000));
        manager.registerTimer(timer.get());
        QObject sender;
        int heard = 0;
        manager.registerSubscription(
            connect(&sender, &QObject::objectNameChanged, &sender, [&heard] { ++heard; }));

        manager.dispose();
        manager.dispose();
        QCOMPARE(console.linesContaining("Dispose lifecycle manager").size(), 1);
        QVERIFY(!timer->isActive());
        sender.setObjectName("x");
        QCOMPARE(heard, 0);
        QVERIFY(manager.controlsAnimationController()->isDisposed());

        // Late registrations are cancelled at once.
        auto late = clock.createTimer();
        late->start(std::chrono::milliseconds(1000));
        manager.registerTimer(late.get());
        QVERIFY(!late->isActive());
        manager.registerSubscription(
            connect(&sender, &QObject::objectNameChanged, &sender, [&heard] { ++heard; }));
        sender.setObjectName("y");
        QCOMPARE(heard, 0);
    }

    void fullscreenFollowsTheWindow() {
        ScopeFixture base;
        auto scope = base.makeScope();
        QList<bool> asked;
        FullscreenManager::setWindowSwitchForTesting([&asked](bool on) -> QCoro::Task<> {
            asked.append(on);
            co_return;
        });
        LogCapture console;
        FullscreenNotifier& state = scope->read(fullscreenStateProvider);

        resultOf(FullscreenManager::enterFullscreen(*scope, domain::OrientationHint::portrait));
        QVERIFY(state.isFullscreen());
        QCOMPARE(console.linesContaining("Enter fullscreen (hint=OrientationHint.portrait)").size(),
                 1);
        // The last argument is the present state, and toggling asks for its opposite: true leaves
        // full screen, false enters it, with the missing hint logged as null.
        resultOf(FullscreenManager::toggleFullscreen(*scope, std::nullopt, true));
        QVERIFY(!state.isFullscreen());
        resultOf(FullscreenManager::toggleFullscreen(*scope, std::nullopt, false));
        QCOMPARE(console.linesContaining("Enter fullscreen (hint=null)").size(), 1);
        QVERIFY(state.isFullscreen());

        FullscreenManager::exitFullscreenSync();
        QCOMPARE(console.linesContaining("Exit fullscreen (sync)").size(), 1);
        QVERIFY(state.isFullscreen());  // the synchronous exit leaves the state alone
        // One entry for each request: enter, toggle from true, toggle from false, synchronous
        // exit. The last false is there although the state still reads full screen.
        QCOMPARE(asked, (QList<bool>{true, false, true, false}));
    }

    void aFailingWindowFailsTheCaller() {
        ScopeFixture base;
        auto scope = base.makeScope();
        FullscreenManager::setWindowSwitchForTesting([](bool) -> QCoro::Task<> {
            throw std::runtime_error("no window");
            // Not reached, but it makes the lambda a coroutine. Without it the exception would
            // leave the call itself instead of being kept in the task for whoever awaits it.
            co_return;
        });
        auto entering = settle(finishedTask(FullscreenManager::enterFullscreen(*scope, {})));
        QVERIFY(entering.failed());
        QVERIFY(!scope->read(fullscreenStateProvider).isFullscreen());
    }

    void theDrawerNotifiesChangesOnly() {
        PlayerDrawerController drawer;
        QSignalSpy changed(&drawer, &PlayerDrawerController::changed);
        drawer.open(PlayerDrawerTab::audio);
        drawer.open(PlayerDrawerTab::audio);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(drawer.openTab(), std::optional(PlayerDrawerTab::audio));
        // Toggling another tab switches to it, the second signal; toggling the open tab closes the
        // drawer, the third. Closing a closed drawer adds none.
        drawer.toggle(PlayerDrawerTab::playlist);
        drawer.toggle(PlayerDrawerTab::playlist);
        QVERIFY(!drawer.isOpen());
        QCOMPARE(changed.size(), 3);
        drawer.close();
        QCOMPARE(changed.size(), 3);
        drawer.open(PlayerDrawerTab::settings);
        QCOMPARE(drawer.openTabIndex(), 4);
    }

    void theEdgeZone_data() {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("edge");
        // At a height of 1000 the top zone covers y below 120 and the bottom zone y above 820. The
        // bounds themselves are outside: 120 and 820 give false, 119 and 821 true.
        QTest::newRow("119 of 1000") << 119.0 << 1000.0 << true;
        QTest::newRow("120 of 1000") << 120.0 << 1000.0 << false;
        QTest::newRow("the middle") << 500.0 << 1000.0 << false;
        QTest::newRow("820 of 1000") << 820.0 << 1000.0 << false;
        QTest::newRow("821 of 1000") << 821.0 << 1000.0 << true;
        QTest::newRow("the top of 720") << 0.0 << 720.0 << true;
        QTest::newRow("no height") << 0.0 << 0.0 << false;
        // A bound scaled by a height of 0 would be 0, and 900 would count as below it, so a
        // missing height needs an answer of its own.
        QTest::newRow("no height, far down") << 900.0 << 0.0 << false;
    }
    void theEdgeZone() {
        QFETCH(double, y);
        QFETCH(double, height);
        QFETCH(bool, edge);
        QCOMPARE(PlayerControlsVisibilityController::inEdgeZone(y, height), edge);
    }

    void aPointerOverHiddenControls_data() {
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("controlsShown");
        QTest::newRow("119") << 119.0 << true;
        QTest::newRow("120") << 120.0 << false;
        QTest::newRow("820") << 820.0 << false;
        QTest::newRow("821") << 821.0 << true;
    }
    void aPointerOverHiddenControls() {
        QFETCH(double, y);
        QFETCH(bool, controlsShown);
        ControlsFixture f;
        f.hideAll();
        // The height of 1000 makes the rows test the same bounds as theEdgeZone(). The pointer
        // shows at each y, the controls just in the zones.
        f.controller->onMouseHover({400, y}, {1600, 1000});
        QVERIFY(f.pointer());
        QCOMPARE(f.shown(), controlsShown);
        QCOMPARE(f.focusRequests, 0);
        // While playing both go 3 s after the last movement.
        f.base.clock.advance(2999);
        QVERIFY(f.pointer());
        f.base.clock.advance(1);
        QVERIFY(!f.pointer());
        QVERIFY(!f.shown());
    }

    void tapsWhilePlaying() {
        ControlsFixture f;
        f.hideAll();
        f.controller->onScreenTap();
        QVERIFY(f.shown());
        QVERIFY(f.pointer());
        QCOMPARE(f.focusRequests, 1);
        f.base.clock.advance(1000);
        f.controller->onScreenTap();
        QVERIFY(!f.shown());
        QVERIFY(f.pointer());  // until the timer of the second tap
        f.base.clock.advance(2999);
        // The first tap's timer was due at 3000 ms and the clock stands at 1000 + 2999 = 3999. The
        // pointer is still there, so the second tap replaced that timer with one due at 4000.
        QVERIFY(f.pointer());
        f.base.clock.advance(1);
        QVERIFY(!f.pointer());
    }

    void tapsWhilePaused() {
        ControlsFixture f;
        f.playing = false;
        f.controller->onScreenTap();
        QVERIFY(!f.shown());
        QVERIFY(!f.pointer());  // at once
        f.base.clock.advance(10000);
        QVERIFY(!f.shown());
        f.controller->onScreenTap();
        QVERIFY(f.shown());
        QVERIFY(!f.controller->hasHideTimer());
    }

    void showingOnRequestLogsAndRestartsTheTimer() {
        ControlsFixture f;
        f.hideAll();
        LogCapture console;
        f.controller->showControlsUI();
        QCOMPARE(console.linesContaining("[Player] 控制栏: 显示").size(), 1);
        QVERIFY(f.shown());
        QCOMPARE(f.focusRequests, 1);
        // The timer starts here while playing; isPlaying is asked again when it fires, and by then
        // the answer is false.
        QVERIFY(f.controller->hasHideTimer());
        // Paused when it fires: the controls stay.
        f.playing = false;
        f.base.clock.advance(3000);
        QVERIFY(f.shown());
    }

    void aHideTimerAfterTheCloseDoesNothing() {
        ControlsFixture f;
        f.controller->startHideTimer();
        // The timer is still pending; the page's lifetime, asked when it fires, keeps it from
        // changing the state.
        f.disposed = true;
        f.base.clock.advance(3000);
        QVERIFY(f.shown());
        QVERIFY(f.pointer());
        f.disposed = false;
        f.controller->startHideTimer();
        f.controller->dispose();
        f.base.clock.advance(3000);
        QVERIFY(f.shown());
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it, or
// linking fails.
ZIRV_TEST_MAIN(TestPlayerLifecycle, zirv_test::Setup::PathsAndLogger)
#include "tst_player_lifecycle.moc"
