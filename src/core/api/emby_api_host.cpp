#include "core/api/emby_api_host.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QUuid>
#include <cstring>
#include <stdexcept>

#include <QCoro/QCoroNetworkReply>

#include "core/logging/app_logger.h"
#include "core/logging/sanitizing_output.h"
#include "core/utils/clock.h"
#include "core/utils/json_read.h"

namespace {

const QString kMaintenanceText = QStringLiteral("服务器维护中");
constexpr int kMaxHandResends = 5;
constexpr int kMaxDetailBody = 500;

QString& appVersionStorage() {
    static QString version = QStringLiteral(ZIRV_VERSION);
    return version;
}

// A value inside a quoted field of the authorisation header. The server
// percent-decodes each value as UTF-8, so everything but ASCII letters,
// digits, "-._~" and spaces is percent-encoded: non-ASCII names arrive
// intact, and a quote, comma or "+" cannot end or change the field. Control
// characters are dropped rather than sent.
QString quoted(const QString& value) {
    QString clean;
    clean.reserve(value.size());
    for (QChar c : value) {
        if (c.category() != QChar::Other_Control)
            clean += c;
    }
    return QLatin1Char('"') + QString::fromLatin1(QUrl::toPercentEncoding(clean, " ")) +
           QLatin1Char('"');
}

bool isGetOrHead(const QByteArray& method) {
    return method == "GET" || method == "HEAD";
}

int defaultPort(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(a) == defaultPort(b);
}

QString originOf(const QUrl& url) {
    return url
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                  QUrl::RemoveUserInfo)
        .toString();
}

HttpFailure makeFailure(HttpFailureKind kind, const ApiRequest& request, const QUrl& url,
                        std::optional<QString> message) {
    HttpFailure f;
    f.kind = kind;
    f.request = request;
    f.url = url;
    f.message = std::move(message);
    f.retryCount = request.retryCount;
    return f;
}

// The body of a request that must not act twice. Qt's HTTP channel sends a
// request again by itself when the connection closes before the reply's
// first byte, even after the server has read it; it can only do so by
// rewinding the body. This body cannot be rewound (and is not buffered by
// the network stack), so the channel ends the request with
// ContentReSendError instead. Also a request without a body gets one of
// these, of length 0.
class SendOnceBody final : public QIODevice {
public:
    explicit SendOnceBody(QByteArray data) : _data(std::move(data)) { open(QIODevice::ReadOnly); }

