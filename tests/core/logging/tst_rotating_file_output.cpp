#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "core/foundation/state_error.h"
#include "core/logging/rotating_file_output.h"
#include "core/utils/zirv_paths.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void touch(const QString& path, const QByteArray& content = "old\n") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

OutputEvent lines(const QStringList& l) {
    return OutputEvent{LogLevel::Info, l};
}

}  // namespace

class TestRotatingFileOutput : public QObject {
    Q_OBJECT

    QTemporaryDir _root;
    QString _logs;
    QDate _today;

    std::unique_ptr<RotatingFileOutput> make() {
        return std::make_unique<RotatingFileOutput>([this] { return _logs; },
                                                    [this] { return _today; });
    }

private Q_SLOTS:
    void init() {
        static int run = 0;
        _logs = _root.filePath(QStringLiteral("run%1/logs").arg(++run));
        _today = QDate(2025, 3, 4);
    }

    void fileNames() {
        QCOMPARE(RotatingFileOutput::fileNameFor(QDate(2025, 3, 4)),
                 QStringLiteral("zirv.2025-03-04.log"));
        QCOMPARE(RotatingFileOutput::fileNameFor(QDate(2025, 12, 31)),
                 QStringLiteral("zirv.2025-12-31.log"));
        QCOMPARE(RotatingFileOutput::fileNameFor(QDate(987, 1, 2)),
                 QStringLiteral("zirv.987-01-02.log"));
        QVERIFY(RotatingFileOutput::isLogFileName("zirv.2025-03-04.log"));
        QVERIFY(RotatingFileOutput::isLogFileName("old.zirv.x.log"));
        QVERIFY(!RotatingFileOutput::isLogFileName("zirv.2025-03-04.txt"));
        QVERIFY(!RotatingFileOutput::isLogFileName("notes.log"));
    }

    void initCreatesTheFolderAndAppendsWholeLines() {
        auto out = make();
        QCOMPARE(out->getLogDirectory(), _logs);  // before init: the folder it will use
        QVERIFY(!out->getLogFilePath());
        out->init();
        QVERIFY(out->isInitialized());
        const QString file = _logs + "/zirv.2025-03-04.log";
        QCOMPARE(out->getLogFilePath().value_or(QString()), file);
        out->output(lines({"first 中文"}));
        out->output(lines({"multi", "line"}));
        out->writeRawLine("raw [error] line");
        // Unbuffered: the lines are in the file before any flush.
        QCOMPARE(readAll(file), QStringLiteral("first 中文\nmulti\nline\nraw [error] line\n"));
        out->flush();
        out->init();  // a second init does nothing
        QCOMPARE(out->getAllLogFiles(), QStringList{file});
    }

    void appendsToAnExistingFileOfTheDay() {
        QDir().mkpath(_logs);
        touch(_logs + "/zirv.2025-03-04.log", "earlier\n");
        auto out = make();
        out->init();
        out->output(lines({"later"}));
        QCOMPARE(readAll(_logs + "/zirv.2025-03-04.log"), QStringLiteral("earlier\nlater\n"));
    }

    void theFirstLineAfterMidnightLandsInTheNewDaysFile() {
        auto out = make();
        out->init();
        out->output(lines({"late on the 4th"}));
        _today = QDate(2025, 3, 5);
        out->output(lines({"early on the 5th"}));
        QCOMPARE(readAll(_logs + "/zirv.2025-03-04.log"), QStringLiteral("late on the 4th\n"));
        QCOMPARE(readAll(_logs + "/zirv.2025-03-05.log"), QStringLiteral("early on the 5th\n"));
        QCOMPARE(out->getLogFilePath().value_or(QString()), _logs + "/zirv.2025-03-05.log");
        out->writeRawLine("raw");
        QCOMPARE(readAll(_logs + "/zirv.2025-03-05.log"),
                 QStringLiteral("early on the 5th\nraw\n"));
    }

    void withSevenLogFilesTheTwoOldestGo() {
        QDir().mkpath(_logs);
        for (int day = 1; day <= 6; ++day)
            touch(_logs + QStringLiteral("/zirv.2025-02-0%1.log").arg(day));
        touch(_logs + "/notes.log");  // not one of ours
        touch(_logs + "/zirv.2025-02-01.txt");
        auto out = make();
        out->init();  // today's file is the seventh
        QCOMPARE(out->getAllLogFiles(),
                 (QStringList{_logs + "/zirv.2025-02-03.log", _logs + "/zirv.2025-02-04.log",
                              _logs + "/zirv.2025-02-05.log", _logs + "/zirv.2025-02-06.log",
                              _logs + "/zirv.2025-03-04.log"}));
        QVERIFY(QFile::exists(_logs + "/notes.log"));
        QVERIFY(QFile::exists(_logs + "/zirv.2025-02-01.txt"));
    }

