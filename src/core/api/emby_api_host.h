#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include <QCoro/QCoroTask>

#include "core/api/api_exception.h"
#include "core/api/api_request.h"
#include "core/api/http_failure.h"
#include "core/api/retry_policy.h"
#include "core/utils/json_read.h"

class Clock;
class Logger;
class QNetworkAccessManager;
class RandomSource;

struct EmbyApiOptions {
    // A new random id (stored nowhere) when absent.
    std::optional<QString> deviceId;
    // defaultDeviceName() when absent.
    std::optional<QString> deviceName;
    // Clock::system() and RandomSource::system() when null; both must outlive the client.
    Clock* clock = nullptr;
    RandomSource* random = nullptr;
    std::chrono::milliseconds connectTimeout{10000};
    // Longest wait for the next part of a reply.
    std::chrono::milliseconds receiveTimeout{30000};
    // Retries of a failed request; the retry policy's own number when absent.
    std::optional<int> maxRetries;
};

// The client of one Emby server: address, identity, hooks, maintenance mode,
// retries and the mapping of failures. The request groups (EmbyApiMixin)
// send through it; EmbyApi composes them.
//
// All use is on the thread that created it (the UI thread). Destroying the
// client while requests are in flight ends them as cancelled.
class EmbyApiHost {
public:
    explicit EmbyApiHost(const QString& serverUrl = QString(), EmbyApiOptions options = {});
    virtual ~EmbyApiHost();
    EmbyApiHost(const EmbyApiHost&) = delete;
    EmbyApiHost& operator=(const EmbyApiHost&) = delete;

    // Set by sign-in, a restored sign-in or the code that builds a client for
    // another server; cleared by logout. Used from the next request on.
    std::optional<QString> accessToken;
    std::optional<QString> userId;
    // While true every request (and every retry or re-send) fails before it
    // is sent, except requests that allow it (see ApiRequest).
    bool inMaintenance = false;
    // Called by the error hook for a 503 reply with the server's message.
    std::function<void(int statusCode, const std::optional<QString>& serverMessage)> onHttpStatus;
    // Called when a request sent during maintenance got a reply other than
    // 503, which ended the mode.
    std::function<void()> onMaintenanceLeft;
    // Called after updateServerUrl() pointed the client at another address
    // (the maintenance of the old server says nothing about the new one).
    std::function<void()> onServerUrlChanged;
    // Called when a request that reports it (ApiRequest::reportsRefusedToken)
    // got a 401: the server refused the token it was sent with.
    std::function<void()> onUnauthorized;
    // Called when the server's reachability, as the requests see it, changes:
    // false after a request failed without any reply (no connection, a
    // time-out), true again with the next reply of any status.
    std::function<void(bool reachable)> onReachabilityChanged;

    const QString& baseUrl() const { return _baseUrl; }
    const QString& deviceId() const { return _deviceId; }
    const QString& deviceName() const { return _deviceName; }
    // Throws std::invalid_argument("服务器地址不能为空") for a blank address and
    // then changes nothing. Calls onServerUrlChanged when the normalised
    // address differs from the current one.
    void updateServerUrl(const QString& url);

    static QString appVersion();
    static void setAppVersion(const QString& version);
    // Reads the application's version; keeps the current one when there is none.
    static QCoro::Task<> initAppVersion();
    static QString generateDeviceId();
    // The name a new install shows in the server's device list: "Windows Device" on
    // Windows, "Linux Device" on Linux, "macOS Device" on a Mac.
    static QString defaultDeviceName();
    static QString normalizeServerUrl(const QString& url, bool allowEmpty = false);

    // The value of "X-Emby-Authorization" for the client's current fields.
    QByteArray authorizationHeader() const;

    // The signed-in user's id (a given one takes precedence); throws
    // std::runtime_error("User not authenticated") when there is none.
    QString requireUserId(const std::optional<QString>& given = std::nullopt) const;

    // Sends through the hooks and the retry policy. A reply below 500 (401
    // excepted) is returned whatever its status; every failure is raised as
    // the ApiException of handleError.
    QCoro::Task<ApiResponse> send(ApiRequest request);
    // The same without the mapping, for callers with a mapping of their own.
    QCoro::Task<HttpOutcome> sendRaw(ApiRequest request);

    ApiException handleError(const HttpFailure& failure) const;
    static std::optional<QString> extract503Message(const std::optional<ApiResponse>& response);
    static QString buildErrorDetail(const HttpFailure& failure);

    // A reader of safeMapData or readList gets the document's part by
    // reference: a request group hands over one of reply_read.h, compiled
    // there, and its own file does not compile the parser.
    // Reads a reply that should be a JSON object, on a worker thread for
    // large bodies: reader(json::Object) gets the body, or an empty object
    // after the warning "Unexpected response type: expected Map, got <type>"
    // (no warning when warnOnOtherType is false). A JsonTypeError of the
    // reader propagates.
    template <typename Reader>
    QCoro::Task<std::invoke_result_t<Reader&, const json::Object&>> safeMapData(
        const ApiResponse& response, Reader reader, bool warnOnOtherType = true) const;
    // The same for a list: anything else reads as an empty list (silently).
    template <typename Reader>
    QCoro::Task<std::invoke_result_t<Reader&, const json::Array&>> readList(
        const ApiResponse& response, Reader reader) const;
    // The name of the JSON kind of a body, as the warning above names it.
    static QString bodyTypeName(const ApiResponse& response);

