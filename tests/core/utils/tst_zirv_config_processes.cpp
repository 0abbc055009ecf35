#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "core/foundation/ordered_json.h"
#include "core/utils/zirv_config.h"
#include "support/log_capture.h"
#include "support/test_main.h"

// The same executable started again plays the other process (a player window
// beside the main window): ZIRV_SETTINGS_CHILD names its part, ZIRV_SETTINGS_FILE
// the settings file, ZIRV_SETTINGS_ARG what it does. Its messages to the test
// are the lines on its standard output that begin with "@@ " (the loggers
// print there too).
namespace {

constexpr int kRounds = 300;

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

bool writeAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

void tell(const QString& message) {
    std::printf("@@ %s\n", message.toUtf8().constData());
    std::fflush(stdout);
}

std::string listen() {
    std::string line;
    std::getline(std::cin, line);
    return line;
}

// What one round of a process checks beside its own save: the file as a
// reader meets it, and a window starting now.
QString roundFailure(ZirvConfig& config, const QString& tag, int round) {
    const QString key = tag + u'_' + QString::number(round);
    config.setInt(key, round);
    const QByteArray text = readAll(config.filePath());
    if (text.isEmpty())
        return QStringLiteral("round %1: a reader met an empty file").arg(round);
    const auto parsed = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return QStringLiteral("round %1: a reader met a torn file: %2")
            .arg(round)
            .arg(QString::fromUtf8(text.left(200)));
    LogCapture log;
    const ZirvConfig start(config.filePath());
    if (!start.getString(QStringLiteral("seed")) || !start.getInt(key))
        return QStringLiteral("round %1: a start loaded %2 keys without the seed or %3")
            .arg(round)
            .arg(start.keys().size())
            .arg(key);
    if (!log.lines().isEmpty())
        return QStringLiteral("round %1: a start logged %2").arg(round).arg(log.lines().first());
    return {};
}

// The child's rounds: in turn with the test ("alternately": one round per line
// it reads), or all at once after the word "go".
int runRounds(const QString& file, const QString& mode) {
    ZirvConfig config(file);
    tell(QStringLiteral("ready"));
    if (mode == u"at once" && listen() != "go")
        return 2;
    for (int i = 0; i < kRounds; ++i) {
        if (mode == u"alternately" && listen().empty())
            return 2;
        const QString failure = roundFailure(config, QStringLiteral("child"), i);
        if (!failure.isEmpty()) {
            tell(QStringLiteral("FAIL: ") + failure);
            return 1;
        }
        if (mode == u"alternately")
            tell(QString::number(i));
    }
    tell(QStringLiteral("done"));
    return 0;
}

// The changes a player window makes, as the main window should come to see them.
struct ChangeCase {
    const char* name;
    QByteArray before;  // the file at the start
    std::function<void(ZirvConfig&)> change;
    QStringList announced;  // in any order
};

const std::vector<ChangeCase>& changeCases() {
    static const std::vector<ChangeCase> cases{
        {"a text changed", "{\"display_theme\":\"dark\",\"n\":1}",
         [](ZirvConfig& c) { c.setString("display_theme", "light"); }, {"display_theme"}},
        {"a number added", "{\"display_theme\":\"dark\"}",
         [](ZirvConfig& c) { c.setDouble("player_volume", 0.35); }, {"player_volume"}},
        {"an integer changed", "{\"n\":1,\"m\":2}", [](ZirvConfig& c) { c.setInt("n", 3); },
         {"n"}},
        {"an integer becomes a double", "{\"n\":1}", [](ZirvConfig& c) { c.setDouble("n", 1.0); },
         {"n"}},
        {"a flag removed", "{\"flag\":true,\"n\":1}", [](ZirvConfig& c) { c.remove("flag"); },
         {"flag"}},
        {"a list changed", "{\"l\":[\"a\"]}",
         [](ZirvConfig& c) { c.setStringList("l", {"a", "b"}); }, {"l"}},
        {"several at once", "{\"a\":\"x\",\"b\":false,\"c\":2}",
         [](ZirvConfig& c) {
             c.setValues({{"a", QStringLiteral("y")}, {"b", true}, {"c", qint64(2)}});
         },
         {"a", "b"}},
        {"the same values again", "{\"n\":1,\"s\":\"t\",\"l\":[\"a\"]}",
         [](ZirvConfig& c) {
             c.setInt("n", 1);
             c.setString("s", "t");
             c.setStringList("l", {"a"});
         },
         {}},
    };
    return cases;
}

// Every change ends with a save of its own of "marker", so the test knows when
// the rest has been seen.
int runChange(const QString& file, const QString& name) {
    ZirvConfig config(file);
    for (const ChangeCase& c : changeCases()) {
        if (name == QLatin1String(c.name)) {
            c.change(config);
            config.setString("marker", name);
            return 0;
        }
    }
    return 2;
}

// A full disk, as a file size limit: every save fails while it stands, and the
// first one after it writes what the failed ones kept.
int runFullDisk(const QString& file, const QString& change) {
    std::signal(SIGXFSZ, SIG_IGN);
    ZirvConfig config(file);
    QStringList announced;
    QObject::connect(&config, &ZirvConfig::changed, &config,
                     [&](const QString& key) { announced << key; });
    const QByteArray before = readAll(file);
    const QByteArray backupBefore = readAll(file + ".bak");
    const QStringList filesBefore = QFileInfo(file).dir().entryList(QDir::Files);

    rlimit unlimited{};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    LogCapture log;
    rlimit small = unlimited;
    small.rlim_cur = 1024;  // the file is about 3 kB; the lock file and the log fit
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
        return 2;
    if (change == u"set")
        config.setString("player_volume", "0.35");
    else if (change == u"set several")
        config.setValues({{"player_volume", QStringLiteral("0.35")}, {"filler_0", true}});
    else
        config.remove("filler_0");
    ::setrlimit(RLIMIT_FSIZE, &unlimited);

    QString failure;
    if (readAll(file) != before)
        failure = QStringLiteral("the settings file changed");
    else if (readAll(file + ".bak") != backupBefore)
        failure = QStringLiteral("the backup changed");
    else if (QFileInfo(file).dir().entryList(QDir::Files) != filesBefore)
        failure = QStringLiteral("left behind: ") +
                  QFileInfo(file).dir().entryList(QDir::Files).join(u' ');
    else if (!announced.isEmpty())
        failure = QStringLiteral("announced ") + announced.join(u' ');
    else if (log.linesContaining(QStringLiteral("[error] [Storage] 设置写入失败 | ")).size() != 1)
        failure = QStringLiteral("logged: ") + log.lines().join(u'\n');
    else if ((change == u"remove") == config.containsKey("filler_0") ||
             (change != u"remove" && !config.containsKey("player_volume")))
        failure = QStringLiteral("the change is not kept in memory");
    if (!failure.isEmpty()) {
        tell(QStringLiteral("FAIL: ") + failure);
        return 1;
    }
    config.setBool("after", true);
    tell(QStringLiteral("announced ") + announced.join(u' '));
    return 0;
}

int runChild(const QByteArray& role) {
    const QString file = qEnvironmentVariable("ZIRV_SETTINGS_FILE");
    const QString arg = qEnvironmentVariable("ZIRV_SETTINGS_ARG");
    if (role == "rounds")
        return runRounds(file, arg);
    if (role == "change")
        return runChange(file, arg);
    if (role == "full-disk")
        return runFullDisk(file, arg);
    return 2;
}

}  // namespace

