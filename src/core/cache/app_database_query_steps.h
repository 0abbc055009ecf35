#pragma once

// The steps the query files of AppDatabaseQueries share: kept statements for
// upserts, reads that delete what they find expired. For those files only.
#include <SQLiteCpp/Statement.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/cache/app_database.h"
#include "core/cache/app_database_run.h"
#include "core/cache/stored_item_json.h"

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

template <typename Row, typename Table>
QList<Row> readAll(SQLite::Statement& stmt, const Table& table) {
    QList<Row> rows;
    while (stmt.executeStep())
        rows.append(table.read(stmt));
    stmt.reset();
    return rows;
}

}  // namespace cache::query_steps
