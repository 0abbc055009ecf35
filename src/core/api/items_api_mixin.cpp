/*
 * Builds the queries for item lists and reads the replies into items, names or recommendation
 * rows. Lists are described by an ItemListRequest, which holds the request, the parts to read from
 * each item and whether to warn about an unexpected body; the matching get method sends the
 * request and parses with those parts. The field names sent to the server and the parts read back
 * normally come from the same string, so they change together. Other methods do both steps in one
 * body, and small helpers serve groups of addresses that differ only in path. The user id is
 * obtained from the host before sending.
 */
#include "core/api/items_api_mixin.h"

#include <algorithm>

#include "core/api/api_path.h"
#include "core/api/reply_read.h"

namespace {

// Shared by the resume and next-up requests. The search and the default of itemsQuery ask for
// Primary alone.
const QString kImageTypes = QStringLiteral("Primary,Backdrop,Thumb,Logo");

}  // namespace

// Depends on its arguments alone and needs no host, so ItemActionsApiMixin can call it for its
// change listings. The user is not part of the query: callers put it in the address, and the
// filter's cancel token has to be passed to the request separately.
ApiQuery ItemsApiMixin::itemsQuery(std::optional<int> limit, const ItemsFilter& f) {
    const QString comma = QStringLiteral(",");
    // Genre and studio names are free text and may hold a comma, so those two lists use the bar as
    // separator: "Crime, Drama" remains one name.
    const QString bar = QStringLiteral("|");
    ApiQuery q;
    q.add("ParentId", f.parentId);
    q.add("IncludeItemTypes", f.includeItemTypes, comma);
    q.add("SortBy", f.sortBy);
    q.add("SortOrder", f.sortOrder);
    q.add("StartIndex", f.startIndex);
    q.add("Limit", limit);
    // An unset flag is sent as false, which limits the list to direct children of the parent.
    q.add("Recursive", f.recursive.value_or(false));
    // The default applies to an unset list only; a list that is set but empty is joined to an
    // empty string. It also affects the query alone: itemsRequest derives the parts to read from
    // the caller's own fields, so a name added here does not change what is parsed.
    q.add("Fields", f.fields
                        .value_or(QStringList{"PrimaryImageAspectRatio", "ProductionYear", "Status",
                                              "UserData"})
                        .join(comma));
    // Collects the flags and the free-form filters into one parameter. Favourite and unplayed set,
    // with "IsResumable" in the filters, give IsFavorite,IsUnplayed,IsResumable. A flag set to
    // false adds nothing, just like an unset one, so it does not ask for the opposite. Duplicates
    // between flags and filters are not removed.
    QStringList filters;
    if (f.isFavorite.value_or(false))
        filters << QStringLiteral("IsFavorite");
    if (f.isPlayed.value_or(false))
        filters << QStringLiteral("IsPlayed");
    if (f.isUnplayed.value_or(false))
        filters << QStringLiteral("IsUnplayed");
    // The emptiness check matters: splitting an empty string yields one empty entry, which would
    // end up in the joined list.
    if (f.filters && !f.filters->isEmpty())
        filters << f.filters->split(comma);
    q.add("Filters", filters, comma);
    q.add("Genres", f.genres, bar);
    q.add("Studios", f.studios, bar);
    // The years are numbers and have to become text before joining: 1999 and 2000 are sent as
    // "1999,2000". An empty list sends no parameter.
    if (f.years && !f.years->isEmpty()) {
        QStringList years;
        for (int y : *f.years)
            years << QString::number(y);
        q.add("Years", years, comma);
    }
    // Sent as the caller wrote it; unlike the lists above, it is given no separator here.
    if (f.officialRatings && !f.officialRatings->isEmpty())
        q.add("OfficialRatings", *f.officialRatings);
    if (f.nameStartsWithOrGreater && !f.nameStartsWithOrGreater->isEmpty())
        q.add("NameStartsWithOrGreater", *f.nameStartsWithOrGreater);
    q.add("IsDuplicate", f.isDuplicate);
    q.add("HasTrailer", f.hasTrailer);
    q.add("HasSpecialFeature", f.hasSpecialFeature);
    q.add("HasThemeSong", f.hasThemeSong);
    q.add("HasThemeVideo", f.hasThemeVideo);
    q.add("HasOverview", f.hasOverview);
    q.add("IsLocked", f.isLocked);
    q.add("HasImdbId", f.hasImdbId);
    q.add("HasTmdbId", f.hasTmdbId);
    q.add("HasTvdbId", f.hasTvdbId);
    q.add("HasSubtitles", f.hasSubtitles);
    q.add("Is3D", f.is3D);
    q.add("Containers", f.containers, comma);
    q.add("VideoCodecs", f.videoCodecs, comma);
    q.add("ExtendedVideoTypes", f.extendedVideoTypes, comma);
    q.add("AudioCodecs", f.audioCodecs, comma);
    q.add("AudioLayouts", f.audioLayouts, comma);
    q.add("AudioLanguages", f.audioLanguages, comma);
    q.add("SubtitleCodecs", f.subtitleCodecs, comma);
    q.add("SubtitleLanguages", f.subtitleLanguages, comma);
    q.add("MinHeight", f.minHeight);
    q.add("MaxHeight", f.maxHeight);
    if (f.seriesStatus && !f.seriesStatus->isEmpty())
        q.add("SeriesStatus", *f.seriesStatus);
    // Converted to UTC so that the moment does not depend on the device's time zone: 10:00 at
    // +08:00 is sent as 02:00 UTC. The user-data date below follows the same rule.
    if (f.minDateLastSaved)
        q.add("MinDateLastSaved", f.minDateLastSaved->toUtc().toIso8601());
    if (f.minDateLastSavedForUser)
        q.add("MinDateLastSavedForUser", f.minDateLastSavedForUser->toUtc().toIso8601());
    q.add("EnableTotalRecordCount", f.enableTotalRecordCount);
    // The limit follows the number of types asked for: Primary and Backdrop give 2, an unset list
    // gives 1 together with Primary below, and a list that is set but empty gives 0.
    q.add("ImageTypeLimit", f.enableImageTypes ? int(f.enableImageTypes->size()) : 1);
    q.add("EnableImageTypes",
          f.enableImageTypes ? f.enableImageTypes->join(comma) : QStringLiteral("Primary"));
    return q;
}

