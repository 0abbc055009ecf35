/*
 * Drives a DetailPlayController against a fake media server and a launcher that only records, and
 * checks what a press of play hands to the player. init() builds the chain afresh for each run:
 * fixture world, server, prefetch service, controller, and a bare QObject in the role of the page.
 * A test presses play, waits for the coroutine through resultOf or PendingTask, and then reads the
 * recorded request, the requests counted by the fake server, the log or the busy flag. Tests that
 * need another episode list, a slow start or a failure change the route or the launcher before the
 * press.
 */
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include <QCoro/QCoroTimer>
#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/media_server/emby_server.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/playback_launcher.h"
#include "features/detail/detail_play_controller.h"
#include "support/fake_detail_routes.h"
#include "support/fake_items_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;

namespace {

// What reached the player: every request, in order. Each open takes
// `openMs` (the player window's start); `fail` makes it fail.
class RecordingLauncher final : public PlaybackLauncher {
public:
    // Filled before the delay and before the failure, so an open that is still starting or that
    // throws has its entry here as well.
    QList<PlaybackOpenRequest> opened;
    int openMs = 0;
    bool fail = false;

    // Offers no future, so a prefetchFuture found in a recorded request cannot have come from this
    // launcher.
    std::optional<QFuture<domain::PlaybackInfo>> prefetch(const QString&) override {
        return std::nullopt;
    }
    // The request is taken by value: the coroutine frame keeps its own copy while the caller goes
    // on during the wait.
    QCoro::Task<> open(PlaybackOpenRequest request) override {
        opened << request;
        // With openMs at 0 the launch ends without suspending. Otherwise the co_await hands
        // control back to the event loop until the single shot fires, which keeps the launch under
        // way for that long.
        if (openMs > 0) {
            QTimer starting;
            starting.setSingleShot(true);
            starting.start(openMs);
            co_await starting;
        }
        // Thrown inside a coroutine, the exception is kept in the task and raised where the task
        // is awaited, not at the call.
        if (fail)
            throw std::runtime_error("the player did not start");
    }
};

}  // namespace

