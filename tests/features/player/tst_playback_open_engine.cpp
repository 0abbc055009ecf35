#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroSignal>

#include "core/foundation/ordered_json.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "engine_page.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/input/player_actions.h"
#include "features/player/launch/player_launcher.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/page/player_page_view_model.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_initialization_helper.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_progress_controller.h"
#include "playback_fixture.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/test_main.h"

using engine_page::EnginePage;
using engine_page::kWaitMs;
using engine_page::PacedClock;
using engine_page::RecordingEngine;

namespace {

QString text(const nlohmann::ordered_json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The position of the first request to `path` in the server's log (-1: none).
int firstIndexOf(const FakeEmbyServer& server, const QString& path) {
    const QList<RecordedRequest> all = server.requests();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].path().compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An in-app navigator that opens each pushed page on the real engine, from
// the map a view would be given, and closes it when the test says so.
class ControllersHost : public QObject, public PlayerPageHost {
    Q_OBJECT
public:
    explicit ControllersHost(ProviderScope& scope) : _scope(scope) {}

    std::unique_ptr<PlayerPageAssembly> page;
    RecordingEngine* engine = nullptr;

    QObject* hostObject() override { return this; }
    QCoro::Task<> pushPlayerPage(PlayerPageRequest request) override {
        QList<PlayerPageRequest> replaced;
        page = std::make_unique<PlayerPageAssembly>(
            _scope, PlayerPageViewModel::requestFromRecord(request.toMap()),
            EnginePage::options(&engine, &replaced));
        page->start();
        auto closing = qCoro(this, &ControllersHost::closed);
        co_await std::move(closing);
    }

Q_SIGNALS:
    void closed();

private:
    ProviderScope& _scope;
};

}  // namespace

// Opening a playback on the real libmpv engine: a 40 s clip from the fake
// server, with its resume position, its episode list and its end. Where the
// page waits for a timer of its own (the resume check, the progress reports)
// its clock is a PacedClock that the test moves on.
class TestPlaybackOpenEngine : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _clip;

private Q_SLOTS:
    void initTestCase() {
        QString error;
        _clip = _dir.filePath("clip.mkv");
        // Ten frames a second: quicker to make and to decode.
        QVERIFY2(media_clip::make(_clip, {.fps = 10}, &error), qPrintable(error));
    }

    void aResumedOpen() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        f.item.streams = FakePlaybackItem::clipStreams();
        f.item.install();
        PacedClock clock;
        EnginePage p(f);
        p.clock = &clock;
        LogCapture console;
        // The start report follows the stream's open: the engine was asked
        // for it by then.
        std::optional<bool> openedBeforeStart;
        connect(
            &f.server, &FakeEmbyServer::requestReceived, this, [&](const RecordedRequest& request) {
                if (request.path().compare("/emby/Sessions/Playing", Qt::CaseInsensitive) == 0 &&
                    !openedBeforeStart)
                    openedBeforeStart = p.engine && !p.engine->asked.filter("open ").isEmpty();
            });
        // The page unlocks at the first playback restart, not before.
        QList<bool> restartedBeforeUnlock;
        QObject watcher;
        connect(&f.scope->read(playerErrorProvider), &PlayerErrorNotifier::stateChanged, &watcher,
                [&] {
                    if (p.initialized() && restartedBeforeUnlock.isEmpty())
                        restartedBeforeUnlock.append(p.engine &&
                                                     p.page->initializationHelper()->isPlaying());
                });
        p.open("item-1", 300'000'000);
        QTRY_VERIFY_WITH_TIMEOUT(p.initialized(), kWaitMs);
        QCOMPARE(restartedBeforeUnlock, QList<bool>{true});

