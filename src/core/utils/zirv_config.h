#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

// One typed value of the settings file, for writing several at once.
using SettingValue = std::variant<QString, bool, qint64, double, QStringList>;

// The one store of user settings: a flat, insertion-ordered map mirrored into
// config/settings.json. Reads are map lookups; every change is saved at once.
// Typed reads never convert: a value of another type reads as none.
//
// The main window and its player windows share the file, each process with
// its own ZirvConfig. A save takes the lock file beside it ("settings.json.lock"),
// reads the file as it stands, puts in the keys this process changed, and
// replaces it through a temporary file of its own (flushed, then renamed over
// it), then refreshes the ".bak" copy the same way: no save undoes another
// process's keys, and no reader ever meets a partial file. A change another
// process makes is noticed (the folder is watched) and announced.
//
// Start-up loads the process's settings and hands them to the provider
// scope (zirvConfigProvider); services and stores receive them from there.
class ZirvConfig : public QObject {
    Q_OBJECT
public:
    // Loads `file` (see the file's rules above); a missing file gives empty
    // settings and writes nothing until the first change; an empty or broken
    // one is restored from its ".bak" copy when that reads.
    explicit ZirvConfig(QString file, QObject* parent = nullptr);
    ~ZirvConfig() override;
    ZirvConfig(const ZirvConfig&) = delete;
    ZirvConfig& operator=(const ZirvConfig&) = delete;

    // The settings file of the data folder (ZirvPaths::configFile()); raises
    // the paths' StateError before they are initialised.
    static std::unique_ptr<ZirvConfig> openInDataFolder();

    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool containsKey(const QString& key) const;
    // The key is there and holds JSON null (which every typed read gives as none).
    bool isNull(const QString& key) const;
    QStringList keys() const;

    void setString(const QString& key, const QString& value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setBool(const QString& key, bool value);
    void setStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);
    // Several values in one rewrite of the file, each logged and announced
    // as its own setter does; a key given twice keeps the later value.
    void setValues(const QList<std::pair<QString, SettingValue>>& values);

    QString filePath() const;

    // Reads the file again now (the folder's watcher does the same a moment
    // after another process saved) and announces the keys whose value changed.
    // Changes of this process that are not saved yet stay as they are.
    void reload();

    struct Impl;

Q_SIGNALS:
    // A key got another value, or was added or removed: after this process
    // wrote it to the file, or after it read another process's change. A save
    // that fails announces nothing.
    void changed(const QString& key);

private:
    std::unique_ptr<Impl> _d;
};
