#include "core/cache/app_database_queries.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QHash>
#include <cstring>

#include "core/cache/app_database.h"
#include "core/cache/app_database_run.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/json_read.h"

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

// A row the table's reader refused (a date that is no date, a NULL where none
// may stand, JSON nested past what any reader accepts): it counts as a miss, and
// the writing worker deletes it, so that one bad row fails neither a list nor
// the connection. Rows are selected with their rowid first, which finds the row
// whatever its other columns hold.
struct BadRows {
    std::vector<int64_t> rowids;
    QStringList errors;

    template <typename Table>
    auto read(const Table& table, SQLite::Statement& stmt)
        -> std::optional<decltype(table.read(stmt))> {
        try {
            return table.read(stmt);
        } catch (const std::exception& e) {
            rowids.push_back(stmt.getColumn(0).getInt64());
            errors << QString::fromUtf8(e.what());
            return std::nullopt;
        }
    }

    // On the writing worker, after the reading statement was reset.
    void drop(AppDatabase& db, Connection& c, const char* table) const {
        for (size_t i = 0; i < rowids.size(); ++i) {
            db.logFromWorker(LogLevel::Warning, u"缓存行无法读取，已删除: " +
                                                    QString::fromLatin1(table) + u" | " +
                                                    errors[qsizetype(i)]);
            c.execute(std::string("DELETE FROM ") + table + " WHERE rowid = ?", {rowids[i]});
        }
    }
};

// Upserts write records of one table. Records over the same columns, as the
// rows of one batch are, share the kept statement, looked up once.
class Upserter {
public:
    Upserter(Connection& c, const cache::TableInfo& table) : _c(c), _table(table) {}

    void operator()(const cache::ColumnValues& values) {
        cache::validateInsert(_table, values);
        if (!_stmt || !sameColumns(values)) {
            _stmt = &_c.prepareUpsert(_table, values);
            _columns.clear();
            for (const auto& v : values)
                _columns.push_back(v.first);
        }
        // The statement points into the texts: it lets go of them before they change.
        struct Release {
            SQLite::Statement& stmt;
            ~Release() {
                stmt.tryReset();
                stmt.clearBindings();
            }
        } release{*_stmt};
        cache::bindValues(*_stmt, values, _texts);
        _stmt->exec();
    }

private:
    bool sameColumns(const cache::ColumnValues& values) const {
        if (values.size() != _columns.size())
            return false;
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i].first != _columns[i] && std::strcmp(values[i].first, _columns[i]) != 0)
                return false;
        }
        return true;
    }

    Connection& _c;
    const cache::TableInfo& _table;
    SQLite::Statement* _stmt = nullptr;
    std::vector<const char*> _columns;
    std::vector<std::string> _texts;
};

void upsert(Connection& c, const cache::TableInfo& table, const cache::ColumnValues& values) {
    Upserter(c, table)(values);
}

// A read that deletes what it finds expired. It runs first on the reading
// connection, which cannot write: `work(c, false)` gives nothing when it met an
// expired entry. Then the whole read runs again on the writing worker, where
// `work(c, true)` reads afresh and deletes in the same job, so an entry written
// again in between is not lost. Expired entries are rare; a screen's usual read
// never waits for the writing worker.
template <typename T, typename Work>
QCoro::Task<T> readOrSettle(AppDatabase& db, Work work) {
    auto quick = db.read([work](Connection& c) { return work(c, false); });
    std::optional<T> found = co_await quick;
    if (found)
        co_return std::move(*found);
    auto settled = db.run([work](Connection& c) { return *work(c, true); });
    co_return co_await settled;
}

// The rows of `ids` (no id twice) in their order; nothing when an expired row
// was met and `mayWrite` is false, else the expired rows are deleted.
std::optional<QList<cache::MediaItem>> readItemRow(AppDatabase& db, Connection& c,
                                                   const QStringList& ids, const QString& serverId,
                                                   const ZirvDateTime& now, bool mayWrite) {
    // Chunks of at most 512 ids, far under SQLite's limit of bound values. A chunk's
    // list is padded with NULLs (which match nothing) to a power of two, so that a
    // few kept statements serve rows of every length.
    const int limit = sqlite3_limit(c.db().getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1) - 1;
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
                if (!mayWrite)
                    return std::nullopt;
                if (row)
                    expired << row->id;
            } else {
                const QString id = row->id;
                found.insert(id, std::move(*row));
            }
        }
    }
    bad.drop(db, c, "media_items");
    for (const QString& id : std::as_const(expired)) {
        db.logFromWorker(LogLevel::Debug, u"媒体项缓存已过期: " + id);
        c.execute("DELETE FROM media_items WHERE id = ? AND server_id = ?", {id, serverId});
    }
    QList<cache::MediaItem> rows;
    rows.reserve(found.size());
    for (const QString& id : ids) {
        auto it = found.find(id);
        if (it != found.end())
            rows.append(std::move(*it));
    }
    return rows;
}

