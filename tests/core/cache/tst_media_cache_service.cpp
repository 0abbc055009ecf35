/*
 * Runs the cache service against a real database file in a temporary directory and judges each
 * call by what the database or the config holds afterwards. Qt calls init before a test and
 * cleanup after it, so rows, stale keys and settings do not carry over. The tests hold the source
 * context as well, and can switch the active server under a living service. The last test goes the
 * long way round: a message from a fake server passes through the manager and the event handler
 * before it reaches the service.
 */
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/cache/app_database.h"
#include "core/cache/app_database_run.h"
#include "core/cache/media_cache_service.h"
#include "core/foundation/ordered_json.h"
#include "core/utils/zirv_paths.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/websocket_event_handler.h"
#include "core/websocket/websocket_manager.h"
#include "support/fake_emby_socket.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {
// The event handler needs a reconciler by reference; this one completes at once, so only the
// pushed events change the cached rows.
struct NoReconciliation : websocket::ReconnectReconciler {
    QCoro::Task<> reconcileAfterReconnect() override { co_return; }
};
}  // namespace

using nlohmann::ordered_json;

class TestMediaCacheService : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> settings;
    // Declared before the database, so the directory is removed after the database is gone.
    // cleanup leaves it standing; the next init replaces it.
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<cache::SourceContext> context;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<MediaCacheService> service;

    // The same id under two server ids makes two separate rows. The JSON starts without UserData,
    // so tests can tell when it was merged in.
    void cacheItem(const char* id, const char* serverId) {
        resultOf(db->cacheMediaItem(QString::fromLatin1(id),
                                    QStringLiteral(R"({"Id":"%1","Name":"n"})").arg(id), "n",
                                    QString::fromLatin1(serverId), "movie"));
    }

