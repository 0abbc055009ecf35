#pragma once

#include <memory>
#include <utility>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/api/items_api_mixin.h"
#include "core/api/models/media_item_public_info.h"
#include "core/api/playback_report_api_mixin.h"
#include "core/media_server/emby_episode_mapper.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/media_server/emby_library_mapper.h"
#include "core/media_server/emby_season_mapper.h"
#include "core/media_server/emby_subtitle_mapper.h"
#include "core/media_server/media_server.h"

// Requests the facade needs whose request groups are not part of the client
// yet. Each fails like a server call (ApiException of kind requestFailed) so
// callers show their usual error state instead of crashing.
namespace emby_server_placeholders {

ApiException notSupportedYet(const QString& request);

template <typename T>
QCoro::Task<T> unsupportedRequest(QString request) {
    throw notSupportedYet(request);
    co_return T{};
}

QCoro::Task<> unsupportedVoidRequest(QString request);

}  // namespace emby_server_placeholders

// The MediaServer of an Emby server: a thin facade over one client that
// forwards each operation to its request and maps the reply into domain types.
// It keeps no state besides the client, which several facades may share.
//
// Written over the client type so that each operation uses its request as soon
// as the client has that request group, and the placeholder until then.
template <typename Api>
class EmbyServerOver : public MediaServer {
public:
    explicit EmbyServerOver(std::shared_ptr<Api> client) : api(std::move(client)) {}

    // The client; outside code reads it (for example whether it has a token).
    const std::shared_ptr<Api> api;

    QCoro::Task<> connect(QString address) override {
        api->updateServerUrl(address);
        co_return;
    }

    QCoro::Task<domain::SystemInfo> getPublicSystemInfo() override {
        if constexpr (requires(Api & a) { a.getPublicSystemInfo(); }) {
            const api::PublicSystemInfo info = co_await api->getPublicSystemInfo();
            co_return domain::SystemInfo{info.id, info.serverName, info.version, info.localAddress,
                                         info.wanAddress};
        } else {
            co_return co_await unsupported<domain::SystemInfo>("getPublicSystemInfo");
        }
    }

    QCoro::Task<QList<domain::MediaLibrary>> getLibraries() override {
        if constexpr (requires(Api & a) { a.getUserViews(); }) {
            const auto views = co_await api->getUserViews();
            QList<domain::MediaLibrary> out;
            out.reserve(views.size());
            for (const auto& view : views) {
                out.append(EmbyLibraryMapper::toDomain(view));
            }
            co_return out;
        } else {
            co_return co_await unsupported<QList<domain::MediaLibrary>>("getUserViews");
        }
    }

    QCoro::Task<domain::ItemsResult> getItems(domain::ItemsQuery query) override {
        if constexpr (requires(Api & a, std::optional<int> l, ItemsFilter f) {
                          a.getItems(l, f);
                      }) {
            // Parent, filters, genres, years and played state stay unset.
            ItemsFilter filter;
            filter.includeItemTypes = query.itemTypes;
            filter.sortBy = query.sortBy;
            filter.sortOrder = query.sortOrder;
            filter.startIndex = int(query.startIndex);
            filter.recursive = query.recursive;
            filter.enableTotalRecordCount = query.enableTotalRecordCount;
            filter.isFavorite = query.isFavorite;
            filter.fields = query.fields;
            filter.enableImageTypes = query.imageTypes;
            filter.userId = query.userId;
            std::optional<int> limit;
            if (query.limit) {
                limit = int(*query.limit);
            }
            const auto result = co_await api->getItems(limit, filter);
            co_return domain::ItemsResult{mapItems(result.items), result.totalRecordCount};
        } else {
            co_return co_await unsupported<domain::ItemsResult>("getItems");
        }
    }

    QCoro::Task<domain::MediaItem> getItem(QString itemId, CancelToken cancelToken) override {
        if constexpr (requires(Api & a, CancelToken t) { a.getItem(itemId, t); }) {
            co_return EmbyItemMapper::toDomain(co_await api->getItem(itemId, cancelToken));
        } else {
            co_return co_await unsupported<domain::MediaItem>("getItem");
        }
    }

