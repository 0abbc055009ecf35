/*
 * Marks items played or favourite, starts metadata refreshes, reads the person page and an item's
 * ancestors, and lists what changed since a given time. Methods whose address or query names the
 * user call requireUserId first, before a request is built. Actions go through api_action::send,
 * which raises on a refusal; reads use the host's send and see the status themselves, which
 * getPerson relies on. The two change listings fill a filter and share changedSince for paging and
 * order.
 */
#include "core/api/item_actions_api_mixin.h"

#include <stdexcept>

#include "core/api/action_request.h"
#include "core/api/api_path.h"
#include "core/api/reply_read.h"
#include "core/logging/app_logger.h"

namespace {

// getPersonItems uses this list twice, in the query and to choose the parts it reads, so a field
// added here reaches both.
const QString kPersonItemFields = QStringLiteral(
    "Overview,Genres,RunTimeTicks,ProductionYear,CommunityRating,BackdropImageTags,ImageTags,"
    "UserData");
// Both lookups in getPerson ask for this list, so a person found by the second one carries the
// same details as one found by the first.
const QString kPersonFields = QStringLiteral(
    "Overview,Genres,ProductionYear,PremiereDate,EndDate,ProductionLocations,CommunityRating,"
    "ExternalUrls,BackdropImageTags,ImageTags,Biographies");

}  // namespace

// Returns a reference to a function-local static, built on the first call and alive until the
// program ends, so callers may hold on to it. The metadata edit and the remote search read the
// item with this list.
const QString& ItemActionsApiMixin::itemFields() {
    static const QString fields = QStringLiteral(
        "Overview,Genres,People,Studios,CommunityRating,OfficialRating,RunTimeTicks,ProductionYear,"
        "BackdropImageTags,ImageTags,MediaSources,UserData,Path,Taglines");
    return fields;
}

// Maps an item type to a kind the search address takes. "Series" stays "Series", "Episode" becomes
// "Series", and an unlisted type such as "Video", or no type, becomes "Movie", giving
// /Items/RemoteSearch/Movie.
QString ItemActionsApiMixin::remoteSearchPath(const std::optional<QString>& itemType) {
    static const QStringList own = {QStringLiteral("Movie"),      QStringLiteral("Series"),
                                    QStringLiteral("MusicAlbum"), QStringLiteral("MusicArtist"),
                                    QStringLiteral("Game"),       QStringLiteral("BoxSet"),
                                    QStringLiteral("Person")};
    QString kind = QStringLiteral("Movie");
    // An empty optional compares unequal to any string, so this test needs no check of its own;
    // the next branch does, because it dereferences the type.
    if (itemType == QStringLiteral("Episode"))
        kind = QStringLiteral("Series");
    else if (itemType && own.contains(*itemType))
        kind = *itemType;
    return ApiPath(u"/Items/RemoteSearch").id(kind);
}

// The flag picks the verb and the address stays the same: for user 7 and item 42, true sends POST
// and false sends DELETE to /Users/7/PlayedItems/42.
QCoro::Task<> ItemActionsApiMixin::markPlayed(QString itemId, bool played,
                                              CancelToken cancelToken) {
    const QString userId = host().requireUserId();
    co_await api_action::send(
        host(), ApiRequest::make(played ? "POST" : "DELETE",
                                 ApiPath(u"/Users").id(userId).add(u"/PlayedItems").id(itemId), {},
                                 cancelToken));
}

// Despite the name nothing is flipped: the caller passes the state it wants, so repeating a call
// asks for the same state again.
QCoro::Task<> ItemActionsApiMixin::toggleFavorite(QString itemId, bool favorite,
                                                  CancelToken cancelToken) {
    const QString userId = host().requireUserId();
    co_await api_action::send(
        host(), ApiRequest::make(favorite ? "POST" : "DELETE",
                                 ApiPath(u"/Users").id(userId).add(u"/FavoriteItems").id(itemId),
                                 {}, cancelToken));
}

// Both refresh modes are fixed to a full refresh, including children through Recursive; the two
// flags choose whether existing metadata and images are replaced.
QCoro::Task<> ItemActionsApiMixin::refreshMetadata(QString itemId, bool replaceAllMetadata,
                                                   bool replaceAllImages) {
    ApiRequest r = ApiRequest::make("POST", ApiPath(u"/Items").id(itemId).add(u"/Refresh"));
    r.query.add(QStringLiteral("Recursive"), true)
        .add(QStringLiteral("ImageRefreshMode"), QStringLiteral("FullRefresh"))
        .add(QStringLiteral("MetadataRefreshMode"), QStringLiteral("FullRefresh"))
        .add(QStringLiteral("ReplaceAllImages"), replaceAllImages)
        .add(QStringLiteral("ReplaceAllMetadata"), replaceAllMetadata);
    co_await api_action::send(host(), std::move(r));
    // Logs that the refresh was submitted, not that it has finished.
    EmbyApiHost::log().info(QStringLiteral("元数据刷新已提交: ") + itemId);
}

