#pragma once

#include <memory>

#include "core/media_server/media_server.h"

class EmbyApi;

// The MediaServer of an Emby server: a thin facade over one client that
// forwards each operation to its request and maps the reply into domain types.
// It keeps no state besides the client, which several facades may share.
// Failures of the client reach the caller unchanged.
class EmbyServer final : public MediaServer {
public:
    explicit EmbyServer(std::shared_ptr<EmbyApi> client);

    // The client; outside code reads it (for example whether it has a token).
    const std::shared_ptr<EmbyApi> api;

    QCoro::Task<> connect(QString address) override;
    QCoro::Task<domain::SystemInfo> getPublicSystemInfo() override;
    QCoro::Task<QList<domain::MediaLibrary>> getLibraries() override;
    // Parent, filters, genres, years and played state stay unset.
    QCoro::Task<domain::ItemsResult> getItems(domain::ItemsQuery query) override;
    QCoro::Task<domain::MediaItem> getItem(QString itemId, CancelToken cancelToken = {}) override;
    QCoro::Task<domain::MediaItem> getItemWithChapters(QString itemId,
                                                       CancelToken cancelToken = {}) override;
    QCoro::Task<QList<domain::MediaItem>> getResumeItems(int limit = 12) override;
    QCoro::Task<QList<domain::MediaItem>> getNextUp() override;
    QCoro::Task<QList<domain::MediaItem>> getResumableItems(QStringList itemTypes,
                                                            int limit = 12) override;
    QCoro::Task<QList<domain::MediaItem>> getLatestItems(QString parentId,
                                                         CancelToken cancelToken = {}) override;
    QCoro::Task<QList<domain::Season>> getSeasons(QString seriesId) override;
    QCoro::Task<QList<domain::Episode>> getEpisodes(QString seriesId,
                                                    CancelToken cancelToken = {}) override;
    QCoro::Task<domain::PlaybackInfo> getPlaybackInfo(QString itemId,
                                                      CancelToken cancelToken = {}) override;

    QString getStreamUrl(const QString& itemId, const std::optional<QString>& container,
                         const QString& mediaSourceId, const std::optional<QString>& playSessionId,
                         std::optional<int> audioStreamIndex = std::nullopt,
                         std::optional<int64_t> startTimeTicks = std::nullopt) const override;
    QString getSubtitleStreamUrl(const QString& itemId, const QString& mediaSourceId,
                                 int subtitleStreamIndex,
                                 const QString& subtitleFormat) const override;
    QString getImageUrl(const QString& itemId, const std::optional<QString>& imageTag,
                        const QString& imageType = QStringLiteral("Primary"),
                        std::optional<int> maxWidth = std::nullopt) const override;

    QCoro::Task<> reportPlaybackStart(PlayStartRequest request,
                                      CancelToken cancelToken = {}) override;
    QCoro::Task<> reportPlaybackStopped(PlayStopRequest request) override;

    // Without a language in the query the search covers "all".
    QCoro::Task<QList<domain::RemoteSubtitle>> searchRemoteSubtitles(
        QString itemId, QString mediaSourceId, domain::SubtitleSearchQuery query) override;
    QCoro::Task<int> downloadRemoteSubtitle(QString itemId, QString mediaSourceId,
                                            QString subtitleId) override;

    QCoro::Task<QList<domain::MediaItem>> getChangedItems(ZirvDateTime since, int startIndex = 0,
                                                          int limit = kChangedItemsLimit) override;
    QCoro::Task<QList<domain::MediaItem>> getChangedUserData(
        ZirvDateTime since, int startIndex = 0, int limit = kChangedItemsLimit) override;
    QCoro::Task<domain::ItemCounts> getItemCounts() override;
};
