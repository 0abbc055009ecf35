/*
 * Stores, reads and deletes the rows of the cache tables and the auth data as jobs on the
 * database's workers. A write fixes its keys and stamps on the calling side, then upserts them in
 * the job; batches share one transaction. A read of expiring rows goes through readOrSettle(): its
 * first pass, with `mayWrite` false, gives up with nothing at a stale or unreadable row, and the
 * second, on the writing worker, deletes such rows and must give a result. Jobs hold copies of
 * their arguments but only a reference to the database, which has to outlive them.
 */
#include "core/cache/app_database_queries.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QHash>
#include <cstring>

#include "core/cache/app_database.h"
#include "core/cache/app_database_query_steps.h"
#include "core/logging/app_logger.h"

using cache::Connection;
using cache::SqlValue;
using namespace cache::query_steps;

namespace {

// The rows of `ids` (no id twice) in their order; nothing when an expired row
// was met and `mayWrite` is false, else the expired rows are deleted.
std::optional<QList<cache::MediaItem>> readItemRow(AppDatabase& db, Connection& c,
                                                   const QStringList& ids, const QString& serverId,
                                                   const ZirvDateTime& now, bool mayWrite) {
    // Chunks of at most 512 ids, far under SQLite's limit of bound values. A chunk's
    // list is padded with NULLs (which match nothing) to a power of two, so that a
    // few kept statements serve rows of every length.
    const int limit = sqlite3_limit(c.db().getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1) - 1;
    // One parameter belongs to the server id, hence the 1 taken off the limit. Halving keeps
    // `chunk` a power of two, so the padded width below cannot exceed it: with a limit of 250, 249
    // remain and `chunk` goes 512, 256, 128.
    int chunk = 512;
    while (chunk > limit)
        chunk /= 2;
    const std::string server = serverId.toStdString();
    QHash<QString, cache::MediaItem> found;
    found.reserve(ids.size());
    QStringList expired;
    BadRows bad;
    for (qsizetype from = 0; from < ids.size(); from += chunk) {
        const int count = int(std::min<qsizetype>(chunk, ids.size() - from));
        // 700 ids make two chunks: 512 with width 512, then 188 with width 256. The 68 places past
        // `count` get no value here, so none may linger in the kept statement from an earlier,
        // longer list.
        int width = 1;
        while (width < count)
            width *= 2;
        std::string sql =
            "SELECT rowid, * FROM media_items WHERE server_id = ? AND source_type = 'emby' AND id "
            "IN (?";
        for (int i = 1; i < width; ++i)
            sql += ", ?";
        sql += ')';
        auto& stmt = c.prepare(sql);
        const cache::ResetOnExit reset(stmt);
        stmt.bind(1, server);
        for (int i = 0; i < count; ++i)
            stmt.bind(i + 2, ids[from + i].toStdString());
        while (stmt.executeStep()) {
            std::optional<cache::MediaItem> row = bad.read(db.mediaItems, stmt);
            if (!row || isExpired(row->expiresAt, now)) {
                // One stale or unreadable row drops the whole first pass, even with good rows
                // already found, since the second reads all ids again.
                if (!mayWrite)
                    return std::nullopt;
                // An unreadable row has no id to note; `bad` kept its rowid for drop().
                if (row)
                    expired << row->id;
            } else {
                const QString id = row->id;
                found.insert(id, std::move(*row));
            }
        }
    }
    // Deleting waits until the last chunk's statement is reset. Without `mayWrite` there is
    // nothing to delete here, as the loop would have returned.
    bad.drop(db, c, "media_items");
    for (const QString& id : std::as_const(expired)) {
        db.logFromWorker(LogLevel::Debug, u"媒体项缓存已过期: " + id);
        c.execute("DELETE FROM media_items WHERE id = ? AND server_id = ?", {id, serverId});
    }
    QList<cache::MediaItem> rows;
    rows.reserve(found.size());
    // Ids without a usable row are passed over. Moving out of `found` relies on unique ids: a
    // second occurrence would take an emptied row.
    for (const QString& id : ids) {
        auto it = found.find(id);
        if (it != found.end())
            rows.append(std::move(*it));
    }
    return rows;
}

// The item's own fields; the stamps are added by the caller.
cache::MediaItemsCompanion itemCompanion(const AppDatabaseQueries::MediaItemInput& in) {
    // Leaves `cachedAt` and `expiresAt` unset, so that a batch can append its shared stamps
    // instead of having them written for each item.
    return cache::MediaItemsCompanion{.id = in.itemId,
                                      .serverId = in.serverId,
                                      .sourceType = kEmby,
                                      .name = in.name,
                                      .type = in.type,
                                      .jsonData = in.json};
}

}  // namespace

