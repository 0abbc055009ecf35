/*
 * Forwards item removals and user data patches to the database, and notes changed items in a set
 * held only in memory. The calls that reach the database are coroutines which suspend until it has
 * finished, while markStale works at once. Clearing goes on to touch the settings after its wait,
 * so it checks first that the service still exists.
 */
#include "core/cache/media_cache_service.h"

#include <QFileInfo>

#include "core/cache/app_database.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"

MediaCacheService::MediaCacheService(AppDatabase& database, ZirvConfig& config)
    : _database(database), _config(config) {}

MediaCacheService::~MediaCacheService() {
    _lifetime.end();
}

QCoro::Task<> MediaCacheService::invalidateMediaItem(QString itemId) {
    co_await _database.deleteMediaItemById(itemId);
}

// Marking an item twice leaves one key. With no source context, item 42 becomes
// "media_item_default_42".
void MediaCacheService::markStale(const QString& itemId) {
    const auto& context = _database.sourceContext();
    const QString server = context ? context->effectiveServerId() : QStringLiteral("default");
    _staleKeys.insert(QStringLiteral("media_item_") + server + QLatin1Char('_') + itemId);
}

QCoro::Task<> MediaCacheService::updateUserData(QString itemId, websocket::Json userData) {
    AppLogger::emby().debug(QStringLiteral("更新用户数据: ") + itemId);
    co_await _database.updateUserData(itemId, QString::fromStdString(userData.dump()));
}

QCoro::Task<qint64> MediaCacheService::getDatabaseFileSize() const {
    qint64 total = 0;
    try {
        const QString path = ZirvPaths::instance().databaseFile();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QFileInfo file(path + suffix);
            // SQLite may not have created a companion file, which then adds nothing to the sum.
            if (file.exists()) {
                total += file.size();
            }
        }
    } catch (...) {
        total = 0;
    }
    co_return total;
}

QCoro::Task<> MediaCacheService::clearAllCache() {
    const LifetimeGuard guard = guardOf(_lifetime);
    co_await _database.clearAllCache();
    // The service may be gone after the wait, and _config is reached through it.
    if (!guard) {
        co_return;
    }
    _config.remove(QStringLiteral("dominant_colors"));
    AppLogger::emby().info(QStringLiteral("所有缓存已清空"));
}
