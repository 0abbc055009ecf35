#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/api_request.h"
#include "core/domain/episode.h"
#include "core/domain/item_counts.h"
#include "core/domain/items_query.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/domain/playback_info.h"
#include "core/domain/season.h"
#include "core/domain/subtitle_search.h"
#include "core/domain/system_info.h"
#include "core/foundation/date_time.h"

// The start report of a playback.
struct PlayStartRequest {
    QString itemId;
    QString mediaSourceId;
    int64_t positionTicks = 0;
    std::optional<QString> playSessionId;
    QString playMethod;  // the server's name, "DirectPlay" ...
    std::optional<int> audioStreamIndex;

    bool operator==(const PlayStartRequest&) const = default;
};

// The stop report of a playback.
struct PlayStopRequest {
    QString itemId;
    QString mediaSourceId;
    int64_t positionTicks = 0;
    std::optional<QString> playSessionId;

    bool operator==(const PlayStopRequest&) const = default;
};

// What providers, pages, the player and the cache reconciliation ask of a media
// server, in domain types only. Failures of the underlying client reach the
// caller unchanged; the address builders send nothing.
class MediaServer {
public:
    virtual ~MediaServer() = default;

    // Points the client at another address; token, user and device stay.
    virtual QCoro::Task<> connect(QString address) = 0;
    virtual QCoro::Task<domain::SystemInfo> getPublicSystemInfo() = 0;
    virtual QCoro::Task<QList<domain::MediaLibrary>> getLibraries() = 0;
    virtual QCoro::Task<domain::ItemsResult> getItems(domain::ItemsQuery query) = 0;
    virtual QCoro::Task<domain::MediaItem> getItem(QString itemId,
                                                   CancelToken cancelToken = {}) = 0;
    virtual QCoro::Task<domain::MediaItem> getItemWithChapters(QString itemId,
                                                               CancelToken cancelToken = {}) = 0;
    virtual QCoro::Task<QList<domain::MediaItem>> getResumeItems(int limit = 12) = 0;
    virtual QCoro::Task<QList<domain::MediaItem>> getNextUp() = 0;
    virtual QCoro::Task<QList<domain::MediaItem>> getResumableItems(QStringList itemTypes,
                                                                    int limit = 12) = 0;
    // An empty parent id: the latest items over all libraries.
    virtual QCoro::Task<QList<domain::MediaItem>> getLatestItems(QString parentId,
                                                                 CancelToken cancelToken = {}) = 0;
    virtual QCoro::Task<QList<domain::Season>> getSeasons(QString seriesId) = 0;
    virtual QCoro::Task<QList<domain::Episode>> getEpisodes(QString seriesId,
                                                            CancelToken cancelToken = {}) = 0;
    virtual QCoro::Task<domain::PlaybackInfo> getPlaybackInfo(QString itemId,
                                                              CancelToken cancelToken = {}) = 0;

    virtual QString getStreamUrl(const QString& itemId, const std::optional<QString>& container,
                                 const QString& mediaSourceId,
                                 const std::optional<QString>& playSessionId,
                                 std::optional<int> audioStreamIndex = std::nullopt,
                                 std::optional<int64_t> startTimeTicks = std::nullopt) const = 0;
    virtual QString getSubtitleStreamUrl(const QString& itemId, const QString& mediaSourceId,
                                         int subtitleStreamIndex,
                                         const QString& subtitleFormat) const = 0;
    virtual QString getImageUrl(const QString& itemId, const std::optional<QString>& imageTag,
                                const QString& imageType = QStringLiteral("Primary"),
                                std::optional<int> maxWidth = std::nullopt) const = 0;

    virtual QCoro::Task<> reportPlaybackStart(PlayStartRequest request,
                                              CancelToken cancelToken = {}) = 0;
    virtual QCoro::Task<> reportPlaybackStopped(PlayStopRequest request) = 0;

    virtual QCoro::Task<QList<domain::RemoteSubtitle>> searchRemoteSubtitles(
        QString itemId, QString mediaSourceId, domain::SubtitleSearchQuery query) = 0;
    // The index of the new subtitle stream; -1 when the server names none.
    virtual QCoro::Task<int> downloadRemoteSubtitle(QString itemId, QString mediaSourceId,
                                                    QString subtitleId) = 0;

    // The items of the signed-in user saved since `since` (getChangedItems) or whose
    // user data was saved since then (getChangedUserData): one page of at most `limit`
    // items from `startIndex`, in a stable order (date modified, then sort name), so a
    // long list can be read page by page, also across several calls.
    static constexpr int kChangedItemsLimit = 500;
    virtual QCoro::Task<QList<domain::MediaItem>> getChangedItems(
        ZirvDateTime since, int startIndex = 0, int limit = kChangedItemsLimit) = 0;
    virtual QCoro::Task<QList<domain::MediaItem>> getChangedUserData(
        ZirvDateTime since, int startIndex = 0, int limit = kChangedItemsLimit) = 0;
    virtual QCoro::Task<domain::ItemCounts> getItemCounts() = 0;
};
