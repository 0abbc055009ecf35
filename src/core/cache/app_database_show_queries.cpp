/*
 * Stores and reads the cached episodes, seasons and libraries, and edits the user data inside
 * stored JSON texts. The server scope and the arguments are fixed on the calling side and captured
 * by value, then a lambda does the SQL on a Connection the database supplies. Writers upsert one
 * row with its expiry time. Readers may have to delete rows, so their lambda gives up with nullopt
 * when it meets such a row while mayWrite is false. The user data methods read a text, compute its
 * replacement, and write only when the two differ.
 */
#include "core/cache/app_database_queries.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string_view>

#include "core/cache/app_database_query_steps.h"
#include "core/logging/app_logger.h"

// The queries of the tables of series (episodes, seasons), of the libraries and
// of the user data kept in the stored items.

using cache::Connection;
using namespace cache::query_steps;

namespace {

// A stored JSON text as the user data steps may rewrite it: none when its bytes
// are not valid UTF-8. Decoded, such a text would hold U+FFFD for each bad byte,
// and writing the merge back would replace the row's own bytes with those.
std::optional<QString> rewritableText(const SQLite::Column& column) {
    // The view borrows the statement's own buffer, which lasts only until the next step or reset,
    // so the text is returned as a QString copy.
    const QByteArrayView bytes(static_cast<const char*>(column.getBlob()), column.getBytes());
    if (!bytes.isValidUtf8())
        return std::nullopt;
    // A NULL or empty column has zero bytes, which count as valid UTF-8: it comes back as an empty
    // text, not as none.
    return QString::fromUtf8(bytes);
}

}  // namespace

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
    // The lambda is mutable because it completes its own copy of the row, filling in the season
    // number before the upsert.
    return db.run([&db, row](Connection& c) mutable {
        // Found on the worker: the JSON need not be read on the caller's thread.
        row.parentIndexNumber.emplace(seasonNumberOf(*row.jsonData));
        upsert(c, db.episodes.info(), db.episodes.write(row));
    });
}

// Returns the unexpired episodes of one series on the current server. Rows with a NULL season or
// episode number come first, since SQLite sorts NULL before any number in ascending order.
QCoro::Task<QList<cache::Episode>> AppDatabaseQueries::getEpisodesBySeries(QString seriesId) {
    AppDatabase& db = self();
    const QString serverId = db.sourceContext()->effectiveServerId();
    // Taken once, so every row of the call is judged against the same instant, in whichever pass
    // it is read.
    const ZirvDateTime now = db.now();
    using Result = QList<cache::Episode>;
    return readOrSettle<Result>(
        db, [&db, seriesId, serverId, now](Connection& c, bool mayWrite) -> std::optional<Result> {
            Result fresh;
            QStringList expiredIds;
            BadRows bad;
            {
                // The statement has a block of its own so that it is reset before the deletes
                // below touch the same table.
                auto& stmt = c.prepare(
                    "SELECT rowid, * FROM episodes WHERE series_id = ? AND server_id = ? "
                    "AND source_type = 'emby' ORDER BY parent_index_number ASC, index_number ASC");
                const cache::ResetOnExit reset(stmt);
                stmt.bind(1, seriesId.toStdString());
                stmt.bind(2, serverId.toStdString());
                while (stmt.executeStep()) {
                    std::optional<cache::Episode> row = bad.read(db.episodes, stmt);
                    // The order of the two tests matters: an unreadable row holds no value whose
                    // expiry could be looked at.
                    if (!row || isExpired(row->expiresAt, now)) {
                        if (!mayWrite)
                            return std::nullopt;
                        // Only a readable row has an id to collect; an unreadable one is left to
                        // bad.
                        if (row)
                            expiredIds.append(row->id);
                    } else {
                        fresh.append(std::move(*row));
                    }
                }
            }
            // A pass with mayWrite false gets this far only when no row was bad or expired, so it
            // has nothing to delete here.
            bad.drop(db, c, "episodes");
            if (!expiredIds.isEmpty()) {
                // By id alone: an expired episode goes from every server's scope at once.
                c.execute("DELETE FROM episodes WHERE id IN (SELECT value FROM json_each(?))",
                          {jsonArrayOfTexts(expiredIds)});
            }
            return fresh;
        });
}

// Unlike an episode row, a season row is complete before it is handed over: nothing in it is
// worked out from the JSON.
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
                    // A bad row ends the pass when mayWrite is false; otherwise the loop goes on,
                    // so one unreadable season does not hide the others.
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

// The server id comes from the caller here, not from the source context, so a library can be
// stored for a server other than the current one.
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

