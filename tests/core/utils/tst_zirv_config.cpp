#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

}  // namespace

class TestZirvConfig : public QObject {
    Q_OBJECT

    QStringList _roots;
    QString _file;
    std::unique_ptr<ZirvConfig> _config;

    // A fresh data folder with nothing in it; no settings loaded yet.
    void freshFolder() {
        _config.reset();
        ZirvPaths::resetForTesting();
        ZirvPaths& p = ZirvPaths::init();
        _roots << p.base();
        _file = p.configFile();
    }
    // The settings file loaded (a start of the program).
    ZirvConfig& load() {
        _config = std::make_unique<ZirvConfig>(_file);
        return *_config;
    }
    // A "restart": the same folder, loaded again.
    ZirvConfig& reload() { return load(); }
    // The unreadable settings files set aside, by name.
    QStringList setAside() const {
        return QDir(QFileInfo(_file).path())
            .entryList({QStringLiteral("settings.json.damaged-*")}, QDir::Files, QDir::Name);
    }
    QByteArray setAsideText(int i = 0) const {
        return readAll(QFileInfo(_file).path() + u'/' + setAside().value(i));
    }

private Q_SLOTS:
    void init() { freshFolder(); }
    void cleanupTestCase() {
        _config.reset();
        for (const QString& r : _roots)
            QDir(r).removeRecursively();
    }

    void theDataFolderSettingsNeedThePaths() {
        const std::unique_ptr<ZirvConfig> own = ZirvConfig::openInDataFolder();
        QCOMPARE(own->filePath(), _file);
        ZirvPaths::resetForTesting();
        QVERIFY_THROWS_EXCEPTION(StateError, ZirvConfig::openInDataFolder());
    }

