/*
 * Runs a playback against the fake server and checks the start, progress and stop reports it
 * receives: their fields, their timing and what a failure or a teardown does to them. playing()
 * puts the shared fixture into a known state, and nextSync() then moves the fake clock one report
 * at a time. The timed reports belong to the controller, while the start and late stop reports are
 * static calls that get the session state handed to them. Replies still arrive through the real
 * event loop, so moving the clock is not enough and the tests also wait.
 */
#include <QTest>
#include <QUuid>

#include "core/foundation/ordered_json.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/player_state_providers.h"
#include "features/player/playback/player_progress_controller.h"
#include "playback_fixture.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;
using std::chrono::microseconds;

constexpr const char* kStart = "/emby/Sessions/Playing";
constexpr const char* kProgress = "/emby/Sessions/Playing/Progress";
constexpr const char* kStopped = "/emby/Sessions/Playing/Stopped";

// A JSON value as its text, which QtTest can compare and print.
QString text(const Json& value) {
    // The text keeps the JSON type: 2, "2" and null all differ, so a number sent as a string fails
    // the comparison.
    return QString::fromStdString(value.dump());
}

}  // namespace

// The start, progress and stop reports of a server playback, on the fake
// clock, as the fake server receives them.
class TestProgressReports : public QObject {
    Q_OBJECT

    std::unique_ptr<PlaybackFixture> _f;
    std::unique_ptr<PlayerProgressController> _progress;

    // Tests read the result with value(i), which gives a default request when too few arrived,
    // rather than reading out of range.
    QList<RecordedRequest> reports(const char* path) const {
        return _f->server.requestsTo(QString::fromLatin1(path));
    }
    // A playing server item at `seconds` of a 40 s file, whose information
    // named no play session.
    QString playing(double seconds, bool isPlaying = true) {
        // Streams and session id have to be set before install(). Without an id from the server,
        // beginServerSession has to make one itself, and it is returned for comparison.
        _f->item.streams = FakePlaybackItem::clipStreams();
        _f->item.playSessionId.reset();
        _f->item.install();
        const domain::PlaybackInfo info = _f->playbackInfo();
        _f->play(info.mediaSources.first());
        // The reports below name this index as AudioStreamIndex unless a test overrides it.
        _f->tracks().setSelectedAudioIndex(2);
        _f->playback().updateDuration(microseconds(40'000'000));
        // Seconds become microseconds: 12 gives 12,000,000, which a report carries as 120,000,000
        // ticks.
        _f->playback().updatePosition(microseconds(qint64(seconds * 1e6)));
        _f->playback().setPlaying(isPlaying);
        return _f->session().beginServerSession(info.playSessionId, info.mediaSources.first().id,
                                                _f->scope->readShared(mediaServerProvider));
    }
    // Moves the clock to the next report and waits for it to be answered.
    void nextSync(int expectedMs) {
        // The distance to the next timer is checked before the clock moves, so a wrong interval
        // shows up as such and not as a missing report.
        const qint64 due = _f->base.clock.nextDue();
        QCOMPARE(due - _f->base.clock.elapsedMs(), qint64(expectedMs));
        _f->base.clock.advance(expectedMs);
        // The reply comes over the event loop and not from the fake clock, so the end of the sync
        // has to be polled for.
        QTRY_VERIFY(!_progress->isSyncing());
        // The client's timers of the request go a turn after its reply.
        QTRY_COMPARE(_f->base.clock.activeTimers(), 1);
    }

private Q_SLOTS:
    void init() {
        _f = std::make_unique<PlaybackFixture>();
        _progress = std::make_unique<PlayerProgressController>(*_f->scope, *_f->api, _f->base.clock,
                                                               _f->item.itemId);
    }
    void cleanup() {
        // The controller was built on the fixture's scope, api and clock, so it has to go first.
        _progress.reset();
        _f.reset();
    }

