#include <QTemporaryDir>
#include <QTest>

#include "core/cache/blocking_wait.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/reconciliation_providers.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"

class DatabaseProvidersTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private Q_SLOTS:
    void initTestCase() {
        ZirvPaths::init().ensureDirs();
        ZirvConfig::init();
    }

    void startUpOverridesAreShared() {
        auto context = std::make_shared<cache::SourceContext>();
        auto database =
            std::make_shared<AppDatabase>(context, _dir.filePath(QStringLiteral("a.sqlite")));
        ProviderScope scope({databaseProvider.overrideWith(database),
                             serverIdContextProvider.overrideWith(context)});
        QCOMPARE(scope.readShared(databaseProvider).get(), database.get());
        QCOMPARE(scope.readShared(serverIdContextProvider).get(), context.get());
        // A server switch through the provider's context is what the database's queries see.
        scope.read(serverIdContextProvider).init(QStringLiteral("S"));
        QCOMPARE(database->prefixedKey(QStringLiteral("k")), QStringLiteral("S:k"));
        QVERIFY(scope.has(databaseProvider));
    }

    void withoutOverrideTheDatabaseUsesTheProvidedContext() {
        auto context = std::make_shared<cache::SourceContext>(QStringLiteral("T"));
        ProviderScope scope({serverIdContextProvider.overrideWith(context)});
        QCOMPARE(scope.read(databaseProvider).sourceContext().get(), context.get());
    }

    void newDatabaseGivesNewCacheService() {
        auto context = std::make_shared<cache::SourceContext>();
        ProviderScope scope({serverIdContextProvider.overrideWith(context)});
        MediaCacheService* first = &scope.read(cacheServiceProvider);
        QCOMPARE(&scope.read(cacheServiceProvider), first);
        scope.invalidate(databaseProvider);
        QVERIFY(!scope.has(cacheServiceProvider));
        QVERIFY(scope.readShared(cacheServiceProvider));
    }

    // A server switch (a new client) or a new database must not leave the
    // reconciliation writing with the old one.
    void reconciliationFollowsTheClientAndTheDatabase() {
        auto context = std::make_shared<cache::SourceContext>();
        ProviderScope scope({serverIdContextProvider.overrideWith(context)});
        QVERIFY(scope.readShared(reconciliationServiceProvider));
        QVERIFY(scope.has(embyApiProvider));
        scope.invalidate(embyApiProvider);
        QVERIFY(!scope.has(reconciliationServiceProvider));
        QVERIFY(scope.readShared(reconciliationServiceProvider));
        scope.invalidate(databaseProvider);
        QVERIFY(!scope.has(reconciliationServiceProvider));
        QVERIFY(scope.readShared(reconciliationServiceProvider));
    }
};

QTEST_GUILESS_MAIN(DatabaseProvidersTest)
#include "tst_database_providers.moc"
