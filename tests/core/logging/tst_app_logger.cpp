/*
 * Follows log calls through AppLogger to the console and the daily file: line frame, colours,
 * masking, lines held back, change of day and process exit. The logger and ZirvPaths are shared by
 * the whole process, so init() resets the logger and stops the clock before each slot, and
 * AppLogger::init() is then called by the slots that need the file. Many slots write to the same
 * file of 2025-03-04, so they look at its end or search it and do not compare it whole. Exit is
 * tested in a child process whose files are read afterwards.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/logging/app_logger.h"
#include "core/logging/colored_console_output.h"
#include "core/logging/module_printer.h"
#include "core/utils/zirv_paths.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

// The file as it is now, with what the logger may still hold back.
QString readWithoutFlush(const QString& path) {
    // A file that cannot be opened gives an empty text, the same as an empty file, so a slot may
    // ask before the file exists.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The file once the logger has handed over the info lines it holds back.
QString readAll(const QString& path) {
    // Without this, lines still held in memory would be absent from the text. Slots that test the
    // holding back itself use readWithoutFlush.
    AppLogger::flush();
    return readWithoutFlush(path);
}

// What the lines of the log files in the folder say, without their time stamp.
QStringList loggedIn(const QString& folder) {
    // Sorting by name is sorting by date, as the date is part of the name, so lines stay in order
    // even if a run crosses midnight.
    QStringList said;
    QDir dir(folder);
    for (const QString& name : dir.entryList({"zirv.*.log"}, QDir::Files, QDir::Name)) {
        // The stamp has 23 characters and a blank follows, so mid(24) leaves the level, module and
        // message. The empty piece after the last newline is skipped.
        for (const QString& line : readWithoutFlush(dir.filePath(name)).split(u'\n'))
            if (!line.isEmpty())
                said.append(line.mid(24));
    }
    return said;
}

// Single-digit fields and 42 milliseconds show the zero padding: 09:05:07.042.
const QDateTime kMorning(QDate(2025, 3, 4), QTime(9, 5, 7, 42));

// Logs through LogMixin the way a service class does. The name given to the base becomes the
// module in the line.
class SubtitleService : public LogMixin {
public:
    SubtitleService() : LogMixin(QStringLiteral("SubtitleService")) {}
    // Makes four calls of which the debug one must leave no trace, so the slots expect three
    // lines. The error detail may be a text or an exception, whose what() is printed.
    void work() {
        logDebug("不可见");
        logInfo("字幕已加载");
        logWarning("字幕缺失", QStringLiteral("404"));
        logError("字幕失败", std::runtime_error("boom"));
    }
    // Hands out the mixin's logger so that its address can be compared with the one from
    // getLogger.
    Logger& exposedLogger() { return logger(); }
};

}  // namespace

class TestAppLogger : public QObject {
    Q_OBJECT

    QString _root;

    // Empty as long as there is no log file. The name follows the logger's clock, so it changes
    // when a slot moves the day.
    QString todaysFile() const { return AppLogger::getLogFilePath().value_or(QString()); }

private Q_SLOTS:
    // The folders have to exist before AppLogger::init() looks for them. The base folder is
    // remembered for cleanupTestCase to delete.
    void initTestCase() {
        ZirvPaths::resetForTesting();
        _root = ZirvPaths::init().base();
    }
    void init() {
        AppLogger::resetForTesting();
        AppLogger::setClockForTesting([] { return kMorning; });
    }
    // Qt Test calls this after a failed slot too, so a clock or stream set by that slot does not
    // reach the next one.
    void cleanup() {
        AppLogger::resetForTesting();
        AppLogger::setClockForTesting({});
        ColoredConsoleOutput::setStreamForTesting(nullptr);
    }
    void cleanupTestCase() {
        QDir(_root).removeRecursively();
        ZirvPaths::resetForTesting();
    }

    // The level is padded to five characters but not cut: info gets a blank, warning stays whole.
    // An error follows after a bar, and without one there is no bar.
    void theLineFrame() {
        LogEvent e{LogLevel::Info, QStringLiteral("设置: layout_mode=tv"), kMorning, {}};
        const QString line = ModulePrinter("Storage").format(e);
        QCOMPARE(line,
                 QStringLiteral("2025-03-04 09:05:07.042 [info ] [Storage] 设置: layout_mode=tv"));
        QCOMPARE(line.left(23), QStringLiteral("2025-03-04 09:05:07.042"));

        e.level = LogLevel::Warning;
        QVERIFY(ModulePrinter("UI").format(e).contains(" [warning] [UI] "));
        e.level = LogLevel::Error;
        e.error = QStringLiteral("disk full");
        QVERIFY(ModulePrinter("UI").format(e).endsWith(" | disk full"));
        // A line break in the message is kept as it is, so one event can take up several lines.
        e.message = QStringLiteral("two\nlines");
        e.error.clear();
        QVERIFY(ModulePrinter("UI").format(e).endsWith("] two\nlines"));
        // The year is not padded: 987 stays at three digits, and the stamp is then shorter than 23
        // characters.
        QCOMPARE(ModulePrinter::formatTime(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5, 6))),
                 QStringLiteral("987-01-02 03:04:05.006"));
        for (LogLevel l : {LogLevel::Trace, LogLevel::Debug, LogLevel::Info, LogLevel::Warning,
                           LogLevel::Error, LogLevel::Fatal}) {
            e.level = l;
            QVERIFY(ModulePrinter("M").format(e).contains("[" + logLevelName(l).leftJustified(5) +
                                                          "] [M]"));
        }
    }

    void debugWritesNothingAnywhere() {
        AppLogger::init();
        LogCapture console;
        AppLogger::storage().debug("不可见");
        AppLogger::storage().trace("不可见");
        // Checked before work() runs, since the three lines it prints would hide a debug line.
        QVERIFY(console.raw().isEmpty());
        SubtitleService().work();  // its logDebug line is the only one missing
        QCOMPARE(console.lines().size(), 3);
        // Searches the whole file, with lines of earlier slots in it, so no slot may write this
        // text above debug level.
        QCOMPARE(readAll(todaysFile()).count(QStringLiteral("不可见")), 0);
    }

    void linesGoToTheConsoleInColourAndToTheFile() {
        AppLogger::init();
        LogCapture console;
        AppLogger::storage().info("设置: layout_mode=tv");
        AppLogger::ui().warning("警告");
        AppLogger::emby().error("请求失败", QStringLiteral("timeout"));
        AppLogger::api().error("没有错误");

        const QByteArray raw = console.raw();
        // The colour code opens the line and the reset comes before the newline, so the colour
        // does not run on. The file gets the same line without codes.
        QVERIFY(
            raw.contains("\x1b[38;5;40m2025-03-04 09:05:07.042 [info ] [Storage] 设置: "
                         "layout_mode=tv\x1b[0m\n"));
        QVERIFY(raw.contains("\x1b[38;5;208m2025-03-04 09:05:07.042 [warning] [UI] 警告\x1b[0m\n"));
        const QString file = readAll(todaysFile());
        QVERIFY(file.contains("2025-03-04 09:05:07.042 [info ] [Storage] 设置: layout_mode=tv\n"));
        QVERIFY(file.contains("[error] [Emby] 请求失败 | timeout\n"));
        QVERIFY(file.contains("[error] [API] 没有错误\n"));  // no bar without an error
        QCOMPARE(todaysFile(), ZirvPaths::instance().logs() + "/zirv.2025-03-04.log");
    }

    // The console gets the line's bytes as QString::toUtf8() gives them.
    void theConsolePrintsUtf8() {
        // One plain character, a surrogate pair that makes up a single character, and a high
        // surrogate without its partner, which has no UTF-8 form of its own. The expected bytes
        // come from toUtf8(), so the replacement is whatever Qt chooses.
        const char16_t odd[] = {u'中', 0xD83D, 0xDE00, u' ', 0xD800, u'x'};
        const QString message(reinterpret_cast<const QChar*>(odd), 6);
        LogCapture console;
        AppLogger::general().info(message);
        QCOMPARE(console.raw(), "\x1b[38;5;40m2025-03-04 09:05:07.042 [info ] [General] " +
                                    message.toUtf8() + "\x1b[0m\n");
    }

    // Masking covers the message and the error part alike, and both outputs. The host goes
    // together with its port, and the header loses its whole value, not just the token.
    void everyLineIsSanitised() {
        AppLogger::init();
        LogCapture console;
        AppLogger::emby().error("GET https://emby.example.com:8096/emby/Users?api_key=abc",
                                QStringLiteral("X-Emby-Authorization: MediaBrowser Token=\"t0k\""));
        const QString expected =
            "[error] [Emby] GET https://[server]/emby/Users?api_key=****** | X-Emby-Authorization: "
            "******";
        QVERIFY2(console.lines().last().endsWith(expected), qPrintable(console.lines().last()));
        QVERIFY(readAll(todaysFile()).contains(expected + "\n"));
        QVERIFY(!readAll(todaysFile()).contains("t0k"));
    }

    // Compares addresses: the same name gives the same object, so code may keep a reference to its
    // logger.
    void oneLoggerPerModuleName() {
        QCOMPARE(&AppLogger::getLogger("UI"), &AppLogger::getLogger("UI"));
        QCOMPARE(&AppLogger::ui(), &AppLogger::getLogger("UI"));
        QCOMPARE(AppLogger::general().module(), QStringLiteral("General"));
        QCOMPARE(AppLogger::storage().module(), QStringLiteral("Storage"));
        QCOMPARE(AppLogger::network().module(), QStringLiteral("Network"));
        QCOMPARE(AppLogger::api().module(), QStringLiteral("API"));
        QCOMPARE(AppLogger::emby().module(), QStringLiteral("Emby"));
        QCOMPARE(AppLogger::player().module(), QStringLiteral("Player"));
        QCOMPARE(AppLogger::danmaku().module(), QStringLiteral("Danmaku"));
        QCOMPARE(AppLogger::resume().module(), QStringLiteral("Resume"));
    }

    void logMixinUsesTheClassName() {
        AppLogger::init();
        LogCapture console;
        SubtitleService s;
        s.work();
        QCOMPARE(&s.exposedLogger(), &AppLogger::getLogger("SubtitleService"));
        // The extra parentheses keep the commas inside the braces from being taken for further
        // macro arguments.
        QCOMPARE(
            console.lines(),
            (QStringList{"2025-03-04 09:05:07.042 [info ] [SubtitleService] 字幕已加载",
                         "2025-03-04 09:05:07.042 [warning] [SubtitleService] 字幕缺失 | 404",
                         "2025-03-04 09:05:07.042 [error] [SubtitleService] 字幕失败 | boom"}));
    }

    // Lines logged before init() are not saved up for the file. The path, folder and file list
    // have empty answers until then, and asking is no error.
    void linesBeforeInitReachTheConsoleOnly() {
        LogCapture console;
        Logger& early = AppLogger::getLogger("Early");
        early.info("before");
        QCOMPARE(console.lines().size(), 1);
        QVERIFY(!AppLogger::getLogFilePath());
        QCOMPARE(AppLogger::getLogDirectory(), QString());
        QCOMPARE(AppLogger::getAllLogFiles(), QStringList());
        AppLogger::init();
        early.info("after");  // a logger made before init writes to the file once it exists
        const QString file = readAll(todaysFile());
        QVERIFY(file.contains("[Early] after\n"));
        QVERIFY(!file.contains("[Early] before"));
        QCOMPARE(AppLogger::getLogDirectory(), ZirvPaths::instance().logs());
        QVERIFY(AppLogger::getAllLogFiles().contains(todaysFile()));
    }

    void initWithoutTheDataFolderLogsToTheConsoleOnly() {
        // Takes the data folder away, so that init() has nowhere to put the file and has to report
        // it.
        ZirvPaths::resetForTesting();
        FdCapture out(1);
        AppLogger::init();
        // Standard output is given back before the comparisons, so a failure message can be seen.
        out.restore();
        // Done ahead of the checks, because a failed one leaves the slot and the later slots need
        // the folder. The new base is remembered for the final clean-up.
        ZirvPaths::init();  // a fresh folder for the next tests
        _root = ZirvPaths::instance().base();
        QCOMPARE(
            out.text(),
            QStringLiteral(
                "日志文件初始化失败: ZirvPaths not initialized. Call ZirvPaths.init() first.\n"));
        QVERIFY(!AppLogger::getLogFilePath());
        // The folder exists by now, so a second init() would open the file if it did any work.
        AppLogger::init();  // marked initialised: a second call does nothing
        QVERIFY(!AppLogger::getLogFilePath());
    }

    void aPlayerWindowSwitchesFileOutputOff() {
        AppLogger::setFileOutputEnabled(false);  // before init, as start-up does in a player window
        AppLogger::init();
        const QString path = ZirvPaths::instance().logs() + "/zirv.2025-03-04.log";
        // The file may hold lines of earlier slots, so its size is compared before and after.
        // readAll flushes, so a line that was merely held back would be noticed as well.
        const qsizetype before = readAll(path).size();
        AppLogger::player().info("not in the file");
        QCOMPARE(readAll(path).size(), before);
        AppLogger::enableFileOutput();
        AppLogger::player().info("in the file");
        QVERIFY(readAll(path).endsWith("[Player] in the file\n"));
    }

    void fallbackToFileOnlyStopsPrintingAndOpensTheFile() {
        AppLogger::setFileOutputEnabled(false);
        AppLogger::init();
        LogCapture console;
        // Turns the console off and the file on, even though file output was disabled before
        // init(). Raw lines follow the same two switches.
        AppLogger::fallbackToFileOnly();
        QVERIFY(AppLogger::isFileOutputEnabled());
        QVERIFY(!AppLogger::isConsoleOutputEnabled());
        QVERIFY(AppLogger::getLogFilePath());
        AppLogger::general().info("file only");
        AppLogger::writeRawLine("raw file only");
        QVERIFY(console.raw().isEmpty());
        QVERIFY(readAll(todaysFile()).endsWith("[General] file only\nraw file only\n"));
    }

    void aFailingConsoleFallsBackToFileOnly() {
        AppLogger::init();
        FILE* readOnly = std::fopen("/dev/null", "r");  // every write to it fails
        ColoredConsoleOutput::setStreamForTesting(readOnly);
        AppLogger::general().info("printing fails");
        // The logger must let go of the stream before it is closed. The failed write has already
        // switched the console off by itself, and the line that could not be printed still reaches
        // the file.
        ColoredConsoleOutput::setStreamForTesting(nullptr);
        std::fclose(readOnly);
        QVERIFY(!AppLogger::isConsoleOutputEnabled());
        QVERIFY(readAll(todaysFile()).contains("[General] printing fails\n"));
    }

    void writeRawLineColoursByTagAndIsNotReformatted() {
        AppLogger::init();
        LogCapture console;
        // Already carries its own time, level and module. The file has to show this 09:00 stamp
        // and not the clock's 09:05:07.042, and the colour 196 comes from the [error] tag in the
        // text.
        const QString line = "2025-03-04 09:00:00.000 [error] [Player] mpv: decoder failed";
        AppLogger::writeRawLine(line);
        QCOMPARE(console.raw(), ("\x1b[38;5;196m" + line + "\x1b[0m\n").toUtf8());
        QVERIFY(readAll(todaysFile()).endsWith(line + "\n"));

        // Raw lines are masked too (the player process may not have done it).
        AppLogger::writeRawLine("[debug] open http://emby.example.com:8096/x?api_key=abc");
        QVERIFY(readAll(todaysFile()).endsWith("[debug] open http://[server]/x?api_key=******\n"));

        // And lose the colour codes of the console they were printed for.
        AppLogger::writeRawLine("\x1b[38;5;40m[info ] [Player] {\"Pw\":\"hunter2\"}\x1b[0m");
        // The newline in front of the tag shows that nothing is left of the colour code at the
        // start. Masking the JSON value also puts a blank after the colon.
        QVERIFY(readAll(todaysFile()).endsWith("\n[info ] [Player] {\"Pw\": \"******\"}\n"));
    }

    void colorizeByLevelTag() {
        // Without a level tag the text comes back unchanged. Tags count in lower case, so
        // [WARNING] is none, and the last text gets the 245 of trace although it names fatal too.
        QCOMPARE(ColoredConsoleOutput::colorizeByLevelTag("no tag here"),
                 QStringLiteral("no tag here"));
        QCOMPARE(ColoredConsoleOutput::colorizeByLevelTag("x [info ] y"),
                 QStringLiteral("\x1b[38;5;40mx [info ] y\x1b[0m"));
        QCOMPARE(ColoredConsoleOutput::colorizeByLevelTag("[WARNING] y"),
                 QStringLiteral("[WARNING] y"));
        QCOMPARE(ColoredConsoleOutput::colorizeByLevelTag("[trace] [fatal]"),
                 QStringLiteral("\x1b[38;5;245m[trace] [fatal]\x1b[0m"));
        QCOMPARE(ColoredConsoleOutput::colorFor(LogLevel::Debug), QByteArray("\x1b[38;5;33m"));
        QCOMPARE(ColoredConsoleOutput::colorFor(LogLevel::Fatal), QByteArray("\x1b[38;5;201m"));
    }

    void theDailyFileRollsOverWithTheClock() {
        QDateTime now = kMorning;
        // The clock reads the variable by reference, so assigning to it moves the logger's time.
        AppLogger::setClockForTesting([&now] { return now; });
        AppLogger::init();
        AppLogger::general().info("4th");
        AppLogger::general().info("4th, held");  // right after the first: held back
        // One millisecond past midnight. There is no timer for the change of day: the next line
        // logged finds a new date, and the file is switched then.
        now = QDateTime(QDate(2025, 3, 5), QTime(0, 0, 0, 1));
        AppLogger::general().info("5th");
        QCOMPARE(todaysFile(), ZirvPaths::instance().logs() + "/zirv.2025-03-05.log");
        // A line held back on the 4th goes to the 4th's file, before the roll-over.
        QCOMPARE(readWithoutFlush(ZirvPaths::instance().logs() + "/zirv.2025-03-04.log")
                     .section(u'\n', -3),
                 QStringLiteral("2025-03-04 09:05:07.042 [info ] [General] 4th\n"
                                "2025-03-04 09:05:07.042 [info ] [General] 4th, held\n"));
        // The file can be compared whole because the other slots do not log on this date.
        QCOMPARE(readAll(todaysFile()),
                 QStringLiteral("2025-03-05 00:00:00.001 [info ] [General] 5th\n"));
        // The clock refers to a local variable, so it is dropped before the slot returns.
        AppLogger::resetForTesting();
        AppLogger::setClockForTesting({});
    }

    // Without a test clock, a line carries the machine's local wall time (from the cached
    // offsets), in a zone whose offset is not a whole hour too.
    void aLineCarriesTheLocalWallTime() {
        AppLogger::setClockForTesting({});
        // A null value means the variable was not set, which is restored by unsetting it and not
        // by setting it to an empty text.
        const QByteArray zone = qgetenv("TZ");
        // This zone is 5 hours 45 minutes ahead of UTC, so an offset cut to whole hours would be
        // 45 minutes out.
        qputenv("TZ", "Asia/Kathmandu");
        AppLogger::init();
        AppLogger::general().info("now");
        // Taken while the zone is still switched, like the file name below, so that both belong to
        // the same local day.
        const QDateTime system = QDateTime::currentDateTime();
        const QString file = todaysFile();
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        const QString text = readAll(file);
        QVERIFY2(text.endsWith("[General] now\n"), qPrintable(text));
        // Finds the last line. Searching from -2 passes over the final newline; with 100
        // characters and the newline before at 59, the last 40 are kept, and their first 23 are
        // the stamp. If the file has one line, the search gives -1 and the whole text is kept.
        const QDateTime logged = QDateTime::fromString(
            text.right(text.size() - text.lastIndexOf(u'\n', -2) - 1).left(23),
            QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        QVERIFY(logged.isValid());
        // The zone is already restored, so the time is rebuilt from its date and clock fields.
        // Both sides are then read in the same zone, and their difference is that of the wall
        // times. Five seconds allow for a slow machine.
        QVERIFY2(std::abs(logged.msecsTo(QDateTime(system.date(), system.time()))) < 5000,
                 qPrintable(text));
        // The last 14 characters are the ten of the date and the four of .log.
        QCOMPARE(file.right(14), system.date().toString(u"yyyy-MM-dd") + QStringLiteral(".log"));
    }

    // Warnings and errors are in the file the moment they are logged, and so are the
    // info lines held back before them.
    void warningsAndErrorsReachTheFileAtOnce_data() {
        QTest::addColumn<LogLevel>("level");
        QTest::newRow("warning") << LogLevel::Warning;
        QTest::newRow("error") << LogLevel::Error;
        QTest::newRow("fatal") << LogLevel::Fatal;
    }
    void warningsAndErrorsReachTheFileAtOnce() {
        QFETCH(LogLevel, level);
        AppLogger::init();
        LogCapture console;
        AppLogger::general().info("first");
        AppLogger::general().info("held");  // right after the first: held back
        AppLogger::general().log(level, "now", QStringLiteral("why"));
        // Read without a flush, which would bring the held line to the file and prove nothing. The
        // order counts as well: the held line comes before the one that pushed it out.
        const QString text = readWithoutFlush(todaysFile());
        QVERIFY2(text.endsWith("2025-03-04 09:05:07.042 [info ] [General] first\n"
                               "2025-03-04 09:05:07.042 [info ] [General] held\n"
                               "2025-03-04 09:05:07.042 [" +
                               logLevelName(level).leftJustified(5) + "] [General] now | why\n"),
                 qPrintable(text));
    }

    // An info line held back reaches the file on its own shortly after.
    void heldInfoLinesReachTheFileUnasked() {
        AppLogger::init();
        LogCapture console;
        AppLogger::general().info("first");
        AppLogger::general().info("soon");  // right after the first: held back
        // Looks again and again for up to ten seconds, and without a flush, so the line has to
        // arrive by itself.
        QTRY_VERIFY_WITH_TIMEOUT(readWithoutFlush(todaysFile()).endsWith("[General] soon\n"),
                                 10000);
    }

    // A line after a quiet spell is no part of a burst: it is in the file at once.
    void aLineAfterAQuietSpellReachesTheFileAtOnce() {
        AppLogger::init();
        LogCapture console;
        AppLogger::general().info("first");
        // The test clock stands still during this pause, so the logger has to measure the quiet
        // spell by real time.
        QTest::qSleep(100);
        AppLogger::general().info("after a while");
        QVERIFY(readWithoutFlush(todaysFile()).endsWith("[General] after a while\n"));
    }

    // A process that ends normally without flushing loses none of its lines: not those
    // held back, nor those logged while its static objects are torn down.
    void nothingIsLostAtExit_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("said");
        // The three lines come first in all rows, in the order logged. What differs is how the
        // child ends and what its static objects add.
        const QStringList held{"[info ] [General] held 1", "[info ] [General] held 2",
                               "[info ] [General] held 3"};
        QTest::newRow("returning from main")
            << "return" << held + QStringList{"[info ] [General] torn down last"};
        QTest::newRow("calling exit")
            << "exit" << held + QStringList{"[info ] [General] torn down last"};
        // Static objects go in reverse order of their making. The late one was made after the
        // logger's file and goes first; the early one was made before it and logs when the logger
        // is already on its way out.
        QTest::newRow("logging from static objects")
            << "teardown"
            << held + QStringList{"[info ] [General] torn down first",
                                  "[info ] [General] torn down last"};
    }
    void nothingIsLostAtExit() {
        QFETCH(QString, how);
        QFETCH(QStringList, said);
        // A fresh folder for each row, so its lines can be compared whole. It is removed with this
        // object.
        QTemporaryDir folder;
        QProcess child;
        // What the child writes to standard error appears in the test's own output, which helps
        // when it crashes.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(LOG_EXIT_CHILD), {folder.path(), how});
        QVERIFY(child.waitForFinished(30000));
        // A crash while static objects are torn down would show here, even if the log lines were
        // complete. The child returns 2 when its arguments do not add up.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The child runs on the real clock, so the stamps cannot be foreseen and are left out of
        // the comparison.
        QCOMPARE(loggedIn(folder.path()), said);
    }

    // Messages from Qt get the module name Qt and pass through the same masking and levels: the
    // warning is written with host and key hidden, and the debug message is dropped as the
    // logger's own are.
    void qtMessagesGoThroughTheLogger() {
        AppLogger::init();
        AppLogger::installQtMessageHandler();
        LogCapture console;
        qWarning() << "QML Image: Cannot open: "
                      "https://emby.local:8096/emby/Items/1/Images/Primary?api_key=s3cr3t";
        qDebug() << "dropped";
        // Puts Qt's default handler back before the checks, so that later messages no longer go to
        // the logger.
        qInstallMessageHandler(nullptr);
        const QString file = readAll(todaysFile());
        QVERIFY2(file.contains("[warning] [Qt] QML Image: Cannot open: "
                               "https://[server]/emby/Items/1/Images/Primary?api_key=******"),
                 qPrintable(file));
        QVERIFY(!file.contains("s3cr3t"));
        QVERIFY(!file.contains("dropped"));
        QCOMPARE(console.lines().size(), 1);
    }
};

ZIRV_TEST_MAIN(TestAppLogger)
#include "tst_app_logger.moc"
