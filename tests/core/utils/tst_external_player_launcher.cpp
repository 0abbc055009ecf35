/*
 * Checks how a media item becomes a started player process. A fake source supplies ids and stream
 * addresses and a recording callback takes the place of the process start, so launch runs without
 * a server or a player. The tests then look at what reached the callback and at the captured log,
 * which is where the failures of launch show up. Two further cases use ProcessLauncher directly
 * and start real programs, to see that an argument arrives whole and that a failed start is
 * reported.
 */
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/utils/external_player_launcher.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

// Set the ids and the fail flag before launching; askedFor tells afterwards which item was
// requested.
class FakeSource : public ExternalStreamSource {
public:
    explicit FakeSource(QStringList ids) : ids(std::move(ids)) {}
    QCoro::Task<QStringList> mediaSourceIds(QString itemId) override {
        askedFor = itemId;
        if (fail) {
            // Thrown inside a coroutine, so it reaches the caller when the task is awaited and not
            // when the function is called.
            throw std::runtime_error("playback info refused");
        }
        QStringList copy = ids;  // GCC 12 moves from a member named in co_return
        co_return copy;
    }
    QString staticStreamUrl(const QString& itemId, const QString& sourceId) override {
        // The address carries a recognisable token that the log check searches for. Passing both
        // ids to a single arg call fills both places in one pass, so a "%2" inside an item id
        // would not be replaced in turn.
        return QStringLiteral(
                   "https://h/emby/Videos/%1/stream?Static=true&MediaSourceId=%2&api_key=SECRET")
            .arg(itemId, sourceId);
    }
    QStringList ids;
    QString askedFor;
    bool fail = false;
};

struct Started {
    QString program;
    QStringList arguments;
    // Tells a callback that was never called from one that was called with an empty program.
    int count = 0;
};

ExternalPlayer playerAt(const QString& path,
                        const QString& args = ExternalPlayer::defaultArguments()) {
    ExternalPlayer p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("MyPlayer");
    p.executablePath = path;
    p.arguments = args;
    return p;
}

}  // namespace

class TestExternalPlayerLauncher : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;

    // Must name a file that exists, since launch reports a missing executable. Through run it is
    // never really started; only the real start case executes it.
    QString existingExecutable() const { return QStringLiteral("/usr/bin/touch"); }

    Started run(std::shared_ptr<FakeSource> source, ExternalPlayer player,
                std::optional<QString> mediaSourceId = std::nullopt, bool startFails = false) {
        Started started;
        // The callback writes into a local by reference, so launch has to be finished before that
        // local is returned. A simulated failure still counts as a call.
        resultOf(ExternalPlayerLauncher::launch(
            source, QStringLiteral("item1"), mediaSourceId, std::move(player),
            [&](const QString& program, const QStringList& args) {
                started.program = program;
                started.arguments = args;
                ++started.count;
                ProcessStartResult r;
                r.started = !startFails;
                r.error = startFails ? QStringLiteral("exec failed") : QString();
                return r;
            }));
        return started;
    }

