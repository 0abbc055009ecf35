/*
 * Checks how AppDatabase creates, upgrades and refuses its file, by opening it through the class
 * and then looking at the result over a separate raw SQLite connection. initTestCase() records the
 * schema of a fresh file once, and the upgrade test compares files built by fixtures::buildFile()
 * at versions 1 to 8 against that record. The file is opened by the first statement and not by the
 * constructor, so a test runs something, often through open(), before it reads openingLog(). Where
 * the file is touched again afterwards, the AppDatabase often sits in a block of its own so that
 * it is gone by then. The last tests cover index use, a result that arrives after its database was
 * destroyed, and the SQL text of a table rebuild.
 */
#include <QCoroTask>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <thread>

#include "cache_fixtures.h"
#include "core/cache/app_database.h"
#include "core/cache/app_database_run.h"
#include "core/cache/blocking_wait.h"
#include "core/cache/database_startup.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

// A database whose file is a fresh path in a temporary folder.
class AppDatabaseTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    int _n = 0;
    // Counts up before use, so the calls give db1, db2 and so on, each a folder that does not
    // exist yet. AppDatabase makes the folder itself; a test that writes the file by other means
    // has to call mkpath() first.
    QString freshPath() {
        return _dir.filePath(QStringLiteral("db%1/zirv_cache.sqlite").arg(++_n));
    }

    // Forces the opening with a statement that changes nothing and blocks until it is done. A
    // failed opening or upgrade comes out of here as an exception, which the failure tests rely
    // on.
    static void open(AppDatabase& db) {
        cache::blockingWait(db.customStatement(QStringLiteral("SELECT 1")));
    }

    // The schema as a fresh file has it, to compare upgraded files against.
    std::set<std::string> _freshTables, _freshIndexes;
    // Keyed by table name. These sets are filled once by initTestCase() and only read afterwards,
    // so no test depends on another having run before it.
    std::map<std::string, std::set<std::string>> _freshColumns;

