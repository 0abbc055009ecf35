/*
 * Keeps the image cache under a byte limit by deleting the least recently touched files, and on
 * request also files that the index does not know. Each successful getFile may start a size check,
 * held back by a minimum interval, while triggerEnforce skips the interval and adds the orphan
 * scan. One enforcement runs at a time; requests made meanwhile are merged into a single further
 * run through two flags. File deletion happens on worker threads that get copies of the folder and
 * names, and the index is changed only after the worker is done.
 */
#include "core/cache/size_limited_cache_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include <QCoro/QCoroFuture>

#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

namespace {

struct DeleteOutcome {
    QStringList failed;  // relative names that could not be deleted
    int deleted = 0;
};

// Runs on a worker: deletes the named files of the folder that exist.
DeleteOutcome deleteFiles(const QString& folder, const QStringList& names) {
    DeleteOutcome out;
    const QDir dir(folder);
    for (const QString& name : names) {
        // A name that isCacheFileName refuses is passed over, counted neither as deleted nor as
        // failed. The same holds below for a file that is already gone.
        if (!isCacheFileName(name)) {
            continue;
        }
        QFile file(dir.filePath(name));
        if (!file.exists()) {
            continue;
        }
        if (file.remove()) {
            ++out.deleted;
        } else {
            out.failed.append(name);
        }
    }
    return out;
}

// What the worker hands back. A missing folder ends the cleaning silently, while failed and error
// lead to a log entry.
struct OrphanScan {
    bool folderMissing = false;
    bool failed = false;
    QString error;
    DeleteOutcome outcome;
};

// "emby_image_cache.json" and "emby_image_cache.json.tmp" are kept, "emby_image_cache.json2" is
// not, because the dot is part of the test.
bool isKept(const QString& name) {
    for (const QString& kept : SizeLimitedCacheManager::keepList()) {
        // The index's own temporary file of an atomic write counts as the index.
        if (name == kept || name.startsWith(kept + QLatin1Char('.'))) {
            return true;
        }
    }
    return false;
}

// Runs on a worker: the plain files directly in the folder that the index does
// not know. Folders are left alone.
OrphanScan scanAndDeleteOrphans(const QString& folder, const QSet<QString>& known) {
    OrphanScan scan;
    const QDir dir(folder);
    if (!dir.exists()) {
        scan.folderMissing = true;
        return scan;
    }
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // An unreadable folder also gives an empty list, so it has to be told apart from one that is
    // really empty.
    if (files.isEmpty() && !dir.isReadable()) {
        scan.failed = true;
        scan.error = QStringLiteral("cache folder is not readable");
        return scan;
    }
    QStringList orphans;
    for (const QFileInfo& info : files) {
        const QString name = info.fileName();
        if (isKept(name) || known.contains(name)) {
            continue;
        }
        orphans.append(name);
    }
    scan.outcome = deleteFiles(folder, orphans);
    return scan;
}

}  // namespace

SizeLimitedCacheManager::SizeLimitedCacheManager(ImageCacheConfig config, qint64 maxBytes,
                                                 QObject* parent)
    : ImageDiskCache(std::move(config), parent), _maxBytes(maxBytes > 0 ? maxBytes : kNoLimit) {}

const QStringList& SizeLimitedCacheManager::keepList() {
    static const QStringList names = {QStringLiteral("emby_image_cache.json")};
    return names;
}

QCoro::Task<ImageFileResult> SizeLimitedCacheManager::getFile(QString url,
                                                              ImageDownloader::Progress progress) {
    // When a shared pointer owns the manager, this holds it until the coroutine ends, since
    // scheduleEnforcement is called on it after the download. The result does not wait for the
    // enforcement.
    auto keepAlive = weak_from_this().lock();
    ImageFileResult result = co_await ImageDiskCache::getFile(std::move(url), std::move(progress));
    scheduleEnforcement();
    co_return result;
}

// A call within the interval is dropped, with no timer to make up for it. One that comes later but
// meets a running enforcement asks for a rerun and leaves the time stamp as it was.
void SizeLimitedCacheManager::scheduleEnforcement() {
    const qint64 now = clock().monotonicMs();
    if (_lastEnforcementMs && now - *_lastEnforcementMs < kMinIntervalMs) {
        return;
    }
    if (_enforcing) {
        _rerunRequested = true;
        return;
    }
    _lastEnforcementMs = now;
    enforce(false);
}

// If an enforcement is already running, this returns before the requested rerun has taken place;
// otherwise the caller waits for the whole run.
QCoro::Task<> SizeLimitedCacheManager::triggerEnforce() {
    _lastEnforcementMs.reset();
    if (_enforcing) {
        _rerunRequested = true;
        _orphansRequested = true;
        co_return;
    }
    co_await enforce(true);
}

