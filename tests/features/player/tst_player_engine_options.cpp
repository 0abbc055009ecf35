/*
 * Checks what a player page writes to its mpv-like engine before and during an open, what gets
 * logged about it, and how the engine's own messages reach the app log. The option sets are built
 * by static functions that are compared name by name; configurePlayerNetwork then writes a set to
 * a FakePlayerEngine, which records the calls and can refuse, delay or drop out. A LogCapture
 * created before the helper or listener picks up the lines, and linesOf narrows them to one
 * logger. The later tests call pure functions for the stream address, headers, demuxer reach and
 * creation options, so they need no engine.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/settings/playback_settings_store.h"
#include "fake_player_engine.h"
#include "features/player/engine/engine_options.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/playback/player_initialization_helper.h"
#include "features/player/playback/player_stream_listener_manager.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

// Lets std::optional<int> be a column of test data, so that "nothing stored" or "unreadable" stays
// distinct from real values such as 0 and -1.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The lines of one logger, from the level tag on ("[info ] [X] text").
QStringList linesOf(const LogCapture& log, const QString& module) {
    QStringList out;
    // The tag takes in the bracket that closes the level and the brackets around the logger, so a
    // message that merely mentions the name in its text does not count as a line of that logger.
    const QString tag = QStringLiteral("] [") + module + QStringLiteral("] ");
    for (const QString& line : log.lines()) {
        // Cutting at the first bracket drops whatever stands before the level, so the tests can
        // compare whole lines without depending on it.
        const qsizetype level = line.indexOf(QLatin1Char('['));
        if (level >= 0 && line.contains(tag))
            out.append(line.mid(level));
    }
    return out;
}

// Keeps order and duplicates. Comparing the result with a full list therefore fails on a moved,
// doubled, missing or extra option alike.
QStringList namesOf(const BufferConfig& set) {
    QStringList out;
    for (const auto& [name, value] : set)
        out.append(name);
    return out;
}

// Returns the first match. A missing name gives a null string, which QCOMPARE treats as equal to
// an empty one, so expect a non-empty value when the option has to be present.
QString valueIn(const BufferConfig& set, const QString& name) {
    for (const auto& [key, value] : set) {
        if (key == name)
            return value;
    }
    return QString();
}

// Both callbacks capture their value by copy, since they are called after this function has
// returned. An empty processors stands for a count that could not be read.
PlayerInitializationHelper::Options fixedOptions(BufferMode mode, std::optional<int> processors) {
    PlayerInitializationHelper::Options options;
    options.bufferMode = [mode] { return mode; };
    options.processorCount = [processors] { return processors; };
    return options;
}

}  // namespace

// How a player page readies its engine before an open (the option sets,
// their writes and log lines), how the engine's own log reaches the app's,
// and what each open hands the engine.
class TestPlayerEngineOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Order is part of the expectation here, not just content. The argument is the processor
    // count, which comes back as the decoder thread options.
    void theLocalSetInItsOrder() {
        const BufferConfig set = PlayerInitializationHelper::localOptionSet(6);
        QCOMPARE(namesOf(set),
                 (QStringList{"cache", "cache-on-disk", "cache-pause", "demuxer-max-bytes",
                              "demuxer-max-back-bytes", "demuxer-readahead-secs",
                              "demuxer-seekable-cache", "demuxer-lavf-probesize",
                              "demuxer-lavf-analyzeduration", "stream-buffer-size",
                              "hr-seek-framedrop", "vd-lavc-threads", "ad-lavc-threads"}));
        QCOMPARE(valueIn(set, "cache-on-disk"), QStringLiteral("no"));
        // The sizes are plain byte counts written as text: 32 MiB ahead, 16 MiB behind (half of
        // that), and a 4 MiB stream buffer below.
        QCOMPARE(valueIn(set, "demuxer-max-bytes"), QStringLiteral("33554432"));
        QCOMPARE(valueIn(set, "demuxer-max-back-bytes"), QStringLiteral("16777216"));
        QCOMPARE(valueIn(set, "stream-buffer-size"), QStringLiteral("4194304"));
        QCOMPARE(valueIn(set, "ad-lavc-threads"), QStringLiteral("6"));
    }

    // The list holds 21 names. The tests further down count 21 pending replies, 21 writes and
    // "2/21" in a log line, so adding or removing an option here means changing those numbers as
    // well.
    void theNetworkSetInItsOrder() {
        const BufferConfig set =
            PlayerInitializationHelper::networkOptionSet(BufferMode::balanced, 6);
        QCOMPARE(namesOf(set), (QStringList{"network-timeout",
                                            "reconnect",
                                            "reconnect-times",
                                            "reconnect-delay",
                                            "cache-secs",
                                            "demuxer-max-bytes",
                                            "demuxer-max-back-bytes",
                                            "demuxer-readahead-secs",
                                            "hls-readahead-secs",
                                            "demuxer-seekable-cache",
                                            "stream-buffer-size",
                                            "demuxer-thread",
                                            "vd-lavc-threads",
                                            "ad-lavc-threads",
                                            "demuxer-lavf-probesize",
                                            "demuxer-lavf-analyzeduration",
                                            "cache-pause",
                                            "hls-allow-cache",
                                            "tcp-nodelay",
                                            "http-keepalive",
                                            "http-timeout"}));
        QCOMPARE(valueIn(set, "network-timeout"), QStringLiteral("30"));
        QCOMPARE(valueIn(set, "reconnect-delay"), QStringLiteral("2000"));
        // 32 MiB, eight times the stream buffer of the local set.
        QCOMPARE(valueIn(set, "stream-buffer-size"), QStringLiteral("33554432"));
        // The network set leaves the disk cache as the engine was created.
        QVERIFY(!namesOf(set).contains("cache-on-disk"));
    }

    // The buffer mode is read from the settings at the moment of the open.
    void theBufferModeComesFromTheSettings_data() {
        // The stored number selects the mode, and the mode shows up as seconds of cache and bytes
        // ahead: 0 gives 60 s and 64 MiB, no value gives 120 s and 96 MiB, 3 gives 240 s and 256
        // MiB.
        QTest::addColumn<std::optional<int>>("stored");
        QTest::addColumn<QString>("cacheSecs");
        QTest::addColumn<QString>("maxBytes");
        QTest::newRow("cinema") << std::optional<int>(3) << "240"
                                << "268435456";
        // An out-of-range number goes to the nearest valid mode and not to the default: 7 behaves
        // as 3, not as an absent setting.
        QTest::newRow("7 is clamped to cinema") << std::optional<int>(7) << "240"
                                                << "268435456";
        QTest::newRow("none is balanced") << std::optional<int>() << "120"
                                          << "100663296";
        QTest::newRow("conservative") << std::optional<int>(0) << "60"
                                      << "67108864";
    }
    void theBufferModeComesFromTheSettings() {
        QFETCH(std::optional<int>, stored);
        QFETCH(QString, cacheSecs);
        QFETCH(QString, maxBytes);
        SettingsFixture settings;
        // With an empty optional the key is not written at all, which is what the "none is
        // balanced" row depends on; writing 0 would select conservative.
        if (stored)
            settings.config().setInt(QStringLiteral("playback_buffer_mode"), *stored);
        PlaybackSettingsStore store(settings.config());
        FakePlayerEngine engine;
        PlayerInitializationHelper::Options options;
        // The callback holds the store by reference, so the store has to be declared before the
        // helper and outlive it.
        options.bufferMode = [&store] { return store.getBufferMode(); };
        options.processorCount = [] { return std::optional<int>(2); };
        PlayerInitializationHelper helper(engine, options);
        resultOf(helper.configurePlayerNetwork(false));
        QCOMPARE(engine.written("cache-secs"), cacheSecs);
        QCOMPARE(engine.written("demuxer-max-bytes"), maxBytes);
        // The part kept behind the play position is half of the part ahead in every row, for
        // example 268435456 / 2 = 134217728 for cinema.
        QCOMPARE(engine.written("demuxer-max-back-bytes"),
                 QString::number(maxBytes.toLongLong() / 2));
    }

    // A positive processor count is used as it is. No count, 0 and -1 all fall back to 4 threads,
    // so a failed reading never reaches the engine as a zero or negative number.
    void theDecoderThreadsFollowTheProcessors_data() {
        QTest::addColumn<std::optional<int>>("processors");
        QTest::addColumn<QString>("threads");
        QTest::newRow("six") << std::optional<int>(6) << "6";
        QTest::newRow("unreadable") << std::optional<int>() << "4";
        QTest::newRow("zero") << std::optional<int>(0) << "4";
        QTest::newRow("negative") << std::optional<int>(-1) << "4";
    }
    void theDecoderThreadsFollowTheProcessors() {
        QFETCH(std::optional<int>, processors);
        QFETCH(QString, threads);
        // The rule holds for both option sets, so each row runs twice with a fresh engine and log;
        // a shared log would leave the local line first on the second pass.
        for (const bool local : {true, false}) {
            LogCapture log;
            FakePlayerEngine engine;
            PlayerInitializationHelper helper(engine,
                                              fixedOptions(BufferMode::balanced, processors));
            resultOf(helper.configurePlayerNetwork(local));
            QCOMPARE(engine.written("vd-lavc-threads"), threads);
            QCOMPARE(engine.written("ad-lavc-threads"), threads);
            // value(0) yields an empty string when nothing was logged, so the comparison below
            // fails with a readable message where an index operator would go out of range.
            const QString first = linesOf(log, "PlayerInitializationHelper").value(0);
            QCOMPARE(first,
                     QStringLiteral("[info ] [PlayerInitializationHelper] 播放器参数: 本地=") +
                         (local ? "是" : "否") + ", vd-lavc-threads=" + threads);
        }
    }

    // Every write is queued before the first reply is awaited.
    void theSetIsWrittenAllAtOnce() {
        // With deferred replies the fake accepts a write but leaves its answer open. Writes
        // awaited one by one would stop at a single waiting reply; 21 shows that the whole set
        // went out first.
        FakePlayerEngine engine;
        engine.deferReplies = true;
        PlayerInitializationHelper helper(engine, fixedOptions(BufferMode::balanced, 4));
        PendingTask<bool> configuring(finishedTask(helper.configurePlayerNetwork(false)));
        QCOMPARE(engine.waitingReplies(), 21);
        // The task must still be open at this point, which shows that it waits for the answers and
        // does not merely send the writes.
        QVERIFY(!configuring.isDone());
        engine.answerAll();
        QVERIFY(configuring.wait());
    }

    void aFullSetLogsItsCompletion_data() {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("done");
        QTest::newRow("local") << true << "播放器参数配置完成（本地=是）";
        QTest::newRow("network") << false << "播放器参数配置完成（本地=否）";
    }
    // A run without refusals logs exactly two lines: the one with the thread count at the start
    // and the completion at the end.
    void aFullSetLogsItsCompletion() {
        QFETCH(bool, local);
        QFETCH(QString, done);
        LogCapture log;
        FakePlayerEngine engine;
        PlayerInitializationHelper helper(engine, fixedOptions(BufferMode::balanced, 4));
        resultOf(helper.configurePlayerNetwork(local));
        const QStringList lines = linesOf(log, "PlayerInitializationHelper");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.last(), "[info ] [PlayerInitializationHelper] " + done);
    }

    // A refused write is a warning of its own; the others still apply, and
    // one line counts the refusals.
    void refusedWritesAreCounted() {
        LogCapture log;
        FakePlayerEngine engine;
        // Refusals are keyed by option name. The two chosen here lie far apart in the set, one
        // near its start and one near its end, so the run has to carry on past the first refusal
        // to reach the second.
        engine.failures.insert("reconnect", EngineStatus::failure(-8, "property not found"));
        engine.failures.insert("tcp-nodelay", EngineStatus::failure(-8, "property not found"));
        PlayerInitializationHelper helper(engine, fixedOptions(BufferMode::balanced, 4));
        resultOf(helper.configurePlayerNetwork(false));
        // The refused writes count too: all 21 were attempted.
        QCOMPARE(engine.names("write").size(), 21);
        // mid(1) skips the opening line with the thread count. Because the rest is compared as a
        // whole, this also shows that the completion line is absent after a refusal, and that the
        // summary names the options in the order of the set.
        QCOMPARE(
            linesOf(log, "PlayerInitializationHelper").mid(1),
            (QStringList{"[warning] [PlayerInitializationHelper] 播放器参数 reconnect 设置失败: "
                         "property not found",
                         "[warning] [PlayerInitializationHelper] 播放器参数 tcp-nodelay "
                         "设置失败: property not found",
                         "[warning] [PlayerInitializationHelper] 播放器网络参数 2/21 个失败: "
                         "reconnect, tcp-nodelay"}));
    }

    // An engine that is not the native one gets no call and causes no log line, so the check comes
    // before the opening line is logged. The options are mpv's own and would mean nothing to
    // another engine.
    void anotherEngineIsLeftAlone() {
        LogCapture log;
        FakePlayerEngine engine;
        engine.native = false;
        PlayerInitializationHelper helper(engine, fixedOptions(BufferMode::balanced, 4));
        resultOf(helper.configurePlayerNetwork(false));
        QVERIFY(engine.calls.isEmpty());
        QVERIFY(linesOf(log, "PlayerInitializationHelper").isEmpty());
    }

    // The engine goes while it answers: the step ends without touching it.
    void anEngineGoneMidwayEndsTheStep() {
        // Engine and helper are on the heap so that the test can destroy them while the task is
        // still running.
        auto engine = std::make_unique<FakePlayerEngine>();
        engine->deferReplies = true;
        auto helper = std::make_unique<PlayerInitializationHelper>(
            *engine, fixedOptions(BufferMode::balanced, 4));
        PendingTask<bool> configuring(finishedTask(helper->configurePlayerNetwork(true)));
        // The helper goes first because it refers to the engine. The rest of the coroutine then
        // runs without its helper, so nothing after the await may read a member unless it first
        // checks that the object still exists.
        helper.reset();
        engine->answerAll();
        engine.reset();
        // The task has to finish even though both objects are gone; one that stayed suspended
        // would leave its caller waiting.
        QVERIFY(configuring.wait());
    }

    // The engine's messages: warnings and errors only, a repeat of the line
    // just before dropped, on the listener manager's logger.
    void theEngineLogReachesTheAppLog_data() {
        QTest::addColumn<QStringList>("messages");  // "level|prefix|text"
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("three equal warnings log once")
            << QStringList{"warn|ffmpeg|x", "warn|ffmpeg|x", "warn|ffmpeg|x"}
            << QStringList{"[warning] [PlayerStreamListenerManager] [mpv:ffmpeg] x"};
        // Only the line directly before is compared, not a history, so A is logged again once B
        // has come between.
        QTest::newRow("A, B, A log thrice")
            << QStringList{"warn|ffmpeg|A", "warn|ffmpeg|B", "warn|ffmpeg|A"}
            << QStringList{"[warning] [PlayerStreamListenerManager] [mpv:ffmpeg] A",
                           "[warning] [PlayerStreamListenerManager] [mpv:ffmpeg] B",
                           "[warning] [PlayerStreamListenerManager] [mpv:ffmpeg] A"};
        QTest::newRow("info, v, debug and trace never")
            << QStringList{"info|cplayer|i", "v|cplayer|v", "debug|cplayer|d", "trace|cplayer|t"}
            << QStringList{};
        // The level is matched without regard to case, and "fatal" is logged as an error, as the
        // app log shows no level of its own for it.
        QTest::newRow("levels in any case")
            << QStringList{"ERROR|vd|e", "fatal|cplayer|f", "Warning|ao|w"}
            << QStringList{"[error] [PlayerStreamListenerManager] [mpv:vd] e",
                           "[error] [PlayerStreamListenerManager] [mpv:cplayer] f",
                           "[warning] [PlayerStreamListenerManager] [mpv:ao] w"};
        // The prefix belongs to the comparison: the same text from "a" and from "b" gives two
        // lines.
        QTest::newRow("the same text of another part is another line")
            << QStringList{"warn|a|x", "warn|b|x"}
            << QStringList{"[warning] [PlayerStreamListenerManager] [mpv:a] x",
                           "[warning] [PlayerStreamListenerManager] [mpv:b] x"};
        // The filter by level comes before the check for repeats. The debug line is dropped
        // without being remembered, so the second "x" still follows the first and is dropped as
        // well.
        QTest::newRow("a quieter line between does not count")
            << QStringList{"warn|a|x", "debug|a|y", "warn|a|x"}
            << QStringList{"[warning] [PlayerStreamListenerManager] [mpv:a] x"};
    }
    void theEngineLogReachesTheAppLog() {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, lines);
        LogCapture log;
        FakePlayerEngine engine;
        PlayerStreamListenerManager listeners(engine);
        // Messages are forwarded only once setup has subscribed to the engine, so it has to come
        // before the first say.
        listeners.setup();
        for (const QString& message : std::as_const(messages)) {
            // Splitting at the bar means that a message in the table cannot contain one. The table
            // puts the level first while say takes the prefix first, hence the swapped indexes
            // below.
            const QStringList parts = message.split('|');
            engine.say(parts[1], parts[0], parts[2]);
        }
        QCOMPARE(linesOf(log, "PlayerStreamListenerManager"), lines);
    }

    // What the engine says goes through the same masking as every line.
    void engineLinesAreSanitised() {
        LogCapture log;
        FakePlayerEngine engine;
        PlayerStreamListenerManager listeners(engine);
        listeners.setup();
        // The token arrives in two shapes, as a query parameter within an address and, below, as a
        // header line. The masking has to recognise both.
        engine.say("ffmpeg", "error",
                   "http: HTTP error 404 for http://127.0.0.2:8096/emby/Videos/1/stream?api_key="
                   "sekrit-token&Static=true");
        engine.say("ffmpeg", "warn", "header X-Emby-Token: sekrit-token");
        // Searches the whole log and not just one logger, so a token that leaks through any other
        // line fails the test too.
        const QString text = log.lines().join('\n');
        QVERIFY2(!text.contains("sekrit-token"), qPrintable(text));
        // Both messages must still be there: masking changes a line but does not drop it.
        QCOMPARE(linesOf(log, "PlayerStreamListenerManager").size(), 2);
    }

    // After dispose even an error, which would otherwise be forwarded, leaves no line.
    void aDisposedSubscriptionForwardsNothing() {
        LogCapture log;
        FakePlayerEngine engine;
        PlayerStreamListenerManager listeners(engine);
        listeners.setup();
        listeners.dispose();
        engine.say("ffmpeg", "error", "after");
        QVERIFY(linesOf(log, "PlayerStreamListenerManager").isEmpty());
    }

    // What the engine is handed for a server's stream: never the token in
    // the address; the token as a header to the client's own origin only.
    void theTokenTravelsAsAHeaderToItsOwnOrigin_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("engineUrl");
        QTest::addColumn<bool>("tokenHeader");
        QTest::newRow("own origin")
            << "http://127.0.0.2:8096/emby/Videos/a/stream?Static=true&MediaSourceId=m&api_key=tok"
            << "http://127.0.0.2:8096/emby"
            << "http://127.0.0.2:8096/emby/Videos/a/stream?Static=true&MediaSourceId=m" << true;
        // Origins are compared with the port filled in: https without a port equals https with
        // 443, so the token header is still sent.
        QTest::newRow("the default port is the same origin")
            << "https://emby.example/emby/Videos/a/stream?api_key=tok&Static=true"
            << "https://emby.example:443/emby"
            << "https://emby.example/emby/Videos/a/stream?Static=true" << true;
        // The token is removed from the address even when the host is foreign, and under another
        // spelling of the parameter. Otherwise it would reach that host through the query,
        // although the header is withheld.
        QTest::newRow("another host gets no token") << "https://cdn.example/v.mkv?ApiKey=tok&x=1"
                                                    << "https://emby.example/emby"
                                                    << "https://cdn.example/v.mkv?x=1" << false;
        QTest::newRow("another port gets no token") << "http://127.0.0.2:9000/v.mkv"
                                                    << "http://127.0.0.2:8096/emby"
                                                    << "http://127.0.0.2:9000/v.mkv" << false;
        // Here the token is the only parameter, so the question mark goes with it.
        QTest::newRow("another scheme gets no token")
            << "http://emby.example/v.mkv?X-Emby-Token=tok"
            << "https://emby.example/emby"
            << "http://emby.example/v.mkv" << false;
        // The remaining query must stay byte for byte as it was. Decoding %26 would turn a=%26b
        // into a=&b, which is a different query; the fragment after the token survives as well.
        QTest::newRow("only the token leaves the query") << "http://h/v?a=%26b&api_key=tok#t"
                                                         << "http://h"
                                                         << "http://h/v?a=%26b#t" << true;
    }
    void theTokenTravelsAsAHeaderToItsOwnOrigin() {
        QFETCH(QString, url);
        QFETCH(QString, base);
        QFETCH(QString, engineUrl);
        QFETCH(bool, tokenHeader);
        const EngineStream stream = PlayerInitializationHelper::engineStream(
            url, base, QStringLiteral("tok"),
            {{"User-Agent", "ZIRvPlayer/1.0"}, {"Referer", "https://emby.example/"}});
        QCOMPARE(stream.url, engineUrl);
        // The user agent is taken out of the header list into a field of its own, so it must not
        // turn up among the headers compared below.
        QCOMPARE(stream.options.userAgent, QStringLiteral("ZIRvPlayer/1.0"));
        // The source's other headers come first and the token header is appended last; the
        // comparison depends on that order.
        QList<std::pair<QString, QString>> headers{{"Referer", "https://emby.example/"}};
        if (tokenHeader)
            headers.append(std::pair<QString, QString>("X-Emby-Token", "tok"));
        QCOMPARE(stream.options.httpHeaders, headers);
    }

    // Without a token of the client's own, a token header that came with the source is dropped too
    // and not passed on in its place.
    void withoutATokenNoHeader() {
        const EngineStream stream = PlayerInitializationHelper::engineStream(
            "http://h/v", "http://h", std::nullopt, {{"X-Emby-Token", "from-the-source"}});
        QVERIFY(stream.options.httpHeaders.isEmpty());
    }

    // The demuxer's reach: a file may name files and segments of any type;
    // anything else (a loopback http address too) may not reach the file
    // system.
    void theDemuxerReachFollowsTheScheme_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("filePath");
        QTest::newRow("absolute path") << "/videos/a.mkv" << true;
        QTest::newRow("relative path") << "videos/a.mkv" << true;
        QTest::newRow("file address") << "file:///videos/a.mkv" << true;
        // Schemes are compared without regard to case, so capitals do not turn a local file into a
        // network address.
        QTest::newRow("file address in capitals") << "FILE:///videos/a.mkv" << true;
        QTest::newRow("loopback http") << "http://127.0.0.1:8096/v.m3u8" << false;
        QTest::newRow("https") << "https://emby.example/v.mkv" << false;
        QTest::newRow("smb") << "smb://nas/v.mkv" << false;
        // "://" at any position makes the string an address, even after a leading slash. A local
        // file with such a name gets the narrower reach, so the doubt is settled on the strict
        // side.
        QTest::newRow("a scheme anywhere") << "/videos/a://b.mkv" << false;
    }
    void theDemuxerReachFollowsTheScheme() {
        QFETCH(QString, url);
        QFETCH(bool, filePath);
        const QString options = engine_options::demuxerFormatOptions(url);
        QCOMPARE(engine_options::isFilePath(url), filePath);
        // The commas on both sides pin "file" as an entry of its own inside the protocol list, not
        // as part of another word.
        QCOMPARE(options.contains(",file,"), filePath);
        QCOMPARE(options.contains("allowed_extensions=ALL"), filePath);
        // The brackets keep the commas of the whitelist apart from those that separate the
        // options; without them the list would break up after "udp". Start and end are the same
        // for both kinds of target, and only the middle differs.
        QVERIFY(options.startsWith("protocol_whitelist=[udp,rtp,tcp,tls,data,"));
        QVERIFY(options.contains("http,https,crypto],seg_max_retry=5,strict=experimental"));
    }

    // Only a relative path changes: it is resolved against the working directory of the process.
    // Absolute paths and addresses, file addresses included, pass through untouched.
    void localPathsReachTheEngineAbsolute() {
        QCOMPARE(engine_options::engineTarget("videos/a.mkv"),
                 QDir::current().absoluteFilePath("videos/a.mkv"));
        QCOMPARE(engine_options::engineTarget("/videos/a.mkv"), QStringLiteral("/videos/a.mkv"));
        QCOMPARE(engine_options::engineTarget("http://h/a.mkv"), QStringLiteral("http://h/a.mkv"));
        QCOMPARE(engine_options::engineTarget("file:///a.mkv"), QStringLiteral("file:///a.mkv"));
    }

    void eachOpenCarriesItsOwnOptions() {
        EngineOpenOptions options;
        // The start position is written with three decimals, so 12.5 becomes "12.500".
        options.startSeconds = 12.5;
        // The headers are joined into one option with commas between them, so a comma inside a
        // value has to be escaped: "a,b" is sent as "a\,b". Unescaped, "b" would be read as a
        // header of its own.
        options.httpHeaders = {{"X-Emby-Token", "t"}, {"X-Odd", "a,b"}};
        options.userAgent = "ZIRvPlayer/1.0";
        const auto list = MpvController::openOptions("http://h/v", options);
        QCOMPARE(list,
                 (engine_options::OptionList{
                     {"start", "12.500"},
                     {"http-header-fields", "X-Emby-Token: t,X-Odd: a\\,b"},
                     {"user-agent", "ZIRvPlayer/1.0"},
                     {"demuxer-lavf-o", engine_options::demuxerFormatOptions("http://h/v")}}));
        // With default options the start, header and user agent entries are left out altogether
        // and not sent empty. The demuxer options remain, because they depend on the address
        // alone.
        QCOMPARE(MpvController::openOptions("/v.mkv", {}),
                 (engine_options::OptionList{
                     {"demuxer-lavf-o", engine_options::demuxerFormatOptions("/v.mkv")}}));
    }

    // The core is created without scripts, configuration files, key bindings
    // or an address resolver of its own.
    void theCoreStartsWithoutAnythingOfItsOwn() {
        const auto options = engine_options::creationOptions("/tmp/c");
        // The pair is searched for as a whole, so an option that is present with any value but
        // "no" fails too, and the message names it.
        for (const char* name : {"ytdl", "load-scripts", "config", "input-default-bindings"})
            QVERIFY2(options.contains({QString::fromLatin1(name), "no"}), name);
        QVERIFY(options.contains({"cache-dir", "/tmp/c"}));
        QVERIFY(options.contains({"vid", "no"}));
        // 2 GiB, one more than the 2147483647 that a signed 32-bit integer can hold. It is kept as
        // text here; any code that parses it needs 64 bits.
        QVERIFY(options.contains({"demuxer-max-bytes", "2147483648"}));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included after
// it, as the last line does.
ZIRV_TEST_MAIN(TestPlayerEngineOptions, zirv_test::Setup::PathsAndLogger)
#include "tst_player_engine_options.moc"
