#include "core/providers/database_providers.h"

#include <QPointer>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"

std::shared_ptr<AppDatabase> createDatabase(ProviderScope& scope) {
    return std::make_shared<AppDatabase>(scope.readShared(serverIdContextProvider));
}

std::shared_ptr<MediaCacheService> createCacheService(ProviderScope& scope) {
    // The service holds a reference to the database; the value keeps that
    // database alive for as long as someone holds the service.
    struct Holder {
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<ZirvConfig> config;
        std::unique_ptr<MediaCacheService> service;
    };
    auto holder = std::make_shared<Holder>();
    holder->database = scope.readShared(databaseProvider);
    holder->config = scope.readShared(zirvConfigProvider);
    holder->service = std::make_unique<MediaCacheService>(*holder->database, *holder->config);
    scope.watch(cacheServiceProvider, {&databaseProvider});
    MediaCacheService* raw = holder->service.get();
    return std::shared_ptr<MediaCacheService>(std::move(holder), raw);
}

std::shared_ptr<AppImageCacheManager> createImageCacheManager(ProviderScope& scope) {
    auto config = scope.readShared(zirvConfigProvider);
    AppImageCacheManager::Options options;
    // The token of the active server's client at the time of each download,
    // so a sign-in or a server switch needs no new manager.
    options.downloader = makeNetworkImageDownloader(
        [scope = QPointer<ProviderScope>(&scope)]() -> std::optional<ImageCredentials> {
            if (!scope)
                return std::nullopt;
            const EmbyApi& api = scope->read(embyApiProvider);
            if (!api.accessToken || api.accessToken->isEmpty() || api.baseUrl().isEmpty())
                return std::nullopt;
            return ImageCredentials{QUrl(api.baseUrl()), api.accessToken->toUtf8()};
        });
    auto images = std::shared_ptr<AppImageCacheManager>(
        new AppImageCacheManager(*config, std::move(options)),
        [config](AppImageCacheManager* images) { delete images; });
    AppImageCacheManager::setInstance(images);
    return images;
}