// A press of play on a detail page: which item or episode, from where, with
// which version and subtitle, the playback information asked for ahead, and
// one launch at a time.
class TestDetailPlayController : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    // Shared with the controller's services, so a test can set openMs or fail and read the
    // requests while the controller uses the same object.
    std::shared_ptr<RecordingLauncher> _launcher;
    std::shared_ptr<PlaybackInfoPrefetchService> _prefetcher;
    std::unique_ptr<DetailPlayController> _controller;
    // Only its lifetime matters: destroying it is how a test closes the page.
    std::unique_ptr<QObject> _page;
    int _noEpisodesToasts = 0;

    QString episodesPath(const QString& seriesId) const {
        return QStringLiteral("/emby/Shows/") + seriesId + QStringLiteral("/Episodes");
    }
    // The guarded pointer turns null once _page is destroyed, so a coroutine holding it can notice
    // that the page went away while it waited.
    QPointer<QObject> page() { return QPointer<QObject>(_page.get()); }
    // Carries no playback position, so a start position in the launch request has to come from the
    // chosen episode.
    static domain::MediaItem series() {
        return domain::MediaItem{.id = fake_detail::kSeries,
                                 .name = QStringLiteral("Harbour Lights"),
                                 .type = domain::MediaType::series};
    }
    static domain::MediaItem movie(std::optional<int64_t> position) {
        domain::MediaItem item{.id = fake_detail::kMovie,
                               .name = QStringLiteral("The Long Voyage"),
                               .type = domain::MediaType::movie};
        item.playbackPositionTicks = position;
        return item;
    }
    // The playback information the launch was handed, once it has come.
    static domain::PlaybackInfo prefetched(const PlaybackOpenRequest& request) {
        // Problems are thrown because QVERIFY expands to a bare return, which a function with a
        // result cannot use.
        if (!request.prefetchFuture)
            throw std::runtime_error("no prefetch future");
        QFuture<domain::PlaybackInfo> future = *request.prefetchFuture;
        // qWaitFor keeps the event loop turning while it polls. Blocking on the future would stop
        // this thread from handling events, and so from receiving a reply.
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
            throw std::runtime_error("the prefetch did not end");
        // If the prefetch failed, result() raises its stored exception here.
        return future.result();
    }
    int playbackInfoRequests(const QString& itemId) const {
        return _world->requestsTo(QStringLiteral("/emby/Items/") + itemId +
                                  QStringLiteral("/PlaybackInfo"));
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so request counts, cached
    // answers and recorded launches start from nothing.
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        fake_detail::installSeries(_world->server);
        fake_items::installPlayback(_world->server);
        auto server = std::make_shared<EmbyServer>(_world->api);
        _launcher = std::make_shared<RecordingLauncher>();
        // The lambda holds its own shared pointer, so the prefetch service and the controller work
        // on the same server object, and it lives as long as either needs it.
        _prefetcher = std::make_shared<PlaybackInfoPrefetchService>([server] { return server; },
                                                                    _world->base.clock);
        _noEpisodesToasts = 0;
        DetailPlayController::Services services;
        services.launcher = _launcher;
        services.server = server;
        services.prefetcher = _prefetcher;
        services.showNoEpisodes = [this] { ++_noEpisodesToasts; };
        _controller = std::make_unique<DetailPlayController>(std::move(services));
        _page = std::make_unique<QObject>();
    }
    // Takes the chain down from its user to its base: first the controller, then the prefetch
    // service, last the world they were built on. The launcher and the page stay until the next
    // init() replaces them.
    void cleanup() {
        _controller.reset();
        _prefetcher.reset();
        _world.reset();
    }

    // A series asks the server for its episodes and launches the likely one
    // from its own position, with the prefetch's future, without the page's
    // version and subtitle.
    void aSeriesPlaysTheLikelyEpisode() {
        LogCapture log;
        // The version "ms-b" and subtitle 5 are passed on purpose: they belong to the page, and
        // the request for the episode must come out without them.
        resultOf(_controller->playMedia(page(), series(), {}, QStringLiteral("ms-b"), 5));
        QCOMPARE(_world->requestsTo(episodesPath(fake_detail::kSeries)), 1);
        QCOMPARE(_launcher->opened.size(), 1);
        const PlaybackOpenRequest& request = _launcher->opened.first();
        const QString chosen = fake_detail::kSeries + QStringLiteral("-s2e2");  // at 25 %
        QCOMPARE(request.itemId, chosen);
        // At 10'000'000 ticks a second this is 660 seconds, so the episode resumes at 11 minutes.
        QCOMPARE(request.startPositionTicks, 6'600'000'000);
        QVERIFY(!request.mediaSourceId);
        QVERIFY(!request.subtitleStreamIndex);
        QCOMPARE(request.mediaItem->type, domain::MediaType::episode);
        QCOMPARE(request.mediaItem->seriesId, fake_detail::kSeries);
        QCOMPARE(request.seasonNumber, 2);
        QCOMPARE(request.episodeNumber, 2);
        // Waiting for the future comes before the count below, so the playback information request
        // has certainly been answered when it is counted.
        QCOMPARE(prefetched(request).mediaSources.first().id, QStringLiteral("ms-") + chosen);
        QCOMPARE(playbackInfoRequests(chosen), 1);
        QCOMPARE(
            log.linesContaining(QStringLiteral("[info ] [UI] 播放媒体: Harbour Lights (") +
                                fake_detail::kSeries + QStringLiteral(", type=MediaType.series)"))
                .size(),
            1);
        QVERIFY(!_controller->isBusy());
    }

    // The launch takes a fresh prefetched answer: no request of its own.
    void aPrefetchedAnswerIsTaken() {
        const QString chosen = fake_detail::kSeries + QStringLiteral("-s2e2");
        _prefetcher->prefetch(chosen);
        // Launching before the answer is in the cache would test a running prefetch instead of a
        // finished one.
        QTRY_VERIFY(_prefetcher->isCached(chosen));
        resultOf(_controller->playMedia(page(), series(), {}, std::nullopt, std::nullopt));
        QCOMPARE(prefetched(_launcher->opened.first()).playSessionId, "play-session-1");
        // The one request is the prefetch made above; a launch that asked again would make it two.
        // The entry is also gone from the cache afterwards, so an answer serves one launch.
        QCOMPARE(playbackInfoRequests(chosen), 1);
        QVERIFY(!_prefetcher->isCached(chosen));
    }

    // The flag is up before the first wait: a second press while the first
    // launch is under way leaves no trace.
    void twoQuickPressesLaunchOnce() {
        _launcher->openMs = 150;
        PendingTask<bool> first(
            finishedTask(_controller->playMedia(page(), series(), {}, std::nullopt, std::nullopt)));
        // No event loop has to turn before this check: a QCoro task runs at once up to its first
        // suspension, so the flag must be set in that first stretch.
        QVERIFY(_controller->isBusy());
        PendingTask<bool> second(
            finishedTask(_controller->playMedia(page(), series(), {}, std::nullopt, std::nullopt)));
        // The second press ends without waiting for the first. The counts below, one launch and
        // one episodes request, show that it turned back before doing any work.
        QVERIFY(second.isDone());
        QVERIFY(first.wait());
        QVERIFY(!first.failed());
        QCOMPARE(_launcher->opened.size(), 1);
        QCOMPARE(_world->requestsTo(episodesPath(fake_detail::kSeries)), 1);
        QVERIFY(!_controller->isBusy());
        // Free again: the next press plays.
        resultOf(_controller->playFromChapter(page(), movie(std::nullopt), 0));
        QCOMPARE(_launcher->opened.size(), 2);
    }

    // An empty list ends the press normally: one warning in the log, one call of showNoEpisodes,
    // no launch, and the flag down again.
    void aSeriesWithoutEpisodesPlaysNothing() {
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, Json{{"Items", Json::array()}, {"TotalRecordCount", 0}});
        LogCapture log;
        resultOf(_controller->playMedia(page(), series(), {}, std::nullopt, std::nullopt));
        QCOMPARE(log.linesContaining(QStringLiteral("[warning] [UI] 系列无可用剧集: ") +
                                     fake_detail::kSeries)
                     .size(),
                 1);
        QCOMPARE(_noEpisodesToasts, 1);
        QVERIFY(_launcher->opened.isEmpty());
        QVERIFY(!_controller->isBusy());
    }

    // The page closed while the episodes loaded: nothing plays, no toast,
    // whatever the list held.
    void thePageClosedDuringTheRequest_data() {
        QTest::addColumn<bool>("empty");
        QTest::newRow("episodes") << false;
        QTest::newRow("no episodes") << true;
    }
    void thePageClosedDuringTheRequest() {
        QFETCH(bool, empty);
        const Json list = empty ? Json{{"Items", Json::array()}, {"TotalRecordCount", 0}}
                                : fake_detail::episodesOf(fake_detail::kSeries);
        // The 100 ms delay opens the gap between the request's arrival and its reply in which the
        // page is destroyed.
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(FakeReply::json(200, list).withDelay(100));
        PendingTask<bool> playing(
            finishedTask(_controller->playMedia(page(), series(), {}, std::nullopt, std::nullopt)));
        // Waits until the request has reached the server, so the page closes during the request
        // and not before it.
        QTRY_COMPARE(_world->requestsTo(episodesPath(fake_detail::kSeries)), 1);
        _page.reset();
        QVERIFY(playing.wait());
        // A closed page is a quiet end, not a failure, unlike the cancelled token in the next
        // test.
        QVERIFY(!playing.failed());
        QVERIFY(_launcher->opened.isEmpty());
        // This matters in the "no episodes" row, where the same empty list would raise the toast
        // if the page were still open.
        QCOMPARE(_noEpisodesToasts, 0);
        QVERIFY(!_controller->isBusy());
    }

    // With the page's token cancelled the request ends, and so does the
    // operation: a cancellation raised to the page, the flag down.
    void aCancelledRequestIsRaised() {
        // The route never replies, so only the stop request can end the operation.
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(FakeReply::hanging());
        std::stop_source pageToken;
        PendingTask<bool> playing(finishedTask(_controller->playMedia(
            page(), series(), pageToken.get_token(), std::nullopt, std::nullopt)));
        QTRY_COMPARE(_world->requestsTo(episodesPath(fake_detail::kSeries)), 1);
        pageToken.request_stop();
        QVERIFY(playing.wait());
        QVERIFY(playing.failed());
        QVERIFY(_launcher->opened.isEmpty());
        QVERIFY(!_controller->isBusy());
    }

    // A movie plays from its stored position with the page's version and subtitle.
    void aMoviePassesVersionAndSubtitle() {
        LogCapture log;
        resultOf(_controller->playMedia(page(), movie(9'000), {}, QStringLiteral("ms-b"), 5));
        QCOMPARE(_launcher->opened.size(), 1);
        const PlaybackOpenRequest& request = _launcher->opened.first();
        QCOMPARE(request.itemId, fake_detail::kMovie);
        QCOMPARE(request.startPositionTicks, 9'000);
        QCOMPARE(request.mediaSourceId, "ms-b");
        QCOMPARE(request.subtitleStreamIndex, 5);
        QCOMPARE(request.mediaItem->id, fake_detail::kMovie);
        QVERIFY(!request.seriesId);
        QVERIFY(request.prefetchFuture);
        QCOMPARE(
            log.linesContaining(QStringLiteral("[info ] [UI] 播放媒体: The Long Voyage (") +
                                fake_detail::kMovie + QStringLiteral(", type=MediaType.movie)"))
                .size(),
            1);
        // A movie is launched as it is; the episode lookup is for series only.
        QCOMPARE(_world->requestsTo(episodesPath(fake_detail::kMovie)), 0);
    }

    // A chapter's start wins over the stored position; no version, no subtitle.
    void aChapterPlaysFromItsStart() {
        LogCapture log;
        // The two positions differ widely, 9'000 ticks stored against 1'800'000'000 (three
        // minutes) for the chapter, so the request shows which one was used.
        resultOf(_controller->playFromChapter(page(), movie(9'000), 1'800'000'000));
        const PlaybackOpenRequest& request = _launcher->opened.first();
        QCOMPARE(request.startPositionTicks, 1'800'000'000);
        QVERIFY(!request.mediaSourceId && !request.subtitleStreamIndex);
        QVERIFY(request.prefetchFuture);
        QCOMPARE(log.linesContaining(QStringLiteral("[info ] [UI] 播放章节: The Long Voyage (") +
                                     fake_detail::kMovie +
                                     QStringLiteral("), startPositionTicks=1800000000"))
                     .size(),
                 1);
    }

    // The episode is given directly, so its own id, number and stored position go into the request
    // and no page version or subtitle is involved.
    void anEpisodePlaysFromItsOwnPosition() {
        LogCapture log;
        domain::Episode episode{.id = QStringLiteral("ep-7"),
                                .name = QStringLiteral("Seven"),
                                .indexNumber = 7,
                                .seriesId = QStringLiteral("series-1"),
                                .parentIndexNumber = 1,
                                .playbackPositionTicks = 4'000};
        resultOf(_controller->playEpisode(page(), episode));
        const PlaybackOpenRequest& request = _launcher->opened.first();
        QCOMPARE(request.itemId, "ep-7");
        QCOMPARE(request.startPositionTicks, 4'000);
        QCOMPARE(request.episodeNumber, 7);
        QVERIFY(!request.mediaSourceId && !request.subtitleStreamIndex);
        QVERIFY(request.prefetchFuture);
        QCOMPARE(log.linesContaining(QStringLiteral("[info ] [UI] 播放剧集: id=ep-7")).size(), 1);
    }

    // A launch that fails clears the flag and reaches the caller.
    void aFailedLaunchReachesTheCaller() {
        _launcher->fail = true;
        PendingTask<bool> playing = settle(finishedTask(
            _controller->playMedia(page(), movie(std::nullopt), {}, std::nullopt, std::nullopt)));
        QVERIFY(playing.failed());
        // The text is that of the exception thrown in RecordingLauncher::open, so the error
        // arrives unchanged through the controller.
        QCOMPARE(playing.errorText(), "the player did not start");
        QVERIFY(!_controller->isBusy());
    }
};

// The test class has Q_OBJECT inside a .cpp file, so the moc output must be included at the end of
// this same file.
ZIRV_TEST_MAIN(TestDetailPlayController, zirv_test::Setup::PathsAndLogger)
#include "tst_detail_play_controller.moc"
