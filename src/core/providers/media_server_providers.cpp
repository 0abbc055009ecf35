/*
 * Picks the media server in use: the registry's active one, or else a default facade over the
 * shared client. The factories watch what they build from, so a change there leads to a new value.
 */
#include "core/providers/media_server_providers.h"

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"

std::shared_ptr<ServerRegistryNotifier> createServerRegistry(ProviderScope&) {
    return std::make_shared<ServerRegistryNotifier>();
}

std::shared_ptr<EmbyServer> createEmbyServer(ProviderScope& scope) {
    auto server = std::make_shared<EmbyServer>(scope.readShared(embyApiProvider));
    scope.watch(embyServerProvider, {&embyApiProvider});
    return server;
}

std::shared_ptr<MediaServer> createMediaServer(ProviderScope& scope) {
    const ServerRegistryState registry = scope.read(serverRegistryProvider).state();
    scope.watch(mediaServerProvider, {&serverRegistryProvider});
    // Returning here leaves the facade unwatched, so its rebuilds do not disturb an active server.
    if (auto active = registry->activeServer()) {
        return active;
    }
    // Without an active server the default facade is watched as well.
    std::shared_ptr<MediaServer> facade = scope.readShared(embyServerProvider);
    scope.watch(mediaServerProvider, {&embyServerProvider});
    return facade;
}
