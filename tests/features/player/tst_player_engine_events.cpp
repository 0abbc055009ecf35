#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/providers/player_state_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/utils/app_localizations.h"
#include "engine_page.h"
#include "features/player/input/player_actions.h"
#include "features/player/playback/player_initialization_helper.h"
#include "features/player/playback/player_skip_controller.h"
#include "features/player/playback/player_stream_listener_manager.h"
#include "features/player/playback/player_stream_reopener.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using engine_page::EnginePage;
using engine_page::kWaitMs;

namespace {

constexpr qint64 kTicksPerSecond = 10'000'000;
// The streams that break off open here, just before the quarter of the clip
// where their bytes run out, so that the engine gets there after half a
// second of playing instead of ten.
constexpr qint64 kNearTheCutTicks = 95 * kTicksPerSecond / 10;

domain::MediaChapter marker(domain::MediaMarkerType type, double seconds) {
    domain::MediaChapter chapter;
    chapter.markerType = type;
    chapter.startPositionTicks = qint64(seconds * kTicksPerSecond);
    return chapter;
}

}  // namespace

// The engine's events on a page over the real libmpv engine and the fake
// server's 40 s clip: a stream that breaks off before its end, and the
// intro and credits skips with the page seeking. The streams that break off
// open near where they do, and the engine's stream layer gives up on them
// after a second (engine_page::quickReconnects()): what is checked is what
// the page does once the engine has given up.
class TestPlayerEngineEvents : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _clip;