template <typename Row, typename Table>
QList<Row> readAll(SQLite::Statement& stmt, const Table& table) {
    const cache::ResetOnExit reset(stmt);
    QList<Row> rows;
    while (stmt.executeStep())
        rows.append(table.read(stmt));
    return rows;
}

// The item's own fields; the stamps are added by the caller.
cache::MediaItemsCompanion itemCompanion(const AppDatabaseQueries::MediaItemInput& in) {
    return cache::MediaItemsCompanion{.id = in.itemId,
                                      .serverId = in.serverId,
                                      .sourceType = kEmby,
                                      .name = in.name,
                                      .type = in.type,
                                      .jsonData = in.json};
}

// The episode's season as the cached JSON gives it; the same rule the upgrade
// uses to fill the column of older rows: an integer "ParentIndexNumber" (the
// last one, should the key repeat) or none. Read without building a document.
std::optional<int64_t> seasonNumberOf(const QString& episodeJson) {
    thread_local simdjson::dom::parser parser;
    const QByteArray utf8 = episodeJson.toUtf8();
    simdjson::dom::object object;
    if (parser.parse(utf8.constData(), size_t(utf8.size())).get_object().get(object) !=
        simdjson::SUCCESS)
        return std::nullopt;
    std::optional<int64_t> season;
    for (const auto field : object) {
        if (field.key == "ParentIndexNumber")
            season = JsonRead::lenientInteger(field.value);
    }
    return season;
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

namespace {

// One entry of the API cache for a read of readOrSettle(): the entry, none
// (Result()) for a miss, or nothing at all when the read met a bad or expired
// row and `mayWrite` is false.
std::optional<std::optional<cache::ApiCacheData>> readApiCacheRow(AppDatabase& db, Connection& c,
                                                                  const std::string& cacheKey,
                                                                  const ZirvDateTime& now,
                                                                  bool mayWrite) {
    using Result = std::optional<cache::ApiCacheData>;
    BadRows bad;
    std::optional<cache::ApiCacheData> row;
    {
        auto& stmt = c.prepare("SELECT rowid, * FROM api_cache WHERE cache_key = ?");
        const cache::ResetOnExit reset(stmt);
        stmt.bind(1, cacheKey);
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
    if (isExpired(row->expiresAt, now)) {
        if (!mayWrite)
            return std::nullopt;
        c.execute("DELETE FROM api_cache WHERE cache_key = ?", {QString::fromStdString(cacheKey)});
        return Result();
    }
    return Result(std::move(*row));
}

// The values of a JSON list text; `read` turns the list into them.
template <typename T, typename Read>
DecodedApiCache<T> decodeList(const QString& text, Read read) {
    DecodedApiCache<T> decoded;
    try {
        decoded.values = JsonRead::parse(text.toUtf8(), [&](json::Element root) {
            if (!root.is_array()) {
                throw JsonTypeError("expected a List, got " +
                                    JsonRead::typeName(root).toStdString());
            }
            return read(json::Array(root.get_array()));
        });
    } catch (...) {
        decoded.error = std::current_exception();
    }
    return decoded;
}

template <typename T, typename Read>
QCoro::Task<std::optional<DecodedApiCache<T>>> getDecodedApiCache(AppDatabase& db,
                                                                  const QString& prefixed,
                                                                  Read read) {
    const std::string cacheKey = prefixed.toStdString();
    const ZirvDateTime now = db.now();
    using Result = std::optional<DecodedApiCache<T>>;
    return readOrSettle<Result>(
        db, [&db, cacheKey, now, read](Connection& c, bool mayWrite) -> std::optional<Result> {
            auto row = readApiCacheRow(db, c, cacheKey, now, mayWrite);
            if (!row)
                return std::nullopt;
            if (!*row)
                return Result();
            return Result(decodeList<T>((*row)->jsonData, read));
        });
}

}  // namespace

QCoro::Task<std::optional<cache::ApiCacheData>> AppDatabaseQueries::getApiCache(QString key) {
    AppDatabase& db = self();
    const std::string cacheKey = prefixedKey(key).toStdString();
    const ZirvDateTime now = db.now();
    using Result = std::optional<cache::ApiCacheData>;
    return readOrSettle<Result>(
        db, [&db, cacheKey, now](Connection& c, bool mayWrite) -> std::optional<Result> {
            return readApiCacheRow(db, c, cacheKey, now, mayWrite);
        });
}

QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> AppDatabaseQueries::getApiCacheItems(
    QString key) {
    return getDecodedApiCache<domain::MediaItem>(
        self(), prefixedKey(key), [](json::Array a) { return domain::mediaItemsFromJson(a); });
}

QCoro::Task<std::optional<DecodedApiCache<domain::MediaLibrary>>>
AppDatabaseQueries::getApiCacheLibraries(QString key) {
    return getDecodedApiCache<domain::MediaLibrary>(
        self(), prefixedKey(key), [](json::Array a) { return domain::mediaLibrariesFromJson(a); });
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
        SQLite::Transaction tx(c.db(), SQLite::TransactionBehavior::IMMEDIATE);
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

QCoro::Task<void> AppDatabaseQueries::cacheEpisode(QString episodeId,
                                                   std::optional<int64_t> indexNumber, QString json,
                                                   QString name, QString seriesId) {
    AppDatabase& db = self();
    cache::EpisodesCompanion row{.id = episodeId,
                                 .serverId = db.sourceContext()->effectiveServerId(),
                                 .sourceType = kEmby,
                                 .seriesId = seriesId,
                                 .seasonId = std::optional<QString>(),
                                 .indexNumber = indexNumber,
                                 .name = name,
                                 .jsonData = json,
                                 .cachedAt = db.now(),
                                 .expiresAt = db.now().addSecs(kRowLifetime.count())};
    return db.run([&db, row](Connection& c) mutable {
        // Found on the worker: the JSON need not be read on the caller's thread.
        row.parentIndexNumber.emplace(seasonNumberOf(*row.jsonData));
        upsert(c, db.episodes.info(), db.episodes.write(row));
    });
}

QCoro::Task<QList<cache::Episode>> AppDatabaseQueries::getEpisodesBySeries(QString seriesId) {
    AppDatabase& db = self();
    const QString serverId = db.sourceContext()->effectiveServerId();
    const ZirvDateTime now = db.now();
    using Result = QList<cache::Episode>;
    return readOrSettle<Result>(
        db, [&db, seriesId, serverId, now](Connection& c, bool mayWrite) -> std::optional<Result> {
            Result fresh;
            nlohmann::json expiredIds = nlohmann::json::array();
            BadRows bad;
            {
                auto& stmt = c.prepare(
                    "SELECT rowid, * FROM episodes WHERE series_id = ? AND server_id = ? "
                    "AND source_type = 'emby' ORDER BY parent_index_number ASC, index_number ASC");
                const cache::ResetOnExit reset(stmt);
                stmt.bind(1, seriesId.toStdString());
                stmt.bind(2, serverId.toStdString());
                while (stmt.executeStep()) {
                    std::optional<cache::Episode> row = bad.read(db.episodes, stmt);
                    if (!row || isExpired(row->expiresAt, now)) {
                        if (!mayWrite)
                            return std::nullopt;
                        if (row)
                            expiredIds.push_back(row->id.toStdString());
                    } else {
                        fresh.append(std::move(*row));
                    }
                }
            }
            bad.drop(db, c, "episodes");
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
    using Result = QList<cache::Season>;
    // Expired seasons stay; only a row that cannot be read goes (on the writing worker).
    return readOrSettle<Result>(
        db, [&db, seriesId, serverId](Connection& c, bool mayWrite) -> std::optional<Result> {
            Result rows;
            BadRows bad;
            {
                auto& stmt = c.prepare(
                    "SELECT rowid, * FROM seasons WHERE series_id = ? AND server_id = ? AND "
                    "source_type = 'emby' ORDER BY index_number ASC");
                const cache::ResetOnExit reset(stmt);
                stmt.bind(1, seriesId.toStdString());
                stmt.bind(2, serverId.toStdString());
                while (stmt.executeStep()) {
                    if (std::optional<cache::Season> row = bad.read(db.seasons, stmt))
                        rows.append(std::move(*row));
                    else if (!mayWrite)
                        return std::nullopt;
                }
            }
            bad.drop(db, c, "seasons");
            return rows;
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
    const std::string storedText = stored.toStdString();
    const std::string userDataText = userDataJson.toStdString();
    // Neither text becomes a tree deeper than any reader accepts.
    if (jsonscan::deeperThan(storedText) || jsonscan::deeperThan(userDataText))
        return stored;
    try {
        ordered_json item = ordered_json::parse(storedText);
        ordered_json userData = ordered_json::parse(userDataText);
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
            QString stored;
            {
                auto& select = c.prepare(std::string("SELECT json_data FROM ") + table +
                                         " WHERE id = ? AND server_id = ?");
                const cache::ResetOnExit reset(select);
                select.bind(1, itemId.toStdString());
                select.bind(2, serverId.toStdString());
                if (!select.executeStep())
                    continue;
                stored = QString::fromStdString(select.getColumn(0).getString());
            }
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
        auto& stmt = c.prepare("SELECT * FROM auth_data");
        return readAll<cache::AuthDataData>(stmt, db.authData);
    });
}