    // A change another process saved is read again and announced: at once on
    // reload(), and by itself once the folder's watcher has seen it.
    void aChangeOnDiskIsReadAgainAndAnnounced() {
        writeAll(_file, "{\"k\":\"before\",\"same\":1,\"gone\":true}");
        ZirvConfig& c = load();
        QSignalSpy changed(&c, &ZirvConfig::changed);
        writeAll(_file, "{\"k\":\"after\",\"same\":1,\"new\":2.5}");
        c.reload();
        QCOMPARE(c.getString("k"), std::optional<QString>("after"));
        QCOMPARE(c.getDouble("new"), std::optional<double>(2.5));
        QVERIFY(!c.containsKey("gone"));
        QStringList keys;
        for (const QList<QVariant>& call : std::as_const(changed))
            keys << call.at(0).toString();
        QCOMPARE(keys, (QStringList{"k", "new", "gone"}));

        changed.clear();
        ZirvConfig other(_file);
        other.setString("k", "from the other");
        QTRY_COMPARE(c.getString("k"), std::optional<QString>("from the other"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toString(), QStringLiteral("k"));
    }

    // Two sets of settings over one file, as the main window and a player
    // window hold them: a save of either keeps what the other saved.
    void aSaveKeepsTheKeysAnotherSaved() {
        ZirvConfig& main = load();
        main.setString("display_theme", "light");
        ZirvConfig player(_file);
        main.setString("display_accent_color", "red");  // the player has not seen it yet
        player.setDouble("player_volume", 0.35);
        main.setString("detail_colour_cache", "x");
        const QByteArray expected("{\n  \"display_theme\": \"light\",\n"
                                  "  \"display_accent_color\": \"red\",\n"
                                  "  \"player_volume\": 0.35,\n"
                                  "  \"detail_colour_cache\": \"x\"\n}");
        QCOMPARE(readAll(_file), expected);
        QCOMPARE(readAll(_file + ".bak"), expected);
        QCOMPARE(main.getDouble("player_volume"), std::optional<double>(0.35));
        QCOMPARE(player.getString("display_accent_color"), std::optional<QString>("red"));
        QVERIFY(!QFileInfo::exists(_file + ".lock"));
    }

    // The change signal: once per different value (another type counts), not
    // for the same value again or the removal of an absent key.
    void changesAreAnnounced() {
        ZirvConfig& c = load();
        QSignalSpy changed(&c, &ZirvConfig::changed);
        c.setInt("n", 1);
        c.setInt("n", 1);
        c.setDouble("n", 1.0);
        c.setString("s", "a");
        c.setString("s", "a");
        c.setStringList("l", {"x"});
        c.setStringList("l", {"x"});
        c.setBool("b", true);
        c.setBool("b", false);
        c.remove("absent");
        c.remove("s");
        QStringList keys;
        for (const QList<QVariant>& call : std::as_const(changed))
            keys << call.at(0).toString();
        QCOMPARE(keys, (QStringList{"n", "n", "s", "l", "b", "b", "s"}));
        // The file is written for every change all the same.
        QCOMPARE(readAll(_file), QByteArray("{\n  \"n\": 1.0,\n  \"l\": [\n    \"x\"\n  ],\n"
                                            "  \"b\": false\n}"));
    }

    void noFileEveryGetterIsNoneAndTheFirstChangeCreatesFileAndBackup() {
        ZirvConfig& c = load();
        QVERIFY(!QFileInfo::exists(QFileInfo(_file).path()));  // nothing written yet
        QVERIFY(!c.getString("a"));
        QVERIFY(!c.getInt("a"));
        QVERIFY(!c.getDouble("a"));
        QVERIFY(!c.getBool("a"));
        QVERIFY(!c.getStringList("a"));
        QVERIFY(!c.containsKey("a"));
        QVERIFY(c.keys().isEmpty());

        c.setString("layout_mode", "tv");
        QVERIFY(QFileInfo::exists(_file));
        QCOMPARE(readAll(_file + ".bak"), readAll(_file));
        QVERIFY(!QFileInfo::exists(_file + ".tmp"));
        QCOMPARE(readAll(_file), QByteArray("{\n  \"layout_mode\": \"tv\"\n}"));
    }

    void theFileFormat() {
        ZirvConfig& c = load();
        c.setString("s", "中文 \"q\"");
        c.setInt("i", -42);
        c.setDouble("d", 1.0);
        c.setDouble("half", 0.5);
        c.setBool("b", true);
        c.setStringList("l", {"x", "y"});
        c.setStringList("empty", {});
        QCOMPARE(readAll(_file), QByteArray("{\n"
                                            "  \"s\": \"中文 \\\"q\\\"\",\n"
                                            "  \"i\": -42,\n"
                                            "  \"d\": 1.0,\n"
                                            "  \"half\": 0.5,\n"
                                            "  \"b\": true,\n"
                                            "  \"l\": [\n"
                                            "    \"x\",\n"
                                            "    \"y\"\n"
                                            "  ],\n"
                                            "  \"empty\": []\n"
                                            "}"));
    }

    void aDoubleStaysADoubleAndIntegersAreNotWidened() {
        ZirvConfig& c = load();
        c.setDouble("playback_speed", 1.0);
        c.setInt("count", 3);
        ZirvConfig& again = reload();
        QCOMPARE(again.getDouble("playback_speed"), std::optional<double>(1.0));
        QVERIFY(!again.getInt("playback_speed"));
        QCOMPARE(again.getInt("count"), std::optional<qint64>(3));
        QVERIFY(!again.getDouble("count"));
        QVERIFY(!again.getString("count"));
        QVERIFY(!again.getBool("count"));
    }

    void typedReadsNeverConvert() {
        writeAll(_file,
                 "{\"s\":\"5\",\"b\":\"true\",\"n\":null,\"o\":{\"x\":1},\"mixed\":[\"a\",1],"
                 "\"big\":18446744073709551615,\"neg\":-7,\"f\":2.5e3,\"list\":[\"a\",\"b\"]}");
        ZirvConfig& c = load();
        QVERIFY(!c.getInt("s"));
        QVERIFY(!c.getBool("b"));
        QCOMPARE(c.getString("b"), std::optional<QString>("true"));
        QVERIFY(c.containsKey("n"));
        QVERIFY(!c.getString("n"));
        QVERIFY(c.isNull("n"));
        QVERIFY(!c.isNull("o"));
        QVERIFY(!c.isNull("absent"));
        QVERIFY(!c.getStringList("o"));
        QVERIFY(!c.getStringList("mixed"));
        QVERIFY(!c.getStringList("s"));
        QVERIFY(!c.getInt("big"));  // beyond a 64-bit signed integer
        QCOMPARE(c.getInt("neg"), std::optional<qint64>(-7));
        QCOMPARE(c.getDouble("f"), std::optional<double>(2500.0));
        QVERIFY(!c.getInt("f"));
        QCOMPARE(c.getStringList("list"), std::optional<QStringList>(QStringList{"a", "b"}));
        // Members the program never writes survive a save untouched.
        c.setBool("new", false);
        QVERIFY(readAll(_file).contains("\"o\": {\n    \"x\": 1\n  }"));
    }

    void insertionOrderIsKept() {
        writeAll(_file, "{\"z\":1,\"a\":2,\"m\":3}");
        ZirvConfig& c = load();
        QCOMPARE(c.keys(), (QStringList{"z", "a", "m"}));
        c.setInt("a", 20);  // keeps its place
        c.setInt("b", 4);   // appended
        c.remove("z");
        c.setInt("z", 5);  // comes back at the end
        QCOMPARE(c.keys(), (QStringList{"a", "m", "b", "z"}));
        QCOMPARE(reload().keys(), (QStringList{"a", "m", "b", "z"}));
    }

    void changesAreLogged() {
        ZirvConfig& c = load();
        LogCapture log;
        c.setString("layout_mode", "tv");
        c.setBool("hide", true);
        c.setInt("n", 12);
        c.setDouble("speed", 1.0);
        c.setStringList("servers", {"a", "b", "c"});
        c.remove("gone");
        QStringList messages;
        for (const QString& line : log.lines()) {
            QVERIFY2(line.contains("[info ] [Storage] "), qPrintable(line));
            messages << line.section(QStringLiteral("[Storage] "), 1);
        }
        QCOMPARE(messages,
                 (QStringList{"设置: layout_mode=tv", "设置: hide=true", "设置: n=12",
                              "设置: speed=1.0", "设置: servers=3 项", "设置: 删除 gone"}));
    }

    void removeOfAnAbsentKeyStillRewritesTheFile() {
        ZirvConfig& c = load();
        c.remove("absent");
        QCOMPARE(readAll(_file), QByteArray("{}"));
        QCOMPARE(readAll(_file + ".bak"), QByteArray("{}"));
    }

    void everyChangeIsACompleteWrite() {
        ZirvConfig& c = load();
        c.setInt("a", 1);
        const QByteArray first = readAll(_file);
        c.setInt("b", 2);
        const QByteArray second = readAll(_file);
        QCOMPARE(first, QByteArray("{\n  \"a\": 1\n}"));
        QCOMPARE(second, QByteArray("{\n  \"a\": 1,\n  \"b\": 2\n}"));
        QCOMPARE(readAll(_file + ".bak"), second);
        QVERIFY(!QFileInfo::exists(_file + ".tmp"));
    }

    void aStaleTmpFileIsReplaced() {
        writeAll(_file + ".tmp", "half a wri");
        load().setInt("a", 1);
        QVERIFY(!QFileInfo::exists(_file + ".tmp"));
        QCOMPARE(readAll(_file), QByteArray("{\n  \"a\": 1\n}"));
    }

    // The backup is a copy of the last complete save: a save whose rename fails
    // must not refresh it. A non-empty folder in the settings file's place makes
    // the rename fail for root too.
    void aFailedRenameLeavesTheBackupAsItWas() {
        ZirvConfig& c = load();
        c.setInt("a", 1);
        const QByteArray saved = readAll(_file + ".bak");
        QCOMPARE(saved, QByteArray("{\n  \"a\": 1\n}"));
        QVERIFY(QFile::remove(_file));
        QVERIFY(QDir().mkpath(_file));
        writeAll(_file + "/keep", "x");

        LogCapture log;
        c.setInt("a", 2);
        QCOMPARE(log.linesContaining("[error] [Storage] 设置写入失败 | ").size(), 1);
        QCOMPARE(readAll(_file + ".bak"), saved);
        QVERIFY(QFileInfo(_file).isDir());
        QCOMPARE(c.getInt("a"), std::optional<qint64>(2));  // kept in memory

        // Once the way is clear, the next save writes the file and the backup.
        QVERIFY(QDir(_file).removeRecursively());
        c.setInt("b", 3);
        const QByteArray both("{\n  \"a\": 2,\n  \"b\": 3\n}");
        QCOMPARE(readAll(_file), both);
        QCOMPARE(readAll(_file + ".bak"), both);
        QVERIFY(!QFileInfo::exists(_file + ".tmp"));
    }

    void invalidJsonWithAGoodBackupIsRestored() {
        writeAll(_file, "{\"a\": 1,,");
        writeAll(_file + ".bak", "{\"layout_mode\":\"tv\",\"speed\":1.5}");
        LogCapture log;
        ZirvConfig& c = load();
        QCOMPARE(c.getString("layout_mode"), std::optional<QString>("tv"));
        QCOMPARE(c.getDouble("speed"), std::optional<double>(1.5));
        QCOMPARE(readAll(_file), QByteArray("{\n  \"layout_mode\": \"tv\",\n  \"speed\": 1.5\n}"));
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains("[error] [Storage] settings.json 解析失败，尝试备份恢复 | "),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith("[info ] [Storage] settings.json 已从 .bak 恢复"),
                 qPrintable(lines[1]));
    }

