#include "core/providers/database_providers.h"

#include "core/providers/core_providers.h"

std::shared_ptr<AppDatabase> createDatabase(ProviderScope& scope) {
    return std::make_shared<AppDatabase>(scope.readShared(serverIdContextProvider));
}

std::shared_ptr<MediaCacheService> createCacheService(ProviderScope& scope) {
    // The service holds a reference to the database; the value keeps that
    // database alive for as long as someone holds the service.
    struct Holder {
        std::shared_ptr<AppDatabase> database;
        std::unique_ptr<MediaCacheService> service;
    };
    auto holder = std::make_shared<Holder>();
    holder->database = scope.readShared(databaseProvider);
    holder->service = std::make_unique<MediaCacheService>(*holder->database);
    scope.watch(cacheServiceProvider, {&databaseProvider});
    MediaCacheService* raw = holder->service.get();
    return std::shared_ptr<MediaCacheService>(std::move(holder), raw);
}