    // Called on the client's thread when the network stack first takes
    // bytes of the body: the connection is up and the request is going out.
    std::function<void()> onFirstRead;

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool atEnd() const override { return _pos >= _data.size() && QIODevice::bytesAvailable() == 0; }
    qint64 bytesAvailable() const override {
        return _data.size() - _pos + QIODevice::bytesAvailable();
    }
    qint64 size() const override { return _data.size(); }

protected:
    qint64 readData(char* out, qint64 maxSize) override {
        if (!_readOnce && onFirstRead) {
            _readOnce = true;
            onFirstRead();
        }
        const qint64 n = std::min<qint64>(maxSize, _data.size() - _pos);
        if (n <= 0)
            return -1;
        std::memcpy(out, _data.constData() + _pos, size_t(n));
        _pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray _data;
    qint64 _pos = 0;
    bool _readOnce = false;
};

void configure(QNetworkAccessManager& manager) {
    // Time-outs are the client's own timers; Qt's transfer timeout would
    // report itself as a cancellation and could not be told from the user's.
    manager.setTransferTimeout(0);
    manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

// Why the client itself ended a transfer (Qt reports all of these as a plain
// cancellation, so the cause is kept here).
enum class AbortReason { none, connectTimeout, receiveTimeout, cancelled, closed, redirectRefused };

QString requestAddress(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};

// The request as the network stack takes it: the client's headers, the
// caller's, and how redirects are followed.
QNetworkRequest networkRequest(const ApiRequest& request, const QUrl& url,
                               const QByteArray& authorization) {
    QNetworkRequest req(url);
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("X-Emby-Authorization", authorization);
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);
    if (request.body)
        req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    // GET and HEAD follow redirects inside the network stack (checked by
    // EmbyApiHost::checkRedirects); other methods get the 3xx reply and are
    // re-sent by hand.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     isGetOrHead(request.method) ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    req.setMaximumRedirectsAllowed(kMaxHandResends);
    req.setTransferTimeout(0);
    return req;
}

// Body reading: the reply with its status, as the caller gets it.
ApiResponse readReply(QNetworkReply& reply, int statusCode, const QUrl& finalUrl) {
    ApiResponse response;
    response.statusCode = statusCode;
    response.body = JsonRead::readBody(reply);
    response.headers = reply.rawHeaderPairs();
    response.url = finalUrl;
    return response;
}

// A reply below 500 is a reply whatever its status (unless the request takes
// every status); from 500 on it is a bad-response failure that carries it.
HttpOutcome statusOutcome(ApiResponse response, const QString& reasonPhrase,
                          const ApiRequest& request) {
    if (response.statusCode < 500 || request.acceptAnyStatus)
        return response;
    HttpFailure f = makeFailure(
        HttpFailureKind::badResponse, request, response.url,
        QStringLiteral("The server replied with status %1%2.")
            .arg(response.statusCode)
            .arg(reasonPhrase.isEmpty() ? QString() : QStringLiteral(" (") + reasonPhrase + ')'));
    f.response = std::move(response);
    return f;
}

struct ErrorClass {
    HttpFailureKind kind = HttpFailureKind::other;
    bool socketError = false;
};

// The failure kind of a network error with no HTTP status behind it.
ErrorClass classify(QNetworkReply::NetworkError error, bool sawData, bool sawSslErrors) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
            return {HttpFailureKind::connectionError};
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
            return {sawData ? HttpFailureKind::receiveTimeout : HttpFailureKind::connectTimeout};
        case QNetworkReply::SslHandshakeFailedError:
            if (sawSslErrors)
                return {HttpFailureKind::badCertificate};
            return {HttpFailureKind::other, true};
        case QNetworkReply::OperationCanceledError:
            return {HttpFailureKind::cancel};
        case QNetworkReply::ContentReSendError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::UnknownProxyError:
            return {HttpFailureKind::other, true};
        default:
            return {};
    }
}

HttpFailure networkFailure(const QNetworkReply& reply, const ApiRequest& request,
                           const QUrl& finalUrl, bool sawData, bool sawSslErrors) {
    const QNetworkReply::NetworkError error = reply.error();
    const ErrorClass c = classify(error, sawData, sawSslErrors);
    // ContentReSendError: the connection went away after the request went
    // out, and the request may not be sent twice: the server may have acted on it.
    const QString message = error == QNetworkReply::ContentReSendError
                                ? QStringLiteral(
                                      "The connection closed before the server "
                                      "answered; the request was not sent again.")
                                : reply.errorString();
    HttpFailure f = makeFailure(c.kind, request, finalUrl, message);
    f.networkError = error;
    f.errorText = reply.errorString();
    f.socketError = c.socketError;
    return f;
}

}  // namespace

// One request on the wire: its reply, the timers that watch it, and what the
// client saw of it. It lives in the frame of transfer(); the reply's signals
// reach it until release().
struct EmbyApiHost::Exchange {
    QNetworkReply* reply = nullptr;
    // Only for a request that must not act twice (see start()).
    std::unique_ptr<QNetworkAccessManager, DeleteLater> ownConnection;
    SendOnceBody* onceBody = nullptr;
    std::unique_ptr<Timer> connectTimer;
    std::unique_ptr<Timer> receiveTimer;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};

    AbortReason reason = AbortReason::none;
    QUrl refusedTarget;
    bool sawSslErrors = false;
    bool sawData = false;

    // The first reason counts: aborting makes the reply report a cancellation.
    void abortWith(AbortReason why) {
        if (reason == AbortReason::none)
            reason = why;
        reply->abort();
    }
    // Any sign of life from the server ends the connect phase and restarts
    // the wait for the next part of the reply.
    void activity() {
        sawData = true;
        connectTimer->stop();
        receiveTimer->start(receiveTimeout);
    }
    void release() {
        connectTimer.reset();
        receiveTimer.reset();
        if (onceBody)
            onceBody->onFirstRead = nullptr;
        reply->disconnect();
        reply->deleteLater();
    }
};

