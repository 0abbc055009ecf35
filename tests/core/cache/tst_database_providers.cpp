/*
 * Checks how provider scopes hand out the database, its source context and the cache service. An
 * override must come back as the very same object, the database must be built over whatever
 * context the scope provides, and dropping the database must drop the service built on it. Each
 * test makes its own scope; only the temporary folder is shared.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "core/cache/blocking_wait.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"

class DatabaseProvidersTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private Q_SLOTS:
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
        // The test asks has() instead of comparing the next service's address with first, because
        // the old object may be gone by then and its address used again.
        scope.invalidate(databaseProvider);
        QVERIFY(!scope.has(cacheServiceProvider));
        QVERIFY(scope.readShared(cacheServiceProvider));
    }
};

QTEST_GUILESS_MAIN(DatabaseProvidersTest)
#include "tst_database_providers.moc"
