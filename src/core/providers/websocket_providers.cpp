/*
 * Builds the session WebSocket's manager, command bus, connection state and play-on-device
 * notifier for a provider scope, and routes server events to the app's refresh actions. Manager
 * reports reach the connection notifier through a Qt signal, while library, user and playback
 * events arrive through callbacks set on the event handler. Objects that keep plain references to
 * others are returned with deleters that hold those others, so teardown order does not depend on
 * the scope.
 */
#include "core/providers/websocket_providers.h"

#include "core/api/emby_api.h"
#include "core/cache/reconciliation_service.h"
#include "core/providers/core_providers.h"
#include "core/websocket/remote_command_bus.h"

std::shared_ptr<websocket::WebSocketManager> createWebSocketManager(ProviderScope& scope) {
    // The manager keeps references to the clock and the random source; its
    // value keeps them alive.
    auto clock = scope.readShared(clockProvider);
    auto random = scope.readShared(randomSourceProvider);
    // The deleter's captures are destroyed only after its body has run, so clock and random source
    // still exist while the manager's destructor works.
    return std::shared_ptr<websocket::WebSocketManager>(
        new websocket::WebSocketManager(*clock, *random),
        [clock, random](websocket::WebSocketManager* manager) { delete manager; });
}

std::shared_ptr<websocket::RemoteCommandBus> createRemoteCommandBus(ProviderScope&) {
    return std::make_shared<websocket::RemoteCommandBus>();
}

ConnectionStateNotifier::ConnectionStateNotifier(websocket::WebSocketManager& manager) {
    QObject::connect(&manager, &websocket::WebSocketManager::connectionState, this,
                     [this](websocket::ConnectionState next) {
                         // Copied before setState, which overwrites the value that value() refers
                         // to. A first report of connected emits (nullopt, connected); a repeated
                         // one emits (connected, connected) though the state stays equal.
                         const std::optional<websocket::ConnectionState> previous = value();
                         setState(WebSocketConnectionState{next});
                         Q_EMIT changed(previous, next);
                     });
}

std::shared_ptr<ConnectionStateNotifier> createConnectionStateNotifier(ProviderScope& scope) {
    // Holds the manager so that it outlives the notifier in the scope.
    auto manager = scope.readShared(webSocketManagerProvider);
    return std::shared_ptr<ConnectionStateNotifier>(
        new ConnectionStateNotifier(*manager), [manager](ConnectionStateNotifier* n) { delete n; });
}

WebSocketEventHandlerProvider::WebSocketEventHandlerProvider(websocket::WebSocketManager& manager,
                                                             websocket::ItemCacheSink& cache,
                                                             ReconciliationService& reconciliation,
                                                             Clock& clock,
                                                             AppRefreshActions& actions,
                                                             websocket::RemoteCommandBus& bus)
    : _reconciliation(reconciliation),
      _handler(std::make_unique<websocket::WebSocketEventHandler>(manager, cache, reconciliation,
                                                                  clock, bus)) {
    // The callbacks hold `actions` by reference, so it must outlive this object.
    _handler->onLibraryChanged = [&actions] {
        actions.refreshLibraries();
        actions.refreshResumeItems();
        actions.refreshHeroItems();
        actions.invalidateItemLists();
        actions.invalidateLibraryPages();
    };
    _handler->onUserDataChanged = [&actions] { actions.refreshResumeItems(); };
    _handler->onPlaybackStopped = [&actions] { actions.refreshResumeItems(); };
    _handler->onUserUpdated = [&actions] { actions.invalidateUser(); };
    // One call per id, in list order; an empty list emits nothing.
    _handler->onItemsRemoved = [&actions](const QStringList& ids) {
        for (const QString& id : ids) {
            actions.emitItemRemoved(id);
        }
    };
    _reconciliation.startPeriodic();
}

WebSocketEventHandlerProvider::~WebSocketEventHandlerProvider() {
    // Both stops run in the destructor body, while `_handler` still exists; the member is
    // destroyed afterwards.
    _reconciliation.stopPeriodic();
    _handler->stopListening();
}

std::shared_ptr<PlayOnDeviceNotifier> createPlayOnDeviceNotifier(ProviderScope& scope) {
    auto api = scope.readShared(embyApiProvider);
    auto manager = scope.readShared(webSocketManagerProvider);
    auto bus = scope.readShared(remoteCommandBusProvider);
    auto sessions = std::make_shared<ApiPlayOnDeviceSessions<EmbyApi>>(*api);
    // `sessions` itself refers to the client, so `api` is captured along with it.
    return std::shared_ptr<PlayOnDeviceNotifier>(
        new PlayOnDeviceNotifier(*manager, *bus, *sessions),
        [api, manager, bus, sessions](PlayOnDeviceNotifier* notifier) { delete notifier; });
}

#include "moc_websocket_providers.cpp"
