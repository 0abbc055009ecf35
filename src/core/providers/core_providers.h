#pragma once

#include <memory>

#include "core/cache/source_context.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"
#include "core/utils/zirv_config.h"

class EmbyApi;
class EmbyApiHost;

// The time and randomness every service is built with (tests override them).
std::shared_ptr<Clock> createClock(ProviderScope& scope);
std::shared_ptr<RandomSource> createRandomSource(ProviderScope& scope);
inline const Provider<Clock> clockProvider{"clockProvider", &createClock};
inline const Provider<RandomSource> randomSourceProvider{"randomSourceProvider",
                                                         &createRandomSource};

// The process's settings: start-up loads them and hands them over as an
// override (a test hands over its own). Without one the read fails with
// StateError("ZirvConfig not initialized. Call ZirvConfig.init() first.").
// Services and stores receive the settings from this value.
std::shared_ptr<ZirvConfig> createZirvConfig(ProviderScope& scope);
inline const Provider<ZirvConfig> zirvConfigProvider{"zirvConfigProvider", &createZirvConfig};

std::shared_ptr<MaintenanceModeNotifier> createMaintenanceModeNotifier(ProviderScope& scope);
inline const Provider<MaintenanceModeNotifier> maintenanceModeProvider{
    "maintenanceModeProvider", &createMaintenanceModeNotifier};

// The one client of the active server. Its device id and name come from the
// settings "device_id" and "device_name" of zirvConfigProvider (stored on
// first use); its address
// is "" until a sign-in sets one. A 503 turns its maintenance mode on and is
// reported to maintenanceModeProvider; a request that may pass maintenance
// and gets another answer turns it off and clears that state, and so does
// pointing it at another address (leaveMaintenanceMode).
std::shared_ptr<EmbyApi> createEmbyApi(ProviderScope& scope);
inline const Provider<EmbyApi> embyApiProvider{"embyApiProvider", &createEmbyApi};

// Ends maintenance mode for the client and the app together: the client's
// flag off (its requests are sent again) and the maintenance state inactive.
// Runs by itself whenever the app-wide client is pointed at another address;
// the sign-in, the server probe and the home page's pull-to-refresh call it
// for the client they have just pointed or refreshed.
void leaveMaintenanceMode(EmbyApiHost& client, MaintenanceModeNotifier& maintenance);
// The same for the app-wide client of the scope and its maintenance state.
void leaveMaintenanceMode(ProviderScope& scope);

// The database's source context, handed over by start-up as an override;
// without one a new context ("", "emby").
std::shared_ptr<cache::SourceContext> createServerIdContext(ProviderScope& scope);
inline const Provider<cache::SourceContext> serverIdContextProvider{"serverIdContextProvider",
                                                                    &createServerIdContext};