    void oneFreshSessionIdForEveryReport() {
        const QString id = playing(12);
        // The item named no session, so the id is made locally as a random (version 4) UUID. Text
        // that is no UUID would parse to a null one and fail here.
        QCOMPARE(QUuid(id).version(), QUuid::Random);
        // Launched at 12 s.
        const PlayStartRequest start = PlayerProgressController::startRequest(
            _f->session().state(), _f->tracks().state(), _f->item.itemId, 120'000'000);
        resultOf(PlayerProgressController::reportPlaybackStart(
            _f->scope->readShared(mediaServerProvider), start, AppLogger::player()));
        QCOMPARE(reports(kStart).size(), 1);
        const Json body = reports(kStart).value(0).jsonBody();
        QCOMPARE(text(body["ItemId"]), text(Json("item-1")));
        QCOMPARE(text(body["MediaSourceId"]), text(Json("source-1")));
        // A tick is 100 ns, ten to the microsecond, so 12 s is 120,000,000.
        QCOMPARE(text(body["PositionTicks"]), text(Json(120'000'000)));
        QCOMPARE(text(body["CanSeek"]), text(Json(true)));
        QCOMPARE(text(body["IsPaused"]), text(Json(false)));
        QCOMPARE(text(body["PlayMethod"]), text(Json("DirectPlay")));
        QCOMPARE(text(body["AudioStreamIndex"]), text(Json(2)));
        // With no subtitle chosen, the start report sends an explicit null; the timed progress
        // report leaves the key out.
        QCOMPARE(text(body["SubtitleStreamIndex"]), text(Json(nullptr)));
        QCOMPARE(text(body["PlaySessionId"]), text(Json(id.toStdString())));

        _progress->startProgressSync();
        // The first progress report comes a full interval after the start of the sync, not at
        // once.
        nextSync(5000);
        QCOMPARE(reports(kProgress).size(), 1);
        QCOMPARE(text(reports(kProgress).value(0).jsonBody()["PlaySessionId"]),
                 text(Json(id.toStdString())));
        resultOf(_progress->reportPlaybackStopped());
        QCOMPARE(text(reports(kStopped).value(0).jsonBody()["PlaySessionId"]),
                 text(Json(id.toStdString())));

        // The late stop of a page torn down carries the same session.
        resultOf(PlayerProgressController::reportLateStop(_f->session().state(), _f->item.itemId, 0,
                                                          AppLogger::player()));
        // The ordinary stop is entry 0, so the late one is entry 1. Its position is the 0 passed
        // in, not the 12 s of the playback.
        const Json late = reports(kStopped).value(1).jsonBody();
        QCOMPARE(text(late["PlaySessionId"]), text(Json(id.toStdString())));
        QCOMPARE(text(late["MediaSourceId"]), text(Json("source-1")));
        QCOMPARE(text(late["PositionTicks"]), text(Json(0)));
    }

    void aStartWithoutTicksOrAudioReportsZeroAndNull() {
        playing(0);
        // -1 means no audio track is selected; it has to become null and must not be sent as an
        // index.
        _f->tracks().setSelectedAudioIndex(-1);
        const PlayStartRequest start = PlayerProgressController::startRequest(
            _f->session().state(), _f->tracks().state(), _f->item.itemId, std::nullopt);
        resultOf(PlayerProgressController::reportPlaybackStart(
            _f->scope->readShared(mediaServerProvider), start, AppLogger::player()));
        const Json body = reports(kStart).value(0).jsonBody();
        QCOMPARE(text(body["PositionTicks"]), text(Json(0)));
        QCOMPARE(text(body["AudioStreamIndex"]), text(Json(nullptr)));
    }

    void aFailedStartIsOnlyLogged() {
        playing(0);
        _f->server.on("POST", kStart).reply(FakeReply::text(500, QStringLiteral("broken")));
        LogCapture capture;
        const PlayStartRequest start = PlayerProgressController::startRequest(
            _f->session().state(), _f->tracks().state(), _f->item.itemId, std::nullopt);
        PendingTask<bool> report(finishedTask(PlayerProgressController::reportPlaybackStart(
            _f->scope->readShared(mediaServerProvider), start, AppLogger::player())));
        // The task ends normally although the server answered 500: the error is handled inside and
        // leaves one log line, so a caller cannot tell from an exception that the report was lost.
        QVERIFY(report.wait());
        QVERIFY(!report.failed());
        QCOMPARE(capture.linesContaining(QStringLiteral("HTTP 播放开始报告失败: ")).size(), 1);
    }

