#include "core/api/emby_api_host.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <cstring>
#include <stdexcept>

#include <QCoro/QCoroNetworkReply>

#include "core/logging/app_logger.h"
#include "core/logging/sanitizing_output.h"
#include "core/utils/clock.h"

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

}  // namespace

EmbyApiHost::EmbyApiHost(const QString& serverUrl, EmbyApiOptions options)
    : _httpClient(std::make_unique<QNetworkAccessManager>()),
      _baseUrl(_normalizeServerUrl(serverUrl, true)),
      _deviceId(options.deviceId.value_or(generateDeviceId())),
      _deviceName(options.deviceName.value_or(QStringLiteral("Windows Device"))),
      _clock(options.clock ? options.clock : &Clock::system()),
      _random(options.random ? options.random : &RandomSource::system()),
      _connectTimeout(options.connectTimeout),
      _receiveTimeout(options.receiveTimeout) {
    configure(*_httpClient);

    RetryOptions retry;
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

QString EmbyApiHost::_normalizeServerUrl(const QString& url, bool allowEmpty) {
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
    _baseUrl = _normalizeServerUrl(url, false);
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
    throw _handleError(failure);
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

    if (auto* response = std::get_if<ApiResponse>(&outcome)) {
        const QUrl url = response->url;
        log().debug(QString::number(response->statusCode) + QLatin1Char(' ') + requestAddress(url));
        if (probing && inMaintenance) {
            inMaintenance = false;
            if (onMaintenanceLeft)
                onMaintenanceLeft();
        }
        // A refused token goes straight to the caller: no error hook, no retry.
        if (response->statusCode == 401) {
            HttpFailure f = makeFailure(HttpFailureKind::badResponse, request, url,
                                        QStringLiteral("The server refused the request with "
                                                       "status 401 (Unauthorized)."));
            f.response = std::move(*response);
            co_return f;
        }
        const bool moved = response->statusCode == 301 || response->statusCode == 302;
        if (moved && !isGetOrHead(request.method)) {
            const std::optional<QByteArray> location = response->header("location");
            if (location && !location->isEmpty()) {
                log().info(QStringLiteral("跟随重定向: ") + QString::fromUtf8(*location));
                const QUrl target = url.resolved(QUrl::fromEncoded(*location));
                if (redirectDepth >= kMaxHandResends) {
                    co_return makeFailure(
                        HttpFailureKind::other, request, url,
                        QStringLiteral("Too many redirects (more than %1).").arg(kMaxHandResends));
                }
                // The re-sent request carries the credentials and the body;
                // they go nowhere but where the first one went.
                if (!sameOrigin(url, target)) {
                    co_return makeFailure(
                        HttpFailureKind::other, request, url,
                        QStringLiteral("Redirect to another origin refused: ") + originOf(target));
                }
                ApiRequest next = request;
                next.path = target.toString(QUrl::FullyEncoded);
                next.query = ApiQuery();
                co_return co_await dispatch(std::move(next), redirectDepth + 1);
            }
        }
        co_return outcome;
    }

    HttpFailure& failure = std::get<HttpFailure>(outcome);
    // The error hook.
    const std::optional<int> status = failure.statusCode();
    log().error((status ? QString::number(*status) : QStringLiteral("null")) + QLatin1Char(' ') +
                    requestAddress(failure.url),
                failure.describe());
    if (status == 503 && onHttpStatus)
        onHttpStatus(503, _extract503Message(failure.response));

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
    QUrl url = resolve(request.path);
    if (!request.query.isEmpty()) {
        url.setQuery(QString::fromLatin1(request.query.encoded()), QUrl::StrictMode);
    }

    // The request hook.
    if (inMaintenance && !request.allowDuringMaintenance) {
        co_return makeFailure(HttpFailureKind::cancel, request, url, kMaintenanceText);
    }
    if (request.cancel.stop_requested()) {
        co_return makeFailure(HttpFailureKind::cancel, request, url,
                              QStringLiteral("The request was cancelled."));
    }
    log().debug(QString::fromLatin1(request.method) + QLatin1Char(' ') + requestAddress(url));

    QNetworkRequest req(url);
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("X-Emby-Authorization", authorizationHeader());
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);
    if (request.body)
        req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    // GET and HEAD follow redirects inside the network stack (checked below);
    // other methods get the 3xx reply and are re-sent by hand.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     isGetOrHead(request.method) ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    req.setMaximumRedirectsAllowed(kMaxHandResends);
    req.setTransferTimeout(0);

    // A request that must not act twice gets a body the network stack cannot
    // rewind (SendOnceBody) and a connection of its own: on a kept-alive
    // connection the server may be closing just as the request goes out, and
    // the request would then fail although it never arrived. HTTP/2 is left
    // out, so it takes the HTTP/1.1 channel whose re-send this stops.
    //
    // The manager is deleted later: the transfer may end inside a signal of
    // its reply, which the manager takes with it.
    auto later = [](QObject* o) { o->deleteLater(); };
    std::unique_ptr<QNetworkAccessManager, decltype(later)> ownConnection(nullptr, later);
    SendOnceBody* onceBody = nullptr;
    QNetworkReply* reply = nullptr;
    if (!request.idempotent) {
        ownConnection.reset(new QNetworkAccessManager);
        configure(*ownConnection);
        const QByteArray body = request.body.value_or(QByteArray());
        req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
        req.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        onceBody = new SendOnceBody(body);
        reply = ownConnection->sendCustomRequest(req, request.method, onceBody);
        onceBody->setParent(reply);
    } else if (request.body) {
        reply = _httpClient->sendCustomRequest(req, request.method, *request.body);
    } else {
        reply = _httpClient->sendCustomRequest(req, request.method);
    }
    auto alive = _alive;

    AbortReason reason = AbortReason::none;
    QUrl refusedTarget;
    bool sawSslErrors = false;
    bool sawData = false;
    auto abortWith = [&reason, reply](AbortReason why) {
        if (reason == AbortReason::none)
            reason = why;
        reply->abort();
    };

    std::unique_ptr<Timer> connectTimer = _clock->createTimer();
    std::unique_ptr<Timer> receiveTimer = _clock->createTimer();
    connectTimer->setSingleShot(true);
    receiveTimer->setSingleShot(true);
    QObject::connect(connectTimer.get(), &Timer::timeout, reply,
                     [&abortWith] { abortWith(AbortReason::connectTimeout); });
    QObject::connect(receiveTimer.get(), &Timer::timeout, reply,
                     [&abortWith] { abortWith(AbortReason::receiveTimeout); });
    const auto receiveTimeout = _receiveTimeout;
    Timer* connectRaw = connectTimer.get();
    Timer* receiveRaw = receiveTimer.get();
    // Any sign of life from the server ends the connect phase and restarts
    // the wait for the next part of the reply.
    auto activity = [connectRaw, receiveRaw, receiveTimeout, &sawData] {
        sawData = true;
        connectRaw->stop();
        receiveRaw->start(receiveTimeout);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, activity);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, activity);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, activity);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [activity](qint64 sent, qint64) {
        if (sent > 0)
            activity();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, activity);
    if (onceBody)
        onceBody->onFirstRead = activity;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [&sawSslErrors](const QList<QSslError>&) { sawSslErrors = true; });
    const QUrl origin = url;
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, origin, &refusedTarget, &abortWith](const QUrl& target) {
                         if (sameOrigin(origin, target)) {
                             Q_EMIT reply->redirectAllowed();
                         } else {
                             refusedTarget = target;
                             abortWith(AbortReason::redirectRefused);
                         }
                     });
    connectTimer->start(_connectTimeout);

    {
        std::stop_callback onCancel(request.cancel,
                                    [&abortWith] { abortWith(AbortReason::cancelled); });
        std::stop_callback onClose(_shutdown.get_token(),
                                   [&abortWith] { abortWith(AbortReason::closed); });
        if (!reply->isFinished())
            co_await reply;
    }
    connectTimer.reset();
    receiveTimer.reset();
    if (onceBody)
        onceBody->onFirstRead = nullptr;
    reply->disconnect();
    reply->deleteLater();

    const QUrl finalUrl = reply->url().isEmpty() ? url : reply->url();
    switch (reason) {
        case AbortReason::none:
            break;
        case AbortReason::connectTimeout:
            co_return makeFailure(HttpFailureKind::connectTimeout, request, url,
                                  QStringLiteral("The connection took longer than %1 ms and was "
                                                 "aborted.")
                                      .arg(_connectTimeout.count()));
        case AbortReason::receiveTimeout:
            co_return makeFailure(HttpFailureKind::receiveTimeout, request, url,
                                  QStringLiteral("No data was received for %1 ms and the request "
                                                 "was aborted.")
                                      .arg(receiveTimeout.count()));
        case AbortReason::cancelled:
            co_return makeFailure(HttpFailureKind::cancel, request, url,
                                  QStringLiteral("The request was cancelled."));
        case AbortReason::closed:
            co_return makeFailure(HttpFailureKind::cancel, request, url,
                                  QStringLiteral("The client was closed."));
        case AbortReason::redirectRefused:
            co_return makeFailure(
                HttpFailureKind::other, request, url,
                QStringLiteral("Redirect to another origin refused: ") + originOf(refusedTarget));
    }
    if (!*alive) {
        co_return makeFailure(HttpFailureKind::cancel, request, url,
                              QStringLiteral("The client was closed."));
    }

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool networkLayer = error != QNetworkReply::NoError && int(error) < 100;
    if (statusAttr.isValid() && !networkLayer) {
        ApiResponse response;
        response.statusCode = statusAttr.toInt();
        response.body = reply->readAll();
        response.headers = reply->rawHeaderPairs();
        response.url = finalUrl;
        if (response.statusCode < 500 || request.acceptAnyStatus)
            co_return response;
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        HttpFailure f = makeFailure(
            HttpFailureKind::badResponse, request, finalUrl,
            QStringLiteral("The server replied with status %1%2.")
                .arg(response.statusCode)
                .arg(phrase.isEmpty() ? QString() : QStringLiteral(" (") + phrase + ')'));
        f.response = std::move(response);
        co_return f;
    }
    if (error == QNetworkReply::NoError) {
        // An answer without an HTTP status line.
        co_return makeFailure(HttpFailureKind::badResponse, request, finalUrl,
                              QStringLiteral("The server's answer had no HTTP status."));
    }

    HttpFailureKind kind = HttpFailureKind::other;
    bool socketError = false;
    QString message = reply->errorString();
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
            kind = HttpFailureKind::connectionError;
            break;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
            kind = sawData ? HttpFailureKind::receiveTimeout : HttpFailureKind::connectTimeout;
            break;
        case QNetworkReply::SslHandshakeFailedError:
            if (sawSslErrors) {
                kind = HttpFailureKind::badCertificate;
            } else {
                socketError = true;
            }
            break;
        case QNetworkReply::OperationCanceledError:
            kind = HttpFailureKind::cancel;
            break;
        case QNetworkReply::ContentReSendError:
            // The connection went away after the request went out, and the
            // request may not be sent twice: the server may have acted on it.
            socketError = true;
            message = QStringLiteral(
                "The connection closed before the server answered; the "
                "request was not sent again.");
            break;
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::UnknownProxyError:
            socketError = true;
            break;
        default:
            break;
    }
    HttpFailure f = makeFailure(kind, request, finalUrl, message);
    f.networkError = error;
    f.errorText = reply->errorString();
    f.socketError = socketError;
    co_return f;
}

