#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/providers/notifier.h"
#include "core/providers/play_on_device_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/websocket/websocket_event_handler.h"
#include "core/websocket/websocket_manager.h"

class Clock;
class ReconciliationService;

namespace websocket {
class RemoteCommandBus;
}  // namespace websocket

// The app's session WebSocket manager, on the clock and random source of the
// scope. The scope owns it: it goes (its connection dropped) with the scope.
std::shared_ptr<websocket::WebSocketManager> createWebSocketManager(ProviderScope& scope);
inline const Provider<websocket::WebSocketManager> webSocketManagerProvider{
    "webSocketManagerProvider", &createWebSocketManager};

// The app's remote command bus, owned by the scope.
std::shared_ptr<websocket::RemoteCommandBus> createRemoteCommandBus(ProviderScope& scope);
inline const Provider<websocket::RemoteCommandBus> remoteCommandBusProvider{
    "remoteCommandBusProvider", &createRemoteCommandBus};

// The value of webSocketConnectionStateProvider: loading (no state) until the
// manager reports its first change.
struct WebSocketConnectionState {
    Q_GADGET
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isConnected READ isConnected)
public:
    std::optional<websocket::ConnectionState> connection;

    bool isLoading() const { return !connection.has_value(); }
    bool isConnected() const { return connection == websocket::ConnectionState::connected; }
    bool operator==(const WebSocketConnectionState&) const = default;
};

// The latest state of the manager of webSocketManagerProvider. The state
// changes only with a different value; `changed` tells every report of the
// manager, with the value before it.
class ConnectionStateNotifier : public Notifier<WebSocketConnectionState> {
    Q_OBJECT
    Q_PROPERTY(WebSocketConnectionState state READ state NOTIFY stateChanged)
public:
    explicit ConnectionStateNotifier(websocket::WebSocketManager& manager);
    const std::optional<websocket::ConnectionState>& value() const { return state().connection; }

Q_SIGNALS:
    void changed(std::optional<websocket::ConnectionState> previous,
                 websocket::ConnectionState next);
};

std::shared_ptr<ConnectionStateNotifier> createConnectionStateNotifier(ProviderScope& scope);
inline const Provider<ConnectionStateNotifier> webSocketConnectionStateProvider{
    "webSocketConnectionStateProvider", &createConnectionStateNotifier};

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

// playOnDeviceProvider: the notifier over the app's client and the scope's
// manager and bus. Dropping the value (invalidate) disposes it.
std::shared_ptr<PlayOnDeviceNotifier> createPlayOnDeviceNotifier(ProviderScope& scope);
inline const Provider<PlayOnDeviceNotifier> playOnDeviceProvider{"playOnDeviceProvider",
                                                                 &createPlayOnDeviceNotifier};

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
