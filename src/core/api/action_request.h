#pragma once

#include <QByteArray>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/api_exception.h"
#include "core/api/api_request.h"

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

// The reply body as a document to change and send back (the server's own
// item or user object); none when it is not JSON. Replies that are only read
// go through the readers of reply_read.h.
std::optional<nlohmann::ordered_json> parseBody(const ApiResponse& response);

}  // namespace api_action
