/*
 * Opens player pages over a fake engine, a fake server and a hand-moved clock, and checks what a
 * page asks of them and what it shows. OpenFixture builds the page, which makes its engine through
 * a callback; the test then plays the engine's part by reporting the duration, the position, the
 * restart and the end. The start runs through the event loop, so a test waits for opened() or for
 * a state before it goes on, and it moves the page's timers with advance(). Results are read from
 * the engine's recorded calls, the recorded requests, the captured log and the state in the scope.
 */
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "fake_player_engine.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_initialization_helper.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/playback/player_progress_controller.h"
#include "playback_fixture.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Helper = PlayerInitializationHelper;
using Duration = std::chrono::microseconds;

// Lets addColumn and QFETCH carry these two types in a QVariant, as theDirectHttpRule needs.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(domain::MediaSource)

namespace {

// A player page over the fake engine, on the fixture's clock, against the
// fake server: what it showed, closed and switched to.
struct OpenFixture {
    // Declared first, so it is destroyed last: the page works on its scope, its clock and its
    // server.
    PlaybackFixture f;
    // Borrowed: the page takes ownership of the engine, so the pointer is good only while the page
    // keeps it. It stays null until the page has called makeEngine.
    FakePlayerEngine* engine = nullptr;
    QStringList toasts;
    int closes = 0;
    QList<PlayerPageRequest> replaced;
    std::unique_ptr<PlayerPageAssembly> page;

