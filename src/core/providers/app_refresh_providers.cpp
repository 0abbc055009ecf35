#include "core/providers/app_refresh_providers.h"

#include "core/cache/media_cache_service.h"
#include "core/cache/reconciliation_service.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/reconciliation_providers.h"
#include "core/websocket/remote_command_bus.h"

void ScopeRefreshActions::invalidateUser() {
    _scope.invalidate(userProvider);
}

QCoro::Task<> ScopeRefreshActions::refreshHomeData() {
    refreshLibraries();
    refreshResumeItems();
    refreshHeroItems();
    invalidateItemLists();
    invalidateLibraryPages();
    co_return;
}

QCoro::Task<> ScopeRefreshActions::loadHidePlayedInLatest() {
    co_return;
}

namespace {

std::shared_ptr<ScopeRefreshActions> scopeActions(ProviderScope& scope) {
    return std::make_shared<ScopeRefreshActions>(scope);
}

}  // namespace

std::shared_ptr<AppRefreshActions> createAppRefreshActions(ProviderScope& scope) {
    return scopeActions(scope);
}

std::shared_ptr<SignInRefreshes> createSignInRefreshes(ProviderScope& scope) {
    return scopeActions(scope);
}

std::shared_ptr<WebSocketEventHandlerProvider> createWebSocketEventHandler(ProviderScope& scope) {
    // The handler keeps references: its value holds what they point at. A
    // switch re-points the one client the reconciliation reads through, so the
    // handler made first stays valid.
    auto manager = scope.readShared(webSocketManagerProvider);
    auto cache = scope.readShared(cacheServiceProvider);
    auto reconciliation = scope.readShared(reconciliationServiceProvider);
    auto clock = scope.readShared(clockProvider);
    auto actions = scope.readShared(appRefreshActionsProvider);
    auto bus = scope.readShared(remoteCommandBusProvider);
    return std::shared_ptr<WebSocketEventHandlerProvider>(
        new WebSocketEventHandlerProvider(*manager, *cache, *reconciliation, *clock, *actions,
                                          *bus),
        [manager, cache, reconciliation, clock, actions, bus](WebSocketEventHandlerProvider* p) {
            delete p;
        });
}
