#pragma once

#include <QFuture>
#include <QObject>
#include <QVariantMap>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "core/domain/playback_orientation_mode.h"
#include "features/player/launch/launch_record.h"

class PlayerContext;

// What an in-app player page is opened with.
struct PlayerPageRequest {
    // The playback. serverUrl, accessToken and userId stay unset: the
    // client of another server travels as `context`.
    LaunchRecord record;
    bool forceLandscape = false;
    std::optional<domain::OrientationHint> orientationHint;
    std::optional<domain::MediaItem> mediaItem;
    std::optional<domain::PlaybackInfo> prefetchedPlaybackInfo;
    // Only when no prefetched information was given.
    std::optional<QFuture<domain::PlaybackInfo>> prefetchFuture;
    // The client of the item's own server; none: the active server's.
    std::shared_ptr<PlayerContext> context;
    // Set once the request waits in PlayerPageRequests for its page.
    std::optional<qint64> pageRequestId;

    // The record as the page shows it, with the orientation hint when there
    // is one and "pageRequestId" when the request waits for its page. No
    // token is in it.
    QVariantMap toMap() const;
};

// Where an in-app request waits for its page: the view's page is given only
// the map (PlayerPageRequest::toMap), and takes the request's C++ parts (the
// item, the prefetched information, the client) from here by its id.
class PlayerPageRequests {
public:
    // Keeps the request under a new id, which it returns and writes into it.
    static qint64 put(PlayerPageRequest& request);
    // The request, once; none for an unknown or taken id.
    static std::optional<PlayerPageRequest> take(qint64 id);
    static void drop(qint64 id);
    static int size();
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