// Unlike the other builders, this one hands the filter's own user to the host's check, so a list
// can be asked for on behalf of a given user. It also takes the cancel token from the filter, and
// it asks for a warning when the body has another type.
ItemListRequest ItemsApiMixin::itemsRequest(std::optional<int> limit,
                                            const ItemsFilter& filter) const {
    const QString user = host().requireUserId(filter.userId);
    ItemListRequest r{ApiRequest::get(ApiPath(u"/Users").id(user).add(u"/Items"),
                                      itemsQuery(limit, filter), filter.cancelToken),
                      api::ItemParts::of(filter.fields.value_or(QStringList())), true};
    return r;
}

// The filter is taken by value because the coroutine can be suspended while the caller's own copy
// goes away.
QCoro::Task<api::ItemsResult> ItemsApiMixin::getItems(std::optional<int> limit,
                                                      ItemsFilter filter) {
    ItemListRequest list = itemsRequest(limit, filter);
    // Only the request is moved out of the description; its parts and warning flag are still
    // needed to read the reply.
    const ApiResponse response = co_await host().send(std::move(list.request));
    co_return co_await host().safeMapData(response, reply::ItemsResult{list.parts},
                                          list.warnOnOtherType);
}

// The library views come wrapped in an object, hence safeMapData and a reader for the records
// inside it. A body of another type is not warned about.
QCoro::Task<QList<api::MediaLibrary>> ItemsApiMixin::getUserViews() {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    const ApiResponse response =
        co_await h.send(ApiRequest::get(ApiPath(u"/Users").id(user).add(u"/Views"), {}));
    co_return co_await h.safeMapData(response, &reply::itemRecords<api::MediaLibrary>, false);
}

namespace {

// A list request with the parts its fields ask for.
ItemListRequest listRequest(ApiRequest request, const QString& fields, bool warnOnOtherType) {
    // Every caller passes the string it also sent as Fields, which keeps the items' parts in step
    // with the query.
    return ItemListRequest{std::move(request), api::ItemParts::of(fields), warnOnOtherType};
}

}  // namespace

