#include "core/cache/app_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QDir>
#include <chrono>
#include <thread>
#include <QFileInfo>

#include "core/cache/app_database_run.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_paths.h"
#include "platform/data_folder.h"

namespace cache {

Connection::Connection(std::unique_ptr<SQLite::Database> db) : _db(std::move(db)) {}

Connection::~Connection() {
    // Statements must be finalised before the connection closes.
    _statements.clear();
}

SQLite::Statement& Connection::prepare(const std::string& sql) {
    auto it = _statements.find(sql);
    if (it == _statements.end()) {
        it = _statements.emplace(sql, std::make_unique<SQLite::Statement>(*_db, sql)).first;
    } else {
        // reset() would raise again the error of the statement's last failed step
        // (a write refused by a constraint, say): the statement is reset all the same,
        // and that old error is not this use's.
        it->second->tryReset();
        it->second->clearBindings();
    }
    return *it->second;
}

int Connection::execute(const std::string& sql, const std::vector<SqlValue>& values) {
    SQLite::Statement& stmt = prepare(sql);
    const ResetOnExit reset(stmt);
    bindValues(stmt, values);
    return stmt.exec();
}

SQLite::Statement& Connection::prepareUpsert(const TableInfo& table, const ColumnValues& values) {
    std::string key = table.name;
    for (const auto& value : values) {
        key += ',';
        key += value.first;
    }
    auto it = _upserts.find(key);
    if (it == _upserts.end())
        return *_upserts.emplace(std::move(key), &prepare(upsertSql(table, values))).first->second;
    it->second->tryReset();
    it->second->clearBindings();
    return *it->second;
}

void Connection::resetStatements() {
    for (auto& [sql, stmt] : _statements)
        stmt->tryReset();
}

ResetOnExit::~ResetOnExit() {
    // tryReset: reset() raises the error of a failed last step again, and a
    // destructor must not throw.
    _stmt.tryReset();
}

}  // namespace cache

namespace {

constexpr int kBusyTimeoutMs = 5000;

// The schema's indexes, then the expression indexes that let the expiry checks,
// which compare instants through julianday(), use an index instead of a scan.
const char* const kIndexes[][3] = {
    {"idx_media_items_server_id", "media_items", "server_id"},
    {"idx_media_items_expires_at", "media_items", "expires_at"},
    {"idx_episodes_series_id", "episodes", "series_id, index_number"},
    {"idx_episodes_expires_at", "episodes", "expires_at"},
    {"idx_seasons_series_id", "seasons", "series_id, index_number"},
    {"idx_seasons_expires_at", "seasons", "expires_at"},
    {"idx_playback_infos_expires_at", "playback_infos", "expires_at"},
    {"idx_media_items_expires_jd", "media_items", "julianday(expires_at)"},
    {"idx_episodes_expires_jd", "episodes", "julianday(expires_at)"},
    {"idx_seasons_expires_jd", "seasons", "julianday(expires_at)"},
    {"idx_libraries_expires_jd", "libraries", "julianday(expires_at)"},
    {"idx_library_items_expires_jd", "library_items", "julianday(expires_at)"},
    {"idx_playback_infos_expires_jd", "playback_infos", "julianday(expires_at)"},
    {"idx_api_cache_expires_jd", "api_cache", "julianday(expires_at)"},
    {"idx_image_cache_expires_jd", "image_cache", "julianday(expires_at)"},
};

// A series' episodes are read in season order; the season sits in its own column
// beside the JSON so the sort can use this index. Files written before the column
// existed get it, filled from each row's JSON, when they are opened.
constexpr const char* kEpisodeSeasonIndex =
    "CREATE INDEX IF NOT EXISTS idx_episodes_series_season ON episodes "
    "(series_id, parent_index_number, index_number)";
// The same rule as the writers: an integer "ParentIndexNumber", else NULL (also for
// a row whose JSON does not parse).
constexpr const char* kFillEpisodeSeasons =
    "UPDATE episodes SET parent_index_number = CASE WHEN json_valid(json_data) AND "
    "json_type(json_data, '$.ParentIndexNumber') = 'integer' THEN "
    "json_extract(json_data, '$.ParentIndexNumber') END";

QString quoted(const QString& name) {
    return u'"' + name + u'"';
}

void exec(SQLite::Database& db, const QString& sql) {
    db.exec(sql.toStdString());
}

int userVersion(SQLite::Database& db) {
    return db.execAndGet("PRAGMA user_version;").getInt();
}

// zirv_instant_us(text): the instant of a stored date-time text in microseconds since
// the epoch, NULL for a text that is no date-time. SQLite's own date functions keep
// only milliseconds; the expiry checks need the stamps' full precision.
void instantFunction(sqlite3_context* context, int, sqlite3_value** args) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const auto instant = ZirvDateTime::fromSqlText(QString::fromUtf8(text));
    if (instant)
        sqlite3_result_int64(context, instant->microsecondsSinceEpoch());
    else
        sqlite3_result_null(context);
}

