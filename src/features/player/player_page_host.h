#pragma once

#include <QFuture>
#include <QObject>
#include <QVariantMap>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "core/domain/playback_orientation_mode.h"
#include "features/player/launch_record.h"

// What an in-app player page is opened with.
struct PlayerPageRequest {
    // The playback (serverUrl, accessToken and userId stay unset: an in-app
    // page plays through the active server's client).
    LaunchRecord record;
    bool forceLandscape = false;
    std::optional<domain::OrientationHint> orientationHint;
    std::optional<domain::MediaItem> mediaItem;
    std::optional<domain::PlaybackInfo> prefetchedPlaybackInfo;
    // Only when no prefetched information was given.
    std::optional<QFuture<domain::PlaybackInfo>> prefetchFuture;

    // The record as the page shows it, with the orientation hint when there is one.
    QVariantMap toMap() const;
};

// Where the in-app player page goes: the root view's navigator implements it.
class PlayerPageHost {
public:
    virtual ~PlayerPageHost() = default;

    // The object whose life is the navigator's; PlayerLauncher::open checks
    // after each wait that it is still there (null: no navigator yet).
    virtual QObject* hostObject() = 0;

    // Pushes the player page; the task ends when the page has been closed.
    virtual QCoro::Task<> pushPlayerPage(PlayerPageRequest request) = 0;
};