// Builds the request without sending it; getResumeItems does that. The parent narrows the list to
// one library, and the start index pages through it.
ItemListRequest ItemsApiMixin::resumeItemsRequest(int limit, std::optional<QString> parentId,
                                                  std::optional<int> startIndex,
                                                  CancelToken cancelToken) const {
    const QString user = host().requireUserId();
    // Kept in a variable because it is used twice: as the Fields parameter and to derive the parts
    // to read.
    const QString fields = QStringLiteral(
        "Overview,Genres,RunTimeTicks,ProductionYear,ParentIndexNumber,"
        "IndexNumber,SeriesName,BackdropImageTags,ImageTags,"
        "ParentBackdropImageTags,UserData");
    ApiQuery q;
    q.add("ParentId", parentId);
    q.add("Limit", limit);
    q.add("StartIndex", startIndex);
    q.add("Fields", fields);
    q.add("ImageTypeLimit", 1);
    q.add("EnableImageTypes", kImageTypes);
    q.add("Recursive", true);
    // Restricts the list to video, so half-heard audio does not appear among the items to resume.
    q.add("MediaTypes", QStringLiteral("Video"));
    return listRequest(
        ApiRequest::get(ApiPath(u"/Users").id(user).add(u"/Items/Resume"), q, cancelToken), fields,
        false);
}

QCoro::Task<QList<api::MediaItem>> ItemsApiMixin::getResumeItems(int limit,
                                                                 std::optional<QString> parentId,
                                                                 std::optional<int> startIndex,
                                                                 CancelToken cancelToken) {
    ItemListRequest list =
        resumeItemsRequest(limit, std::move(parentId), startIndex, std::move(cancelToken));
    const ApiResponse response = co_await host().send(std::move(list.request));
    // This reader yields the bare list of items. The methods that return an ItemsResult use the
    // other reader.
    co_return co_await host().safeMapData(response, reply::Items{list.parts}, list.warnOnOtherType);
}

// This address is not under /Users, so the user has to travel in the query. The list is fixed at
// 20 entries and cannot be paged.
ItemListRequest ItemsApiMixin::nextUpRequest() const {
    const QString user = host().requireUserId();
    const QString fields = QStringLiteral(
        "Overview,Genres,RunTimeTicks,ProductionYear,PrimaryImageAspectRatio,BackdropImageTags,"
        "ImageTags,UserData,SeriesPrimaryImage");
    ApiQuery q;
    q.add("UserId", user);
    q.add("Limit", 20);
    q.add("Fields", fields);
    q.add("ImageTypeLimit", 1);
    q.add("EnableImageTypes", kImageTypes);
    return listRequest(ApiRequest::get(QStringLiteral("/Shows/NextUp"), q), fields, false);
}

// Takes no cancel token, so once started the request cannot be cancelled by the caller.
QCoro::Task<api::ItemsResult> ItemsApiMixin::getNextUp() {
    ItemListRequest list = nextUpRequest();
    const ApiResponse response = co_await host().send(std::move(list.request));
    co_return co_await host().safeMapData(response, reply::ItemsResult{list.parts},
                                          list.warnOnOtherType);
}

// Uses the same address as resumeItemsRequest but chooses by item type instead of by parent and
// media type. Types Movie and Episode are sent as "Movie,Episode". There is no start index, so the
// caller sees one page of the given limit.
ItemListRequest ItemsApiMixin::resumableItemsRequest(const QStringList& itemTypes,
                                                     int limit) const {
    const QString user = host().requireUserId();
    const QString fields = QStringLiteral(
        "Overview,Genres,RunTimeTicks,ProductionYear,PrimaryImageAspectRatio,BackdropImageTags,"
        "ImageTags,UserData");
    ApiQuery q;
    q.add("IncludeItemTypes", itemTypes.join(u','));
    q.add("Limit", limit);
    q.add("Fields", fields);
    q.add("ImageTypeLimit", 1);
    q.add("EnableImageTypes", kImageTypes);
    return listRequest(ApiRequest::get(ApiPath(u"/Users").id(user).add(u"/Items/Resume"), q),
                       fields, false);
}

QCoro::Task<api::ItemsResult> ItemsApiMixin::getResumableItems(QStringList itemTypes, int limit) {
    ItemListRequest list = resumableItemsRequest(itemTypes, limit);
    const ApiResponse response = co_await host().send(std::move(list.request));
    co_return co_await host().safeMapData(response, reply::ItemsResult{list.parts},
                                          list.warnOnOtherType);
}

