/*
 * Edits an item's metadata, applies and searches remote identifications, and starts a library
 * scan, all with JSON bodies. An edit is a read, a merge and a write: serverItem fetches the full
 * object, updateItemMetadata replaces members in it and posts the whole back. The search also
 * reads the item first, because its type decides the address. Actions raise on refusal through
 * api_action::send before they log success.
 */
#include "core/api/item_actions_api_mixin.h"

#include <stdexcept>

#include "core/api/action_request.h"
#include "core/api/api_path.h"
#include "core/api/reply_read.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"

// The item actions that send or edit JSON documents: metadata editing, the
// remote identification and the library scan. Apart from the other actions
// so that neither file compiles everything.

QCoro::Task<nlohmann::ordered_json> ItemActionsApiMixin::serverItem(QString itemId) {
    const QString userId = host().requireUserId();
    ApiQuery q;
    q.add(QStringLiteral("Fields"), itemFields());
    const ApiResponse response = co_await api_action::send(
        host(), ApiRequest::get(ApiPath(u"/Users").id(userId).add(u"/Items").id(itemId), q));
    std::optional<nlohmann::ordered_json> item = api_action::parseBody(response);
    // A body that does not parse and one that is not an object, such as a list, both raise here,
    // so the caller can merge into the result by key without checking it again.
    if (!item || !item->is_object())
        throw std::runtime_error("获取项目信息失败");
    co_return std::move(*item);
}

QCoro::Task<> ItemActionsApiMixin::updateItemMetadata(QString itemId,
                                                      nlohmann::ordered_json changes) {
    // Checked before any request, so a bad argument costs no traffic and leaves the item
    // untouched.
    if (!changes.is_object())
        throw std::invalid_argument("metadata changes must be an object");
    nlohmann::ordered_json item = co_await serverItem(itemId);
    // The merge is one level deep. Changes of {"Genres": ["Drama"]} replace the whole list rather
    // than add to it, a null is stored as null and does not remove the member, and a key the item
    // lacks is added.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        item[it.key()] = it.value();
    co_await api_action::send(host(),
                              ApiRequest::withJson("POST", ApiPath(u"/Items").id(itemId), item));
    EmbyApiHost::log().info(QStringLiteral("元数据已更新: ") + itemId);
}

QCoro::Task<> ItemActionsApiMixin::applyIdentification(QString itemId,
                                                       api::RemoteSearchResult result,
                                                       bool replaceAllImages) {
    // The chosen search result is the body, while the image choice goes into the query.
    ApiRequest r = ApiRequest::withJson("POST", ApiPath(u"/Items/RemoteSearch/Apply").id(itemId),
                                        result.toJson());
    r.query.add(QStringLiteral("ReplaceAllImages"), replaceAllImages);
    co_await api_action::send(host(), std::move(r));
    EmbyApiHost::log().info(QStringLiteral("识别结果已应用: ") + itemId + QStringLiteral(" -> ") +
                            result.name);
}

// The item is read only to learn its type, which picks the search address; the name and the
// optional hints come from the caller.
QCoro::Task<QList<api::RemoteSearchResult>> ItemActionsApiMixin::searchRemoteMetadata(
    QString itemId, QString name, std::optional<int> year, std::optional<QString> metadataLanguage,
    std::optional<QString> metadataCountryCode) {
    const QString userId = host().requireUserId();
    ApiQuery fields;
    fields.add(QStringLiteral("Fields"), itemFields());
    const ApiResponse itemReply = co_await host().send(
        ApiRequest::get(ApiPath(u"/Users").id(userId).add(u"/Items").id(itemId), fields));
    // Without a type remoteSearchPath searches films, so a missing type does not stop the search,
    // and no warning is logged for a reply of another shape.
    const std::optional<QString> type = co_await host().safeMapData(itemReply, &reply::type, false);

    nlohmann::ordered_json info;
    // toStdString() gives UTF-8, the encoding nlohmann's JSON needs for its strings.
    info["Name"] = name.toStdString();
    // Hints that were not given are left out altogether, not sent as null or zero.
    if (year)
        info["Year"] = *year;
    if (metadataLanguage)
        info["MetadataLanguage"] = metadataLanguage->toStdString();
    if (metadataCountryCode)
        info["MetadataCountryCode"] = metadataCountryCode->toStdString();
    nlohmann::ordered_json body;
    body["ItemId"] = itemId.toStdString();
    body["SearchInfo"] = info;

    const ApiResponse response =
        co_await host().send(ApiRequest::withJson("POST", remoteSearchPath(type), body));
    co_return co_await host().readList(response, &reply::records<api::RemoteSearchResult>);
}

QCoro::Task<> ItemActionsApiMixin::refreshLibrary() {
    // The body is an empty JSON object. The log line tells that the scan was started, not that it
    // is done.
    co_await api_action::send(host(),
                              ApiRequest::withJson("POST", QStringLiteral("/Library/Refresh"),
                                                   nlohmann::ordered_json::object()));
    EmbyApiHost::log().info(QStringLiteral("Library scan initiated"));
}