    // Nothing to restore from: the unreadable file is set aside under a name of its
    // own, so that no later save overwrites what may still be recovered by hand.
    void invalidJsonWithoutABackupGivesEmptySettings() {
        writeAll(_file, "not json");
        LogCapture log;
        ZirvConfig& c = load();
        QVERIFY(c.keys().isEmpty());
        QCOMPARE(log.linesContaining("settings.json 解析失败，尝试备份恢复").size(), 1);
        QCOMPARE(log.linesContaining("[warning] [Storage] settings.json 备份恢复失败，使用空配置")
                     .size(),
                 1);
        QCOMPARE(setAside().size(), 1);
        QCOMPARE(log.linesContaining("[warning] [Storage] settings.json 无法读取，已另存为 " +
                                     setAside().first())
                     .size(),
                 1);
        QCOMPARE(setAsideText(), QByteArray("not json"));
        QVERIFY(!QFileInfo::exists(_file));
        c.setBool("x", true);
        QCOMPARE(readAll(_file), QByteArray("{\n  \"x\": true\n}"));
        QCOMPARE(setAsideText(), QByteArray("not json"));

        // A second damaged file of the same second gets a name of its own.
        writeAll(_file, "also not json");
        QFile::remove(_file + ".bak");
        load();
        QCOMPARE(setAside().size(), 2);
        QCOMPARE(QSet<QByteArray>({setAsideText(0), setAsideText(1)}),
                 QSet<QByteArray>({"not json", "also not json"}));
    }