    QCoro::Task<domain::MediaItem> getItemWithChapters(QString itemId,
                                                       CancelToken cancelToken) override {
        if constexpr (requires(Api & a, CancelToken t) { a.getItemWithChapters(itemId, t); }) {
            co_return EmbyItemMapper::toDomain(
                co_await api->getItemWithChapters(itemId, cancelToken));
        } else {
            co_return co_await unsupported<domain::MediaItem>("getItemWithChapters");
        }
    }

    QCoro::Task<QList<domain::MediaItem>> getResumeItems(int limit) override {
        if constexpr (requires(Api & a) { a.getResumeItems(limit); }) {
            co_return mapItems(co_await api->getResumeItems(limit));
        } else {
            co_return co_await unsupported<QList<domain::MediaItem>>("getResumeItems");
        }
    }

    QCoro::Task<QList<domain::MediaItem>> getNextUp() override {
        if constexpr (requires(Api & a) { a.getNextUp(); }) {
            const auto result = co_await api->getNextUp();
            co_return mapItems(result.items);
        } else {
            co_return co_await unsupported<QList<domain::MediaItem>>("getNextUp");
        }
    }

    QCoro::Task<QList<domain::MediaItem>> getResumableItems(QStringList itemTypes,
                                                            int limit) override {
        if constexpr (requires(Api & a) { a.getResumableItems(itemTypes, limit); }) {
            const auto result = co_await api->getResumableItems(itemTypes, limit);
            co_return mapItems(result.items);
        } else if constexpr (requires(Api & a) { a.getResumableItems(itemTypes); }) {
            // The client's request has a limit of its own.
            const auto result = co_await api->getResumableItems(itemTypes);
            co_return mapItems(result.items);
        } else {
            co_return co_await unsupported<QList<domain::MediaItem>>("getResumableItems");
        }
    }

    QCoro::Task<QList<domain::MediaItem>> getLatestItems(QString parentId,
                                                         CancelToken cancelToken) override {
        if constexpr (requires(Api & a, CancelToken t) { a.getLatestItems(parentId, t); }) {
            co_return mapItems(co_await api->getLatestItems(parentId, cancelToken));
        } else {
            co_return co_await unsupported<QList<domain::MediaItem>>("getLatestItems");
        }
    }

    QCoro::Task<QList<domain::Season>> getSeasons(QString seriesId) override {
        if constexpr (requires(Api & a) { a.getSeasons(seriesId); }) {
            const auto seasons = co_await api->getSeasons(seriesId);
            QList<domain::Season> out;
            out.reserve(seasons.size());
            for (const auto& season : seasons) {
                out.append(EmbySeasonMapper::toDomain(season));
            }
            co_return out;
        } else {
            co_return co_await unsupported<QList<domain::Season>>("getSeasons");
        }
    }

    QCoro::Task<QList<domain::Episode>> getEpisodes(QString seriesId,
                                                    CancelToken cancelToken) override {
        if constexpr (requires(Api & a, CancelToken t) { a.getEpisodes(seriesId, t); }) {
            const auto episodes = co_await api->getEpisodes(seriesId, cancelToken);
            QList<domain::Episode> out;
            out.reserve(episodes.size());
            for (const auto& episode : episodes) {
                out.append(EmbyEpisodeMapper::toDomain(episode));
            }
            co_return out;
        } else {
            co_return co_await unsupported<QList<domain::Episode>>("getEpisodes");
        }
    }

    QCoro::Task<domain::PlaybackInfo> getPlaybackInfo(QString itemId,
                                                      CancelToken cancelToken) override {
        if constexpr (requires(Api & a, CancelToken t) { a.getPlaybackInfo(itemId, t); }) {
            const api::PlaybackInfo info = co_await api->getPlaybackInfo(itemId, cancelToken);
            co_return EmbyItemMapper::playbackToDomain(info);
        } else {
            co_return co_await unsupported<domain::PlaybackInfo>("getPlaybackInfo");
        }
    }