AppDatabase& AppDatabaseQueries::self() {
    return static_cast<AppDatabase&>(*this);
}
const AppDatabase& AppDatabaseQueries::self() const {
    return static_cast<const AppDatabase&>(*this);
}

QString AppDatabaseQueries::prefixedKey(const QString& key) const {
    // For server "s1" and key "home" this gives "s1:home". Callers build it before submitting a
    // job, so a later switch of server does not redirect a job already queued.
    return self().sourceContext()->effectiveServerId() + u':' + key;
}

QCoro::Task<void> AppDatabaseQueries::cacheApiResponse(QString json, QString key,
                                                       std::optional<std::chrono::seconds> ttl) {
    AppDatabase& db = self();
    // Without a `ttl` the entry lives 86,400 seconds, one day. The lifetime counts from this call,
    // not from when the worker writes the row.
    const cache::ApiCacheCompanion row{
        .cacheKey = prefixedKey(key),
        .sourceType = kEmby,
        .jsonData = json,
        .cachedAt = db.now(),
        .expiresAt = db.now().addSecs(ttl.value_or(kApiCacheLifetime).count())};
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.apiCache.info(), db.apiCache.write(row)); });
}

namespace cache::query_steps {

// One entry of the API cache for a read of readOrSettle(): the entry, none
// (Result()) for a miss, or nothing at all when the read met a bad or expired
// row and `mayWrite` is false.
std::optional<std::optional<cache::ApiCacheData>> readApiCacheRow(AppDatabase& db, Connection& c,
                                                                  const std::string& cacheKey,
                                                                  const ZirvDateTime& now,
                                                                  bool mayWrite) {
    using Result = std::optional<cache::ApiCacheData>;
    // With `mayWrite` true every path must return an engaged outer optional, because
    // readOrSettle() dereferences the second pass's result unchecked.
    BadRows bad;
    std::optional<cache::ApiCacheData> row;
    {
        // The inner block ends the statement's use: `reset` runs before rows of the same table are
        // deleted below.
        auto& stmt = c.prepare("SELECT rowid, * FROM api_cache WHERE cache_key = ?");
        const cache::ResetOnExit reset(stmt);
        stmt.bind(1, cacheKey);
        // Result() is a known miss and ends the read after one pass; std::nullopt would send it on
        // to the writing worker.
        if (!stmt.executeStep())
            return Result();
        row = bad.read(db.apiCache, stmt);
    }
    if (!row) {
        if (!mayWrite)
            return std::nullopt;
        bad.drop(db, c, "api_cache");
        return Result();
    }
    // The comparison is strict: an entry whose expiry equals `now` is still served, one that
    // expired a microsecond earlier is not.
    if (isExpired(row->expiresAt, now)) {
        if (!mayWrite)
            return std::nullopt;
        c.execute("DELETE FROM api_cache WHERE cache_key = ?", {QString::fromStdString(cacheKey)});
        return Result();
    }
    return Result(std::move(*row));
}

}  // namespace cache::query_steps

