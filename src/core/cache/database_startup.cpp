#include "core/cache/database_startup.h"

#include "core/cache/app_database.h"
#include "core/cache/auth_storage.h"
#include "core/cache/blocking_wait.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_config.h"

namespace cache {

QCoro::Task<std::shared_ptr<AppDatabase>> openDatabaseAtStartup(bool mainWindow,
                                                                std::optional<QString> file) {
    auto database = std::make_shared<AppDatabase>(nullptr, std::move(file));
    co_await database->customStatement(QStringLiteral("SELECT 1"));
    if (mainWindow)
        co_await database->clearExpiredCache();
    co_return database;
}

QCoro::Task<void> initSourceContextAtStartup(
    AppDatabase& database, std::function<std::optional<QString>()> activeServerId) {
    try {
        std::optional<QString> id;
        if (activeServerId) {
            id = activeServerId();
        } else if (AuthStorage::isInitialized()) {
            id = AuthStorage::instance().getString(QStringLiteral("active_server_id"));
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
    if (config.getInt(QStringLiteral("cache_format_version")) == kCacheFormatVersion)
        co_return;
    co_await database.clearAllCache();
    config.setInt(QStringLiteral("cache_format_version"), kCacheFormatVersion);
}

StartupDatabase runDatabaseStartup(bool mainWindow, ZirvConfig& config,
                                   std::function<std::optional<QString>()> activeServerId) {
    std::shared_ptr<AppDatabase> database;
    try {
        database = cache::blockingWait(openDatabaseAtStartup(mainWindow));
    } catch (const std::exception& e) {
        AppLogger::general().error(QStringLiteral("AppDatabase init failed"), e);
        if (mainWindow)
            throw;
        return {};
    }
    // The account storage opens before the source context reads the active server
    // from it: its first open moves older account keys out of the settings file.
    AuthStorage::initAtStartup(*database);
    try {
        cache::blockingWait(initSourceContextAtStartup(*database, std::move(activeServerId)));
        cache::blockingWait(checkCacheFormatAtStartup(*database, config));
        return {database, database->sourceContext()};
    } catch (const std::exception& e) {
        AppLogger::general().error(QStringLiteral("AppDatabase init failed"), e);
        if (mainWindow)
            throw;
        return {};
    }
}

}  // namespace cache
