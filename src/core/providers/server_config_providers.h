#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/server_config.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_service.h"

namespace cache {
class SourceContext;
}

// One saved server as QML reads it: "id", "name", "url", "displayName",
// "serverName", "serverVersion", "serverId", "customName", "isActive".
QVariantMap serverConfigMap(const domain::ServerConfig& config);

// The published list of saved servers.
struct ServerConfigsState {
    Q_GADGET
    Q_PROPERTY(QVariantList servers READ serverMaps)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(QString errorText READ errorText)
public:
    QList<domain::ServerConfig> servers;
    // Why the stored list could not be read (the list is then empty).
    std::optional<QString> error;

    QVariantList serverMaps() const;
    int count() const { return int(servers.size()); }
    QString errorText() const { return error.value_or(QString()); }
    bool operator==(const ServerConfigsState&) const = default;
};

// serverConfigsProvider: the list as the service last gave it. Only its own
// operations, refresh() and an invalidation renew it; a failure of the
// service reaches the caller and leaves the list as it was.
class ServerConfigNotifier : public Notifier<ServerConfigsState>, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(ServerConfigsState state READ state NOTIFY stateChanged)
public:
    explicit ServerConfigNotifier(ServerConfigService& service, QObject* parent = nullptr);

    const QList<domain::ServerConfig>& servers() const { return state().servers; }

    void refresh();
    QCoro::Task<domain::ServerConfig> addServer(domain::ServerConfig config);
    QCoro::Task<domain::ServerConfig> updateServer(domain::ServerConfig config);
    QCoro::Task<> deleteServer(QString id);

    void rebuild() override { refresh(); }

private:
    ServerConfigService& _service;
};

// The published active server.
struct ActiveServerState {
    Q_GADGET
    Q_PROPERTY(bool hasServer READ hasServer)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString url READ url)
    Q_PROPERTY(QString displayName READ displayName)
public:
    std::optional<domain::ServerConfig> server;

    bool hasServer() const { return server.has_value(); }
    QString id() const { return server ? server->id : QString(); }
    QString url() const { return server ? server->url : QString(); }
    QString displayName() const { return server ? server->displayName() : QString(); }
    bool operator==(const ActiveServerState&) const = default;
};

// activeServerProvider: the entry named by "active_server_id", or none.
class ActiveServerNotifier : public Notifier<ActiveServerState>, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(ActiveServerState state READ state NOTIFY stateChanged)
public:
    ActiveServerNotifier(ServerConfigService& service, cache::SourceContext& context,
                         QObject* parent = nullptr);

    const std::optional<domain::ServerConfig>& server() const { return state().server; }

    // Stores the entry as active, points the cache at its id, then publishes
    // it. The published list of serverConfigsProvider is left as it was.
    QCoro::Task<> setActiveServer(QString id);
    // Removes the stored id and publishes none; the entries' flags and the
    // cache's source context stay.
    QCoro::Task<> clearActiveServer();
    // Publishes `config` when it is the published entry (same id).
    void updateConfig(const domain::ServerConfig& config);

    // Publishes the stored active entry again.
    void rebuild() override;

private:
    ServerConfigService& _service;
    cache::SourceContext& _context;
};

// The service over the account storage of authStorageProvider.
std::shared_ptr<ServerConfigService> createServerConfigService(ProviderScope& scope);
inline const Provider<ServerConfigService> serverConfigServiceProvider{
    "serverConfigServiceProvider", &createServerConfigService};

// Both read the service without watching it.
std::shared_ptr<ServerConfigNotifier> createServerConfigNotifier(ProviderScope& scope);
inline const Provider<ServerConfigNotifier> serverConfigsProvider{"serverConfigsProvider",
                                                                  &createServerConfigNotifier};
std::shared_ptr<ActiveServerNotifier> createActiveServerNotifier(ProviderScope& scope);
inline const Provider<ActiveServerNotifier> activeServerProvider{"activeServerProvider",
                                                                 &createActiveServerNotifier};

// The active server's version (watches activeServerProvider): the stored one,
// trimmed; when there is none, the version the app-wide client's server
// reports, which is then stored in the entry. None without an active entry or
// when the server cannot tell.
QCoro::Task<std::optional<QString>> buildServerVersion(ProviderScope& scope,
                                                       std::stop_token cancel);
inline const FutureProvider<std::optional<QString>> serverVersionProvider{"serverVersionProvider",
                                                                          &buildServerVersion};