// Looks the person up by address first and, on a 404, once more through the user's item list with
// an Ids filter. If that fails too, the result holds nothing but the id.
QCoro::Task<api::PersonDetail> ItemActionsApiMixin::getPerson(QString personId,
                                                              CancelToken cancelToken) {
    const QString userId = host().requireUserId();
    ApiQuery q;
    q.add(QStringLiteral("Fields"), kPersonFields);
    const ApiResponse response = co_await host().send(
        ApiRequest::get(ApiPath(u"/Users").id(userId).add(u"/Items").id(personId), q, cancelToken));
    // Only a 404 leads to the second look. A reply with another status is read as the person right
    // here.
    if (response.statusCode != 404) {
        co_return co_await host().safeMapData(response, &reply::record<api::PersonDetail>);
    }

    // Built before the try block because two paths return it: a list without a person, and an
    // exception during the second look.
    api::PersonDetail fallback;
    fallback.id = personId;
    try {
        ApiQuery byIds;
        byIds.add(QStringLiteral("Ids"), personId).add(QStringLiteral("Fields"), kPersonFields);
        const ApiResponse list = co_await host().send(
            ApiRequest::get(ApiPath(u"/Users").id(userId).add(u"/Items"), byIds, cancelToken));
        // The last argument turns off the warning about a body of an unexpected type, since a
        // failed second look is an accepted outcome.
        std::optional<api::PersonDetail> found =
            co_await host().safeMapData(list, &reply::firstPerson, false);
        if (found)
            co_return *found;
    } catch (...) {
        // Whatever went wrong with the second look (the server, a reply of
        // the wrong shape), the person page shows the bare id, not an error.
    }
    co_return fallback;
}

// Gives one page of at most 50 films and series, newest production year first. There is no start
// index, so a person with 60 titles shows 50.
QCoro::Task<api::ItemsResult> ItemActionsApiMixin::getPersonItems(QString personId,
                                                                  CancelToken cancelToken) {
    const QString userId = host().requireUserId();
    ApiRequest r = ApiRequest::get(ApiPath(u"/Users").id(userId).add(u"/Items"), {}, cancelToken);
    r.query.add(QStringLiteral("PersonIds"), personId)
        .add(QStringLiteral("IncludeItemTypes"), QStringLiteral("Movie,Series"))
        .add(QStringLiteral("Limit"), 50)
        .add(QStringLiteral("SortBy"), QStringLiteral("ProductionYear,SortName"))
        .add(QStringLiteral("SortOrder"), QStringLiteral("Descending"))
        .add(QStringLiteral("Fields"), kPersonItemFields)
        .add(QStringLiteral("Recursive"), true);
    const ApiResponse response = co_await host().send(std::move(r));
    co_return co_await host().safeMapData(
        response, reply::ItemsResult{api::ItemParts::of(kPersonItemFields)});
}

QCoro::Task<QList<api::MediaLibrary>> ItemActionsApiMixin::getItemAncestors(
    QString itemId, CancelToken cancelToken) {
    const QString userId = host().requireUserId();
    // The server has no user-scoped ancestors route to fall back on: the user
    // travels in the query, and a 404 reads as no ancestors like any reply
    // that is not a list.
    ApiQuery q;
    q.add(QStringLiteral("UserId"), userId);
    const ApiResponse response = co_await host().send(
        ApiRequest::get(ApiPath(u"/Items").id(itemId).add(u"/Ancestors"), q, cancelToken));
    // The reader keeps the order in which the server listed the ancestors.
    co_return co_await host().readList(response, &reply::records<api::MediaLibrary>);
}

// Sets paging, sorting and recursion itself, overwriting whatever the filter held. The caller
// supplies the date limit and the fields. With a limit of 500, start indexes 0, 500 and 1000 read
// consecutive pages.
QCoro::Task<api::ItemsResult> ItemActionsApiMixin::changedSince(ItemsFilter filter, int startIndex,
                                                                int limit) {
    const QString userId = host().requireUserId();
    filter.recursive = true;
    // The server is told not to count the matches, so a caller must not plan its pages from a
    // total.
    filter.enableTotalRecordCount = false;
    filter.startIndex = startIndex;
    // The creation date never changes when an item is saved again, unlike the save date the
    // window filters on, so pages keep their order while the window is read.
    filter.sortBy = QStringLiteral("DateCreated,SortName");
    // Ascending order puts items created during the read at the end, where they do not shift the
    // pages already fetched.
    filter.sortOrder = QStringLiteral("Ascending");
    const ApiResponse response = co_await host().send(ApiRequest::get(
        ApiPath(u"/Users").id(userId).add(u"/Items"), ItemsApiMixin::itemsQuery(limit, filter)));
    // The parts to read come from the same filter fields that went into the query.
    co_return co_await host().safeMapData(
        response, reply::ItemsResult{api::ItemParts::of(filter.fields.value_or(QStringList()))});
}

// Filters on the save date of the user's data, such as a played mark, and asks for that data
// alone. itemsQuery converts the time to UTC.
QCoro::Task<api::ItemsResult> ItemActionsApiMixin::getUserDataChangedSince(ZirvDateTime time,
                                                                           int startIndex,
                                                                           int limit) {
    ItemsFilter filter;
    filter.fields = QStringList{QStringLiteral("UserData")};
    filter.minDateLastSavedForUser = time;
    co_return co_await changedSince(std::move(filter), startIndex, limit);
}

// Filters on the save date of the item itself, hence the longer field list: titles, pictures and
// media sources may all have changed.
QCoro::Task<api::ItemsResult> ItemActionsApiMixin::getItemsChangedSince(ZirvDateTime time,
                                                                        int startIndex, int limit) {
    ItemsFilter filter;
    filter.fields = QStringList{QStringLiteral("PrimaryImageAspectRatio"),
                                QStringLiteral("ProductionYear"),
                                QStringLiteral("Status"),
                                QStringLiteral("UserData"),
                                QStringLiteral("MediaSources"),
                                QStringLiteral("Overview")};
    filter.minDateLastSaved = time;
    co_return co_await changedSince(std::move(filter), startIndex, limit);
}