    QString getStreamUrl(const QString& itemId, const std::optional<QString>& container,
                         const QString& mediaSourceId, const std::optional<QString>& playSessionId,
                         std::optional<int> audioStreamIndex,
                         std::optional<int64_t> startTimeTicks) const override {
        if constexpr (requires(const Api& a) {
                          a.getStreamUrl(itemId, container, mediaSourceId, playSessionId,
                                         startTimeTicks, audioStreamIndex);
                      }) {
            return api->getStreamUrl(itemId, container, mediaSourceId, playSessionId,
                                     startTimeTicks, audioStreamIndex);
        } else {
            throw emby_server_placeholders::notSupportedYet(QStringLiteral("getStreamUrl"));
        }
    }

    QString getSubtitleStreamUrl(const QString& itemId, const QString& mediaSourceId,
                                 int subtitleStreamIndex,
                                 const QString& subtitleFormat) const override {
        if constexpr (requires(const Api& a) {
                          a.getSubtitleStreamUrl(itemId, mediaSourceId, subtitleStreamIndex,
                                                 subtitleFormat);
                      }) {
            return api->getSubtitleStreamUrl(itemId, mediaSourceId, subtitleStreamIndex,
                                             subtitleFormat);
        } else {
            throw emby_server_placeholders::notSupportedYet(QStringLiteral("getSubtitleStreamUrl"));
        }
    }

    QString getImageUrl(const QString& itemId, const std::optional<QString>& imageTag,
                        const QString& imageType, std::optional<int> maxWidth) const override {
        if constexpr (requires(const Api& a) {
                          a.getOptimizedImageUrl(itemId, imageTag, imageType, std::nullopt,
                                                 maxWidth);
                      }) {
            return api->getOptimizedImageUrl(itemId, imageTag, imageType, std::nullopt, maxWidth);
        } else {
            throw emby_server_placeholders::notSupportedYet(QStringLiteral("getOptimizedImageUrl"));
        }
    }

    QCoro::Task<> reportPlaybackStart(PlayStartRequest r) override {
        if constexpr (requires(Api & a, PlaybackStartOptions o) {
                          a.reportPlaybackStart(r.itemId, r.mediaSourceId, r.playSessionId, o);
                      }) {
            PlaybackStartOptions options;
            options.audioStreamIndex = r.audioStreamIndex;
            options.playMethod = r.playMethod;
            options.positionTicks = r.positionTicks;
            co_await api->reportPlaybackStart(r.itemId, r.mediaSourceId, r.playSessionId, options);
        } else {
            co_await emby_server_placeholders::unsupportedVoidRequest(
                QStringLiteral("reportPlaybackStart"));
        }
    }

    QCoro::Task<> reportPlaybackStopped(PlayStopRequest r) override {
        if constexpr (requires(Api & a) {
                          a.reportPlaybackStopped(r.itemId, r.mediaSourceId, r.playSessionId,
                                                  r.positionTicks);
                      }) {
            co_await api->reportPlaybackStopped(r.itemId, r.mediaSourceId, r.playSessionId,
                                                r.positionTicks);
        } else {
            co_await emby_server_placeholders::unsupportedVoidRequest(
                QStringLiteral("reportPlaybackStopped"));
        }
    }

    QCoro::Task<QList<domain::RemoteSubtitle>> searchRemoteSubtitles(
        QString itemId, QString mediaSourceId, domain::SubtitleSearchQuery query) override {
        if constexpr (requires(Api & a, std::optional<QString> m) {
                          a.searchRemoteSubtitles(itemId, itemId, m);
                      }) {
            const auto hits = co_await api->searchRemoteSubtitles(
                itemId, query.language.value_or(QStringLiteral("all")), mediaSourceId);
            QList<domain::RemoteSubtitle> out;
            out.reserve(hits.size());
            for (const auto& hit : hits) {
                out.append(EmbySubtitleMapper::toDomain(hit));
            }
            co_return out;
        } else {
            co_return co_await unsupported<QList<domain::RemoteSubtitle>>("searchRemoteSubtitles");
        }
    }

