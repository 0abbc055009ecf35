#pragma once

#include <QStringList>
#include <functional>
#include <optional>

#include "core/cache/image_disk_cache.h"

// The image cache with a byte limit. After images are served it evicts the
// least recently touched entries until the index's total is at most 90 % of
// the limit, at most once every 30 seconds and one enforcement at a time;
// on request (triggerEnforce) it also deletes files the index does not know.
class SizeLimitedCacheManager : public ImageDiskCache {
    Q_OBJECT
public:
    static constexpr qint64 kNoLimit = -1;
    static constexpr qint64 kMinIntervalMs = 30'000;

    SizeLimitedCacheManager(ImageCacheConfig config, qint64 maxBytes, QObject* parent = nullptr);

    qint64 maxBytes() const { return _maxBytes; }
    bool isEnforcing() const { return _enforcing; }
    // How many enforcements have run to the end (tests and diagnostics).
    int enforcementCount() const { return _enforcementCount; }

    // The cached or downloaded file; the first file result of each call
    // schedules an enforcement.
    QCoro::Task<ImageFileResult> getFile(QString url,
                                         ImageDownloader::Progress progress = {}) override;

    // Enforces now with orphan clean-up, or right after the running enforcement.
    QCoro::Task<> triggerEnforce();

    // Never deleted as orphans.
    static const QStringList& keepList();

    // Awaited by every enforcement with orphan clean-up before its folder scan starts;
    // tests hold an enforcement there to act while it runs. None by default.
    using OrphanScanGate = std::function<QCoro::Task<>()>;
    void setOrphanScanGate(OrphanScanGate gate) { _orphanScanGate = std::move(gate); }

Q_SIGNALS:
    void enforcementFinished(int evicted, qint64 remainingBytes);

private:
    void scheduleEnforcement();
    QCoro::Task<> enforce(bool withOrphans);
    QCoro::Task<> deleteOrphans();

    qint64 _maxBytes;
    std::optional<qint64> _lastEnforcementMs;
    bool _enforcing = false;
    bool _rerunRequested = false;
    bool _orphansRequested = false;
    int _enforcementCount = 0;
    OrphanScanGate _orphanScanGate;
};