    OpenFixture() {
        f.item.streams = FakePlaybackItem::clipStreams();
        // Tests go on changing f.item after this, such as its path, its session id or its reply
        // status, and the server's later answers follow.
        f.item.install();
    }
    ~OpenFixture() {
        // The page goes while the scope and the server still stand. What it left to deleteLater()
        // is deleted right after, since no event loop would get to it before the members are gone.
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void open(PlayerPageRequest request) {
        PlayerPageAssembly::Options options;
        options.makeEngine = [this] {
            // The plain pointer is taken before the ownership moves to the page; afterwards the
            // test has no other way to reach the engine.
            auto made = std::make_unique<FakePlayerEngine>();
            engine = made.get();
            return made;
        };
        options.showErrorToast = [this](QString text) { toasts.append(text); };
        options.closePage = [this] { ++closes; };
        options.replaceWithEpisode = [this](PlayerPageRequest next) {
            replaced.append(std::move(next));
        };
        page = std::make_unique<PlayerPageAssembly>(*f.scope, std::move(request),
                                                       std::move(options));
        page->start();
    }
    void open(const QString& itemId, std::optional<qint64> ticks = std::nullopt) {
        PlayerPageRequest request;
        request.record.itemId = itemId;
        request.record.startPositionTicks = ticks;
        open(std::move(request));
    }
    // The engine took an open.
    bool opened() {
        // The engine can still be null here, so this is checked first. The 10 s are real time: the
        // wait runs the event loop but does not move the fixture's clock, and it gives false when
        // they are over.
        return QTest::qWaitFor([this] { return engine && !engine->names("open").isEmpty(); },
                               10000);
    }
    Helper& helper() { return *page->initializationHelper(); }
    PlayerErrorNotifier& error() { return f.scope->read(playerErrorProvider); }
    // The engine's first frame: the restart of the open, then playing.
    void play(double durationSeconds = 40) {
        // Sends the duration, the restart and the playing state in this order. The restart is what
        // matters: anEngineThatNeverPlays reports playing without it, and the page does not take
        // that for a first frame.
        engine->reportDuration(durationSeconds);
        Q_EMIT engine->playbackRestarted();
        engine->reportPlaying(true);
    }
    // Moves the clock on in small steps, letting the event loop run between.
    void advance(qint64 ms, qint64 step = 50) {
        // Small steps let the work that a timer sets off run, and start further timers, before
        // more time passes; one big jump would carry the clock past them. The last step is cut to
        // fit: 120 ms become 50, 50 and 20.
        for (qint64 done = 0; done < ms; done += step) {
            f.base.clock.advance(std::min(step, ms - done));
            QCoreApplication::processEvents();
        }
    }
    int requests(const QString& path) const { return int(f.server.requestsTo(path).size()); }
    // The arguments of every seek command, in order.
    QList<QStringList> seeks() const {
        QList<QStringList> out;
        for (const FakePlayerEngine::Call& call : engine->calls) {
            if (call.kind == u"command" && call.name == u"seek")
                out.append(call.arguments);
        }
        return out;
    }
    // The value last written to a property.
    QString lastWrite(const QString& name) const {
        // Goes through all the calls so that the last write wins. A property that was never
        // written gives an empty string.
        QString value;
        for (const FakePlayerEngine::Call& call : engine->calls) {
            if (call.kind == u"write" && call.name == name)
                value = call.value;
        }
        return value;
    }
    // Tells the requests for the item apart by whether their Fields parameter names Chapters. A
    // request without that parameter counts as one without chapters.
    int itemRequests(bool chapters) const {
        int n = 0;
        for (const RecordedRequest& r : f.server.requestsTo("/emby/Users/user-1/Items/item-1")) {
            const bool asks = r.queryValue("Fields").value_or(QString()).contains("Chapters");
            n += asks == chapters ? 1 : 0;
        }
        return n;
    }
};

domain::MediaItem itemWith(bool chapters) {
    domain::MediaItem item;
    item.id = QStringLiteral("item-1");
    item.name = QStringLiteral("Film");
    item.type = domain::MediaType::movie;
    // One default-made chapter is enough, since the tests only need a list that is not empty.
    if (chapters)
        item.chapters = QList<domain::MediaChapter>{domain::MediaChapter{}};
    return item;
}

// The three parameters are what the direct play rule looks at in a source; the id does not matter
// to it.
domain::MediaSource httpSource(const QString& path, bool directPlay = true,
                               const QString& protocol = QStringLiteral("Http")) {
    domain::MediaSource source;
    source.id = QStringLiteral("s");
    source.protocol = protocol;
    source.path = path;
    source.supportsDirectPlay = directPlay;
    return source;
}

}  // namespace

// Opening a playback on the fake engine and clock: the start requests, the
// source, the stream address, the resume seek, the first frame and the
// watchdog, and the failures.
class TestPlaybackOpen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theStartRequests_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("playbackInfo");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("itemWithChapters");
        // Each then asks once in the background for the chapters it lacks.
        QTest::newRow("nothing given") << "server" << 1 << 0 << 2;
        QTest::newRow("prefetched information and the item") << "prefetched" << 0 << 0 << 1;
        // The prefetch brings the playback information but no item, so the page asks for the item
        // itself, without chapters, before the background request.
        QTest::newRow("a running prefetch") << "future" << 0 << 1 << 1;
    }
    void theStartRequests() {
        QFETCH(QString, kind);
        QFETCH(int, playbackInfo);
        QFETCH(int, item);
        QFETCH(int, itemWithChapters);
        OpenFixture o;
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        if (kind == u"prefetched") {
            request.prefetchedPlaybackInfo = o.f.playbackInfo();
            request.mediaItem = itemWith(false);
        } else if (kind == u"future") {
            // The future is already finished when the page gets it. The page has to take the
            // result from it and not ask the server for the same information.
            QPromise<domain::PlaybackInfo> promise;
            promise.start();
            promise.addResult(o.f.playbackInfo());
            promise.finish();
            request.prefetchFuture = promise.future();
        }
        // Cleared after the request has been prepared, so that only what the page sends is
        // counted.
        o.f.server.clearRequests();
        o.open(std::move(request));
        QVERIFY(o.opened());
        // Waits until the expected number is there, then lets the event loop run for another 50
        // ms, so that one request too many would be seen as well.
        QTRY_COMPARE(o.itemRequests(true), itemWithChapters);
        QTest::qWait(50);
        QCOMPARE(o.requests("/emby/Items/item-1/PlaybackInfo"), playbackInfo);
        QCOMPARE(o.itemRequests(false), item);
        QCOMPARE(o.itemRequests(true), itemWithChapters);
    }

    void aLocalFileAsksNothing() {
        OpenFixture o;
        o.f.server.clearRequests();
        PlayerPageRequest request;
        request.record.itemId = "/videos/Clip.2020.mkv";
        request.record.localFilePath = "/videos/Clip.2020.mkv";
        o.open(std::move(request));
        QVERIFY(o.opened());
        // The path goes to the engine as it stands, and without any headers: there is no server to
        // sign in to.
        QCOMPARE(o.engine->names("open"), QStringList{"/videos/Clip.2020.mkv"});
        QVERIFY(o.engine->calls.last().options.httpHeaders.isEmpty());
        QTest::qWait(50);
        // Not a single request, including the ones for chapters and for the session; the 50 ms
        // before this give a late one time to arrive.
        QCOMPARE(o.f.server.requestCount(), 0);
        QVERIFY(o.helper().isLocalMediaPlayback());
        const PlayerSessionState session = o.f.session().state();
        // Without a server there is no session id, while the play method still has a value.
        QVERIFY(!session.playSessionId);
        QCOMPARE(session.playMethod, QStringLiteral("DirectPlay"));
    }

    void anItemWithChaptersIsNotAskedAgain_data() {
        QTest::addColumn<bool>("chapters");
        QTest::addColumn<int>("requests");
        QTest::newRow("without chapters") << false << 1;
        QTest::newRow("with chapters") << true << 0;
    }
    void anItemWithChaptersIsNotAskedAgain() {
        QFETCH(bool, chapters);
        QFETCH(int, requests);
        OpenFixture o;
        // The server has the chapters in both rows. Only the item handed to the page differs, so
        // the request count shows whether the page noticed that they were missing.
        o.f.item.hasChapters = true;
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        request.prefetchedPlaybackInfo = o.f.playbackInfo();
        request.mediaItem = itemWith(chapters);
        o.f.server.clearRequests();
        o.open(std::move(request));
        QVERIFY(o.opened());
        QTRY_COMPARE(o.itemRequests(true), requests);
        QTest::qWait(100);
        QCOMPARE(o.itemRequests(true), requests);
        // The chapters the server had replace the cached item's.
        const auto& cached = o.f.session().state().cachedMediaItem;
        QVERIFY(cached && cached->chapters && !cached->chapters->isEmpty());
    }

    void theStreamCarriesNoStartAndNoToken() {
        OpenFixture o;
        LogCapture console;
        // Ticks are 100 ns each, so 10,000,000 make a second and 300,000,000 are 30 s.
        o.open("item-1", 300'000'000);
        QVERIFY(o.opened());
        // The resume position goes to the engine in the "start" property. It is neither in the
        // address nor in the startSeconds of the open, as the checks below show.
        QCOMPARE(o.engine->written("start"), QStringLiteral("30"));
        FakePlayerEngine::Call open;
        for (const FakePlayerEngine::Call& call : o.engine->calls) {
            if (call.kind == u"open")
                open = call;
        }
        QVERIFY2(open.name.startsWith(o.f.server.url() + "/Videos/item-1/stream?"),
                 qPrintable(open.name));
        QVERIFY(!open.name.contains("StartTimeTicks"));
        QVERIFY(!open.name.contains("api_key"));
        QVERIFY(open.name.contains("MediaSourceId=source-1"));
        QVERIFY(open.name.contains("PlaySessionId=play-session-1"));
        QVERIFY(!open.options.startSeconds);
        // The token is in the headers of the open and not in its address, which holds only the ids
        // of the source and the session.
        QVERIFY(open.options.httpHeaders.contains(
            std::pair<QString, QString>("X-Emby-Token", "token-1")));
        QCOMPARE(open.options.userAgent, QStringLiteral("ZIRvPlayer/1.0"));
        QCOMPARE(o.lastWrite("pause"), QStringLiteral("no"));
        QCOMPARE(console.linesContaining("播放信息获取成功: 1 个媒体源").size(), 1);
        QCOMPARE(console.linesContaining("媒体流地址已打开: mediaSourceId=source-1").size(), 1);
        QCOMPARE(console.linesContaining("续播位置: 30s (ticks=300000000)").size(), 1);
    }

    void withoutAStartTheStartIsZero() {
        OpenFixture o;
        o.open("item-1", 0);
        QVERIFY(o.opened());
        // The property is written for a zero start as well, and no resume position is left waiting
        // for a later seek.
        QCOMPARE(o.engine->written("start"), QStringLiteral("0"));
        QVERIFY(!o.f.scope->read(playerUiStateProvider).state().pendingResumePosition);
    }

    void theResumeSeekActsOncePlaying() {
        OpenFixture o;
        o.open("item-1", 300'000'000);
        QVERIFY(o.opened());
        // The open is recorded before the page has noted the resume position, so the test waits
        // for that too before it lets the engine play.
        QTRY_VERIFY(o.f.scope->read(playerUiStateProvider).state().pendingResumePosition);
        LogCapture console;
        o.play();
        o.advance(1600);
        // 20 s is 10 s short of the target: the start position did not take effect, so the page
        // has to seek. The check falls within the next 200 ms of the clock.
        o.engine->reportPosition(20);
        QCOMPARE(o.f.playback().state().position, Duration(20'000'000));
        o.advance(200);
        const QStringList seek = console.linesContaining("续播 seek: position=20s, target=30s");
        QCOMPARE(seek.size(), 1);
        // Only the form of the elapsed time is fixed, not its value.
        QVERIFY2(QRegularExpression("elapsed=\\d+ms").match(seek.first()).hasMatch(),
                 qPrintable(seek.first()));
        QCOMPARE(o.seeks(), (QList<QStringList>{{"seek", "30.000", "absolute"}}));
        QVERIFY(!o.f.scope->read(playerUiStateProvider).state().pendingResumePosition);
        QCOMPARE(o.engine->written("start"), QStringLiteral("30"));
        o.advance(2000);
        // The second schedule stopped on its own; "start" went back to "0".
        QCOMPARE(console.linesContaining("续播 seek").size(), 1);
        QVERIFY(console.linesContaining("续播跳过").isEmpty());
        QCOMPARE(o.seeks().size(), 1);
        // mpv applies "start" to every file it loads, so a value left at "30" would also move the
        // beginning of the next one.
        QCOMPARE(o.lastWrite("start"), QStringLiteral("0"));
    }

    void aPositionNearTheTargetSkipsTheSeek() {
        OpenFixture o;
        o.open("item-1", 300'000'000);
        QVERIFY(o.opened());
        LogCapture console;
        o.play();
        // 2.5 s short of the target counts as close enough, so there is no seek. The log gives
        // whole seconds, cutting 27.5 to 27.
        o.engine->reportPosition(27.5);
        o.advance(1800);
        QCOMPARE(console.linesContaining("续播跳过: position=27s 已接近 target=30s").size(), 1);
        QVERIFY(o.seeks().isEmpty());
    }

    void anEngineThatNeverPlays() {
        OpenFixture o;
        o.open("item-1", 300'000'000);
        QVERIFY(o.opened());
        QTRY_VERIFY(o.f.scope->read(playerUiStateProvider).state().pendingResumePosition);
        LogCapture console;
        // "pause" is "no" at once; without the restart that is no frame yet.
        o.engine->reportPlaying(true);
        // One 50 ms step below the 10 s limit, where the page still has to be locked. The next
        // step reaches the limit and unlocks it without a frame.
        o.advance(9950);
        QVERIFY(console.linesContaining("等待首帧超时").isEmpty());
        QVERIFY(!o.error().state().isInitialized);
        o.advance(50);
        QCOMPARE(console.linesContaining("等待首帧超时(10s)，按当前状态解锁").size(), 1);
        QVERIFY(o.error().state().isInitialized);
        // The resume seek has a limit of its own, later than that of the first frame: at 10,900 ms
        // it is still waiting, and by 11,200 ms it has given up, once.
        o.advance(900);
        QVERIFY(console.linesContaining("续播 seek 超时").isEmpty());
        o.advance(300);
        QCOMPARE(console.linesContaining("续播 seek 超时，放弃").size(), 1);
        // The page has been unlocked since the 10 s mark, so the watchdog has nothing to force,
        // and the abandoned seek must not come after all.
        o.advance(5000);
        QVERIFY(console.linesContaining("看门狗").isEmpty());
        QVERIFY(o.seeks().isEmpty());
    }

    void theFirstFrameUnlocksThePage() {
        OpenFixture o;
        o.open("item-1");
        QVERIFY(o.opened());
        // Half a second without a frame leaves the page locked; one step after the frame it is
        // open.
        o.advance(500);
        QVERIFY(!o.error().state().isInitialized);
        o.play();
        o.advance(50);
        QVERIFY(o.error().state().isInitialized);
        QTRY_COMPARE(o.requests("/emby/Sessions/Playing"), 1);
        // The report has to name the session and the source that the opened address carries, or
        // the server would count the playback towards something else.
        const auto body = o.f.server.lastRequest("/emby/Sessions/Playing")->jsonBody();
        QCOMPARE(QString::fromStdString(body["PlaySessionId"].get<std::string>()),
                 QStringLiteral("play-session-1"));
        QCOMPARE(QString::fromStdString(body["MediaSourceId"].get<std::string>()),
                 QStringLiteral("source-1"));
        QCOMPARE(QString::fromStdString(body["PlayMethod"].get<std::string>()),
                 QStringLiteral("DirectPlay"));
        QCOMPARE(body["AudioStreamIndex"].get<int>(), 1);
    }

    void theWatchdogUnlocksAPlayingPage() {
        OpenFixture o;
        o.open("item-1");
        QVERIFY(o.opened());
        // Playing, yet the wait did not see it (it ended first).
        o.advance(10000);
        QVERIFY(o.error().state().isInitialized);
        // Locks the page again by hand, which gives the state the watchdog is for: the first frame
        // wait is over, the engine plays, and the page is still locked. Five seconds later the
        // watchdog has to have set the flag.
        o.error().setInitialized(false);
        o.play();
        LogCapture console;
        o.advance(5000);
        QCOMPARE(console.linesContaining("看门狗：视频已在播放但 UI 未解锁，强制置位 isInitialized")
                     .size(),
                 1);
        QVERIFY(o.error().state().isInitialized);
    }

    void withoutAPlaySessionIdANewOneIsMade() {
        OpenFixture o;
        // The server's answer then has no session id. The address leaves the parameter out, but
        // the playback report needs an id, so the page makes a random UUID and keeps it in the
        // session for the later reports.
        o.f.item.playSessionId.reset();
        o.open("item-1");
        QVERIFY(o.opened());
        const QString url = o.engine->names("open").first();
        QVERIFY(!url.contains("PlaySessionId"));
        QTRY_COMPARE(o.requests("/emby/Sessions/Playing"), 1);
        const auto body = o.f.server.lastRequest("/emby/Sessions/Playing")->jsonBody();
        const QString id = QString::fromStdString(body["PlaySessionId"].get<std::string>());
        QVERIFY(QUuid::fromString(id).version() == QUuid::Random);
        QCOMPARE(o.f.session().state().cachedPlaySessionId, std::optional<QString>(id));
    }

    // A source gets a direct address when its protocol is exactly "Http", direct play is allowed
    // and the host of its path equals the server's host, whatever the case, the port or the
    // scheme. The play method is then DirectPlay. A "File" source never gets a direct address; its
    // method follows the direct play flag alone.
    void theDirectHttpRule_data() {
        QTest::addColumn<domain::MediaSource>("source");
        QTest::addColumn<QString>("server");
        QTest::addColumn<std::optional<QString>>("direct");
        QTest::addColumn<QString>("method");
        const QString path = "http://Media.Example:8096/files/a.mkv";
        QTest::newRow("same host in another case")
            << httpSource(path) << "http://media.example:8096/emby" << std::optional(path)
            << "DirectPlay";
        QTest::newRow("same host, another port") << httpSource(path) << "https://MEDIA.example/emby"
                                                 << std::optional(path) << "DirectPlay";
        QTest::newRow("another host") << httpSource(path) << "http://emby.example:8096/emby"
                                      << std::optional<QString>() << "DirectStream";
        QTest::newRow("direct play not allowed")
            << httpSource(path, false) << "http://media.example:8096" << std::optional<QString>()
            << "DirectStream";
        // The protocol is compared letter by letter, so "http" does not pass for "Http".
        QTest::newRow("protocol in other letters")
            << httpSource(path, true, "http") << "http://media.example:8096"
            << std::optional<QString>() << "DirectStream";
        QTest::newRow("a path that is no address")
            << httpSource("/files/a.mkv") << "http://media.example:8096" << std::optional<QString>()
            << "DirectStream";
        // This parses as an address, but its host is empty, and an empty host matches nothing.
        QTest::newRow("an address without a host")
            << httpSource("http:///a.mkv") << "http://media.example:8096"
            << std::optional<QString>() << "DirectStream";
        // "media" parses as a relative path and not as a host name, so there is nothing to compare
        // the source's host with.
        QTest::newRow("a server without a host")
            << httpSource(path) << "media" << std::optional<QString>() << "DirectStream";
        QTest::newRow("a file source that plays directly")
            << httpSource("/media/a.mkv", true, "File") << "http://media.example:8096"
            << std::optional<QString>() << "DirectPlay";
        QTest::newRow("a file source that may not")
            << httpSource("/media/a.mkv", false, "File") << "http://media.example:8096"
            << std::optional<QString>() << "DirectStream";
    }
    void theDirectHttpRule() {
        QFETCH(domain::MediaSource, source);
        QFETCH(QString, server);
        QFETCH(std::optional<QString>, direct);
        QFETCH(QString, method);
        QCOMPARE(Helper::resolveHttpDirectPlayUrl(source, server), direct);
        QCOMPARE(Helper::determinePlayMethod(source, server), method);
    }

    void aDirectHttpSourceOpensItsOwnPath_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("direct");
        QTest::newRow("the server's host") << "127.0.0.1" << true;
        QTest::newRow("another host") << "127.0.0.2" << false;
    }
    void aDirectHttpSourceOpensItsOwnPath() {
        QFETCH(QString, host);
        QFETCH(bool, direct);
        OpenFixture o;
        o.f.item.protocol = "Http";
        o.f.item.path =
            QStringLiteral("http://%1:%2/files/film.mkv").arg(host).arg(o.f.server.port());
        o.open("item-1");
        QVERIFY(o.opened());
        const QString url = o.engine->names("open").first();
        if (direct)
            QCOMPARE(url, o.f.item.path);
        else
            QVERIFY2(url.startsWith(o.f.server.url() + "/Videos/item-1/stream?"), qPrintable(url));
        QTRY_COMPARE(o.f.session().state().playMethod,
                     direct ? QStringLiteral("DirectPlay") : QStringLiteral("DirectStream"));
    }

    void anUnknownSourcePlaysTheFirst() {
        OpenFixture o;
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        // No source in the server's answer has this id. The page falls back to the first one and
        // also records it as the current source, so the track state and the opened address agree.
        request.record.mediaSourceId = "no-such-source";
        o.open(std::move(request));
        QVERIFY(o.opened());
        QCOMPARE(o.f.tracks().state().currentMediaSourceId(), QStringLiteral("source-1"));
        QVERIFY(o.engine->names("open").first().contains("MediaSourceId=source-1"));
    }

    void noSourceShowsTheErrorAndCloses() {
        OpenFixture o;
        // A successful answer with nothing to play in it. The page shows a toast and closes,
        // whereas a failed request, in the next test, leaves an error from which the user can
        // retry.
        o.f.server.on("POST", "/emby/Items/item-1/PlaybackInfo")
            .reply(200, nlohmann::ordered_json{{"MediaSources", nlohmann::ordered_json::array()},
                                               {"PlaySessionId", "p"}});
        LogCapture console;
        o.open("item-1");
        QTRY_COMPARE(o.closes, 1);
        QCOMPARE(o.toasts, QStringList{"Unable to load playback info"});
        QCOMPARE(console.linesContaining("媒体源为空: itemId=item-1").size(), 1);
        QVERIFY(o.engine->names("open").isEmpty());
    }

    void aFailedRequestIsANetworkError() {
        OpenFixture o;
        o.f.item.playbackInfoStatus = 500;
        LogCapture console;
        o.open("item-1");
        QTRY_VERIFY(o.error().state().hasError());
        // Told apart from the source type that a refusing engine gives in
        // anEngineThatRefusesTheOpenIsASourceError.
        QCOMPARE(o.error().state().type, PlayerErrorType::network);
        QVERIFY2(o.error().state().initErrorText().startsWith("Load Failed: "),
                 qPrintable(o.error().state().initErrorText()));
        QCOMPARE(console.linesContaining("播放初始化失败: itemId=item-1").size(), 1);
        // The retry asks again.
        o.f.item.playbackInfoStatus = 200;
        PendingTask<bool> retry(finishedTask(o.page->retry()));
        // The old error has to be gone as soon as the retry starts, before the new request has
        // been answered.
        QVERIFY(!o.error().state().hasError());
        QVERIFY(o.opened());
        // The failed request and the one of the retry.
        QCOMPARE(o.requests("/emby/Items/item-1/PlaybackInfo"), 2);
    }

    // A player window without a sign-in (nothing stored for the active
    // server) sends nothing and says why, in the interface language.
    void withoutASignInThePageSaysSo_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en" << "Load Failed: Not signed in, please sign in first";
        QTest::newRow("ja") << "ja"
                            << QStringLiteral("読み込みに失敗しました：ログインしていません。"
                                              "先にログインしてください");
        QTest::newRow("zh_TW") << "zh_TW" << QStringLiteral("載入失敗：尚未登入，請先登入");
    }
    void withoutASignInThePageSaysSo() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        OpenFixture o;
        resultOf(o.f.scope->read(localeProvider).setLocaleByCode(locale));
        // Removed after the fixture has signed in. The page has to notice the missing token before
        // it sends anything, so the zero requests below matter as much as the text.
        o.f.api->accessToken.reset();
        o.f.server.clearRequests();
        LogCapture console;
        o.open("item-1");
        QTRY_VERIFY(o.error().state().hasError());
        QCOMPARE(o.error().state().initErrorText(), text);
        QCOMPARE(o.f.server.requests().size(), 0);
        QVERIFY(o.engine->names("open").isEmpty());
        // The log keeps the plain reason.
        QCOMPARE(console.linesContaining("播放初始化失败: itemId=item-1").size(), 1);
        QCOMPARE(console.linesContaining("User not authenticated").size(), 1);
    }

    void aRetryDoesNotUseTheConsumedPrefetch() {
        OpenFixture o;
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        request.prefetchedPlaybackInfo = o.f.playbackInfo();
        request.mediaItem = itemWith(true);
        o.engine = nullptr;
        o.open(std::move(request));
        QVERIFY(o.opened());
        // Cleared after the first open, so the one request counted below belongs to the retry
        // alone: the prefetched information served the first open and must not be used again.
        o.f.server.clearRequests();
        PendingTask<bool> retry(finishedTask(o.page->retry()));
        // Both opens are on the same engine. A retry that made a new one would move the pointer,
        // and the count would stop at 1.
        QTRY_COMPARE(o.engine->names("open").size(), 2);
        QCOMPARE(o.requests("/emby/Items/item-1/PlaybackInfo"), 1);
    }

    void anEngineThatRefusesTheOpenIsASourceError() {
        OpenFixture o;
        PlayerPageRequest request;
        request.record.itemId = "item-1";
        // The fixture's own open() makes an engine that accepts everything, so this test builds
        // the page itself, with an engine that is set to refuse before the page starts.
        o.page.reset();
        PlayerPageAssembly::Options options;
        options.makeEngine = [&o] {
            auto made = std::make_unique<FakePlayerEngine>();
            made->openFailure = EngineStatus::failure(-13, "loading failed");
            o.engine = made.get();
            return made;
        };
        o.page = std::make_unique<PlayerPageAssembly>(*o.f.scope, request, options);
        o.page->start();
        QTRY_VERIFY(o.error().state().hasError());
        QCOMPARE(o.error().state().type, PlayerErrorType::source);
        // The engine's text reaches the page, the number -13 does not.
        QCOMPARE(o.error().state().initErrorText(), QStringLiteral("Load Failed: loading failed"));
    }

    // A stream the server refuses ends in the engine as a bare "loading
    // failed"; the status its log line gives is what the page says.
    void theStatusOfARefusedStream_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("status");  // 0: none
        QTest::addColumn<QString>("text");
        // The line ends with a line break, as log lines of the engine can, and the status still
        // has to be found. 403 and 404 have sentences of their own; 502 gets the general one with
        // the number in it.
        QTest::newRow("403") << "http: HTTP error 403 Forbidden\n"
                             << 403 << "The server refused access to this video (HTTP 403)";
        QTest::newRow("404") << "http: HTTP error 404 Not Found" << 404
                             << "The server could not find this video (HTTP 404)";
        QTest::newRow("another status")
            << "HTTP error 502 Bad Gateway" << 502
            << "Server returned an unexpected response (status code: 502)";
        QTest::newRow("a line without a status") << "Failed to open http://x/v.mkv." << 0 << "";
        // 4031 begins with the digits of a known status, but four digits are not a status, so
        // nothing may be found.
        QTest::newRow("a number that is no status") << "HTTP error 4031" << 0 << "";
    }
    void theStatusOfARefusedStream() {
        QFETCH(QString, line);
        QFETCH(int, status);
        QFETCH(QString, text);
        const std::optional<int> found = PlayerInitializationHelper::httpStatusOfEngineLog(line);
        // Nothing found becomes 0, the value the table uses for it; those rows have no text to
        // compare either.
        QCOMPARE(found.value_or(0), status);
        if (found)
            QCOMPARE(PlayerInitializationHelper::refusedStreamText(AppLocalizations("en"), *found),
                     text);
    }

    void theLoopRestartsThroughThePage() {
        OpenFixture o;
        // Set in the store before the page opens, so this follows the setting through the page and
        // its controller down to the engine.
        o.f.scope->read(playbackSettingsStoreProvider).setLoopPlayback(true);
        o.open("item-1");
        QVERIFY(o.opened());
        o.play(20);
        o.engine->reportPosition(20);
        o.engine->reportCompleted(true);
        // Leaves room for the 500 ms between the end and the decision.
        o.advance(2000);
        // The loop stays on the open file: one absolute seek to 0.
        QCOMPARE(o.seeks(), (QList<QStringList>{{"seek", "0.000", "absolute"}}));
        QCOMPARE(o.lastWrite("pause"), QStringLiteral("no"));
    }
};

ZIRV_TEST_MAIN(TestPlaybackOpen, zirv_test::Setup::PathsAndLogger)
#include "tst_playback_open.moc"
