#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include "core/cache/app_database_queries.h"
#include "core/cache/cache_tables.h"
#include "core/cache/source_context.h"
#include "core/foundation/date_time.h"
#include "core/logging/app_logger.h"
#include "core/utils/lifetime_guard.h"

template <typename T>
class QFuture;

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace cache {

// The worker's side of the database: the SQLite connection and its prepared
// statements. Only ever touched on the database's worker thread.
class Connection {
public:
    explicit Connection(std::unique_ptr<SQLite::Database> db);
    ~Connection();

    SQLite::Database& db() { return *_db; }
    // A prepared statement for `sql`, reset and without bindings; kept for reuse.
    SQLite::Statement& prepare(const std::string& sql);
    // Runs a statement that returns no rows, with its values bound; gives the changed rows.
    int execute(const std::string& sql, const std::vector<SqlValue>& values = {});
    // The kept upsert of `table` over the columns of `values` (their names, in order),
    // reset and without bindings: its text is built once per set of columns.
    SQLite::Statement& prepareUpsert(const TableInfo& table, const ColumnValues& values);
    // Resets every kept statement. A statement left stepped keeps its read
    // transaction open, and with it an old snapshot of the file.
    void resetStatements();

private:
    std::unique_ptr<SQLite::Database> _db;
    std::map<std::string, std::unique_ptr<SQLite::Statement>> _statements;
    std::map<std::string, SQLite::Statement*> _upserts;  // into _statements
};

// Resets a kept statement when the scope ends, however it ends: a row reader
// that throws while the statement is still stepping included. A statement left
// stepping keeps its read transaction, and with it an old snapshot of the file:
// once another process has written, every write of this connection then fails
// at once with "database is locked", whatever the busy timeout.
class ResetOnExit {
public:
    explicit ResetOnExit(SQLite::Statement& stmt) : _stmt(stmt) {}
    ~ResetOnExit();
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    SQLite::Statement& _stmt;
};

}  // namespace cache

// The one handle on the cache database file. Statements run one at a time on a
// worker thread with its own SQLite connection, opened (and created or upgraded)
// by the first statement; callers await the results. The screens' reads run on a
// second worker with a read-only connection of its own (see read()). A file of a
// newer version is refused: every statement fails and the file stays as it is.
class AppDatabase : public AppDatabaseQueries {
public:
    static constexpr int schemaVersion = 9;

    // `file` defaults to ZirvPaths' database file, looked up when the file is opened.
    explicit AppDatabase(std::shared_ptr<cache::SourceContext> sourceContext = nullptr,
                         std::optional<QString> file = std::nullopt);
    ~AppDatabase() override;
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    const std::shared_ptr<cache::SourceContext>& sourceContext() const { return _sourceContext; }

    // The time source of every stamp and expiry check; tests move it forward.
    using TimeSource = std::function<ZirvDateTime()>;
    void setClock(TimeSource clock) { _clock = std::move(clock); }
    ZirvDateTime now() const { return _clock(); }

    // Runs `work` on the worker with the open connection and gives its result.
    // Errors of the opening and of `work` are raised to the awaiting caller.
    // Defined in app_database_run.h, which the callers include.
    template <typename F>
    auto run(F work) -> QCoro::Task<std::invoke_result_t<F, cache::Connection&>>;
    // The same for work that only reads, on a second worker with a connection of
    // its own that cannot write: with write-ahead logging it sees the last
    // committed state while a long write runs on the first worker, so a screen's
    // read does not queue behind that write. Until the file has been opened (and
    // created or upgraded) by the first worker, the work runs there.
    // Defined in app_database_run.h, as run() is.
    template <typename F>
    auto read(F work) -> QCoro::Task<std::invoke_result_t<F, cache::Connection&>>;

    // Any SQL text without values, such as the start-up probe "SELECT 1".
    QCoro::Task<void> customStatement(QString sql);
    // The first column of the first row of a query without values.
    QCoro::Task<std::optional<int64_t>> selectInteger(QString sql);

    // For work running on the worker: the line is written to the "Emby" logger on the
    // awaiting thread once the work's result is back.
    void logFromWorker(LogLevel level, const QString& line);

    // Lines the opening logged in this process (creation and upgrade steps).
    QStringList openingLog() const;
    QString filePath() const;

    // "CREATE INDEX IF NOT EXISTS ..." for every index of the schema, in order.
    static QStringList createIndexesSql();
    // The statements that rebuild a table under a new primary key: keys "table",
    // "tempTable", "createSql" and "copySql".
    static QMap<QString, QString> rebuildTableSql(const QString& table,
                                                  const QStringList& definitions,
                                                  const QStringList& keys);

    const cache::MediaItems mediaItems{};
    const cache::Episodes episodes{};
    const cache::Seasons seasons{};
    const cache::Libraries libraries{};
    const cache::LibraryItems libraryItems{};
    const cache::PlaybackInfos playbackInfos{};
    const cache::ApiCache apiCache{};
    const cache::ImageCache imageCache{};
    const cache::AuthData authData{};

private:
    template <typename T>
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    struct VoidOutcome {
        std::exception_ptr error;
    };

    template <typename T>
    QCoro::Task<T> _await(QFuture<Outcome<T>> future);
    QCoro::Task<void> _awaitVoid(QFuture<VoidOutcome> future);

    // On the worker: opens the connection once (creation or upgrade included).
    cache::Connection& _openConnection();
    // On the reading worker: opens its read-only connection once.
    cache::Connection& _openReadConnection();
    // A file whose version is above schemaVersion: logged once and refused, so that
    // no statement of this build (no upgrade, creation or clean-up) touches it.
    void _refuseNewerFile(int version);
    void _migrate(SQLite::Database& db);
    void _logOpening(const QString& line);
    // On the calling thread: writes the lines the worker collected to the "Emby" logger.
    void _flushLog();

    std::shared_ptr<cache::SourceContext> _sourceContext;
    std::optional<QString> _file;
    TimeSource _clock;
    QThreadPool _pool;
    std::unique_ptr<cache::Connection> _connection;  // worker only
    // Set once the worker has the file open at the current version.
    std::atomic<bool> _opened{false};
    QThreadPool _readPool;
    std::unique_ptr<cache::Connection> _readConnection;  // reading worker only
    std::optional<std::string> _refusedNewerFile;    // worker only
    mutable std::mutex _logMutex;
    QList<std::pair<LogLevel, QString>> _pendingLog;
    QStringList _openingLog;
    QString _resolvedPath;
    // Results come back through the event loop, possibly after the database went.
    Lifetime _lifetime;
};
