/*
 * Takes backup documents from text or file to stored state and checks what the account storage and
 * the settings file hold afterwards. A JSON document is read into a payload, and the payload is
 * then applied to both stores. The refusal cases take a snapshot first and compare it after the
 * failed import, while the acceptance cases read stored keys back. Each test starts from a new
 * fixture that already holds one server and a theme, so old values can be told from imported ones.
 * The coroutines borrow that fixture by pointer, so a task has to end before cleanup destroys it.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/cache/auth_storage.h"
#include "core/foundation/ordered_json.h"
#include "core/sync/backup_service.h"
#include "core/sync/sync_payload.h"
#include "core/sync/sync_payload_applier.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;

// Goes through toJson of a fixture entry, so the server objects in the document follow the shape
// that serialiser writes and need no change here when it changes.
Json serverJson(const char* id, const char* url) {
    return SignInFixture::entry(QString::fromLatin1(id), QString::fromLatin1(url)).toJson();
}

// A document as the builder writes it: two servers, "b" active, one sign-in
// record and a few settings.
Json document() {
    // A braced list becomes an object only when each element is a pair that begins with a string.
    // That is why "authEntries" has doubled braces: {{"b", ...}} is an object with the key "b",
    // while {"b", ...} would be an array of two elements. Json::array states the kind outright and
    // leaves nothing to that deduction.
    return Json{{"version", 1},
                {"createdAt", "2026-03-05T10:11:12.345"},
                {"sourceDeviceId", "device-1"},
                {"activeServerId", "b"},
                {"serverConfigs", Json::array({serverJson("a", "http://a.example:8096"),
                                               serverJson("b", "http://b.example:8096")})},
                {"authEntries",
                 {{"b",
                   {{"accessToken", "token-b"},
                    {"userId", "user-b"},
                    {"userName", "bob"},
                    {"isAdmin", true}}}}},
                {"settings",
                 {{"display_theme", "light"},
                  {"show_poster", false},
                  {"playback_volume_step", 5},
                  {"danmaku_opacity", 0.5},
                  {"danmaku_block_keywords", Json::array({"spoiler"})}}}};
}

// A file that cannot be opened gives empty bytes, so a settings file that is absent both before
// and after an import compares as unchanged.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs the private slots as test cases. A slot ending in _data fills the rows for the slot
// of the same name, and init and cleanup run around each row, so no row sees what another one
// wrote.
class TestSyncPayloadApply : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;

    // The account keys and the settings file as they stood before a refused import.
    struct Before {
        // The optionals keep an absent key apart from an empty text. The token is that of server
        // "b", which the saved state does not contain, so the comparison also notices a token that
        // was added.
        std::optional<QString> servers;
        std::optional<QString> active;
        std::optional<QString> token;
        // Raw bytes show a rewrite of the file even if it changed nothing but spacing or key
        // order.
        QByteArray settingsFile;
    };
    // Has to be called once the stored state is arranged and before the import starts, otherwise
    // the comparison has no meaning.
    Before before() {
        return Before{_f->storage().getString(QStringLiteral("server_configs")),
                      _f->storage().getString(QStringLiteral("active_server_id")),
                      _f->stored(QStringLiteral("b"), "access_token"),
                      fileBytes(_f->settings.file())};
    }
    // A failing QCOMPARE returns from this helper alone: the remaining comparisons here are
    // skipped, but the calling test goes on with its next line.
    void verifyUnchanged(const Before& b) {
        QCOMPARE(_f->storage().getString(QStringLiteral("server_configs")), b.servers);
        QCOMPARE(_f->storage().getString(QStringLiteral("active_server_id")), b.active);
        QCOMPARE(_f->stored(QStringLiteral("b"), "access_token"), b.token);
        QCOMPARE(fileBytes(_f->settings.file()), b.settingsFile);
    }
    // What was saved before each import: one server, active, a theme.
    void savedBefore() {
        // Neither value occurs in the document: its servers are "a" and "b" and its theme is
        // "light". Finding "old" or "dark" after an import therefore means that the stored value
        // was kept.
        _f->saveServers({SignInFixture::entry("old", "http://old.example")});
        _f->setActive("old");
        _f->settings.config().setString(QStringLiteral("display_theme"), QStringLiteral("dark"));
    }
    // The document is taken by value, so the coroutine frame owns it across suspensions. Reading
    // happens inside the coroutine too, which turns a refusal by readText into a failed task
    // instead of an exception at the caller.
    static QCoro::Task<> applyText(SignInFixture* f, Json doc) {
        SyncPayload payload = BackupService::readText(QByteArray::fromStdString(doc.dump()));
        QCoro::Task<> applying =
            SyncPayloadApplier::apply(f->storage(), f->settings.config(), std::move(payload));
        co_await std::move(applying);
    }
    // The payload is complete before apply is called. An exception from reading the file ends the
    // coroutine at the first co_await, and then neither store is touched.
    static QCoro::Task<> applyFile(SignInFixture* f, QString path) {
        QCoro::Task<SyncPayload> reading = BackupService::importFromFile(path);
        SyncPayload payload = co_await std::move(reading);
        QCoro::Task<> applying =
            SyncPayloadApplier::apply(f->storage(), f->settings.config(), std::move(payload));
        co_await std::move(applying);
    }
    // Needs the fixture to be engaged. The task keeps a plain pointer to it, so callers wait for
    // the end within the same test.
    PendingTask<bool> apply(const Json& doc) { return startVoid(applyText(&*_f, doc)); }

private Q_SLOTS:
    void init() {
        _f.emplace();
        savedBefore();
    }
    // Destroys the fixture right after each case, a failed one included, and not only when the
    // next init replaces it.
    void cleanup() { _f.reset(); }

    // --- reading and checking: nothing written --------------------------------------

    void aDocumentBreakingTheRulesIsRefusedBeforeAnyWrite_data() {
        // A null at the top level means "remove this key". Inside "settings" a null is stored as
        // the value, which is what the theme row needs.
        QTest::addColumn<QByteArray>("change");  // a JSON object merged into the document
        QTest::addColumn<QString>("error");
        // The null removes the key, so this row shows that a missing list is reported in the same
        // words as one of the wrong kind.
        QTest::newRow("no serverConfigs")
            << QByteArray("{\"serverConfigs\":null}") << "\"serverConfigs\" must be an array";
        QTest::newRow("createdAt a number")
            << QByteArray("{\"createdAt\":5}") << "\"createdAt\" must be a string";
        QTest::newRow("no sourceDeviceId")
            << QByteArray("{\"sourceDeviceId\":null}") << "\"sourceDeviceId\" must be a string";
        // Digits inside a string are not converted: "2" is refused although 2 would be an integer.
        QTest::newRow("version a text")
            << QByteArray("{\"version\":\"2\"}") << "\"version\" must be an integer";
        // The patch replaces the whole "authEntries" object, so the record of "b" is left with
        // nothing but its user id.
        QTest::newRow("record without token")
            << QByteArray("{\"authEntries\":{\"b\":{\"userId\":\"u\"}}}")
            << "\"accessToken\" must be a string";
        QTest::newRow("server without url")
            << QByteArray(
                   "{\"serverConfigs\":[{\"id\":\"x\",\"name\":\"X\",\"lastUsedAt\":\"2026-01-"
                   "01T00:00:00.000\"}]}")
            << "\"serverConfigs[0]\" is not a saved server";
        QTest::newRow("show_poster a text")
            << QByteArray("{\"settings\":{\"show_poster\":\"yes\"}}")
            << "Setting \"show_poster\": expected boolean, found string";
        QTest::newRow("volume step a real")
            << QByteArray("{\"settings\":{\"playback_volume_step\":5.5}}")
            << "Setting \"playback_volume_step\": expected integer, found double";
        // One number among the texts spoils the list, and the message then calls what it found an
        // array.
        QTest::newRow("keywords with a number")
            << QByteArray("{\"settings\":{\"danmaku_block_keywords\":[\"a\",1]}}")
            << "Setting \"danmaku_block_keywords\": expected string list, found array";
        QTest::newRow("a theme of null")
            << QByteArray("{\"settings\":{\"display_theme\":null}}")
            << "Setting \"display_theme\": expected string, found null";
    }
    void aDocumentBreakingTheRulesIsRefusedBeforeAnyWrite() {
        QFETCH(QByteArray, change);
        QFETCH(QString, error);
        Json doc = document();
        const Json patch = Json::parse(change.toStdString());
        // Settings are merged one by one and the other top-level keys are replaced whole. The rest
        // of the document stays valid, so the error can only come from the changed part.
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            if (it.key() == "settings") {
                for (auto s = it.value().begin(); s != it.value().end(); ++s)
                    doc["settings"][s.key()] = s.value();
            } else if (it.value().is_null()) {
                doc.erase(it.key());
            } else {
                doc[it.key()] = it.value();
            }
        }
        // The snapshot comes before noteWrites, and the import after both, so a key noted as
        // written can only come from the import.
        const Before b = before();
        _f->noteWrites();
        PendingTask<bool> task = apply(doc);
        QVERIFY(task.wait());
        QVERIFY(task.failed());
        QVERIFY2(task.errorText().contains(error), qPrintable(task.errorText()));
        verifyUnchanged(b);
        // The comparison above cannot see a write that stored an equal value or was taken back.
        // The list of written keys can.
        QVERIFY(_f->writtenKeys().isEmpty());
    }

    void aBackupFileWithAWrongTypedSettingChangesNothing() {
        QTemporaryDir dir;
        Json doc = document();
        // The text "false" is no boolean. Servers and token in this document are valid, so
        // unchanged accounts show that a bad setting stops the account part as well.
        doc["settings"]["show_poster"] = "false";
        const QString path = dir.filePath(QStringLiteral("zirv-backup.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(doc.dump(2)));
        // Closing flushes the buffered text, so the import finds the whole document on disk.
        file.close();

        const Before b = before();
        PendingTask<bool> task = startVoid(applyFile(&*_f, path));
        QVERIFY(task.wait());
        QVERIFY(task.failed());
        verifyUnchanged(b);
        // A restart reads the same accounts from the database.
        ProviderScope& again = _f->restart();
        Q_UNUSED(again);
        QCOMPARE(_f->storage().getString(QStringLiteral("active_server_id")),
                 QStringLiteral("old"));
    }

    void aTopLevelThatIsNoObjectIsRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("not JSON") << QByteArray("{\"version\":");
        // The byte 0xFF occurs nowhere in UTF-8, so this text has the shape of an object but is no
        // valid text.
        QTest::newRow("not UTF-8") << QByteArray("{\"createdAt\":\"\xff\"}");
    }
    void aTopLevelThatIsNoObjectIsRefused() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(SyncPayloadError, BackupService::readText(text));
    }

    // --- what an accepted document writes --------------------------------------------

    void aGoodDocumentReplacesTheServersAndWritesItsKeysAndSettings() {
        LogCapture log;
        Json doc = document();
        doc["settings"]["device_name"] = "Other PC";
        doc["settings"]["danmaku_font_size"] = 2;
        PendingTask<bool> task = apply(doc);
        QVERIFY(task.wait());
        QVERIFY2(!task.failed(), qPrintable(task.errorText()));

        const auto servers = _f->storage().getStringList(QStringLiteral("server_configs"));
        QVERIFY(servers);
        QCOMPARE(servers->size(), 2);
        // Two entries with "b" second mean that the stored list was replaced in document order.
        // Appending to the saved "old" would have given three.
        QCOMPARE(domain::ServerConfig::fromJsonText(servers->at(1).toStdString()).url,
                 QStringLiteral("http://b.example:8096"));
        QCOMPARE(_f->storage().getString(QStringLiteral("active_server_id")), QStringLiteral("b"));
        QCOMPARE(_f->stored("b", "access_token"), QStringLiteral("token-b"));
        QCOMPARE(_f->stored("b", "user_name"), QStringLiteral("bob"));
        QCOMPARE(_f->stored("b", "is_admin"), QStringLiteral("true"));

        ZirvConfig& config = _f->settings.reload();
        QCOMPARE(config.getString(QStringLiteral("display_theme")), QStringLiteral("light"));
        QCOMPARE(config.getBool(QStringLiteral("show_poster")), false);
        QCOMPARE(config.getInt(QStringLiteral("playback_volume_step")), 5);
        QCOMPARE(config.getStringList(QStringLiteral("danmaku_block_keywords")),
                 QStringList{QStringLiteral("spoiler")});
        // A whole number for a real-number key reads back as that real number.
        QCOMPARE(config.getDouble(QStringLiteral("danmaku_font_size")), 2.0);
        // A key the document does not carry stays on this device, and is named.
        QVERIFY(!config.containsKey(QStringLiteral("device_name")));
        QCOMPARE(log.linesContaining(QStringLiteral("同步忽略未知设置 device_name")).size(), 1);
    }

    void theAccountKeysGoInOneTransaction() {
        // The database refuses the last key of the batch: nothing of it stays,
        // in the table or in memory.
        _f->refuseWritesOf(QStringLiteral("_is_admin"));
        const Before b = before();
        PendingTask<bool> task = apply(document());
        QVERIFY(task.wait());
        QVERIFY(task.failed());
        verifyUnchanged(b);
        _f->restart();
        QCOMPARE(_f->storage().getString(QStringLiteral("active_server_id")),
                 QStringLiteral("old"));
        // The token belongs to the same batch as the refused key, so it has to be gone as well.
        QCOMPARE(_f->stored("b", "access_token"), std::nullopt);
    }

    void theSettingsGoInOneRewriteOfTheFile() {
        // At the first announced change every value is on disk already: the
        // file was written once, with all of them.
        ZirvConfig& config = _f->settings.config();
        std::optional<Json> atFirstChange;
        // The lambda writes to a local by reference, so the import must end inside this function,
        // which the wait below sees to. Only the first signal is kept, because a later one could
        // hide a file written in several steps.
        connect(&config, &ZirvConfig::changed, this, [&] {
            if (!atFirstChange)
                atFirstChange = _f->settings.onDisk();
        });
        PendingTask<bool> task = apply(document());
        QVERIFY(task.wait());
        QVERIFY2(!task.failed(), qPrintable(task.errorText()));
        QVERIFY(atFirstChange);
        // The defaults differ from the expected values, so a key missing from the file fails the
        // comparison instead of passing by chance.
        QCOMPARE(atFirstChange->value("display_theme", std::string()), std::string("light"));
        QCOMPARE(atFirstChange->value("playback_volume_step", 0), 5);
        QVERIFY(atFirstChange->contains("danmaku_block_keywords"));
    }

    void anActiveIdOutsideTheDocumentsServersKeepsTheStoredOne() {
        Json doc = document();
        // The id is neither "a" nor "b". The import is still accepted, and the stored id stays as
        // it was.
        doc["activeServerId"] = "elsewhere";
        PendingTask<bool> task = apply(doc);
        QVERIFY(task.wait());
        QVERIFY(!task.failed());
        QCOMPARE(_f->storage().getString(QStringLiteral("active_server_id")),
                 QStringLiteral("old"));
    }

    void aRecordWithoutUserNameKeepsTheStoredName() {
        _f->storeSignIn("b", "token-old", "user-b", "robert");
        Json doc = document();
        // A null name is allowed, unlike a missing token. The new token checked below shows that
        // the rest of the record was still applied.
        doc["authEntries"]["b"]["userName"] = nullptr;
        PendingTask<bool> task = apply(doc);
        QVERIFY(task.wait());
        QVERIFY(!task.failed());
        QCOMPARE(_f->stored("b", "user_name"), QStringLiteral("robert"));
        QCOMPARE(_f->stored("b", "access_token"), QStringLiteral("token-b"));
    }

    void theBackupNameHasTheDatePadded() {
        QCOMPARE(BackupService::defaultFileName(QDate(2026, 1, 9)),
                 QStringLiteral("zirv-backup-2026-01-09.json"));
    }
};

ZIRV_TEST_MAIN(TestSyncPayloadApply, zirv_test::Setup::PathsAndLogger)
#include "tst_sync_payload_apply.moc"
