/*
 * Checks a key-value store for account data that loads a database table at start, serves reads
 * from what it loaded and writes changes through to the table. Secret values are sealed by a
 * DataProtector on their way to the table, and account keys found in the settings file are moved
 * into the table at the first start. Tests compare up to three views of one value: the store's
 * getters, the table row and the raw bytes on disk. Database, settings and protector stay the same
 * across several start() calls in a test, which is how a restart is played.
 */
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/cache/app_database.h"
#include "core/cache/auth_storage.h"
#include "core/foundation/state_error.h"
#include "core/providers/auth_storage_provider.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"
#include "platform/data_protector.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

// The settings text in legacyKeysMoveOutOfSettingsFile() spells this value out again, so the two
// have to be changed together.
const QString kToken = QStringLiteral("9f5ba20053f3e4cffb35eb4710a66388");
const QString kTokenKey = QStringLiteral("server_auth_s1_access_token");

// A file that can't be opened gives empty bytes, not an error. That lets rawDatabase() work while
// there is no log file, but it also means that "does not contain" holds for a file that was never
// read.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestAuthStorage : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<AppDatabase> _db;
    // Its key file lies in _dir, so a later start() in the same test can open what an earlier one
    // sealed.
    std::shared_ptr<DataProtector> _protector;
    // The store of the last start(); a start replaces it, as a new process would.
    std::shared_ptr<AuthStorage> _storage;

    QString dbFile() const { return _dir->filePath(QStringLiteral("db/zirv_cache.sqlite")); }

    // Null means the protector of the fixture. A reference returned by an earlier call must not be
    // used after the next one, because the old store is released before the new one is opened.
    AuthStorage& start(std::shared_ptr<DataProtector> protector = nullptr) {
        _storage.reset();
        _storage = resultOf(
            AuthStorage::init(*_db, _settings->config(), protector ? protector : _protector));
        return *_storage;
    }

    // Reads the table past the store, so a secret shows up here in its sealed form. A missing row
    // gives a null string, which compares equal to an empty value.
    QString rowValue(const QString& key) {
        for (const auto& row : resultOf(_db->getAllAuthData())) {
            if (row.key == key) {
                return row.value;
            }
        }
        return QString();
    }

    // The database file and its write-ahead log as they are on disk now.
    QByteArray rawDatabase() const {
        // SQLite in write-ahead mode keeps recent commits in the "-wal" file until a checkpoint,
        // so the main file alone could miss what was just written.
        return fileBytes(dbFile()) + fileBytes(dbFile() + QStringLiteral("-wal"));
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _dir = std::make_unique<QTemporaryDir>();
        _db = std::make_unique<AppDatabase>(nullptr, dbFile());
        _protector = std::make_shared<DataProtector>(
            _dir->filePath(QStringLiteral("keys/data_protection.key")));
    }
    void cleanup() {
        // The order matters: the store works on the database and the settings, and the database
        // file lies in the directory. Each is released before what it depends on.
        _storage.reset();
        _db.reset();
        _dir.reset();
        _settings.reset();
    }

    // Only start-up opens the store; a scope it was not handed to has none.
    void providerWithoutTheStartedStoreFails() {
        // The handler gets a name and an exception and ignores both; the read itself still has to
        // throw to the caller.
        ProviderScope scope({}, [](const QString&, std::exception_ptr) {});
        try {
            scope.read(authStorageProvider);
            QFAIL("no error");
        } catch (const StateError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("AuthStorage not initialized. Call AuthStorage.init() first."));
        }
    }

    void providerGivesTheStoreStartUpHandedOver() {
        AuthStorage& storage = start();
        std::vector<ProviderOverride> overrides;
        overrides.push_back(authStorageProvider.overrideWith(_storage));
        ProviderScope scope(std::move(overrides));
        // Compared by address, since another store opened over the same table would return the
        // same values.
        QCOMPARE(&scope.read(authStorageProvider), &storage);
    }

    // Two stores over one table are two processes: neither sees the other's
    // later writes, and each keeps what it loaded.
    void eachStoreIsItsOwn() {
        AuthStorage& first = start();
        resultOf(first.setString(QStringLiteral("active_server_id"), QStringLiteral("s1")));
        // Opened through init() and not start(), which would release the first store while the
        // test still uses it.
        std::shared_ptr<AuthStorage> second =
            resultOf(AuthStorage::init(*_db, _settings->config(), _protector));
        QVERIFY(second.get() != &first);
        QCOMPARE(second->getString(QStringLiteral("active_server_id")),
                 std::optional<QString>(QStringLiteral("s1")));
        resultOf(first.setString(QStringLiteral("active_server_id"), QStringLiteral("s2")));
        // The table holds "s2" by now, yet the second store answers "s1": reads come from memory
        // and are not refreshed from the table.
        QCOMPARE(second->getString(QStringLiteral("active_server_id")),
                 std::optional<QString>(QStringLiteral("s1")));
    }

    void secretIsSealedInTheFile_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("access token") << kTokenKey;
        QTest::newRow("webdav password") << QStringLiteral("webdav_password");
    }
    void secretIsSealedInTheFile() {
        QFETCH(QString, key);
        AuthStorage& storage = start();
        resultOf(storage.setString(key, kToken));
        // An ordinary key serves as the control: it must be stored as it is, which shows that
        // sealing depends on the key.
        resultOf(storage.setString(QStringLiteral("server_auth_s1_user_id"),
                                   QStringLiteral("plain-user-id")));
        QCOMPARE(storage.getString(key), std::optional<QString>(kToken));
        // The getter gives the plain value while the row is sealed, so callers never handle the
        // sealed form.
        QVERIFY(DataProtector::isProtected(rowValue(key)));
        QCOMPARE(rowValue(QStringLiteral("server_auth_s1_user_id")),
                 QStringLiteral("plain-user-id"));

        const QByteArray raw = rawDatabase();
        QVERIFY(raw.contains("plain-user-id"));  // the search itself works
        QVERIFY(!raw.contains(kToken.toUtf8()));

        // A later start reads it back plain.
        QCOMPARE(start().getString(key), std::optional<QString>(kToken));
    }

    void plainSecretInTableIsSealedOnLoad() {
        // Written straight to the table, past the store, which is the only way here to get an
        // unsealed secret into it.
        resultOf(_db->setAuthData(kTokenKey, kToken));
        resultOf(_db->setAuthData(QStringLiteral("active_server_id"), QStringLiteral("s1")));
        // Proves that the plain token is on disk before the start; without this the search at the
        // end could pass for no reason.
        QVERIFY(rawDatabase().contains(kToken.toUtf8()));

        AuthStorage& storage = start();
        QCOMPARE(storage.getString(kTokenKey), std::optional<QString>(kToken));
        QCOMPARE(storage.getString(QStringLiteral("active_server_id")),
                 std::optional<QString>(QStringLiteral("s1")));
        const QString stored = rowValue(kTokenKey);
        QVERIFY(DataProtector::isProtected(stored));
        QCOMPARE(_protector->unprotect(stored), std::optional<QString>(kToken));
        // Overwriting a row does not by itself remove its old bytes: SQLite can leave them in free
        // pages or in the log. The start has to get rid of those as well, not just replace the
        // value.
        QVERIFY(!rawDatabase().contains(kToken.toUtf8()));
    }

    void valueOfAnotherKeyIsAbsent() {
        AuthStorage& first = start();
        resultOf(first.setString(kTokenKey, kToken));
        resultOf(first.setString(QStringLiteral("server_auth_s1_user_id"), QStringLiteral("u1")));
        auto other = std::make_shared<DataProtector>(
            _dir->filePath(QStringLiteral("other/data_protection.key")));
        // Sealing any text makes this protector's key, in a file apart from the fixture's, so the
        // stored token can't be opened with it.
        other->protect(QStringLiteral("make the other key"));

        LogCapture logs;
        AuthStorage& storage = start(other);
        // A secret that can't be opened counts as absent. It neither stops the start nor affects
        // the other keys, as the user id shows.
        QCOMPARE(storage.getString(kTokenKey), std::nullopt);
        QCOMPARE(storage.getString(QStringLiteral("server_auth_s1_user_id")),
                 std::optional<QString>(QStringLiteral("u1")));
        // One line names the key whose value was lost, and the log must not carry the value
        // itself.
        QCOMPARE(logs.linesContaining(kTokenKey).size(), 1);
        QVERIFY(!logs.raw().contains(kToken.toUtf8()));
        // The sealed row is kept: the right key may come back.
        QVERIFY(DataProtector::isProtected(rowValue(kTokenKey)));
    }

    void writesReachTheTable() {
        AuthStorage& storage = start();
        resultOf(storage.setBool(QStringLiteral("server_auth_s1_is_admin"), true));
        resultOf(storage.setStringList(QStringLiteral("server_configs"),
                                       {QStringLiteral("{\"id\":\"a\"}"), QStringLiteral("b")}));
        QCOMPARE(rowValue(QStringLiteral("server_auth_s1_is_admin")), QStringLiteral("true"));
        // A list is stored as one JSON array text. The first item is itself JSON, so its quotes
        // are escaped inside the array: ["{\"id\":\"a\"}","b"].
        QCOMPARE(rowValue(QStringLiteral("server_configs")),
                 QStringLiteral("[\"{\\\"id\\\":\\\"a\\\"}\",\"b\"]"));
        resultOf(storage.remove(QStringLiteral("server_auth_s1_is_admin")));
        QCOMPARE(storage.getBool(QStringLiteral("server_auth_s1_is_admin")), std::nullopt);

        // The value was already gone from memory; only a new start shows that the row was deleted
        // too.
        AuthStorage& again = start();
        QCOMPARE(again.getBool(QStringLiteral("server_auth_s1_is_admin")), std::nullopt);
        QCOMPARE(
            again.getStringList(QStringLiteral("server_configs")),
            std::optional<QStringList>({QStringLiteral("{\"id\":\"a\"}"), QStringLiteral("b")}));
    }

    void getBool_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");  // -1 none, 0 false, 1 true
        QTest::newRow("true") << "true" << 1;
        QTest::newRow("false") << "false" << 0;
        // Only the exact lower-case words count. Any other text in these rows reads as "no value"
        // and not as false, so a caller can tell the two apart.
        QTest::newRow("upper case") << "TRUE" << -1;
        QTest::newRow("one") << "1" << -1;
    }
    void getBool() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        AuthStorage& storage = start();
        resultOf(storage.setString(QStringLiteral("flag"), stored));
        const auto value = storage.getBool(QStringLiteral("flag"));
        // Folds the optional into one number: empty gives -1, so a missing value can't pass for
        // false, which gives 0.
        QCOMPARE(value.has_value() ? int(*value) : -1, expected);
    }

    void getStringList_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("present");
        // Items that are not strings come back as their JSON text: 1 becomes "1", null becomes
        // "null" and an object stays compact JSON.
        QTest::newRow("mixed") << "[\"a\", 1]" << QStringList{"a", "1"} << true;
        QTest::newRow("nested") << "[{\"x\":true}, null]" << QStringList{"{\"x\":true}", "null"}
                                << true;
        // An empty array is a present list without items, whereas an object or text that is not
        // JSON gives no list at all.
        QTest::newRow("empty") << "[]" << QStringList{} << true;
        QTest::newRow("object") << "{\"a\":1}" << QStringList{} << false;
        QTest::newRow("not json") << "a,b" << QStringList{} << false;
    }
    void getStringList() {
        QFETCH(QString, stored);
        QFETCH(QStringList, expected);
        QFETCH(bool, present);
        AuthStorage& storage = start();
        resultOf(storage.setString(QStringLiteral("list"), stored));
        const auto value = storage.getStringList(QStringLiteral("list"));
        QCOMPARE(value.has_value(), present);
        if (present) {
            QCOMPARE(*value, expected);
        }
        QCOMPARE(storage.getStringList(QStringLiteral("missing")), std::nullopt);
    }

    void legacyKeysMoveOutOfSettingsFile() {
        const QByteArray settings =
            "{\n"
            "  \"theme\": \"dark\",\n"
            "  \"active_server_id\": \"s1\",\n"
            "  \"server_configs\": [\"{\\\"id\\\":\\\"s1\\\"}\", \"{\\\"id\\\":\\\"s2\\\"}\"],\n"
            "  \"server_auth_s1_access_token\": \"9f5ba20053f3e4cffb35eb4710a66388\",\n"
            "  \"server_auth_s1_user_id\": \"u1\",\n"
            "  \"server_auth_s1_is_admin\": true,\n"
            "  \"server_configs_backup\": \"x\",\n"
            "  \"playback_volume\": 80,\n"
            "  \"webdav_password\": \"kept\"\n"
            "}";
        // Has to come before start(), since the move takes place while the store is being opened.
        _settings->replaceFile(settings);
        LogCapture logs;
        AuthStorage& storage = start();

        QCOMPARE(storage.getString(QStringLiteral("active_server_id")),
                 std::optional<QString>(QStringLiteral("s1")));
        // The array from the settings file arrives as the same compact JSON text that
        // setStringList() writes, so getStringList() can read it later.
        QCOMPARE(storage.getString(QStringLiteral("server_configs")),
                 std::optional<QString>(
                     QStringLiteral("[\"{\\\"id\\\":\\\"s1\\\"}\",\"{\\\"id\\\":\\\"s2\\\"}\"]")));
        QCOMPARE(storage.getString(kTokenKey), std::optional<QString>(kToken));
        // The JSON true becomes the text "true", the form getBool() accepts.
        QCOMPARE(storage.getString(QStringLiteral("server_auth_s1_is_admin")),
                 std::optional<QString>(QStringLiteral("true")));
        QCOMPARE(storage.getString(QStringLiteral("server_configs_backup")),
                 std::optional<QString>(QStringLiteral("x")));
        // Not every secret moves: this key is sealed when written through the store, but in the
        // settings file it counts as a setting and stays there.
        QCOMPARE(storage.getString(QStringLiteral("webdav_password")), std::nullopt);
        QCOMPARE(storage.getString(QStringLiteral("theme")), std::nullopt);
        QCOMPARE(
            logs.linesContaining(QStringLiteral("已从 settings.json 迁移认证数据到数据库")).size(),
            1);
        // The six are active_server_id, server_configs, server_configs_backup and the three
        // server_auth_s1 keys.
        QCOMPARE(logs.linesContaining(QStringLiteral("AuthStorage: 已加载 6 条认证数据")).size(),
                 1);

        // The token went into the database sealed, never in the clear.
        QVERIFY(DataProtector::isProtected(rowValue(kTokenKey)));
        QVERIFY(!rawDatabase().contains(kToken.toUtf8()));

        // What stays in the settings file (and its backup) is everything else.
        const QStringList expectedKeys{"theme", "playback_volume", "webdav_password"};
        QCOMPARE(_settings->config().keys(), expectedKeys);
        const QString settingsFile = _settings->file();
        // The backup is checked too, because a copy of the file from before the move would still
        // hold the token in the clear.
        const QStringList settingsFiles{settingsFile, settingsFile + QStringLiteral(".bak")};
        for (const QString& path : settingsFiles) {
            const QByteArray onDisk = fileBytes(path);
            QVERIFY2(!onDisk.contains(kToken.toUtf8()), qPrintable(path));
            QVERIFY(!onDisk.contains("active_server_id"));
            // The positive search shows that the file was really read; an unreadable one would
            // pass the two checks before it.
            QVERIFY(onDisk.contains("theme"));
        }

        // A second start finds the table filled and moves nothing.
        _settings->config().setString(QStringLiteral("active_server_id"), QStringLiteral("s9"));
        // The settings now say "s9" and the table "s1". The table must win, and the settings entry
        // must be left where it is.
        LogCapture second;
        QCOMPARE(start().getString(QStringLiteral("active_server_id")),
                 std::optional<QString>(QStringLiteral("s1")));
        // This word occurs in both the success and the failure message of the move, so neither may
        // have been logged.
        QVERIFY(second.linesContaining(QStringLiteral("迁移")).isEmpty());
        QVERIFY(_settings->config().containsKey(QStringLiteral("active_server_id")));
    }

    void brokenSettingsFileMovesNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("logsFailure");
        // The settings set an unreadable file aside (no backup here) before the
        // move looks for it: there is nothing left to move, and nothing fails.
        QTest::newRow("not json") << QByteArray("{\"active_server_id\": ") << false;
        QTest::newRow("array") << QByteArray("[\"active_server_id\"]") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no account keys") << QByteArray("{\"theme\": \"dark\"}") << false;
    }
    void brokenSettingsFileMovesNothing() {
        QFETCH(QByteArray, text);
        QFETCH(bool, logsFailure);
        _settings->replaceFile(text);
        LogCapture logs;
        AuthStorage& storage = start();
        QCOMPARE(storage.getString(QStringLiteral("active_server_id")), std::nullopt);
        QCOMPARE(logs.linesContaining(QStringLiteral("认证数据迁移失败（非致命）")).size(),
                 logsFailure ? 1 : 0);
        // The whole table is checked, not just the one id, so a move that got only part of the way
        // would show as well.
        QVERIFY(resultOf(_db->getAllAuthData()).isEmpty());
    }
};

ZIRV_TEST_MAIN(TestAuthStorage)
#include "tst_auth_storage.moc"
