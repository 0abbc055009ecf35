#include "core/providers/server_config_providers.h"

#include <QPointer>
#include <exception>

#include "core/api/emby_api.h"
#include "core/cache/auth_storage.h"
#include "core/cache/source_context.h"
#include "core/logging/app_logger.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/core_providers.h"

namespace {

QVariant textOrNull(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

}  // namespace

QVariantMap serverConfigMap(const domain::ServerConfig& config) {
    QVariantMap map;
    map.insert(QStringLiteral("id"), config.id);
    map.insert(QStringLiteral("name"), config.name);
    map.insert(QStringLiteral("url"), config.url);
    map.insert(QStringLiteral("displayName"), config.displayName());
    map.insert(QStringLiteral("serverName"), textOrNull(config.serverName));
    map.insert(QStringLiteral("serverVersion"), textOrNull(config.serverVersion));
    map.insert(QStringLiteral("serverId"), textOrNull(config.serverId));
    map.insert(QStringLiteral("customName"), textOrNull(config.customName));
    map.insert(QStringLiteral("isActive"), config.isActive);
    return map;
}

QVariantList ServerConfigsState::serverMaps() const {
    QVariantList list;
    list.reserve(servers.size());
    for (const domain::ServerConfig& config : servers) {
        list.append(serverConfigMap(config));
    }
    return list;
}

// --- the list ------------------------------------------------------------------

ServerConfigNotifier::ServerConfigNotifier(ServerConfigService& service, QObject* parent)
    : Notifier<ServerConfigsState>(parent), _service(service) {
    refresh();
}

void ServerConfigNotifier::refresh() {
    try {
        setState(ServerConfigsState{_service.getAllServers(), std::nullopt});
    } catch (const std::exception& error) {
        AppLogger::storage().error(QStringLiteral("读取服务器列表失败"), error);
        setState(ServerConfigsState{{}, QString::fromUtf8(error.what())});
    }
}

QCoro::Task<domain::ServerConfig> ServerConfigNotifier::addServer(domain::ServerConfig config) {
    QPointer<ServerConfigNotifier> self(this);
    domain::ServerConfig added = co_await _service.addServer(std::move(config));
    if (self) {
        ServerConfigsState next = state();
        next.servers.append(added);
        setState(std::move(next));
    }
    co_return added;
}

QCoro::Task<domain::ServerConfig> ServerConfigNotifier::updateServer(domain::ServerConfig config) {
    QPointer<ServerConfigNotifier> self(this);
    domain::ServerConfig updated = co_await _service.updateServer(std::move(config));
    if (self) {
        ServerConfigsState next = state();
        for (domain::ServerConfig& entry : next.servers) {
            if (entry.id == updated.id) {
                entry = updated;
            }
        }
        setState(std::move(next));
    }
    co_return updated;
}

QCoro::Task<> ServerConfigNotifier::deleteServer(QString id) {
    QPointer<ServerConfigNotifier> self(this);
    co_await _service.deleteServer(id);
    if (self) {
        ServerConfigsState next = state();
        next.servers.removeIf([&id](const domain::ServerConfig& entry) { return entry.id == id; });
        setState(std::move(next));
    }
}

// --- the active entry ------------------------------------------------------------

ActiveServerNotifier::ActiveServerNotifier(ServerConfigService& service,
                                           cache::SourceContext& context, QObject* parent)
    : Notifier<ActiveServerState>(parent), _service(service), _context(context) {
    rebuild();
}

void ActiveServerNotifier::rebuild() {
    setState(ActiveServerState{_service.getActiveServer()});
}

QCoro::Task<> ActiveServerNotifier::setActiveServer(QString id) {
    QPointer<ActiveServerNotifier> self(this);
    co_await _service.setActiveServer(id);
    if (!self) {
        co_return;
    }
    _context.init(id);
    rebuild();
}

QCoro::Task<> ActiveServerNotifier::clearActiveServer() {
    QPointer<ActiveServerNotifier> self(this);
    co_await _service.clearActiveServer();
    if (self) {
        setState(ActiveServerState{});
    }
}

void ActiveServerNotifier::updateConfig(const domain::ServerConfig& config) {
    if (state().server && state().server->id == config.id) {
        setState(ActiveServerState{config});
    }
}

// --- providers -----------------------------------------------------------------------

std::shared_ptr<ServerConfigService> createServerConfigService(ProviderScope& scope) {
    auto storage = scope.readShared(authStorageProvider);
    auto clock = scope.readShared(clockProvider);
    return std::shared_ptr<ServerConfigService>(
        new ServerConfigService(*storage, *clock),
        [storage, clock](ServerConfigService* service) { delete service; });
}

std::shared_ptr<ServerConfigNotifier> createServerConfigNotifier(ProviderScope& scope) {
    auto service = scope.readShared(serverConfigServiceProvider);
    return std::shared_ptr<ServerConfigNotifier>(
        new ServerConfigNotifier(*service),
        [service](ServerConfigNotifier* notifier) { delete notifier; });
}

std::shared_ptr<ActiveServerNotifier> createActiveServerNotifier(ProviderScope& scope) {
    auto service = scope.readShared(serverConfigServiceProvider);
    auto context = scope.readShared(serverIdContextProvider);
    return std::shared_ptr<ActiveServerNotifier>(
        new ActiveServerNotifier(*service, *context),
        [service, context](ActiveServerNotifier* notifier) { delete notifier; });
}

QCoro::Task<std::optional<QString>> buildServerVersion(ProviderScope& scope,
                                                       std::stop_token cancel) {
    // Everything is taken from the scope before the first suspension and held.
    std::shared_ptr<ActiveServerNotifier> active = scope.readShared(activeServerProvider);
    scope.watch(serverVersionProvider, {&activeServerProvider});
    const std::optional<domain::ServerConfig> entry = active->server();
    if (!entry) {
        co_return std::nullopt;
    }
    const QString stored = entry->serverVersion.value_or(QString()).trimmed();
    if (!stored.isEmpty()) {
        co_return stored;
    }
    std::shared_ptr<EmbyApi> api = scope.readShared(embyApiProvider);
    std::shared_ptr<ServerConfigService> service = scope.readShared(serverConfigServiceProvider);
    std::shared_ptr<ServerConfigNotifier> configs = scope.readShared(serverConfigsProvider);
    try {
        QCoro::Task<api::PublicSystemInfo> request = api->getPublicSystemInfo();
        const api::PublicSystemInfo info = co_await std::move(request);
        if (cancel.stop_requested()) {
            co_return std::nullopt;
        }
        const QString version = info.version.trimmed();
        if (version.isEmpty()) {
            co_return std::nullopt;
        }
        const domain::ServerConfig copy = entry->copyWith(std::nullopt, std::nullopt, version);
        QCoro::Task<domain::ServerConfig> update = service->updateServer(copy);
        co_await std::move(update);
        configs->refresh();
        // Publishing the copy rebuilds this provider once more; that build
        // finds the stored version and asks nothing.
        active->updateConfig(copy);
        co_return version;
    } catch (const std::exception& error) {
        AppLogger::storage().warning(QStringLiteral("拉取服务器版本失败: ") + entry->url, error);
    }
    co_return std::nullopt;
}

#include "moc_server_config_providers.cpp"
