#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/api_request.h"
#include "core/domain/episode.h"
#include "core/domain/media_item.h"

class MediaServer;
class PlaybackInfoPrefetchService;
class PlaybackLauncher;

// Turns a press of play on a detail page into a playback: for a series the
// episode selectLikelyEpisode picks (asked of the server), else the item with
// its stored position, the page's version and subtitle; the playback
// information is asked of the prefetcher (a fresh prefetched answer, a running
// prefetch or a request of its own) and its future handed to the launcher
// with the rest, not awaited. While one launch is under way every further
// press is dropped: the busy flag is set before the first wait and cleared
// when the launcher returns or fails, or the operation stops early.
class DetailPlayController {
public:
    struct Services {
        std::shared_ptr<PlaybackLauncher> launcher;
        std::shared_ptr<MediaServer> server;
        // None: the launch carries no prefetch future.
        std::shared_ptr<PlaybackInfoPrefetchService> prefetcher;
        // The error toast ("Unable to get episode list").
        std::function<void()> showNoEpisodes;
    };

    explicit DetailPlayController(Services services) : _services(std::move(services)) {}

    bool isBusy() const { return _busy; }

    // `page` is the page that asked; a page gone before the launch plays
    // nothing. Failures reach the caller once the busy flag is cleared.
    QCoro::Task<> playMedia(QPointer<QObject> page, domain::MediaItem item, CancelToken cancel,
                            std::optional<QString> mediaSourceId,
                            std::optional<qint64> subtitleStreamIndex);
    QCoro::Task<> playEpisode(QPointer<QObject> page, domain::Episode episode);
    QCoro::Task<> playFromChapter(QPointer<QObject> page, domain::MediaItem item,
                                  qint64 startPositionTicks);

private:
    struct Launch;
    QCoro::Task<> launch(Launch launch);

    Services _services;
    bool _busy = false;
};
