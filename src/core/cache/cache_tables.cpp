#include "core/cache/cache_tables.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QStringEncoder>
#include <bitset>

#include "core/foundation/json_scan.h"

namespace cache {

namespace {

constexpr const char* kEmby = "'emby'";

ColumnInfo text(const char* n) {
    return {n, ColumnType::text, false, nullptr};
}
ColumnInfo textNull(const char* n) {
    return {n, ColumnType::text, true, nullptr};
}
ColumnInfo integer(const char* n) {
    return {n, ColumnType::integer, false, nullptr};
}
ColumnInfo integerNull(const char* n) {
    return {n, ColumnType::integer, true, nullptr};
}
ColumnInfo dateTime(const char* n) {
    return {n, ColumnType::dateTime, false, nullptr};
}
ColumnInfo sourceType() {
    return {"source_type", ColumnType::text, false, kEmby};
}

const TableInfo kMediaItems{
    "media_items",
    {text("id"), text("server_id"), sourceType(), text("name"), text("type"), text("json_data"),
     dateTime("cached_at"), dateTime("expires_at")},
    {"id", "server_id"}};
const TableInfo kEpisodes{"episodes",
                          {text("id"), text("server_id"), sourceType(), text("series_id"),
                           textNull("season_id"), integerNull("index_number"), text("name"),
                           text("json_data"), dateTime("cached_at"), dateTime("expires_at"),
                           // Last, where an upgrade's ALTER TABLE puts it in older files too.
                           integerNull("parent_index_number")},
                          {"id", "server_id"}};
const TableInfo kSeasons{
    "seasons",
    {text("id"), text("server_id"), sourceType(), text("series_id"), integerNull("index_number"),
     text("name"), text("json_data"), dateTime("cached_at"), dateTime("expires_at")},
    {"id", "server_id"}};
const TableInfo kLibraries{"libraries",
                           {text("id"), text("server_id"), sourceType(), text("name"), text("type"),
                            text("json_data"), dateTime("cached_at"), dateTime("expires_at")},
                           {"id", "server_id"}};
const TableInfo kLibraryItems{
    "library_items",
    {text("library_id"), text("server_id"), sourceType(), integer("start_index"), integer("limit"),
     text("item_ids"), dateTime("cached_at"), dateTime("expires_at")},
    {"library_id", "server_id", "start_index", "limit"}};
const TableInfo kPlaybackInfos{
    "playback_infos",
    {text("item_id"), text("server_id"), sourceType(), textNull("media_source_id"),
     text("json_data"), dateTime("cached_at"), dateTime("expires_at")},
    {"item_id", "media_source_id", "server_id"}};
const TableInfo kApiCache{"api_cache",
                          {text("cache_key"), sourceType(), text("json_data"),
                           dateTime("cached_at"), dateTime("expires_at")},
                          {"cache_key"}};
const TableInfo kImageCache{
    "image_cache",
    {text("item_id"), text("server_id"), sourceType(), text("image_type"),
     integerNull("max_height"), text("local_path"), dateTime("cached_at"), dateTime("expires_at")},
    {"item_id", "image_type", "max_height", "server_id"}};
const TableInfo kAuthData{"auth_data", {text("key"), text("value")}, {"key"}};

QString quoted(const char* name) {
    return u'"' + QString::fromLatin1(name) + u'"';
}

std::string columnError(const char* column, const char* what) {
    return std::string("column \"") + column + "\": " + what;
}

SQLite::Column columnOf(SQLite::Statement& row, const char* name, bool nullable) {
    SQLite::Column c = row.getColumn(name);
    if (!nullable && c.isNull()) {
        throw std::runtime_error(columnError(name, "NULL in a NOT NULL column"));
    }
    return c;
}

QString textOf(SQLite::Statement& row, const char* name) {
    SQLite::Column c = columnOf(row, name, false);
    return QString::fromUtf8(static_cast<const char*>(c.getBlob()), c.getBytes());
}

// A JSON column: refused when it nests deeper than any reader of it accepts, so
// such a row counts as unreadable before anything parses it.
QString jsonOf(SQLite::Statement& row, const char* name) {
    SQLite::Column c = columnOf(row, name, false);
    const auto* bytes = static_cast<const char*>(c.getBlob());
    const auto size = size_t(c.getBytes());
    if (jsonscan::deeperThan(std::string_view(bytes, size)))
        throw std::runtime_error(
            columnError(name, jsonscan::TooDeepError(jsonscan::kMaxDepth).what()));
    return QString::fromUtf8(bytes, qsizetype(size));
}

std::optional<QString> textOrNull(SQLite::Statement& row, const char* name) {
    SQLite::Column c = columnOf(row, name, true);
    if (c.isNull())
        return std::nullopt;
    return QString::fromUtf8(static_cast<const char*>(c.getBlob()), c.getBytes());
}

int64_t intOf(SQLite::Statement& row, const char* name) {
    return columnOf(row, name, false).getInt64();
}

std::optional<int64_t> intOrNull(SQLite::Statement& row, const char* name) {
    SQLite::Column c = columnOf(row, name, true);
    if (c.isNull())
        return std::nullopt;
    return c.getInt64();
}

ZirvDateTime dateOf(SQLite::Statement& row, const char* name) {
    const QString t = textOf(row, name);
    auto d = ZirvDateTime::fromSqlText(t);
    if (!d)
        throw std::runtime_error(columnError(name, "not a date-time text"));
    return *d;
}

// Write helpers: only present fields become values.
struct Writer {
    Writer() { values.reserve(12); }  // the widest table has 11 columns
    ColumnValues values;
    void text(const char* n, const Field<QString>& f) {
        if (f)
            values.emplace_back(n, *f);
    }
    void textNull(const char* n, const Field<std::optional<QString>>& f) {
        if (f)
            values.emplace_back(n, *f ? SqlValue(**f) : SqlValue(std::monostate{}));
    }
    void intNull(const char* n, const Field<std::optional<int64_t>>& f) {
        if (f)
            values.emplace_back(n, *f ? SqlValue(**f) : SqlValue(std::monostate{}));
    }
    void date(const char* n, const Field<ZirvDateTime>& f) {
        if (f)
            values.emplace_back(n, f->toSqlText());
    }
};

template <typename... Args>
size_t hashAll(size_t seed, const Args&... args) {
    return qHashMulti(seed, args...);
}

size_t hashOpt(const std::optional<QString>& v) {
    return v ? ::qHash(*v) + 1 : 0;
}
size_t hashOpt(const std::optional<int64_t>& v) {
    return v ? ::qHash(*v) + 1 : 0;
}

}  // namespace

const ColumnInfo* TableInfo::column(std::string_view n) const {
    for (const auto& c : columns) {
        if (n == c.name)
            return &c;
    }
    return nullptr;
}

QString TableInfo::createSql() const {
    QStringList defs;
    for (const auto& c : columns) {
        QString d = quoted(c.name) + (c.type == ColumnType::integer ? u" INTEGER" : u" TEXT") +
                    (c.nullable ? u" NULL" : u" NOT NULL");
        if (c.defaultSql)
            d += u" DEFAULT " + QString::fromLatin1(c.defaultSql);
        defs << d;
    }
    QStringList keys;
    for (const char* k : primaryKey)
        keys << quoted(k);
    return u"CREATE TABLE IF NOT EXISTS " + quoted(name) + u" (" + defs.join(u", ") +
           u", PRIMARY KEY (" + keys.join(u", ") + u"));";
}

void validateInsert(const TableInfo& table, const ColumnValues& values) {
    std::bitset<64> present;  // the widest table has 11 columns
    for (const auto& [name, value] : values) {
        const ColumnInfo* c = table.column(name);
        if (!c)
            throw ValidationError(columnError(name, "no such column"));
        present.set(size_t(c - table.columns.data()));  // throws beyond 64 columns
        if (std::holds_alternative<std::monostate>(value)) {
            if (!c->nullable)
                throw ValidationError(columnError(name, "must not be null"));
            continue;
        }
        const bool isInt = std::holds_alternative<int64_t>(value);
        if (isInt != (c->type == ColumnType::integer)) {
            throw ValidationError(columnError(name, "value of the wrong type"));
        }
    }
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnInfo& c = table.columns[i];
        if (!c.nullable && !c.defaultSql && !present.test(i))
            throw ValidationError(columnError(c.name, "is required"));
    }
}

