#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/emby_api_host.h"
#include "core/api/items_api_mixin.h"
#include "core/api/models/media_item.h"
#include "core/api/models/media_item_library.h"
#include "core/api/models/media_item_people.h"
#include "core/api/models/remote_search_result.h"
#include "core/foundation/date_time.h"

// Marking items played and favourite, the administrator's metadata tools,
// the person page and the ancestors of an item.
//
// Every action raises ApiException when the server refuses it (any status
// outside 2xx), so a screen never shows a change the server did not make.
class ItemActionsApiMixin : public EmbyApiMixin {
public:
    // Unplayed and not favourite are DELETEs of the same address.
    QCoro::Task<> markPlayed(QString itemId, bool played, CancelToken cancelToken = {});
    QCoro::Task<> toggleFavorite(QString itemId, bool favorite, CancelToken cancelToken = {});

    // Sends the server's own item object back with the changed members
    // replaced, so members this client does not model survive the save.
    // `changes` is an object of the server's PascalCase keys.
    QCoro::Task<> updateItemMetadata(QString itemId, nlohmann::ordered_json changes);
    QCoro::Task<> refreshMetadata(QString itemId, bool replaceAllMetadata, bool replaceAllImages);
    QCoro::Task<> applyIdentification(QString itemId, api::RemoteSearchResult result,
                                      bool replaceAllImages);
    QCoro::Task<QList<api::RemoteSearchResult>> searchRemoteMetadata(
        QString itemId, QString name, std::optional<int> year = std::nullopt,
        std::optional<QString> metadataLanguage = std::nullopt,
        std::optional<QString> metadataCountryCode = std::nullopt);
    // Asks the server to scan every library.
    QCoro::Task<> refreshLibrary();

    QCoro::Task<api::PersonDetail> getPerson(QString personId, CancelToken cancelToken = {});
    QCoro::Task<api::ItemsResult> getPersonItems(QString personId, CancelToken cancelToken = {});
    QCoro::Task<QList<api::MediaLibrary>> getItemAncestors(QString itemId,
                                                           CancelToken cancelToken = {});

    // The first 500 items whose user data, or whose item, changed since
    // `time` (sent in UTC), for the cache's reconciliation; no paging.
    // One page of the reconciliation's listings, in an order that stays put between passes
    // (creation date, then name), so a window read over several passes neither repeats nor
    // skips items.
    QCoro::Task<api::ItemsResult> getUserDataChangedSince(ZirvDateTime time, int startIndex = 0,
                                                          int limit = 500);
    QCoro::Task<api::ItemsResult> getItemsChangedSince(ZirvDateTime time, int startIndex = 0,
                                                       int limit = 500);

    // The search address for an item's server type ("Episode" searches series).
    static QString remoteSearchPath(const std::optional<QString>& itemType);
    // The fields the item read before an edit asks for.
    static const QString& itemFields();

private:
    QCoro::Task<api::ItemsResult> changedSince(ItemsFilter filter, int startIndex, int limit);
    // The item as the server sent it; raises when it does not come back as an object.
    QCoro::Task<nlohmann::ordered_json> serverItem(QString itemId);
};
