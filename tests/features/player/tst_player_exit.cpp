/*
 * Runs PlayerExitSequence through the ways of leaving a player page and counts what comes out:
 * stop reports at a fake server, engine releases, and window events with their time. The engine
 * and the window with its page are fakes, while the reporter sends through a real
 * PlayerProgressController. Two clocks are in play: the test's own clock drives the timeouts and
 * seek polling of the sequence, and the fixture's clock drives the progress reports. init builds
 * the parts and starts playback at 12 s before each test; cleanup takes them down in reverse.
 */
#include <QFuture>
#include <QPromise>
#include <QTest>

#include <QCoro/QCoroFuture>

#include "core/foundation/ordered_json.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "features/player/page/player_exit_sequence.h"
#include "features/player/playback/player_progress_controller.h"
#include "playback_fixture.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr const char* kStart = "/emby/Sessions/Playing";
constexpr const char* kProgress = "/emby/Sessions/Playing/Progress";
constexpr const char* kStopped = "/emby/Sessions/Playing/Stopped";

// An engine whose stop and release end at once, when the test lets them, or
// never.
class FakeExitEngine : public PlayerExitEngine {
public:
    // A reply of "never" leaves the caller suspended for good, so only the caller's own timeout
    // can move it on.
    enum class Reply { atOnce, never };
    Reply stopReply = Reply::atOnce;
    Reply releaseReply = Reply::atOnce;
    int stops = 0;
    int releases = 0;
    // What a real engine's stop does to the playback state: the position goes to 0.
    bool stopResetsPosition = false;
    QList<Duration> seeks;
    // Durations are in microseconds: the engine starts at 12 s of a 40 s file, the same figures
    // that playing() puts into the playback state.
    Duration positionNow{12'000'000};
    Duration durationNow{40'000'000};
    bool playing = true;

    // The promise is started but not finished, so a coroutine that awaits its future stays
    // suspended.
    FakeExitEngine() { _never.start(); }

    QCoro::Task<> stop() override {
        // Counted before any wait, so a stop that hangs still shows as called.
        ++stops;
        if (stopResetsPosition)
            positionNow = Duration{0};
        if (stopReply == Reply::never) {
            QFuture<void> never = _never.future();
            co_await never;
        }
    }
    QCoro::Task<> release() override {
        ++releases;
        if (releaseReply == Reply::never) {
            QFuture<void> never = _never.future();
            co_await never;
        }
    }
    // Records the target but does not move positionNow. A test sets the position itself to decide
    // when, or whether, the seek arrives.
    void seek(Duration position) override { seeks.append(position); }
    Duration position() const override { return positionNow; }
    Duration duration() const override { return durationNow; }
    bool isPlaying() const override { return playing; }
    // 1920 by 800 is wider than high, which the fullscreen toggle test relies on to get a
    // landscape hint.
    int videoWidth() const override { return 1920; }
    int videoHeight() const override { return 800; }

private:
    QPromise<void> _never;
};

// The window and the page, recording what happens to them and when.
class FakeWindowAndPage : public PlayerWindowService, public PlayerExitPage {
public:
    explicit FakeWindowAndPage(TestClock& clock) : _clock(clock) {}
    bool playerWindow = false;
    bool fullscreen = false;
    bool mounted = true;
    bool switching = false;
    // Entries have the form "what@milliseconds", for example "pop to root@350". Comparing the list
    // checks order, time and the absence of other events in one go.
    QStringList events;

