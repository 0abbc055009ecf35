#include "core/websocket/websocket_manager.h"

#include <QRegularExpression>
#include <QWebSocket>
#include <algorithm>

#include <QCoro/QCoroSignal>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "core/websocket/connection_attempt.h"

namespace websocket {

namespace {

Logger& log() {
    return AppLogger::emby();
}

QString redactedEndpoint(const QUrl& endpoint) {
    static const QRegularExpression token(QStringLiteral("(api_key=)[^&]+"));
    return endpoint.toString(QUrl::FullyEncoded).replace(token, QStringLiteral("\\1******"));
}

struct AbandonedAttempt {};

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

QString logText(ConnectionState state) {
    switch (state) {
        case ConnectionState::disconnected:
            return QStringLiteral("ConnectionState.disconnected");
        case ConnectionState::connecting:
            return QStringLiteral("ConnectionState.connecting");
        case ConnectionState::connected:
            return QStringLiteral("ConnectionState.connected");
        case ConnectionState::reconnecting:
            return QStringLiteral("ConnectionState.reconnecting");
        case ConnectionState::error:
            return QStringLiteral("ConnectionState.error");
    }
    return {};
}

QString valueName(ConnectionMode mode) {
    switch (mode) {
        case ConnectionMode::local:
            return QStringLiteral("local");
        case ConnectionMode::manual:
            return QStringLiteral("manual");
        case ConnectionMode::remote:
            return QStringLiteral("remote");
    }
    return {};
}

WebSocketManager::WebSocketManager(Clock& clock, RandomSource& random, QObject* parent)
    : QObject(parent), _clock(clock), _random(random) {
    qRegisterMetaType<WebSocketMessage>();
    qRegisterMetaType<ConnectionState>();
}

WebSocketManager::~WebSocketManager() {
    // The waits ended below resume once the manager is gone, or inside this
    // destructor through a task that finishes here: either way they see it gone.
    _lifetime.end();
    // Nothing a dying manager does is news to its listeners.
    blockSignals(true);
    ++_generation;
    _abandonAttempt();
    for (const QPointer<ConnectionAttempt>& closing : std::as_const(_closings)) {
        if (closing) {
            closing->finish();
        }
    }
    if (_channel) {
        QObject::disconnect(_channel, nullptr, this, nullptr);
        _channel->abort();
    }
}

QUrl WebSocketManager::buildSocketEndpoint(const QString& address, const QString& deviceId,
                                           const std::optional<QString>& accessToken) {
    QString text = address;
    if (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://"))) {
        text.prepend(QLatin1String("http://"));
    }
    if (text.startsWith(QLatin1String("https://"))) {
        text.replace(0, 5, QStringLiteral("wss"));
    } else {
        text.replace(0, 4, QStringLiteral("ws"));
    }

    // Only the path decides what is appended: a host such as "emby.example.com"
    // must still get "/emby".
    const qsizetype authorityStart = text.indexOf(QLatin1String("://")) + 3;
    qsizetype pathStart = text.indexOf(QLatin1Char('/'), authorityStart);
    qsizetype pathEnd = text.indexOf(QRegularExpression(QStringLiteral("[?#]")), authorityStart);
    if (pathEnd < 0) {
        pathEnd = text.size();
    }
    if (pathStart < 0 || pathStart > pathEnd) {
        pathStart = pathEnd;
    }
    QString path = text.mid(pathStart, pathEnd - pathStart);
    const QString rest = text.mid(pathEnd);  // a query or fragment the address carried
    text.truncate(pathStart);
    if (!path.contains(QLatin1String("/emby"))) {
        path += QLatin1String("/emby");
    }
    if (!path.contains(QLatin1String("/socket"))) {
        path += QLatin1String("/socket");
    }

    QStringList query;
    if (accessToken && !accessToken->isEmpty()) {
        query << QStringLiteral("api_key=") + *accessToken;
    }
    query << QStringLiteral("deviceId=") + deviceId;
    QString tail =
        rest.startsWith(QLatin1Char('?')) ? rest + QLatin1Char('&') : QStringLiteral("?");
    return QUrl(text + path + tail + query.join(QLatin1Char('&')), QUrl::TolerantMode);
}

QList<ServerAddress> WebSocketManager::buildAddressList(const QString& local, const QString& remote,
                                                        const std::optional<QString>& manual) {
    QList<ServerAddress> addresses;
    if (!local.isEmpty()) {
        addresses << ServerAddress{local, ConnectionMode::local, 0};
    }
    if (manual && !manual->isEmpty()) {
        addresses << ServerAddress{*manual, ConnectionMode::manual, 1};
    }
    if (!remote.isEmpty()) {
        addresses << ServerAddress{remote, ConnectionMode::remote, 2};
    }
    std::stable_sort(addresses.begin(), addresses.end(),
                     [](const auto& a, const auto& b) { return a.priority < b.priority; });
    return addresses;
}

QCoro::Task<> WebSocketManager::open(QString accessToken, QString deviceId, QString localAddress,
                                     QString remoteAddress, std::optional<QString> manualAddress) {
    // Start over: whatever an earlier open or reconnection was doing ends here.
    ++_generation;
    _abandonAttempt();
    _reconnectAttempts = 0;
    _reconnectDelay = kInitialReconnectDelay;
    if (_reconnectTimer) {
        _reconnectTimer->stop();
    }
    // A connection still open would deliver every frame a second time.
    _dropChannel();
    _deviceId = deviceId;
    _accessToken = accessToken;
    _addresses = buildAddressList(localAddress, remoteAddress, manualAddress);
    if (_addresses.isEmpty()) {
        throw StateError("没有可用的服务器地址");
    }
    log().info(QStringLiteral("WebSocket 管理器初始化，") + QString::number(_addresses.size()) +
               QStringLiteral(" 个地址可用"));
    return _connectWithFallback();
}

QCoro::Task<> WebSocketManager::close() {
    ++_generation;
    const quint64 generation = _generation;
    _abandonAttempt();
    if (_reconnectTimer) {
        _reconnectTimer->stop();
    }
    if (_keepAliveTimer) {
        _keepAliveTimer->stop();
    }
    _reconnectAttempts = kMaxReconnectAttempts;
    if (_channel) {
        log().info(QStringLiteral("断开 WebSocket 连接"));
        QPointer<QWebSocket> channel = _channel.data();
        _channel = nullptr;
        // The caller goes on to connect again or to sign out once this returns:
        // the old connection must be gone by then, not merely asked to go.
        const LifetimeGuard guard = guardOf(_lifetime);
        auto closing = _closeChannel(channel);
        co_await closing;
        if (!guard) {
            co_return;
        }
    }
    // An open made while the close was under way owns the state now.
    if (generation == _generation) {
        _updateState(ConnectionState::disconnected);
    }
    // The per-type streams stay open: subscribers such as the event handler keep
    // listening across a restored sign-in's disconnect and connect.
}

QCoro::Task<> WebSocketManager::_closeChannel(QPointer<QWebSocket> channel) {
    if (!channel) {
        co_return;
    }
    QObject::connect(channel, &QWebSocket::disconnected, channel, &QObject::deleteLater);
    if (channel->state() == QAbstractSocket::UnconnectedState) {
        channel->deleteLater();
        co_return;
    }
    // Owned by this frame, not by the manager, so the wait below always ends
    // through finish(), also when the manager goes away meanwhile.
    const LifetimeGuard guard = guardOf(_lifetime);
    auto closed = std::make_unique<ConnectionAttempt>();
    _closings.append(closed.get());
    std::unique_ptr<Timer> bound = _clock.createTimer();
    bound->setSingleShot(true);
    ConnectionAttempt* waiter = closed.get();
    QObject::connect(channel, &QWebSocket::disconnected, waiter, [waiter] { waiter->finish(); });
    QObject::connect(channel, &QObject::destroyed, waiter, [waiter] { waiter->finish(); });
    QObject::connect(bound.get(), &Timer::timeout, waiter, [waiter] {
        waiter->timedOut = true;
        waiter->finish();
    });
    bound->start(kCloseTimeout);
    channel->close();
    if (!waiter->done) {
        co_await qCoro(waiter, &ConnectionAttempt::finished);
    }
    bound->stop();
    if (!guard) {
        co_return;  // the manager is being destroyed
    }
    _closings.removeAll(waiter);
    if (channel && channel->state() != QAbstractSocket::UnconnectedState) {
        // The server did not end the handshake in time (or the last writes are
        // stuck): drop the connection instead of waiting any longer.
        channel->abort();
        channel->deleteLater();
    }
}

QCoro::Task<> WebSocketManager::_connectWithFallback() {
    if (_state == ConnectionState::connecting && _attempt) {
        log().warning(QStringLiteral("连接已在进行中"));
        co_return;
    }
    const quint64 generation = _generation;
    const LifetimeGuard guard = guardOf(_lifetime);
    _updateState(ConnectionState::connecting);
    const QList<ServerAddress> addresses = _addresses;
    for (const ServerAddress& address : addresses) {
        try {
            QWebSocket* channel = co_await _tryConnect(address, generation);
            _onConnected(channel, address);
            co_return;
        } catch (const AbandonedAttempt&) {
            co_return;
        } catch (const std::exception& error) {
            log().warning(QStringLiteral("连接失败 [") + valueName(address.mode) +
                          QStringLiteral("]: ") + QString::fromUtf8(error.what()));
        }
        if (!guard || generation != _generation) {
            co_return;
        }
    }
    _onConnectionFailed();
}

QCoro::Task<QWebSocket*> WebSocketManager::_tryConnect(ServerAddress address, quint64 generation) {
    const QUrl endpoint =
        buildSocketEndpoint(address.url, _deviceId.value_or(QString()), _accessToken);
    log().info(QStringLiteral("尝试连接 [") + valueName(address.mode) + QStringLiteral("]: ") +
               redactedEndpoint(endpoint));

    const LifetimeGuard guard = guardOf(_lifetime);
    auto* channel = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Owned by this frame, not by the manager: a wait whose sender is destroyed
    // never resumes, and the wait below must end (through finish()) also when
    // the manager goes meanwhile.
    const std::unique_ptr<ConnectionAttempt, DeleteLater> owned(new ConnectionAttempt);
    QPointer<ConnectionAttempt> attempt = owned.get();
    _attempt = attempt;
    std::unique_ptr<Timer> timeout = _clock.createTimer();
    timeout->setSingleShot(true);
    QObject::connect(channel, &QWebSocket::connected, attempt,
                     [a = attempt.data()] { a->finish(); });
    QObject::connect(channel, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), attempt,
                     [a = attempt.data(), channel] {
                         a->finish(channel->errorString().isEmpty() ? QStringLiteral("error")
                                                                    : channel->errorString());
                     });
    QObject::connect(channel, &QWebSocket::disconnected, attempt,
                     [a = attempt.data()] { a->finish(QStringLiteral("连接已关闭")); });
    QObject::connect(timeout.get(), &Timer::timeout, attempt, [a = attempt.data()] {
        a->timedOut = true;
        a->finish(QStringLiteral("连接超时"));
    });
    timeout->start(kAttemptTimeout);
    channel->open(endpoint);
    if (!attempt->done) {
        co_await qCoro(attempt.data(), &ConnectionAttempt::finished);
    }
    timeout->stop();
    if (!guard) {
        // The manager went; the channel was its child and went with it.
        throw AbandonedAttempt{};
    }

