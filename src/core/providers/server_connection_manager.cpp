#include "core/providers/server_connection_manager.h"

#include <exception>
#include <optional>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/cache/auth_storage.h"
#include "core/cache/source_context.h"
#include "core/logging/app_logger.h"
#include "core/media_server/emby_server.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/core_providers.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_config_service.h"
#include "core/providers/server_notifier.h"
#include "core/providers/server_probe.h"
#include "core/providers/server_registry.h"
#include "core/providers/user_notifier.h"

namespace {

Logger& log() {
    return AppLogger::storage();
}

QString failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

bool hasScheme(const QString& address) {
    return address.startsWith(QLatin1String("http://")) ||
           address.startsWith(QLatin1String("https://"));
}

std::optional<QString> given(const QString& value) {
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// What a switch may have to put back.
struct Before {
    std::optional<QString> storedServers;
    std::optional<QString> storedActiveId;
    QString sourceServerId;
    ServerRegistryState registry;
    UserNotifier::Snapshot session;
};

QCoro::Task<> putBack(AuthStorage& storage, QString key, std::optional<QString> value) {
    try {
        QCoro::Task<> writing = value ? storage.setString(key, *value) : storage.remove(key);
        co_await std::move(writing);
    } catch (const std::exception& error) {
        // The store's memory is back already; only its table may lag.
        log().warning(QStringLiteral("恢复服务器记录失败"), error);
    }
}

}  // namespace

ServerConnectionManager::ServerConnectionManager(Services services) : _s(std::move(services)) {}

ServerConnectionManager::~ServerConnectionManager() {
    _lifetime.end();
}

QCoro::Task<bool> ServerConnectionManager::connectToServer(QString serverId) {
    QCoro::Task<bool> switching = switchTo(serverId, false);
    co_return co_await std::move(switching);
}

QCoro::Task<bool> ServerConnectionManager::switchServer(QString serverId) {
    QCoro::Task<bool> switching = switchTo(serverId, true);
    co_return co_await std::move(switching);
}

QCoro::Task<bool> ServerConnectionManager::switchTo(QString serverId, bool restoreSignIn) {
    std::optional<domain::ServerConfig> entry;
    for (const domain::ServerConfig& config : _s.servers.getAllServers()) {
        if (config.id == serverId) {
            entry = config;
            break;
        }
    }
    if (!entry) {
        throw ServerConfigError(ServerConfigError::notFound());
    }
    log().info(QStringLiteral("连接服务器: ") + entry->name + QStringLiteral(" (") + entry->url +
               QStringLiteral(")"));
    // Only a session that is still the one the switch began over is replaced.
    const quint64 startedOver = _s.user.generation();
    const LifetimeGuard guard = guardOf(_lifetime);

    std::optional<ServerProbeResult> found;
    try {
        QCoro::Task<ServerProbeResult> probing = _s.probe.probe(entry->url);
        found = co_await std::move(probing);
    } catch (...) {
        log().warning(QStringLiteral("服务器连接失败: ") + entry->name + QStringLiteral(" - ") +
                      failureText(std::current_exception()));
        co_return false;
    }
    if (!guard || !_s.user.isCurrent(startedOver)) {
        co_return false;
    }

    const Before before{_s.storage.getString(ServerConfigService::serversKey()),
                        _s.storage.getString(ServerConfigService::activeServerKey()),
                        _s.sourceContext.serverId(), _s.registry.state(), _s.user.snapshot()};
    const quint64 session = _s.user.beginSession();
    bool touchedSession = false;
    std::exception_ptr failure;
    try {
        leaveMaintenanceMode(*_s.server->api, _s.maintenance);
        QCoro::Task<> activating = _s.activeServer.setActiveServer(serverId);
        co_await std::move(activating);
        if (!guard || !_s.user.isCurrent(session)) {
            co_return false;
        }
        _s.registry.addServer(serverId, _s.server);
        QCoro::Task<> registering = _s.registry.setActiveServer(serverId);
        co_await std::move(registering);
        if (!guard) {
            co_return false;
        }
        // Every re-point goes without the token: the stored sign-in of this
        // server is restored below, or nobody is signed in.
        if (!_s.user.repoint(session, found->address, false)) {
            co_return false;
        }

        domain::ServerConfig updated = *entry;
        if (auto name = given(found->info.serverName)) {
            updated.serverName = name;
        }
        if (auto version = given(found->info.version)) {
            updated.serverVersion = version;
        }
        if (auto id = given(found->info.id)) {
            updated.serverId = id;
        }
        // The saved address keeps the scheme that worked.
        if (!hasScheme(entry->url.trimmed())) {
            updated.url = found->address;
        }
        QCoro::Task<domain::ServerConfig> updating = _s.servers.updateServer(updated);
        co_await std::move(updating);
        if (!guard || !_s.user.isCurrent(session)) {
            co_return false;
        }
        _s.activeServer.updateConfig(updated);
        log().info(QStringLiteral("服务器连接成功: ") + entry->name);

        touchedSession = true;
        if (restoreSignIn && _s.servers.getAuthInfo(serverId).isLoggedIn) {
            QCoro::Task<bool> restoring =
                _s.user.restoreAuthWithin(session, serverId, std::nullopt);
            const bool restored = co_await std::move(restoring);
            if (!guard) {
                co_return false;
            }
            if (restored) {
                co_return true;
            }
        }
        QCoro::Task<> ending = _s.user.clearSessionWithin(session);
        co_await std::move(ending);
        if (!guard) {
            co_return false;
        }
        co_return _s.user.isCurrent(session);
    } catch (...) {
        failure = std::current_exception();
    }

    log().warning(QStringLiteral("服务器连接失败: ") + entry->name + QStringLiteral(" - ") +
                  failureText(failure));
    if (!guard || !_s.user.isCurrent(session)) {
        co_return false;  // a newer session has set everything its own way
    }
    // Everything the switch moved goes back, memory first, so that nothing
    // reads a half-switched app while the table writes are on their way.
    _s.sourceContext.init(before.sourceServerId);
    _s.registry.restore(before.registry);
    _s.user.restoreSnapshot(before.session, touchedSession);
    QCoro::Task<> servers =
        putBack(_s.storage, ServerConfigService::serversKey(), before.storedServers);
    QCoro::Task<> active =
        putBack(_s.storage, ServerConfigService::activeServerKey(), before.storedActiveId);
    _s.activeServer.rebuild();
    // Nothing of the manager is touched once these are written.
    co_await std::move(servers);
    co_await std::move(active);
    co_return false;
}

std::shared_ptr<ServerConnectionManager> createServerConnectionManager(ProviderScope& scope) {
    auto servers = scope.readShared(serverConfigServiceProvider);
    scope.watch(serverConnectionManagerProvider, {&serverConfigServiceProvider});
    auto storage = scope.readShared(authStorageProvider);
    auto active = scope.readShared(activeServerProvider);
    auto registry = scope.readShared(serverRegistryProvider);
    auto context = scope.readShared(serverIdContextProvider);
    auto user = scope.readShared(userProvider);
    auto maintenance = scope.readShared(maintenanceModeProvider);
    auto probe = scope.readShared(serverProbeProvider);
    auto server = scope.readShared(embyServerProvider);
    ServerConnectionManager::Services services{*servers, *storage,     *active, *registry, *context,
                                               *user,    *maintenance, *probe,  server};
    return std::shared_ptr<ServerConnectionManager>(
        new ServerConnectionManager(std::move(services)),
        [servers, storage, active, registry, context, user, maintenance,
         probe](ServerConnectionManager* manager) { delete manager; });
}
