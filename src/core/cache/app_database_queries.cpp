#include "core/cache/app_database_queries.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "core/cache/app_database.h"
#include "core/cache/app_database_run.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"

using cache::Connection;
using cache::SqlValue;

namespace {

const QString kEmby = QStringLiteral("emby");

// The expiry test of the clean-up, bound with the current time's text and then its
// microseconds. Instants are compared, not texts, so rows written under another UTC
// offset still expire at the same moment. julianday() keeps only milliseconds (it
// rounds), so it only narrows the rows through its index; the exact comparison is
// the database's zirv_instant_us(), to the microsecond like the stamps themselves.
// A row is stale once its expiry lies before the current time.
constexpr const char* kExpired = AppDatabaseQueries::kExpiredCondition;

bool isExpired(const ZirvDateTime& expiresAt, const ZirvDateTime& now) {
    return expiresAt.isBefore(now);
}

void upsert(Connection& c, const cache::TableInfo& table, const cache::ColumnValues& values) {
    cache::validateInsert(table, values);
    std::vector<SqlValue> bound;
    bound.reserve(values.size());
    for (const auto& v : values)
        bound.push_back(v.second);
    c.execute(cache::upsertSql(table, values), bound);
}

template <typename Row, typename Table>
QList<Row> readAll(SQLite::Statement& stmt, const Table& table) {
    QList<Row> rows;
    while (stmt.executeStep())
        rows.append(table.read(stmt));
    stmt.reset();
    return rows;
}

cache::MediaItemsCompanion itemCompanion(const AppDatabaseQueries::MediaItemInput& in,
                                         const ZirvDateTime& cachedAt,
                                         const ZirvDateTime& expiresAt) {
    return cache::MediaItemsCompanion{.id = in.itemId,
                                      .serverId = in.serverId,
                                      .sourceType = kEmby,
                                      .name = in.name,
                                      .type = in.type,
                                      .jsonData = in.json,
                                      .cachedAt = cachedAt,
                                      .expiresAt = expiresAt};
}

// The episode's season as the cached JSON gives it; the same rule the upgrade
// uses to fill the column of older rows: an integer "ParentIndexNumber" or none.
std::optional<int64_t> seasonNumberOf(const QString& episodeJson) {
    const auto parsed = nlohmann::json::parse(episodeJson.toStdString(), nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    const auto it = parsed.find("ParentIndexNumber");
    if (it == parsed.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<int64_t>();
}

}  // namespace

AppDatabase& AppDatabaseQueries::self() {
    return static_cast<AppDatabase&>(*this);
}
const AppDatabase& AppDatabaseQueries::self() const {
    return static_cast<const AppDatabase&>(*this);
}

QString AppDatabaseQueries::prefixedKey(const QString& key) const {
    return self().sourceContext()->effectiveServerId() + u':' + key;
}

QCoro::Task<void> AppDatabaseQueries::cacheApiResponse(QString json, QString key,
                                                       std::optional<std::chrono::seconds> ttl) {
    AppDatabase& db = self();
    const cache::ApiCacheCompanion row{
        .cacheKey = prefixedKey(key),
        .sourceType = kEmby,
        .jsonData = json,
        .cachedAt = db.now(),
        .expiresAt = db.now().addSecs(ttl.value_or(kApiCacheLifetime).count())};
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.apiCache.info(), db.apiCache.write(row)); });
}

QCoro::Task<std::optional<cache::ApiCacheData>> AppDatabaseQueries::getApiCache(QString key) {
    AppDatabase& db = self();
    const std::string cacheKey = prefixedKey(key).toStdString();
    const ZirvDateTime now = db.now();
    return db.run([&db, cacheKey, now](Connection& c) -> std::optional<cache::ApiCacheData> {
        auto& stmt = c.prepare("SELECT * FROM api_cache WHERE cache_key = ?");
        stmt.bind(1, cacheKey);
        if (!stmt.executeStep())
            return std::nullopt;
        auto row = db.apiCache.read(stmt);
        stmt.reset();
        if (isExpired(row.expiresAt, now)) {
            c.execute("DELETE FROM api_cache WHERE cache_key = ?",
                      {QString::fromStdString(cacheKey)});
            return std::nullopt;
        }
        return row;
    });
}

QCoro::Task<void> AppDatabaseQueries::deleteApiCache(QString key) {
    const QString cacheKey = prefixedKey(key);
    return self().run([cacheKey](Connection& c) {
        c.execute("DELETE FROM api_cache WHERE cache_key = ?", {cacheKey});
    });
}

QCoro::Task<void> AppDatabaseQueries::deleteApiCacheByPrefix(QString prefix) {
    const QString pattern = prefixedKey(prefix) + u'%';
    return self().run([pattern](Connection& c) {
        c.execute("DELETE FROM api_cache WHERE cache_key LIKE ?", {pattern});
    });
}

QCoro::Task<void> AppDatabaseQueries::cacheMediaItem(QString itemId, QString json, QString name,
                                                     QString serverId, QString type) {
    AppDatabase& db = self();
    const auto row = itemCompanion({itemId, json, name, serverId, type}, db.now(),
                                   db.now().addSecs(kRowLifetime.count()));
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.mediaItems.info(), db.mediaItems.write(row)); });
}

