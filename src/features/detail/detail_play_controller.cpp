/*
 * Turns a play action on a movie, series, episode or chapter into one request to the playback
 * launcher. The three play methods share the busy flag: a call made while another is running
 * returns at once and is dropped, not queued. Each settles which item, start position and streams
 * to use, then awaits launch(), so the flag stays set until the launcher's open task has finished.
 * The page pointer is tested before each launch, and a page that is gone ends the call quietly.
 */
#include "features/detail/detail_play_controller.h"

#include <stdexcept>

#include "core/domain/episode_choice.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/playback_launcher.h"

namespace {

Logger& log() {
    return AppLogger::ui();
}

// Clears the flag however the operation ends.
struct BusyGuard {
    // Held by reference, so the guard resets the controller's own flag when the coroutine's locals
    // are destroyed, on co_return and on an exception alike.
    bool& busy;
    ~BusyGuard() { busy = false; }
};

// No user data gives nullopt, which stays distinct from a stored position of 0.
std::optional<qint64> positionOf(const domain::MediaItem& item) {
    const std::optional<domain::DomainUserData> data = item.userData();
    if (!data)
        return std::nullopt;
    return data->playbackPositionTicks;
}

std::optional<qint64> positionOf(const domain::Episode& episode) {
    const std::optional<domain::DomainUserData> data = episode.userData();
    if (!data)
        return std::nullopt;
    return data->playbackPositionTicks;
}

}  // namespace

struct DetailPlayController::Launch {
    QString itemId;
    std::optional<qint64> startPositionTicks;
    domain::MediaItem mediaItem;
    std::optional<QString> mediaSourceId;
    std::optional<qint64> subtitleStreamIndex;
};

// The argument is taken by value, so it lives in the coroutine frame and outlasts the caller's
// temporary across the suspension.
QCoro::Task<> DetailPlayController::launch(Launch launch) {
    PlaybackOpenRequest request;
    request.itemId = launch.itemId;
    request.startPositionTicks = launch.startPositionTicks;
    request.mediaSourceId = launch.mediaSourceId;
    request.subtitleStreamIndex = launch.subtitleStreamIndex;
    // Must run before mediaItem is moved into the request below. An episode with parentIndexNumber
    // 2 and indexNumber 5 is sent as season 2, episode 5; other types leave these three fields as
    // they were.
    if (launch.mediaItem.type == domain::MediaType::episode) {
        request.seriesId = launch.mediaItem.seriesId;
        request.seasonNumber = launch.mediaItem.parentIndexNumber;
        request.episodeNumber = launch.mediaItem.indexNumber;
    }
    request.mediaItem = std::move(launch.mediaItem);
    // Asked for ahead, handed over without waiting for it.
    if (_services.prefetcher)
        request.prefetchFuture = _services.prefetcher->getAsFuture(launch.itemId);
    QCoro::Task<> opening = _services.launcher->open(std::move(request));
    co_await std::move(opening);
}

QCoro::Task<> DetailPlayController::playMedia(QPointer<QObject> page, domain::MediaItem item,
                                              CancelToken cancel,
                                              std::optional<QString> mediaSourceId,
                                              std::optional<qint64> subtitleStreamIndex) {
    if (_busy)
        co_return;
    _busy = true;
    // Created only after the busy test: a guard in a rejected call would clear the flag of the
    // call still running.
    BusyGuard guard{_busy};
    log().info(QStringLiteral("播放媒体: ") + item.name + QStringLiteral(" (") + item.id +
               QStringLiteral(", type=MediaType.") + domain::mediaTypeName(item.type) +
               QStringLiteral(")"));
    // A series is not launched itself: its episodes are fetched and one of them is played.
    if (item.type == domain::MediaType::series) {
        QCoro::Task<QList<domain::Episode>> asking = _services.server->getEpisodes(item.id, cancel);
        const QList<domain::Episode> episodes = co_await std::move(asking);
        // The page can be destroyed while the episodes load, hence a test after the await.
        if (!page)
            co_return;
        if (episodes.isEmpty()) {
            log().warning(QStringLiteral("系列无可用剧集: ") + item.id);
            if (_services.showNoEpisodes)
                _services.showNoEpisodes();
            co_return;
        }
        const std::optional<domain::Episode> chosen = domain::selectLikelyEpisode(episodes);
        if (!page || !chosen)
            co_return;
        // The caller's version and subtitle are dropped here, since they were given for the series
        // item; the position comes from the episode as well.
        QCoro::Task<> launching = launch(Launch{chosen->id, positionOf(*chosen),
                                                chosen->toMediaItem(), std::nullopt, std::nullopt});
        co_await std::move(launching);
        co_return;
    }
    if (!page)
        co_return;
    // Read before the item is moved into Launch, after which its fields can't be relied on.
    const QString id = item.id;
    const std::optional<qint64> position = positionOf(item);
    QCoro::Task<> launching = launch(
        Launch{id, position, std::move(item), std::move(mediaSourceId), subtitleStreamIndex});
    co_await std::move(launching);
}

QCoro::Task<> DetailPlayController::playEpisode(QPointer<QObject> page, domain::Episode episode) {
    if (_busy)
        co_return;
    _busy = true;
    BusyGuard guard{_busy};
    log().info(QStringLiteral("播放剧集: id=") + episode.id);
    if (!page)
        co_return;
    QCoro::Task<> launching = launch(
        Launch{episode.id, positionOf(episode), episode.toMediaItem(), std::nullopt, std::nullopt});
    co_await std::move(launching);
}

QCoro::Task<> DetailPlayController::playFromChapter(QPointer<QObject> page, domain::MediaItem item,
                                                    qint64 startPositionTicks) {
    if (_busy)
        co_return;
    _busy = true;
    BusyGuard guard{_busy};
    log().info(QStringLiteral("播放章节: ") + item.name + QStringLiteral(" (") + item.id +
               QStringLiteral("), startPositionTicks=") + QString::number(startPositionTicks));
    if (!page)
        co_return;
    const QString id = item.id;
    // The chapter's start replaces any saved position, so a chapter at 0 sends an explicit 0, not
    // nullopt.
    QCoro::Task<> launching =
        launch(Launch{id, startPositionTicks, std::move(item), std::nullopt, std::nullopt});
    co_await std::move(launching);
}
