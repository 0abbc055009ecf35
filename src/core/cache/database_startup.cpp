#include "core/cache/database_startup.h"

#include "core/cache/app_database.h"
#include "core/cache/auth_storage.h"
#include "core/cache/blocking_wait.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_config.h"

namespace cache {

QCoro::Task<void> probeDatabaseAtStartup(AppDatabase& database, bool mainWindow) {
    co_await database.customStatement(QStringLiteral("SELECT 1"));
    if (mainWindow)
        co_await database.clearExpiredCache();
}

QCoro::Task<std::shared_ptr<AppDatabase>> openDatabaseAtStartup(bool mainWindow,
                                                                std::optional<QString> file) {
    auto database = std::make_shared<AppDatabase>(nullptr, std::move(file));
    co_await probeDatabaseAtStartup(*database, mainWindow);
    co_return database;
}

QCoro::Task<void> initSourceContextAtStartup(
    AppDatabase& database, std::function<std::optional<QString>()> activeServerId) {
    try {
        std::optional<QString> id;
        if (activeServerId) {
            id = activeServerId();
        } else {
            for (const auto& row : co_await database.getAllAuthData()) {
                if (row.key == u"active_server_id")
                    id = row.value;
            }
        }
        if (id && !id->isEmpty())
            database.sourceContext()->init(*id);
    } catch (const std::exception& e) {
        AppLogger::storage().error(QStringLiteral("ServerIdContext init failed"), e);
    }
}

QCoro::Task<void> checkCacheFormatAtStartup(AppDatabase& database, ZirvConfig& config) {
    const auto stored = config.getInt(QStringLiteral("cache_format_version"));
    if (stored == kCacheFormatVersion)
        co_return;
    co_await database.clearAllCache();
    config.setInt(QStringLiteral("cache_format_version"), kCacheFormatVersion);
    AppLogger::general().info(QStringLiteral("缓存格式更新: ") +
                              QString::number(stored.value_or(0)) + QStringLiteral(" -> ") +
                              QString::number(kCacheFormatVersion) + QStringLiteral("，已清空"));
}

StartupDatabase runDatabaseStartup(bool mainWindow, ZirvConfig& config,
                                   std::function<std::optional<QString>()> activeServerId) {
    // The database object exists whatever its probe gives: the account storage and
    // the provider scope are handed this one.
    auto database = std::make_shared<AppDatabase>();
    try {
        cache::blockingWait(probeDatabaseAtStartup(*database, mainWindow));
    } catch (const std::exception& e) {
        AppLogger::general().error(QStringLiteral("Database init failed"), e);
        if (mainWindow)
            throw;
    }
    // In every window, also after a failed probe; its failure ("AuthStorage init
    // failed") ends start-up in every window. It opens before the source context
    // reads the active server from it: its first open moves older account keys out
    // of the settings file.
    std::shared_ptr<AuthStorage> storage = AuthStorage::initAtStartup(*database, config);
    if (!activeServerId) {
        activeServerId = [storage] {
            return storage->getString(QStringLiteral("active_server_id"));
        };
    }
    cache::blockingWait(initSourceContextAtStartup(*database, std::move(activeServerId)));
    // The cache-format check is not a guarded step: its failure ends start-up too.
    cache::blockingWait(checkCacheFormatAtStartup(*database, config));
    return {database, database->sourceContext(), std::move(storage)};
}

}  // namespace cache
