/*
 * Runs the database start-up steps against a real file and checks what each leaves behind: expired
 * rows dropped, the cache scoped to the stored server, cached rows cleared on a format change, and
 * failures logged. Tests plant their state first, in a database object of their own or in the
 * settings, then run one step or the whole of runDatabaseStartup() and look at rows, settings and
 * log lines. They share one file path and one settings object, which init() renews, so a test that
 * puts something other than a file at that path has to take it away again.
 */
#include <SQLiteCpp/Database.h>

#include <QCoroTask>
#include <QTest>

#include "core/cache/app_database.h"
#include "core/cache/auth_storage.h"
#include "core/cache/blocking_wait.h"
#include "core/cache/database_startup.h"
#include "core/utils/zirv_paths.h"
#include "support/log_capture.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

// Start-up against the test-mode data folder's own database file.
class DatabaseStartupTest : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    // Valid only once init() has filled the optional, so it is for use inside tests, not while the
    // object is being built.
    ZirvConfig& settings() { return _settings->config(); }

    // Counts through a second connection of its own, so it sees only what db has committed to the
    // file. The table name is pasted into the SQL as it stands, so pass only fixed names.
    static int rows(AppDatabase& db, const char* table) {
        SQLite::Database raw(db.filePath().toStdString());
        return raw.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt();
    }