private Q_SLOTS:
    void init() {
        // The order matters: the service is built from references to the database and the config,
        // so both must exist first.
        settings.emplace();
        dir = std::make_unique<QTemporaryDir>();
        context = std::make_shared<cache::SourceContext>();
        db = std::make_unique<AppDatabase>(context, dir->filePath("zirv_cache.sqlite"));
        service = std::make_unique<MediaCacheService>(*db, settings->config());
    }
    void cleanup() {
        // The service goes first, while the database and the config it was given are still alive.
        service.reset();
        db.reset();
        settings.reset();
    }

    void invalidateDropsTheItemUnderEveryServer() {
        cacheItem("a", "s1");
        cacheItem("a", "s2");
        // The control row: another id on the same server has to survive.
        cacheItem("b", "s1");
        resultOf(service->invalidateMediaItem("a"));
        QVERIFY(!resultOf(db->getMediaItem("a", "s1")));
        QVERIFY(!resultOf(db->getMediaItem("a", "s2")));
        QVERIFY(resultOf(db->getMediaItem("b", "s1")));
    }

    void markStaleKeysCarryTheActiveServer() {
        cacheItem("a", "default");
        service->markStale("a");
        // Marking twice leaves one key, since the keys form a set.
        service->markStale("a");
        // Until this call the active server id is "default". Switching affects later keys only, so
        // the key made before it stays.
        context->init(QStringLiteral("srv9"));
        service->markStale("a");
        QCOMPARE(service->staleKeys(),
                 (QSet<QString>{"media_item_default_a", "media_item_srv9_a"}));
        // Marking an item stale leaves its stored JSON as it was.
        QCOMPARE(resultOf(db->getMediaItem("a", "default"))->jsonData,
                 QStringLiteral(R"({"Id":"a","Name":"n"})"));
    }

    void updateUserDataMergesIntoTheCachedJson() {
        cacheItem("a", "default");
        // Only the UserData part is passed in; Name, checked below, must survive the merge.
        resultOf(service->updateUserData(
            "a", ordered_json{{"Played", true}, {"PlaybackPositionTicks", 1200}}));
        const auto json =
            ordered_json::parse(resultOf(db->getMediaItem("a", "default"))->jsonData.toStdString());
        QCOMPARE(json["UserData"]["Played"].get<bool>(), true);
        QCOMPARE(json["UserData"]["PlaybackPositionTicks"].get<int>(), 1200);
        QCOMPARE(json["Name"].get<std::string>(), std::string("n"));
    }

    void databaseSizeAddsTheCompanions() {
        // The size is taken at the application's database path, not at the temporary file opened
        // in init, so leftovers there are removed first to start from zero.
        const QString path = ZirvPaths::instance().databaseFile();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(path + suffix);
        }
        // Missing files count as zero bytes, not as an error.
        QCOMPARE(resultOf(service->getDatabaseFileSize()), 0);
        // The file closes when the lambda ends, so its bytes are on disk before the size is read.
        auto write = [](const QString& file, int bytes) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(bytes, 'x'));
        };
        write(path, 4096);
        QCOMPARE(resultOf(service->getDatabaseFileSize()), 4096);
        write(path + "-wal", 100);
        write(path + "-shm", 32);
        // 4096 for the main file, 100 for -wal and 32 for -shm make 4228.
        QCOMPARE(resultOf(service->getDatabaseFileSize()), 4228);
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(path + suffix);
        }
    }

    void clearAllKeepsAccountsAndForgetsColours() {
        cacheItem("a", "default");
        resultOf(db->setAuthData("active_server_id", "s1"));
        // Two config keys, to show that the clearing picks out the colours and does not empty the
        // whole config.
        settings->config().setString("dominant_colors", "{}");
        settings->config().setString("device_id", "d");
        resultOf(service->clearAllCache());
        QVERIFY(!resultOf(db->getMediaItem("a", "default")));
        QCOMPARE(resultOf(db->getAllAuthData()).size(), 1);
        QVERIFY(!settings->config().containsKey("dominant_colors"));
        QVERIFY(settings->config().containsKey("device_id"));
    }

    // A service dropped while the clearing runs (a new database) is not
    // touched when the clearing ends.
    void aServiceDroppedDuringTheClearIsLeftAlone() {
        cacheItem("a", "default");
        settings->config().setString("dominant_colors", "{}");
        // The database's one worker is held, so the clearing cannot end before
        // the service goes (a worker that is quick enough ends it at once).
        QSemaphore held;
        // Must be queued before the clearing, which then waits behind it. The semaphore is
        // captured by reference and has to outlive this job.
        auto holding = startVoid(db->run([&held](cache::Connection&) { held.acquire(); }));
        auto clearing = startVoid(service->clearAllCache());
        QVERIFY(!clearing.isDone());
        // The clearing is still suspended here, so its coroutine resumes after the service is
        // gone.
        service.reset();
        held.release();
        QVERIFY(holding.wait());
        QVERIFY(clearing.wait());
        QVERIFY2(!clearing.failed(), qPrintable(clearing.errorText()));
        QVERIFY(!resultOf(db->getMediaItem("a", "default")));
        // With a living service this key is removed; here it stays, because that step is skipped,
        // while the rows are still deleted.
        QVERIFY(settings->config().containsKey("dominant_colors"));
    }

    // Server events reach the cache: changed user data is merged into the
    // cached row, a removed item's rows are dropped.
    void serverEventsKeepTheCacheInStep() {
        cacheItem("kept", "default");
        cacheItem("gone", "default");
        cacheItem("gone", "other");
        TestClock clock;
        ScriptedRandom random;
        FakeEmbySocket server;
        QVERIFY(server.listen());
        // The handler is declared last because it refers to the manager, the reconciler, the clock
        // and the bus; it is therefore destroyed before them.
        websocket::WebSocketManager manager(clock, random);
        websocket::RemoteCommandBus bus;
        NoReconciliation reconciler;
        websocket::WebSocketEventHandler handler(manager, *service, reconciler, clock, bus);
        int removedCalls = 0;
        handler.onItemsRemoved = [&](const QStringList&) { ++removedCalls; };
        // Listening starts before the connection opens, so no event can arrive unheard.
        handler.startListening();
        resultOf(manager.open("tok", "dev", server.address(), QString()));
        // The socket opens through the event loop; pushing has to wait until the server sees the
        // connection.
        QTRY_COMPARE(server.openConnections(), 1);

        server.push("UserDataChanged",
                    R"({"UserDataList":[{"ItemId":"kept","Played":true,"IsFavorite":true}]})");
        server.push("LibraryChanged", R"({"ItemsRemoved":["gone"]})");
        // Events are handled asynchronously, so the check is repeated until the row disappears.
        // The event names no server, yet the rows of both servers go.
        QTRY_VERIFY(!resultOf(db->getMediaItem("gone", "other")));
        QVERIFY(!resultOf(db->getMediaItem("gone", "default")));
        // The row was cached without the word "Played", so its appearance shows that the merge has
        // been written.
        QTRY_VERIFY(resultOf(db->getMediaItem("kept", "default"))->jsonData.contains("Played"));
        const auto json = ordered_json::parse(
            resultOf(db->getMediaItem("kept", "default"))->jsonData.toStdString());
        QCOMPARE(json["UserData"]["Played"].get<bool>(), true);
        QCOMPARE(json["UserData"]["IsFavorite"].get<bool>(), true);
        // One message gives one callback, although it dropped two rows.
        QCOMPARE(removedCalls, 1);
    }
};

ZIRV_TEST_MAIN(TestMediaCacheService, zirv_test::Setup::Paths)
#include "tst_media_cache_service.moc"
