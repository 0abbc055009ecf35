#include "core/api/retry_policy.h"

#include <algorithm>
#include <cmath>

#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

namespace {

QString pathOf(const ApiRequest& request) {
    return request.path;
}

}  // namespace

RetryInterceptor::RetryInterceptor(RetryOptions options, Clock& clock, RandomSource& random,
                                   Logger& log)
    : _options(std::move(options)), _clock(clock), _random(random), _log(log) {}

bool RetryInterceptor::shouldRetry(const HttpFailure& failure, int retryCount) const {
    if (retryCount >= _options.maxRetries)
        return false;
    if (!failure.request.idempotent && failure.kind != HttpFailureKind::connectTimeout)
        return false;
    switch (failure.kind) {
        case HttpFailureKind::connectTimeout:
        case HttpFailureKind::sendTimeout:
        case HttpFailureKind::receiveTimeout:
            return true;
        case HttpFailureKind::badCertificate:
        case HttpFailureKind::cancel:
        case HttpFailureKind::connectionError:
            return false;
        case HttpFailureKind::badResponse: {
            const std::optional<int> status = failure.statusCode();
            if (!status)
                return false;
            if (_options.skipRetry && _options.skipRetry(*status))
                return false;
            return _options.retryableStatusCodes.contains(*status);
        }
        case HttpFailureKind::other:
            return failure.socketError;
    }
    return false;
}

std::chrono::milliseconds RetryInterceptor::calculateDelay(int retryCount) {
    const double base = double(_options.initialDelay.count()) * std::pow(2.0, retryCount);
    const double capped = std::min(base, double(_options.maxDelay.count()));
    const double factor = 1.0 + 0.3 * _random.nextDouble();
    return std::chrono::milliseconds(qint64(std::llround(capped * factor)));
}

QCoro::Task<HttpOutcome> RetryInterceptor::onError(HttpFailure failure, Resend resend) {
    // The client may go away while a retry waits; the policy stays alive
    // until this request is done.
    auto self = shared_from_this();
    const int n = failure.request.retryCount;
    if (!shouldRetry(failure, n)) {
        const QString reason = failure.response ? QString::number(failure.response->statusCode)
                                                : httpFailureKindName(failure.kind);
        _log.warning(QStringLiteral("请求不可重试: ") + pathOf(failure.request) +
                     QStringLiteral(" (") + reason + QStringLiteral(")"));
        co_return failure;
    }

    const std::chrono::milliseconds delay = calculateDelay(n);
    _log.warning(QStringLiteral("请求失败，") + QString::number(n + 1) + QStringLiteral("/") +
                 QString::number(_options.maxRetries) + QStringLiteral(" 次重试: ") +
                 pathOf(failure.request) + QStringLiteral("，延迟 ") +
                 QString::number(delay.count()) + QStringLiteral("ms"));
    // A cancellation during the wait ends it early; the next send then ends
    // as cancelled, which is never retried.
    co_await _clock.sleep(delay, failure.request.cancel);

    ApiRequest again = failure.request;
    again.retryCount = n + 1;
    HttpOutcome outcome;
    try {
        outcome = co_await resend(again);
    } catch (const std::exception& error) {
        HttpFailure wrapped;
        wrapped.kind = HttpFailureKind::other;
        wrapped.request = again;
        wrapped.url = failure.url;
        wrapped.message = QString::fromUtf8(error.what());
        wrapped.errorText = wrapped.message.value_or(QString());
        outcome = std::move(wrapped);
    }

    if (auto* response = std::get_if<ApiResponse>(&outcome)) {
        // The reply passes back through every retry still waiting on it; only
        // the one whose own send got it reports the recovery.
        if (response->retryCount == 0)
            _log.info(QStringLiteral("重试成功: ") + pathOf(again));
        response->retryCount = std::max(response->retryCount, n + 1);
        co_return outcome;
    }
    HttpFailure& last = std::get<HttpFailure>(outcome);
    if (n + 1 >= _options.maxRetries)
        _log.error(QStringLiteral("重试全部失败: ") + pathOf(again));
    // Inner retries have counted further; keep the count of the last send.
    last.retryCount = std::max(last.retryCount, n + 1);
    co_return outcome;
}
