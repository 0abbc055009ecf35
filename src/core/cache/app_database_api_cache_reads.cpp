/*
 * Looks up an API-cache entry and turns its JSON list into typed values within the same worker
 * job, so the caller's thread gets finished values. Both public reads pass their element reader to
 * getDecodedApiCache(), which fetches the row with readApiCacheRow() under readOrSettle() and
 * hands its text to decodeList(). A decoding failure travels inside the result, while a failed
 * query is thrown to whoever awaits the task.
 */
#include "core/cache/app_database_queries.h"

// The API cache's reads that decode the cached list as well: apart from the
// plain SQL queries, since only these need the JSON parser and the models.
#include "core/cache/app_database_query_steps.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/utils/json_dom.h"
#include "core/utils/json_parse.h"

using cache::Connection;
using namespace cache::query_steps;

namespace {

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
        // Kept as a value, a failure still counts as a found entry: readOrSettle() does not repeat
        // the read, and the row stays cached.
        decoded.error = std::current_exception();
    }
    return decoded;
}

template <typename T, typename Read>
QCoro::Task<std::optional<DecodedApiCache<T>>> getDecodedApiCache(AppDatabase& db,
                                                                  const QString& prefixed,
                                                                  Read read) {
    // The job can outlive this call and `prefixed` refers to the callers' temporary, so the lambda
    // takes its own copy of the key.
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
