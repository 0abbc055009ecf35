#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>

#include "core/utils/lifetime_guard.h"
#include "core/websocket/websocket_message.h"

class Clock;
class RandomSource;
class Timer;
class QWebSocket;

namespace websocket {

enum class ConnectionState { disconnected, connecting, connected, reconnecting, error };
// "ConnectionState." followed by the value name.
QString logText(ConnectionState state);

enum class ConnectionMode { local, manual, remote };
QString valueName(ConnectionMode mode);

struct ServerAddress {
    QString url;
    ConnectionMode mode = ConnectionMode::local;
    int priority = 0;
};

class TimeoutException : public std::runtime_error {
public:
    explicit TimeoutException(const QString& message)
        : std::runtime_error(
              QString(QStringLiteral("TimeoutException: ") + message).toStdString()) {}
};

// The received messages of one type. It lives as long as the manager, so a
// subscription survives disconnects and reconnections until its owner ends it.
class MessageStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void message(const websocket::WebSocketMessage& message);
};

class ConnectionAttempt;

// The app's one session WebSocket to the active server: tries the addresses
// in priority order (5 s each), keeps the connection alive, reconnects after
// 1, 2, 4, 8 and 16 s (plus under 1 s of jitter) and publishes what arrives.
// `messages` and `connectionState` are the broadcast streams: listeners get
// only what happens after they subscribe.
class WebSocketManager : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kAttemptTimeout{5000};
    static constexpr std::chrono::milliseconds kKeepAliveInterval{30000};
    static constexpr int kMaxReconnectAttempts = 5;
    static constexpr std::chrono::milliseconds kInitialReconnectDelay{1000};
    static constexpr std::chrono::milliseconds kMaxReconnectDelay{60000};
    // How long a disconnect waits for the server to end the closing handshake
    // before it drops the connection.
    static constexpr std::chrono::milliseconds kCloseTimeout{1000};

    WebSocketManager(Clock& clock, RandomSource& random, QObject* parent = nullptr);
    ~WebSocketManager() override;

    // Connects: completes when the first pass has ended, connected or not.
    // Starts over: a pass or a reconnection still under way is abandoned.
    // Throws StateError "没有可用的服务器地址" at the call when no address is usable.
    QCoro::Task<> open(QString accessToken, QString deviceId, QString localAddress,
                       QString remoteAddress, std::optional<QString> manualAddress = {});
    // Disconnects: completes once the old connection is closed (or dropped
    // after kCloseTimeout); no reconnection follows.
    QCoro::Task<> close();

    void sendMessage(SessionMessageType type, MessageData data = {});
    MessageStream* onMessageType(SessionMessageType type);
    ConnectionState state() const { return _state; }
    void startMessageListener();

    static QUrl buildSocketEndpoint(const QString& address, const QString& deviceId,
                                    const std::optional<QString>& accessToken = std::nullopt);
    static QList<ServerAddress> buildAddressList(const QString& local, const QString& remote,
                                                 const std::optional<QString>& manual);

Q_SIGNALS:
    void messages(const websocket::WebSocketMessage& message);
    void connectionState(websocket::ConnectionState state);

private:
    QCoro::Task<> _connectWithFallback();
    QCoro::Task<QWebSocket*> _tryConnect(ServerAddress address, quint64 generation);
    void _onConnected(QWebSocket* channel, const ServerAddress& address);
    void _onConnectionFailed();
    void _onDisconnected(QWebSocket* channel);
    void _scheduleReconnect();
    void _startListening(QWebSocket* channel);
    void _handleMessage(const QString& text);
    void _startKeepAlive();
    void _resubscribeListeners();
    void _updateState(ConnectionState state);
    void _dropChannel();
    // Closes the channel and completes once it is closed, or after kCloseTimeout,
    // when it is aborted.
    QCoro::Task<> _closeChannel(QPointer<QWebSocket> channel);
    void _abandonAttempt();

    Clock& _clock;
    RandomSource& _random;
    ConnectionState _state = ConnectionState::disconnected;
    QMap<SessionMessageType, MessageStream*> _typeStreams;
    QPointer<QWebSocket> _channel;
    std::unique_ptr<Timer> _reconnectTimer;
    std::unique_ptr<Timer> _keepAliveTimer;
    std::optional<QString> _deviceId;
    std::optional<QString> _accessToken;
    QList<ServerAddress> _addresses;
    int _reconnectAttempts = 0;
    std::chrono::milliseconds _reconnectDelay = kInitialReconnectDelay;
    QList<QPair<QString, MessageData>> _rememberedFeeds;
    // Bumped by open and close: a pass of an older generation stops at its next
    // step instead of touching the current connection.
    quint64 _generation = 0;
    QPointer<ConnectionAttempt> _attempt;
    // The closes that close() waits for; a dying manager ends their waits.
    QList<QPointer<ConnectionAttempt>> _closings;
    quint64 _receivedFrames = 0;
    // Ended first by the destructor, which ends the waits of the passes and
    // closes: they see the manager gone and return without touching it.
    Lifetime _lifetime;
};

}  // namespace websocket

Q_DECLARE_METATYPE(websocket::ConnectionState)
