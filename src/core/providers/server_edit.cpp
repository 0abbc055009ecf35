/*
 * Stores an edited entry first and asks the new address who answers there afterwards, so the edit
 * lasts even when the probe fails. Saving and probing suspend, and the list may change meanwhile,
 * so the outcome is applied to the entry as read afresh from the service. The answered id then
 * decides whether the stored sign-in stays or is cleared.
 */
#include "core/providers/server_edit.h"

#include <QPointer>
#include <exception>
#include <memory>

#include "core/cache/auth_storage.h"
#include "core/logging/app_logger.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_config_service.h"
#include "core/providers/server_notifier.h"
#include "core/providers/server_probe.h"

namespace {

// An unreadable list is logged and gives the same empty result as an id that is not saved; the
// caller then leaves the sign-in keys alone.
std::optional<domain::ServerConfig> savedEntry(ServerConfigService& service, const QString& id) {
    try {
        for (const domain::ServerConfig& entry : service.getAllServers()) {
            if (entry.id == id) {
                return entry;
            }
        }
    } catch (const std::exception& error) {
        AppLogger::storage().warning(QStringLiteral("服务器配置解析失败"), error);
    }
    return std::nullopt;
}

}  // namespace

QCoro::Task<domain::ServerConfig> editSavedServer(ProviderScope& scope, domain::ServerConfig config,
                                                  QString url, std::optional<QString> customName) {
    // Held across the suspensions.
    std::shared_ptr<ServerConfigNotifier> configs = scope.readShared(serverConfigsProvider);
    std::shared_ptr<ServerConfigService> service = scope.readShared(serverConfigServiceProvider);
    std::shared_ptr<AuthStorage> storage = scope.readShared(authStorageProvider);
    std::shared_ptr<ServerProbe> probe = scope.readShared(serverProbeProvider);

    // Compares the exact text: a trailing slash added to the address already counts as a move, a
    // new name alone does not.
    const bool moved = url != config.url;
    const domain::ServerConfig copy =
        config.copyWith(url, std::nullopt, std::nullopt, std::nullopt, std::move(customName));
    QCoro::Task<domain::ServerConfig> saving = configs->updateServer(copy);
    const domain::ServerConfig saved = co_await std::move(saving);
    if (!moved) {
        co_return saved;
    }

    std::optional<QString> answeredId;
    try {
        QCoro::Task<ServerProbeResult> probing = probe->probe(url);
        const ServerProbeResult found = co_await std::move(probing);
        answeredId = found.info.id;
    } catch (const std::exception& error) {
        // answeredId stays empty, which counts below as a different server.
        AppLogger::storage().warning(QStringLiteral("新服务器地址无法验证: ") + url, error);
    }

    // The entry as it stands now: gone, or moved again by a later edit, means
    // this answer speaks for nothing.
    const std::optional<domain::ServerConfig> current = savedEntry(*service, saved.id);
    if (!current || current->url != url) {
        co_return saved;
    }
    // Recorded "a1" and answered "a1" keep the sign-in; answered "b2", an empty id or no answer
    // clears it.
    const bool sameServer = answeredId && !answeredId->isEmpty() && current->serverId == answeredId;
    if (!sameServer) {
        AppLogger::storage().warning(
            QStringLiteral("服务器地址已指向另一台服务器，清除登录信息: ") +
            current->displayName());
        for (const QString& key : ServerConfigService::signInKeys(current->id)) {
            QCoro::Task<> removing = storage->remove(key);
            co_await std::move(removing);
        }
    }
    // Comes after the removal, so the entry does not take another server's id while the old token
    // is still stored. Without an answer the recorded id stays.
    if (answeredId && !answeredId->isEmpty() && current->serverId != answeredId) {
        const domain::ServerConfig recorded =
            current->copyWith(std::nullopt, std::nullopt, std::nullopt, *answeredId);
        try {
            QCoro::Task<domain::ServerConfig> recording = configs->updateServer(recorded);
            co_await std::move(recording);
        } catch (const std::exception& error) {
            // Only logged, because the edit itself is already stored.
            AppLogger::storage().warning(QStringLiteral("记录服务器ID失败"), error);
        }
    }
    co_return saved;
}