const TableInfo& MediaItems::info() const {
    return kMediaItems;
}
const TableInfo& Episodes::info() const {
    return kEpisodes;
}
const TableInfo& Seasons::info() const {
    return kSeasons;
}
const TableInfo& Libraries::info() const {
    return kLibraries;
}
const TableInfo& LibraryItems::info() const {
    return kLibraryItems;
}
const TableInfo& PlaybackInfos::info() const {
    return kPlaybackInfos;
}
const TableInfo& ApiCache::info() const {
    return kApiCache;
}
const TableInfo& ImageCache::info() const {
    return kImageCache;
}
const TableInfo& AuthData::info() const {
    return kAuthData;
}

const std::vector<const TableInfo*>& allTables() {
    static const std::vector<const TableInfo*> tables{&kMediaItems, &kEpisodes,     &kSeasons,
                                                      &kLibraries,  &kLibraryItems, &kPlaybackInfos,
                                                      &kApiCache,   &kImageCache,   &kAuthData};
    return tables;
}

std::vector<const TableInfo*> cacheTables() {
    auto tables = allTables();
    tables.pop_back();
    return tables;
}

MediaItem MediaItems::read(SQLite::Statement& r) const {
    return MediaItem{textOf(r, "id"),        textOf(r, "server_id"), textOf(r, "source_type"),
                     textOf(r, "name"),      textOf(r, "type"),      jsonOf(r, "json_data"),
                     dateOf(r, "cached_at"), dateOf(r, "expires_at")};
}

