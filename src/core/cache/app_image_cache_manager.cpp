/*
 * Builds one size-limited image cache manager on demand and replaces it when the limit changes or
 * the cache is cleared. manager() keeps either the built manager or a failure mark, and forget()
 * clears both so that the next call builds again. Measuring the folder works on the files alone
 * and needs no manager.
 */
#include "core/cache/app_image_cache_manager.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"

namespace {

qint64 folderSize(const QString& folder) {
    if (!QFileInfo::exists(folder)) {
        return 0;
    }
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // A link is left out, as its size would be that of a target that may lie outside the
        // folder.
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink()) {
            total += info.size();
        }
    }
    return total;
}

std::weak_ptr<AppImageCacheManager>& registered() {
    // A weak pointer, so registering does not keep the holder alive: instance() gives null once
    // the last owner has let go.
    static std::weak_ptr<AppImageCacheManager> holder;
    return holder;
}

}  // namespace

std::shared_ptr<AppImageCacheManager> AppImageCacheManager::instance() {
    return registered().lock();
}

void AppImageCacheManager::setInstance(const std::shared_ptr<AppImageCacheManager>& holder) {
    registered() = holder;
}

qint64 AppImageCacheManager::limitBytesFor(std::optional<qint64> settingMb) {
    // For example, 2 gives 2097152 bytes, a missing setting gives 500 MiB or 524288000 bytes, and
    // 0 or -5 gives kNoLimit.
    const qint64 mb = settingMb.value_or(kDefaultLimitMb);
    return mb > 0 ? mb * 1'048'576 : SizeLimitedCacheManager::kNoLimit;
}

AppImageCacheManager::AppImageCacheManager(ZirvConfig& config)
    : AppImageCacheManager(config, Options{}) {}

// The settings are kept by reference and read again at each build, so they must outlive this
// object.
AppImageCacheManager::AppImageCacheManager(ZirvConfig& config, Options options)
    : _config(config), _options(std::move(options)) {}

QString AppImageCacheManager::folder() const {
    return _options.folder ? _options.folder() : ZirvPaths::instance().cache();
}

void AppImageCacheManager::forget() {
    _manager.reset();
    _failed = false;
}

std::shared_ptr<SizeLimitedCacheManager> AppImageCacheManager::manager() {
    if (_manager) {
        return _manager;
    }
    // A failed build is not retried: the first caller gets the original exception, later ones this
    // StateError, until forget() runs.
    if (_failed) {
        throw StateError("image cache manager failed to initialise");
    }
    Logger& log = AppLogger::emby();
    try {
        log.info(QStringLiteral("初始化图片缓存管理器"));
        // The limit is read only while building, so a changed setting has no effect on an existing
        // manager.
        const qint64 maxBytes = limitBytesFor(_config.getInt(QStringLiteral("image_cache_max_mb")));
        ImageCacheConfig config;
        config.folder = folder();
        config.downloader =
            _options.downloader ? _options.downloader : makeNetworkImageDownloader();
        config.clock = _options.clock;
        _manager = std::make_shared<SizeLimitedCacheManager>(std::move(config), maxBytes);
        return _manager;
    } catch (const std::exception& e) {
        log.error(QStringLiteral("图片缓存管理器初始化失败"), e);
        _failed = true;
        throw;
    }
}

QCoro::Task<> AppImageCacheManager::applyLimit() {
    forget();
    // The local pointer keeps this manager alive across the wait, even if clearCache forgets it
    // meanwhile.
    auto current = manager();
    co_await current->triggerEnforce();
}

QCoro::Task<> AppImageCacheManager::clearCache() {
    Logger& log = AppLogger::emby();
    log.info(QStringLiteral("清空图片缓存"));
    try {
        // No manager is built just to be emptied; the folder is removed either way, including
        // files from earlier runs.
        if (_manager) {
            _manager->emptyCache();
        }
        QDir dir(folder());
        if (dir.exists() && !dir.removeRecursively()) {
            throw std::runtime_error("cache folder could not be removed completely");
        }
    } catch (const std::exception& e) {
        log.error(QStringLiteral("清空图片缓存失败"), e);
    }
    // Runs after a failure too, which is logged and not passed on.
    forget();
    co_return;
}

QCoro::Task<qint64> AppImageCacheManager::getCacheSizeBytes() const {
    QString cacheFolder;
    try {
        cacheFolder = folder();
    } catch (const std::exception&) {
        co_return 0;
    }
    // Walking the folder can take long, so it runs on the thread pool, with a copy of the path and
    // no use of this object.
    QFuture<qint64> measuring = QtConcurrent::run([cacheFolder] {
        try {
            return folderSize(cacheFolder);
        } catch (...) {
            // The cast gives both returns the same type, which the deduced return type of the
            // lambda requires.
            return qint64(0);
        }
    });
    const qint64 size = co_await measuring;
    co_return size;
}
