#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/models/session_models.h"
#include "core/providers/notifier.h"
#include "core/websocket/websocket_manager.h"

namespace websocket {
class RemoteCommandBus;
struct RemotePlaystateCommand;
}  // namespace websocket

// What play-on-device needs of the app's client.
class PlayOnDeviceSessions {
public:
    virtual ~PlayOnDeviceSessions() = default;
    virtual bool hasAccessToken() const = 0;
    virtual QCoro::Task<QList<api::SessionSessionInfo>> getSessions() = 0;
    virtual QCoro::Task<> reportCapabilities() = 0;
};

struct PlayOnDeviceState {
    Q_GADGET
    Q_PROPERTY(bool isCasting MEMBER isCasting)
    Q_PROPERTY(bool isLoadingDevices MEMBER isLoadingDevices)
    Q_PROPERTY(int availableSessionCount READ availableSessionCount)
public:
    QList<api::SessionSessionInfo> availableSessions;
    std::optional<api::SessionSessionInfo> selectedSession;
    bool isCasting = false;
    std::optional<api::BaseItemDto> remoteMediaItem;
    std::optional<api::PlayerStateInfo> remotePlayState;
    bool isLoadingDevices = false;

    int availableSessionCount() const { return int(availableSessions.size()); }
    bool operator==(const PlayOnDeviceState&) const = default;
};

// The state of sending playback to another session of the same server: the
// server's sessions, the chosen target, and the target's play state and
// playing item as the "Sessions" messages and the bus's playstate commands
// report them. Reports the
// client's capabilities each time the session WebSocket becomes connected.
class PlayOnDeviceNotifier : public Notifier<PlayOnDeviceState> {
    Q_OBJECT
    Q_PROPERTY(PlayOnDeviceState state READ state NOTIFY stateChanged)
public:
    PlayOnDeviceNotifier(websocket::WebSocketManager& manager, websocket::RemoteCommandBus& bus,
                         PlayOnDeviceSessions& client, QObject* parent = nullptr);
    ~PlayOnDeviceNotifier() override;

    QCoro::Task<> loadSessions();
    // A session becomes the target; none plays on this device again.
    void selectSession(const std::optional<api::SessionSessionInfo>& session);
    // Ends play-on-device: back to the initial state.
    void disconnectDevice();
    void updateRemotePlayState(const api::PlayerStateInfo& playState);

    // Ends the subscriptions; later messages and commands change nothing.
    void dispose();

private:
    void _handleSessionsMessage(const websocket::WebSocketMessage& message);
    bool _mounted() const { return !_disposed; }
    void _onConnectionState(websocket::ConnectionState state);
    void _onPlaystateCommand(const websocket::RemotePlaystateCommand& command);

    PlayOnDeviceSessions& _client;
    bool _disposed = false;
    std::optional<websocket::ConnectionState> _lastConnectionState;
    QMetaObject::Connection _playstateSubscription;
    QMetaObject::Connection _sessionsSubscription;
    QMetaObject::Connection _connectionSubscription;
};
