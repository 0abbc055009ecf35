#include "core/providers/database_providers.h"

#include <QPointer>

#include "core/providers/core_providers.h"

std::shared_ptr<AppDatabase> createDatabase(ProviderScope& scope) {
    return std::make_shared<AppDatabase>(scope.readShared(serverIdContextProvider));
}

std::shared_ptr<MediaCacheService> createCacheService(ProviderScope& scope) {
    // The service holds a reference to the database: the value keeps the database
    // alive, and a watch object rebuilds the service when the database changes.
    struct Holder {
        std::shared_ptr<AppDatabase> database;
        std::unique_ptr<MediaCacheService> service;
        QPointer<QObject> watch;
        ~Holder() {
            service.reset();
            if (watch)
                watch->deleteLater();
        }
    };
    auto holder = std::make_shared<Holder>();
    holder->database = scope.readShared(databaseProvider);
    holder->service = std::make_unique<MediaCacheService>(*holder->database);
    holder->watch = new QObject(&scope);
    QObject::connect(&scope, &ProviderScope::invalidated, holder->watch.data(),
                     [&scope](const QString& name) {
                         if (name == QLatin1String(databaseProvider.name())) {
                             scope.invalidate(cacheServiceProvider);
                         }
                     });
    MediaCacheService* raw = holder->service.get();
    return std::shared_ptr<MediaCacheService>(std::move(holder), raw);
}