    const bool abandoned = attempt->abandoned || generation != _generation;
    const bool timedOut = attempt->timedOut;
    const QString failure = attempt->error;
    if (_attempt == attempt) {
        _attempt = nullptr;
    }
    QObject::disconnect(channel, nullptr, attempt, nullptr);

    if (abandoned || !failure.isEmpty()) {
        channel->abort();
        channel->deleteLater();
    }
    if (abandoned) {
        throw AbandonedAttempt{};
    }
    if (timedOut) {
        throw TimeoutException(QStringLiteral("连接超时"));
    }
    if (!failure.isEmpty()) {
        throw std::runtime_error(failure.toStdString());
    }
    co_return channel;
}

void WebSocketManager::_abandonAttempt() {
    if (_attempt) {
        QPointer<ConnectionAttempt> attempt = _attempt;
        _attempt = nullptr;
        attempt->abandoned = true;
        attempt->finish(QStringLiteral("abandoned"));
    }
}

void WebSocketManager::_onConnected(QWebSocket* channel, const ServerAddress& address) {
    _channel = channel;
    log().info(QStringLiteral("WebSocket 连接成功 [") + valueName(address.mode) +
               QStringLiteral("]"));
    _updateState(ConnectionState::connected);
    _reconnectAttempts = 0;
    _reconnectDelay = kInitialReconnectDelay;
    _startListening(channel);
    _startKeepAlive();
    _resubscribeListeners();
}

void WebSocketManager::_onConnectionFailed() {
    _updateState(ConnectionState::error);
    _scheduleReconnect();
}

void WebSocketManager::_startListening(QWebSocket* channel) {
    // One loss per connection, however many of error and end it reports.
    auto handled = std::make_shared<bool>(false);
    QObject::connect(channel, &QWebSocket::textMessageReceived, this,
                     &WebSocketManager::_handleMessage);
    QObject::connect(channel, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, channel, handled] {
                         log().error(QStringLiteral("WebSocket 错误"), channel->errorString());
                         if (!*handled) {
                             *handled = true;
                             _onDisconnected(channel);
                         }
                     });
    QObject::connect(channel, &QWebSocket::disconnected, this, [this, channel, handled] {
        log().info(QStringLiteral("WebSocket 连接已关闭"));
        if (!*handled) {
            *handled = true;
            _onDisconnected(channel);
        }
    });
}