Episode Episodes::read(SQLite::Statement& r) const {
    return Episode{textOf(r, "id"),
                   textOf(r, "server_id"),
                   textOf(r, "source_type"),
                   textOf(r, "series_id"),
                   textOrNull(r, "season_id"),
                   intOrNull(r, "index_number"),
                   textOf(r, "name"),
                   jsonOf(r, "json_data"),
                   dateOf(r, "cached_at"),
                   dateOf(r, "expires_at"),
                   intOrNull(r, "parent_index_number")};
}

Season Seasons::read(SQLite::Statement& r) const {
    return Season{textOf(r, "id"),        textOf(r, "server_id"),       textOf(r, "source_type"),
                  textOf(r, "series_id"), intOrNull(r, "index_number"), textOf(r, "name"),
                  jsonOf(r, "json_data"), dateOf(r, "cached_at"),       dateOf(r, "expires_at")};
}

Library Libraries::read(SQLite::Statement& r) const {
    return Library{textOf(r, "id"),        textOf(r, "server_id"), textOf(r, "source_type"),
                   textOf(r, "name"),      textOf(r, "type"),      jsonOf(r, "json_data"),
                   dateOf(r, "cached_at"), dateOf(r, "expires_at")};
}

LibraryItem LibraryItems::read(SQLite::Statement& r) const {
    return LibraryItem{textOf(r, "library_id"), textOf(r, "server_id"), textOf(r, "source_type"),
                       intOf(r, "start_index"), intOf(r, "limit"),      textOf(r, "item_ids"),
                       dateOf(r, "cached_at"),  dateOf(r, "expires_at")};
}

PlaybackInfo PlaybackInfos::read(SQLite::Statement& r) const {
    return PlaybackInfo{textOf(r, "item_id"),     textOf(r, "server_id"),
                        textOf(r, "source_type"), textOrNull(r, "media_source_id"),
                        jsonOf(r, "json_data"),   dateOf(r, "cached_at"),
                        dateOf(r, "expires_at")};
}