// The newest items of one library, or of all of them when no parent is given, at most 20.
ItemListRequest ItemsApiMixin::latestItemsRequest(std::optional<QString> parentId,
                                                  CancelToken cancelToken) const {
    const QString user = host().requireUserId();
    const QString fields = QStringLiteral(
        "Overview,Genres,RunTimeTicks,ProductionYear,BackdropImageTags,ImageTags,Status,UserData");
    ApiQuery q;
    q.add("ParentId", parentId);
    q.add("Limit", 20);
    q.add("Fields", fields);
    // Asks the server to group new items under their parent, so that a freshly added season does
    // not fill all 20 places with its episodes.
    q.add("GroupItems", true);
    q.add("EnableUserData", true);
    return listRequest(
        ApiRequest::get(ApiPath(u"/Users").id(user).add(u"/Items/Latest"), q, cancelToken), fields,
        false);
}

QCoro::Task<QList<api::MediaItem>> ItemsApiMixin::getLatestItems(std::optional<QString> parentId,
                                                                 CancelToken cancelToken) {
    ItemListRequest list = latestItemsRequest(std::move(parentId), std::move(cancelToken));
    const ApiResponse response = co_await host().send(std::move(list.request));
    // This address answers with a bare list instead of an object around one, so the reply goes
    // through readList. Reading it like the other item lists would find no items.
    co_return co_await host().readList(response, reply::ItemList{list.parts});
}

// Suggestions are up to 30 films and series in random order, so two calls can return different
// ones. A caller that wants a stable screen has to keep the result.
QCoro::Task<api::ItemsResult> ItemsApiMixin::getSearchSuggestions(CancelToken cancelToken) {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("Limit", 30);
    q.add("Recursive", true);
    q.add("IncludeItemTypes", QStringLiteral("Movie,Series"));
    q.add("SortBy", QStringLiteral("Random"));
    const QString fields = QStringLiteral(
        "PrimaryImageTag,ImageTags,ProductionYear,Genres,CollectionName,CommunityRating,"
        "RunTimeTicks");
    q.add("Fields", fields);
    const ApiResponse response = co_await h.send(
        ApiRequest::get(ApiPath(u"/Users").id(user).add(u"/Items"), q, cancelToken));
    co_return co_await h.safeMapData(response, reply::ItemsResult{api::ItemParts::of(fields)});
}

// Searches the whole library of the user and gives one page of at most 50 matches; the caller can
// narrow the types but not page further.
ItemListRequest ItemsApiMixin::searchItemsRequest(const QString& searchTerm,
                                                  std::optional<QStringList> includeItemTypes,
                                                  CancelToken cancelToken) const {
    const QString user = host().requireUserId();
    const QString fields = QStringLiteral(
        "PrimaryImageAspectRatio,ProductionYear,Status,CommunityRating,Genres,CollectionName,"
        "RunTimeTicks,ProviderIds");
    ApiQuery q;
    q.add("SearchTerm", searchTerm);
    // The types are joined only when the caller gave them: Movie and Series become "Movie,Series",
    // while an unset list stays an empty optional, so it is not dereferenced.
    q.keep("IncludeItemTypes", includeItemTypes
                                   ? std::optional<QString>(includeItemTypes->join(u','))
                                   : std::optional<QString>());
    q.add("Limit", 50);
    q.keep("StartIndex", std::optional<QString>());
    q.add("Recursive", true);
    q.add("Fields", fields);
    // The server is told not to count the matches, so the result is no source for "n found" on the
    // screen.
    q.add("EnableTotalRecordCount", false);
    q.add("ImageTypeLimit", 1);
    q.add("EnableImageTypes", QStringLiteral("Primary"));
    return listRequest(ApiRequest::get(ApiPath(u"/Users").id(user).add(u"/Items"), q, cancelToken),
                       fields, false);
}

QCoro::Task<api::ItemsResult> ItemsApiMixin::searchItems(
    QString searchTerm, std::optional<QStringList> includeItemTypes, CancelToken cancelToken) {
    // The optional types and the token are moved into the builder, so they must not be used after
    // this call.
    ItemListRequest list =
        searchItemsRequest(searchTerm, std::move(includeItemTypes), std::move(cancelToken));
    const ApiResponse response = co_await host().send(std::move(list.request));
    co_return co_await host().safeMapData(response, reply::ItemsResult{list.parts},
                                          list.warnOnOtherType);
}