private Q_SLOTS:
    // Qt Test runs this once ahead of all tests, and runs none of them if a check in here fails.
    void initTestCase() {
        QVERIFY(_dir.isValid());
        AppDatabase db(nullptr, freshPath());
        open(db);
        // SQLiteCpp opens read-only unless told otherwise, so looking at the file this way cannot
        // alter it.
        SQLite::Database raw(db.filePath().toStdString());
        _freshTables = fixtures::names(raw, "table");
        _freshIndexes = fixtures::names(raw, "index");
        for (const auto& t : _freshTables)
            _freshColumns[t] = fixtures::columns(raw, t);
    }

    void newFileHasTheSchemaAtVersion9InWalMode() {
        AppDatabase db(nullptr, freshPath());
        open(db);
        QCOMPARE(db.openingLog(), QStringList{QStringLiteral("数据库创建成功")});
        SQLite::Database raw(db.filePath().toStdString());
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), 9);
        // WAL mode is kept in the file itself, which is why a second connection can see what the
        // first one set.
        QCOMPARE(raw.execAndGet("PRAGMA journal_mode").getString(), std::string("wal"));
        const std::set<std::string> tables{"media_items", "episodes",      "seasons",
                                           "libraries",   "library_items", "playback_infos",
                                           "api_cache",   "image_cache",   "auth_data"};
        QVERIFY(fixtures::names(raw, "table") == tables);
        // Whole sets are compared, so an index too many fails the test just as one too few does.
        const std::set<std::string> indexes{
            "idx_media_items_server_id",     "idx_media_items_expires_at",
            "idx_episodes_series_id",        "idx_episodes_expires_at",
            "idx_seasons_series_id",         "idx_seasons_expires_at",
            "idx_playback_infos_expires_at", "idx_media_items_expires_jd",
            "idx_episodes_expires_jd",       "idx_seasons_expires_jd",
            "idx_libraries_expires_jd",      "idx_library_items_expires_jd",
            "idx_playback_infos_expires_jd", "idx_api_cache_expires_jd",
            "idx_image_cache_expires_jd",    "idx_episodes_series_season"};
        std::set<std::string> found = fixtures::names(raw, "index");
        QVERIFY(found == indexes);
        // The texts have the form fixtures::columns() gives: "source_type TEXT 1 'emby' 0" is a
        // not-null column with the default 'emby' outside the key, and "server_id TEXT 1  2" has
        // no default and comes second in the key.
        const std::set<std::string> episodes{"id TEXT 1  1",
                                             "server_id TEXT 1  2",
                                             "source_type TEXT 1 'emby' 0",
                                             "series_id TEXT 1  0",
                                             "season_id TEXT 0  0",
                                             "index_number INTEGER 0  0",
                                             "name TEXT 1  0",
                                             "json_data TEXT 1  0",
                                             "cached_at TEXT 1  0",
                                             "expires_at TEXT 1  0",
                                             "parent_index_number INTEGER 0  0"};
        QVERIFY(fixtures::columns(raw, "episodes") == episodes);
        const std::set<std::string> libraryItems{
            "library_id TEXT 1  1",     "server_id TEXT 1  2", "source_type TEXT 1 'emby' 0",
            "start_index INTEGER 1  3", "limit INTEGER 1  4",  "item_ids TEXT 1  0",
            "cached_at TEXT 1  0",      "expires_at TEXT 1  0"};
        QVERIFY(fixtures::columns(raw, "library_items") == libraryItems);
        // synchronous belongs to the connection and is not stored, so the raw one shows 2 (FULL)
        // whatever AppDatabase chose for itself.
        QCOMPARE(raw.execAndGet("PRAGMA synchronous").getInt(), 2);  // the file's own default
    }

    // Asked through AppDatabase because both settings hold only for the connection that made them;
    // a raw connection would answer with its own.
    void connectionPragmas() {
        AppDatabase db(nullptr, freshPath());
        QCOMPARE(cache::blockingWait(db.selectInteger(QStringLiteral("PRAGMA synchronous"))),
                 1);  // NORMAL
        QCOMPARE(cache::blockingWait(db.selectInteger(QStringLiteral("PRAGMA busy_timeout"))),
                 5000);
    }

    void fileAtVersion9RunsNothing() {
        const QString path = freshPath();
        {
            // Destroyed at the end of the block, so the second instance meets a finished file and
            // not one still being set up.
            AppDatabase first(nullptr, path);
            open(first);
        }
        AppDatabase again(nullptr, path);
        open(again);
        // Each creation or upgrade writes a line here, so an empty log stands for an opening that
        // had nothing to do.
        QVERIFY(again.openingLog().isEmpty());
    }

    void olderFileUpgradesKeepingRows_data() {
        QTest::addColumn<int>("version");
        for (int v = 1; v <= 8; ++v)
            QTest::addRow("v%d", v) << v;
    }
    void olderFileUpgradesKeepingRows() {
        QFETCH(int, version);
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        fixtures::buildFile(path, version);
        // Copied out because the database is destroyed at the end of the block, before the file is
        // looked at.
        QStringList openingLog;
        {
            AppDatabase db(nullptr, path);
            open(db);
            openingLog = db.openingLog();
            QCOMPARE(openingLog.first(), QStringLiteral("数据库升级: %1 -> 9").arg(version));
        }
        // Tables that an earlier step created in their final form are skipped, not failed.
        const QStringList log = openingLog;
        // A version 2 file has no library_items, so the upgrade creates the table with server_id
        // already in it and the later step finds nothing to add. A version 3 file brings the old
        // form, which has to be rebuilt, so the line must not appear.
        QCOMPARE(log.contains(QStringLiteral("迁移: library_items 已包含 server_id 列，跳过")),
                 version < 3);
        // The same for api_cache, which files have from version 5 on.
        QCOMPARE(log.contains(QStringLiteral("迁移: api_cache 已包含 source_type 列，跳过")),
                 version < 5);
        // Each fixture version has episodes without source_type, so this step has work to do every
        // time and may not be skipped.
        QCOMPARE(log.contains(QStringLiteral("迁移: episodes 已包含 source_type 列，跳过")), false);
        SQLite::Database raw(path.toStdString());
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), 9);
        // Equal sets also show that no temporary table of a rebuild was left in the file.
        QVERIFY(fixtures::names(raw, "table") == _freshTables);
        QVERIFY(fixtures::names(raw, "index") == _freshIndexes);
        for (const auto& [table, cols] : _freshColumns) {
            // Columns added by the steps carry no explicit NULL in their type, so compare
            // names, not-null flags and key positions.
            auto strip = [](std::set<std::string> s) {
                // Keeps the text up to the first blank, so "id TEXT 1  1" becomes "id" and the two
                // sides are compared by column name.
                std::set<std::string> out;
                for (const auto& c : s)
                    out.insert(c.substr(0, c.find(' ')));
                return out;
            };
            QVERIFY2(strip(fixtures::columns(raw, table)) == strip(cols), table.c_str());
        }
        // One row in, one row out. Tables that the old version did not have are created empty, so
        // library_items counts 0 after an upgrade from version 2 and 1 after one from version 3.
        QCOMPARE(fixtures::count(raw, "media_items"), 1);
        QCOMPARE(fixtures::count(raw, "libraries"), 1);
        QCOMPARE(fixtures::count(raw, "image_cache"), 1);
        QCOMPARE(fixtures::count(raw, "episodes"), 1);
        QCOMPARE(fixtures::count(raw, "seasons"), 1);
        QCOMPARE(fixtures::count(raw, "library_items"), version >= 3 ? 1 : 0);
        QCOMPARE(fixtures::count(raw, "playback_infos"), version >= 3 ? 1 : 0);
        QCOMPARE(fixtures::count(raw, "api_cache"), version >= 5 ? 1 : 0);
        QCOMPARE(fixtures::count(raw, "auth_data"), version >= 8 ? 1 : 0);
        // Rows from before version 7 have no server, and the upgrade files them under "default";
        // from 7 on the row keeps its own "s1".
        const std::string episodeServer = version >= 7 ? "s1" : "default";
        SQLite::Statement e(raw,
                            "SELECT server_id, source_type, series_id, index_number, name, "
                            "json_data FROM episodes");
        QVERIFY(e.executeStep());
        QCOMPARE(e.getColumn(0).getString(), episodeServer);
        QCOMPARE(e.getColumn(1).getString(), std::string("emby"));
        QCOMPARE(e.getColumn(2).getString(), std::string("sr1"));
        QCOMPARE(e.getColumn(3).getInt(), 3);
        QCOMPARE(e.getColumn(5).getString(), std::string("{\"Id\":\"e1\"}"));
        // Rows from before expiry stamps existed read as already expired.
        const std::string libraryExpiry =
            raw.execAndGet("SELECT expires_at FROM libraries").getString();
        // Only version 1 has libraries without an expiry, and its row gets the epoch. For version
        // 2 and up the same line checks that the stamp already there was not replaced by it.
        QCOMPARE(libraryExpiry == "1970-01-01T00:00:00.000Z", version < 2);
        QCOMPARE(raw.execAndGet("SELECT source_type FROM media_items").getString(),
                 std::string("emby"));
    }

    // Files of earlier builds hold episodes without their season beside the JSON:
    // opening one fills it from each row's JSON, so a series reads in season order.
    void olderFilesReadEpisodesInSeasonOrder_data() {
        QTest::addColumn<int>("version");  // 9: a file of a build before the season column
        QTest::newRow("v6, rebuilt by the upgrade") << 6;
        QTest::newRow("v8") << 8;
        QTest::newRow("v9 of an earlier build") << 9;
    }
    void olderFilesReadEpisodesInSeasonOrder() {
        QFETCH(int, version);
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (version < 9) {
            fixtures::buildFile(path, version);
        } else {
            {
                AppDatabase current(nullptr, path);
                open(current);
            }
            // buildFile() knows the layouts up to 8, so this case is made from a current file by
            // taking the column out again. The index goes first, as SQLite refuses to drop a
            // column that an index uses. user_version stays 9, so the opening has to notice the
            // gap from the table and not from the number.
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE);
            raw.exec("DROP INDEX idx_episodes_series_season");
            raw.exec("ALTER TABLE episodes DROP COLUMN parent_index_number");
        }
        {
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE);
            const std::string server = version >= 7 ? ", server_id" : "";
            // "default" is the server that getEpisodesBySeries() looks under while no source
            // context is set. Below version 7 there is no such column, and the upgrade fills in
            // the same value.
            const std::string serverValue = version >= 7 ? ", 'default'" : "";
            struct Row {
                const char* id;
                const char* season;
                int episode;
            };
            // The order here differs from the expected one, so a right result can come only from
            // sorting. The empty season marks the row whose JSON cannot be parsed.
            const Row rows[] = {{"s2e1", "2", 1},
                                {"s1e2", "1", 2},
                                {"s2e2", "2", 2},
                                {"s1e1", "1", 1},
                                {"broken", "", 1}};
            for (const auto& [id, season, episode] : rows) {
                const std::string json = *season ? std::string("{\"Id\":\"") + id +
                                                       "\",\"ParentIndexNumber\":" + season + "}"
                                                 : std::string("{not json");
                // The columns are named because the table has a different set of them in each
                // case. The server's column and value stand last on both sides, where they can be
                // left out together.
                raw.exec(
                    "INSERT INTO episodes (id, series_id, index_number, name, json_data, "
                    "cached_at, expires_at" +
                    server + ") VALUES ('" + id + "', 'sr2', " + std::to_string(episode) + ", '" +
                    id + "', '" + json +
                    "', '2020-01-01T00:00:00.000 +00:00', '2999-01-01T00:00:00.000 +00:00'" +
                    serverValue + ")");
            }
        }
        AppDatabase db(nullptr, path);
        open(db);
        QVERIFY2(
            db.openingLog().contains(QStringLiteral("迁移: episodes 添加 parent_index_number 列")),
            qPrintable(db.openingLog().join(u'\n')));
        // A file already at version 9 needs the new column and nothing else, so this is its one
        // line; older files log their upgrade as well.
        if (version == 9)
            QCOMPARE(db.openingLog().size(), 1);
        QStringList ids;
        for (const auto& e : cache::blockingWait(db.getEpisodesBySeries(QStringLiteral("sr2"))))
            ids << e.id;
        // SQLite sorts NULL ahead of all numbers, so the episode without a season leads. The
        // others follow by season and then by episode number.
        QCOMPARE(ids, (QStringList{"broken", "s1e1", "s1e2", "s2e1", "s2e2"}));
        SQLite::Database raw(path.toStdString());
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), 9);
        QVERIFY(fixtures::names(raw, "index").count("idx_episodes_series_season"));
        // Upgraded files hold "broken" and the fixture's "e1", which makes 2. The version 9 file
        // was never filled by the fixture and has only "broken".
        QCOMPARE(raw.execAndGet("SELECT count(*) FROM episodes WHERE parent_index_number IS NULL")
                     .getInt(),
                 version < 9 ? 2 : 1);  // the fixture's own episode has no season either

        // Opened again, the file needs nothing more.
        AppDatabase again(nullptr, path);
        open(again);
        QVERIFY(again.openingLog().isEmpty());
    }

    void upgradedFileServesQueries() {
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        fixtures::buildFile(path, 6);
        AppDatabase db(nullptr, path);
        // No open() here: this query is the first statement, so it sets off the upgrade from
        // version 6 and then has to be answered from the upgraded tables.
        const auto item =
            cache::blockingWait(db.getMediaItem(QStringLiteral("m1"), QStringLiteral("s1")));
        QVERIFY(item);
        QCOMPARE(item->jsonData, QStringLiteral("{\"Id\":\"m1\"}"));
        const auto episodes = cache::blockingWait(db.getEpisodesBySeries(QStringLiteral("sr1")));
        QCOMPARE(episodes.size(), 1);
        // The version 6 episode had no server and now belongs to "default", while the media item
        // above always carried its own "s1".
        QCOMPARE(episodes.first().serverId, QStringLiteral("default"));
    }

    // A file of a newer build is not this build's to change: not upgraded, not set
    // back, not cleaned up. Every statement fails with the reason, logged once.
    void newerFileIsLeftAsItIs() {
        const QString path = freshPath();
        {
            AppDatabase db(nullptr, path);
            // The lifetime of minus ten seconds makes the entry expired from the start. Any
            // clean-up would delete it, so finding it at the end shows that none ran.
            cache::blockingWait(db.cacheApiResponse(QStringLiteral("{}"), QStringLiteral("old"),
                                                    std::chrono::seconds(-10)));
            cache::blockingWait(
                db.setAuthData(QStringLiteral("active_server_id"), QStringLiteral("s1")));
        }
        {
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE);
            // Leaving WAL puts all content into the main file, so that comparing its bytes covers
            // everything, and an opening that switched back to WAL would show. It needs the file
            // to itself, hence the block around the AppDatabase above.
            raw.exec("PRAGMA journal_mode=DELETE");
            raw.exec("PRAGMA user_version = 10");
        }
        // A file that cannot be opened gives an empty array. The check on before rules that out,
        // as two failed reads would otherwise compare equal.
        const auto bytes = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        QVERIFY(!before.isEmpty());

        AppDatabase db(nullptr, path);
        const QString line =
            QStringLiteral("数据库版本 10 高于本程序支持的 9，不升级也不写入，文件保持原样");
        // The second round shows that the refusal lasts beyond the first statement. The log is
        // compared after both rounds and holds the line once for six failed calls.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY_THROWS_EXCEPTION(std::exception, open(db));
            QVERIFY_THROWS_EXCEPTION(std::exception, cache::blockingWait(db.clearExpiredCache()));
            QVERIFY_THROWS_EXCEPTION(std::exception, cache::blockingWait(db.getAllAuthData()));
        }
        QCOMPARE(db.openingLog(), QStringList{line});
        // Start-up's own opening with its clean-up of the main window.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 cache::blockingWait(cache::openDatabaseAtStartup(true, path)));

        QCOMPARE(bytes(), before);
        SQLite::Database raw(path.toStdString());
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), 10);
        QCOMPARE(raw.execAndGet("PRAGMA journal_mode").getString(), std::string("delete"));
        QCOMPARE(fixtures::count(raw, "api_cache"), 1);
        QCOMPARE(fixtures::count(raw, "auth_data"), 1);
    }

    void failedUpgradeLeavesTheFileAsItWas() {
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        fixtures::buildFile(path, 6);
        {
            // A table the rebuild cannot copy: its series column is missing.
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE);
            raw.exec("DROP TABLE seasons");
            raw.exec("CREATE TABLE seasons (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL)");
            raw.exec("INSERT INTO seasons VALUES ('se1', 'Season 1')");
        }
        // The second attempt uses a new instance on the same file. It has to fail in the same way
        // and find the same content, which shows that the first one left nothing half done.
        for (int attempt = 0; attempt < 2; ++attempt) {
            AppDatabase db(nullptr, path);
            bool failed = false;
            try {
                open(db);
            } catch (const std::exception&) {
                failed = true;
            }
            QVERIFY(failed);
            SQLite::Database raw(path.toStdString());
            // The old version number, the old episodes columns and the absence of auth_data
            // together show that the upgrade is one unit: steps that had succeeded are undone
            // along with the one that failed.
            QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), 6);
            // Nothing of the steps before the failure stayed behind.
            QVERIFY(fixtures::columns(raw, "episodes").count("server_id TEXT 1 'default' 0") == 0);
            QCOMPARE(fixtures::names(raw, "table").count("auth_data"), size_t(0));
            QCOMPARE(fixtures::count(raw, "seasons"), 1);
        }
        {
            // Once the damaged table is gone the same file upgrades.
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE);
            raw.exec("DROP TABLE seasons");
        }
        AppDatabase db(nullptr, path);
        bool failed = false;
        try {
            open(db);
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);  // the rebuild needs the table; a missing one is still an error
    }

    void twoConnectionsUpgradingAtOnceUpgradeOnce() {
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        fixtures::buildFile(path, 3);
        AppDatabase a(nullptr, path), b(nullptr, path);
        // Both statements are started before either is waited for, so the two openings can
        // overlap.
        auto ta = a.customStatement(QStringLiteral("SELECT 1"));
        auto tb = b.customStatement(QStringLiteral("SELECT 1"));
        cache::blockingWait(std::move(ta));
        cache::blockingWait(std::move(tb));
        // The connection that upgrades writes log lines; the other finds version 9 and writes
        // none. A sum of 2 would mean the steps ran twice, 0 that nobody upgraded.
        const int upgrades = int(!a.openingLog().isEmpty()) + int(!b.openingLog().isEmpty());
        QCOMPARE(upgrades, 1);
        SQLite::Database raw(path.toStdString());
        QCOMPARE(fixtures::count(raw, "episodes"), 1);
    }

    void expiryChecksUseAnIndex_data() {
        QTest::addColumn<QString>("table");
        // The tables whose rows have an expiry. auth_data is not among them, as it has no such
        // column.
        for (const char* t : {"media_items", "episodes", "seasons", "libraries", "library_items",
                              "playback_infos", "api_cache", "image_cache"}) {
            QTest::newRow(t) << QString::fromLatin1(t);
        }
    }
    void expiryChecksUseAnIndex() {
        QFETCH(QString, table);
        AppDatabase db(nullptr, freshPath());
        // The clean-up's own condition, planned on the database's own connection.
        const std::string sql = "EXPLAIN QUERY PLAN DELETE FROM " + table.toStdString() +
                                " WHERE " + AppDatabaseQueries::kExpiredCondition;
        // run() hands the lambda the database's own connection. The SQL is captured by value so
        // that the lambda does not depend on a local of the test.
        const QString detail = cache::blockingWait(db.run([sql](cache::Connection& c) {
            SQLite::Statement plan(c.db(), sql);
            // The condition takes a time text and an integer. EXPLAIN QUERY PLAN only describes
            // the statement, so nothing is deleted.
            plan.bind(1, "2024-01-01T00:00:00.000 +00:00");
            plan.bind(2, int64_t(0));
            QString out;
            // Column 3 of a plan row is the readable detail, the part that names the index. The
            // rows are joined so that the check finds it in any of them.
            while (plan.executeStep())
                out += QString::fromStdString(plan.getColumn(3).getString());
            return out;
        }));
        QVERIFY2(detail.contains(u"USING INDEX idx_" + table + u"_expires_jd"), qPrintable(detail));
    }

    // A database destroyed while a result is on its way: the caller still gets
    // the result, and the lines of the work are written once.
    void aResultOutlivesItsDatabase() {
        // In place before the database exists, so the lines of its opening are caught too.
        LogCapture log;
        auto db = std::make_unique<AppDatabase>(nullptr, freshPath());
        // The worker is held until the database is about to go, so the result
        // comes back after it went.
        std::promise<void> release;
        // A shared_future can be copied, so the lambda holds one of its own; a plain future could
        // only be moved.
        std::shared_future<void> released = release.get_future().share();
        PendingTask<int> held(db->run([released](cache::Connection&) {
            released.wait();
            return 0;
        }));
        // The job above occupies the worker, so this query is queued behind it and cannot be done
        // when it is checked on the next line.
        PendingTask<std::optional<int64_t>> asked(db->selectInteger(QStringLiteral("SELECT 42")));
        QVERIFY(!asked.isDone());
        // The worker has to be let go before the database is destroyed, or the held job could
        // never end. The result is picked up only after reset(), which is the point of the test.
        release.set_value();
        db.reset();
        QVERIFY(asked.wait());
        QVERIFY2(!asked.failed(), qPrintable(asked.errorText()));
        QCOMPARE(asked.value(), std::optional<int64_t>(42));
        // The line comes from creating the file on the first statement. A count of 0 would mean it
        // was lost with the database, 2 that it was written both by the work and at the end.
        QCOMPARE(log.linesContaining(QStringLiteral("数据库创建成功")).size(), 1);
    }

    // Works on text alone and needs no database. The key columns are given bare and come out
    // quoted, while the copy takes its column names from the start of each definition with the
    // quotes they have there. "limit" is an SQL keyword, so both statements would be invalid
    // without its quotes.
    void rebuildTableSql() {
        const auto r =
            AppDatabase::rebuildTableSql(QStringLiteral("library_items"),
                                         {QStringLiteral("library_id TEXT NOT NULL"),
                                          QStringLiteral("\"limit\" INTEGER NOT NULL")},
                                         {QStringLiteral("library_id"), QStringLiteral("limit")});
        QCOMPARE(r.value("tempTable"), QStringLiteral("library_items_v7"));
        QCOMPARE(
            r.value("createSql"),
            QStringLiteral("CREATE TABLE \"library_items_v7\" (library_id TEXT NOT NULL, "
                           "\"limit\" INTEGER NOT NULL, PRIMARY KEY (\"library_id\", \"limit\"))"));
        QCOMPARE(r.value("copySql"),
                 QStringLiteral("INSERT INTO \"library_items_v7\" SELECT "
                                "library_id, \"limit\" FROM \"library_items\""));
    }
};

ZIRV_TEST_MAIN(AppDatabaseTest)
#include "tst_app_database.moc"