QCoro::Task<> SizeLimitedCacheManager::enforce(bool withOrphans) {
    // Without a limit nothing is done at all, so orphans stay too and the enforcement count does
    // not rise.
    if (_maxBytes == kNoLimit || _enforcing) {
        co_return;
    }
    auto keepAlive = weak_from_this().lock();
    _enforcing = true;
    Logger& log = AppLogger::emby();
    try {
        // Orphans go first. The index is read only afterwards, so the sum below reflects any
        // entries added or removed during the scan.
        if (withOrphans) {
            co_await deleteOrphans();
        }
        const QList<ImageCacheEntry> all = entries();
        qint64 total = 0;
        for (const ImageCacheEntry& e : all) {
            total += e.length.value_or(0);
        }
        if (total > _maxBytes) {
            QList<ImageCacheEntry> touched;
            touched.reserve(all.size());
            // An entry without a touch time counts towards the total but cannot be chosen for
            // deletion, as it has no place in the order.
            for (const ImageCacheEntry& e : all) {
                if (e.touchedMs) {
                    touched.append(e);
                }
            }
            std::sort(touched.begin(), touched.end(),
                      [](const ImageCacheEntry& a, const ImageCacheEntry& b) {
                          return *a.touchedMs < *b.touchedMs;
                      });
            // Going down to 90% leaves room, so the next few images do not set off another
            // eviction. With a limit of 1000 and entries of 400, 300 and 400, the total of 1100
            // exceeds it; dropping the oldest 400 leaves 700, below the target of 900, and the
            // loop stops.
            const auto target = static_cast<qint64>(std::llround(double(_maxBytes) * 0.9));
            QList<ImageCacheEntry> victims;
            QStringList names;
            for (const ImageCacheEntry& e : touched) {
                if (total <= target) {
                    break;
                }
                victims.append(e);
                names.append(e.relativePath);
                total -= e.length.value_or(0);
            }
            // Copied so that the worker does not use the manager from its own thread.
            const QString dir = folder();
            // The future is a named local: GCC 12 mishandles lambda temporaries
            // inside a co_await expression.
            QFuture<DeleteOutcome> deletion =
                QtConcurrent::run([dir, names] { return deleteFiles(dir, names); });
            const DeleteOutcome outcome = co_await deletion;
            for (const QString& name : outcome.failed) {
                log.warning(QStringLiteral("图片缓存淘汰：删除文件失败 ") + name,
                            QStringLiteral("file could not be removed"));
            }
            // An entry is dropped even when its file could not be deleted.
            removeEntriesIfUnchanged(victims);
            flush();
            log.info(QStringLiteral("图片缓存按大小淘汰完成，移除 ") +
                     QString::number(victims.size()) + QStringLiteral(" 项，剩余约 ") +
                     QString::number(double(total) / 1024 / 1024, 'f', 1) + QStringLiteral(" MB"));
            Q_EMIT enforcementFinished(int(victims.size()), total);
        }
    } catch (const std::exception& e) {
        log.error(QStringLiteral("图片缓存大小淘汰失败"), e);
    }
    // Reached after a standard exception as well, so a failed run does not block later ones.
    _enforcing = false;
    ++_enforcementCount;
    if (_rerunRequested) {
        // Both flags are cleared before the call because enforce starts running at once, and
        // requests arriving during the new run must be able to set them again. However many
        // requests came in, one rerun follows.
        _rerunRequested = false;
        const bool orphans = _orphansRequested;
        _orphansRequested = false;
        enforce(orphans);
    }
}

// Handles its own standard exceptions, so a failed scan does not stop the eviction by size that
// follows.
QCoro::Task<> SizeLimitedCacheManager::deleteOrphans() {
    Logger& log = AppLogger::emby();
    try {
        if (_orphanScanGate) {
            // A named task: GCC 12 mishandles owning temporaries inside co_await.
            QCoro::Task<> gate = _orphanScanGate();
            co_await gate;
        }
        // Collected after the gate, so that files indexed during that wait count as known.
        QSet<QString> known;
        for (const ImageCacheEntry& e : entries()) {
            known.insert(e.relativePath);
        }
        const QString dir = folder();
        QFuture<OrphanScan> scanning =
            QtConcurrent::run([dir, known] { return scanAndDeleteOrphans(dir, known); });
        const OrphanScan scan = co_await scanning;
        if (scan.folderMissing) {
            co_return;
        }
        if (scan.failed) {
            log.error(QStringLiteral("清理孤文件失败"), scan.error);
            co_return;
        }
        for (const QString& name : scan.outcome.failed) {
            log.warning(QStringLiteral("删除孤文件失败 ") + name,
                        QStringLiteral("file could not be removed"));
        }
        if (scan.outcome.deleted > 0) {
            log.info(QStringLiteral("清理 ") + QString::number(scan.outcome.deleted) +
                     QStringLiteral(" 个孤文件"));
        }
    } catch (const std::exception& e) {
        log.error(QStringLiteral("清理孤文件失败"), e);
    }
}

#include "moc_size_limited_cache_manager.cpp"