EmbyApiHost::EmbyApiHost(const QString& serverUrl, EmbyApiOptions options)
    : _httpClient(std::make_unique<QNetworkAccessManager>()),
      _baseUrl(normalizeServerUrl(serverUrl, true)),
      _deviceId(options.deviceId.value_or(generateDeviceId())),
      _deviceName(options.deviceName.value_or(defaultDeviceName())),
      _clock(options.clock ? options.clock : &Clock::system()),
      _random(options.random ? options.random : &RandomSource::system()),
      _connectTimeout(options.connectTimeout),
      _receiveTimeout(options.receiveTimeout) {
    configure(*_httpClient);

    RetryOptions retry;
    if (options.maxRetries)
        retry.maxRetries = *options.maxRetries;
    retry.skipRetry = [this, alive = std::weak_ptr<bool>(_alive)](int) {
        auto a = alive.lock();
        return !a || !*a || inMaintenance;
    };
    _retry = std::make_shared<RetryInterceptor>(std::move(retry), *_clock, *_random, log());
}

EmbyApiHost::~EmbyApiHost() {
    *_alive = false;
    _shutdown.request_stop();
}

Logger& EmbyApiHost::log() {
    return AppLogger::emby();
}

const RetryOptions& EmbyApiHost::retryOptions() const {
    return _retry->options();
}

QString EmbyApiHost::appVersion() {
    return appVersionStorage();
}

void EmbyApiHost::setAppVersion(const QString& version) {
    appVersionStorage() = version;
}

QCoro::Task<> EmbyApiHost::initAppVersion() {
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) {
        log().warning(QStringLiteral("读取应用版本失败，使用默认值"),
                      QStringLiteral("the application has no version"));
        co_return;
    }
    appVersionStorage() = version;
}

QString EmbyApiHost::generateDeviceId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString EmbyApiHost::defaultDeviceName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows Device");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS Device");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux Device");
#else
    return QSysInfo::productType() + QStringLiteral(" Device");
#endif
}

QString EmbyApiHost::normalizeServerUrl(const QString& url, bool allowEmpty) {
    QString text = url.trimmed();
    if (text.isEmpty()) {
        if (allowEmpty)
            return QString();
        throw std::invalid_argument("服务器地址不能为空");
    }
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://"))) {
        text.prepend(QLatin1String("https://"));
    }
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QString lower = text.toLower();
    if (!lower.endsWith(QLatin1String("/emby")) &&
        !lower.endsWith(QLatin1String("/mediabrowser"))) {
        text += QLatin1String("/emby");
    }
    return text;
}

void EmbyApiHost::updateServerUrl(const QString& url) {
    QString next = normalizeServerUrl(url, false);
    if (next == _baseUrl)
        return;
    _baseUrl = std::move(next);
    if (onServerUrlChanged)
        onServerUrlChanged();
}

QByteArray EmbyApiHost::authorizationHeader() const {
    QString value = QStringLiteral("Emby Client=") + quoted(QStringLiteral("Zirv")) +
                    QStringLiteral(", Device=") + quoted(_deviceName) +
                    QStringLiteral(", DeviceId=") + quoted(_deviceId) +
                    QStringLiteral(", Version=") + quoted(appVersion());
    if (userId)
        value += QStringLiteral(", UserId=") + quoted(*userId);
    if (accessToken)
        value += QStringLiteral(", Token=") + quoted(*accessToken);
    return value.toUtf8();
}

QString EmbyApiHost::requireUserId(const std::optional<QString>& given) const {
    if (given && !given->isEmpty())
        return *given;
    if (userId && !userId->isEmpty())
        return *userId;
    throw std::runtime_error("User not authenticated");
}