void WebSocketManager::_handleMessage(const QString& text) {
    WebSocketMessage message;
    try {
        message = WebSocketMessage::fromText(text);
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("消息解析失败: ") + QString::fromUtf8(error.what()));
        return;
    }
    message.sequence = ++_receivedFrames;
    Q_EMIT messages(message);
    if (MessageStream* stream = _typeStreams.value(message.type)) {
        Q_EMIT stream->message(message);
    }
}

void WebSocketManager::_onDisconnected(QWebSocket* channel) {
    if (channel != _channel) {
        // The end of a connection already replaced or closed on purpose.
        channel->deleteLater();
        return;
    }
    _channel = nullptr;
    channel->deleteLater();
    if (_keepAliveTimer) {
        _keepAliveTimer->stop();
    }
    _updateState(ConnectionState::disconnected);
    if (_reconnectAttempts < kMaxReconnectAttempts) {
        _scheduleReconnect();
    }
}

void WebSocketManager::_scheduleReconnect() {
    if (_reconnectTimer) {
        _reconnectTimer->stop();
    }
    if (_reconnectAttempts >= kMaxReconnectAttempts) {
        log().error(QStringLiteral("已达到最大重连次数 (5)，所有地址连接失败，停止重连"));
        _updateState(ConnectionState::error);
        return;
    }
    ++_reconnectAttempts;
    _updateState(ConnectionState::reconnecting);
    const int jitter = std::clamp(static_cast<int>(_random.nextDouble() * 1000), 0, 999);
    log().info(QStringLiteral("计划 ") + QString::number(_reconnectAttempts) +
               QStringLiteral("/5 次重连，延迟 ") +
               QString::number(_reconnectDelay.count() / 1000) + QStringLiteral(" 秒"));
    _reconnectTimer = _clock.createTimer();
    _reconnectTimer->setSingleShot(true);
    const quint64 generation = _generation;
    QObject::connect(_reconnectTimer.get(), &Timer::timeout, this, [this, generation] {
        if (generation != _generation) {
            return;
        }
        _reconnectDelay = std::min(_reconnectDelay * 2, kMaxReconnectDelay);
        fireAndForget(_connectWithFallback(), log(), QStringLiteral("WebSocket 重连失败"));
    });
    _reconnectTimer->start(_reconnectDelay + std::chrono::milliseconds(jitter));
}