QCoro::Task<void> AppDatabaseQueries::cacheMediaItems(QList<MediaItemInput> items) {
    AppDatabase& db = self();
    std::vector<cache::MediaItemsCompanion> rows;
    rows.reserve(size_t(items.size()));
    for (const auto& in : items) {
        rows.push_back(itemCompanion(in, db.now(), db.now().addSecs(kRowLifetime.count())));
    }
    return db.run([&db, rows = std::move(rows)](Connection& c) {
        SQLite::Transaction tx(c.db(), SQLite::TransactionBehavior::IMMEDIATE);
        for (const auto& row : rows)
            upsert(c, db.mediaItems.info(), db.mediaItems.write(row));
        tx.commit();
    });
}

QCoro::Task<std::optional<cache::MediaItem>> AppDatabaseQueries::getMediaItem(QString itemId,
                                                                              QString serverId) {
    AppDatabase& db = self();
    const ZirvDateTime now = db.now();
    return db.run([&db, itemId, serverId, now](Connection& c) -> std::optional<cache::MediaItem> {
        auto& stmt = c.prepare(
            "SELECT * FROM media_items WHERE id = ? AND server_id = ? AND source_type = 'emby'");
        stmt.bind(1, itemId.toStdString());
        stmt.bind(2, serverId.toStdString());
        if (!stmt.executeStep())
            return std::nullopt;
        auto row = db.mediaItems.read(stmt);
        stmt.reset();
        if (isExpired(row.expiresAt, now)) {
            db.logFromWorker(LogLevel::Debug, u"媒体项缓存已过期: " + itemId);
            c.execute("DELETE FROM media_items WHERE id = ? AND server_id = ?", {itemId, serverId});
            return std::nullopt;
        }
        return row;
    });
}

QCoro::Task<void> AppDatabaseQueries::deleteMediaItem(QString itemId, QString serverId) {
    return self().run([itemId, serverId](Connection& c) {
        c.execute("DELETE FROM media_items WHERE id = ? AND server_id = ?", {itemId, serverId});
    });
}

QCoro::Task<void> AppDatabaseQueries::deleteMediaItemById(QString itemId) {
    return self().run(
        [itemId](Connection& c) { c.execute("DELETE FROM media_items WHERE id = ?", {itemId}); });
}

QCoro::Task<void> AppDatabaseQueries::cacheEpisode(QString episodeId,
                                                   std::optional<int64_t> indexNumber, QString json,
                                                   QString name, QString seriesId) {
    AppDatabase& db = self();
    const cache::EpisodesCompanion row{.id = episodeId,
                                       .serverId = db.sourceContext()->effectiveServerId(),
                                       .sourceType = kEmby,
                                       .seriesId = seriesId,
                                       .seasonId = std::optional<QString>(),
                                       .indexNumber = indexNumber,
                                       .name = name,
                                       .jsonData = json,
                                       .cachedAt = db.now(),
                                       .expiresAt = db.now().addSecs(kRowLifetime.count()),
                                       .parentIndexNumber = seasonNumberOf(json)};
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.episodes.info(), db.episodes.write(row)); });
}

QCoro::Task<QList<cache::Episode>> AppDatabaseQueries::getEpisodesBySeries(QString seriesId) {
    AppDatabase& db = self();
    const QString serverId = db.sourceContext()->effectiveServerId();
    const ZirvDateTime now = db.now();
    return db.run([&db, seriesId, serverId, now](Connection& c) {
        auto& stmt = c.prepare(
            "SELECT * FROM episodes WHERE series_id = ? AND server_id = ? "
            "AND source_type = 'emby' ORDER BY parent_index_number ASC, index_number ASC");
        stmt.bind(1, seriesId.toStdString());
        stmt.bind(2, serverId.toStdString());
        QList<cache::Episode> fresh;
        nlohmann::json expiredIds = nlohmann::json::array();
        while (stmt.executeStep()) {
            cache::Episode row = db.episodes.read(stmt);
            if (isExpired(row.expiresAt, now))
                expiredIds.push_back(row.id.toStdString());
            else
                fresh.append(std::move(row));
        }
        stmt.reset();
        if (!expiredIds.empty()) {
            // By id alone: an expired episode goes from every server's scope at once.
            c.execute("DELETE FROM episodes WHERE id IN (SELECT value FROM json_each(?))",
                      {QString::fromStdString(expiredIds.dump())});
        }
        return fresh;
    });
}

QCoro::Task<void> AppDatabaseQueries::cacheSeason(QString seasonId,
                                                  std::optional<int64_t> indexNumber, QString json,
                                                  QString name, QString seriesId) {
    AppDatabase& db = self();
    const cache::SeasonsCompanion row{.id = seasonId,
                                      .serverId = db.sourceContext()->effectiveServerId(),
                                      .sourceType = kEmby,
                                      .seriesId = seriesId,
                                      .indexNumber = indexNumber,
                                      .name = name,
                                      .jsonData = json,
                                      .cachedAt = db.now(),
                                      .expiresAt = db.now().addSecs(kRowLifetime.count())};
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.seasons.info(), db.seasons.write(row)); });
}

