#pragma once

#include <memory>

#include "core/media_server/emby_server.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_registry.h"

// The registry of connected media servers; lives as long as the scope. Every
// registry it publishes is a new value for the providers that watch it.
std::shared_ptr<ServerRegistryNotifier> createServerRegistry(ProviderScope& scope);
inline const Provider<ServerRegistryNotifier> serverRegistryProvider{"serverRegistryProvider",
                                                                     &createServerRegistry};

// The default facade over the app-wide client; rebuilt only when that client is.
std::shared_ptr<EmbyServer> createEmbyServer(ProviderScope& scope);
inline const Provider<EmbyServer> embyServerProvider{"embyServerProvider", &createEmbyServer};

// The registry's active server, else the default facade. Rebuilt on every
// published registry and, while none is active, whenever the facade is.
// Never fails for want of an active server.
std::shared_ptr<MediaServer> createMediaServer(ProviderScope& scope);
inline const Provider<MediaServer> mediaServerProvider{"mediaServerProvider", &createMediaServer};