private Q_SLOTS:
    void argumentsFromTheTemplate_data() {
        QTest::addColumn<QString>("argumentTemplate");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("expected");
        const QString url = QStringLiteral("https://h/v?a=1&api_key=S");
        QTest::newRow("default") << "\"{url}\"" << url << QStringList{url};
        // Quotes group and are then dropped: --title="My Show" becomes the single argument
        // --title=My Show.
        QTest::newRow("options around")
            << "--fullscreen --title=\"My Show\" {url} --no-border" << url
            << QStringList{"--fullscreen", "--title=My Show", url, "--no-border"};
        QTest::newRow("prefixed option") << "--url={url}" << url << QStringList{"--url=" + url};
        const QString hostile = QStringLiteral("https://h/a b\"; rm -rf ~ $(id) `x`?q=1");
        QTest::newRow("address stays one argument")
            << "\"{url}\"" << hostile << QStringList{hostile};
        // No template means no arguments at all; the address is not added by itself.
        QTest::newRow("empty template") << "" << url << QStringList{};
    }
    void argumentsFromTheTemplate() {
        QFETCH(QString, argumentTemplate);
        QFETCH(QString, url);
        QFETCH(QStringList, expected);
        QCOMPARE(ExternalPlayerLauncher::buildArguments(argumentTemplate, url), expected);
    }

    void startsWithTheChosenSource() {
        auto source = std::make_shared<FakeSource>(QStringList{"ms1", "ms2"});
        LogCapture logs;
        // Without a chosen media source the first id of the list is used, here "ms1".
        const Started first = run(source, playerAt(existingExecutable()));
        QCOMPARE(source->askedFor, QStringLiteral("item1"));
        QCOMPARE(first.count, 1);
        QCOMPARE(first.program, existingExecutable());
        QCOMPARE(
            first.arguments,
            QStringList{
                "https://h/emby/Videos/item1/stream?Static=true&MediaSourceId=ms1&api_key=SECRET"});
        const Started second = run(source, playerAt(existingExecutable()), QStringLiteral("ms2"));
        QVERIFY2(second.count == 1, qPrintable(logs.lines().join('\n')));
        QVERIFY(second.arguments.value(0).contains("MediaSourceId=ms2"));
        const QStringList started = logs.linesContaining(QStringLiteral("启动外部播放器: "));
        QCOMPARE(started.size(), 2);
        // The access token never reaches the log.
        QVERIFY(!logs.lines().join('\n').contains("SECRET"));
    }

    void failuresAreLoggedNotRaised_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sourceFails");
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no media source")
            << QStringList{} << existingExecutable() << false << false << "未找到可播放的媒体源";
        QTest::newRow("no executable")
            << QStringList{"ms"} << "" << false << false << "MyPlayer 可执行文件路径未配置";
        QTest::newRow("missing executable")
            << QStringList{"ms"} << "/nonexistent/player" << false << false
            << "MyPlayer 可执行文件不存在: /nonexistent/player";
        QTest::newRow("server refuses")
            << QStringList{"ms"} << existingExecutable() << true << false << "外部播放器启动失败";
        QTest::newRow("start fails")
            << QStringList{"ms"} << existingExecutable() << false << true << "外部播放器启动失败";
    }
    void failuresAreLoggedNotRaised() {
        QFETCH(QStringList, sources);
        QFETCH(QString, path);
        QFETCH(bool, sourceFails);
        QFETCH(bool, startFails);
        QFETCH(QString, logged);
        auto source = std::make_shared<FakeSource>(sources);
        source->fail = sourceFails;
        LogCapture logs;
        const Started started = run(source, playerAt(path), std::nullopt, startFails);
        // The callback is reached only in the row where the start itself fails; the other rows
        // stop before it.
        QCOMPARE(started.count, startFails ? 1 : 0);
        QCOMPARE(logs.linesContaining(logged).size(), 1);
        // The line that announces a start is missing even when the callback ran and failed, so it
        // is tied to a successful start.
        QVERIFY(logs.linesContaining(QStringLiteral("启动外部播放器: ")).isEmpty());
    }

    void realStartPassesTheArgumentUntouched() {
        // touch creates exactly the file it is given: a shell would have split
        // this name at its spaces and run the command substitution.
        const QString target = _dir.filePath(QStringLiteral("a b; $(echo no) `x`.txt"));
        const ProcessStartResult r = ProcessLauncher::startDetached(existingExecutable(), {target});
        QVERIFY2(r.started, qPrintable(r.error));
        QVERIFY(r.pid > 0);
        // The program runs detached and may still be working when startDetached returns, so the
        // file is waited for.
        QTRY_VERIFY(QFileInfo::exists(target));
        // The path up to its first space ends in "a", which is the file a split argument would
        // have created.
        QVERIFY(!QFileInfo::exists(_dir.filePath(QStringLiteral("a"))));
    }

    void realStartOfAMissingProgramFails() {
        const ProcessStartResult r =
            ProcessLauncher::startDetached(QStringLiteral("/nonexistent/program"), {});
        QVERIFY(!r.started);
        QVERIFY(!r.error.isEmpty());
    }
};

ZIRV_TEST_MAIN(TestExternalPlayerLauncher)
#include "tst_external_player_launcher.moc"
