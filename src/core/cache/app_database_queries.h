#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>

#include "core/cache/cache_tables.h"

class AppDatabase;
namespace domain {
struct MediaItem;
struct MediaLibrary;
}  // namespace domain

// An API-cache entry whose JSON text was read back into values on the
// database's worker: the values, or the failure of reading them
// (JsonParseError for a text that is not JSON, JsonTypeError for JSON that is
// not a list of such values). The text itself never reaches the caller's
// thread.
template <typename T>
struct DecodedApiCache {
    std::optional<QList<T>> values;
    std::exception_ptr error;
};

// The typed reads and writes of the cache tables. Every row and API-cache key is
// scoped to the effective server id of the database's source context (or to the
// server id a caller passes), and single-entry reads drop entries that expired.
// All values reach SQLite as bound parameters.
class AppDatabaseQueries {
public:
    static constexpr std::chrono::seconds kRowLifetime{604'800};
    static constexpr std::chrono::seconds kApiCacheLifetime{86'400};
    // The clean-up's test of a stale row: bound with the current time's text, then
    // its microseconds since the epoch.
    static constexpr const char* kExpiredCondition =
        "julianday(expires_at) <= julianday(?) AND zirv_instant_us(expires_at) < ?";

    virtual ~AppDatabaseQueries() = default;

    // "serverId:key", with "default" while no server is active.
    QString prefixedKey(const QString& key) const;

    QCoro::Task<void> cacheApiResponse(QString json, QString key,
                                       std::optional<std::chrono::seconds> ttl = std::nullopt);
    QCoro::Task<std::optional<cache::ApiCacheData>> getApiCache(QString key);
    // The entry of `key`, as getApiCache() finds it, read back as items (the
    // cache's form of domain::MediaItem) or libraries on the worker; none
    // without an unexpired entry.
    QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> getApiCacheItems(QString key);
    QCoro::Task<std::optional<DecodedApiCache<domain::MediaLibrary>>> getApiCacheLibraries(
        QString key);
    QCoro::Task<void> deleteApiCache(QString key);
    // A LIKE match on "serverId:prefix%": "_" matches any one character and ASCII
    // letters match regardless of case, as the callers' keys expect.
    QCoro::Task<void> deleteApiCacheByPrefix(QString prefix);

    QCoro::Task<void> cacheMediaItem(QString itemId, QString json, QString name, QString serverId,
                                     QString type);
    // Many items in one transaction (the same rows as cacheMediaItem one by one).
    struct MediaItemInput {
        QString itemId, json, name, serverId, type;
    };
    QCoro::Task<void> cacheMediaItems(QList<MediaItemInput> items);
    QCoro::Task<std::optional<cache::MediaItem>> getMediaItem(QString itemId, QString serverId);
    // A row of items in one query (a query per few hundred ids): the rows found, in
    // the order of `itemIds`; an id asked for twice gives one row. Missing and
    // expired items are left out, and expired ones deleted, as getMediaItem does.
    QCoro::Task<QList<cache::MediaItem>> getMediaItems(QStringList itemIds, QString serverId);
    QCoro::Task<void> deleteMediaItem(QString itemId, QString serverId);
    // Every server's row of the item.
    QCoro::Task<void> deleteMediaItemById(QString itemId);

    // The row's season is taken from the JSON's "ParentIndexNumber".
    QCoro::Task<void> cacheEpisode(QString episodeId, std::optional<int64_t> indexNumber,
                                   QString json, QString name, QString seriesId);
    // Unexpired episodes in season, then index order (those without a number first);
    // expired ones are deleted.
    QCoro::Task<QList<cache::Episode>> getEpisodesBySeries(QString seriesId);
    QCoro::Task<void> cacheSeason(QString seasonId, std::optional<int64_t> indexNumber,
                                  QString json, QString name, QString seriesId);
    // Every season row of the series in index order, expired or not.
    QCoro::Task<QList<cache::Season>> getSeasonsBySeries(QString seriesId);
    QCoro::Task<void> cacheLibrary(QString libraryId, QString json, QString name, QString serverId,
                                   QString type);

    // Puts the user data into the cached item's and episode's JSON, when cached.
    QCoro::Task<void> updateUserData(QString itemId, QString userDataJson);
    // The merged JSON text; the stored text unchanged when either text is not a JSON object.
    static QString mergeUserData(const QString& stored, const QString& userDataJson);
    // Sets the members of `patchJson` (an object; a null member removes that
    // member) inside the "UserData" of the item's cached rows of the current
    // server, in media_items and episodes, keeping the rest of the user data,
    // the rows' names and their lifetimes. The series ids of the episode rows
    // it changed.
    QCoro::Task<QStringList> patchUserData(QString itemId, QString patchJson);
    // The patched JSON text; the stored text unchanged when either text is not a JSON object.
    static QString patchUserDataText(const QString& stored, const QString& patchJson);
    // The same patch, in every API-cache entry of the current server that lists
    // the item (the home rows, a library's pages, ...) and belongs to `userId`
    // (its key ends in "#" and the id) or to nobody (a key without "#"); the
    // entries keep their lifetimes. How many entries it changed.
    QCoro::Task<int> patchListedUserData(QString itemId, QString patchJson, QString userId);
    // The JSON text with the patch put into each object whose "Id" is `itemId`,
    // at any depth; the stored text unchanged when it holds none, or when either
    // text is not JSON (the patch must be an object).
    static QString patchListedUserDataText(const QString& stored, const QString& itemId,
                                           const QString& patchJson);

    QCoro::Task<void> clearExpiredCache();
    // Empties the eight cache tables (accounts stay) and compacts the file.
    QCoro::Task<void> clearAllCache();

    QCoro::Task<void> setAuthData(QString key, QString value);
    // The rows in one transaction: all of them are written, or none.
    QCoro::Task<void> setAuthDataRows(QList<cache::AuthDataData> rows);
    QCoro::Task<void> removeAuthData(QString key);
    QCoro::Task<QList<cache::AuthDataData>> getAllAuthData();

private:
    AppDatabase& self();
    const AppDatabase& self() const;
};
