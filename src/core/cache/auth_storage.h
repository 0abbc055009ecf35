#pragma once

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

class AppDatabase;
class DataProtector;
class ZirvConfig;

// The key-value store of accounts and servers: saved servers, the active
// server, per-server sign-ins and the WebDAV credentials. Every pair is kept in
// memory (reads are synchronous) and mirrored into the auth_data table.
//
// Start-up opens one per process, before the provider scope exists, and hands
// it to the scope as the value of authStorageProvider; nothing else keeps it.
// It must not outlive the database it was opened over.
//
// Secrets (keys ending in "_access_token", and "webdav_password") reach the
// table only sealed by the DataProtector. A plain secret found there (an older
// installation) is sealed on load; a sealed one that cannot be opened (a
// database from another account or machine) counts as absent, so the user is
// simply asked to sign in again.
class AuthStorage {
public:
    // Opens a store over the table and loads it. On the first start over an
    // empty table the account keys of older installations are moved out of
    // the settings file of `config` first.
    static QCoro::Task<std::shared_ptr<AuthStorage>> init(AppDatabase& database,
                                                          ZirvConfig& config);
    // The same with a protector of the caller's choosing (tests: a key of their own).
    static QCoro::Task<std::shared_ptr<AuthStorage>> init(AppDatabase& database, ZirvConfig& config,
                                                          std::shared_ptr<DataProtector> protector);
    // Start-up's step: init() run to its end. A failure is logged as
    // "AuthStorage init failed" on the "General" logger and raised again.
    static std::shared_ptr<AuthStorage> initAtStartup(AppDatabase& database, ZirvConfig& config);

    static bool isSecretKey(const QString& key);

    std::optional<QString> getString(const QString& key) const;
    // The map changes at once; the returned task ends after the table write.
    QCoro::Task<void> setString(QString key, QString value);
    QCoro::Task<void> remove(QString key);
    // Several pairs written in one database transaction. The memory changes
    // for all of them at once; when the write fails, it is put back as it
    // was and the failure reaches the caller, so memory and table agree.
    QCoro::Task<void> setStrings(QList<std::pair<QString, QString>> values);

    // "true" and "false" only; any other value reads as none.
    std::optional<bool> getBool(const QString& key) const;
    QCoro::Task<void> setBool(QString key, bool value);

    // A JSON array: texts as they are, other elements as their JSON text. None
    // for a missing key, a value that is not JSON or not an array.
    std::optional<QStringList> getStringList(const QString& key) const;
    QCoro::Task<void> setStringList(QString key, QStringList value);

    ~AuthStorage();

private:
    AuthStorage(AppDatabase& database, std::shared_ptr<DataProtector> protector);

    QCoro::Task<void> _load();
    QCoro::Task<void> _moveFromSettingsFile(ZirvConfig& config);
    // The form a value is stored in: sealed for secrets.
    QString _stored(const QString& key, const QString& value) const;

    AppDatabase& _database;
    std::shared_ptr<DataProtector> _protector;
    QMap<QString, QString> _values;
};