class TestZirvConfigProcesses : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    int _files = 0;

    QString newFile() {
        return _dir.filePath(QStringLiteral("%1/config/settings.json").arg(++_files));
    }

    QProcess* startChild(const QString& role, const QString& file, const QString& arg) {
        auto* p = new QProcess(this);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZIRV_SETTINGS_CHILD"), role);
        env.insert(QStringLiteral("ZIRV_SETTINGS_FILE"), file);
        env.insert(QStringLiteral("ZIRV_SETTINGS_ARG"), arg);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {});
        return p;
    }

    // The child's next message; empty when it ends or says nothing in time.
    static QString message(QProcess& child) {
        for (;;) {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("@@ "))
                    return QString::fromUtf8(line.mid(3));
            }
            if (!child.waitForReadyRead(30000))
                return {};
        }
    }

    static void finish(QProcess& child) {
        // A child that is already done makes waitForFinished() report false.
        if (child.state() != QProcess::NotRunning)
            QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

private Q_SLOTS:
    // The main window and a player window saving in turn and at the same time:
    // every key either wrote is kept, and no reader or start meets a partial or
    // empty file.
    void twoProcessesKeepEachOthersKeys_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("alternately") << "alternately";
        QTest::newRow("at once") << "at once";
    }
    void twoProcessesKeepEachOthersKeys() {
        QFETCH(QString, mode);
        const QString file = newFile();
        ZirvConfig config(file);
        config.setString("seed", "x");
        QProcess* child = startChild(QStringLiteral("rounds"), file, mode);
        QCOMPARE(message(*child), QStringLiteral("ready"));
        if (mode == u"at once")
            child->write("go\n");
        for (int i = 0; i < kRounds; ++i) {
            const QString failure = roundFailure(config, QStringLiteral("main"), i);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            if (mode == u"alternately") {
                child->write(QByteArray::number(i) + '\n');
                QCOMPARE(message(*child), QString::number(i));
            }
        }
        QCOMPARE(message(*child), QStringLiteral("done"));
        finish(*child);

        const ZirvConfig after(file);
        for (const char* tag : {"main", "child"}) {
            for (int i = 0; i < kRounds; ++i) {
                const QString key = QLatin1String(tag) + u'_' + QString::number(i);
                QVERIFY2(after.getInt(key) == std::optional<qint64>(i), qPrintable(key));
            }
        }
        QCOMPARE(after.keys().size(), 2 * kRounds + 1);
        QCOMPARE(readAll(file + ".bak"), readAll(file));
        // The child's last saves reach the main window's settings without a save of its own.
        QTRY_COMPARE(config.keys().size(), 2 * kRounds + 1);
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files),
                 (QStringList{"settings.json", "settings.json.bak"}));
    }

    void aChangeOfAnotherProcessIsAnnounced_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < changeCases().size(); ++i)
            QTest::newRow(changeCases()[i].name) << int(i);
    }
    void aChangeOfAnotherProcessIsAnnounced() {
        QFETCH(int, index);
        const ChangeCase& c = changeCases()[size_t(index)];
        const QString file = newFile();
        QVERIFY(writeAll(file, c.before));
        ZirvConfig config(file);
        QStringList announced;
        connect(&config, &ZirvConfig::changed, this,
                [&](const QString& key) { announced << key; });
        QProcess* child = startChild(QStringLiteral("change"), file, QLatin1String(c.name));
        finish(*child);
        QTRY_VERIFY(announced.contains(QStringLiteral("marker")));
        announced.removeAll(QStringLiteral("marker"));
        announced.sort();
        QStringList expected = c.announced;
        expected.sort();
        QCOMPARE(announced, expected);
        // What the main window holds now is what a start reads.
        const ZirvConfig fresh(file);
        QCOMPARE(config.keys(), fresh.keys());
        for (const QString& key : fresh.keys()) {
            QCOMPARE(config.getString(key), fresh.getString(key));
            QCOMPARE(config.getInt(key), fresh.getInt(key));
            QCOMPARE(config.getDouble(key), fresh.getDouble(key));
            QCOMPARE(config.getBool(key), fresh.getBool(key));
            QCOMPARE(config.getStringList(key), fresh.getStringList(key));
        }
    }

    void aFullDiskKeepsTheFileAndTheBackupWhole_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("announcedAfter");
        QTest::newRow("one value") << "set" << QStringList{"player_volume", "after"};
        QTest::newRow("several values")
            << "set several" << QStringList{"player_volume", "filler_0", "after"};
        QTest::newRow("a removal") << "remove" << QStringList{"filler_0", "after"};
    }
    void aFullDiskKeepsTheFileAndTheBackupWhole() {
        QFETCH(QString, change);
        QFETCH(QStringList, announcedAfter);
        const QString file = newFile();
        {
            ZirvConfig config(file);
            QList<std::pair<QString, SettingValue>> filler;
            for (int i = 0; i < 100; ++i)
                filler.append({QStringLiteral("filler_%1").arg(i), QStringLiteral("some text")});
            config.setValues(filler);
        }
        QVERIFY(QFileInfo(file).size() > 2048);
        QProcess* child = startChild(QStringLiteral("full-disk"), file, change);
        const QString said = message(*child);
        QCOMPARE(said, QStringLiteral("announced ") + announcedAfter.join(u' '));
        finish(*child);
        // The change kept through the failure is written by the next save.
        const ZirvConfig after(file);
        QCOMPARE(after.containsKey("filler_0"), change != u"remove");
        QCOMPARE(after.getBool("after"), std::optional<bool>(true));
        QCOMPARE(readAll(file + ".bak"), readAll(file));
    }
};

int main(int argc, char** argv) {
    zirv_test::prepareEnvironment();
    QCoreApplication app(argc, argv);
    const QByteArray role = qgetenv("ZIRV_SETTINGS_CHILD");
    if (!role.isEmpty())
        return runChild(role);
    TestZirvConfigProcesses test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zirv_config_processes.moc"
