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
// config/settings.json. Reads are map lookups; every change rewrites the file
// through a ".tmp" file and a rename and refreshes the ".bak" copy.
// Typed reads never convert: a value of another type reads as none.
//
// Start-up loads the process's settings once and hands them to the provider
// scope (zirvConfigProvider); services and stores receive them from there.
class ZirvConfig : public QObject {
    Q_OBJECT
public:
    // Loads `file` (see the file's rules above); a missing or broken file
    // gives empty settings and writes nothing until the first change.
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

    struct Impl;

Q_SIGNALS:
    // A key got another value, or was added or removed (after the file was written).
    void changed(const QString& key);

private:
    std::unique_ptr<Impl> _d;
};