// Merges new user data into the stored JSON of an item, in both tables that may hold it. Only
// json_data is written, so the row keeps its expiry time and a merge does not make it live longer.
QCoro::Task<void> AppDatabaseQueries::updateUserData(QString itemId, QString userDataJson) {
    AppLogger::emby().debug(u"更新用户数据: " + itemId);
    const QString serverId = self().sourceContext()->effectiveServerId();
    return self().run([itemId, serverId, userDataJson](Connection& c) {
        // A table name cannot be a bound parameter, so it is joined into the SQL from this fixed
        // list; the id and the server are bound.
        for (const char* table : {"media_items", "episodes"}) {
            QString stored;
            {
                auto& select = c.prepare(std::string("SELECT json_data FROM ") + table +
                                         " WHERE id = ? AND server_id = ?");
                const cache::ResetOnExit reset(select);
                select.bind(1, itemId.toStdString());
                select.bind(2, serverId.toStdString());
                // Not being in this table is normal. The continue leaves the inner block too,
                // which resets the statement before the next table is tried.
                if (!select.executeStep())
                    continue;
                std::optional<QString> text = rewritableText(select.getColumn(0));
                if (!text)
                    continue;
                stored = std::move(*text);
            }
            const QString merged = mergeUserData(stored, userDataJson);
            // An unchanged text costs no write.
            if (merged == stored)
                continue;
            c.execute(std::string("UPDATE ") + table +
                          " SET json_data = ? WHERE id = ? AND server_id = ?",
                      {merged, itemId, serverId});
        }
    });
}

// Applies a patch to the same two tables and reports the series of an episode whose text changed.
// The list has at most one entry, and is empty when only media_items changed or nothing did.
QCoro::Task<QStringList> AppDatabaseQueries::patchUserData(QString itemId, QString patchJson) {
    AppLogger::emby().debug(u"修改缓存的用户数据: " + itemId);
    const QString serverId = self().sourceContext()->effectiveServerId();
    return self().run([itemId, serverId, patchJson](Connection& c) {
        QStringList seriesIds;
        for (const char* table : {"media_items", "episodes"}) {
            const bool episodes = std::string_view(table) == "episodes";
            QString stored;
            QString seriesId;
            {
                // Only the episodes query asks for series_id, so column 1 exists for that table
                // alone and is read under the same condition.
                auto& select =
                    c.prepare(std::string("SELECT json_data") + (episodes ? ", series_id" : "") +
                              " FROM " + table + " WHERE id = ? AND server_id = ?");
                const cache::ResetOnExit reset(select);
                select.bind(1, itemId.toStdString());
                select.bind(2, serverId.toStdString());
                if (!select.executeStep())
                    continue;
                std::optional<QString> text = rewritableText(select.getColumn(0));
                if (!text)
                    continue;
                stored = std::move(*text);
                if (episodes)
                    seriesId = QString::fromStdString(select.getColumn(1).getString());
            }
            const QString patched = patchUserDataText(stored, patchJson);
            if (patched == stored)
                continue;
            c.execute(std::string("UPDATE ") + table +
                          " SET json_data = ? WHERE id = ? AND server_id = ?",
                      {patched, itemId, serverId});
            // Reached only after an update, so a patch that alters nothing reports no series.
            if (episodes)
                seriesIds.append(seriesId);
        }
        return seriesIds;
    });
}

// Patches one item wherever it occurs in the cached lists, and returns how many entries were
// rewritten. It works in two passes: collect the candidate entries, then patch them.
QCoro::Task<int> AppDatabaseQueries::patchListedUserData(QString itemId, QString patchJson,
                                                         QString userId) {
    AppLogger::emby().debug(u"修改缓存列表的用户数据: " + itemId);
    // The prefix of an empty key is what all keys of this scope start with. It is computed before
    // the work is handed over, so the lambda does not depend on the scope at the time it runs.
    const QString prefix = prefixedKey(QString());
    const QString ownKey = u'#' + userId;
    return self().run([itemId, patchJson, prefix, ownKey](Connection& c) {
        struct Entry {
            QString key;
            QString json;
        };
        // Entries are gathered before the first UPDATE, because changing a table while a SELECT
        // still steps through it leaves open which rows that SELECT will visit.
        QList<Entry> listing;
        {
            // instr() only narrows the entries down; the JSON decides.
            auto& select = c.prepare(
                "SELECT cache_key, json_data FROM api_cache"
                " WHERE substr(cache_key, 1, ?) = ? AND instr(json_data, ?) > 0");
            const cache::ResetOnExit reset(select);
            // Comparing the head of the key with substr() takes the prefix literally; with LIKE, a
            // % or _ in it would act as a wildcard.
            select.bind(1, int(prefix.size()));
            select.bind(2, prefix.toStdString());
            select.bind(3, itemId.toStdString());
            while (select.executeStep()) {
                std::optional<QString> json = rewritableText(select.getColumn(1));
                if (!json)
                    continue;
                Entry entry{QString::fromStdString(select.getColumn(0).getString()),
                            std::move(*json)};
                // Only the part after the prefix is examined, so a # inside the prefix does not
                // count as a user mark. For user "u1", the rests "list" and "list#u1" are taken,
                // while "list#u2" belongs to another user and is left alone.
                const QStringView below = QStringView(entry.key).mid(prefix.size());
                if (below.endsWith(ownKey) || !below.contains(u'#'))
                    listing.append(std::move(entry));
            }
        }
        int changed = 0;
        for (const Entry& entry : std::as_const(listing)) {
            const QString patched = patchListedUserDataText(entry.json, itemId, patchJson);
            // An entry can contain the id as plain text and still come out unchanged; it is
            // neither written nor counted.
            if (patched == entry.json)
                continue;
            c.execute("UPDATE api_cache SET json_data = ? WHERE cache_key = ?",
                      {patched, entry.key});
            ++changed;
        }
        return changed;
    });
}