QUrl EmbyApiHost::resolve(const QString& path) const {
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) {
        return QUrl(path);
    }
    return QUrl(_baseUrl + path);
}

QCoro::Task<ApiResponse> EmbyApiHost::send(ApiRequest request) {
    auto alive = _alive;
    HttpOutcome outcome = co_await dispatch(std::move(request), 0);
    if (auto* response = std::get_if<ApiResponse>(&outcome))
        co_return std::move(*response);
    const HttpFailure& failure = std::get<HttpFailure>(outcome);
    if (!*alive) {
        throw ApiException(QStringLiteral("请求被取消"), failure.describe(), std::nullopt,
                           std::nullopt, NetworkErrorType::cancelled);
    }
    throw handleError(failure);
}

QCoro::Task<HttpOutcome> EmbyApiHost::sendRaw(ApiRequest request) {
    return dispatch(std::move(request), 0);
}

QCoro::Task<HttpOutcome> EmbyApiHost::dispatch(ApiRequest request, int redirectDepth) {
    auto alive = _alive;
    // A request let through maintenance probes the server: any answer but a
    // 503 means it is back.
    const bool probing = inMaintenance && request.allowDuringMaintenance;
    HttpOutcome outcome = co_await transfer(request);
    if (!*alive)
        co_return outcome;
    noteReachability(outcome);
    if (!*alive)
        co_return outcome;
    if (auto* failure = std::get_if<HttpFailure>(&outcome))
        co_return co_await retryOrFail(std::move(*failure));

    ApiResponse& response = std::get<ApiResponse>(outcome);
    if (std::optional<HttpFailure> refused = responseHook(request, response, probing))
        co_return std::move(*refused);
    RedirectStep redirect = redirectCheck(request, response, redirectDepth);
    if (auto* failure = std::get_if<HttpFailure>(&redirect))
        co_return std::move(*failure);
    if (auto* next = std::get_if<ApiRequest>(&redirect))
        co_return co_await dispatch(std::move(*next), redirectDepth + 1);
    co_return outcome;
}

std::optional<HttpFailure> EmbyApiHost::responseHook(const ApiRequest& request,
                                                     ApiResponse& response, bool probing) {
    log().debug(QString::number(response.statusCode) + QLatin1Char(' ') +
                requestAddress(response.url));
    if (probing && inMaintenance) {
        inMaintenance = false;
        if (onMaintenanceLeft)
            onMaintenanceLeft();
    }
    // A refused token goes straight to the caller: no error hook, no retry.
    if (response.statusCode != 401)
        return std::nullopt;
    if (request.reportsRefusedToken && onUnauthorized)
        onUnauthorized();
    HttpFailure f = makeFailure(HttpFailureKind::badResponse, request, response.url,
                                QStringLiteral("The server refused the request with "
                                               "status 401 (Unauthorized)."));
    f.response = std::move(response);
    return f;
}

EmbyApiHost::RedirectStep EmbyApiHost::redirectCheck(const ApiRequest& request,
                                                     const ApiResponse& response,
                                                     int redirectDepth) const {
    const bool moved = response.statusCode == 301 || response.statusCode == 302;
    if (!moved || isGetOrHead(request.method))
        return std::monostate();
    const std::optional<QByteArray> location = response.header("location");
    if (!location || location->isEmpty())
        return std::monostate();
    log().info(QStringLiteral("跟随重定向: ") + QString::fromUtf8(*location));
    const QUrl& url = response.url;
    const QUrl target = url.resolved(QUrl::fromEncoded(*location));
    if (redirectDepth >= kMaxHandResends) {
        return makeFailure(
            HttpFailureKind::other, request, url,
            QStringLiteral("Too many redirects (more than %1).").arg(kMaxHandResends));
    }
    // The re-sent request carries the credentials and the body; they go
    // nowhere but where the first one went.
    if (!sameOrigin(url, target)) {
        return makeFailure(
            HttpFailureKind::other, request, url,
            QStringLiteral("Redirect to another origin refused: ") + originOf(target));
    }
    ApiRequest next = request;
    next.path = target.toString(QUrl::FullyEncoded);
    next.query = ApiQuery();
    return next;
}