// Reads one item as the user sees it, with the fields its caller names. It does not look at the
// status: what a refusal turns into is decided by the host's send and safeMapData.
QCoro::Task<api::MediaItem> ItemsApiMixin::itemWithFields(QString itemId, QString fields,
                                                          CancelToken cancelToken) {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("Fields", fields);
    const ApiResponse response = co_await h.send(
        ApiRequest::get(ApiPath(u"/Users").id(user).add(u"/Items").id(itemId), q, cancelToken));
    co_return co_await h.safeMapData(response, &reply::record<api::MediaItem>);
}

// Not a coroutine itself: it hands on the task of itemWithFields. That works because
// itemWithFields takes its arguments by value and keeps them in its own frame; references would
// dangle once this method has returned. The field list equals ItemActionsApiMixin::itemFields().
QCoro::Task<api::MediaItem> ItemsApiMixin::getItem(QString itemId, CancelToken cancelToken) {
    return itemWithFields(std::move(itemId),
                          QStringLiteral("Overview,Genres,People,Studios,CommunityRating,"
                                         "OfficialRating,RunTimeTicks,ProductionYear,"
                                         "BackdropImageTags,ImageTags,MediaSources,UserData,Path,"
                                         "Taglines"),
                          std::move(cancelToken));
}

// The list of getItem plus Chapters. A field added to one list usually belongs in the other, or
// the same item will look different depending on which method loaded it.
QCoro::Task<api::MediaItem> ItemsApiMixin::getItemWithChapters(QString itemId,
                                                               CancelToken cancelToken) {
    return itemWithFields(std::move(itemId),
                          QStringLiteral("Overview,Genres,People,Studios,CommunityRating,"
                                         "OfficialRating,RunTimeTicks,ProductionYear,"
                                         "BackdropImageTags,ImageTags,MediaSources,UserData,Path,"
                                         "Chapters,Taglines"),
                          std::move(cancelToken));
}

// At most 12 items with little more than their production year, enough for a row of posters but
// not for a detail page. An unexpected body gives no warning.
QCoro::Task<QList<api::MediaItem>> ItemsApiMixin::getSimilarItems(QString itemId,
                                                                  CancelToken cancelToken) {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("UserId", user);
    q.add("Limit", 12);
    const QString fields = QStringLiteral("ProductionYear");
    q.add("Fields", fields);
    const ApiResponse response = co_await h.send(
        ApiRequest::get(ApiPath(u"/Items").id(itemId).add(u"/Similar"), q, cancelToken));
    co_return co_await h.safeMapData(response, reply::Items{api::ItemParts::of(fields)}, false);
}

// Up to 100 episodes in one page. The address has no user in it, so the user id goes into the
// query; the parent limits the list to one library.
QCoro::Task<api::ItemsResult> ItemsApiMixin::getUpcomingEpisodes(std::optional<QString> parentId,
                                                                 CancelToken cancelToken) {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("UserId", user);
    q.keep("ParentId", parentId);
    q.add("Limit", 100);
    const QString fields = QStringLiteral(
        "Overview,Genres,RunTimeTicks,ProductionYear,CommunityRating,PremiereDate,"
        "ParentIndexNumber,IndexNumber,SeriesName,BackdropImageTags,ImageTags,UserData");
    q.add("Fields", fields);
    const ApiResponse response =
        co_await h.send(ApiRequest::get(QStringLiteral("/Shows/Upcoming"), q, cancelToken));
    co_return co_await h.safeMapData(response, reply::ItemsResult{api::ItemParts::of(fields)},
                                     false);
}

// The reply is a bare list of rows, each with its own items, hence readList and the record reader.
// The limits allow 6 rows of 8, so at most 48 items arrive.
QCoro::Task<QList<api::RecommendationDto>> ItemsApiMixin::getMovieRecommendationsStructured(
    std::optional<QString> parentId, CancelToken cancelToken) {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("UserId", user);
    q.keep("ParentId", parentId);
    q.add("CategoryLimit", 6);
    q.add("ItemLimit", 8);
    q.add("Fields", QStringLiteral("Overview,Genres,RunTimeTicks,ProductionYear,CommunityRating,"
                                   "BackdropImageTags,ImageTags,UserData,PrimaryImageAspectRatio"));
    const ApiResponse response =
        co_await h.send(ApiRequest::get(QStringLiteral("/Movies/Recommendations"), q, cancelToken));
    co_return co_await h.readList(response, &reply::records<api::RecommendationDto>);
}