void registerInstantFunction(SQLite::Database& db) {
    db.createFunction("zirv_instant_us", 1, true, nullptr, &instantFunction);
}

std::string newerFileError(int version) {
    return "the database file is at version " + std::to_string(version) +
           ", newer than this build's " + std::to_string(AppDatabase::schemaVersion) +
           "; it is left as it is";
}

// An episodes table without the season column: a file of an earlier build, whatever
// its version. A missing table is left to the steps (or to the queries' errors).
bool episodesLackSeasonColumn(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT count(*), sum(name = 'parent_index_number') FROM "
                        "pragma_table_info('episodes')");
    q.executeStep();
    return q.getColumn(0).getInt() > 0 && q.getColumn(1).getInt() == 0;
}

}  // namespace

AppDatabase::AppDatabase(std::shared_ptr<cache::SourceContext> sourceContext,
                         std::optional<QString> file)
    : _sourceContext(sourceContext ? std::move(sourceContext)
                                   : std::make_shared<cache::SourceContext>()),
      _file(std::move(file)),
      _clock([] { return ZirvDateTime::nowLocal(); }) {
    // One thread that never retires: the connection stays with the thread that opened it.
    _pool.setMaxThreadCount(1);
    _pool.setExpiryTimeout(-1);
    _readPool.setMaxThreadCount(1);
    _readPool.setExpiryTimeout(-1);
}

AppDatabase::~AppDatabase() {
    _lifetime.end();
    _readPool.waitForDone();
    _pool.waitForDone();
    // The awaits still on their way find the database gone: its last lines are written here.
    _flushLog();
    _readConnection.reset();
    _connection.reset();
}

QCoro::Task<void> AppDatabase::_awaitVoid(QFuture<VoidOutcome> future) {
    const LifetimeGuard guard = guardOf(_lifetime);
    VoidOutcome outcome = co_await future;
    if (guard)
        _flushLog();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
}

QCoro::Task<void> AppDatabase::customStatement(QString sql) {
    return run([sql = sql.toStdString()](cache::Connection& c) {
        SQLite::Statement stmt(c.db(), sql);
        while (stmt.executeStep()) {
        }
    });
}

QCoro::Task<std::optional<int64_t>> AppDatabase::selectInteger(QString sql) {
    return run([sql = sql.toStdString()](cache::Connection& c) -> std::optional<int64_t> {
        SQLite::Statement stmt(c.db(), sql);
        if (!stmt.executeStep() || stmt.getColumn(0).isNull())
            return std::nullopt;
        return stmt.getColumn(0).getInt64();
    });
}

QStringList AppDatabase::openingLog() const {
    std::lock_guard lock(_logMutex);
    return _openingLog;
}

QString AppDatabase::filePath() const {
    std::lock_guard lock(_logMutex);
    return _resolvedPath;
}

void AppDatabase::_logOpening(const QString& line) {
    std::lock_guard lock(_logMutex);
    _pendingLog.append({LogLevel::Info, line});
    _openingLog << line;
}

