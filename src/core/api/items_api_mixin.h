#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/api_request.h"
#include "core/api/emby_api_host.h"
#include "core/api/models/media_item.h"
#include "core/api/models/media_item_library.h"
#include "core/api/models/recommendation_dto.h"
#include "core/domain/items_query.h"
#include "core/foundation/date_time.h"

// The named filters of the general item query. Absent values are not sent;
// see ItemsApiMixin::itemsQuery for the order and the defaults.
struct ItemsFilter {
    std::optional<QString> parentId;
    std::optional<QStringList> includeItemTypes;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    std::optional<int> startIndex;
    std::optional<bool> recursive;
    std::optional<QStringList> fields;
    std::optional<bool> isFavorite;
    std::optional<bool> isPlayed;
    std::optional<bool> isUnplayed;
    std::optional<QString> filters;  // comma-separated names
    std::optional<QStringList> genres;
    std::optional<QStringList> studios;
    std::optional<QList<int>> years;
    std::optional<QString> officialRatings;  // several joined with "|" by the caller
    std::optional<QString> nameStartsWithOrGreater;
    std::optional<bool> isDuplicate;
    std::optional<bool> hasTrailer;
    std::optional<bool> hasSpecialFeature;
    std::optional<bool> hasThemeSong;
    std::optional<bool> hasThemeVideo;
    std::optional<bool> hasOverview;
    std::optional<bool> isLocked;
    std::optional<bool> hasImdbId;
    std::optional<bool> hasTmdbId;
    std::optional<bool> hasTvdbId;
    std::optional<bool> hasSubtitles;
    std::optional<bool> is3D;
    std::optional<QStringList> containers;
    std::optional<QStringList> videoCodecs;
    std::optional<QStringList> extendedVideoTypes;
    std::optional<QStringList> audioCodecs;
    std::optional<QStringList> audioLayouts;
    std::optional<QStringList> audioLanguages;
    std::optional<QStringList> subtitleCodecs;
    std::optional<QStringList> subtitleLanguages;
    std::optional<int> minHeight;
    std::optional<int> maxHeight;
    std::optional<QString> seriesStatus;
    std::optional<ZirvDateTime> minDateLastSaved;
    std::optional<ZirvDateTime> minDateLastSavedForUser;
    bool enableTotalRecordCount = true;
    std::optional<QStringList> enableImageTypes;
    std::optional<QString> userId;  // the client's user when absent
    CancelToken cancelToken;
};

// One list request of the item queries and how its reply is read: the costly
// item parts its fields ask for (the only ones read), and whether a body of
// another kind than expected is warned about. The named queries send it and
// read the reply into API models; EmbyServer reads the same replies straight
// into domain items where they are parsed.
struct ItemListRequest {
    ApiRequest request;
    api::ItemParts parts;
    bool warnOnOtherType = false;
};

// The read side of the item requests: the general query and the fixed queries
// of the home rows, search, detail page, filter panel and library tabs. Every
// method but getItems and getNextEpisode needs the signed-in user; replies of
// an unexpected shape give empty results, a wrongly typed value fails.
class ItemsApiMixin : public EmbyApiMixin {
public:
    QCoro::Task<api::ItemsResult> getItems(std::optional<int> limit = std::nullopt,
                                           ItemsFilter filter = {});
    QCoro::Task<QList<api::MediaLibrary>> getUserViews();
    QCoro::Task<QList<api::MediaItem>> getResumeItems(
        int limit = 20, std::optional<QString> parentId = std::nullopt,
        std::optional<int> startIndex = std::nullopt, CancelToken cancelToken = {});
    QCoro::Task<api::ItemsResult> getNextUp();
    QCoro::Task<api::ItemsResult> getResumableItems(QStringList itemTypes, int limit = 12);
    QCoro::Task<QList<api::MediaItem>> getLatestItems(
        std::optional<QString> parentId = std::nullopt, CancelToken cancelToken = {});
    QCoro::Task<api::ItemsResult> getSearchSuggestions(CancelToken cancelToken = {});
    QCoro::Task<api::ItemsResult> searchItems(
        QString searchTerm, std::optional<QStringList> includeItemTypes = std::nullopt,
        CancelToken cancelToken = {});
    QCoro::Task<api::MediaItem> getItem(QString itemId, CancelToken cancelToken = {});
    QCoro::Task<api::MediaItem> getItemWithChapters(QString itemId, CancelToken cancelToken = {});
    QCoro::Task<QList<api::MediaItem>> getSimilarItems(QString itemId,
                                                       CancelToken cancelToken = {});
    QCoro::Task<api::ItemsResult> getUpcomingEpisodes(
        std::optional<QString> parentId = std::nullopt, CancelToken cancelToken = {});
    QCoro::Task<QList<api::RecommendationDto>> getMovieRecommendationsStructured(
        std::optional<QString> parentId = std::nullopt, CancelToken cancelToken = {});

