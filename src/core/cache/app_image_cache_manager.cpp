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

struct State {
    std::shared_ptr<SizeLimitedCacheManager> manager;
    bool failed = false;
    std::shared_ptr<ImageDownloader> downloader;
    Clock* clock = nullptr;
};

State& state() {
    static State s;
    return s;
}

void forget() {
    state().manager.reset();
    state().failed = false;
}

qint64 folderSize(const QString& folder) {
    if (!QFileInfo::exists(folder)) {
        return 0;
    }
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink()) {
            total += info.size();
        }
    }
    return total;
}

}  // namespace

qint64 AppImageCacheManager::limitBytesFor(std::optional<qint64> settingMb) {
    const qint64 mb = settingMb.value_or(kDefaultLimitMb);
    return mb > 0 ? mb * 1'048'576 : SizeLimitedCacheManager::kNoLimit;
}

std::shared_ptr<SizeLimitedCacheManager> AppImageCacheManager::instance() {
    State& s = state();
    if (s.manager) {
        return s.manager;
    }
    if (s.failed) {
        throw StateError("image cache manager failed to initialise");
    }
    Logger& log = AppLogger::emby();
    try {
        log.info(QStringLiteral("初始化图片缓存管理器"));
        const qint64 maxBytes =
            limitBytesFor(ZirvConfig::instance().getInt(QStringLiteral("image_cache_max_mb")));
        ImageCacheConfig config;
        config.folder = ZirvPaths::instance().cache();
        config.downloader = s.downloader ? s.downloader : makeNetworkImageDownloader();
        config.clock = s.clock;
        s.manager = std::make_shared<SizeLimitedCacheManager>(std::move(config), maxBytes);
        return s.manager;
    } catch (const std::exception& e) {
        log.error(QStringLiteral("图片缓存管理器初始化失败"), e);
        s.failed = true;
        throw;
    }
}

QCoro::Task<> AppImageCacheManager::applyLimit() {
    forget();
    auto manager = instance();
    co_await manager->triggerEnforce();
}

QCoro::Task<> AppImageCacheManager::clearCache() {
    Logger& log = AppLogger::emby();
    log.info(QStringLiteral("清空图片缓存"));
    try {
        if (state().manager) {
            state().manager->emptyCache();
        }
        const QString folder = ZirvPaths::instance().cache();
        QDir dir(folder);
        if (dir.exists() && !dir.removeRecursively()) {
            throw std::runtime_error("cache folder could not be removed completely");
        }
    } catch (const std::exception& e) {
        log.error(QStringLiteral("清空图片缓存失败"), e);
    }
    forget();
    co_return;
}

QCoro::Task<qint64> AppImageCacheManager::getCacheSizeBytes() {
    QString folder;
    try {
        folder = ZirvPaths::instance().cache();
    } catch (const std::exception&) {
        co_return 0;
    }
    QFuture<qint64> measuring = QtConcurrent::run([folder] {
        try {
            return folderSize(folder);
        } catch (...) {
            return qint64(0);
        }
    });
    const qint64 size = co_await measuring;
    co_return size;
}

void AppImageCacheManager::setDownloaderForTesting(std::shared_ptr<ImageDownloader> downloader) {
    state().downloader = std::move(downloader);
}

void AppImageCacheManager::setClockForTesting(Clock* clock) {
    state().clock = clock;
}

void AppImageCacheManager::resetForTesting() {
    forget();
    state().downloader.reset();
    state().clock = nullptr;
}
