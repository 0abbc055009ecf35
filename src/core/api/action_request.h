#pragma once

#include <QByteArray>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/api_exception.h"
#include "core/api/api_request.h"
#include "core/utils/json_read.h"

class EmbyApiHost;

// Helpers for requests that change something on the server. Their callers
// show the change as made once the call returns, so a reply the server
// answered with a refusal must not come back as a success.
namespace api_action {

// The exception for a reply whose status is outside 2xx, mapped like the
// client's failures (403 permission denied, anything else request failed,
// 404 and 400 included).
ApiException statusFailure(const EmbyApiHost& host, const ApiResponse& response);

// Sends through the client's common path and raises statusFailure() for a
// reply outside 2xx.
QCoro::Task<ApiResponse> send(EmbyApiHost& host, ApiRequest request);

// The same for a request that must not reach the server twice (a command
// that skips a track, toggles pause ...): a time-out after the request went
// out says nothing about whether the server acted on it, so the request is
// sent once and the failure goes to the caller.
QCoro::Task<ApiResponse> sendOnce(EmbyApiHost& host, ApiRequest request);

// A JSON body with the content type the server expects.
ApiRequest jsonRequest(QByteArray method, QString path, const nlohmann::ordered_json& body);

// The reply body as a mutable JSON value; none when it is not JSON.
std::optional<nlohmann::ordered_json> parseBody(const ApiResponse& response);

// One record per element; an element that is not an object reads as an empty one.
template <typename T>
QList<T> readObjects(json::Array list) {
    QList<T> out;
    for (json::Element e : list)
        out.append(
            T::fromJson(e.is_object() ? json::Object(e.get_object()) : JsonRead::emptyObject()));
    return out;
}

// The same for the list under `key` of an object; a missing list or one of
// another type gives none.
template <typename T>
QList<T> readObjectsUnder(json::Object o, const char* key) {
    json::Element value;
    if (o[key].get(value) != simdjson::SUCCESS || !value.is_array())
        return {};
    return readObjects<T>(json::Array(value.get_array()));
}

}  // namespace api_action
