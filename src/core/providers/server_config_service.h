#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>

#include "core/domain/server_auth_info.h"
#include "core/domain/server_config.h"

class AuthStorage;
class Clock;

// A refused change of the saved servers. Its text is one of the fixed
// messages below and reaches the screens as it stands.
class ServerConfigError : public std::runtime_error {
public:
    explicit ServerConfigError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }

    static QString duplicateAddress() { return QStringLiteral("该服务器地址已存在"); }
    static QString notFound() { return QStringLiteral("服务器不存在"); }
};

// The saved servers and the active one, kept in the account storage under
// "server_configs" (a JSON array of the entries' JSON texts, in list order)
// and "active_server_id"; and the stored sign-in of each server under
// "server_auth_<id>_<field>".
//
// Every change reads the list from the storage's memory, changes it and hands
// it back before its first suspension, so overlapping changes never lose one
// another's entries; only the database write behind it is awaited.
class ServerConfigService {
public:
    // Times of use are taken from `clock`; both must outlive the service.
    ServerConfigService(AuthStorage& storage, Clock& clock);

    // No key, or a value that is not a JSON array, gives the empty list; an
    // entry that does not decode throws its JsonTypeError.
    QList<domain::ServerConfig> getAllServers() const;
    // The entry named by "active_server_id". An id that no entry has is
    // removed (without waiting for the removal); an unreadable list keeps it.
    std::optional<domain::ServerConfig> getActiveServer();

    // Appends the entry; an entry with exactly the same url (case, scheme,
    // port and a trailing "/" all count) throws duplicateAddress() and
    // nothing is written.
    QCoro::Task<domain::ServerConfig> addServer(domain::ServerConfig config);
    // Replaces the entry of the same id in its place (no duplicate check);
    // throws notFound() for an id that is not saved.
    QCoro::Task<domain::ServerConfig> updateServer(domain::ServerConfig config);
    // Marks the entry active and stamps its last use, every other entry
    // inactive, then stores the id; notFound() before anything is written.
    QCoro::Task<> setActiveServer(QString id);
    // Removes the entry, the active id when it names it, and its stored
    // sign-in; notFound() before anything is written.
    QCoro::Task<> deleteServer(QString id);
    // Removes "active_server_id" only; the entries keep their flags.
    QCoro::Task<> clearActiveServer();

    domain::ServerAuthInfo getAuthInfo(const QString& serverId) const;

    // "server_auth_" + id + "_" + field.
    static QString authKey(const QString& serverId, const QString& field);
    // The five keys of one server's sign-in, in the order they are removed.
    static QStringList signInKeys(const QString& serverId);
    static QString activeServerKey() { return QStringLiteral("active_server_id"); }
    static QString serversKey() { return QStringLiteral("server_configs"); }

private:
    QCoro::Task<> _saveServers(QList<domain::ServerConfig> servers);
    static int indexOf(const QList<domain::ServerConfig>& servers, const QString& id);

    AuthStorage& _storage;
    Clock& _clock;
};