void WebSocketManager::_startKeepAlive() {
    if (_keepAliveTimer) {
        _keepAliveTimer->stop();
    }
    _keepAliveTimer = _clock.createTimer();
    _keepAliveTimer->setSingleShot(false);
    QObject::connect(_keepAliveTimer.get(), &Timer::timeout, this,
                     [this] { sendMessage(SessionMessageType::keepAlive); });
    _keepAliveTimer->start(kKeepAliveInterval);
}

void WebSocketManager::_resubscribeListeners() {
    for (const auto& [name, data] : std::as_const(_rememberedFeeds)) {
        const auto type = typeForWireName(name + QStringLiteral("Start"));
        sendMessage(type.value_or(SessionMessageType::forceKeepAlive), data);
    }
}

void WebSocketManager::startMessageListener() {
    const QString feed = QStringLiteral("Sessions");
    auto it = std::find_if(_rememberedFeeds.begin(), _rememberedFeeds.end(),
                           [&](const auto& entry) { return entry.first == feed; });
    if (it == _rememberedFeeds.end()) {
        _rememberedFeeds.append({feed, Json::object()});
    } else {
        it->second = Json::object();
    }
    sendMessage(SessionMessageType::sessionsStart);
}

void WebSocketManager::sendMessage(SessionMessageType type, MessageData data) {
    if (!_channel || _state != ConnectionState::connected) {
        log().warning(QStringLiteral("WebSocket 未连接，无法发送消息: ") + valueName(type));
        return;
    }
    try {
        _channel->sendTextMessage(WebSocketMessage(type, std::move(data)).toText());
    } catch (const std::exception& error) {
        log().error(QStringLiteral("发送消息失败: ") + QString::fromUtf8(error.what()));
    }
}

MessageStream* WebSocketManager::onMessageType(SessionMessageType type) {
    MessageStream*& stream = _typeStreams[type];
    if (!stream) {
        stream = new MessageStream(this);
    }
    return stream;
}

void WebSocketManager::_updateState(ConnectionState state) {
    _state = state;
    Q_EMIT connectionState(state);
}

void WebSocketManager::_dropChannel() {
    if (_keepAliveTimer) {
        _keepAliveTimer->stop();
    }
    if (_channel) {
        QWebSocket* channel = _channel;
        _channel = nullptr;
        QObject::disconnect(channel, &QWebSocket::textMessageReceived, this, nullptr);
        QObject::connect(channel, &QWebSocket::disconnected, channel, &QObject::deleteLater);
        channel->close();
    }
}

}  // namespace websocket

#include "moc_websocket_manager.cpp"
