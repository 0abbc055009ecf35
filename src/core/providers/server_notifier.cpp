/*
 * Moves the app-wide client to a typed address in stages: probe, re-point within a sign-in
 * session, publish the state, then open the WebSocket if a token is left. Two numbers catch work
 * that was overtaken during a suspension: the call count for a newer connection, the session
 * number for a changed sign-in. A failure up to the re-pointing makes the connection fail, while
 * socket errors are only logged. The public user list depends on the state published here.
 */
#include "core/providers/server_notifier.h"

#include <QPointer>
#include <exception>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_refresh_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/user_notifier.h"
#include "core/providers/websocket_providers.h"
#include "core/websocket/websocket_event_handler.h"
#include "core/websocket/websocket_manager.h"

namespace {

// The pointer must not be null, since rethrowing is the only way to look inside it. An
// ApiException gives its detail, or its full text when the detail is empty.
QString failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.detail().isEmpty() ? e.toString() : e.detail();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// An absent value prints as the word null, an empty string as nothing.
QString textOrNull(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("null"));
}

}  // namespace

// The server id is left out, so two states that differ only in it print alike but compare unequal.
QString ServerState::toString() const {
    return QStringLiteral("ServerState(serverUrl: ") + serverUrl +
           QStringLiteral(", serverName: ") + textOrNull(serverName) +
           QStringLiteral(", serverVersion: ") + textOrNull(serverVersion) +
           QStringLiteral(", isConnected: ") +
           (isConnected ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(")");
}

ServerNotifier::ServerNotifier(Services services, QObject* parent)
    : Notifier<ServerState>(parent), _s(std::move(services)) {}

QCoro::Task<bool> ServerNotifier::connectToServer(QString url) {
    QPointer<ServerNotifier> self(this);
    // If a first call holds 1 and a second raises the count to 2, the first finds 1 != 2 after its
    // probe and gives up without touching the client, the state or the last failure.
    const quint64 call = ++_calls;
    std::optional<ServerProbeResult> found;
    std::exception_ptr failure;
    try {
        QCoro::Task<ServerProbeResult> probing = _s.probe.probe(url);
        found = co_await std::move(probing);
    } catch (...) {
        // Kept rather than handled here, so that the check for a later call comes first and an
        // overtaken failure is neither logged nor published.
        failure = std::current_exception();
    }
    // A later connection speaks for the login page now.
    if (!self || call != _calls) {
        co_return false;
    }

    // Nothing suspends between the check above and the published state. An exception while
    // re-pointing is treated like a failed probe.
    quint64 session = 0;
    if (!failure) {
        try {
            const bool keep = _s.user.holdsTokenFor(found->info.id);
            // A cleared token ends the session it belonged to.
            session = keep ? _s.user.generation() : _s.user.beginSession();
            _s.user.repoint(session, found->address, keep);
            leaveMaintenanceMode(_s.api, _s.maintenance);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Set before the state is published, so a listener of the change already reads the outcome of
    // this attempt; success resets it to null.
    _lastFailure = failure;
    if (failure) {
        AppLogger::network().error(QStringLiteral("连接服务器失败: ") + url, failureText(failure));
        setState(ServerState{url, std::nullopt, std::nullopt, false, std::nullopt});
        co_return false;
    }
    setState(ServerState{found->address, found->info.serverName, found->info.version, true,
                         found->info.id});

    QCoro::Task<> connecting = _connectWebSocket(session);
    // The socket's outcome does not change the result, and no member is used after this wait,
    // during which the notifier may go away.
    co_await std::move(connecting);
    co_return true;
}

QCoro::Task<> ServerNotifier::_connectWebSocket(quint64 session) {
    QPointer<ServerNotifier> self(this);
    // A copy, because the client's token can change while the socket opens. It is missing here
    // whenever the re-pointing cleared it.
    const std::optional<QString> token = _s.api.accessToken;
    if (!token || token->isEmpty()) {
        AppLogger::network().warning(QStringLiteral("WebSocket 连接跳过：未登录"));
        co_return;
    }
    try {
        websocket::WebSocketManager& manager = _s.webSocket;
        const auto [local, remote] = _s.user.socketAddresses();
        QCoro::Task<> opening =
            manager.open(*token, _s.user.socketDeviceId(), local, remote, _s.api.baseUrl());
        co_await std::move(opening);
        // A sign-out or another sign-in during the opening makes the session number stale; the
        // listener and the reports are then not started for it.
        if (!self || !_s.user.isCurrent(session)) {
            co_return;
        }
        // The state decides only about the log line; the steps below run either way.
        if (manager.state() == websocket::ConnectionState::connected) {
            AppLogger::general().info(QStringLiteral("WebSocket 连接成功"));
        }
        manager.startMessageListener();
        manager.sendMessage(websocket::SessionMessageType::sessionsStart,
                            websocket::Json("0,1500"));
        _s.eventHandler().startListening();
        QCoro::Task<> reporting = _s.api.reportCapabilities();
        // Comes last, so a failing report leaves the listeners running and ends as a warning.
        co_await std::move(reporting);
    } catch (const std::exception& error) {
        AppLogger::network().warning(QStringLiteral("WebSocket 连接失败"), error);
    }
}

// The deleter holds the clock and the random source, so both outlive the probe built on them.
std::shared_ptr<ServerProbe> createServerProbe(ProviderScope& scope) {
    auto clock = scope.readShared(clockProvider);
    auto random = scope.readShared(randomSourceProvider);
    return std::shared_ptr<ServerProbe>(new ServerProbe(*clock, *random),
                                        [clock, random](ServerProbe* probe) { delete probe; });
}

// The services are plain references, so the deleter keeps their owners until the notifier is
// deleted. The event handler is looked up through the scope on demand instead; once the scope is
// gone that lookup throws, which the socket step logs as a failed connection.
std::shared_ptr<ServerNotifier> createServerNotifier(ProviderScope& scope) {
    auto api = scope.readShared(embyApiProvider);
    auto user = scope.readShared(userProvider);
    auto manager = scope.readShared(webSocketManagerProvider);
    auto maintenance = scope.readShared(maintenanceModeProvider);
    auto probe = scope.readShared(serverProbeProvider);
    QPointer<ProviderScope> owner(&scope);
    ServerNotifier::Services services{
        *api,
        *user,
        *manager,
        *maintenance,
        *probe,
        [owner]() -> websocket::WebSocketEventHandler& {
            if (!owner) {
                throw std::logic_error("the event handler was asked for after its scope");
            }
            return owner->read(webSocketEventHandlerProvider).handler();
        }};
    return std::shared_ptr<ServerNotifier>(
        new ServerNotifier(std::move(services)),
        [api, user, manager, maintenance, probe](ServerNotifier* notifier) { delete notifier; });
}

// The client is held by the frame, and the scope is not used after the request suspends.
QCoro::Task<QList<api::PublicUser>> buildPublicUsers(ProviderScope& scope, std::stop_token cancel) {
    std::shared_ptr<EmbyApi> api = scope.readShared(embyApiProvider);
    const bool connected = scope.read(serverProvider).state().isConnected;
    if (!connected) {
        co_return QList<api::PublicUser>{};
    }
    try {
        QCoro::Task<QList<api::PublicUser>> reading = api->getPublicUsers();
        QList<api::PublicUser> users = co_await std::move(reading);
        if (!cancel.stop_requested()) {
            co_return users;
        }
    } catch (...) {
    }
    // Reached by a failed read and by a cancelled one, whose answer is dropped.
    co_return QList<api::PublicUser>{};
}

#include "moc_server_notifier.cpp"
