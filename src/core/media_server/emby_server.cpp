/*
 * Runs each media server operation as a request to the shared client and hands back domain types.
 * Long item lists take one route: the client builds an ItemListRequest, a helper sends it, and a
 * decoder callback turns the JSON into domain items during parsing. Other replies arrive as
 * complete API models and are copied across by the mappers once the await is over. URL builders
 * answer at once without a coroutine. Nothing is caught here, so an error raised while sending,
 * reading or mapping ends the operation and surfaces where its task is awaited.
 */
#include "core/media_server/emby_server.h"

#include <utility>

#include "core/api/emby_api.h"
#include "core/media_server/emby_episode_mapper.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/media_server/emby_items_decoder.h"
#include "core/media_server/emby_library_mapper.h"
#include "core/media_server/emby_season_mapper.h"
#include "core/media_server/emby_subtitle_mapper.h"

namespace {

// A list request whose reply is read, mapped and freed item by item where it
// is parsed (on a worker for a large body): the UI thread gets domain items.
template <typename Read>
QCoro::Task<std::invoke_result_t<Read&, const json::Object&>> readObjectList(
    std::shared_ptr<EmbyApi> api, ItemListRequest list, Read read) {
    // Only the request is moved out of list; warnOnOtherType is still read from it after the reply
    // has come. Both list and api are by-value parameters, so they live in the coroutine frame
    // across the wait.
    const ApiResponse response = co_await api->send(std::move(list.request));
    auto reading = api->safeMapData(response, std::move(read), list.warnOnOtherType);
    co_return co_await std::move(reading);
}

// The same for a list body.
template <typename Read>
QCoro::Task<std::invoke_result_t<Read&, const json::Array&>> readArrayList(
    std::shared_ptr<EmbyApi> api, ItemListRequest list, Read read) {
    const ApiResponse response = co_await api->send(std::move(list.request));
    auto reading = api->readList(response, std::move(read));
    co_return co_await std::move(reading);
}

// For replies that were already read into API models. The input is const, so every item is mapped
// by the copying overload and the order is kept.
QList<domain::MediaItem> mapItems(const QList<api::MediaItem>& items) {
    QList<domain::MediaItem> out;
    out.reserve(items.size());
    for (const api::MediaItem& item : items)
        out.append(EmbyItemMapper::toDomain(item));
    return out;
}

}  // namespace

// The coroutines below touch nothing of the facade after their request was
// started: what follows a co_await uses only the reply.

EmbyServer::EmbyServer(std::shared_ptr<EmbyApi> client) : api(std::move(client)) {}

// Awaits nothing: a finished task means the address was handed to the client, not that a server
// has answered.
QCoro::Task<> EmbyServer::connect(QString address) {
    api->updateServerUrl(address);
    co_return;
}

QCoro::Task<domain::SystemInfo> EmbyServer::getPublicSystemInfo() {
    const api::PublicSystemInfo info = co_await api->getPublicSystemInfo();
    // The braces fill SystemInfo by position. Several of these values are texts, so a changed
    // order on either side could still compile and put them in the wrong fields.
    co_return domain::SystemInfo{info.id, info.serverName, info.version, info.localAddress,
                                 info.wanAddress};
}

QCoro::Task<QList<domain::MediaLibrary>> EmbyServer::getLibraries() {
    const QList<api::MediaLibrary> views = co_await api->getUserViews();
    QList<domain::MediaLibrary> out;
    out.reserve(views.size());
    for (const api::MediaLibrary& view : views)
        out.append(EmbyLibraryMapper::toDomain(view));
    co_return out;
}

