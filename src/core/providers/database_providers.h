#pragma once

#include <memory>

#include "core/cache/app_database.h"
#include "core/cache/app_image_cache_manager.h"
#include "core/cache/media_cache_service.h"
#include "core/providers/provider_scope.h"

// The cache database. Start-up hands its own in as an override; without one a
// new AppDatabase over the value of serverIdContextProvider. Never closed here.
std::shared_ptr<AppDatabase> createDatabase(ProviderScope& scope);
inline const Provider<AppDatabase> databaseProvider{"databaseProvider", &createDatabase};

// The one MediaCacheService over the value of databaseProvider and the settings of
// zirvConfigProvider; a new database (databaseProvider invalidated) gives a new service.
std::shared_ptr<MediaCacheService> createCacheService(ProviderScope& scope);
inline const Provider<MediaCacheService> cacheServiceProvider{"cacheServiceProvider",
                                                              &createCacheService};

// The app's image cache over the settings of zirvConfigProvider (its limit)
// and the data folder's "cache" folder; it becomes AppImageCacheManager's
// instance. Its downloads carry the token of embyApiProvider's client to that
// client's server only.
std::shared_ptr<AppImageCacheManager> createImageCacheManager(ProviderScope& scope);
inline const Provider<AppImageCacheManager> imageCacheManagerProvider{"imageCacheManagerProvider",
                                                                      &createImageCacheManager};