ApiException EmbyApiHost::_handleError(const HttpFailure& failure) const {
    const std::optional<int> status = failure.statusCode();
    if (inMaintenance || status == 503) {
        const std::optional<QString> serverMessage = _extract503Message(failure.response);
        return ApiException(serverMessage.value_or(kMaintenanceText), _buildErrorDetail(failure),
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
    return ApiException(message, _buildErrorDetail(failure), status, std::nullopt, type);
}

std::optional<QString> EmbyApiHost::_extract503Message(const std::optional<ApiResponse>& response) {
    if (!response)
        return std::nullopt;
    if (!response->isJson())
        return response->text();
    try {
        return JsonRead::parse(response->body, [](json::Element root) -> std::optional<QString> {
            if (!root.is_object())
                return std::nullopt;
            json::Element message;
            if (json::Object(root.get_object())["Message"].get(message) != simdjson::SUCCESS ||
                !message.is_string()) {
                return std::nullopt;
            }
            std::string_view text = message.get_string();
            return QString::fromUtf8(text.data(), qsizetype(text.size()));
        });
    } catch (const JsonParseError&) {
        // Declared JSON but is not: the text is all the server said.
        return response->text();
    }
}

QString EmbyApiHost::_buildErrorDetail(const HttpFailure& failure) {
    QString body = failure.response ? failure.response->text() : QString();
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

QString EmbyApiHost::bodyTypeName(const ApiResponse& response) {
    if (!response.isJson())
        return QStringLiteral("String");
    if (response.body.trimmed().isEmpty())
        return QStringLiteral("Null");
    try {
        return JsonRead::parse(response.body,
                               [](json::Element root) { return JsonRead::typeName(root); });
    } catch (const JsonParseError&) {
        return QStringLiteral("String");
    }
}

void EmbyApiHost::warnUnexpectedType(const QString& typeName) const {
    log().warning(QStringLiteral("Unexpected response type: expected Map, got ") + typeName);
}