QCoro::Task<domain::ItemsResult> EmbyServer::getItems(domain::ItemsQuery query) {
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
    // An unset limit goes on as nullopt rather than as 0, so the request can tell "no limit given"
    // from a number.
    if (query.limit)
        limit = int(*query.limit);
    ItemListRequest list = api->itemsRequest(limit, filter);
    // Copied out before list is moved into the helper, since reading it afterwards would mean
    // reading a moved-from object. The reader must decode with the same parts the request was
    // built for, and it captures them by value because it runs after the reply arrives, possibly
    // on a worker.
    const api::ItemParts parts = list.parts;
    // Passing api copies the shared pointer into the helper's frame, which keeps the client alive
    // until the reply is read even if this facade is gone by then.
    auto reading = readObjectList(api, std::move(list), [parts](const json::Object& o) {
        return EmbyItemsDecoder::itemsResult(o, parts);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<domain::MediaItem> EmbyServer::getItem(QString itemId, CancelToken cancelToken) {
    const api::MediaItem item = co_await api->getItem(itemId, cancelToken);
    co_return EmbyItemMapper::toDomain(item);
}

QCoro::Task<domain::MediaItem> EmbyServer::getItemWithChapters(QString itemId,
                                                               CancelToken cancelToken) {
    const api::MediaItem item = co_await api->getItemWithChapters(itemId, cancelToken);
    co_return EmbyItemMapper::toDomain(item);
}

QCoro::Task<QList<domain::MediaItem>> EmbyServer::getResumeItems(int limit) {
    ItemListRequest list = api->resumeItemsRequest(limit);
    const api::ItemParts parts = list.parts;
    // Uses the reader that looks only at "Items"; a total count in the reply is not read at all.
    auto reading = readObjectList(api, std::move(list), [parts](const json::Object& o) {
        return EmbyItemsDecoder::items(o, parts);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<domain::MediaItem>> EmbyServer::getNextUp() {
    ItemListRequest list = api->nextUpRequest();
    const api::ItemParts parts = list.parts;
    auto reading = readObjectList(api, std::move(list), [parts](const json::Object& o) {
        // The full result is decoded, total count included, and only its list is returned; being a
        // member of a temporary, the list is moved out and not copied.
        return EmbyItemsDecoder::itemsResult(o, parts).items;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<domain::MediaItem>> EmbyServer::getResumableItems(QStringList itemTypes,
                                                                    int limit) {
    ItemListRequest list = api->resumableItemsRequest(itemTypes, limit);
    const api::ItemParts parts = list.parts;
    auto reading = readObjectList(api, std::move(list), [parts](const json::Object& o) {
        return EmbyItemsDecoder::itemsResult(o, parts).items;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<domain::MediaItem>> EmbyServer::getLatestItems(QString parentId,
                                                                 CancelToken cancelToken) {
    // No parent id asks for the latest items of every library.
    std::optional<QString> parent;
    if (!parentId.isEmpty())
        parent = parentId;
    ItemListRequest list = api->latestItemsRequest(parent, std::move(cancelToken));
    const api::ItemParts parts = list.parts;
    // This reply is a bare JSON list without an enclosing object, hence the array helper and
    // itemList.
    auto reading = readArrayList(api, std::move(list), [parts](const json::Array& a) {
        return EmbyItemsDecoder::itemList(a, parts);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<domain::Season>> EmbyServer::getSeasons(QString seriesId) {
    const QList<api::Season> seasons = co_await api->getSeasons(seriesId);
    QList<domain::Season> out;
    out.reserve(seasons.size());
    for (const api::Season& season : seasons)
        out.append(EmbySeasonMapper::toDomain(season));
    co_return out;
}

QCoro::Task<QList<domain::Episode>> EmbyServer::getEpisodes(QString seriesId,
                                                            CancelToken cancelToken) {
    // The whole episode list exists as API models before mapping starts, unlike the item lists
    // above that are decoded one by one.
    const QList<api::Episode> episodes = co_await api->getEpisodes(seriesId, cancelToken);
    QList<domain::Episode> out;
    out.reserve(episodes.size());
    for (const api::Episode& episode : episodes)
        out.append(EmbyEpisodeMapper::toDomain(episode));
    co_return out;
}

QCoro::Task<domain::PlaybackInfo> EmbyServer::getPlaybackInfo(QString itemId,
                                                              CancelToken cancelToken) {
    const api::PlaybackInfo info = co_await api->getPlaybackInfo(itemId, cancelToken);
    co_return EmbyItemMapper::playbackToDomain(info);
}

QString EmbyServer::getStreamUrl(const QString& itemId, const std::optional<QString>& container,
                                 const QString& mediaSourceId,
                                 const std::optional<QString>& playSessionId,
                                 std::optional<int> audioStreamIndex,
                                 std::optional<int64_t> startTimeTicks) const {
    // The client takes the start time before the audio index, the reverse of this method's own
    // order. An optional int converts silently to an optional int64_t, so check the order here by
    // eye when either signature changes.
    return api->getStreamUrl(itemId, container, mediaSourceId, playSessionId, startTimeTicks,
                             audioStreamIndex);
}

QString EmbyServer::getSubtitleStreamUrl(const QString& itemId, const QString& mediaSourceId,
                                         int subtitleStreamIndex,
                                         const QString& subtitleFormat) const {
    return api->getSubtitleStreamUrl(itemId, mediaSourceId, subtitleStreamIndex, subtitleFormat);
}

QString EmbyServer::getImageUrl(const QString& itemId, const std::optional<QString>& imageTag,
                                const QString& imageType, std::optional<int> maxWidth) const {
    // The client's fourth argument is left unset and maxWidth goes in fifth place; as a fourth
    // argument it would have a different meaning.
    return api->getOptimizedImageUrl(itemId, imageTag, imageType, std::nullopt, maxWidth);
}

QCoro::Task<> EmbyServer::reportPlaybackStart(PlayStartRequest request,
                                              CancelToken cancelToken) {
    // Play method, audio index and position travel in the options, the three ids as separate
    // arguments. The request is taken by value, so its texts outlive the wait even when the
    // caller's copy is gone.
    PlaybackStartOptions options;
    options.audioStreamIndex = request.audioStreamIndex;
    options.playMethod = request.playMethod;
    options.positionTicks = request.positionTicks;
    co_await api->reportPlaybackStart(request.itemId, request.mediaSourceId, request.playSessionId,
                                      options, std::move(cancelToken));
}

QCoro::Task<> EmbyServer::reportPlaybackStopped(PlayStopRequest request) {
    co_await api->reportPlaybackStopped(request.itemId, request.mediaSourceId,
                                        request.playSessionId, request.positionTicks);
}

QCoro::Task<QList<domain::RemoteSubtitle>> EmbyServer::searchRemoteSubtitles(
    QString itemId, QString mediaSourceId, domain::SubtitleSearchQuery query) {
    // The language stands between the item id and the media source id. All are texts, so swapped
    // arguments would compile and search for the wrong thing. A query for "eng" passes "eng" on
    // unchanged.
    const QList<api::RemoteSubtitleInfo> hits = co_await api->searchRemoteSubtitles(
        itemId, query.language.value_or(QStringLiteral("all")), mediaSourceId);
    QList<domain::RemoteSubtitle> out;
    out.reserve(hits.size());
    for (const api::RemoteSubtitleInfo& hit : hits)
        out.append(EmbySubtitleMapper::toDomain(hit));
    co_return out;
}

QCoro::Task<int> EmbyServer::downloadRemoteSubtitle(QString itemId, QString mediaSourceId,
                                                    QString subtitleId) {
    // The number comes from the client and is returned as it is.
    co_return co_await api->downloadRemoteSubtitle(itemId, mediaSourceId, subtitleId);
}

QCoro::Task<QList<domain::MediaItem>> EmbyServer::getChangedItems(ZirvDateTime since,
                                                                  int startIndex, int limit) {
    const api::ItemsResult result = co_await api->getItemsChangedSince(since, startIndex, limit);
    // Only the items are returned, without the total count, so a caller that pages with startIndex
    // and limit has to go by the lists it receives.
    co_return mapItems(result.items);
}

QCoro::Task<QList<domain::MediaItem>> EmbyServer::getChangedUserData(ZirvDateTime since,
                                                                     int startIndex, int limit) {
    const api::ItemsResult result = co_await api->getUserDataChangedSince(since, startIndex, limit);
    // Differs from getChangedItems only in the client call; the result is again a list of full
    // items, not of bare user data.
    co_return mapItems(result.items);
}

QCoro::Task<domain::ItemCounts> EmbyServer::getItemCounts() {
    const api::ItemCounts counts = co_await api->getItemCounts();
    // Filled by position like SystemInfo: movies, series, episodes, then the overall item count.
    co_return domain::ItemCounts{counts.movieCount, counts.seriesCount, counts.episodeCount,
                                 counts.itemCount};
}
