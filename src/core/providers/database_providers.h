#pragma once

#include <memory>

#include "core/cache/app_database.h"
#include "core/cache/media_cache_service.h"
#include "core/providers/provider_scope.h"

// The cache database. Start-up hands its own in as an override; without one a
// new AppDatabase over the value of serverIdContextProvider. Never closed here.
std::shared_ptr<AppDatabase> createDatabase(ProviderScope& scope);
inline const Provider<AppDatabase> databaseProvider{"databaseProvider", &createDatabase};

// The one MediaCacheService over the value of databaseProvider; a new database
// (databaseProvider invalidated) gives a new service.
std::shared_ptr<MediaCacheService> createCacheService(ProviderScope& scope);
inline const Provider<MediaCacheService> cacheServiceProvider{"cacheServiceProvider",
                                                              &createCacheService};