private Q_SLOTS:
    // emplace() destroys the previous test's fixture before building a new one. remove() deletes
    // files only, and its result is ignored because on the first test there may be nothing to
    // delete.
    void init() {
        ZirvPaths::init().ensureDirs();
        _settings.emplace();
        QFile::remove(ZirvPaths::instance().databaseFile());
    }

    void mainWindowDropsExpiredRows_data() {
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<int>("left");
        QTest::newRow("main window") << true << 1;
        QTest::newRow("player window") << false << 2;
    }
    void mainWindowDropsExpiredRows() {
        QFETCH(bool, mainWindow);
        QFETCH(int, left);
        {
            // The inner block ends the seeding object before start-up opens the same file.
            AppDatabase seed;
            // A lifetime of minus ten seconds puts the expiry in the past, so this row is stale as
            // soon as it is written and no waiting is needed. The second row takes the default
            // lifetime.
            cache::blockingWait(seed.cacheApiResponse(QStringLiteral("{}"), QStringLiteral("gone"),
                                                      std::chrono::seconds(-10)));
            cache::blockingWait(
                seed.cacheApiResponse(QStringLiteral("{}"), QStringLiteral("kept")));
        }
        auto db = cache::blockingWait(cache::openDatabaseAtStartup(mainWindow));
        QCOMPARE(db->filePath(), ZirvPaths::instance().databaseFile());
        QCOMPARE(rows(*db, "api_cache"), left);
    }

    void sourceContextFromTheStoredActiveServer() {
        {
            AppDatabase seed;
            cache::blockingWait(
                seed.setAuthData(QStringLiteral("active_server_id"), QStringLiteral("srv1")));
        }
        auto db = cache::blockingWait(cache::openDatabaseAtStartup(true));
        // Opening alone does not scope the cache: the effective id stays "default" until the next
        // step has read active_server_id.
        QCOMPARE(db->sourceContext()->effectiveServerId(), QStringLiteral("default"));
        cache::blockingWait(cache::initSourceContextAtStartup(*db));
        QCOMPARE(db->sourceContext()->serverId(), QStringLiteral("srv1"));
        QCOMPARE(db->prefixedKey(QStringLiteral("k")), QStringLiteral("srv1:k"));
    }

    void sourceContextFailureIsLoggedOnly() {
        auto db = cache::blockingWait(cache::openDatabaseAtStartup(true));
        LogCapture log;
        // The second argument replaces the read of the stored server id. Its exception must not
        // leave the step, or blockingWait() would pass it on and end the test here.
        cache::blockingWait(cache::initSourceContextAtStartup(
            *db, []() -> std::optional<QString> { throw std::runtime_error("storage broken"); }));
        QCOMPARE(log.linesContaining(QStringLiteral("ServerIdContext init failed")).size(), 1);
        QCOMPARE(db->sourceContext()->serverId(), QString());
    }

    void cacheFormatVersion_data() {
        QTest::addColumn<int>("stored");  // -1: not stored
        QTest::addColumn<bool>("cleared");
        QTest::newRow("absent") << -1 << true;
        QTest::newRow("older") << 3 << true;
        QTest::newRow("newer") << 5 << true;
        QTest::newRow("current") << 4 << false;
    }
    void cacheFormatVersion() {
        QFETCH(int, stored);
        QFETCH(bool, cleared);
        ZirvConfig& config = settings();
        // -1 leaves the key out altogether, which is a different case from storing any number.
        if (stored >= 0)
            config.setInt(QStringLiteral("cache_format_version"), stored);
        auto db = cache::blockingWait(cache::openDatabaseAtStartup(true));
        cache::blockingWait(db->cacheMediaItem(QStringLiteral("i"), QStringLiteral("{}"),
                                               QStringLiteral("n"), QStringLiteral("default"),
                                               QStringLiteral("movie")));
        cache::blockingWait(db->setAuthData(QStringLiteral("a"), QStringLiteral("b")));
        cache::blockingWait(cache::checkCacheFormatAtStartup(*db, config));
        // Only a stored 4 keeps the cached media row. 3 and 5 both clear it, so a cache from a
        // newer format is dropped like one from an older, while the auth_data row survives in each
        // case.
        QCOMPARE(rows(*db, "media_items"), cleared ? 0 : 1);
        QCOMPARE(rows(*db, "auth_data"), 1);
        QCOMPARE(config.getInt(QStringLiteral("cache_format_version")), std::optional<qint64>(4));
    }

    void wholeStartupRun() {
        {
            AppDatabase seed;
            cache::blockingWait(
                seed.setAuthData(QStringLiteral("active_server_id"), QStringLiteral("srv2")));
        }
        const auto started = cache::runDatabaseStartup(true, settings());
        QVERIFY(started.database);
        QCOMPARE(started.sourceContext.get(), started.database->sourceContext().get());
        QCOMPARE(started.sourceContext->serverId(), QStringLiteral("srv2"));
        QCOMPARE(settings().getInt(QStringLiteral("cache_format_version")),
                 std::optional<qint64>(4));
    }

    // An older installation kept the active server in the settings file: the account
    // storage moves it into the database before the cache is scoped to it.
    void firstStartScopesTheCacheToTheMovedActiveServer() {
        settings().setString(QStringLiteral("active_server_id"), QStringLiteral("srv7"));
        const auto started = cache::runDatabaseStartup(true, settings());
        QVERIFY(started.database);
        QCOMPARE(started.sourceContext->serverId(), QStringLiteral("srv7"));
        // Moved, not copied: the key has to be gone from the settings and readable through the
        // account storage.
        QVERIFY(!settings().containsKey(QStringLiteral("active_server_id")));
        QVERIFY(started.authStorage);
        QCOMPARE(started.authStorage->getString(QStringLiteral("active_server_id")),
                 std::optional<QString>(QStringLiteral("srv7")));
    }

    // A failed database stops the main window at once. Another window goes on to the
    // account storage step over the same database, whose failure then ends its start-up.
    void failedDatabaseInEveryWindow_data() {
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("main window") << true << QStringList{"Database init failed"};
        QTest::newRow("player window")
            << false << QStringList{"Database init failed", "AuthStorage init failed"};
    }
    void failedDatabaseInEveryWindow() {
        QFETCH(bool, mainWindow);
        QFETCH(QStringList, logged);
        // A folder where the file should be: the database cannot be opened.
        QDir().mkpath(ZirvPaths::instance().databaseFile());
        LogCapture log;
        bool ended = false;
        try {
            cache::runDatabaseStartup(mainWindow, settings());
        } catch (const std::exception&) {
            ended = true;
        }
        // Taken away before any check, because a failing QVERIFY returns at once and init()
        // removes only files. A folder left here would keep later tests from opening their
        // database.
        QDir().rmdir(ZirvPaths::instance().databaseFile());
        QVERIFY(ended);
        QStringList steps;
        // Collects the step named in each line, so the comparison also catches a step logged twice
        // or in another order.
        for (const QString& line : log.linesContaining(QStringLiteral("[General]"))) {
            for (const char* step : {"Database init failed", "AuthStorage init failed"}) {
                if (line.contains(QString::fromLatin1(step)))
                    steps << QString::fromLatin1(step);
            }
        }
        QCOMPARE(steps, logged);
    }

    // The database opens but its accounts cannot be read: start-up ends in every window.
    void failedAccountStorageEndsStartUpInEveryWindow_data() {
        QTest::addColumn<bool>("mainWindow");
        QTest::newRow("main window") << true;
        QTest::newRow("player window") << false;
    }
    void failedAccountStorageEndsStartUpInEveryWindow() {
        QFETCH(bool, mainWindow);
        {
            AppDatabase seed;
            // Only the accounts table goes, so opening still succeeds and the failure falls on the
            // account step. The two log checks below tell these apart.
            cache::blockingWait(seed.customStatement(QStringLiteral("DROP TABLE auth_data")));
        }
        LogCapture log;
        bool ended = false;
        try {
            cache::runDatabaseStartup(mainWindow, settings());
        } catch (const std::exception&) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(log.linesContaining(QStringLiteral("[error] [General] AuthStorage init failed | "))
                     .size(),
                 1);
        QVERIFY(log.linesContaining(QStringLiteral("Database init failed")).isEmpty());
        // Start-up ended before the cache was scoped or its format stamped.
        QVERIFY(!settings().containsKey(QStringLiteral("cache_format_version")));
    }

    void unopenableDatabaseFails() {
        // A folder where the file should be: the probe cannot open it.
        QDir().mkpath(ZirvPaths::instance().databaseFile());
        bool failed = false;
        // blockingWait() passes an exception from the task on to its caller, so a plain try block
        // is enough to catch it.
        try {
            cache::blockingWait(cache::openDatabaseAtStartup(true));
        } catch (const std::exception&) {
            failed = true;
        }
        QDir().rmdir(ZirvPaths::instance().databaseFile());
        QVERIFY(failed);
    }
};

ZIRV_TEST_MAIN(DatabaseStartupTest)
#include "tst_database_startup.moc"