    void rollOverKeepsTheNewestFive() {
        auto out = make();
        out->init();
        for (int day = 5; day <= 12; ++day) {
            _today = QDate(2025, 3, day);
            out->output(lines({QStringLiteral("day %1").arg(day)}));
        }
        const QStringList files = out->getAllLogFiles();
        QCOMPARE(files.size(), RotatingFileOutput::kKeptFiles);
        QCOMPARE(files.first(), _logs + "/zirv.2025-03-08.log");
        QCOMPARE(files.last(), _logs + "/zirv.2025-03-12.log");
    }

    void aFailedWriteTurnsFileOutputOffWithOneMessage() {
        QDir().mkpath(_logs);
        // The day's file leads to a device that refuses every write (ENOSPC).
        QVERIFY(QFile::link("/dev/full", _logs + "/zirv.2025-03-04.log"));
        auto out = make();
        FdCapture err(2);
        out->init();
        QVERIFY(out->isInitialized());
        out->output(lines({"lost"}));
        out->output(lines({"also lost"}));
        out->writeRawLine("and this");
        err.restore();
        QVERIFY(!out->isInitialized());
        QVERIFY(out->isEnabled());
        const QStringList messages = err.text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("日志文件写入失败: ")),
                 qPrintable(messages[0]));
    }

    void anOpenFailureIsReportedOnStandardError() {
        QDir().mkpath(QFileInfo(_logs).path());
        touch(_logs);  // a plain file where the folder should be
        auto out = make();
        FdCapture err(2);
        out->init();
        out->output(lines({"dropped"}));
        err.restore();
        QVERIFY(!out->isInitialized());
        QVERIFY(!out->getLogFilePath());
        QVERIFY2(err.text().startsWith(QStringLiteral("日志文件初始化失败: ")),
                 qPrintable(err.text()));
        QCOMPARE(err.text().count('\n'), 1);
    }

    void disableClosesAndEnableReopensTodaysFile() {
        auto out = make();
        out->init();
        out->output(lines({"one"}));
        out->disable();
        QVERIFY(!out->isEnabled());
        QVERIFY(!out->isInitialized());
        out->output(lines({"dropped"}));
        out->writeRawLine("dropped too");
        out->enable();
        QVERIFY(out->isInitialized());
        out->output(lines({"two"}));
        QCOMPARE(readAll(_logs + "/zirv.2025-03-04.log"), QStringLiteral("one\ntwo\n"));
    }

    // Buffered, info lines wait in memory; each of these hands them to the file, in order.
    void heldLinesReachTheFile_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a warning") << "warning"
                                   << "info 1\ninfo 2\nnow\n";
        QTest::newRow("an error") << "error"
                                  << "info 1\ninfo 2\nnow\n";
        QTest::newRow("a fatal line") << "fatal"
                                      << "info 1\ninfo 2\nnow\n";
        QTest::newRow("a raw line") << "raw"
                                    << "info 1\ninfo 2\nnow\n";
        QTest::newRow("writing the held lines") << "writePending"
                                                << "info 1\ninfo 2\n";
        QTest::newRow("a flush") << "flush"
                                 << "info 1\ninfo 2\n";
        QTest::newRow("switching off") << "disable"
                                       << "info 1\ninfo 2\n";
        QTest::newRow("switching buffering off") << "unbuffered"
                                                 << "info 1\ninfo 2\n";
        QTest::newRow("the end of the output") << "destroy"
                                               << "info 1\ninfo 2\n";
    }
    void heldLinesReachTheFile() {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        const QString file = _logs + "/zirv.2025-03-04.log";
        auto out = make();
        out->setBuffered(true);
        out->init();
        out->output(lines({"info 1"}));
        out->output(lines({"info 2"}));
        QCOMPARE(readAll(file), QString());
        QVERIFY(out->hasPending());
        const std::map<QString, LogLevel> levels{
            {"warning", LogLevel::Warning}, {"error", LogLevel::Error}, {"fatal", LogLevel::Fatal}};
        if (levels.contains(how))
            out->output(OutputEvent{levels.at(how), {"now"}});
        else if (how == "raw")
            out->writeRawLine("now");
        else if (how == "writePending")
            out->writePending();
        else if (how == "flush")
            out->flush();
        else if (how == "disable")
            out->disable();
        else if (how == "unbuffered")
            out->setBuffered(false);
        else if (how == "destroy")
            out.reset();
        QCOMPARE(readAll(file), expected);
        QVERIFY(!out || !out->hasPending());
    }

    void unbufferedAgainEveryLineIsWrittenAtOnce() {
        const QString file = _logs + "/zirv.2025-03-04.log";
        auto out = make();
        out->setBuffered(true);
        out->init();
        out->setBuffered(false);
        out->output(lines({"at once"}));
        QCOMPARE(readAll(file), QStringLiteral("at once\n"));
    }

    // Held lines go to the file of the day they were logged on, even when they are
    // written after midnight.
    void heldLinesStayInTheirDaysFile() {
        auto out = make();
        out->setBuffered(true);
        out->init();
        out->output(lines({"late on the 4th"}));
        _today = QDate(2025, 3, 5);
        out->writePending();  // the timer, after midnight
        QCOMPARE(readAll(_logs + "/zirv.2025-03-04.log"), QStringLiteral("late on the 4th\n"));
        out->output(lines({"on the 5th"}));
        _today = QDate(2025, 3, 6);
        out->output(lines({"early on the 6th"}));
        QCOMPARE(readAll(_logs + "/zirv.2025-03-04.log"), QStringLiteral("late on the 4th\n"));
        QCOMPARE(readAll(_logs + "/zirv.2025-03-05.log"), QStringLiteral("on the 5th\n"));
        QCOMPARE(out->getLogFilePath().value_or(QString()), _logs + "/zirv.2025-03-06.log");
        QCOMPARE(readAll(_logs + "/zirv.2025-03-06.log"), QString());
        out->flush();
        QCOMPARE(readAll(_logs + "/zirv.2025-03-06.log"), QStringLiteral("early on the 6th\n"));
    }

    // A full buffer is written on its own, in whole lines.
    void aFullBufferIsWrittenWhole() {
        const QString file = _logs + "/zirv.2025-03-04.log";
        auto out = make();
        out->setBuffered(true);
        out->init();
        const QString line = QString(99, u'x');
        qsizetype logged = 0;
        while (readAll(file).isEmpty() && logged < 2 * RotatingFileOutput::kBufferLimit) {
            out->output(lines({line}));
            logged += line.size() + 1;
        }
        QCOMPARE(readAll(file).size(), logged);
        QVERIFY(logged >= RotatingFileOutput::kBufferLimit);
        QVERIFY(!out->hasPending());
    }

    // Buffered or not, a line's bytes are those of QString::toUtf8(), a surrogate
    // without its other half included.
    void linesAreWrittenInUtf8_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("buffered");
        const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00, u'中', 0xD800};
        const QList<std::pair<const char*, QString>> lines{
            {"ascii", "plain"},
            {"cjk and accents", QStringLiteral("首页 café")},
            {"emoji", QStringLiteral("ok \U0001F600")},
            {"lone surrogates", QString(reinterpret_cast<const QChar*>(lone), 8)}};
        for (const auto& [name, line] : lines) {
            QTest::addRow("%s, unbuffered", name) << line << false;
            QTest::addRow("%s, buffered", name) << line << true;
        }
    }
    void linesAreWrittenInUtf8() {
        QFETCH(QString, line);
        QFETCH(bool, buffered);
        auto out = make();
        out->setBuffered(buffered);
        out->init();
        out->output(lines({line, line}));
        out->writeRawLine(line);
        out->flush();
        QFile f(_logs + "/zirv.2025-03-04.log");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray expected = line.toUtf8() + '\n';
        QCOMPARE(f.readAll(), expected + expected + expected);
    }

    void theDefaultFolderNeedsTheDataFolder() {
        ZirvPaths::resetForTesting();
        RotatingFileOutput out;
        QVERIFY_THROWS_EXCEPTION(StateError, out.init());
        ZirvPaths& paths = ZirvPaths::init();
        RotatingFileOutput ready;
        ready.init();
        QCOMPARE(ready.getLogDirectory(), paths.logs());
        QCOMPARE(ready.getLogFilePath().value_or(QString()),
                 paths.logs() + "/" + RotatingFileOutput::fileNameFor(QDate::currentDate()));
        QDir(paths.base()).removeRecursively();
        ZirvPaths::resetForTesting();
    }
};

ZIRV_TEST_MAIN(TestRotatingFileOutput)
#include "tst_rotating_file_output.moc"
