/*
 * Builds a fuzz target that writes its input as a settings file, loads it, forces a save and loads
 * the result again. Keys and values are recorded from the first load and compared with the second,
 * and any difference is thrown as a Finding. The input may also carry a backup file behind a
 * separator byte.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <variant>

#include "core/utils/zirv_config.h"
#include "fuzz_driver.h"

// The settings file: any text loads without a crash, and what was read survives
// a save and a reload unchanged, in a file that grows with its input only.
namespace fuzz {

namespace {

using Value = std::variant<std::monostate, QString, qint64, double, bool, QStringList>;

// The first getter that yields a value decides the type held, so a number readable as an integer
// is not asked for as a double. Both loads use this same order, and a changed type therefore
// compares as a changed value. A key that no getter reads gives monostate, which equals itself on
// the second load.
Value valueOf(const ZirvConfig& c, const QString& key) {
    if (auto v = c.getString(key))
        return *v;
    if (auto v = c.getInt(key))
        return *v;
    if (auto v = c.getDouble(key))
        return *v;
    if (auto v = c.getBool(key))
        return *v;
    if (auto v = c.getStringList(key))
        return *v;
    return std::monostate{};
}

void writeFile(const QString& path, const std::string& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Finding("cannot write " + path.toStdString());
    f.write(text.data(), qint64(text.size()));
}

}  // namespace

Target settingsTarget() {
    Target t;
    t.name = "settings";
    t.seeds = {
        "{}",
        "{\n  \"layout_mode\": \"tv\",\n  \"playback_speed\": 1.0,\n  \"count\": 3,\n"
        "  \"hide\": true,\n  \"servers\": [\n    \"a\",\n    \"b\"\n  ]\n}",
        "{\"s\":\"中文 \\\"q\\\"\",\"i\":-42,\"big\":18446744073709551615,\"o\":{\"x\":[1,{}]},"
        "\"n\":null,\"e\":[]}",
        // A backup after the record separator.
        "{\"a\": 1e400, \"b\": \"x\"}\x1e{\"from\": \"backup\"}",
        "not json\x1e{\"k\":\"v\"}",
    };
    t.dictionary = {"{",    "}",        "[",       "]",        "\"",       "\\",
                    ":",    ",",        "\\u0000", "\\ud800",  "\\u00e9",  "null",
                    "true", "false",    "1e400",   "-0",       "1.0",      "\x1e",
                    "\xff", "\xc3\xa9", "\"k\":",  "[[[[[[[[", "]]]]]]]]", "{\"a\":{\"a\":{\"a\":"};
    t.maxSize = 128 * 1024;
    // Shared by the copies of the lambda, so the directory outlives this function and goes with
    // the last copy.
    auto dir = std::make_shared<QTemporaryDir>();
    t.run = [dir](const std::string& input) {
        const QString file = dir->filePath(QStringLiteral("config/settings.json"));
        // Removes the directory itself too, hence the mkpath. Without this a backup from an
        // earlier run could feed into this one.
        QDir(dir->path()).removeRecursively();
        QDir().mkpath(QFileInfo(file).path());
        // "A\x1eB" puts A in the settings file and B in its backup. With no separator, the whole
        // input is the settings file.
        const size_t split = input.find('\x1e');
        writeFile(file, input.substr(0, split));
        if (split != std::string::npos)
            writeFile(file + QStringLiteral(".bak"), input.substr(split + 1));

        QStringList keys;
        QList<Value> values;
        {
            // The block ends the first object's life before the file is loaded again.
            ZirvConfig config(file);
            keys = config.keys();
            for (const QString& key : std::as_const(keys))
                values.append(valueOf(config, key));
            config.setBool(QStringLiteral("fuzz_written"), true);
            const qint64 written = QFileInfo(file).size();
            // An input of 100 bytes may give a file of 8096 bytes at most.
            if (written > qint64(input.size()) * 40 + 4096)
                throw Finding("the saved file grew to " + std::to_string(written) + " bytes");
        }
        ZirvConfig again(file);
        QStringList expected = keys;
        // The comparison is by order too: a new key is expected last, one the input already had
        // stays in place.
        if (!expected.contains(QStringLiteral("fuzz_written")))
            expected.append(QStringLiteral("fuzz_written"));
        if (again.keys() != expected)
            throw Finding("the keys changed through a save");
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // Overwritten with true after its value was recorded, so the two would differ rightly.
            if (keys[i] == QStringLiteral("fuzz_written"))
                continue;
            if (valueOf(again, keys[i]) != values[i])
                throw Finding("the value of " + keys[i].toStdString() + " changed through a save");
        }
    };
    return t;
}

}  // namespace fuzz