ApiCacheData ApiCache::read(SQLite::Statement& r) const {
    return ApiCacheData{textOf(r, "cache_key"), textOf(r, "source_type"), jsonOf(r, "json_data"),
                        dateOf(r, "cached_at"), dateOf(r, "expires_at")};
}

ImageCacheData ImageCache::read(SQLite::Statement& r) const {
    return ImageCacheData{textOf(r, "item_id"),       textOf(r, "server_id"),
                          textOf(r, "source_type"),   textOf(r, "image_type"),
                          intOrNull(r, "max_height"), textOf(r, "local_path"),
                          dateOf(r, "cached_at"),     dateOf(r, "expires_at")};
}

AuthDataData AuthData::read(SQLite::Statement& r) const {
    return AuthDataData{textOf(r, "key"), textOf(r, "value")};
}

ColumnValues MediaItems::write(const MediaItemsCompanion& c) const {
    Writer w;
    w.text("id", c.id);
    w.text("server_id", c.serverId);
    w.text("source_type", c.sourceType);
    w.text("name", c.name);
    w.text("type", c.type);
    w.text("json_data", c.jsonData);
    w.date("cached_at", c.cachedAt);
    w.date("expires_at", c.expiresAt);
    return std::move(w.values);
}

ColumnValues Episodes::write(const EpisodesCompanion& c) const {
    Writer w;
    w.text("id", c.id);
    w.text("server_id", c.serverId);
    w.text("source_type", c.sourceType);
    w.text("series_id", c.seriesId);
    w.textNull("season_id", c.seasonId);
    w.intNull("index_number", c.indexNumber);
    w.text("name", c.name);
    w.text("json_data", c.jsonData);
    w.date("cached_at", c.cachedAt);
    w.date("expires_at", c.expiresAt);
    w.intNull("parent_index_number", c.parentIndexNumber);
    return std::move(w.values);
}

ColumnValues Seasons::write(const SeasonsCompanion& c) const {
    Writer w;
    w.text("id", c.id);
    w.text("server_id", c.serverId);
    w.text("source_type", c.sourceType);
    w.text("series_id", c.seriesId);
    w.intNull("index_number", c.indexNumber);
    w.text("name", c.name);
    w.text("json_data", c.jsonData);
    w.date("cached_at", c.cachedAt);
    w.date("expires_at", c.expiresAt);
    return std::move(w.values);
}

ColumnValues Libraries::write(const LibrariesCompanion& c) const {
    Writer w;
    w.text("id", c.id);
    w.text("server_id", c.serverId);
    w.text("source_type", c.sourceType);
    w.text("name", c.name);
    w.text("type", c.type);
    w.text("json_data", c.jsonData);
    w.date("cached_at", c.cachedAt);
    w.date("expires_at", c.expiresAt);
    return std::move(w.values);
}

ColumnValues ApiCache::write(const ApiCacheCompanion& c) const {
    Writer w;
    w.text("cache_key", c.cacheKey);
    w.text("source_type", c.sourceType);
    w.text("json_data", c.jsonData);
    w.date("cached_at", c.cachedAt);
    w.date("expires_at", c.expiresAt);
    return std::move(w.values);
}

ColumnValues AuthData::write(const AuthDataData& r) const {
    return {{"key", r.key}, {"value", r.value}};
}

namespace {

void bindValue(SQLite::Statement& stmt, int index, const SqlValue& v,
               std::vector<std::string>& texts) {
    if (const auto* i = std::get_if<int64_t>(&v)) {
        stmt.bind(index, static_cast<int64_t>(*i));
    } else if (const auto* s = std::get_if<QString>(&v)) {
        // Encoded once, straight into the text SQLite reads in place.
        QStringEncoder utf8(QStringEncoder::Utf8);
        std::string& text = texts.emplace_back(utf8.requiredSpace(s->size()), '\0');
        text.resize(size_t(utf8.appendToBuffer(text.data(), *s) - text.data()));
        stmt.bindNoCopy(index, text);
    } else {
        stmt.bind(index);
    }
}

}  // namespace

