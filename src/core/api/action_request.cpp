#include "core/api/action_request.h"

#include "core/api/emby_api_host.h"
#include "core/api/http_failure.h"
#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"

namespace api_action {

ApiException statusFailure(const EmbyApiHost& host, const ApiResponse& response) {
    HttpFailure failure;
    failure.kind = HttpFailureKind::badResponse;
    failure.url = response.url;
    failure.response = response;
    failure.message = QStringLiteral("The server replied with status %1.").arg(response.statusCode);
    // The common mapping, so a 404 or 400 stays a failed request: the kinds
    // endpointNotFound and badRequest speak of signing in (a wrong server
    // address, a wrong password), which a refused favourite toggle is not.
    return host.handleError(failure);
}

QCoro::Task<ApiResponse> send(EmbyApiHost& host, ApiRequest request) {
    ApiResponse response = co_await host.send(std::move(request));
    if (response.statusCode < 200 || response.statusCode > 299)
        throw statusFailure(host, response);
    co_return response;
}

QCoro::Task<ApiResponse> sendOnce(EmbyApiHost& host, ApiRequest request) {
    request.idempotent = false;
    co_return co_await send(host, std::move(request));
}

std::optional<nlohmann::ordered_json> parseBody(const ApiResponse& response) {
    if (!response.isJson())
        return std::nullopt;
    // A reply nested past the limit is no JSON this client reads.
    if (jsonscan::deeperThan(
            std::string_view(response.body.constData(), size_t(response.body.size()))))
        return std::nullopt;
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(
        response.body.constBegin(), response.body.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

}  // namespace api_action