    void aBrokenBackupIsNotRestored() {
        writeAll(_file, "{");
        writeAll(_file + ".bak", "{also broken");
        LogCapture log;
        QVERIFY(load().keys().isEmpty());
        QCOMPARE(log.linesContaining("[error] [Storage] settings.json 备份恢复异常 | ").size(), 1);
        QCOMPARE(log.linesContaining("settings.json 备份恢复失败，使用空配置").size(), 1);
        QCOMPARE(setAsideText(), QByteArray("{"));
        QCOMPARE(readAll(_file + ".bak"), QByteArray("{also broken"));
    }

    void aBackupThatIsNotAnObjectOrEmptyIsNotRestored() {
        writeAll(_file, "{");
        writeAll(_file + ".bak", "[1]");
        LogCapture log;
        QVERIFY(load().keys().isEmpty());
        QCOMPARE(log.linesContaining("备份恢复失败，使用空配置").size(), 1);
        QCOMPARE(log.linesContaining("备份恢复异常").size(), 0);

        freshFolder();
        writeAll(_file, "{");
        writeAll(_file + ".bak", "");
        QVERIFY(load().keys().isEmpty());
        QCOMPARE(setAsideText(), QByteArray("{"));
    }

    void anArrayIsHandledLikeInvalidJson() {
        writeAll(_file, "[]");
        writeAll(_file + ".bak", "{\"k\":\"v\"}");
        LogCapture log;
        QCOMPARE(load().getString("k"), std::optional<QString>("v"));
        QCOMPARE(log.linesContaining("settings.json 解析失败，尝试备份恢复").size(), 1);
        QCOMPARE(log.linesContaining("settings.json 已从 .bak 恢复").size(), 1);
    }

    void invalidUtf8IsHandledLikeInvalidJson() {
        writeAll(_file, QByteArray("{\"k\":\"\xff\xfe\"}"));
        LogCapture log;
        QVERIFY(load().keys().isEmpty());
        QCOMPARE(log.linesContaining("settings.json 解析失败，尝试备份恢复").size(), 1);
    }