    bool isPlayerWindow() const override { return playerWindow; }
    void resizeWindow(double, double) override { note(QStringLiteral("resize")); }
    QCoro::Task<> finishPlayerWindow() override {
        note(QStringLiteral("close"));
        co_return;
    }
    bool isFullscreen() const override { return fullscreen; }
    // Leaves an event only when fullscreen was really on, so a needless call does not disturb the
    // expected lists.
    void exitFullscreenSync() override {
        if (fullscreen)
            note(QStringLiteral("fullscreen off"));
        fullscreen = false;
    }
    // Only notes the request and leaves the fullscreen flag as it is, so two toggles in a row both
    // read "from on".
    QCoro::Task<> toggleFullscreen(domain::OrientationHint hint, bool current) override {
        note(QStringLiteral("toggle ") +
             (hint == domain::OrientationHint::landscape ? QStringLiteral("landscape")
                                                         : QStringLiteral("portrait")) +
             (current ? QStringLiteral(" from on") : QStringLiteral(" from off")));
        co_return;
    }
    bool isMounted() const override { return mounted; }
    bool isSwitchingEpisode() const override { return switching; }
    void popRoute(bool toRoot) override {
        note(toRoot ? QStringLiteral("pop to root") : QStringLiteral("pop"));
    }
    // These three empty overrides record nothing, so calls to them do not show up in the event
    // lists.
    void clearPendingResume() override {}
    void stopBufferPolling() override {}
    void setSeeking(bool seeking) override {
        note(seeking ? QStringLiteral("seeking") : QStringLiteral("seeked"));
    }
    void clearComments() override {}
    void restartControlsHideTimer() override { note(QStringLiteral("hide timer")); }

private:
    void note(const QString& what) {
        events.append(what + u'@' + QString::number(_clock.elapsedMs()));
    }
    TestClock& _clock;
};

// The stop reports through a real progress reporter to the fake server.
class ServerReporter : public PlayerExitReporter {
public:
    ServerReporter(PlaybackFixture& f, PlayerProgressController& progress)
        : _f(f), _progress(progress) {}
    bool sent = false;

    bool stopReported() const override { return sent; }
    QCoro::Task<> reportStopped(microseconds saved) override {
        // Set before the request is awaited. A second way out that asks while the first report is
        // still under way already sees it as sent and does not report again.
        sent = true;
        QCoro::Task<> report = _progress.reportPlaybackStopped(saved.count());
        co_await report;
    }
    void endReporting() override { _progress.dispose(); }
    QCoro::Task<> reportCachedStop(int64_t ticks) override {
        sent = true;
        // Ticks are 100 ns units and the controller takes microseconds, hence the division by 10:
        // 300'000'000 ticks become 30'000'000 µs, or 30 s.
        QCoro::Task<> report = PlayerProgressController::reportLateStop(
            _f.session().state(), _f.item.itemId, ticks / 10, AppLogger::player());
        co_await report;
    }
    // The episode navigator's report of the episode being left.
    QCoro::Task<> navigatorReport() {
        sent = true;
        // Passes no position, unlike reportStopped. Disposing of the controller afterwards ends
        // the progress reports of the old episode.
        QCoro::Task<> report = _progress.reportPlaybackStopped();
        co_await report;
        _progress.dispose();
    }

private:
    PlaybackFixture& _f;
    PlayerProgressController& _progress;
};

}  // namespace

// Leaving a player page: one stop report and one release however it ends,
// the bounded waits, fullscreen left first in the main window, and the
// seeks, on a fake engine, window and page against the fake server.
class TestPlayerExit : public QObject {
    Q_OBJECT

    std::unique_ptr<PlaybackFixture> _f;
    std::unique_ptr<TestClock> _clock;
    std::unique_ptr<FakeExitEngine> _engine;
    std::unique_ptr<FakeWindowAndPage> _window;
    std::unique_ptr<PlayerProgressController> _progress;
    std::unique_ptr<ServerReporter> _reporter;
    // Works through plain pointers to the parts above and does not own them, so it has to be
    // destroyed before they are.
    std::unique_ptr<PlayerExitSequence> _exit;

