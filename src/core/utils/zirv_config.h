#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The one store of user settings: a flat, insertion-ordered map mirrored into
// config/settings.json. Reads are map lookups; every change rewrites the file
// through a ".tmp" file and a rename and refreshes the ".bak" copy.
// Typed reads never convert: a value of another type reads as none.
class ZirvConfig {
public:
    static ZirvConfig& init();
    // Throws StateError("ZirvConfig not initialized. Call ZirvConfig.init() first.") before init().
    static ZirvConfig& instance();
    static bool isInitialized();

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

    QString filePath() const;

    // Tests only: drop the instance so the next init() loads the file again.
    static void resetForTesting();

    struct Impl;
    ~ZirvConfig();

private:
    ZirvConfig();
    Impl* _d;
};