    // A report nobody waits for ends with the player that sent it: the
    // request is cancelled, nothing is logged as failed and nothing is sent
    // again (a retry would consult the client's random source and clock,
    // which end with the player's owner).
    void aStartReportEndsWithItsPlayer() {
        playing(0);
        // The request is taken but not answered, so nothing but the stop token can end the report.
        _f->server.on("POST", kStart).hang();
        LogCapture capture;
        std::stop_source player;
        const PlayStartRequest start = PlayerProgressController::startRequest(
            _f->session().state(), _f->tracks().state(), _f->item.itemId, std::nullopt);
        PendingTask<bool> report(finishedTask(PlayerProgressController::reportPlaybackStart(
            _f->scope->readShared(mediaServerProvider), start, AppLogger::player(),
            player.get_token())));
        // The request has to be under way before the stop, or the test would not cover cancelling
        // one in flight.
        QTRY_COMPARE(reports(kStart).size(), 1);
        player.request_stop();
        QVERIFY(report.wait());
        QVERIFY(!report.failed());
        QCOMPARE(capture.linesContaining(QStringLiteral("HTTP 播放开始报告失败")).size(), 0);
        QCOMPARE(capture.linesContaining(QStringLiteral(" 次重试: ")).size(), 0);
        // Still the one request from before, so the stop did not lead to a second attempt.
        QCOMPARE(reports(kStart).size(), 1);
    }

    void aProgressReportEndsWhenTheControllerIsDisposed() {
        playing(12);
        _f->server.on("POST", kProgress).hang();
        PendingTask<bool> report(finishedTask(_progress->reportPlaybackProgressChange(1)));
        QTRY_COMPARE(reports(kProgress).size(), 1);
        // This cancels the request in flight, so the waiting task ends without a reply.
        _progress->dispose();
        QVERIFY(report.wait());
        // A cancelled report is no failure: counting it would raise the failed flag merely because
        // the player closed.
        QCOMPARE(_progress->consecutiveFailures(), 0);
        QVERIFY(!_f->playback().state().progressSyncFailed);
    }

    void everyFiveSecondsWithThePausedFlag() {
        // Paused playback is reported too, at the same pace and with an unchanged position.
        playing(12, false);
        _progress->startProgressSync();
        nextSync(5000);
        nextSync(5000);
        const QList<RecordedRequest> sent = reports(kProgress);
        QCOMPARE(sent.size(), 2);
        // The second report is the one inspected, to show that the later ones carry the full set
        // of fields as well.
        const Json body = sent[1].jsonBody();
        QCOMPARE(text(body["IsPaused"]), text(Json(true)));
        QCOMPARE(text(body["PositionTicks"]), text(Json(120'000'000)));
        QCOMPARE(text(body["AudioStreamIndex"]), text(Json(2)));
        QVERIFY(!body.contains("SubtitleStreamIndex"));
        QCOMPARE(text(body["MediaSourceId"]), text(Json("source-1")));
    }