    QCoro::Task<QStringList> getStudios(CancelToken cancelToken = {},
                                        std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getGenres(CancelToken cancelToken = {},
                                       std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getOfficialRatings(CancelToken cancelToken = {},
                                                std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getYears(CancelToken cancelToken = {},
                                      std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getExtendedVideoTypes(CancelToken cancelToken = {},
                                                   std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getSubtitleCodecs(CancelToken cancelToken = {},
                                               std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getStreamLanguages(CancelToken cancelToken = {},
                                                std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getAudioLayouts(CancelToken cancelToken = {},
                                             std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getAudioCodecs(CancelToken cancelToken = {},
                                            std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getVideoCodecs(CancelToken cancelToken = {},
                                            std::optional<QString> parentId = std::nullopt);
    QCoro::Task<QStringList> getContainers(CancelToken cancelToken = {},
                                           std::optional<QString> parentId = std::nullopt);

    QCoro::Task<api::ItemsResult> getStudioItems(CancelToken cancelToken = {},
                                                 std::optional<QStringList> fields = std::nullopt,
                                                 std::optional<QString> parentId = std::nullopt,
                                                 std::optional<int> startIndex = std::nullopt);
    QCoro::Task<api::ItemsResult> getGenreItems(CancelToken cancelToken = {},
                                                std::optional<QStringList> fields = std::nullopt,
                                                std::optional<QString> parentId = std::nullopt,
                                                std::optional<int> startIndex = std::nullopt);

    // The episode after the current one in its season, by index number; nothing
    // for the last one or one missing from the season's list.
    QCoro::Task<std::optional<api::MediaItem>> getNextEpisode(QString seriesId,
                                                              QString currentEpisodeId);

    // The query of getItems, in the order it is sent.
    static ApiQuery itemsQuery(std::optional<int> limit, const ItemsFilter& filter);

    // The requests of getItems, getResumeItems, getNextUp, getResumableItems,
    // getLatestItems and searchItems (a list body for the latest items, an
    // object with "Items" for the others). They need the signed-in user.
    ItemListRequest itemsRequest(std::optional<int> limit, const ItemsFilter& filter) const;
    ItemListRequest resumeItemsRequest(int limit = 20,
                                       std::optional<QString> parentId = std::nullopt,
                                       std::optional<int> startIndex = std::nullopt,
                                       CancelToken cancelToken = {}) const;
    ItemListRequest nextUpRequest() const;
    ItemListRequest resumableItemsRequest(const QStringList& itemTypes, int limit = 12) const;
    ItemListRequest latestItemsRequest(std::optional<QString> parentId = std::nullopt,
                                       CancelToken cancelToken = {}) const;
    ItemListRequest searchItemsRequest(const QString& searchTerm,
                                       std::optional<QStringList> includeItemTypes = std::nullopt,
                                       CancelToken cancelToken = {}) const;

private:
    QCoro::Task<QStringList> _getFilterTagNames(QString path, CancelToken cancelToken,
                                                std::optional<QString> parentId);
    QCoro::Task<QStringList> namedFolders(QString path, CancelToken cancelToken,
                                          std::optional<QString> parentId);
    QCoro::Task<QStringList> ratingsOrYears(QString path, CancelToken cancelToken,
                                            std::optional<QString> parentId);
    QCoro::Task<api::ItemsResult> folderItems(QString path, CancelToken cancelToken,
                                              std::optional<QStringList> fields,
                                              std::optional<QString> parentId,
                                              std::optional<int> startIndex);
    QCoro::Task<api::MediaItem> itemWithFields(QString itemId, QString fields,
                                               CancelToken cancelToken);
};
