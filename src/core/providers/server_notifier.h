#pragma once

#include <exception>

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/models/media_item_public_info.h"
#include "core/providers/future_slot.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "core/providers/server_probe.h"

class EmbyApi;
class MaintenanceModeNotifier;
class ProviderScope;
class UserNotifier;
namespace websocket {
class WebSocketEventHandler;
class WebSocketManager;
}  // namespace websocket

// The server the login page connected to last.
struct ServerState {
    Q_GADGET
    Q_PROPERTY(QString serverUrl MEMBER serverUrl)
    Q_PROPERTY(QString serverName READ serverNameText)
    Q_PROPERTY(QString serverVersion READ serverVersionText)
    Q_PROPERTY(bool isConnected MEMBER isConnected)
    Q_PROPERTY(QString serverId READ serverIdText)
public:
    // The address that answered, with the scheme that worked; after a failure
    // the address as it was given. "" before the first connection.
    QString serverUrl;
    std::optional<QString> serverName;
    std::optional<QString> serverVersion;
    bool isConnected = false;
    // The server's own id from the same answer: what the saved entry keeps as
    // its serverId, so that a token is later known to belong to this server.
    std::optional<QString> serverId;

    QString serverIdText() const { return serverId.value_or(QString()); }
    QString serverNameText() const { return serverName.value_or(QString()); }
    QString serverVersionText() const { return serverVersion.value_or(QString()); }
    // "ServerState(serverUrl: ..., serverName: ..., serverVersion: ..., isConnected: ...)"
    QString toString() const;
    bool operator==(const ServerState&) const = default;
};

// serverProvider's notifier: the login page's connection to a typed address.
//
// The address is probed first (ServerProbe); only an answer moves the
// app-wide client there, its address, token and user id in one swap. A token
// the client holds stays only when the probed server is the one it was issued
// for (the saved entry's server id equals the probed id); otherwise token and
// user id are cleared, the session ends, and no WebSocket is opened. A kept
// token opens the session WebSocket with its full subscription: the message
// listener, "SessionsStart" with "0,1500", the event handler and the
// capability report.
class ServerNotifier : public Notifier<ServerState> {
    Q_OBJECT
    Q_PROPERTY(ServerState state READ state NOTIFY stateChanged)
public:
    struct Services {
        EmbyApi& api;
        UserNotifier& user;
        websocket::WebSocketManager& webSocket;
        MaintenanceModeNotifier& maintenance;
        ServerProbe& probe;
        // The scope's event handler; the first call creates it.
        std::function<websocket::WebSocketEventHandler&()> eventHandler;
    };

    explicit ServerNotifier(Services services, QObject* parent = nullptr);

    // True when the server answered. Never throws: a failure is logged,
    // published as not connected, and gives false; so does an answer that
    // comes after a later call has started.
    QCoro::Task<bool> connectToServer(QString url);
    // Why the last connection failed; null after one that succeeded. The
    // login page tells a server in maintenance (its 503 and message) apart
    // from one it cannot reach.
    std::exception_ptr lastFailure() const { return _lastFailure; }

private:
    QCoro::Task<> _connectWebSocket(quint64 session);

    Services _s;
    quint64 _calls = 0;
    std::exception_ptr _lastFailure;
};

std::shared_ptr<ServerNotifier> createServerNotifier(ProviderScope& scope);
inline const Provider<ServerNotifier> serverProvider{"serverProvider", &createServerNotifier};

// The probe of every server connection: throw-away clients on the scope's
// clock and random source.
std::shared_ptr<ServerProbe> createServerProbe(ProviderScope& scope);
inline const Provider<ServerProbe> serverProbeProvider{"serverProbeProvider", &createServerProbe};

// The public users of the server the login page connected to (read without
// watching serverProvider): empty while not connected, and when they cannot
// be read. An invalidation reads them again.
QCoro::Task<QList<api::PublicUser>> buildPublicUsers(ProviderScope& scope, std::stop_token cancel);
inline const FutureProvider<QList<api::PublicUser>> publicUsersProvider{"publicUsersProvider",
                                                                        &buildPublicUsers};
