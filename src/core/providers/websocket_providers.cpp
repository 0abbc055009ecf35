#include "core/providers/websocket_providers.h"

#include "core/cache/reconciliation_service.h"

WebSocketEventHandlerProvider::WebSocketEventHandlerProvider(websocket::WebSocketManager& manager,
                                                             websocket::ItemCacheSink& cache,
                                                             ReconciliationService& reconciliation,
                                                             Clock& clock,
                                                             AppRefreshActions& actions,
                                                             websocket::RemoteCommandBus& bus)
    : _reconciliation(reconciliation),
      _handler(std::make_unique<websocket::WebSocketEventHandler>(manager, cache, reconciliation,
                                                                  clock, bus)) {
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
    _handler->onItemsRemoved = [&actions](const QStringList& ids) {
        for (const QString& id : ids) {
            actions.emitItemRemoved(id);
        }
    };
    _reconciliation.startPeriodic();
}

WebSocketEventHandlerProvider::~WebSocketEventHandlerProvider() {
    _reconciliation.stopPeriodic();
    _handler->stopListening();
}