    // The parser refuses the whole text for one value it cannot hold; read member
    // by member, that costs the one value and keeps every other setting.
    void aValueThatCannotBeReadCostsOnlyThatValue_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("lost");  // as the warning names it
        QTest::newRow("number beyond a double")
            << QByteArray("{\"a\": 1, \"big\": 1e400, \"b\": \"x\"}") << "big";
        QTest::newRow("negative number beyond a double")
            << QByteArray("{\"a\": 1, \"big\": -1e400, \"b\": \"x\"}") << "big";
        QTest::newRow("invalid UTF-8 in a text")
            << QByteArray("{\"a\": 1, \"s\": \"\xff\xfe\", \"b\": \"x\"}") << "s";
        QTest::newRow("invalid UTF-8 in a list")
            << QByteArray("{\"a\": 1, \"l\": [\"ok\", \"\xc3\"], \"b\": \"x\"}") << "l";
        QTest::newRow("invalid UTF-8 in a name")
            << QByteArray("{\"a\": 1, \"\xff\": 2, \"b\": \"x\"}") << "#2";
        QTest::newRow("unknown escape")
            << QByteArray("{\"a\": 1, \"e\": \"\\q\", \"b\": \"x\"}") << "e";
        QTest::newRow("no colon") << QByteArray("{\"a\": 1, \"n\" 5, \"b\": \"x\"}") << "n";
        QTest::newRow("trailing comma") << QByteArray("{\"a\": 1, \"b\": \"x\",}") << "#3";
        QTest::newRow("repeated name, bad last value")
            << QByteArray("{\"a\": 1, \"b\": \"x\", \"a\": 1e999}") << "a";
    }
    void aValueThatCannotBeReadCostsOnlyThatValue() {
        QFETCH(QByteArray, text);
        QFETCH(QString, lost);
        writeAll(_file, text);
        writeAll(_file + ".bak", "{\"from\": \"backup\"}");
        LogCapture log;
        ZirvConfig& c = load();
        QCOMPARE(c.keys(), (QStringList{"a", "b"}));
        QCOMPARE(c.getInt("a"), std::optional<qint64>(1));
        QCOMPARE(c.getString("b"), std::optional<QString>("x"));
        QCOMPARE(log.linesContaining(
                        "[warning] [Storage] settings.json 中的设置无法读取，已忽略: " + lost)
                     .size(),
                 1);
        QVERIFY(log.linesContaining("备份").isEmpty());  // the backup is not consulted
        QVERIFY(setAside().isEmpty());
        // The next save writes the settings that were read.
        c.setBool("c", true);
        QCOMPARE(readAll(_file), QByteArray("{\n  \"a\": 1,\n  \"b\": \"x\",\n  \"c\": true\n}"));
    }

    // A file whose frame is broken is not read member by member: it takes the
    // backup's path as a whole.
    void aBrokenFrameIsNotReadMemberByMember_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("cut short") << QByteArray("{\"a\": 1, \"b\": 1e400");
        QTest::newRow("text after the object") << QByteArray("{\"a\": 1, \"b\": 1e400} x");
        QTest::newRow("every member lost") << QByteArray("{\"a\": 1e400, \"b\": \"\xff\"}");
    }
    void aBrokenFrameIsNotReadMemberByMember() {
        QFETCH(QByteArray, text);
        writeAll(_file, text);
        writeAll(_file + ".bak", "{\"from\": \"backup\"}");
        LogCapture log;
        QCOMPARE(load().keys(), QStringList{"from"});
        QCOMPARE(log.linesContaining("settings.json 已从 .bak 恢复").size(), 1);
    }

    // No reader builds a tree deeper than the fixed limit: a file nested deeper,
    // however deep, is refused before the parser sees it and takes the backup's path.
    void nestingIsLimited_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("levels");  // below the settings object
        QTest::addColumn<bool>("read");
        QTest::newRow("arrays at the limit") << "["
                                             << "]" << 1023 << true;
        QTest::newRow("arrays one deeper") << "["
                                           << "]" << 1024 << false;
        // A value's level counts the containers around it and itself: the
        // number inside the innermost object is a level of its own.
        QTest::newRow("objects at the limit") << "{\"k\":"
                                              << "}" << 1022 << true;
        QTest::newRow("objects one deeper") << "{\"k\":"
                                            << "}" << 1023 << false;
        QTest::newRow("arrays, tens of thousands") << "["
                                                   << "]" << 50000 << false;
        QTest::newRow("objects, tens of thousands") << "{\"k\":"
                                                    << "}" << 50000 << false;
    }
    void nestingIsLimited() {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, levels);
        QFETCH(bool, read);
        const QString innermost = open.startsWith(u'{') ? QStringLiteral("1") : QString();
        const QByteArray deep =
            (open.repeated(levels) + innermost + close.repeated(levels)).toUtf8();
        writeAll(_file, "{\"keep\": \"me\", \"deep\": " + deep + "}");
        writeAll(_file + ".bak", "{\"from\": \"backup\"}");
        LogCapture log;
        ZirvConfig& c = load();
        if (!read) {
            QCOMPARE(c.keys(), QStringList{"from"});
            QCOMPARE(
                log.linesContaining("settings.json 解析失败，尝试备份恢复 | JSON nested deeper "
                                    "than 1024 levels")
                    .size(),
                1);
            return;
        }
        QCOMPARE(c.keys(), (QStringList{"keep", "deep"}));
        // Kept through a save without a line and an indent per level: the file
        // grows with the nesting, not with its square.
        c.setBool("x", true);
        const QByteArray saved = readAll(_file);
        QVERIFY2(saved.size() < deep.size() + 1000, qPrintable(QString::number(saved.size())));
        QVERIFY(nlohmann::ordered_json::parse(saved.toStdString())["deep"] ==
                nlohmann::ordered_json::parse(deep.toStdString()));
        QCOMPARE(reload().keys(), (QStringList{"keep", "deep", "x"}));
    }

    // Whatever a file holds, down to sixteen levels, is written in the two-space
    // form nlohmann writes; only what lies deeper is written without line breaks.
    void nestedValuesAreWrittenInTheTwoSpaceForm() {
        const QByteArray text =
            "{\"o\":{\"x\":[1,{\"y\":[]},{}],\"z\":{\"a\":[[\"b\"]]}},\"n\":null,"
            "\"f\":2.50,\"t\":\"\\u0001\"}";
        writeAll(_file, text);
        load().setInt("i", 3);
        auto expected = nlohmann::ordered_json::parse(text.toStdString());
        expected["i"] = 3;
        QCOMPARE(readAll(_file), QByteArray::fromStdString(expected.dump(2)));

        QByteArray deep = "{\"d\":";
        for (int i = 0; i < 20; ++i)
            deep += "[";
        deep += "1";
        for (int i = 0; i < 20; ++i)
            deep += "]";
        deep += "}";
        writeAll(_file, deep);
        load().remove("none");
        const QByteArray saved = readAll(_file);
        QVERIFY2(saved.contains("[[[[1]]]]"), saved.constData());
        QVERIFY(nlohmann::ordered_json::parse(saved.toStdString()) ==
                nlohmann::ordered_json::parse(deep.toStdString()));
    }

    // An empty file is a write that never finished (an older build, a full
    // disk): the backup holds the last complete save and is put back.
    void anEmptyFileIsRestoredFromTheBackup() {
        writeAll(_file, "");
        writeAll(_file + ".bak", "{\"k\":\"v\"}");
        LogCapture log;
        QCOMPARE(load().keys(), QStringList{"k"});
        QCOMPARE(log.linesContaining("[warning] [Storage] settings.json 为空，尝试备份恢复").size(), 1);
        QCOMPARE(log.linesContaining("[info ] [Storage] settings.json 已从 .bak 恢复").size(), 1);
        QCOMPARE(readAll(_file), QByteArray("{\n  \"k\": \"v\"\n}"));

        freshFolder();
        writeAll(_file, "");
        LogCapture without;
        QVERIFY(load().keys().isEmpty());
        QCOMPARE(without.linesContaining("settings.json 备份恢复失败，使用空配置").size(), 1);
    }

    void anUnreadableFileGivesEmptySettings() {
        QDir().mkpath(_file);  // a folder of that name cannot be read as a file
        LogCapture log;
        QVERIFY(load().keys().isEmpty());
        QCOMPARE(log.linesContaining("[error] [Storage] settings.json 读取失败 | ").size(), 1);
    }
};

ZIRV_TEST_MAIN(TestZirvConfig)
#include "tst_zirv_config.moc"
