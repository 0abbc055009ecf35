/*
 * Runs the real libmpv controller on generated clips and on streams from a fake server, and checks
 * its signals, its properties, the log and the requests the server recorded. initTestCase makes
 * the clips, the routes and two cache folders once; the tests share them, and each builds an
 * engine of its own. Qt Test runs the slots in their declared order, which matters here: the cache
 * folder test has to come first, because it looks at what the first engine of the process does.
 * Signals arrive through the event loop, so the tests wait with spies or retry macros before they
 * read a state.
 */
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/api/emby_api.h"
#include "core/settings/playback_settings_store.h"
#include "core/utils/zirv_paths.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/engine/player_cache_folder.h"
#include "features/player/playback/player_initialization_helper.h"
#include "features/player/playback/player_stream_listener_manager.h"
#include "support/fake_emby_server.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

// Milliseconds. This is an upper bound for waits on real loading and decoding, not a delay: a wait
// returns as soon as its signal or condition is there.
constexpr int kWaitMs = 20000;

// Every message of an engine, at every level, as "[prefix:level] text".
class EngineTranscript {
public:
    // Collects only from the connection on, so a transcript has to be made before the open whose
    // messages a test wants to search.
    explicit EngineTranscript(PlayerEngine& engine) {
        QObject::connect(
            &engine, &PlayerEngine::logMessage, &engine, [this](const EngineLogMessage& m) {
                _lines.append(QStringLiteral("[%1:%2] %3").arg(m.prefix, m.level, m.text));
            });
    }
    QString text() const { return _lines.join(QLatin1Char('\n')); }

private:
    QStringList _lines;
};

// With both outputs set to null, mpv still decodes and keeps time but needs neither a window nor a
// sound device.
std::unique_ptr<MpvController> nullOutputEngine() {
    MpvController::Options options;
    options.extraOptions = {{"vo", "null"}, {"ao", "null"}};
    return std::make_unique<MpvController>(options);
}

// The first end of a file with this reason, waiting for it.
std::optional<EngineEndFile> waitForEnd(QSignalSpy& ended, EngineEndReason reason) {
    QDeadlineTimer deadline(kWaitMs);
    // `seen` keeps its place across the waits, so an end that arrived before the call is still
    // found and none is looked at twice. Ends with another reason are passed over. The 200 ms only
    // limit how long the loop sleeps before it checks the deadline again.
    for (qsizetype seen = 0; !deadline.hasExpired();) {
        for (; seen < ended.size(); ++seen) {
            const auto end = ended.at(seen).at(0).value<EngineEndFile>();
            if (end.reason == reason)
                return end;
        }
        ended.wait(200);
    }
    return std::nullopt;
}

// Gives a Unix mode as three digits, adding 4 for read, 2 for write and 1 for execute. A folder
// that its owner alone may read, write and enter gives 4+2+1, 0 and 0, so "700".
QString modeOf(const QString& path) {
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return QStringLiteral("%1%2%3")
        .arg((p & QFileDevice::ReadOwner) ? 4 + ((p & QFileDevice::WriteOwner) ? 2 : 0) +
                                                ((p & QFileDevice::ExeOwner) ? 1 : 0)
                                          : 0)
        .arg(int(bool(p & QFileDevice::ReadGroup)) * 4 +
             int(bool(p & QFileDevice::WriteGroup)) * 2 + int(bool(p & QFileDevice::ExeGroup)))
        .arg(int(bool(p & QFileDevice::ReadOther)) * 4 +
             int(bool(p & QFileDevice::WriteOther)) * 2 + int(bool(p & QFileDevice::ExeOther)));
}

}  // namespace

// Lets QSignalSpy keep the struct in a QVariant, from which waitForEnd takes it back with
// value<EngineEndFile>().
Q_DECLARE_METATYPE(EngineEndFile)