    const RetryOptions& retryOptions() const;
    Clock& clock() const { return *_clock; }
    // The "Emby" module logger, shared with the retry policy.
    static Logger& log();

private:
    // One request on the wire (defined with transfer()).
    struct Exchange;
    // What the response hook does after a moved request: nothing, re-send
    // this request, or fail with this.
    using RedirectStep = std::variant<std::monostate, ApiRequest, HttpFailure>;

    // safeMapData and readList without their result type: `step` runs once,
    // where the body is parsed (on a worker for a large body), on the body's
    // object or list or on an empty one.
    QCoro::Task<void> readObject(const ApiResponse& response,
                                 std::function<void(const json::Object&)> step,
                                 bool warnOnOtherType) const;
    QCoro::Task<void> readArray(const ApiResponse& response,
                                std::function<void(const json::Array&)> step) const;

    // A request through the hooks: transfer, then the response hook and the
    // redirect check for a reply, the error hook and the retry policy for a
    // failure.
    QCoro::Task<HttpOutcome> dispatch(ApiRequest request, int redirectDepth);
    // Logs the reply, ends maintenance mode for an answered probe, and turns
    // a 401 into the failure that goes straight to the caller.
    std::optional<HttpFailure> responseHook(const ApiRequest& request, ApiResponse& response,
                                            bool probing);
    // A 301 or 302 to a request other than GET and HEAD is re-sent by hand,
    // to the same origin only and at most five times in a row.
    RedirectStep redirectCheck(const ApiRequest& request, const ApiResponse& response,
                               int redirectDepth) const;
    // The error hook, then the retry policy's decision.
    QCoro::Task<HttpOutcome> retryOrFail(HttpFailure failure);
    // Notes what one exchange says about the server's reachability.
    void noteReachability(const HttpOutcome& outcome);

    // One send and its reply, with the request hook in front: the steps below.
    QCoro::Task<HttpOutcome> transfer(ApiRequest request);
    QUrl addressOf(const ApiRequest& request) const;
    // The maintenance and cancellation refusals; logs the request otherwise.
    std::optional<HttpFailure> requestHook(const ApiRequest& request, const QUrl& url) const;
    void start(Exchange& exchange, const ApiRequest& request, const QUrl& url);
    // The connect and receive time-outs, and the signs of a bad certificate.
    void watchProgress(Exchange& exchange);
    // Redirects the network stack follows itself stay on the origin.
    static void checkRedirects(Exchange& exchange, const QUrl& origin);
    // The failure of an exchange the client ended itself (time-out,
    // cancellation, closing, refused redirect); none when it ran its course.
    static std::optional<HttpFailure> endedByClient(const Exchange& exchange,
                                                    const ApiRequest& request, const QUrl& url);
    // Status mapping of a finished exchange: a reply, or a failure.
    static HttpOutcome outcomeOf(const Exchange& exchange, const ApiRequest& request,
                                 const QUrl& url);

    QUrl resolve(const QString& path) const;
    static void warnUnexpectedType(const QString& typeName);

    std::unique_ptr<QNetworkAccessManager> _httpClient;
    QString _baseUrl;
    QString _deviceId;
    QString _deviceName;
    Clock* _clock;
    RandomSource* _random;
    std::chrono::milliseconds _connectTimeout;
    std::chrono::milliseconds _receiveTimeout;
    std::shared_ptr<RetryInterceptor> _retry;
    bool _reachable = true;
    // Cleared by the destructor; coroutines that outlive the client check it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::stop_source _shutdown;
};

// Base of every request group: the group sends through host(). A group is
// `class ItemsApiMixin : public EmbyApiMixin { ... }` with its methods in its
// own .cpp; EmbyApiWith<...> gives it a host.
class EmbyApiMixin {
protected:
    ~EmbyApiMixin() = default;
    virtual EmbyApiHost& host() = 0;
    virtual const EmbyApiHost& host() const = 0;
};

// A client with the given request groups, in order. Tests of one group use
// EmbyApiWith<ThatGroup>; the app uses EmbyApi.
template <typename... Groups>
class EmbyApiWith : public EmbyApiHost, public Groups... {
public:
    using EmbyApiHost::EmbyApiHost;

protected:
    // Overrides every group's host() (no `override`: with no groups there is
    // nothing to override).
    EmbyApiHost& host() { return *this; }
    const EmbyApiHost& host() const { return *this; }
};

// --- template implementations ------------------------------------------------

template <typename Reader>
QCoro::Task<std::invoke_result_t<Reader&, const json::Object&>> EmbyApiHost::safeMapData(
    const ApiResponse& response, Reader reader, bool warnOnOtherType) const {
    std::optional<std::invoke_result_t<Reader&, const json::Object&>> value;
    auto reading = readObject(
        response, [&value, &reader](const json::Object& o) { value.emplace(reader(o)); },
        warnOnOtherType);
    co_await std::move(reading);
    co_return std::move(*value);
}

template <typename Reader>
QCoro::Task<std::invoke_result_t<Reader&, const json::Array&>> EmbyApiHost::readList(
    const ApiResponse& response, Reader reader) const {
    std::optional<std::invoke_result_t<Reader&, const json::Array&>> value;
    auto reading =
        readArray(response, [&value, &reader](const json::Array& a) { value.emplace(reader(a)); });
    co_await std::move(reading);
    co_return std::move(*value);
}