void AppDatabase::logFromWorker(LogLevel level, const QString& line) {
    std::lock_guard lock(_logMutex);
    _pendingLog.append({level, line});
}

void AppDatabase::_flushLog() {
    QList<std::pair<LogLevel, QString>> lines;
    {
        std::lock_guard lock(_logMutex);
        lines.swap(_pendingLog);
    }
    for (const auto& [level, line] : lines)
        AppLogger::emby().log(level, line);
}

QStringList AppDatabase::createIndexesSql() {
    QStringList out;
    for (const auto& index : kIndexes) {
        out << u"CREATE INDEX IF NOT EXISTS " + QString::fromLatin1(index[0]) + u" ON " +
                   QString::fromLatin1(index[1]) + u" (" + QString::fromLatin1(index[2]) + u")";
    }
    return out;
}

QMap<QString, QString> AppDatabase::rebuildTableSql(const QString& table,
                                                    const QStringList& definitions,
                                                    const QStringList& keys) {
    const QString temp = table + u"_v7";
    QStringList quotedKeys;
    for (const auto& k : keys)
        quotedKeys << quoted(k);
    QStringList names;
    for (const auto& d : definitions)
        names << d.section(u' ', 0, 0);
    QMap<QString, QString> out;
    out[QStringLiteral("table")] = table;
    out[QStringLiteral("tempTable")] = temp;
    out[QStringLiteral("createSql")] = u"CREATE TABLE " + quoted(temp) + u" (" +
                                       definitions.join(u", ") + u", PRIMARY KEY (" +
                                       quotedKeys.join(u", ") + u"))";
    out[QStringLiteral("copySql")] = u"INSERT INTO " + quoted(temp) + u" SELECT " +
                                     names.join(u", ") + u" FROM " + quoted(table);
    return out;
}