    QList<RecordedRequest> reports(const char* path) const {
        return _f->server.requestsTo(QString::fromLatin1(path));
    }
    // The fixture's item playing at 12 s, reported to the server.
    void playing() {
        // The streams are set before the item is installed, and the item before its playback info
        // is requested, since the media source played below comes from that info.
        _f->item.streams = FakePlaybackItem::clipStreams();
        _f->item.install();
        const domain::PlaybackInfo info = _f->playbackInfo();
        _f->play(info.mediaSources.first());
        _f->playback().updateDuration(microseconds(40'000'000));
        _f->playback().updatePosition(microseconds(12'000'000));
        _f->playback().setPlaying(true);
        // Gives the session the ids that the later reports carry; the test of the removed page
        // checks that the media source id arrives.
        _f->session().beginServerSession(info.playSessionId, info.mediaSources.first().id,
                                         _f->scope->readShared(mediaServerProvider));
        _progress->startProgressSync();
    }
    // Starts the task and waits for its end. QVERIFY returns only from this helper, so after a
    // failed wait the calling test goes on although it is already marked as failed.
    void run(QCoro::Task<> task) {
        PendingTask<bool> pending(finishedTask(std::move(task)));
        QVERIFY(pending.wait());
    }

private Q_SLOTS:
    void init() {
        _f = std::make_unique<PlaybackFixture>();
        // Sleeps on this clock end only when a test advances it, so a timeout of seconds costs no
        // real time and can be checked to the millisecond.
        _clock = std::make_unique<TestClock>(TestClock::Sleeps::WaitForTime);
        _engine = std::make_unique<FakeExitEngine>();
        _window = std::make_unique<FakeWindowAndPage>(*_clock);
        _progress = std::make_unique<PlayerProgressController>(*_f->scope, *_f->api, _f->base.clock,
                                                               _f->item.itemId);
        _reporter = std::make_unique<ServerReporter>(*_f, *_progress);
        // The same object is passed twice, as the window and as the page, which puts the events of
        // both into one list in their true order.
        _exit = std::make_unique<PlayerExitSequence>(
            *_clock, PlayerExitSequence::Parts{_engine.get(), _window.get(), _reporter.get(),
                                               _window.get()});
        playing();
    }
    void cleanup() {
        // Users go before what they refer to: the sequence before its parts, the reporter before
        // the controller, the window before the clock, and the fixture last. Another order would
        // leave dangling pointers and references.
        _exit.reset();
        _reporter.reset();
        _progress.reset();
        _window.reset();
        _engine.reset();
        _clock.reset();
        _f.reset();
    }

    void aRemoteStopAndEscapeTogetherLeaveOnce() {
        PendingTask<bool> remote(finishedTask(_exit->onRemoteStop()));
        // Gives the remote stop a moment to get under way, so that the second exit arrives while
        // the first has begun. The test clock does not move, hence the time 0 in the event.
        QTest::qWait(10);
        PendingTask<bool> escape(finishedTask(_exit->exitPlayer()));
        QVERIFY(remote.wait());
        QVERIFY(escape.wait());
        QCOMPARE(reports(kStopped).size(), 1);
        QCOMPARE(_engine->releases, 1);
        QCOMPARE(_window->events, QStringList{QStringLiteral("pop@0")});
        QVERIFY(_exit->isDisposed());
        const auto body = reports(kStopped).value(0).jsonBody();
        // 12 s are 12'000'000 µs, times 10 gives 120'000'000 ticks.
        QCOMPARE(qint64(body["PositionTicks"].get<int64_t>()), 120'000'000LL);
    }

    // The position is taken before the engine stops: a stop that resets it to 0
    // still leaves the report at the last position, on every way out.
    void theStopReportCarriesThePositionBeforeTheStop_data() {
        QTest::addColumn<bool>("switching");
        QTest::newRow("leaving") << false;
        QTest::newRow("the first half of an episode switch") << true;
    }
    void theStopReportCarriesThePositionBeforeTheStop() {
        QFETCH(bool, switching);
        // From here on a position read after the stop would be reported as 0 ticks.
        _engine->stopResetsPosition = true;
        if (switching)
            run(_exit->prepareForNavigation());
        else
            run(_exit->exitPlayer());
        QCOMPARE(reports(kStopped).size(), 1);
        const auto body = reports(kStopped).value(0).jsonBody();
        QCOMPARE(qint64(body["PositionTicks"].get<int64_t>()), 120'000'000LL);
    }