// The libmpv engine on real clips (made here by ffmpeg) with null outputs:
// what it reports, how it ends, what its core was created with, and what
// each open may reach. Network streams come from the fake server on
// 127.0.0.2, which the player counts as the network.
class TestMpvEngine : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Lasts 40 s and has one video, two audio and two subtitle tracks; theEndIsHeldPaused depends
    // on both the length and the track list.
    QString _clip;
    // Two seconds long and without subtitles. Both playlists name this one file, once by a file
    // address and once over HTTP.
    QString _segment;
    QString _deadFolder;
    QString _liveFolder;
    // Declared after _dir, so it is destroyed before the temporary folder whose files it serves.
    std::unique_ptr<FakeEmbyServer> _server;

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<EngineEndFile>();
        QString error;
        _clip = _dir.filePath("clip.mkv");
        QVERIFY2(media_clip::make(_clip, {}, &error), qPrintable(error));
        _segment = _dir.filePath("segment.ts");
        QVERIFY2(media_clip::make(_segment, {.seconds = 2, .subtitles = false}, &error),
                 qPrintable(error));
        _server = std::make_unique<FakeEmbyServer>(QStringLiteral("127.0.0.2"));
        fake_stream::serveStaticStream(*_server, _clip);
        fake_stream::serveFile(*_server, "/hls/segment.ts", _segment, "video/mp2t");
        const QByteArray head =
            "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n";
        _server->on("GET", "/hls/file.m3u8")
            .replyRaw(200, head + QUrl::fromLocalFile(_segment).toEncoded() + "\n#EXT-X-ENDLIST\n",
                      "application/vnd.apple.mpegurl");
        _server->on("GET", "/hls/http.m3u8")
            .replyRaw(200, head + "segment.ts\n#EXT-X-ENDLIST\n", "application/vnd.apple.mpegurl");

        // A player start clears the cache folders of processes that are gone:
        // one of a process that ended here, one of a process that runs.
        QProcess gone;
        gone.start("true");
        QVERIFY(gone.waitForFinished());
        const QString temp = ZirvPaths::instance().temp();
        _deadFolder = PlayerCacheFolder::pathFor(temp, gone.processId());
        QVERIFY(QDir().mkpath(_deadFolder + "/sub"));
        // The parent process runs alongside this test, so its folder is the one that has to
        // survive the clearing.
        _liveFolder = PlayerCacheFolder::pathFor(temp, ::getppid());
        QVERIFY(QDir().mkpath(_liveFolder));
    }

    // The first engine of the process makes its cache folder, user-only,
    // and removes those of dead processes.
    void thePlayerStartTidiesTheCacheFolders() {
        auto engine = nullOutputEngine();
        QVERIFY2(engine->isReady(), qPrintable(engine->creationError()));
        QVERIFY(!QFileInfo::exists(_deadFolder));
        QVERIFY(QFileInfo::exists(_liveFolder));
        const QString own = PlayerCacheFolder::forThisProcess();
        QCOMPARE(own, PlayerCacheFolder::pathFor(ZirvPaths::instance().temp(),
                                                 QCoreApplication::applicationPid()));
        QCOMPARE(modeOf(own), QStringLiteral("700"));
        // Asks the core itself, so this covers the way from the folder helper into mpv and not
        // only the helper's own answer.
        const QVariant cacheDir = resultOf(engine->readProperty("cache-dir", true));
        QCOMPARE(cacheDir.toString(), own);
    }

    // The core runs no scripts, reads no configuration, binds no keys and
    // has no address resolver of its own.
    void theCoreStartsWithItsOwnThingsOff_data() {
        QTest::addColumn<QString>("name");
        // One row for each option, so a failure names the option that was on.
        for (const char* name : {"ytdl", "load-scripts", "config", "input-default-bindings"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void theCoreStartsWithItsOwnThingsOff() {
        QFETCH(QString, name);
        auto engine = nullOutputEngine();
        // Read with `true`, a flag comes back as the text "no"; theEndIsHeldPaused reads flags
        // without it and compares them with a bool.
        QCOMPARE(resultOf(engine->readProperty(name, true)).toString(), QStringLiteral("no"));
    }

    // At the end of the file the engine holds it, paused: no end of file.
    void theEndIsHeldPaused() {
        auto engine = nullOutputEngine();
        QSignalSpy ended(engine.get(), &PlayerEngine::fileEnded);
        QSignalSpy restarted(engine.get(), &PlayerEngine::playbackRestarted);
        EngineOpenOptions options;
        // Of the 40 s this leaves about 1.5 s to play, so the test reaches the end without sitting
        // through the clip.
        options.startSeconds = 38.5;
        QVERIFY(resultOf(engine->open(_clip, options)).ok());
        QVERIFY(restarted.wait(kWaitMs));
        QVERIFY(qAbs(engine->duration() - 40.0) < 0.5);
        // The bound is half a second below the requested 38.5, so a start that lands slightly
        // early still passes.
        QVERIFY(engine->position() >= 38.0);
        QVERIFY(resultOf(engine->writeProperty("pause", "no")).ok());
        // Waiting for playing first and for completed second shows that the end was reached by
        // playing; only then does a false isPlaying mean that the engine stopped there.
        QTRY_VERIFY_WITH_TIMEOUT(engine->isPlaying(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(engine->isCompleted(), kWaitMs);
        QTRY_VERIFY(!engine->isPlaying());
        QCOMPARE(resultOf(engine->readProperty("eof-reached")), QVariant(true));
        QCOMPARE(resultOf(engine->readProperty("pause")), QVariant(true));
        // An unwanted end event would come through the event loop, so it gets 300 ms to show up
        // before the count is taken as zero.
        QTest::qWait(300);
        QCOMPARE(ended.size(), 0);

        // Its tracks, as the engine lists them.
        QStringList tracks;
        for (const QVariant& track : engine->tracks()) {
            const QVariantMap t = track.toMap();
            tracks << t.value("type").toString() + ":" + t.value("lang").toString();
        }
        // The video track has no language, hence the bare "video:". The comparison includes the
        // order of the list.
        QCOMPARE(tracks, (QStringList{"video:", "audio:eng", "audio:jpn", "sub:eng", "sub:jpn"}));
    }

    // A missing stream ends with an error, and no address resolver steps in.
    void aMissingStreamEndsWithAnError() {
        auto engine = nullOutputEngine();
        EngineTranscript transcript(*engine);
        LogCapture log;
        PlayerStreamListenerManager listeners(*engine);
        listeners.setup();
        QSignalSpy ended(engine.get(), &PlayerEngine::fileEnded);
        // The open is accepted even though the address leads nowhere. The failure follows later as
        // a fileEnded signal with the reason error, a negative code and a text.
        QVERIFY(resultOf(engine->open(_server->origin() + "/missing.mkv", {})).ok());
        const std::optional<EngineEndFile> end = waitForEnd(ended, EngineEndReason::error);
        QVERIFY(end);
        QVERIFY(end->error < 0);
        QVERIFY(!end->errorText.isEmpty());
        // ytdl_hook is mpv's script that hands an address to an outside program. Its name must
        // show up neither in the engine's messages nor in the app's log.
        QVERIFY2(!transcript.text().contains("ytdl_hook"), qPrintable(transcript.text()));
        QVERIFY(!log.lines().join('\n').contains("ytdl_hook"));
    }

    // A network open: the network set with the buffer mode of the settings,
    // the options this libmpv does not have counted, the disk cache in the
    // process's own folder.
    void aNetworkOpen_data() {
        QTest::addColumn<int>("stored");  // -1: none
        QTest::addColumn<QString>("cacheSecs");
        QTest::addColumn<QString>("maxBytes");
        // 268435456 bytes are 256 MiB (256 * 1024 * 1024). The stored 7 in the next row has to end
        // at the same two values as 3.
        QTest::newRow("cinema") << 3 << "240"
                                << "268435456";
        QTest::newRow("7, clamped to cinema") << 7 << "240"
                                              << "268435456";
        // -1 makes the test skip the write, so the store finds no mode and uses its default: 120 s
        // and 96 MiB (96 * 1024 * 1024 = 100663296).
        QTest::newRow("none, balanced") << -1 << "120"
                                        << "100663296";
    }
    void aNetworkOpen() {
        QFETCH(int, stored);
        QFETCH(QString, cacheSecs);
        QFETCH(QString, maxBytes);
        SettingsFixture settings;
        if (stored >= 0)
            settings.config().setInt("playback_buffer_mode", stored);
        PlaybackSettingsStore store(settings.config());
        auto engine = nullOutputEngine();
        EngineTranscript transcript(*engine);
        LogCapture log;
        PlayerStreamListenerManager listeners(*engine);
        listeners.setup();
        PlayerInitializationHelper::Options options;
        // The helper gets a function to ask, not a value. It refers to `store`, which is declared
        // before the helper and therefore outlives it.
        options.bufferMode = [&store] { return store.getBufferMode(); };
        PlayerInitializationHelper helper(*engine, options);

        const QString url = _server->url() + "/Videos/item-1/stream?Static=true";
        QVERIFY(!PlayerInitializationHelper::isLocalMediaUrl(url));
        // Runs before the open, so the values are in place when the stream starts to load.
        resultOf(helper.configurePlayerNetwork(false));
        QSignalSpy restarted(engine.get(), &PlayerEngine::playbackRestarted);
        QVERIFY(resultOf(engine->open(url, {})).ok());
        QVERIFY(restarted.wait(kWaitMs));

        const QStringList lines = log.lines();
        const QString threads = QString::number(helper.decoderThreadCount());
        // filter() keeps the lines that contain the text, so whatever stands before or after it in
        // a line does not matter. "本地=否" says that the open is not local.
        QVERIFY(!lines
                     .filter("[info ] [PlayerInitializationHelper] 播放器参数: 本地=否, "
                             "vd-lavc-threads=" +
                             threads)
                     .isEmpty());
        // The message gives both the number of refused properties and their names in order. A
        // libmpv that knows one of these eight, or lacks another one, changes the line, and this
        // expectation has to change with it.
        QCOMPARE(lines
                     .filter("[warning] [PlayerInitializationHelper] 播放器网络参数 8/21 个失败: "
                             "reconnect, reconnect-times, reconnect-delay, hls-readahead-secs, "
                             "hls-allow-cache, tcp-nodelay, http-keepalive, http-timeout")
                     .size(),
                 1);
        // The line of a complete success must be missing: with refused properties, the warning
        // stands in its place.
        QVERIFY(lines.filter("播放器参数配置完成").isEmpty());
        // mpv writes this when the disk cache has no folder to work in, so its absence shows that
        // the folder reached the core.
        QVERIFY2(!transcript.text().contains("No cache data directory supplied"),
                 qPrintable(transcript.text()));
        QCOMPARE(resultOf(engine->readProperty("cache-secs")).toString(), cacheSecs);
        QCOMPARE(resultOf(engine->readProperty("demuxer-max-bytes")).toString(), maxBytes);
        QCOMPARE(modeOf(PlayerCacheFolder::forThisProcess()), QStringLiteral("700"));
    }

    // The counterpart of aNetworkOpen. A plain path counts as local, no property is refused, so
    // the success line appears once without a warning, and the disk cache stays off.
    void aLocalOpen() {
        auto engine = nullOutputEngine();
        LogCapture log;
        PlayerInitializationHelper helper(*engine, {});
        QVERIFY(PlayerInitializationHelper::isLocalMediaUrl(_clip));
        resultOf(helper.configurePlayerNetwork(true));
        QSignalSpy restarted(engine.get(), &PlayerEngine::playbackRestarted);
        QVERIFY(resultOf(engine->open(_clip, {})).ok());
        QVERIFY(restarted.wait(kWaitMs));
        QCOMPARE(log.lines()
                     .filter("[info ] [PlayerInitializationHelper] 播放器参数配置完成（本地=是）")
                     .size(),
                 1);
        QVERIFY(log.lines().filter("[warning]").isEmpty());
        QCOMPARE(resultOf(engine->readProperty("cache-on-disk")), QVariant(false));
        // A file keeps the wide demuxer reach while it plays.
        QCOMPARE(
            resultOf(engine->readProperty("demuxer-lavf-o")).toMap().value("allowed_extensions"),
            QVariant("ALL"));
    }

    // The server's stream: the token as a header, never in the address.
    void theStreamRequestCarriesTheTokenAsAHeader() {
        EmbyApi api(_server->url());
        api.accessToken = QStringLiteral("stream-token-7");
        const QString address = api.getStreamUrl(QStringLiteral("item-7"), QStringLiteral("mkv"),
                                                 QStringLiteral("source-7"), QStringLiteral("ps-7"),
                                                 std::nullopt, std::nullopt);
        // Checked first so that its absence later means something: the address from the API does
        // hold the token, and engineStream has to take it out and pass it on as a header in the
        // options.
        QVERIFY(address.contains("api_key=stream-token-7"));
        const EngineStream stream = PlayerInitializationHelper::engineStream(
            address, api.baseUrl(), api.accessToken, domain::MediaSource{}.getHttpHeaders());

        auto engine = nullOutputEngine();
        EngineTranscript transcript(*engine);
        LogCapture log;
        PlayerStreamListenerManager listeners(*engine);
        listeners.setup();
        QSignalSpy restarted(engine.get(), &PlayerEngine::playbackRestarted);
        QVERIFY(resultOf(engine->open(stream.url, stream.options)).ok());
        QVERIFY(restarted.wait(kWaitMs));
        // The network demuxer reach while it plays.
        QVERIFY(!resultOf(engine->readProperty("demuxer-lavf-o"))
                     .toMap()
                     .contains("allowed_extensions"));

        const QList<RecordedRequest> requests = _server->requestsTo("/emby/Videos/item-7/stream");
        QVERIFY(!requests.isEmpty());
        bool ranged = false;
        for (const RecordedRequest& request : requests) {
            // One stream can lead to several requests, and the header has to be on each of them,
            // not only on the first.
            QCOMPARE(request.header("X-Emby-Token"), std::optional<QByteArray>("stream-token-7"));
            QCOMPARE(request.header("User-Agent"), std::optional<QByteArray>("ZIRvPlayer/1.0"));
            QVERIFY(!request.rawQuery.contains("api_key"));
            QVERIFY(request.rawQuery.contains("MediaSourceId=source-7"));
            // One request with a Range header is enough; a first request may come without it.
            ranged = ranged || request.header("Range").has_value();
        }
        QVERIFY(ranged);
        // No address the engine saw carried it (its own debug lines show the
        // addresses), and no line of the app's log.
        QVERIFY(!transcript.text().contains("api_key"));
        QVERIFY(!log.lines().join('\n').contains("stream-token-7"));
    }

    // A network playlist may not name a file of this machine.
    void aPlaylistCannotReachTheFileSystem() {
        auto engine = nullOutputEngine();
        EngineTranscript transcript(*engine);
        QSignalSpy ended(engine.get(), &PlayerEngine::fileEnded);
        QSignalSpy restarted(engine.get(), &PlayerEngine::playbackRestarted);
        QVERIFY(resultOf(engine->open(_server->origin() + "/hls/file.m3u8", {})).ok());
        QVERIFY(waitForEnd(ended, EngineEndReason::error));
        // No restart was signalled, so the error came before playback began and nothing of the
        // local segment was played.
        QCOMPARE(restarted.size(), 0);
        // This is FFmpeg's own refusal. Looking for it rules out an error with another cause, such
        // as a playlist that did not load.
        QVERIFY2(transcript.text().contains("Protocol 'file' not on whitelist"),
                 qPrintable(transcript.text()));

        // The same playlist over the network plays.
        QVERIFY(resultOf(engine->open(_server->origin() + "/hls/http.m3u8", {})).ok());
        // The spy was empty until here, so only the second playlist can end this wait. It also
        // shows that HLS from this server works and that the engine can be used again after an
        // error.
        QVERIFY(restarted.wait(kWaitMs));
    }

    // After the release every request fails at once.
    void aReleasedEngineRefusesEverything() {
        auto engine = nullOutputEngine();
        QSignalSpy going(engine.get(), &PlayerEngine::aboutToRelease);
        resultOf(engine->release());
        QCOMPARE(going.size(), 1);
        QVERIFY(!engine->isReady());
        // A refused write or open gives a status that is not ok, and a refused read gives an
        // invalid QVariant; none of the three may hang.
        QVERIFY(!resultOf(engine->writeProperty("pause", "no")).ok());
        QVERIFY(!resultOf(engine->open(_clip, {})).ok());
        QVERIFY(!resultOf(engine->readProperty("pause")).isValid());
        // A second release still finishes, but it does not announce itself again: the count stays
        // at 1.
        resultOf(engine->release());
        QCOMPARE(going.size(), 1);
    }

    // Requests still waiting for their replies end when the engine goes.
    void aReleaseEndsWaitingRequests() {
        auto engine = nullOutputEngine();
        // The write is started and not awaited, so its reply can still be outstanding when the
        // release begins. Only its end is checked, not its status; a release that forgot it would
        // make the last wait time out.
        PendingTask<EngineStatus> write(engine->writeProperty("volume", "50"));
        PendingTask<bool> release(finishedTask(engine->release()));
        QVERIFY(release.wait(kWaitMs));
        QVERIFY(write.wait(kWaitMs));
    }
};

ZIRV_TEST_MAIN(TestMpvEngine, zirv_test::Setup::PathsAndLogger)
#include "tst_mpv_engine.moc"