void EmbyApiHost::noteReachability(const HttpOutcome& outcome) {
    bool reachable = true;
    if (const auto* failure = std::get_if<HttpFailure>(&outcome)) {
        if (failure->response) {
            reachable = true;
        } else if (failure->kind == HttpFailureKind::connectionError ||
                   failure->kind == HttpFailureKind::connectTimeout ||
                   failure->kind == HttpFailureKind::sendTimeout ||
                   failure->kind == HttpFailureKind::receiveTimeout) {
            reachable = false;
        } else {
            return;  // a cancellation or a refusal of our own says nothing
        }
    }
    if (reachable == _reachable)
        return;
    _reachable = reachable;
    if (onReachabilityChanged)
        onReachabilityChanged(reachable);
}

QCoro::Task<HttpOutcome> EmbyApiHost::retryOrFail(HttpFailure failure) {
    // The error hook. A cancelled request is not a failure: the caller gave
    // it up (a row rebuilt, a page closed), the client closed, or maintenance
    // mode refused it after the 503 that started the mode was logged here.
    // It is noted at debug only.
    const std::optional<int> status = failure.statusCode();
    log().log(failure.kind == HttpFailureKind::cancel ? LogLevel::Debug : LogLevel::Error,
              (status ? QString::number(*status) : QStringLiteral("null")) + QLatin1Char(' ') +
                  requestAddress(failure.url),
              failure.describe());
    if (status == 503 && onHttpStatus)
        onHttpStatus(503, extract503Message(failure.response));

    RetryInterceptor::Resend resend =
        [this, weak = std::weak_ptr<bool>(_alive)](ApiRequest again) -> QCoro::Task<HttpOutcome> {
        auto a = weak.lock();
        if (!a || !*a) {
            return [](ApiRequest r) -> QCoro::Task<HttpOutcome> {
                co_return makeFailure(HttpFailureKind::cancel, r, QUrl(),
                                      QStringLiteral("The client was closed."));
            }(std::move(again));
        }
        return dispatch(std::move(again), 0);
    };
    auto retry = _retry;
    co_return co_await retry->onError(std::move(failure), std::move(resend));
}

QCoro::Task<HttpOutcome> EmbyApiHost::transfer(ApiRequest request) {
    const QUrl url = addressOf(request);
    if (std::optional<HttpFailure> refused = requestHook(request, url))
        co_return std::move(*refused);

    Exchange exchange;
    start(exchange, request, url);
    watchProgress(exchange);
    checkRedirects(exchange, url);
    auto alive = _alive;
    {
        std::stop_callback onCancel(request.cancel,
                                    [&exchange] { exchange.abortWith(AbortReason::cancelled); });
        std::stop_callback onClose(_shutdown.get_token(),
                                   [&exchange] { exchange.abortWith(AbortReason::closed); });
        if (!exchange.reply->isFinished())
            co_await exchange.reply;
    }
    exchange.release();

    if (std::optional<HttpFailure> ended = endedByClient(exchange, request, url))
        co_return std::move(*ended);
    if (!*alive) {
        co_return makeFailure(HttpFailureKind::cancel, request, url,
                              QStringLiteral("The client was closed."));
    }
    co_return outcomeOf(exchange, request, url);
}

QUrl EmbyApiHost::addressOf(const ApiRequest& request) const {
    QUrl url = resolve(request.path);
    if (!request.query.isEmpty())
        url.setQuery(QString::fromLatin1(request.query.encoded()), QUrl::StrictMode);
    return url;
}

std::optional<HttpFailure> EmbyApiHost::requestHook(const ApiRequest& request,
                                                    const QUrl& url) const {
    if (inMaintenance && !request.allowDuringMaintenance)
        return makeFailure(HttpFailureKind::cancel, request, url, kMaintenanceText);
    if (request.cancel.stop_requested()) {
        return makeFailure(HttpFailureKind::cancel, request, url,
                           QStringLiteral("The request was cancelled."));
    }
    log().debug(QString::fromLatin1(request.method) + QLatin1Char(' ') + requestAddress(url));
    return std::nullopt;
}

