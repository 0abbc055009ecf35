#pragma once

#include <functional>
#include <memory>

#include "core/cache/size_limited_cache_manager.h"

// Holder of the process's one image cache manager, built from the setting
// "image_cache_max_mb" (500 when absent; 0 or less: no limit) over the data
// folder's "cache" folder. All lines go to the "Emby" logger.
class AppImageCacheManager {
public:
    static constexpr qint64 kDefaultLimitMb = 500;

    // Builds the manager on first use. Throws while a failed build is marked;
    // applyLimit and clearCache clear the mark.
    static std::shared_ptr<SizeLimitedCacheManager> instance();
    // A new manager with the current setting, enforced at once with orphan clean-up.
    static QCoro::Task<> applyLimit();
    // Empties the manager, deletes the cache folder and forgets the manager.
    static QCoro::Task<> clearCache();
    // Bytes of every file under the cache folder (index included); 0 on any failure.
    static QCoro::Task<qint64> getCacheSizeBytes();

    // The limit in bytes of a setting in MiB: -1 for none.
    static qint64 limitBytesFor(std::optional<qint64> settingMb);

    // Tests: what the next manager is built with; null restores the defaults.
    static void setDownloaderForTesting(std::shared_ptr<ImageDownloader> downloader);
    static void setClockForTesting(Clock* clock);
    static void resetForTesting();
};