    // A timed report needs a known duration and a position above 0 that does not pass it; each row
    // breaks one of these.
    void nothingIsSentOutsideTheFile_data() {
        QTest::addColumn<qint64>("positionUs");
        QTest::addColumn<qint64>("durationUs");
        QTest::newRow("at 0") << qint64(0) << qint64(40'000'000);
        QTest::newRow("past the duration") << qint64(41'000'000) << qint64(40'000'000);
        QTest::newRow("duration unknown") << qint64(12'000'000) << qint64(0);
    }
    void nothingIsSentOutsideTheFile() {
        QFETCH(qint64, positionUs);
        QFETCH(qint64, durationUs);
        playing(0);
        _f->playback().updatePosition(microseconds(positionUs));
        _f->playback().updateDuration(microseconds(durationUs));
        _progress->startProgressSync();
        // The timer has to go on although nothing is sent, or reports would not begin once the
        // position becomes valid.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(_f->base.clock.nextDue() - _f->base.clock.elapsedMs(), qint64(5000));
            _f->base.clock.advance(5000);
            // Gives a request sent by mistake the time to reach the server; without it the count
            // of 0 would prove little.
            QTest::qWait(10);
        }
        QCOMPARE(reports(kProgress).size(), 0);
    }

    void anAudioChangeReportsAtOnceWithBothIndexes() {
        playing(0);
        _f->tracks().setSelectedSubtitleIndex(4);
        // The argument wins over the selected index, which playing() set to 2. The sync was never
        // started, so this report does not depend on the timer.
        resultOf(_progress->reportPlaybackProgressChange(1));
        QCOMPARE(reports(kProgress).size(), 1);
        const Json body = reports(kProgress).value(0).jsonBody();
        QCOMPARE(text(body["AudioStreamIndex"]), text(Json(1)));
        QCOMPARE(text(body["SubtitleStreamIndex"]), text(Json(4)));
        // No lower bound here: at 0 it is sent, with 0 ticks.
        QCOMPARE(text(body["PositionTicks"]), text(Json(0)));
    }

    void threeFailuresSlowTheReportsDown() {
        playing(12);
        _f->server.on("POST", kProgress).reply(FakeReply::text(500, QStringLiteral("broken")));
        LogCapture capture;
        _progress->startProgressSync();
        nextSync(5000);
        nextSync(5000);
        // The flag is already up after two failures, while the interval stays at 5 s until the
        // third, as the next call checks.
        QVERIFY(_f->playback().progressSyncFailed());
        nextSync(5000);
        QCOMPARE(_progress->consecutiveFailures(), 3);
        QCOMPARE(
            capture.linesContaining(QStringLiteral("播放进度报告失败 (3 次连续失败): ")).size(), 1);
        // From three failures in a row on: every 30 seconds.
        _f->server.on("POST", kProgress).reply(FakeReply::empty(204));
        // One success clears the count and the flag, and the report after it is due in 5 s again,
        // not 30.
        nextSync(30000);
        QCOMPARE(_progress->consecutiveFailures(), 0);
        QVERIFY(!_f->playback().progressSyncFailed());
        nextSync(5000);
    }

    void theStopReportDropsThePrefetchedInformation() {
        playing(12);
        PlaybackInfoPrefetchService& prefetch =
            _f->scope->read(playbackInfoPrefetchServiceProvider);
        prefetch.prefetch(_f->item.itemId);
        // The entry has to be cached first, or the last check would pass without the stop dropping
        // anything.
        QTRY_VERIFY(prefetch.isCached(_f->item.itemId));
        LogCapture capture;
        // An explicit 0 replaces the current 12 s and must not be taken for "no position given".
        resultOf(_progress->reportPlaybackStopped(0));
        QCOMPARE(text(reports(kStopped).value(0).jsonBody()["PositionTicks"]), text(Json(0)));
        QCOMPARE(capture.linesContaining(QStringLiteral("HTTP 播放停止报告成功")).size(), 1);
        QVERIFY(!prefetch.isCached(_f->item.itemId));
    }

    void aFailedStopReportStillDropsIt() {
        playing(12);
        // The cached information has to go whether or not the server accepts the stop, since it
        // was fetched before this playback ended.
        _f->server.on("POST", kStopped).reply(FakeReply::text(500, QStringLiteral("broken")));
        PlaybackInfoPrefetchService& prefetch =
            _f->scope->read(playbackInfoPrefetchServiceProvider);
        prefetch.prefetch(_f->item.itemId);
        QTRY_VERIFY(prefetch.isCached(_f->item.itemId));
        LogCapture capture;
        resultOf(_progress->reportPlaybackStopped());
        QCOMPARE(capture.linesContaining(QStringLiteral("HTTP 播放停止报告失败: ")).size(), 1);
        QVERIFY(!prefetch.isCached(_f->item.itemId));
    }

    void aLocalFileIsNeverReported() {
        playing(12);
        // Without a play session id the playback counts as local, even though the rest of the
        // state is unchanged.
        _f->session().clearPlaySessionId();
        _progress->startProgressSync();
        // The timer still fires and is set again; the tick just sends nothing.
        nextSync(5000);
        resultOf(_progress->reportPlaybackProgressChange(1));
        resultOf(_progress->reportPlaybackStopped());
        QCOMPARE(reports(kProgress).size(), 0);
        QCOMPARE(reports(kStopped).size(), 0);
    }

    void disposeEndsTheReports() {
        playing(12);
        _progress->startProgressSync();
        _progress->dispose();
        // The sync timer is cancelled and not left to fire into a disposed controller.
        QCOMPARE(_f->base.clock.activeTimers(), 0);
        // After dispose() the stop report completes without sending, so a caller that wants it
        // sent has to report before disposing.
        resultOf(_progress->reportPlaybackStopped());
        QCOMPARE(_f->server.requestsTo(QString::fromLatin1(kStopped)).size(), 0);
    }

    void ticks_data() {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<qint64>("ticks");
        // A negative position is raised to 0 ticks.
        QTest::newRow("below 1") << qint64(-5) << qint64(0);
        QTest::newRow("x 10") << qint64(1'500'000) << qint64(15'000'000);
        // A fifth of the maximum times ten would be about twice the maximum, so the result is held
        // at the maximum instead of wrapping round to a negative number.
        QTest::newRow("held on overflow")
            << std::numeric_limits<qint64>::max() / 5 << std::numeric_limits<qint64>::max();
    }
    void ticks() {
        QFETCH(qint64, us);
        QFETCH(qint64, ticks);
        QCOMPARE(qint64(PlayerProgressController::ticksOf(us)), ticks);
    }
};

ZIRV_TEST_MAIN(TestProgressReports, zirv_test::Setup::PathsAndLogger)
#include "tst_progress_reports.moc"
