#pragma once

#include <QList>
#include <chrono>
#include <functional>
#include <memory>
#include <variant>

#include <QCoro/QCoroTask>

#include "core/api/api_request.h"
#include "core/api/http_failure.h"

class Clock;
class Logger;
class RandomSource;

// The outcome of one send through the client's hooks: a reply or a failure.
using HttpOutcome = std::variant<ApiResponse, HttpFailure>;

struct RetryOptions {
    int maxRetries = 3;
    std::chrono::milliseconds initialDelay{1000};
    std::chrono::milliseconds maxDelay{10000};
    QList<int> retryableStatusCodes{408, 429, 502, 503, 504};
    // Veto for bad responses: true means "do not retry this status".
    std::function<bool(int statusCode)> skipRetry;
};

// The last hook of the client's chain: re-sends a request that failed for a
// transient reason after an exponentially growing, jittered delay. Stateless
// between requests; each request counts its own retries.
class RetryInterceptor : public std::enable_shared_from_this<RetryInterceptor> {
public:
    // Sends the request again through the client's whole chain of hooks.
    using Resend = std::function<QCoro::Task<HttpOutcome>(ApiRequest)>;

    RetryInterceptor(RetryOptions options, Clock& clock, RandomSource& random, Logger& log);

    const RetryOptions& options() const { return _options; }

    // Either hands the failure back at once or completes it with the outcome
    // of its retries. Never throws.
    QCoro::Task<HttpOutcome> onError(HttpFailure failure, Resend resend);

    bool shouldRetry(const HttpFailure& failure, int retryCount) const;
    // initialDelay * 2^retryCount, capped at maxDelay, times 1.0 to 1.3.
    std::chrono::milliseconds calculateDelay(int retryCount);

private:
    RetryOptions _options;
    Clock& _clock;
    RandomSource& _random;
    Logger& _log;
};