cache::Connection& AppDatabase::_openConnection() {
    if (_connection)
        return *_connection;
    // A file of a newer build was refused once: it is not opened again in this process.
    if (_refusedNewerFile)
        throw std::runtime_error(*_refusedNewerFile);
    const QString path = _file ? *_file : ZirvPaths::instance().databaseFile();
    {
        std::lock_guard lock(_logMutex);
        _resolvedPath = path;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // SQLite gives a new journal the mode of the database file, and an older build
    // may have left that file (or a journal of its own) readable to others.
    for (const char* suffix : {"", "-wal", "-shm"})
        platform::makePrivate(path + QLatin1String(suffix));
    // The busy timeout is given to the connection before its first statement, so a
    // second process that starts at the same time waits for the journal switch too.
    //
    // Two processes opening an old file at once can still meet SQLite's lock
    // deadlock (one switching the journal to WAL, the other upgrading): SQLite
    // then answers "database is locked" at once instead of waiting. The loser
    // closes, waits a moment and opens again, within the same busy timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        qsizetype pendingMark = 0, openingMark = 0;
        {
            std::lock_guard lock(_logMutex);
            pendingMark = _pendingLog.size();
            openingMark = _openingLog.size();
        }
        try {
            auto db = std::make_unique<SQLite::Database>(
                path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
            // Before anything that writes (the journal switch included): a newer build's
            // file is neither upgraded nor changed, so that build still finds it intact.
            _refuseNewerFile(userVersion(*db));
            db->exec("PRAGMA journal_mode=WAL");
            db->exec("PRAGMA busy_timeout=5000");
            db->exec("PRAGMA synchronous=NORMAL");
            _migrate(*db);
            registerInstantFunction(*db);
            _connection = std::make_unique<cache::Connection>(std::move(db));
            _opened.store(true, std::memory_order_release);
            return *_connection;
        } catch (const SQLite::Exception& e) {
            if ((e.getErrorCode() & 0xff) != SQLITE_BUSY ||
                std::chrono::steady_clock::now() >= deadline)
                throw;
            // The attempt's steps were rolled back: so are its log lines.
            std::lock_guard lock(_logMutex);
            _pendingLog.resize(pendingMark);
            _openingLog = _openingLog.mid(0, openingMark);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

cache::Connection& AppDatabase::_openReadConnection() {
    if (_readConnection)
        return *_readConnection;
    // The first worker opened the file (and switched it to write-ahead logging)
    // before any read was sent here, so the path is known and the schema current.
    const QString path = filePath();
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY,
                                                 kBusyTimeoutMs);
    registerInstantFunction(*db);
    _readConnection = std::make_unique<cache::Connection>(std::move(db));
    return *_readConnection;
}

void AppDatabase::_refuseNewerFile(int version) {
    if (version <= schemaVersion)
        return;
    _refusedNewerFile = newerFileError(version);
    {
        std::lock_guard lock(_logMutex);
        const QString line = u"数据库版本 " + QString::number(version) + u" 高于本程序支持的 " +
                             QString::number(schemaVersion) + u"，不升级也不写入，文件保持原样";
        _pendingLog.append({LogLevel::Error, line});
        _openingLog << line;
    }
    throw std::runtime_error(*_refusedNewerFile);
}

void AppDatabase::_migrate(SQLite::Database& db) {
    if (userVersion(db) == schemaVersion && !episodesLackSeasonColumn(db))
        return;
    // The write lock first, then the version again: of two processes starting
    // together only one runs the steps, and the other finds version 9. The steps
    // and the new version commit together, so a step that fails half-way leaves
    // the file as it was.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    const int from = userVersion(db);
    _refuseNewerFile(from);  // another process may have moved it on meanwhile
    if (from == schemaVersion && !episodesLackSeasonColumn(db)) {
        tx.commit();
        return;
    }
    auto createTables = [&](const std::vector<std::string_view>& only) {
        for (const auto* t : cache::allTables()) {
            bool wanted = only.empty();
            for (auto name : only)
                wanted = wanted || name == t->name;
            if (wanted)
                exec(db, t->createSql());
        }
    };
    auto createIndexes = [&] {
        for (const auto& sql : createIndexesSql())
            exec(db, sql);
    };
    // A failing ALTER must not have ended the transaction; only then may the step go on.
    auto guarded = [&](const QString& sql, const QString& skipLine) {
        try {
            exec(db, sql);
        } catch (const SQLite::Exception&) {
            if (sqlite3_get_autocommit(db.getHandle()))
                throw;
            _logOpening(skipLine);
        }
    };

    if (from == 0) {
        createTables({});
        createIndexes();
        exec(db, QString::fromLatin1(kEpisodeSeasonIndex));
        _logOpening(QStringLiteral("数据库创建成功"));
    } else if (from != schemaVersion) {
        _logOpening(u"数据库升级: " + QString::number(from) + u" -> " +
                    QString::number(schemaVersion));
        if (from < 2) {
            // SQLite refuses a NOT NULL column without a default on a table with rows.
            // Rows from before expiry stamps count as expired, so the clean-up drops them.
            for (const char* table : {"libraries", "image_cache"}) {
                exec(db, u"ALTER TABLE " + quoted(QString::fromLatin1(table)) +
                             u" ADD COLUMN \"expires_at\" TEXT NOT NULL DEFAULT "
                             u"'1970-01-01T00:00:00.000Z';");
            }
        }
        if (from < 4) {
            createTables({});
            _logOpening(QStringLiteral("迁移: 补齐所有缓存表"));
        }
        if (from < 5) {
            createTables({"api_cache"});
            _logOpening(QStringLiteral("迁移: 创建 ApiCache 表"));
        }
        if (from < 6) {
            createIndexes();
            _logOpening(QStringLiteral("迁移: 创建查询索引"));
        }
        if (from < 7) {
            for (const char* table :
                 {"episodes", "seasons", "library_items", "playback_infos", "image_cache"}) {
                const QString t = QString::fromLatin1(table);
                guarded(
                    u"ALTER TABLE " + t + u" ADD COLUMN server_id TEXT NOT NULL DEFAULT 'default'",
                    u"迁移: " + t + u" 已包含 server_id 列，跳过");
            }
            const QList<QMap<QString, QString>> rebuilds = {
                rebuildTableSql(
                    QStringLiteral("episodes"),
                    {"id TEXT NOT NULL", "server_id TEXT NOT NULL", "series_id TEXT NOT NULL",
                     "season_id TEXT", "index_number INTEGER", "name TEXT NOT NULL",
                     "json_data TEXT NOT NULL", "cached_at TEXT NOT NULL",
                     "expires_at TEXT NOT NULL"},
                    {"id", "server_id"}),
                rebuildTableSql(
                    QStringLiteral("seasons"),
                    {"id TEXT NOT NULL", "server_id TEXT NOT NULL", "series_id TEXT NOT NULL",
                     "index_number INTEGER", "name TEXT NOT NULL", "json_data TEXT NOT NULL",
                     "cached_at TEXT NOT NULL", "expires_at TEXT NOT NULL"},
                    {"id", "server_id"}),
                rebuildTableSql(QStringLiteral("playback_infos"),
                                {"item_id TEXT NOT NULL", "server_id TEXT NOT NULL",
                                 "media_source_id TEXT", "json_data TEXT NOT NULL",
                                 "cached_at TEXT NOT NULL", "expires_at TEXT NOT NULL"},
                                {"item_id", "media_source_id", "server_id"}),
                rebuildTableSql(QStringLiteral("library_items"),
                                {"library_id TEXT NOT NULL", "server_id TEXT NOT NULL",
                                 "start_index INTEGER NOT NULL", "\"limit\" INTEGER NOT NULL",
                                 "item_ids TEXT NOT NULL", "cached_at TEXT NOT NULL",
                                 "expires_at TEXT NOT NULL"},
                                {"library_id", "server_id", "start_index", "limit"}),
                rebuildTableSql(
                    QStringLiteral("image_cache"),
                    {"item_id TEXT NOT NULL", "server_id TEXT NOT NULL", "image_type TEXT NOT NULL",
                     "max_height INTEGER", "local_path TEXT NOT NULL", "cached_at TEXT NOT NULL",
                     "expires_at TEXT NOT NULL"},
                    {"item_id", "image_type", "max_height", "server_id"}),
            };
            for (const auto& r : rebuilds) {
                exec(db, r[QStringLiteral("createSql")]);
                exec(db, r[QStringLiteral("copySql")]);
                exec(db, u"DROP TABLE IF EXISTS " + quoted(r[QStringLiteral("table")]));
                exec(db, u"ALTER TABLE " + quoted(r[QStringLiteral("tempTable")]) + u" RENAME TO " +
                             quoted(r[QStringLiteral("table")]));
            }
            createIndexes();
            _logOpening(QStringLiteral("迁移: 添加 server_id 列，重建复合主键"));
        }
        if (from < 8) {
            createTables({"auth_data"});
            _logOpening(QStringLiteral("迁移: 创建 AuthData 表"));
        }
        if (from < 9) {
            for (const char* table :
                 {"media_items", "episodes", "seasons", "libraries", "library_items",
                  "playback_infos", "api_cache", "image_cache"}) {
                const QString t = QString::fromLatin1(table);
                guarded(
                    u"ALTER TABLE " + t + u" ADD COLUMN source_type TEXT NOT NULL DEFAULT 'emby'",
                    u"迁移: " + t + u" 已包含 source_type 列，跳过");
            }
            _logOpening(QStringLiteral("迁移: 添加 source_type 列"));
        }
        // Files that were already past the index steps still lack the expiry indexes.
        createIndexes();
    }
    if (episodesLackSeasonColumn(db)) {
        exec(db, QStringLiteral("ALTER TABLE episodes ADD COLUMN parent_index_number INTEGER"));
        exec(db, QString::fromLatin1(kFillEpisodeSeasons));
        exec(db, QString::fromLatin1(kEpisodeSeasonIndex));
        _logOpening(QStringLiteral("迁移: episodes 添加 parent_index_number 列"));
    }
    if (from != schemaVersion)
        exec(db, u"PRAGMA user_version = " + QString::number(schemaVersion) + u";");
    tx.commit();
}
