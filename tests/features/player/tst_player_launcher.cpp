/*
 * Tests the launcher from both sides: as a starting process that reads its arguments and standard
 * input, and as a parent that starts a player window, watches it and falls back to an in-app page.
 * The children are real processes, steered by environment variables and read back through a JSON
 * report. The launcher keeps process-wide state, so init() resets the flags, exit callback, start
 * check and host handler before each test. A test that changes the executable or the default page
 * host puts it back itself, before its checks.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/providers/player_context.h"
#include "features/player/launch/launch_record.h"
#include "features/player/launch/player_launcher.h"
#include "features/player/launch/player_log_forwarder.h"
#include "features/player/page/player_page_host.h"
#include "features/player/page/player_window_watcher.h"
#include "platform/host_channel.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

// Sets an environment variable for the life of the guard.
class EnvGuard {
public:
    // The old value is read in the initialiser list, before qputenv() overwrites it. The separate
    // flag is needed because qgetenv() gives an empty array both for an unset variable and for one
    // set to nothing.
    EnvGuard(const char* name, const QByteArray& value)
        : _name(name), _was(qEnvironmentVariableIsSet(name)), _old(qgetenv(name)) {
        qputenv(name, value);
    }
    // An unset variable is removed again and not left empty; children started by later tests would
    // otherwise inherit it.
    ~EnvGuard() {
        if (_was)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the guard. The callers pass string
    // literals.
    const char* _name;
    bool _was;
    QByteArray _old;
};

// The root view's navigator as the launcher sees it: records each pushed
// page, which closes at once.
class RecordingHost : public QObject, public PlayerPageHost {
public:
    bool mounted = true;
    QList<PlayerPageRequest> pushed;

    // With `mounted` false the host has no object, which is how a test plays a navigator that is
    // no longer there.
    QObject* hostObject() override { return mounted ? this : nullptr; }
    // The co_return makes this a coroutine that ends without waiting for anything, so a caller
    // awaiting the page carries on as soon as the request is recorded.
    QCoro::Task<> pushPlayerPage(PlayerPageRequest request) override {
        pushed.append(std::move(request));
        co_return;
    }
};

// A file that cannot be opened reads as empty text, just like an empty file. Checks for text that
// must be present then fail, but a check for absent text needs such a check beside it.
QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The flush comes first so that lines logged just before are in the file when it is read. Without
// a log path the empty name fails to open and the result is empty.
QString logFileText() {
    AppLogger::flush();
    return readAll(AppLogger::getLogFilePath().value_or(QString()));
}

// The expected result of a start. The data table carries it as an int, which spares the enum a
// meta type declaration.
enum class Mode { Main, Player, LocalFile };

}  // namespace

class TestPlayerLauncher : public QObject {
    Q_OBJECT

    QTemporaryDir _files;
    // Item ids in the order the exit callback received them. Since it is a list, a callback that
    // runs twice for one child shows up as a second entry.
    QStringList _exited;

    // A real player window run by the launcher: the test helper, with what
    // the helper is told through the environment.
    struct ChildRun {
        // The folder is deleted with this object, so the report and anything else in it must be
        // read while the ChildRun is in scope.
        QTemporaryDir dir;
        QString report() const { return dir.filePath("report.json"); }
        // A report that is missing or does not parse gives an empty object, whose values read as
        // false, 0 or empty text.
        QJsonObject reported() const {
            return QJsonDocument::fromJson(readAll(report()).toUtf8()).object();
        }
    };

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_files.isValid());
        // Empty files are enough, as these tests only decide about paths and never play them. A
        // file called ".mkv" really exists, so the row of that name fails on the name and not on a
        // missing file. "X.MKV" covers the extension in capitals.
        for (const char* name : {"X.MKV", "movie.mkv", ".mkv", "notes.txt"}) {
            QFile f(_files.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        PlayerLauncher::setExecutableForTesting(QStringLiteral(PLAYER_WINDOW_CHILD));
    }
    // Runs before each test. The flags, callback, start check and handler belong to the process,
    // not to this object, and would carry over from the test before. Tests whose child must
    // outlast the start check set their own 200 ms afterwards.
    void init() {
        PlayerLauncher::resetProcessFlagsForTesting();
        _exited.clear();
        PlayerLauncher::setOnPlayerProcessExited([this](const QString& id) { _exited.append(id); });
        PlayerLauncher::setStartCheckForTesting(std::chrono::milliseconds(0));
        HostChannel::playerHost().setHandler({});
    }
    // The callback captures this object. A child that ends after its test finds no callback and
    // cannot add its id to the list.
    void cleanup() { PlayerLauncher::setOnPlayerProcessExited({}); }

    // Start-up's decision: the player record first, else the local file.
    void modeTable_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("warns");
        const QString mkv = _files.filePath("X.MKV");
        QTest::newRow("no arguments") << QStringList() << int(Mode::Main) << false;
        QTest::newRow("--player with a record")
            << QStringList{"--player", "{\"itemId\":\"a1\",\"startPositionTicks\":7}"}
            << int(Mode::Player) << false;
        QTest::newRow("--player after other arguments")
            << QStringList{"-v", "--player", "{}"} << int(Mode::Player) << false;
        // A flag with nothing behind it, or with valid JSON that is not an object, means an
        // ordinary start without a word in the log. Only text that does not parse warns.
        QTest::newRow("--player last") << QStringList{"--player"} << int(Mode::Main) << false;
        QTest::newRow("--player with an array")
            << QStringList{"--player", "[1,2]"} << int(Mode::Main) << false;
        QTest::newRow("--player with a number")
            << QStringList{"--player", "42"} << int(Mode::Main) << false;
        QTest::newRow("--player with bad JSON")
            << QStringList{"--player", "{itemId:"} << int(Mode::Main) << true;
        // The broken record warns but does not end the decision: the video file in front is still
        // opened.
        QTest::newRow("bad JSON behind a video file")
            << QStringList{mkv, "--player", "{itemId:"} << int(Mode::LocalFile) << true;
        QTest::newRow("X.MKV") << QStringList{mkv} << int(Mode::LocalFile) << false;
        QTest::newRow("file:// URI")
            << QStringList{QUrl::fromLocalFile(_files.filePath("movie.mkv")).toString()}
            << int(Mode::LocalFile) << false;
        // (run in the folder that holds a file of that name)
        QTest::newRow(".mkv") << QStringList{".mkv"} << int(Mode::Main) << false;
        QTest::newRow("a relative name")
            << QStringList{"movie.mkv"} << int(Mode::LocalFile) << false;
        QTest::newRow("missing file")
            << QStringList{_files.filePath("missing.mkv")} << int(Mode::Main) << false;
        QTest::newRow("extension outside the list")
            << QStringList{_files.filePath("notes.txt")} << int(Mode::Main) << false;
        QTest::newRow("-x") << QStringList{"-x"} << int(Mode::Main) << false;
        // The same video file that opens as the first argument is not picked up behind an unknown
        // option. With the "bad JSON behind a video file" row this shows that its position counts.
        QTest::newRow("-x before a video file")
            << QStringList{"-x", mkv} << int(Mode::Main) << false;
    }
    void modeTable() {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QFETCH(bool, warns);
        LogCapture console;
        // The rows with bare names, "movie.mkv" and ".mkv", need the folder that holds those files
        // as the working folder.
        const QString wasIn = QDir::currentPath();
        QDir::setCurrent(_files.path());

        // The local file is only looked for when there is no player record. `player` is taken
        // before the second call because both results share one variable, and a filled record
        // alone no longer tells which call filled it.
        std::optional<QVariantMap> record = PlayerLauncher::getDesktopProcessParams(arguments);
        const bool player = record.has_value();
        if (!record)
            record = PlayerLauncher::getLocalFileProcessParams(arguments);

        // Put back before the first check: a failing QCOMPARE returns from the function and would
        // leave the later tests in the temporary folder.
        QDir::setCurrent(wasIn);
        const Mode got = player ? Mode::Player : record ? Mode::LocalFile : Mode::Main;
        QCOMPARE(int(got), mode);
        // A window opened for a local file counts as a player process as well; only
        // isLocalFileLaunch() tells the two apart.
        QCOMPARE(PlayerLauncher::isPlayerProcess(), got != Mode::Main);
        QCOMPARE(PlayerLauncher::isPlayerEngine(), got != Mode::Main);
        QCOMPARE(PlayerLauncher::isLocalFileLaunch(), got == Mode::LocalFile);
        QCOMPARE(console.linesContaining("[General] 解析播放器进程参数失败: ").size(),
                 warns ? 1 : 0);
        if (got == Mode::LocalFile) {
            QCOMPARE(record->keys(), QStringList{"localFilePath"});
            // QFileInfo resolves a relative path against the given folder and takes an absolute
            // one as it is, so the check holds for both kinds of row although the working folder
            // is already back.
            QVERIFY(QFileInfo(_files.path(), record->value("localFilePath").toString()).isFile());
        }
        // Picks the one player row that carries an item id. The "-v" row has three arguments and
        // an empty record.
        if (got == Mode::Player && arguments.size() == 2)
            QCOMPARE(record->value("itemId").toString(), QStringLiteral("a1"));
    }

    void aLocalFileThatIsNotOneLeavesTheFlags() {
        // Same order as at start-up. The first call marks the process as a player window; the
        // failed search for a local file after it must not undo that.
        QVERIFY(PlayerLauncher::getDesktopProcessParams({"--player", "{}"}));
        QVERIFY(!PlayerLauncher::getLocalFileProcessParams({"-x"}));
        QVERIFY(PlayerLauncher::isPlayerProcess());
        QVERIFY(!PlayerLauncher::isLocalFileLaunch());
        // A process that turns out not to be a player window clears them.
        QVERIFY(!PlayerLauncher::getDesktopProcessParams({"--player", "[]"}));
        QVERIFY(!PlayerLauncher::isPlayerProcess());
        QVERIFY(!PlayerLauncher::isPlayerEngine());
    }

    void theCommandLineRecordHasTwelveKeysInOrderAndNoToken() {
        LaunchRecord record;
        record.itemId = "i1";
        record.startPositionTicks = 9'007'199'254'740'993;  // above 2^53: stays exact
        record.isRemotePlayed = true;
        record.serverUrl = "http://other.example:8096";
        record.accessToken = "tok";
        record.userId = "u1";
        // The whole text is compared, so the order of the keys counts and unset values have to
        // appear as null. 2^53 is 9007199254740992; a detour through a double would turn the final
        // 3 into a 2. The token is set above and is still written as null.
        QCOMPARE(record.toCommandLineJson(),
                 QByteArray("{\"itemId\":\"i1\",\"startPositionTicks\":9007199254740993,"
                            "\"seriesId\":null,\"seasonNumber\":null,\"episodeNumber\":null,"
                            "\"mediaSourceId\":null,\"subtitleStreamIndex\":null,"
                            "\"isRemotePlayed\":true,\"serverUrl\":\"http://other.example:8096\","
                            "\"accessToken\":null,\"userId\":\"u1\",\"localFilePath\":null}"));
        // A token counts only together with a server address: with the address emptied the same
        // token is no longer carried. The reading side keeps the same rule, leaving standard input
        // alone when the address is empty.
        QVERIFY(record.carriesToken());
        record.serverUrl = "";
        QVERIFY(!record.carriesToken());
    }

    void theChildReadsItsRecord_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("itemId");
        // An invalid QVariant stands for "no start position", which is different from a position
        // of 0.
        QTest::addColumn<QVariant>("ticks");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("showsPlayer");
        // The fraction is cut off, not rounded: 1234.9 gives 1234, and in the next row 12.7 gives
        // 12 where rounding would give 13.
        QTest::newRow("a fraction of a tick is dropped")
            << "{\"itemId\":\"a\",\"startPositionTicks\":1234.9,\"isRemotePlayed\":true,"
               "\"orientationHint\":\"portrait\"}"
            << "a" << QVariant(qint64(1234)) << true << "portrait" << true;
        QTest::newRow("12.7 ticks read 12") << "{\"itemId\":\"b\",\"startPositionTicks\":12.7}"
                                            << "b" << QVariant(qint64(12)) << false << "" << true;
        // A local file alone is enough to show the player page. A hint with an unknown name reads
        // as no hint and does not spoil the rest of the record.
        QTest::newRow("missing item id and flag")
            << "{\"localFilePath\":\"/v/a.mkv\",\"orientationHint\":\"sideways\"}"
            << "" << QVariant() << false << "" << true;
        // Neither an empty item id nor a null file names something to play, so the record is
        // accepted but no player page is shown.
        QTest::newRow("empty item id, null file: the ordinary root")
            << "{\"itemId\":\"\",\"localFilePath\":null,\"startPositionTicks\":null}"
            << "" << QVariant() << false << "" << false;
        // Nothing is converted: the text "12" is not a position, the text "true" does not set the
        // flag and the number 5 is not an item id.
        QTest::newRow("values of other types read as absent")
            << "{\"itemId\":5,\"startPositionTicks\":\"12\",\"isRemotePlayed\":\"true\"}"
            << "" << QVariant() << false << "" << false;
    }
    void theChildReadsItsRecord() {
        QFETCH(QString, json);
        QFETCH(QString, itemId);
        QFETCH(QVariant, ticks);
        QFETCH(bool, remote);
        QFETCH(QString, hint);
        QFETCH(bool, showsPlayer);
        const std::optional<QVariantMap> map =
            PlayerLauncher::getDesktopProcessParams({"--player", json});
        // Holds for each row, also for those that show no player page. Being started as a player
        // window and having something to play are two separate decisions.
        QVERIFY(map);
        const LaunchRecord record = LaunchRecord::fromMap(*map);
        QCOMPARE(record.itemId, itemId);
        QCOMPARE(record.startPositionTicks.has_value(), ticks.isValid());
        if (ticks.isValid())
            QCOMPARE(*record.startPositionTicks, ticks.toLongLong());
        QCOMPARE(record.isRemotePlayed, remote);
        QCOMPARE(record.orientationHint ? domain::orientationHintName(*record.orientationHint)
                                        : QString(),
                 hint);
        QCOMPARE(LaunchRecord::showsPlayerPage(*map), showsPlayer);
    }

    // The parser quotes what it read last; a broken record's text (an
    // address, a token) stays out of the warning.
    void aBrokenRecordIsNotLogged() {
        LogCapture console;
        // The text breaks off inside the token's string, so the token is the last thing the parser
        // has read when it fails.
        QVERIFY(!PlayerLauncher::getDesktopProcessParams(
            {"--player", "{\"serverUrl\":\"http://secret.example\",\"accessToken\":\"leak-me-42"}));
        const QStringList warnings = console.linesContaining("解析播放器进程参数失败: ");
        QCOMPARE(warnings.size(), 1);
        // The warning still has to name the kind of error; the two checks after it would also pass
        // on a warning without any detail.
        QVERIFY2(warnings[0].contains("parse error"), qPrintable(warnings[0]));
        QVERIFY(!warnings[0].contains("leak-me-42"));
        QVERIFY(!warnings[0].contains("secret.example"));
    }

    void theTokenComesFromStandardInput_data() {
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QVariant>("token");
        QTest::newRow("up to the line break")
            << "http://s:8096" << QByteArray("tok\nmore\n") << QVariant("tok");
        QTest::newRow("up to the end") << "http://s:8096" << QByteArray("tok") << QVariant("tok");
        // An empty line replaces the old value with null instead of keeping it or storing an empty
        // token.
        QTest::newRow("nothing: null") << "http://s:8096" << QByteArray("\n") << QVariant();
        QTest::newRow("no server address: input not read")
            << "" << QByteArray("tok\n") << QVariant("untouched");
    }
    void theTokenComesFromStandardInput() {
        QFETCH(QString, serverUrl);
        QFETCH(QByteArray, input);
        QFETCH(QVariant, token);
        // The value set here lets the test tell a token that was left alone from one that was
        // cleared.
        QVariantMap record{{"serverUrl", serverUrl}, {"accessToken", "untouched"}};
        QBuffer buffer(&input);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        PlayerLauncher::readAccessToken(record, buffer);
        QCOMPARE(record.value("accessToken"), token);
        // The read position shows whether the input was used at all: it must move exactly when
        // there is a server address.
        QCOMPARE(buffer.pos() > 0, !serverUrl.isEmpty());
    }

    // The chunks are cut at awkward places. "\r" and "\n" arrive separately but make one break, so
    // "one" is not followed by an empty line. The euro sign has its first byte in the second chunk
    // and the other two in the third, and must come out whole, while the stray 0xff becomes
    // U+FFFD. Two breaks in a row give an empty line, and "last", which has no break, needs
    // finish().
    void outputIsCutIntoLines() {
        ChildOutputLines lines;
        QStringList got;
        const QByteArray euro = QByteArray("\xe2\x82\xac");
        const QList<QByteArray> chunks{QByteArray("one\r"),
                                       QByteArray("\ntwo\rthree\n") + euro.left(1),
                                       euro.mid(1) + QByteArray("\xff") + QByteArray("\n\nlast")};
        for (const QByteArray& chunk : chunks)
            got += lines.feed(chunk);
        got += lines.finish();
        QCOMPARE(got, (QStringList{"one", "two", "three", QString::fromUtf8(euro) + QChar(0xFFFD),
                                   "", "last"}));
    }

    // The child's lines, colour codes and secrets and all, land in the
    // parent's log stripped and masked; its host message reaches the host
    // channel; a child that ends within the start check leaves the playback
    // to the in-app page, and its token never stood on its command line.
    void aChildEndingWithinTheStartCheckFallsBackInApp() {
        ChildRun child;
        // The value "1" does not count as a test environment here, so open() really starts a
        // process; the in-app tests use "true".
        EnvGuard notTest("ZIRV_TEST_MODE", "1");
        EnvGuard report("ZIRV_CHILD_REPORT", child.report().toUtf8());
        EnvGuard sleep("ZIRV_CHILD_SLEEP_MS", "1000");
        EnvGuard code("ZIRV_CHILD_EXIT_CODE", "1");
        QList<QPair<QString, QVariantMap>> host;
        // As the root view's handler: "onPlayerLog" lines go into the log as they are.
        HostChannel::playerHost().setHandler([&host](QString method, QVariantMap args) {
            // Each call is kept as well as acted on, so the end of the test can check both the
            // number and the order of the host messages.
            host.append({method, args});
            if (method == "onPlayerLog")
                AppLogger::writeRawLine(args.value("line").toString());
        });
        RecordingHost navigator;
        LogCapture console;

        PlayerOpenOptions options;
        options.startPositionTicks = 5;
        options.serverUrl = "http://other.example:8096";
        options.accessToken = "tok-SECRET-123";
        options.userId = "u1";
        // Returns only after the child has ended and the in-app page has been pushed, so the
        // checks below need no waiting of their own.
        resultOf(PlayerLauncher::open(&navigator, "item-1", options), 30000);

        // The exit callback runs for this child although the playback goes on in the app. It does
        // not run when the program could not be started at all.
        QCOMPARE(_exited, QStringList{"item-1"});
        QCOMPARE(
            console.linesContaining("[Player] 播放器进程启动后立即退出(code=1)，回退应用内播放")
                .size(),
            1);
        QCOMPARE(navigator.pushed.size(), 1);
        QCOMPARE(navigator.pushed[0].record.itemId, QStringLiteral("item-1"));
        QCOMPARE(navigator.pushed[0].record.startPositionTicks, std::optional<qint64>(5));
        // In-app the item's own server is played through a client of its own;
        // the view's map carries neither the address nor the token.
        QVERIFY(!navigator.pushed[0].record.serverUrl);
        QVERIFY(navigator.pushed[0].context);
        QVERIFY(navigator.pushed[0].context->hasOwnClient());
        // The client's base address is the given server address with "/emby" added.
        QCOMPARE(navigator.pushed[0].context->api().baseUrl(),
                 QStringLiteral("http://other.example:8096/emby"));
        QCOMPARE(navigator.pushed[0].context->api().accessToken,
                 std::optional<QString>("tok-SECRET-123"));
        QCOMPARE(navigator.pushed[0].context->api().userId, std::optional<QString>("u1"));
        const QVariantMap shownMap = navigator.pushed[0].toMap();
        QVERIFY(!shownMap.value("accessToken").isValid());
        QVERIFY(!shownMap.value("serverUrl").isValid());

        const QJsonObject reported = child.reported();
        const QJsonArray arguments = reported.value("arguments").toArray();
        QCOMPARE(arguments.size(), 2);
        QCOMPARE(arguments[0].toString(), QStringLiteral("--player"));
        // Parsed again so that the value can be told from a missing key: a missing key gives an
        // undefined value, for which isNull() is false. The key must be there and hold null.
        const QJsonObject onCommandLine =
            QJsonDocument::fromJson(arguments[1].toString().toUtf8()).object();
        QVERIFY(onCommandLine.value("accessToken").isNull());
        QCOMPARE(onCommandLine.value("serverUrl").toString(),
                 QStringLiteral("http://other.example:8096"));
        QVERIFY(!arguments[1].toString().contains("tok-SECRET-123"));
        // The child did get the token, although its arguments hold none.
        QCOMPARE(reported.value("accessToken").toString(), QStringLiteral("tok-SECRET-123"));
        QVERIFY(reported.value("isPlayerProcess").toBool());

        const QString log = logFileText();
        QVERIFY2(log.contains("[Player] sign-in {\"Username\":\"bob\",\"Pw\": \"******\"}\n"),
                 qPrintable(log));
        QVERIFY(log.contains("[Player] GET /emby/Items?api_key=******&password=******\n"));
        // What the child writes to standard error is logged as a warning.
        QVERIFY(log.contains("[warning] [Player] on standard error\n"));
        QVERIFY(log.contains("[error] [Player] relayed ?api_key=******\n"));
        // The plain values that must have been masked, the escape character that begins a colour
        // code, and the token. The checks above make sure that the log has the child's lines at
        // all, as an empty log would pass this loop.
        for (const char* leak :
             {"hunter2", "sekrit", "opensesame", "relayedkey", "\x1b", "tok-SECRET-123"})
            QVERIFY2(!log.contains(leak), leak);
        QVERIFY(!log.contains("\n\n"));              // blank lines are not written
        QVERIFY(!log.contains("zirv.player/host"));  // the host message is no log line

        QCOMPARE(host.size(), 2);
        QCOMPARE(host[0].first, QStringLiteral("onPlayerLog"));
        QCOMPARE(host[1].first, QStringLiteral("onPlayerFinished"));
        // The finish message brings the item and the position reached, here 42 ticks, back to the
        // parent.
        QCOMPARE(host[1].second.value("itemId").toString(), QStringLiteral("item-1"));
        QCOMPARE(host[1].second.value("positionTicks").toLongLong(), 42);
    }

    void aChildStillRunningAfterTheStartCheckKeepsThePlayback() {
        ChildRun child;
        // The child waits for a file of this name, so the test and not a timer decides when it
        // ends.
        const QString release = child.dir.filePath("release");
        EnvGuard notTest("ZIRV_TEST_MODE", "1");
        EnvGuard report("ZIRV_CHILD_REPORT", child.report().toUtf8());
        EnvGuard wait("ZIRV_CHILD_WAIT_FOR", release.toUtf8());
        EnvGuard code("ZIRV_CHILD_EXIT_CODE", "0");
        // The child cannot end before the release file exists, so these 200 ms run out while it is
        // still running.
        PlayerLauncher::setStartCheckForTesting(std::chrono::milliseconds(200));
        RecordingHost navigator;

        // Returns once the start check is over. The child is still running then, so nothing may
        // have been pushed and no exit reported.
        resultOf(PlayerLauncher::open(&navigator, "item-2"), 30000);
        QVERIFY(navigator.pushed.isEmpty());
        QVERIFY(_exited.isEmpty());

        // Creating the file is the signal; it stays empty. The temporary QFile closes it at the
        // end of the statement.
        QFile(release).open(QIODevice::WriteOnly);
        // The macro keeps the event loop turning while it waits, which the notice of the child's
        // exit needs in order to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(_exited, QStringList{"item-2"}, 30000);
        // Checked again after the exit: a child that ends once the start check is past must not
        // bring up the in-app page.
        QVERIFY(navigator.pushed.isEmpty());
    }

    // A player window ends itself: what it logged is in its log file when its
    // window closes (the child dies the moment it does), and the parent's
    // callback runs once for it.
    void aPlayerWindowFinishesItself() {
        ChildRun child;
        const QString release = child.dir.filePath("release");
        EnvGuard notTest("ZIRV_TEST_MODE", "1");
        EnvGuard finish("ZIRV_CHILD_FINISH", "1");
        EnvGuard report("ZIRV_CHILD_REPORT", child.report().toUtf8());
        EnvGuard wait("ZIRV_CHILD_WAIT_FOR", release.toUtf8());
        PlayerLauncher::setStartCheckForTesting(std::chrono::milliseconds(200));
        RecordingHost navigator;

        resultOf(PlayerLauncher::open(&navigator, "item-9"), 30000);
        QVERIFY(navigator.pushed.isEmpty());
        // The child is released only once its report is there, so the path of its log file can be
        // read below.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(child.report()), 30000);
        QFile(release).open(QIODevice::WriteOnly);
        QTRY_COMPARE_WITH_TIMEOUT(_exited, QStringList{"item-9"}, 30000);
        // Gives a second callback for the same child the time to arrive; comparing at once would
        // miss it.
        QTest::qWait(300);
        QCOMPARE(_exited, QStringList{"item-9"});
        const QString childLog = readAll(child.reported().value("logFile").toString());
        QVERIFY2(childLog.contains("[info ] [Player] the last line before the end"),
                 qPrintable(childLog));
    }

    // The exit wait and the output of a child can fail; each is a warning.
    void aFailingWatchIsAWarning() {
        ChildRun child;
        const QString release = child.dir.filePath("release");
        EnvGuard wait("ZIRV_CHILD_WAIT_FOR", release.toUtf8());
        EnvGuard report("ZIRV_CHILD_REPORT", child.report().toUtf8());
        LogCapture console;
        // Used directly, without open(), so that the test can reach the process inside. It has no
        // parent, and the QPointer tells when it is deleted.
        auto* watcher = new PlayerWindowWatcher("item-w", std::chrono::milliseconds(100), nullptr);
        const QPointer<PlayerWindowWatcher> alive(watcher);
        watcher->start(QStringLiteral(PLAYER_WINDOW_CHILD), {}, std::nullopt);
        // Found by type among the watcher's children.
        auto* process = watcher->findChild<QProcess*>();
        QVERIFY(process);
        // Both errors are emitted by hand while the child runs on undisturbed, one for reading its
        // output and one for waiting for its end. Each must give one warning, and neither may end
        // the watch: the exit is still reported further down.
        Q_EMIT process->errorOccurred(QProcess::ReadError);
        Q_EMIT process->errorOccurred(QProcess::Timedout);
        QCOMPARE(console.linesContaining("[warning] [Player] 读取播放器进程日志失败: ").size(), 1);
        QCOMPARE(console.linesContaining("[warning] [Player] 等待播放器进程退出失败: ").size(), 1);
        QFile(release).open(QIODevice::WriteOnly);
        QTRY_COMPARE_WITH_TIMEOUT(_exited, QStringList{"item-w"}, 30000);
        // The test never deletes the watcher itself. With the exit reported and the start check
        // taken the watcher has to go on its own, and the wait after this leaves the event loop
        // time for that.
        watcher->takeStartCheck();
        QTRY_VERIFY(!alive);
    }

    // The engine's disk cache is the process's own folder, user-only while
    // it plays, and gone once the process has ended.
    void theEngineCacheFolderGoesWithItsProcess() {
        ChildRun child;
        QString error;
        const QString clip = child.dir.filePath("clip.mkv");
        QVERIFY2(media_clip::make(clip, {.seconds = 3, .subtitles = false}, &error),
                 qPrintable(error));
        // Started directly and not through the launcher, because the test needs the process id,
        // the exit code and an environment of the child's own.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZIRV_CHILD_ENGINE_CLIP", clip);
        env.insert("ZIRV_CHILD_REPORT", child.report());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PLAYER_WINDOW_CHILD), {});
        QVERIFY(process.waitForStarted());
        // Read while the child runs, as QProcess reports 0 once it has ended. The id is part of
        // the cache folder's name.
        const qint64 pid = process.processId();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QJsonObject reported = child.reported();
        // Without this the folder checks would say little: the clip has to have been playing when
        // the child described its cache folder.
        QVERIFY(reported.value("playing").toBool());
        const QString folder = reported.value("cacheFolder").toString();
        QVERIFY2(folder.endsWith("/temp/player-cache-" + QString::number(pid)), qPrintable(folder));
        // Read, write and enter for the owner (and the user, Qt's alias of it); nobody else.
        QCOMPARE(reported.value("permissions").toString(), QStringLiteral("7700"));
        QVERIFY(!QFileInfo::exists(folder));
        // Only the process's own folder goes; the "temp" folder above it stays.
        QVERIFY(QFileInfo::exists(QFileInfo(folder).path()));
    }

    void aProgramThatCannotStartFallsBackWithoutTheExitCallback() {
        EnvGuard notTest("ZIRV_TEST_MODE", "1");
        PlayerLauncher::setExecutableForTesting(_files.filePath("no-such-program"));
        RecordingHost navigator;
        LogCapture console;

        resultOf(PlayerLauncher::open(&navigator, "item-3"));
        // Put back before the checks, since init() does not set the executable and a failing check
        // would leave the later tests with a program that does not exist.
        PlayerLauncher::setExecutableForTesting(QStringLiteral(PLAYER_WINDOW_CHILD));

        QCOMPARE(console.linesContaining("[Player] 启动桌面播放器进程失败: ").size(), 1);
        // No process ever ran, so there is no exit to report; the playback still goes to the
        // in-app page.
        QVERIFY(_exited.isEmpty());
        QCOMPARE(navigator.pushed.size(), 1);
    }

    void theTestEnvironmentPlaysInApp() {
        ChildRun child;
        EnvGuard test("ZIRV_TEST_MODE", "true");
        // Set only to catch a child that should not exist: had one started, it would have left a
        // report at this path.
        EnvGuard report("ZIRV_CHILD_REPORT", child.report().toUtf8());
        QVERIFY(PlayerLauncher::isTestEnvironment());
        RecordingHost navigator;

        PlayerOpenOptions options;
        options.localFilePath = "/v/a.mkv";
        options.forceLandscape = true;
        resultOf(PlayerLauncher::open(&navigator, "/v/a.mkv", options));

        QCOMPARE(navigator.pushed.size(), 1);
        const QVariantMap shown = navigator.pushed[0].toMap();
        QCOMPARE(shown.value("localFilePath").toString(), QStringLiteral("/v/a.mkv"));
        QCOMPARE(shown.value("forceLandscape").toBool(), true);
        QVERIFY(!QFile::exists(child.report()));  // no process was started
    }

    void withoutANavigatorNothingIsPushed() {
        EnvGuard test("ZIRV_TEST_MODE", "true");
        RecordingHost navigator;
        // In the test environment open() goes for the in-app page, but a host without an object
        // cannot take it and the call still has to finish normally.
        navigator.mounted = false;
        resultOf(PlayerLauncher::open(&navigator, "item-4"));
        QVERIFY(navigator.pushed.isEmpty());

        // Without a host of its own, open() takes the default one.
        navigator.mounted = true;
        PlayerLauncher::setDefaultPageHost(&navigator);
        resultOf(PlayerLauncher::open(nullptr, "item-5"));
        // The default host is process-wide while `navigator` is local, so it is taken out before
        // the check can return early.
        PlayerLauncher::setDefaultPageHost(nullptr);
        QCOMPARE(navigator.pushed.size(), 1);
    }

    void hostMessageLinesReachTheChannel_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantMap>("args");
        // A round trip: the line is built by the same class that takes it apart, so both have to
        // agree on the format.
        QTest::newRow("finished") << PlayerLauncher::hostMessageLine("onPlayerFinished",
                                                                     {{"itemId", "x"}})
                                  << "onPlayerFinished" << QVariantMap{{"itemId", "x"}};
        // Written by hand because hostMessageLine() is given a map. The U+001E in front of the
        // channel name is part of the format. The array [1] counts as no arguments, yet the method
        // is still delivered.
        QTest::newRow("arguments that are not a map count as empty")
            << QString(QString(QChar(0x1E)) +
                       "zirv.player/host {\"method\":\"onPlayerLog\",\"args\":[1]}")
            << "onPlayerLog" << QVariantMap();
    }
    void hostMessageLinesReachTheChannel() {
        QFETCH(QString, line);
        QFETCH(QString, method);
        QFETCH(QVariantMap, args);
        QString gotMethod;
        QVariantMap gotArgs;
        HostChannel::playerHost().setHandler([&](QString m, QVariantMap a) {
            gotMethod = m;
            gotArgs = a;
        });
        // The handler has to have run by the time this returns, as the comparisons below do not
        // wait.
        QVERIFY(PlayerLauncher::dispatchHostMessageLine(line));
        QCOMPARE(gotMethod, method);
        QCOMPARE(gotArgs, args);
        // An ordinary log line is turned down with false, which lets the caller tell it from a
        // host message.
        QVERIFY(!PlayerLauncher::dispatchHostMessageLine("2025-03-04 [info ] [Player] x"));
    }
};

// This set-up is chosen because the tests read the log file that AppLogger writes.
ZIRV_TEST_MAIN(TestPlayerLauncher, zirv_test::Setup::PathsAndLogger)
#include "tst_player_launcher.moc"