QCoro::Task<QList<cache::Season>> AppDatabaseQueries::getSeasonsBySeries(QString seriesId) {
    AppDatabase& db = self();
    const QString serverId = db.sourceContext()->effectiveServerId();
    return db.run([&db, seriesId, serverId](Connection& c) {
        auto& stmt = c.prepare(
            "SELECT * FROM seasons WHERE series_id = ? AND server_id = ? AND source_type = 'emby' "
            "ORDER BY index_number ASC");
        stmt.bind(1, seriesId.toStdString());
        stmt.bind(2, serverId.toStdString());
        return readAll<cache::Season>(stmt, db.seasons);
    });
}

QCoro::Task<void> AppDatabaseQueries::cacheLibrary(QString libraryId, QString json, QString name,
                                                   QString serverId, QString type) {
    AppDatabase& db = self();
    const cache::LibrariesCompanion row{.id = libraryId,
                                        .serverId = serverId,
                                        .sourceType = kEmby,
                                        .name = name,
                                        .type = type,
                                        .jsonData = json,
                                        .cachedAt = db.now(),
                                        .expiresAt = db.now().addSecs(kRowLifetime.count())};
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.libraries.info(), db.libraries.write(row)); });
}

QString AppDatabaseQueries::mergeUserData(const QString& stored, const QString& userDataJson) {
    using nlohmann::ordered_json;
    try {
        ordered_json item = ordered_json::parse(stored.toStdString());
        ordered_json userData = ordered_json::parse(userDataJson.toStdString());
        if (!item.is_object() || !userData.is_object())
            return stored;
        item["UserData"] = userData;
        for (const char* key : {"PlaybackPositionTicks", "Played", "IsFavorite"}) {
            item[key] = userData.contains(key) ? userData[key] : ordered_json(nullptr);
        }
        return QString::fromStdString(item.dump());
    } catch (const nlohmann::json::exception&) {
        return stored;
    }
}

QCoro::Task<void> AppDatabaseQueries::updateUserData(QString itemId, QString userDataJson) {
    AppLogger::emby().debug(u"更新用户数据: " + itemId);
    const QString serverId = self().sourceContext()->effectiveServerId();
    return self().run([itemId, serverId, userDataJson](Connection& c) {
        for (const char* table : {"media_items", "episodes"}) {
            auto& select = c.prepare(std::string("SELECT json_data FROM ") + table +
                                     " WHERE id = ? AND server_id = ?");
            select.bind(1, itemId.toStdString());
            select.bind(2, serverId.toStdString());
            if (!select.executeStep()) {
                select.reset();
                continue;
            }
            const QString stored = QString::fromStdString(select.getColumn(0).getString());
            select.reset();
            c.execute(std::string("UPDATE ") + table +
                          " SET json_data = ? WHERE id = ? AND server_id = ?",
                      {mergeUserData(stored, userDataJson), itemId, serverId});
        }
    });
}

QCoro::Task<void> AppDatabaseQueries::clearExpiredCache() {
    AppDatabase& db = self();
    const ZirvDateTime now = db.now();
    return db.run([&db, now](Connection& c) {
        const std::vector<SqlValue> bound{now.toSqlText(), int64_t(now.microsecondsSinceEpoch())};
        for (const char* table : {"media_items", "episodes", "seasons", "playback_infos",
                                  "library_items", "libraries", "image_cache", "api_cache"}) {
            c.execute(std::string("DELETE FROM ") + table + " WHERE " + kExpired, bound);
        }
        db.logFromWorker(LogLevel::Info, QStringLiteral("过期缓存已清理"));
    });
}

QCoro::Task<void> AppDatabaseQueries::clearAllCache() {
    AppDatabase& db = self();
    return db.run([&db](Connection& c) {
        for (const char* table : {"media_items", "episodes", "seasons", "libraries",
                                  "library_items", "playback_infos", "api_cache", "image_cache"}) {
            c.execute(std::string("DELETE FROM ") + table);
        }
        c.db().exec("VACUUM");
        db.logFromWorker(LogLevel::Info, QStringLiteral("所有缓存已清空"));
    });
}

QCoro::Task<void> AppDatabaseQueries::setAuthData(QString key, QString value) {
    AppDatabase& db = self();
    const cache::AuthDataData row{key, value};
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.authData.info(), db.authData.write(row)); });
}

QCoro::Task<void> AppDatabaseQueries::removeAuthData(QString key) {
    return self().run(
        [key](Connection& c) { c.execute("DELETE FROM auth_data WHERE key = ?", {key}); });
}

QCoro::Task<QList<cache::AuthDataData>> AppDatabaseQueries::getAllAuthData() {
    AppDatabase& db = self();
    return db.run([&db](Connection& c) {
        auto& stmt = c.prepare("SELECT * FROM auth_data");
        return readAll<cache::AuthDataData>(stmt, db.authData);
    });
}