// Serves the studio and genre names. No limit is sent, so the caller's filter menu is not cut at a
// page size set here. folderItems below asks for the same addresses but returns the entries as
// items.
QCoro::Task<QStringList> ItemsApiMixin::namedFolders(QString path, CancelToken cancelToken,
                                                     std::optional<QString> parentId) {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("UserId", user);
    q.add("ParentId", parentId);
    const ApiResponse response = co_await h.send(ApiRequest::get(path, q, cancelToken));
    co_return co_await h.safeMapData(response, &reply::folderNames, false);
}

// Hands on the helper's task without being a coroutine; the helper owns its arguments by value, so
// nothing refers to this call's locals. The same holds for the other one-line methods around it.
QCoro::Task<QStringList> ItemsApiMixin::getStudios(CancelToken cancelToken,
                                                   std::optional<QString> parentId) {
    return namedFolders(QStringLiteral("/Studios"), std::move(cancelToken), std::move(parentId));
}

QCoro::Task<QStringList> ItemsApiMixin::getGenres(CancelToken cancelToken,
                                                  std::optional<QString> parentId) {
    return namedFolders(QStringLiteral("/Genres"), std::move(cancelToken), std::move(parentId));
}

// Serves the ratings and the years found on films and series at any depth below the parent.
QCoro::Task<QStringList> ItemsApiMixin::ratingsOrYears(QString path, CancelToken cancelToken,
                                                       std::optional<QString> parentId) {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("UserId", user);
    q.keep("ParentId", parentId);
    q.add("IncludeItemTypes", QStringLiteral("Movie,Series"));
    q.add("Recursive", true);
    const ApiResponse response = co_await h.send(ApiRequest::get(path, q, cancelToken));
    co_return co_await h.safeMapData(response, &reply::nonEmptyNames);
}

QCoro::Task<QStringList> ItemsApiMixin::getOfficialRatings(CancelToken cancelToken,
                                                           std::optional<QString> parentId) {
    return ratingsOrYears(QStringLiteral("/OfficialRatings"), std::move(cancelToken),
                          std::move(parentId));
}

// The years come back as text, such as "1999", while ItemsFilter holds numbers, so a caller has to
// convert a chosen year before filtering by it.
QCoro::Task<QStringList> ItemsApiMixin::getYears(CancelToken cancelToken,
                                                 std::optional<QString> parentId) {
    return ratingsOrYears(QStringLiteral("/Years"), std::move(cancelToken), std::move(parentId));
}

// Like ratingsOrYears but counts films alone, so a codec or language that occurs only in episodes
// is not asked for.
QCoro::Task<QStringList> ItemsApiMixin::_getFilterTagNames(QString path, CancelToken cancelToken,
                                                           std::optional<QString> parentId) {
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("UserId", user);
    q.add("ParentId", parentId);
    q.add("IncludeItemTypes", QStringLiteral("Movie"));
    q.add("Recursive", true);
    const ApiResponse response = co_await h.send(ApiRequest::get(path, q, cancelToken));
    co_return co_await h.safeMapData(response, &reply::nonEmptyNames);
}

// Defines one public method per filter tag; the methods differ in name and address alone. A macro
// is used because QStringLiteral needs a string literal and cannot take a function's parameter.
// The path given must therefore be a literal too, and each method still has to be declared in the
// class.
#define ZIRV_FILTER_TAGS(method, path)                                                \
    QCoro::Task<QStringList> ItemsApiMixin::method(CancelToken cancelToken,           \
                                                   std::optional<QString> parentId) { \
        return _getFilterTagNames(QStringLiteral(path), std::move(cancelToken),       \
                                  std::move(parentId));                               \
    }
// This line becomes the definition of getExtendedVideoTypes, which calls _getFilterTagNames with
// "/ExtendedVideoTypes". A new tag needs one such line before the #undef.
ZIRV_FILTER_TAGS(getExtendedVideoTypes, "/ExtendedVideoTypes")
ZIRV_FILTER_TAGS(getSubtitleCodecs, "/SubtitleCodecs")
ZIRV_FILTER_TAGS(getStreamLanguages, "/StreamLanguages")
ZIRV_FILTER_TAGS(getAudioLayouts, "/AudioLayouts")
ZIRV_FILTER_TAGS(getAudioCodecs, "/AudioCodecs")
ZIRV_FILTER_TAGS(getVideoCodecs, "/VideoCodecs")
ZIRV_FILTER_TAGS(getContainers, "/Containers")
#undef ZIRV_FILTER_TAGS