void EmbyApiHost::start(Exchange& exchange, const ApiRequest& request, const QUrl& url) {
    QNetworkRequest req = networkRequest(request, url, authorizationHeader());
    if (request.idempotent) {
        exchange.reply = request.body
                             ? _httpClient->sendCustomRequest(req, request.method, *request.body)
                             : _httpClient->sendCustomRequest(req, request.method);
        return;
    }
    // A request that must not act twice gets a body the network stack cannot
    // rewind (SendOnceBody) and a connection of its own: on a kept-alive
    // connection the server may be closing just as the request goes out, and
    // the request would then fail although it never arrived. HTTP/2 is left
    // out, so it takes the HTTP/1.1 channel whose re-send this stops.
    //
    // The manager is deleted later: the transfer may end inside a signal of
    // its reply, which the manager takes with it.
    exchange.ownConnection.reset(new QNetworkAccessManager);
    configure(*exchange.ownConnection);
    const QByteArray body = request.body.value_or(QByteArray());
    req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    req.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    exchange.onceBody = new SendOnceBody(body);
    exchange.reply =
        exchange.ownConnection->sendCustomRequest(req, request.method, exchange.onceBody);
    exchange.onceBody->setParent(exchange.reply);
}

void EmbyApiHost::watchProgress(Exchange& exchange) {
    QNetworkReply* reply = exchange.reply;
    Exchange* e = &exchange;
    exchange.connectTimeout = _connectTimeout;
    exchange.receiveTimeout = _receiveTimeout;
    exchange.connectTimer = _clock->createTimer();
    exchange.receiveTimer = _clock->createTimer();
    exchange.connectTimer->setSingleShot(true);
    exchange.receiveTimer->setSingleShot(true);
    QObject::connect(exchange.connectTimer.get(), &Timer::timeout, reply,
                     [e] { e->abortWith(AbortReason::connectTimeout); });
    QObject::connect(exchange.receiveTimer.get(), &Timer::timeout, reply,
                     [e] { e->abortWith(AbortReason::receiveTimeout); });
    auto activity = [e] { e->activity(); };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, activity);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, activity);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, activity);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [e](qint64 sent, qint64) {
        if (sent > 0)
            e->activity();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, activity);
    if (exchange.onceBody)
        exchange.onceBody->onFirstRead = activity;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [e](const QList<QSslError>&) { e->sawSslErrors = true; });
    exchange.connectTimer->start(exchange.connectTimeout);
}

void EmbyApiHost::checkRedirects(Exchange& exchange, const QUrl& origin) {
    QNetworkReply* reply = exchange.reply;
    Exchange* e = &exchange;
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, origin, e](const QUrl& target) {
                         if (sameOrigin(origin, target)) {
                             Q_EMIT reply->redirectAllowed();
                         } else {
                             e->refusedTarget = target;
                             e->abortWith(AbortReason::redirectRefused);
                         }
                     });
}

std::optional<HttpFailure> EmbyApiHost::endedByClient(const Exchange& exchange,
                                                      const ApiRequest& request, const QUrl& url) {
    switch (exchange.reason) {
        case AbortReason::none:
            return std::nullopt;
        case AbortReason::connectTimeout:
            return makeFailure(HttpFailureKind::connectTimeout, request, url,
                               QStringLiteral("The connection took longer than %1 ms and was "
                                              "aborted.")
                                   .arg(exchange.connectTimeout.count()));
        case AbortReason::receiveTimeout:
            return makeFailure(HttpFailureKind::receiveTimeout, request, url,
                               QStringLiteral("No data was received for %1 ms and the request "
                                              "was aborted.")
                                   .arg(exchange.receiveTimeout.count()));
        case AbortReason::cancelled:
            return makeFailure(HttpFailureKind::cancel, request, url,
                               QStringLiteral("The request was cancelled."));
        case AbortReason::closed:
            return makeFailure(HttpFailureKind::cancel, request, url,
                               QStringLiteral("The client was closed."));
        case AbortReason::redirectRefused:
            return makeFailure(HttpFailureKind::other, request, url,
                               QStringLiteral("Redirect to another origin refused: ") +
                                   originOf(exchange.refusedTarget));
    }
    return std::nullopt;
}