void bindValues(SQLite::Statement& stmt, const std::vector<SqlValue>& values, int first) {
    int index = first;
    for (const auto& v : values) {
        if (const auto* i = std::get_if<int64_t>(&v)) {
            stmt.bind(index, static_cast<int64_t>(*i));
        } else if (const auto* s = std::get_if<QString>(&v)) {
            stmt.bind(index, s->toStdString());
        } else {
            stmt.bind(index);
        }
        ++index;
    }
}

void bindValues(SQLite::Statement& stmt, const ColumnValues& values,
                std::vector<std::string>& texts, int first) {
    texts.clear();
    texts.reserve(values.size());
    int index = first;
    for (const auto& v : values)
        bindValue(stmt, index++, v.second, texts);
}

std::string upsertSql(const TableInfo& table, const ColumnValues& values) {
    QStringList cols, params, updates;
    for (const auto& [name, value] : values) {
        cols << quoted(name);
        params << QStringLiteral("?");
        bool isKey = false;
        for (const char* k : table.primaryKey) {
            if (std::string_view(k) == name)
                isKey = true;
        }
        if (!isKey)
            updates << quoted(name) + u" = excluded." + quoted(name);
    }
    QStringList keys;
    for (const char* k : table.primaryKey)
        keys << quoted(k);
    QString sql = u"INSERT INTO " + quoted(table.name) + u" (" + cols.join(u", ") + u") VALUES (" +
                  params.join(u", ") + u") ON CONFLICT (" + keys.join(u", ") + u") DO ";
    sql += updates.isEmpty() ? QStringLiteral("NOTHING") : u"UPDATE SET " + updates.join(u", ");
    return sql.toStdString();
}

size_t qHash(const MediaItem& r, size_t seed) {
    return hashAll(seed, r.id, r.serverId, r.sourceType, r.name, r.type, r.jsonData, r.cachedAt,
                   r.expiresAt);
}
size_t qHash(const Episode& r, size_t seed) {
    return hashAll(seed, r.id, r.serverId, r.sourceType, r.seriesId, hashOpt(r.seasonId),
                   hashOpt(r.indexNumber), r.name, r.jsonData, r.cachedAt, r.expiresAt,
                   hashOpt(r.parentIndexNumber));
}
size_t qHash(const Season& r, size_t seed) {
    return hashAll(seed, r.id, r.serverId, r.sourceType, r.seriesId, hashOpt(r.indexNumber), r.name,
                   r.jsonData, r.cachedAt, r.expiresAt);
}
size_t qHash(const Library& r, size_t seed) {
    return hashAll(seed, r.id, r.serverId, r.sourceType, r.name, r.type, r.jsonData, r.cachedAt,
                   r.expiresAt);
}
size_t qHash(const LibraryItem& r, size_t seed) {
    return hashAll(seed, r.libraryId, r.serverId, r.sourceType, qint64(r.startIndex),
                   qint64(r.limit), r.itemIds, r.cachedAt, r.expiresAt);
}
size_t qHash(const PlaybackInfo& r, size_t seed) {
    return hashAll(seed, r.itemId, r.serverId, r.sourceType, hashOpt(r.mediaSourceId), r.jsonData,
                   r.cachedAt, r.expiresAt);
}
size_t qHash(const ApiCacheData& r, size_t seed) {
    return hashAll(seed, r.cacheKey, r.sourceType, r.jsonData, r.cachedAt, r.expiresAt);
}
size_t qHash(const ImageCacheData& r, size_t seed) {
    return hashAll(seed, r.itemId, r.serverId, r.sourceType, r.imageType, hashOpt(r.maxHeight),
                   r.localPath, r.cachedAt, r.expiresAt);
}
size_t qHash(const AuthDataData& r, size_t seed) {
    return hashAll(seed, r.key, r.value);
}

}  // namespace cache
