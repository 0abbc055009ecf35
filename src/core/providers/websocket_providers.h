#pragma once

#include <QString>
#include <memory>

#include "core/providers/play_on_device_notifier.h"
#include "core/websocket/websocket_event_handler.h"

class Clock;
class ReconciliationService;

namespace websocket {
class RemoteCommandBus;
class WebSocketManager;
}  // namespace websocket

// The app-state actions the server events start: the refreshes and
// invalidations of the home rows, libraries, favourites and the signed-in user.
class AppRefreshActions {
public:
    virtual ~AppRefreshActions() = default;
    virtual void refreshLibraries() = 0;
    virtual void refreshResumeItems() = 0;
    virtual void refreshHeroItems() = 0;
    // Every library's latest row, next up and the six favourite lists.
    virtual void invalidateItemLists() = 0;
    // Makes open library pages reload.
    virtual void invalidateLibraryPages() = 0;
    // Rebuilds the sign-in state (a restored sign-in reconnects the WebSocket).
    virtual void invalidateUser() = 0;
    virtual void emitItemRemoved(const QString& itemId) = 0;
};

// webSocketEventHandlerProvider: creates the handler with its callbacks and
// starts the periodic reconciliation; stops both when it goes.
class WebSocketEventHandlerProvider {
public:
    WebSocketEventHandlerProvider(websocket::WebSocketManager& manager,
                                  websocket::ItemCacheSink& cache,
                                  ReconciliationService& reconciliation, Clock& clock,
                                  AppRefreshActions& actions, websocket::RemoteCommandBus& bus);
    ~WebSocketEventHandlerProvider();

    websocket::WebSocketEventHandler& handler() { return *_handler; }

private:
    ReconciliationService& _reconciliation;
    std::unique_ptr<websocket::WebSocketEventHandler> _handler;
};

// Play-on-device over a client that has the session requests.
template <typename Api>
class ApiPlayOnDeviceSessions : public PlayOnDeviceSessions {
public:
    explicit ApiPlayOnDeviceSessions(Api& api) : _api(api) {}
    bool hasAccessToken() const override {
        return _api.accessToken && !_api.accessToken->isEmpty();
    }
    QCoro::Task<QList<api::SessionSessionInfo>> getSessions() override {
        return _api.getSessions();
    }
    QCoro::Task<> reportCapabilities() override { return _api.reportCapabilities(); }

private:
    Api& _api;
};