        QVERIFY(p.engine->asked.contains("write start=30"));
        const auto stream = f.server.lastRequest("/emby/Videos/item-1/stream");
        QVERIFY(stream);
        QVERIFY(!stream->hasQueryKey("StartTimeTicks"));
        QVERIFY(!stream->hasQueryKey("api_key"));
        QCOMPARE(stream->header("X-Emby-Token"), std::optional<QByteArray>("token-1"));
        QCOMPARE(console.linesContaining("播放信息获取成功: 1 个媒体源").size(), 1);
        QCOMPARE(console.linesContaining("媒体流地址已打开: mediaSourceId=source-1").size(), 1);
        // It opened at 30 s, so the resume check, once the playback has
        // settled, has nothing to do.
        const QRegularExpression skipped("续播跳过: position=\\d+s 已接近 target=30s");
        QVERIFY(console.lines().filter(skipped).isEmpty());
        clock.advance(PlayerInitializationHelper::kResumeSettle.count() +
                      PlayerInitializationHelper::kResumePoll.count());
        QTRY_VERIFY_WITH_TIMEOUT(!console.lines().filter(skipped).isEmpty(), kWaitMs);
        QCOMPARE(console.lines().filter(skipped).size(), 1);
        QVERIFY(console.linesContaining("续播 seek").isEmpty());
        QVERIFY(f.playback().state().position >= std::chrono::seconds(29));
        // The start report follows the stream.
        QTRY_COMPARE(f.server.requestsTo("/emby/Sessions/Playing").size(), 1);
        QCOMPARE(openedBeforeStart, std::optional<bool>(true));
        const auto start = f.server.lastRequest("/emby/Sessions/Playing")->jsonBody();
        QCOMPARE(start["PositionTicks"].get<qint64>(), 300'000'000);
        QCOMPARE(text(start["PlaySessionId"]), QStringLiteral("play-session-1"));
    }

    void theSecondEpisodeKnowsItsNeighbours() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        FakePlaybackSeries series(f.server);
        series.install();
        EnginePage p(f);
        LogCapture console;
        p.open("ep-2", std::nullopt, series.seriesId);
        QTRY_VERIFY_WITH_TIMEOUT(p.initialized(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(p.page->episodeNavigator()->episodeCount(), 3, kWaitMs);
        QCOMPARE(p.page->episodeNavigator()->currentIndex(), 1);
        QCOMPARE(f.server.requestsTo("/emby/Shows/series-1/Episodes").size(), 1);
        QCOMPARE(console.linesContaining("剧集列表加载: 3 集").size(), 1);
        QTRY_COMPARE(f.server.requestsTo("/emby/Items/ep-1/PlaybackInfo").size(), 1);
        QTRY_COMPARE(f.server.requestsTo("/emby/Items/ep-3/PlaybackInfo").size(), 1);
        QCOMPARE(f.server.requestsTo("/emby/Items/ep-2/PlaybackInfo").size(), 1);
    }

    // The end of episode 1 while episode 2's playback information is slow:
    // one stop report for episode 1, and nothing reported for it afterwards
    // (the page's clock moved on by two report intervals while it waits).
    void theEndOfAnEpisodeStopsItOnce() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        FakePlaybackSeries series(f.server);
        // Episode 2's playback information comes when the test releases it.
        const auto second = std::make_shared<ReplyHold>();
        series.episode(2).playbackInfoHold = second;
        const auto playbackInfoAsked = [&] {
            return !f.server.requestsTo(QStringLiteral("/emby/Items/ep-2/PlaybackInfo")).isEmpty();
        };
        series.install();
        f.scope->read(playbackSettingsStoreProvider).setNextEpisodePrompt(false);
        PacedClock clock;
        EnginePage p(f);
        p.clock = &clock;
        LogCapture console;
        p.open("ep-1", std::nullopt, series.seriesId);
        QTRY_VERIFY_WITH_TIMEOUT(p.initialized(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(p.page->episodeNavigator()->episodeCount(), 3, kWaitMs);
        // Progress reports while it plays, as the interval says.
        const auto progress = [&] {
            int n = 0;
            for (const RecordedRequest& r : f.server.requestsTo("/emby/Sessions/Playing/Progress"))
                n += text(r.jsonBody()["ItemId"]) == u"ep-1";
            return n;
        };
        // (A report needs a position: the playing has begun.)
        QTRY_VERIFY_WITH_TIMEOUT(f.playback().state().position > std::chrono::milliseconds(0),
                                 kWaitMs);
        const int reported = progress();
        clock.advance(PlayerProgressController::kInterval.count());
        QTRY_VERIFY_WITH_TIMEOUT(progress() > reported, kWaitMs);

        // The end, while episode 2's answer is still to come. (An end that
        // comes within a moment of a seek is not one: the page's clock moves
        // on past that moment.)
        p.page->actions()->seekTo(std::chrono::milliseconds(38'500));
        QTRY_VERIFY_WITH_TIMEOUT(p.engine->position() >= 38.0, kWaitMs);
        clock.advance(PlayerNextEpisodeController::kSeekQuiet.count());
        QTRY_VERIFY_WITH_TIMEOUT(p.engine->isCompleted(), kWaitMs);
        // Episode 1's stop report goes at once, and its reporter ends with it.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1,
                                  kWaitMs);
        const int stoppedAt = firstIndexOf(f.server, "/emby/Sessions/Playing/Stopped");
        // (Once its reporter has ended, as it says, or a while after the
        // report's answer: the time the test moves on next must not fall
        // between the report and its answer.)
        (void)QTest::qWaitFor(
            [&] {
                return console.linesContaining("HTTP 播放停止报告成功").size() == 1 &&
                       console.linesContaining("进度同步已停止").size() == 1;
            },
            2000);
        // The page waits for episode 2's answer, two report intervals here.
        QTRY_VERIFY_WITH_TIMEOUT(playbackInfoAsked(), kWaitMs);
        clock.advance(2 * PlayerProgressController::kInterval.count() + 1);
        QTest::qWait(200);
        QCOMPARE(p.replaced.size(), 0);
        second->release();
        QTRY_COMPARE_WITH_TIMEOUT(p.replaced.size(), 1, kWaitMs);
        // Nothing more of episode 1, however long.
        clock.advance(2 * PlayerProgressController::kInterval.count() + 1);
        QTest::qWait(200);

        const QList<RecordedRequest> all = f.server.requests();
        int stops = 0;
        for (int i = 0; i < all.size(); ++i) {
            const QString path = all[i].path();
            if (!path.startsWith("/emby/Sessions/Playing"))
                continue;
            const QString item = text(all[i].jsonBody()["ItemId"]);
            if (path.endsWith("/Stopped") && item == u"ep-1")
                ++stops;
            if (path.endsWith("/Progress") && item == u"ep-1")
                QVERIFY2(i < stoppedAt, "a progress report after the stop report");
        }
        QCOMPARE(stops, 1);
        const auto stop = f.server.lastRequest("/emby/Sessions/Playing/Stopped")->jsonBody();
        QVERIFY(stop["PositionTicks"].get<qint64>() >= 380'000'000);
        QCOMPARE(text(stop["PlaySessionId"]), QStringLiteral("play-session-ep-1"));
        // The switch waited for episode 2's answer.
        QCOMPARE(f.server.requestsTo("/emby/Items/ep-2/PlaybackInfo").size(), 1);
        const PlayerPageRequest& next = p.replaced.first();
        QCOMPARE(next.record.itemId, QStringLiteral("ep-2"));
        QCOMPARE(next.record.episodeNumber, std::optional<qint64>(2));
        QVERIFY(next.prefetchedPlaybackInfo);
        QVERIFY(next.mediaItem);
        QVERIFY(p.page->isReplacedByEpisode());
        QVERIFY(p.page->isDisposed());
        p.page.reset();
        QTest::qWait(200);
        QCOMPARE(f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1);
    }

    void aRetryAsksAgainAndPlays() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        f.item.playbackInfoStatus = 500;
        f.item.install();
        EnginePage p(f);
        LogCapture console;
        p.open("item-1");
        PlayerErrorNotifier& error = f.scope->read(playerErrorProvider);
        QTRY_VERIFY_WITH_TIMEOUT(error.state().hasError(), kWaitMs);
        QCOMPARE(console.linesContaining("播放初始化失败: itemId=item-1").size(), 1);
        QCOMPARE(error.state().type, PlayerErrorType::network);
        QVERIFY2(error.state().initErrorText().startsWith("Load Failed: "),
                 qPrintable(error.state().initErrorText()));
        f.item.playbackInfoStatus = 200;
        PendingTask<bool> retry(finishedTask(p.page->retry()));
        QTRY_VERIFY_WITH_TIMEOUT(p.initialized(), kWaitMs);
        QVERIFY(!error.state().hasError());
        QCOMPARE(f.server.requestsTo("/emby/Items/item-1/PlaybackInfo").size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(p.engine->isPlaying() && p.engine->position() > 0.5, kWaitMs);
    }

    // An item of a second server opened in-app: the page's every request
    // goes there, with that server's token; the first server hears nothing.
    void anotherServersItemInApp() {
        QCOMPARE(qEnvironmentVariable("ZIRV_TEST_MODE"), QStringLiteral("true"));
        PlaybackFixture f(true);
        FakeEmbyServer other;
        fake_stream::serveStaticStream(other, _clip);
        FakePlaybackItem item(other, "item-7", "source-7");
        item.streams = FakePlaybackItem::clipStreams();
        item.install();
        f.server.clearRequests();
        ControllersHost host(*f.scope);

        PlayerOpenOptions options;
        options.serverUrl = other.url();
        options.accessToken = "token-2";
        options.userId = "user-2";
        PendingTask<bool> opening(finishedTask(PlayerLauncher::open(&host, "item-7", options)));
        QTRY_VERIFY_WITH_TIMEOUT(host.page, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.scope->read(playerErrorProvider).state().isInitialized, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(other.requestsTo("/emby/Sessions/Playing").size(), 1, kWaitMs);
        resultOf(host.page->leave(), kWaitMs);
        Q_EMIT host.closed();
        QVERIFY(opening.wait(kWaitMs));
        QCOMPARE(PlayerPageRequests::size(), 0);

        QCOMPARE(f.server.requestCount(), 0);
        QVERIFY(other.requestsTo("/emby/Items/item-7/PlaybackInfo").size() == 1);
        QVERIFY(other.requestsTo("/emby/Users/user-2/Items/item-7").size() >= 1);
        QVERIFY(other.requestsTo("/emby/Videos/item-7/stream").size() >= 1);
        QCOMPARE(other.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1);
        for (const RecordedRequest& r : other.requests()) {
            const bool token = r.authorization().value("Token") == u"token-2" ||
                               r.header("X-Emby-Token") == std::optional<QByteArray>("token-2");
            QVERIFY2(token, r.rawTarget.constData());
        }
        host.page.reset();
    }
};

ZIRV_TEST_MAIN(TestPlaybackOpenEngine, zirv_test::Setup::PathsAndLogger)
#include "tst_playback_open_engine.moc"
