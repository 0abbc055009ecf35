#pragma once

// The steps the query files of AppDatabaseQueries share: kept statements for
// upserts, reads that delete what they find expired. For those files only.
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/cache/app_database.h"
#include "core/cache/app_database_run.h"
#include "core/cache/stored_item_json.h"
#include "core/logging/app_logger.h"

namespace cache::query_steps {

inline const QString kEmby = QStringLiteral("emby");

// The expiry test of the clean-up, bound with the current time's text and then its
// microseconds. Instants are compared, not texts, so rows written under another UTC
// offset still expire at the same moment. julianday() keeps only milliseconds (it
// rounds), so it only narrows the rows through its index; the exact comparison is
// the database's zirv_instant_us(), to the microsecond like the stamps themselves.
// A row is stale once its expiry lies before the current time.
inline constexpr const char* kExpired = AppDatabaseQueries::kExpiredCondition;

inline bool isExpired(const ZirvDateTime& expiresAt, const ZirvDateTime& now) {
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
    void drop(AppDatabase& db, cache::Connection& c, const char* table) const {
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
    Upserter(cache::Connection& c, const cache::TableInfo& table) : _c(c), _table(table) {}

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

    cache::Connection& _c;
    const cache::TableInfo& _table;
    SQLite::Statement* _stmt = nullptr;
    std::vector<const char*> _columns;
    std::vector<std::string> _texts;
};

inline void upsert(cache::Connection& c, const cache::TableInfo& table,
                   const cache::ColumnValues& values) {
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
    auto quick = db.read([work](cache::Connection& c) { return work(c, false); });
    std::optional<T> found = co_await quick;
    if (found)
        co_return std::move(*found);
    auto settled = db.run([work](cache::Connection& c) { return *work(c, true); });
    co_return co_await settled;
}

// One entry of the API cache for a read of readOrSettle(): the entry, none
// (an empty optional) for a miss, or nothing at all when the read met a bad or
// expired row and `mayWrite` is false.
std::optional<std::optional<cache::ApiCacheData>> readApiCacheRow(AppDatabase& db,
                                                                  cache::Connection& c,
                                                                  const std::string& cacheKey,
                                                                  const ZirvDateTime& now,
                                                                  bool mayWrite);

template <typename Row, typename Table>
QList<Row> readAll(SQLite::Statement& stmt, const Table& table) {
    const cache::ResetOnExit reset(stmt);
    QList<Row> rows;
    while (stmt.executeStep())
        rows.append(table.read(stmt));
    return rows;
}

}  // namespace cache::query_steps