    QCoro::Task<int> downloadRemoteSubtitle(QString itemId, QString mediaSourceId,
                                            QString subtitleId) override {
        if constexpr (requires(Api & a) {
                          a.downloadRemoteSubtitle(itemId, mediaSourceId, subtitleId);
                      }) {
            co_return co_await api->downloadRemoteSubtitle(itemId, mediaSourceId, subtitleId);
        } else {
            co_return co_await unsupported<int>("downloadRemoteSubtitle");
        }
    }

    QCoro::Task<QList<domain::MediaItem>> getChangedItems(ZirvDateTime since, int startIndex = 0,
                                                          int limit = kChangedItemsLimit) override {
        ItemsFilter filter = changedSinceFilter(startIndex);
        filter.fields = QStringList{QStringLiteral("PrimaryImageAspectRatio"),
                                    QStringLiteral("ProductionYear"),
                                    QStringLiteral("Status"),
                                    QStringLiteral("UserData"),
                                    QStringLiteral("MediaSources"),
                                    QStringLiteral("Overview")};
        filter.minDateLastSaved = since;
        co_return co_await changedSince(limit, std::move(filter), "getItemsChangedSince");
    }

    QCoro::Task<QList<domain::MediaItem>> getChangedUserData(
        ZirvDateTime since, int startIndex = 0, int limit = kChangedItemsLimit) override {
        ItemsFilter filter = changedSinceFilter(startIndex);
        filter.fields = QStringList{QStringLiteral("UserData")};
        filter.minDateLastSavedForUser = since;
        co_return co_await changedSince(limit, std::move(filter), "getUserDataChangedSince");
    }

    QCoro::Task<domain::ItemCounts> getItemCounts() override {
        if constexpr (requires(Api & a) { a.getItemCounts(); }) {
            const api::ItemCounts counts = co_await api->getItemCounts();
            co_return domain::ItemCounts{counts.movieCount, counts.seriesCount, counts.episodeCount,
                                         counts.itemCount};
        } else {
            co_return co_await unsupported<domain::ItemCounts>("getItemCounts");
        }
    }

private:
    // The changed-since listings of the reconciliation: the client's item query over
    // all of the user's items, without a total count, one page of a stable order so
    // that a window read over several passes neither repeats nor skips items.
    static ItemsFilter changedSinceFilter(int startIndex) {
        ItemsFilter filter;
        filter.recursive = true;
        filter.enableTotalRecordCount = false;
        filter.startIndex = startIndex;
        filter.sortBy = QStringLiteral("DateModified,SortName");
        filter.sortOrder = QStringLiteral("Ascending");
        return filter;
    }

    QCoro::Task<QList<domain::MediaItem>> changedSince(int limit, ItemsFilter filter,
                                                       const char* request) {
        if constexpr (requires(Api & a, std::optional<int> l, ItemsFilter f) {
                          a.getItems(l, f);
                      }) {
            const auto result = co_await api->getItems(limit, std::move(filter));
            co_return mapItems(result.items);
        } else {
            co_return co_await unsupported<QList<domain::MediaItem>>(request);
        }
    }

    static QList<domain::MediaItem> mapItems(const QList<api::MediaItem>& items) {
        QList<domain::MediaItem> out;
        out.reserve(items.size());
        for (const api::MediaItem& item : items) {
            out.append(EmbyItemMapper::toDomain(item));
        }
        return out;
    }

    template <typename T>
    static QCoro::Task<T> unsupported(const char* request) {
        return emby_server_placeholders::unsupportedRequest<T>(QString::fromLatin1(request));
    }
};

using EmbyServer = EmbyServerOver<EmbyApi>;
