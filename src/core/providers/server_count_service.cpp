#include "core/providers/server_count_service.h"

#include <QPointer>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_config_service.h"

namespace {

using ClientKey = std::pair<QString, QString>;

// Never destroyed: the clients live until the process ends, and a client torn
// down after the application object would outlive its network stack.
std::map<ClientKey, std::shared_ptr<EmbyApi>>& keptApis() {
    static auto* apis = new std::map<ClientKey, std::shared_ptr<EmbyApi>>();
    return *apis;
}

}  // namespace

ServerCountService::ServerCountService(ServerConfigService& servers) : _servers(servers) {}

int ServerCountService::keptClients() {
    return int(keptApis().size());
}

std::shared_ptr<EmbyApi> ServerCountService::_getApi(const domain::ServerConfig& entry,
                                                     const domain::ServerAuthInfo& auth) {
    const ClientKey key{entry.id, EmbyApiHost::normalizeServerUrl(entry.url)};
    std::shared_ptr<EmbyApi>& api = keptApis()[key];
    if (!api) {
        // A device id of its own: the client draws one.
        api = std::make_shared<EmbyApi>(entry.url);
    }
    api->accessToken = auth.accessToken;
    api->userId = auth.userId;
    return api;
}

QCoro::Task<std::optional<domain::ItemCounts>> ServerCountService::fetchCounts(QString serverId) {
    const domain::ServerAuthInfo auth = _servers.getAuthInfo(serverId);
    if (!auth.isLoggedIn || !auth.accessToken || auth.accessToken->isEmpty()) {
        co_return std::nullopt;
    }
    std::optional<domain::ServerConfig> entry;
    try {
        for (const domain::ServerConfig& config : _servers.getAllServers()) {
            if (config.id == serverId) {
                entry = config;
                break;
            }
        }
    } catch (const std::exception& error) {
        AppLogger::api().warning(QStringLiteral("获取服务器计数失败"), error);
        co_return std::nullopt;
    }
    if (!entry) {
        co_return std::nullopt;
    }
    const QString name = entry->displayName();
    try {
        // Held by the frame: the map keeps it too, but a request must not
        // depend on that.
        std::shared_ptr<EmbyApi> api = _getApi(*entry, auth);
        QCoro::Task<api::ItemCounts> request = api->getItemCounts();
        const api::ItemCounts counts = co_await std::move(request);
        co_return domain::ItemCounts{counts.movieCount, counts.seriesCount, counts.episodeCount,
                                     counts.itemCount};
    } catch (const std::exception& error) {
        AppLogger::api().warning(QStringLiteral("获取服务器计数失败 [") + name + QLatin1Char(']'),
                                 error);
    }
    co_return std::nullopt;
}

std::shared_ptr<ServerCountService> createServerCountService(ProviderScope& scope) {
    scope.watch(serverCountServiceProvider, {&serverConfigServiceProvider});
    auto servers = scope.readShared(serverConfigServiceProvider);
    return std::shared_ptr<ServerCountService>(
        new ServerCountService(*servers),
        [servers](ServerCountService* service) { delete service; });
}

namespace {

// The frame holds the service while the request runs.
QCoro::Task<std::optional<domain::ItemCounts>> countsWith(
    std::shared_ptr<ServerCountService> service, QString serverId) {
    QCoro::Task<std::optional<domain::ItemCounts>> fetching = service->fetchCounts(serverId);
    co_return co_await std::move(fetching);
}

}  // namespace

std::shared_ptr<ServerItemCountsSlot> createServerItemCounts(ProviderScope& scope,
                                                             const QString& serverId) {
    scope.watch(serverItemCountsProvider, {&serverCountServiceProvider});
    // Each build reads the service anew: a renewed service provider rebuilds
    // the members in place, and they must ask through the new one.
    QPointer<ProviderScope> owner(&scope);
    return scope.makeFutureSlot<std::optional<domain::ItemCounts>>(
        serverItemCountsProvider,
        [owner, serverId](std::stop_token) -> QCoro::Task<std::optional<domain::ItemCounts>> {
            if (!owner) {
                throw std::logic_error("server counts built after their scope");
            }
            return countsWith(owner->readShared(serverCountServiceProvider), serverId);
        });
}
