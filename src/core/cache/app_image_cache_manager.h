#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/cache/size_limited_cache_manager.h"

class ZirvConfig;

// Holder of the app's one image cache manager, built from the setting
// "image_cache_max_mb" of the settings it is given (500 when absent; 0 or
// less: no limit) over the data folder's "cache" folder. All lines go to the
// "Emby" logger.
class AppImageCacheManager {
public:
    static constexpr qint64 kDefaultLimitMb = 500;

    struct Options {
        // The cache folder, asked whenever one is needed; ZirvPaths' "cache" when empty.
        std::function<QString()> folder;
        // What managers download with; the network downloader when null.
        std::shared_ptr<ImageDownloader> downloader;
        // The managers' clock; the system clock when null.
        Clock* clock = nullptr;
    };

    explicit AppImageCacheManager(ZirvConfig& config);
    AppImageCacheManager(ZirvConfig& config, Options options);

    // Builds the manager on first use. Throws while a failed build is marked;
    // applyLimit and clearCache clear the mark.
    std::shared_ptr<SizeLimitedCacheManager> manager();
    // A new manager with the current setting, enforced at once with orphan clean-up.
    QCoro::Task<> applyLimit();
    // Empties the manager, deletes the cache folder and forgets the manager.
    QCoro::Task<> clearCache();
    // Bytes of every file under the cache folder (index included); 0 on any failure.
    QCoro::Task<qint64> getCacheSizeBytes() const;

    // The limit in bytes of a setting in MiB: -1 for none.
    static qint64 limitBytesFor(std::optional<qint64> settingMb);

    // The process's holder, through which every network picture of the views
    // is fetched: the one imageCacheManagerProvider made (or a test set), as
    // long as its owner keeps it; none before.
    static std::shared_ptr<AppImageCacheManager> instance();
    static void setInstance(const std::shared_ptr<AppImageCacheManager>& holder);

private:
    QString folder() const;
    void forget();

    ZirvConfig& _config;
    Options _options;
    std::shared_ptr<SizeLimitedCacheManager> _manager;
    bool _failed = false;
};