QCoro::Task<std::optional<cache::ApiCacheData>> AppDatabaseQueries::getApiCache(QString key) {
    AppDatabase& db = self();
    const std::string cacheKey = prefixedKey(key).toStdString();
    // One moment serves both passes: an entry renewed between them expires after it and is
    // returned, not deleted.
    const ZirvDateTime now = db.now();
    using Result = std::optional<cache::ApiCacheData>;
    return readOrSettle<Result>(
        db, [&db, cacheKey, now](Connection& c, bool mayWrite) -> std::optional<Result> {
            return readApiCacheRow(db, c, cacheKey, now, mayWrite);
        });
}

QCoro::Task<void> AppDatabaseQueries::deleteApiCache(QString key) {
    const QString cacheKey = prefixedKey(key);
    return self().run([cacheKey](Connection& c) {
        c.execute("DELETE FROM api_cache WHERE cache_key = ?", {cacheKey});
    });
}

QCoro::Task<void> AppDatabaseQueries::deleteApiCacheByPrefix(QString prefix) {
    // For server "s1" the prefix "lib" gives "s1:lib%"; an empty prefix gives "s1:%" and so clears
    // all entries of that server.
    const QString pattern = prefixedKey(prefix) + u'%';
    return self().run([pattern](Connection& c) {
        c.execute("DELETE FROM api_cache WHERE cache_key LIKE ?", {pattern});
    });
}

QCoro::Task<void> AppDatabaseQueries::cacheMediaItem(QString itemId, QString json, QString name,
                                                     QString serverId, QString type) {
    AppDatabase& db = self();
    // The braces fill MediaItemInput by position, and all five fields are strings, so a swapped
    // pair would compile and store values in the wrong columns.
    auto row = itemCompanion({itemId, json, name, serverId, type});
    row.cachedAt = db.now();
    row.expiresAt = db.now().addSecs(kRowLifetime.count());
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.mediaItems.info(), db.mediaItems.write(row)); });
}

QCoro::Task<void> AppDatabaseQueries::cacheMediaItems(QList<MediaItemInput> items) {
    AppDatabase& db = self();
    // The rows commit together, so they carry the stamps of one moment.
    const ZirvDateTime cachedAt = db.now();
    const ZirvDateTime expiresAt = db.now().addSecs(kRowLifetime.count());
    return db.run([&db, items = std::move(items), cachedAt, expiresAt](Connection& c) {
        // The stamps' texts are made once and follow each item's fields, in the
        // columns' order of a whole record.
        const cache::ColumnValues stamps =
            db.mediaItems.write({.cachedAt = cachedAt, .expiresAt = expiresAt});
        // IMMEDIATE takes the write lock at the start rather than at the first upsert. An
        // exception before commit() rolls the batch back, so no item of it is stored.
        SQLite::Transaction tx(c.db(), SQLite::TransactionBehavior::IMMEDIATE);
        // One Upserter serves the loop: itemCompanion() sets the same columns each time, so the
        // statement is looked up once instead of per item.
        Upserter upsertItem(c, db.mediaItems.info());
        for (const auto& in : items) {
            cache::ColumnValues values = db.mediaItems.write(itemCompanion(in));
            values.insert(values.end(), stamps.begin(), stamps.end());
            upsertItem(values);
        }
        tx.commit();
    });
}