    void anEpisodeSwitchReportsTheOldEpisodeOnce() {
        _window->switching = true;
        _window->fullscreen = true;
        // The order follows a real switch: the navigator reports first, then the sequence prepares
        // and releases. Both later steps find the stop already sent, so the server gets one
        // report.
        run(_reporter->navigatorReport());
        run(_exit->prepareForNavigation());
        run(_exit->disposePlayerAsync());
        QCOMPARE(reports(kStopped).size(), 1);
        QCOMPARE(_engine->releases, 1);
        // The reporter has ended: no progress report for the old episode.
        _f->base.clock.advance(20'000);
        // Real time for a request set off by the advance to reach the server; without it the count
        // of 0 could pass too early.
        QTest::qWait(20);
        QCOMPARE(reports(kProgress).size(), 0);
        // The next page's start.
        const PlayStartRequest start = PlayerProgressController::startRequest(
            _f->session().state(), _f->tracks().state(), QStringLiteral("item-2"), std::nullopt);
        // The next episode's start goes through static functions, because the controller of the
        // old episode has been disposed of.
        run(PlayerProgressController::reportPlaybackStart(
            _f->scope->readShared(mediaServerProvider), start, AppLogger::player()));
        QCOMPARE(reports(kStart).size(), 1);
        // A switch leaves fullscreen alone.
        run(_exit->disposePage());
        // The switching flag is still set, so removing the page keeps fullscreen on. The release
        // is not repeated either.
        QVERIFY(_window->fullscreen);
        QCOMPARE(_engine->releases, 1);
    }

    void aPageRemovedWithoutExitSendsOneLateStop() {
        // The engine stands at 30 s while the playback state still says 12 s, so the 300'000'000
        // ticks expected below can only come from the engine.
        _engine->positionNow = microseconds(30'000'000);
        run(_exit->disposePage());
        // The second call must do nothing: the counts of reports and releases stay at one.
        run(_exit->disposePage());
        QCOMPARE(reports(kStopped).size(), 1);
        const auto body = reports(kStopped).value(0).jsonBody();
        QCOMPARE(qint64(body["PositionTicks"].get<int64_t>()), 300'000'000LL);
        QCOMPARE(QString::fromStdString(body["MediaSourceId"].get<std::string>()),
                 QStringLiteral("source-1"));
        QCOMPARE(_engine->releases, 1);
    }

    void aHangingEngineDelaysTheCloseByTenSecondsAtMost() {
        LogCapture capture;
        _engine->stopReply = FakeExitEngine::Reply::never;
        _engine->releaseReply = FakeExitEngine::Reply::never;
        PendingTask<bool> release(finishedTask(_exit->disposePlayerAsync()));
        // Read straight after the call, with no event loop in between: the engine is told to stop
        // before the sequence first suspends.
        QCOMPARE(_engine->stops, 1);
        QTest::qWait(10);
        // One millisecond short of the 5 s limit for the stop, so no timeout may be logged yet.
        _clock->advance(4999);
        QTest::qWait(10);
        QVERIFY(capture.linesContaining(QStringLiteral("stop 超时")).isEmpty());
        _clock->advance(1);
        QTRY_COMPARE(
            capture.linesContaining(QStringLiteral("disposePlayerAsync stop 超时，强制继续"))
                .size(),
            1);
        // The release is tried even though the stop never answered. It then gets a limit of 5 s of
        // its own.
        QTRY_COMPARE(_engine->releases, 1);
        _clock->advance(5000);
        QVERIFY(release.wait());
        QCOMPARE(
            capture.linesContaining(QStringLiteral("disposePlayerAsync dispose 超时，强制继续"))
                .size(),
            1);
        // 4999 + 1 + 5000 ms: the two limits add up, and nothing else waits on the clock.
        QCOMPARE(_clock->elapsedMs(), 10'000LL);
    }

    void aPlayerWindowClosesAfterTheBoundedRelease() {
        LogCapture capture;
        _window->playerWindow = true;
        _engine->releaseReply = FakeExitEngine::Reply::never;
        PendingTask<bool> exit(finishedTask(_exit->exitPlayer()));
        QTRY_COMPARE(_engine->releases, 1);
        // The window must not close while the release is pending, since that would pull it away
        // from an engine still at work.
        QVERIFY(!exit.isDone());
        _clock->advance(5000);
        QVERIFY(exit.wait());
        // The only event is the close, at the end of the limit: a player window is closed and no
        // route is popped.
        QCOMPARE(_window->events, QStringList{QStringLiteral("close@5000")});
        QCOMPARE(reports(kStopped).size(), 1);
        QCOMPARE(
            capture.linesContaining(QStringLiteral("disposePlayerAsync dispose 超时，强制继续"))
                .size(),
            1);
    }

    void inAppWhileFullscreenLeavesFullscreenFirst() {
        _window->fullscreen = true;
        // The argument asks for the root page, which is why the event below reads "pop to root"
        // and not "pop".
        PendingTask<bool> exit(finishedTask(_exit->exitPlayer(true)));
        QTRY_COMPARE(_window->events, QStringList{QStringLiteral("fullscreen off@0")});
        // The sequence waits 350 ms between leaving fullscreen and popping the route. At 349 ms
        // the exit must still be open, and one more millisecond completes it.
        _clock->advance(349);
        QTest::qWait(10);
        QVERIFY(!exit.isDone());
        _clock->advance(1);
        QVERIFY(exit.wait());
        QCOMPARE(_window->events, (QStringList{QStringLiteral("fullscreen off@0"),
                                               QStringLiteral("pop to root@350")}));
    }

    void theToggleResolvesTheHintFromTheVideo() {
        _window->fullscreen = true;
        run(_exit->toggleFullscreen());
        // A hint set explicitly wins over the shape of the video, which stays landscape
        // throughout.
        _exit->setOrientationHint(domain::OrientationHint::portrait);
        run(_exit->toggleFullscreen());
        QCOMPARE(_window->events, (QStringList{QStringLiteral("toggle landscape from on@0"),
                                               QStringLiteral("toggle portrait from on@0")}));
    }

    void aSeekSettlesWithinToleranceOrGivesUp() {
        _exit->seek(microseconds(20'000'000));
        QCOMPARE(_engine->seeks, QList<microseconds>{microseconds(20'000'000)});
        _clock->advance(50);
        QVERIFY(_exit->isSeekSettling());
        // 350 ms short of the 20 s target. The seek counts as arrived without an exact match, as a
        // decoder may land a little beside the requested position.
        _engine->positionNow = microseconds(19'650'000);
        _clock->advance(50);
        QVERIFY(!_exit->isSeekSettling());
        QCOMPARE(_window->events,
                 (QStringList{QStringLiteral("seeking@0"), QStringLiteral("seeked@100"),
                              QStringLiteral("hide timer@100")}));

        // A position that never arrives: given up after 1.5 s; paused: no hide timer.
        _window->events.clear();
        _engine->playing = false;
        _exit->seek(microseconds(30'000'000));
        // The second seek began at 100 ms. After 1450 ms it is still settling, and 50 ms later, at
        // 1600 on the clock, it is given up.
        _clock->advance(1450);
        QVERIFY(_exit->isSeekSettling());
        _clock->advance(50);
        QVERIFY(!_exit->isSeekSettling());
        QCOMPARE(_window->events,
                 (QStringList{QStringLiteral("seeking@100"), QStringLiteral("seeked@1600")}));
    }

    void aSkipStaysWithinTheFile_data() {
        QTest::addColumn<qint64>("offsetS");
        QTest::addColumn<qint64>("targetS");
        // From 12 s in a 40 s file: +10 gives 22, +60 would give 72 and is cut to 40, and -30
        // would give -18 and is raised to 0.
        QTest::newRow("forward") << 10LL << 22LL;
        QTest::newRow("past the end") << 60LL << 40LL;
        QTest::newRow("before the start") << -30LL << 0LL;
    }
    void aSkipStaysWithinTheFile() {
        QFETCH(qint64, offsetS);
        QFETCH(qint64, targetS);
        _exit->skip(std::chrono::seconds(offsetS));
        QCOMPARE(_engine->seeks, QList<microseconds>{std::chrono::seconds(targetS)});
    }

    void leavingEndsTheSeekPolling() {
        // Position and clock both stay put, so the seek can neither arrive nor run out. If it is
        // no longer settling below, leaving must have ended it.
        _exit->seek(microseconds(20'000'000));
        run(_exit->prepareForNavigation());
        QVERIFY(!_exit->isSeekSettling());
        QCOMPARE(reports(kStopped).size(), 1);
    }
};

ZIRV_TEST_MAIN(TestPlayerExit, zirv_test::Setup::PathsAndLogger)
#include "tst_player_exit.moc"
