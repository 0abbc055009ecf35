/*
 * Checks how the database, image cache, cache service and reconciliation providers depend on one
 * another within a ProviderScope. Overrides must come back as the very objects passed in, and
 * invalidating a provider must drop what was built on it. A drop shows as has() being false until
 * readShared() creates the provider again.
 */
#include <QTemporaryDir>
#include <QTest>

#include "core/cache/blocking_wait.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/reconciliation_providers.h"
#include "core/utils/zirv_config.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

class DatabaseProvidersTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // One fixture for the whole run: a value set by one test, such as image_cache_max_mb, is still
    // there for the tests after it.
    SettingsFixture _settings;

    ProviderOverride settings() { return zirvConfigProvider.overrideWith(_settings.shared()); }

private Q_SLOTS:

    void startUpOverridesAreShared() {
        auto context = std::make_shared<cache::SourceContext>();
        // The database and the scope get the same context object; the prefixedKey() check below
        // holds only because of that.
        auto database =
            std::make_shared<AppDatabase>(context, _dir.filePath(QStringLiteral("a.sqlite")));
        ProviderScope scope({databaseProvider.overrideWith(database),
                             serverIdContextProvider.overrideWith(context)});
        QCOMPARE(scope.readShared(databaseProvider).get(), database.get());
        QCOMPARE(scope.readShared(serverIdContextProvider).get(), context.get());
        // A server switch through the provider's context is what the database's queries see.
        scope.read(serverIdContextProvider).init(QStringLiteral("S"));
        // The database was built before init("S"), yet "k" becomes "S:k": the prefix is taken from
        // the context at the call, not fixed at construction.
        QCOMPARE(database->prefixedKey(QStringLiteral("k")), QStringLiteral("S:k"));
        QVERIFY(scope.has(databaseProvider));
    }

    void withoutOverrideTheDatabaseUsesTheProvidedContext() {
        auto context = std::make_shared<cache::SourceContext>(QStringLiteral("T"));
        ProviderScope scope({serverIdContextProvider.overrideWith(context), settings()});
        QCOMPARE(scope.read(databaseProvider).sourceContext().get(), context.get());
    }

    // The image cache takes its limit from the scope's settings.
    void imageCacheIsOverTheSettings() {
        _settings.config().setInt(QStringLiteral("image_cache_max_mb"), 3);
        ProviderScope scope({settings()});
        AppImageCacheManager& images = scope.read(imageCacheManagerProvider);
        QCOMPARE(&scope.read(imageCacheManagerProvider), &images);
        // Megabytes are binary here: 3 * 1,048,576 = 3,145,728 bytes.
        QCOMPARE(images.manager()->maxBytes(), 3 * 1'048'576);
    }

    void newDatabaseGivesNewCacheService() {
        auto context = std::make_shared<cache::SourceContext>();
        ProviderScope scope({serverIdContextProvider.overrideWith(context), settings()});
        MediaCacheService* first = &scope.read(cacheServiceProvider);
        QCOMPARE(&scope.read(cacheServiceProvider), first);
        scope.invalidate(databaseProvider);
        QVERIFY(!scope.has(cacheServiceProvider));
        // Only asks for a non-null service. Comparing with `first` would prove nothing, as a new
        // object may be allocated at the old address.
        QVERIFY(scope.readShared(cacheServiceProvider));
    }

    // A server switch (a new client) or a new database must not leave the
    // reconciliation writing with the old one.
    void reconciliationFollowsTheClientAndTheDatabase() {
        auto context = std::make_shared<cache::SourceContext>();
        ProviderScope scope({serverIdContextProvider.overrideWith(context), settings()});
        QVERIFY(scope.readShared(reconciliationServiceProvider));
        // Nobody read the client directly; creating the reconciliation service brought it up.
        QVERIFY(scope.has(embyApiProvider));
        scope.invalidate(embyApiProvider);
        QVERIFY(!scope.has(reconciliationServiceProvider));
        // Besides checking the rebuild, this puts the service back. Otherwise has() would be false
        // after the next invalidation whether or not the database mattered.
        QVERIFY(scope.readShared(reconciliationServiceProvider));
        scope.invalidate(databaseProvider);
        QVERIFY(!scope.has(reconciliationServiceProvider));
        QVERIFY(scope.readShared(reconciliationServiceProvider));
    }
};

ZIRV_TEST_MAIN(DatabaseProvidersTest, zirv_test::Setup::Paths)
#include "tst_database_providers.moc"