QCoro::Task<api::ItemsResult> ItemsApiMixin::folderItems(QString path, CancelToken cancelToken,
                                                         std::optional<QStringList> fields,
                                                         std::optional<QString> parentId,
                                                         std::optional<int> startIndex) {
    // Reads a page of 20 entries from the given address as full items. A start index of 20 gives
    // the second page.
    EmbyApiHost& h = host();
    const QString user = h.requireUserId();
    ApiQuery q;
    q.add("UserId", user);
    q.add("ParentId", parentId);
    q.add("Limit", 20);
    q.add("StartIndex", startIndex);
    q.add("Recursive", true);
    // Without fields the parameter is left out and the server decides what it sends; the parts
    // below are then those of an empty list.
    if (fields)
        q.add("Fields", fields->join(u','));
    const api::ItemParts parts = api::ItemParts::of(fields.value_or(QStringList()));
    const ApiResponse response = co_await h.send(ApiRequest::get(path, q, cancelToken));
    co_return co_await h.safeMapData(response, reply::ItemsResult{parts});
}

// Gives the studios themselves as items, for a page that shows them with pictures, not the films
// of a studio.
QCoro::Task<api::ItemsResult> ItemsApiMixin::getStudioItems(CancelToken cancelToken,
                                                            std::optional<QStringList> fields,
                                                            std::optional<QString> parentId,
                                                            std::optional<int> startIndex) {
    return folderItems(QStringLiteral("/Studios"), std::move(cancelToken), std::move(fields),
                       std::move(parentId), startIndex);
}

QCoro::Task<api::ItemsResult> ItemsApiMixin::getGenreItems(CancelToken cancelToken,
                                                           std::optional<QStringList> fields,
                                                           std::optional<QString> parentId,
                                                           std::optional<int> startIndex) {
    return folderItems(QStringLiteral("/Genres"), std::move(cancelToken), std::move(fields),
                       std::move(parentId), startIndex);
}

// Finds the episode after the given one within the same season. It loads the current episode to
// learn its parent, lists that parent's episodes, sorts them by number and takes the neighbour. It
// does not move on to the next season: after the last episode the result is empty.
QCoro::Task<std::optional<api::MediaItem>> ItemsApiMixin::getNextEpisode(QString seriesId,
                                                                         QString currentEpisodeId) {
    const api::MediaItem current = co_await getItem(currentEpisodeId);
    EmbyApiHost& h = host();
    ApiQuery q;
    // The parent of the episode stands for its season here, which is why the current episode had
    // to be loaded first.
    q.keep("SeasonId", current.parentId);
    // Reads the user id directly; getItem above has already run the host's check for it.
    q.add("UserId", h.userId);
    const QString fields = QStringLiteral("BasicSyncInfo");
    q.add("Fields", fields);
    const ApiResponse response =
        co_await h.send(ApiRequest::get(ApiPath(u"/Shows").id(seriesId).add(u"/Episodes"), q));
    api::ItemsResult season =
        co_await h.safeMapData(response, reply::ItemsResult{api::ItemParts::of(fields)});
    // Sorted so that "next" means next in number, whatever order the reply had. Numbers 3, none
    // and 1 become none, 1, 3, since a missing number counts as 0. The sort is stable, so episodes
    // with equal numbers keep the server's order.
    std::stable_sort(season.items.begin(), season.items.end(),
                     [](const api::MediaItem& a, const api::MediaItem& b) {
                         return a.indexNumber.value_or(0) < b.indexNumber.value_or(0);
                     });
    for (qsizetype i = 0; i < season.items.size(); ++i) {
        // Compares ids, not numbers, because a number can be missing or occur twice.
        if (season.items[i].id != currentEpisodeId)
            continue;
        // Takes the neighbour in the list rather than number plus one, so a gap does no harm: with
        // episodes 4 and 6, the one after 4 is 6.
        if (i + 1 < season.items.size())
            co_return season.items[i + 1];
        // The current episode is the last one, so searching on is pointless.
        break;
    }
    // Reached for the last episode of the season and also when the current one is not in the list,
    // which includes an empty list.
    co_return std::nullopt;
}
