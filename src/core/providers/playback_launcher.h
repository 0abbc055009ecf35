#pragma once

#include <QFuture>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "core/providers/provider.h"

class ProviderScope;

// One playback a screen asks for (the launcher's named options).
struct PlaybackOpenRequest {
    QString itemId;
    std::optional<qint64> startPositionTicks;
    std::optional<domain::MediaItem> mediaItem;
    std::optional<QFuture<domain::PlaybackInfo>> prefetchFuture;
    // The version and subtitle stream chosen on the page.
    std::optional<QString> mediaSourceId;
    std::optional<qint64> subtitleStreamIndex;
    // For an episode.
    std::optional<QString> seriesId;
    std::optional<qint64> seasonNumber;
    std::optional<qint64> episodeNumber;
};

// How the screens start a playback without knowing the player: the playback
// information asked for ahead (a future handed to the player, not awaited)
// and the launcher itself, whose task ends when the player window has started
// or the in-app player page has closed, and fails when the player could not
// be opened. Start-up puts the player's own one in place; tests record.
class PlaybackLauncher {
public:
    virtual ~PlaybackLauncher() = default;
    // The item's playback information, or none while nothing prefetches.
    virtual std::optional<QFuture<domain::PlaybackInfo>> prefetch(const QString& itemId) = 0;
    virtual QCoro::Task<> open(PlaybackOpenRequest request) = 0;
};

// Without start-up's launcher: nothing prefetches and an open fails.
std::shared_ptr<PlaybackLauncher> createPlaybackLauncher(ProviderScope& scope);
inline const Provider<PlaybackLauncher> playbackLauncherProvider{"playbackLauncherProvider",
                                                                 &createPlaybackLauncher};