HttpOutcome EmbyApiHost::outcomeOf(const Exchange& exchange, const ApiRequest& request,
                                   const QUrl& url) {
    QNetworkReply& reply = *exchange.reply;
    const QUrl finalUrl = reply.url().isEmpty() ? url : reply.url();
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool networkLayer = error != QNetworkReply::NoError && int(error) < 100;
    if (status.isValid() && !networkLayer) {
        const QString phrase =
            reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return statusOutcome(readReply(reply, status.toInt(), finalUrl), phrase, request);
    }
    if (error == QNetworkReply::NoError) {
        // An answer without an HTTP status line.
        return makeFailure(HttpFailureKind::badResponse, request, finalUrl,
                           QStringLiteral("The server's answer had no HTTP status."));
    }
    return networkFailure(reply, request, finalUrl, exchange.sawData, exchange.sawSslErrors);
}

ApiException EmbyApiHost::handleError(const HttpFailure& failure) const {
    const std::optional<int> status = failure.statusCode();
    if (inMaintenance || status == 503) {
        const std::optional<QString> serverMessage = extract503Message(failure.response);
        return ApiException(serverMessage.value_or(kMaintenanceText), buildErrorDetail(failure),
                            status.value_or(503), serverMessage, NetworkErrorType::maintenance);
    }
    NetworkErrorType type;
    QString message;
    if (status == 401) {
        type = NetworkErrorType::invalidCredentials;
        message = QStringLiteral("认证失败：用户名或密码错误");
    } else if (status == 403) {
        type = NetworkErrorType::permissionDenied;
        message = QStringLiteral("权限不足");
    } else if (failure.kind == HttpFailureKind::connectTimeout ||
               failure.kind == HttpFailureKind::sendTimeout ||
               failure.kind == HttpFailureKind::receiveTimeout) {
        type = NetworkErrorType::timeout;
        message = QStringLiteral("连接超时，请检查网络");
    } else if (failure.kind == HttpFailureKind::connectionError) {
        type = NetworkErrorType::networkUnavailable;
        message = QStringLiteral("无法连接服务器");
    } else if (failure.kind == HttpFailureKind::cancel) {
        type = NetworkErrorType::cancelled;
        message = QStringLiteral("请求被取消");
    } else {
        type = NetworkErrorType::requestFailed;
        message = QStringLiteral("请求失败：") + failure.message.value_or(QStringLiteral("null"));
    }
    return ApiException(message, buildErrorDetail(failure), status, std::nullopt, type);
}

QString EmbyApiHost::buildErrorDetail(const HttpFailure& failure) {
    // Masked before it is cut: a secret cut in half no longer looks like one.
    QString body =
        failure.response ? SanitizingOutput::sanitize(failure.response->text()) : QString();
    // One line, whatever the server sent, so a body cannot forge log lines.
    for (QChar& c : body) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    if (body.size() > kMaxDetailBody)
        body = body.left(kMaxDetailBody) + QStringLiteral("...");
    const std::optional<int> status = failure.statusCode();
    const QString line = QStringLiteral("HttpFailure(type=") + httpFailureKindName(failure.kind) +
                         QStringLiteral(", statusCode=") +
                         (status ? QString::number(*status) : QStringLiteral("null")) +
                         QStringLiteral(", message=") +
                         failure.message.value_or(QStringLiteral("null")) +
                         QStringLiteral(", response=") + body + QStringLiteral(")");
    return SanitizingOutput::sanitize(line);
}

void EmbyApiHost::warnUnexpectedType(const QString& typeName) {
    log().warning(QStringLiteral("Unexpected response type: expected Map, got ") + typeName);
}
