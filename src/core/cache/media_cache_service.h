#pragma once

#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/utils/lifetime_guard.h"
#include "core/websocket/event_handler_services.h"

class AppDatabase;
class ZirvConfig;

// The cache facade for server events and the settings page: drops and patches
// cached items, notes changed ones, reports the database's size and clears it.
class MediaCacheService : public websocket::ItemCacheSink {
public:
    MediaCacheService(AppDatabase& database, ZirvConfig& config);
    ~MediaCacheService() override;

    // Every server's rows of the item. Database failures reach the caller.
    QCoro::Task<> invalidateMediaItem(QString itemId) override;
    // Adds "media_item_<server>_<id>" to the in-memory stale set.
    void markStale(const QString& itemId) override;
    // Merges `userData` (a JSON object) into the item's cached item and episode rows.
    QCoro::Task<> updateUserData(QString itemId, websocket::Json userData) override;
    // Bytes of the database file and its "-wal" and "-shm" companions; 0 on any failure.
    QCoro::Task<qint64> getDatabaseFileSize() const;
    // Empties the cache tables (accounts stay) and forgets the dominant colours.
    QCoro::Task<> clearAllCache();

    const QSet<QString>& staleKeys() const { return _staleKeys; }

private:
    AppDatabase& _database;
    ZirvConfig& _config;
    QSet<QString> _staleKeys;
    Lifetime _lifetime;
};