private Q_SLOTS:
    void initTestCase() {
        QString error;
        _clip = _dir.filePath("clip.mkv");
        // Ten frames a second is plenty for positions and seeks (a key frame
        // each second) and quicker to make and to decode.
        QVERIFY2(media_clip::make(_clip, {.fps = 10}, &error), qPrintable(error));
    }

    // Every reply of the stream stops at a quarter of the file: the engine
    // plays to there, the end of file is a starved buffer, the stream is
    // opened again at its position three times, and then the page shows
    // its network error instead of buffering for ever.
    void aStreamCutShortIsReopenedThreeTimesThenFails() {
        PlaybackFixture f(true, QStringLiteral("127.0.0.2"));
        const auto stream = fake_stream::serveStaticStream(f.server, _clip);
        stream->cutAtQuarter = true;
        f.item.streams = FakePlaybackItem::clipStreams();
        f.item.install();
        EnginePage p(f);
        p.engineOptions = engine_page::quickReconnects();
        LogCapture console;
        p.open("item-1", kNearTheCutTicks);
        PlayerErrorNotifier& error = f.scope->read(playerErrorProvider);
        QTRY_VERIFY_WITH_TIMEOUT(error.state().hasError(), kWaitMs);

        // Starved where the bytes ran out, a quarter into the clip.
        const QStringList starved = console.linesContaining("检测到缓冲耗尽（缓冲: ");
        QVERIFY(!starved.isEmpty());
        QVERIFY2(starved.first().contains("（缓冲: 10s / 总时长: 40s）"),
                 qPrintable(starved.first()));
        // Three re-opens, each at that position, then no more.
        const QRegularExpression reopened("重新打开流: position=(\\d+)s \\((\\d)/3\\)");
        QStringList numbers;
        for (const QString& line : console.lines()) {
            const QRegularExpressionMatch match = reopened.match(line);
            if (!match.hasMatch())
                continue;
            numbers.append(match.captured(2));
            const int seconds = match.captured(1).toInt();
            QVERIFY2(seconds >= 9 && seconds <= 10, qPrintable(line));
        }
        QCOMPARE(numbers, (QStringList{"1", "2", "3"}));
        // The fake's log: the first open and three more, each from the file's
        // start (its header), and each re-open then asks for the bytes at the
        // position it stopped at, not for the file again from its start.
        QList<int> opens;
        for (int i = 0; i < stream->starts.size(); ++i) {
            if (stream->starts[i] == 0)
                opens.append(i);
        }
        QCOMPARE(opens.size(), 4);
        opens.append(int(stream->starts.size()));
        for (int n = 1; n < 4; ++n) {
            qint64 furthest = 0;
            for (int i = opens[n]; i < opens[n + 1]; ++i)
                furthest = std::max(furthest, stream->starts[i]);
            QVERIFY2(furthest >= stream->size / 4 * 9 / 10, qPrintable(QString::number(furthest)));
        }
        // The same headers each time.
        for (const RecordedRequest& request : f.server.requestsTo("/emby/Videos/item-1/stream"))
            QCOMPARE(request.header("X-Emby-Token"), std::optional<QByteArray>("token-1"));

        // The network error, which offers a retry, instead of buffering for ever.
        QCOMPARE(error.state().type, PlayerErrorType::network);
        QCOMPARE(error.state().initErrorText(), AppLocalizations("en").errorCannotPlayVideo());
        QVERIFY(!f.playback().state().isBuffering);
        QVERIFY(!f.playback().state().showBufferingUI);
        QCOMPARE(console.linesContaining("流重新打开失败，已达上限 (3/3)").size(), 1);
    }

    // The first open breaks off, the re-open gets the whole file: playback
    // goes on from where it stopped, the buffering it showed ends, and the
    // stream has its three tries again once it has played on (ten seconds
    // past the re-open, which a seek gets to at once).
    void aReopenedStreamPlaysOn() {
        PlaybackFixture f(true, QStringLiteral("127.0.0.2"));
        const auto stream = fake_stream::serveStaticStream(f.server, _clip);
        stream->cutAtQuarter = true;
        stream->cutOpens = 1;
        f.item.streams = FakePlaybackItem::clipStreams();
        f.item.install();
        EnginePage p(f);
        p.engineOptions = engine_page::quickReconnects();
        LogCapture console;
        // Whether the starve showed the buffering indicator at some point (the
        // re-open may already have ended it by the time the line is read).
        bool showedBuffering = false;
        const QMetaObject::Connection watching =
            connect(&f.playback(), &NotifierBase::stateChanged, this,
                    [&] { showedBuffering |= f.playback().state().showBufferingUI; });
        p.open("item-1", kNearTheCutTicks);
        // Played to the cut, then the engine's own reconnects gave up.
        QTRY_COMPARE_WITH_TIMEOUT(console.linesContaining("重新打开流: position=").size(), 1,
                                  kWaitMs);
        QVERIFY(showedBuffering);
        const QRegularExpression reopened("重新打开流: position=(\\d+)s \\(1/3\\)");
        const QRegularExpressionMatch at =
            reopened.match(console.linesContaining("重新打开流: position=").first());
        QVERIFY(at.hasMatch());
        const double cut = at.captured(1).toDouble();
        QVERIFY2(cut >= 9 && cut <= 10, qPrintable(at.captured(0)));
        // The re-opened stream plays on from there, its buffering over; it
        // has not played far enough yet to count as recovered.
        QTRY_VERIFY_WITH_TIMEOUT(p.engine->position() >= cut + 1.5 && p.engine->isPlaying(),
                                 kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.playback().state().isBuffering, kWaitMs);
        QVERIFY(!f.playback().state().showBufferingUI);
        QCOMPARE(p.page->streamReopener()->reopens(), 1);
        QVERIFY(console.linesContaining("流已恢复播放: position=").isEmpty());
        // Ten seconds past the re-open it has.
        p.page->actions()->seekTo(std::chrono::seconds(21));
        QTRY_VERIFY_WITH_TIMEOUT(p.engine->position() >= 21.0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.playback().state().isBuffering, kWaitMs);
        QVERIFY(!f.playback().state().showBufferingUI);
        QCOMPARE(p.page->streamReopener()->reopens(), 0);
        QCOMPARE(console.linesContaining("流已恢复播放: position=").size(), 1);
        QVERIFY(!f.scope->read(playerErrorProvider).state().hasError());
        QCOMPARE(console.linesContaining("重新打开流: position=").size(), 1);
        disconnect(watching);
    }

    // A network stream that stops sending but never closes (here while the
    // engine still probes it): its reader runs dry while the engine, which
    // never pauses for its cache, waits on; the page shows its buffering
    // indicator instead of nothing for the minutes until a network time-out.
    // The page's clock is the test's: it gives up waiting for the first
    // frame (ten seconds) and shows the indicator (its delay) when moved on.
    void aStalledStreamShowsBuffering() {
        PlaybackFixture f(true, QStringLiteral("127.0.0.2"));
        const auto stream = fake_stream::serveStaticStream(f.server, _clip);
        stream->stallAtQuarter = true;
        f.item.streams = FakePlaybackItem::clipStreams();
        f.item.install();
        TestClock clock;
        EnginePage p(f);
        p.clock = &clock;
        p.open("item-1");
        // The engine's starved reader, which the page takes for buffering
        // at once and shows only after the indicator's delay.
        QTRY_VERIFY_WITH_TIMEOUT(p.engine && p.engine->isBuffering(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.playback().state().isBuffering, kWaitMs);
        QVERIFY(!f.playback().state().showBufferingUI);
        QVERIFY(!p.initialized());
        clock.advance(PlayerStreamListenerManager::kIndicatorDelay.count() - 1);
        QVERIFY(!f.playback().state().showBufferingUI);
        clock.advance(1);
        QVERIFY(f.playback().state().showBufferingUI);
        // No first frame: the page gives up waiting for it and unlocks.
        clock.advance(PlayerInitializationHelper::kFirstFrameWait.count());
        QTRY_VERIFY(p.initialized());
        QVERIFY(f.playback().state().isBuffering);
        QVERIFY(f.playback().state().showBufferingUI);
        QVERIFY(!f.scope->read(playerErrorProvider).state().hasError());
    }

    // Auto skip of both markers: the page's seek takes the intro's end and
    // the credits' target, and no button shows for either.
    void automaticSkipsSeekTheClip() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        f.item.streams = FakePlaybackItem::clipStreams();
        f.item.install();
        PlaybackSettingsStore& settings = f.scope->read(playbackSettingsStoreProvider);
        settings.setSkipIntroMode(SkipMode::autoSkip);
        settings.setSkipCreditsMode(SkipMode::autoSkip);
        domain::MediaItem item;
        item.id = "item-1";
        item.name = "Film";
        item.type = domain::MediaType::movie;
        item.chapters =
            QList<domain::MediaChapter>{marker(domain::MediaMarkerType::introStart, 0.5),
                                        marker(domain::MediaMarkerType::introEnd, 8),
                                        marker(domain::MediaMarkerType::creditsStart, 30)};
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        request.mediaItem = item;
        EnginePage p(f);
        LogCapture console;
        p.open(std::move(request));
        QTRY_VERIFY_WITH_TIMEOUT(p.initialized(), kWaitMs);
        bool buttonShown = false;
        QObject watcher;
        connect(p.page->skipController(), &PlayerSkipController::changed, &watcher, [&] {
            buttonShown = buttonShown || p.page->skipController()->isIntroVisible() ||
                          p.page->skipController()->isCreditsVisible();
        });
        QElapsedTimer playing;
        playing.start();
        // Past the intro's end well before 8 s of playing could get there.
        QTRY_VERIFY_WITH_TIMEOUT(p.engine->position() >= 8.0, kWaitMs);
        QVERIFY2(playing.elapsed() < 6500, qPrintable(QString::number(playing.elapsed())));
        QCOMPARE(console.linesContaining("自动跳过片头 -> 8.0s").size(), 1);

        // Played into the credits from just before them.
        bool beforeCredits = false;
        connect(p.engine, &PlayerEngine::positionChanged, &watcher,
                [&](double seconds) { beforeCredits |= seconds >= 29.0 && seconds < 30.0; });
        playing.restart();
        p.page->actions()->seekTo(std::chrono::milliseconds(29'500));
        QTRY_VERIFY_WITH_TIMEOUT(p.engine->position() >= 37.0, kWaitMs);
        QVERIFY(beforeCredits);
        QVERIFY2(playing.elapsed() < 6500, qPrintable(QString::number(playing.elapsed())));
        QCOMPARE(console.linesContaining("自动跳过片尾 -> 37.0s").size(), 1);
        QVERIFY(!buttonShown);
    }
};

ZIRV_TEST_MAIN(TestPlayerEngineEvents, zirv_test::Setup::PathsAndLogger)
#include "tst_player_engine_events.moc"
