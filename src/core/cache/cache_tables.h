#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/foundation/date_time.h"

namespace SQLite {
class Statement;
}

namespace cache {

enum class ColumnType { text, integer, dateTime };  // dateTime is stored as TEXT

struct ColumnInfo {
    const char* name;
    ColumnType type;
    bool nullable;
    const char* defaultSql;  // nullptr when the column has no default
};

// What a table looks like in the database; statements are built from it.
struct TableInfo {
    const char* name;
    std::vector<ColumnInfo> columns;
    std::vector<const char*> primaryKey;

    const ColumnInfo* column(std::string_view name) const;
    // "CREATE TABLE IF NOT EXISTS "t" ("c" TEXT NOT NULL, ..., PRIMARY KEY ("a", "b"));"
    QString createSql() const;
};

// A value bound to a statement: NULL, an integer or a text.
using SqlValue = std::variant<std::monostate, int64_t, QString>;
using ColumnValues = std::vector<std::pair<const char*, SqlValue>>;

// A write record refused before anything reaches the database.
class ValidationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A present value must suit its column; on insert every NOT NULL column without a
// default must be present. Throws ValidationError.
void validateInsert(const TableInfo& table, const ColumnValues& values);

// A write-record field: absent, or present with a value.
template <typename T>
using Field = std::optional<T>;

// --- row records -----------------------------------------------------------

struct MediaItem {
    QString id;
    QString serverId;
    QString sourceType;
    QString name;
    QString type;
    QString jsonData;
    ZirvDateTime cachedAt;
    ZirvDateTime expiresAt;
    bool operator==(const MediaItem&) const = default;
};

struct Episode {
    QString id;
    QString serverId;
    QString sourceType;
    QString seriesId;
    std::optional<QString> seasonId;
    std::optional<int64_t> indexNumber;
    QString name;
    QString jsonData;
    ZirvDateTime cachedAt;
    ZirvDateTime expiresAt;
    // The season number ("ParentIndexNumber" of the JSON), kept beside the JSON so
    // that a series' episodes can be read back in season order.
    std::optional<int64_t> parentIndexNumber;
    bool operator==(const Episode&) const = default;
};

struct Season {
    QString id;
    QString serverId;
    QString sourceType;
    QString seriesId;
    std::optional<int64_t> indexNumber;
    QString name;
    QString jsonData;
    ZirvDateTime cachedAt;
    ZirvDateTime expiresAt;
    bool operator==(const Season&) const = default;
};

struct Library {
    QString id;
    QString serverId;
    QString sourceType;
    QString name;
    QString type;
    QString jsonData;
    ZirvDateTime cachedAt;
    ZirvDateTime expiresAt;
    bool operator==(const Library&) const = default;
};

struct LibraryItem {
    QString libraryId;
    QString serverId;
    QString sourceType;
    int64_t startIndex = 0;
    int64_t limit = 0;
    QString itemIds;
    ZirvDateTime cachedAt;
    ZirvDateTime expiresAt;
    bool operator==(const LibraryItem&) const = default;
};

struct PlaybackInfo {
    QString itemId;
    QString serverId;
    QString sourceType;
    std::optional<QString> mediaSourceId;
    QString jsonData;
    ZirvDateTime cachedAt;
    ZirvDateTime expiresAt;
    bool operator==(const PlaybackInfo&) const = default;
};

struct ApiCacheData {
    QString cacheKey;
    QString sourceType;
    QString jsonData;
    ZirvDateTime cachedAt;
    ZirvDateTime expiresAt;
    bool operator==(const ApiCacheData&) const = default;
};

struct ImageCacheData {
    QString itemId;
    QString serverId;
    QString sourceType;
    QString imageType;
    std::optional<int64_t> maxHeight;
    QString localPath;
    ZirvDateTime cachedAt;
    ZirvDateTime expiresAt;
    bool operator==(const ImageCacheData&) const = default;
};

struct AuthDataData {
    QString key;
    QString value;
    bool operator==(const AuthDataData&) const = default;
};

size_t qHash(const MediaItem& r, size_t seed = 0);
size_t qHash(const Episode& r, size_t seed = 0);
size_t qHash(const Season& r, size_t seed = 0);
size_t qHash(const Library& r, size_t seed = 0);
size_t qHash(const LibraryItem& r, size_t seed = 0);
size_t qHash(const PlaybackInfo& r, size_t seed = 0);
size_t qHash(const ApiCacheData& r, size_t seed = 0);
size_t qHash(const ImageCacheData& r, size_t seed = 0);
size_t qHash(const AuthDataData& r, size_t seed = 0);

// --- write records ------------------------------------------------------------
// Only present fields are written; a nullable column's field may hold a null.

struct MediaItemsCompanion {
    Field<QString> id, serverId, sourceType, name, type, jsonData;
    Field<ZirvDateTime> cachedAt, expiresAt;
};

struct EpisodesCompanion {
    Field<QString> id, serverId, sourceType, seriesId;
    Field<std::optional<QString>> seasonId;
    Field<std::optional<int64_t>> indexNumber;
    Field<QString> name, jsonData;
    Field<ZirvDateTime> cachedAt, expiresAt;
    Field<std::optional<int64_t>> parentIndexNumber;
};

struct SeasonsCompanion {
    Field<QString> id, serverId, sourceType, seriesId;
    Field<std::optional<int64_t>> indexNumber;
    Field<QString> name, jsonData;
    Field<ZirvDateTime> cachedAt, expiresAt;
};

struct LibrariesCompanion {
    Field<QString> id, serverId, sourceType, name, type, jsonData;
    Field<ZirvDateTime> cachedAt, expiresAt;
};

struct ApiCacheCompanion {
    Field<QString> cacheKey, sourceType, jsonData;
    Field<ZirvDateTime> cachedAt, expiresAt;
};

// --- table descriptors --------------------------------------------------------
// read() finds the columns by name and throws on a NULL in a NOT NULL column;
// write() gives the present fields only.

struct MediaItems {
    const TableInfo& info() const;
    MediaItem read(SQLite::Statement& row) const;
    ColumnValues write(const MediaItemsCompanion& c) const;
};
struct Episodes {
    const TableInfo& info() const;
    Episode read(SQLite::Statement& row) const;
    ColumnValues write(const EpisodesCompanion& c) const;
};
struct Seasons {
    const TableInfo& info() const;
    Season read(SQLite::Statement& row) const;
    ColumnValues write(const SeasonsCompanion& c) const;
};
struct Libraries {
    const TableInfo& info() const;
    Library read(SQLite::Statement& row) const;
    ColumnValues write(const LibrariesCompanion& c) const;
};
struct LibraryItems {
    const TableInfo& info() const;
    LibraryItem read(SQLite::Statement& row) const;
};
struct PlaybackInfos {
    const TableInfo& info() const;
    PlaybackInfo read(SQLite::Statement& row) const;
};
struct ApiCache {
    const TableInfo& info() const;
    ApiCacheData read(SQLite::Statement& row) const;
    ColumnValues write(const ApiCacheCompanion& c) const;
};
struct ImageCache {
    const TableInfo& info() const;
    ImageCacheData read(SQLite::Statement& row) const;
};
struct AuthData {
    const TableInfo& info() const;
    AuthDataData read(SQLite::Statement& row) const;
    ColumnValues write(const AuthDataData& r) const;
};

// All nine tables in creation order.
const std::vector<const TableInfo*>& allTables();
// The eight cache tables (every table but auth_data).
std::vector<const TableInfo*> cacheTables();

// Binds values in order, starting at parameter 1.
void bindValues(SQLite::Statement& stmt, const std::vector<SqlValue>& values, int first = 1);
// The same for a write record's values, each text bound in place from its UTF-8
// form kept in `texts`: they must stay untouched until the statement has run.
void bindValues(SQLite::Statement& stmt, const ColumnValues& values,
                std::vector<std::string>& texts, int first = 1);
// "INSERT ... ON CONFLICT (key) DO UPDATE SET ..." over the given columns.
std::string upsertSql(const TableInfo& table, const ColumnValues& values);

}  // namespace cache
