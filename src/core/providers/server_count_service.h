#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/item_counts.h"
#include "core/domain/server_auth_info.h"
#include "core/domain/server_config.h"
#include "core/providers/family.h"
#include "core/providers/future_slot.h"
#include "core/providers/provider.h"

class EmbyApi;
class ProviderScope;
class ServerConfigService;

// How many movies, series and episodes a saved server holds, asked with that
// server's own stored sign-in through a client of its own, so the app-wide
// client of the active server is never re-pointed.
//
// The clients are kept for the whole process, shared by every service, one
// per saved server id and address: an entry whose address was edited gets a
// client of its own for the new address, so no request of the old one can
// answer for it.
class ServerCountService {
public:
    // `servers` must outlive the service.
    explicit ServerCountService(ServerConfigService& servers);

    // None without a stored sign-in (no request then), for an id that is not
    // saved, and when the request fails (the warning "获取服务器计数失败 [" +
    // display name + "]" on "API"). Never throws for these.
    QCoro::Task<std::optional<domain::ItemCounts>> fetchCounts(QString serverId);

    // How many clients the process keeps (for tests).
    static int keptClients();

private:
    // The kept client for the entry's id and address, given the stored token
    // and user id; made on first use.
    static std::shared_ptr<EmbyApi> _getApi(const domain::ServerConfig& entry,
                                            const domain::ServerAuthInfo& auth);

    ServerConfigService& _servers;
};

// serverCountServiceProvider: over the service of serverConfigServiceProvider
// (watched).
std::shared_ptr<ServerCountService> createServerCountService(ProviderScope& scope);
inline const Provider<ServerCountService> serverCountServiceProvider{"serverCountServiceProvider",
                                                                     &createServerCountService};

// serverItemCountsProvider(serverId): fetchCounts of that id, asked once per
// scope (a failure is kept as none like any answer) unless the service
// provider is renewed.
using ServerItemCountsSlot = FutureSlot<std::optional<domain::ItemCounts>>;
std::shared_ptr<ServerItemCountsSlot> createServerItemCounts(ProviderScope& scope,
                                                             const QString& serverId);
inline const Family<QString, ServerItemCountsSlot> serverItemCountsProvider{
    "serverItemCountsProvider", &createServerItemCounts};