QCoro::Task<std::optional<cache::MediaItem>> AppDatabaseQueries::getMediaItem(QString itemId,
                                                                              QString serverId) {
    AppDatabase& db = self();
    const ZirvDateTime now = db.now();
    using Result = std::optional<cache::MediaItem>;
    return readOrSettle<Result>(
        db, [&db, itemId, serverId, now](Connection& c, bool mayWrite) -> std::optional<Result> {
            BadRows bad;
            std::optional<cache::MediaItem> row;
            {
                auto& stmt = c.prepare(
                    "SELECT rowid, * FROM media_items WHERE id = ? AND server_id = ? AND "
                    "source_type = 'emby'");
                const cache::ResetOnExit reset(stmt);
                stmt.bind(1, itemId.toStdString());
                stmt.bind(2, serverId.toStdString());
                if (!stmt.executeStep())
                    return Result();
                row = bad.read(db.mediaItems, stmt);
            }
            if (!row) {
                if (!mayWrite)
                    return std::nullopt;
                bad.drop(db, c, "media_items");
                return Result();
            }
            if (isExpired(row->expiresAt, now)) {
                if (!mayWrite)
                    return std::nullopt;
                // Reached only in the writing pass, so the two passes report an expiry once.
                db.logFromWorker(LogLevel::Debug, u"媒体项缓存已过期: " + itemId);
                c.execute("DELETE FROM media_items WHERE id = ? AND server_id = ?",
                          {itemId, serverId});
                return Result();
            }
            return Result(std::move(*row));
        });
}

QCoro::Task<QList<cache::MediaItem>> AppDatabaseQueries::getMediaItems(QStringList itemIds,
                                                                       QString serverId) {
    AppDatabase& db = self();
    const ZirvDateTime now = db.now();
    // readItemRow() needs unique ids. The first occurrence stays: "b", "a", "b" becomes "b", "a".
    itemIds.removeDuplicates();
    return readOrSettle<QList<cache::MediaItem>>(
        db, [&db, itemIds, serverId, now](Connection& c, bool mayWrite) {
            return readItemRow(db, c, itemIds, serverId, now, mayWrite);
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

QCoro::Task<void> AppDatabaseQueries::clearExpiredCache() {
    AppDatabase& db = self();
    const ZirvDateTime now = db.now();
    return db.run([&db, now](Connection& c) {
        const std::vector<SqlValue> bound{now.toSqlText(), int64_t(now.microsecondsSinceEpoch())};
        // Each table named here needs an `expires_at` column. Table names cannot be bound as
        // parameters, so they are joined into the SQL and must stay constants.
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
        // Deleting only frees pages inside the file; VACUUM rebuilds it without them. SQLite
        // refuses VACUUM within a transaction, so the deletions above cannot be wrapped in one
        // that spans it.
        c.db().exec("VACUUM");
        db.logFromWorker(LogLevel::Info, QStringLiteral("所有缓存已清空"));
    });
}

QCoro::Task<void> AppDatabaseQueries::setAuthData(QString key, QString value) {
    AppDatabase& db = self();
    // No server prefix and no stamps: these keys are shared by all servers, and neither clean-up
    // above touches their table.
    const cache::AuthDataData row{key, value};
    return db.run(
        [&db, row](Connection& c) { upsert(c, db.authData.info(), db.authData.write(row)); });
}

QCoro::Task<void> AppDatabaseQueries::setAuthDataRows(QList<cache::AuthDataData> rows) {
    AppDatabase& db = self();
    return db.run([&db, rows = std::move(rows)](Connection& c) {
        SQLite::Transaction tx(c.db(), SQLite::TransactionBehavior::IMMEDIATE);
        Upserter upsertRow(c, db.authData.info());
        for (const cache::AuthDataData& row : rows)
            upsertRow(db.authData.write(row));
        tx.commit();
    });
}

QCoro::Task<void> AppDatabaseQueries::removeAuthData(QString key) {
    return self().run(
        [key](Connection& c) { c.execute("DELETE FROM auth_data WHERE key = ?", {key}); });
}

QCoro::Task<QList<cache::AuthDataData>> AppDatabaseQueries::getAllAuthData() {
    AppDatabase& db = self();
    return db.run([&db](Connection& c) {
        // No rowid is selected because readAll() does not use BadRows: one row the reader refuses
        // fails the whole call. Without ORDER BY the order of the rows is unspecified.
        auto& stmt = c.prepare("SELECT * FROM auth_data");
        return readAll<cache::AuthDataData>(stmt, db.authData);
    });
}
