/*
 * Finds the scheme a typed server address answers on and reads the server's public facts there.
 * probe trims the address and runs ask once, or a second time over http when the scheme was
 * guessed and allowsPlainRetry accepts the failure. ask hands failures back as values instead of
 * throwing them, so probe can examine the HTTP failure before it chooses between another attempt
 * and raising the stored error.
 */
#include "core/providers/server_probe.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/media_server/emby_server.h"
#include "core/utils/json_dom.h"

namespace {

// The client adds "https://" to every address that lacks one of these.
bool hasScheme(const QString& address) {
    return address.startsWith(QLatin1String("http://")) ||
           address.startsWith(QLatin1String("https://"));
}

// One attempt: the answer, or the failure with the error it is raised as.
struct Attempt {
    // Set only on success, and error is then null. Without a result error is set, so probe
    // rethrows it without a check.
    std::optional<ServerProbeResult> result;
    // Set only when the request came back as an HttpFailure. An exception, such as one from
    // mapping the reply, leaves it empty, and probe then does not go on to plain http.
    std::optional<HttpFailure> failure;
    std::exception_ptr error;
};

QCoro::Task<Attempt> ask(QString address, EmbyApiOptions options) {
    Attempt outcome;
    try {
        EmbyServer server(std::make_shared<EmbyApi>(QString(), options));
        QCoro::Task<> pointing = server.connect(address);
        co_await std::move(pointing);
        QCoro::Task<HttpOutcome> sending =
            server.api->sendRaw(ApiRequest::get(QStringLiteral("/System/Info/Public")));
        HttpOutcome reply = co_await std::move(sending);
        if (auto* failure = std::get_if<HttpFailure>(&reply)) {
            // Built before the next line moves the failure away.
            outcome.error = std::make_exception_ptr(server.api->handleError(*failure));
            outcome.failure = std::move(*failure);
            co_return outcome;
        }
        QCoro::Task<api::PublicSystemInfo> reading = server.api->safeMapData(
            std::get<ApiResponse>(reply),
            [](json::Object o) { return api::PublicSystemInfo::fromJson(o); });
        const api::PublicSystemInfo info = co_await std::move(reading);
        outcome.result =
            ServerProbeResult{domain::SystemInfo{info.id, info.serverName, info.version,
                                                 info.localAddress, info.wanAddress},
                              address};
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

}  // namespace

ServerProbe::ServerProbe(Clock& clock, RandomSource& random) : _clock(clock), _random(random) {}

bool ServerProbe::allowsPlainRetry(const HttpFailure& failure) {
    switch (failure.kind) {
        case HttpFailureKind::connectionError:
        case HttpFailureKind::connectTimeout:
            return true;
        case HttpFailureKind::other:
            // A handshake that failed without a certificate to judge: the
            // peer answered something that is not TLS.
            return failure.networkError == QNetworkReply::SslHandshakeFailedError;
        default:
            return false;
    }
}

EmbyApiOptions ServerProbe::clientOptions(bool once) const {
    EmbyApiOptions options;
    // No device id: the client draws one of its own.
    options.clock = &_clock;
    options.random = &_random;
    if (once) {
        // Otherwise maxRetries keeps the default of EmbyApiOptions.
        options.maxRetries = 0;
    }
    return options;
}

QCoro::Task<ServerProbeResult> ServerProbe::probe(QString url) {
    const QString typed = url.trimmed();
    if (typed.isEmpty()) {
        throw std::invalid_argument("服务器地址不能为空");
    }
    const bool guessed = !hasScheme(typed);
    QCoro::Task<Attempt> asking =
        ask(guessed ? QStringLiteral("https://") + typed : typed, clientOptions(guessed));
    Attempt first = co_await std::move(asking);
    if (first.result) {
        co_return *first.result;
    }
    // The test for an empty failure has to come before the dereference.
    if (!guessed || !first.failure || !allowsPlainRetry(*first.failure)) {
        std::rethrow_exception(first.error);
    }
    AppLogger::network().info(QStringLiteral("https 连接失败，改用 http: ") + typed,
                              first.failure->describe());
    QCoro::Task<Attempt> plainly = ask(QStringLiteral("http://") + typed, clientOptions(false));
    Attempt plain = co_await std::move(plainly);
    if (plain.result) {
        co_return *plain.result;
    }
    // The caller gets the error of the http attempt; the https failure is left only in the log
    // entry above.
    std::rethrow_exception(plain.error);
}
