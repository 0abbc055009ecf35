/*
 * Signs a user in and out and reads or writes that user's settings through requests sent by the
 * host. Sign-in and the token check use sendRaw() and judge the outcome themselves; the public and
 * settings reads use send(), which throws on failure. The shared state is the host's accessToken
 * and userId: authenticate() sets both, logout() clears both, and the host puts whatever is set
 * into its authorisation header. The settings calls take the id from requireUserId(), so sign-in
 * comes first.
 */
#include "core/api/auth_api_mixin.h"

#include <stdexcept>

#include "core/api/action_request.h"
#include "core/api/api_path.h"
#include "core/api/reply_read.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/logging/sanitizing_output.h"

namespace {

constexpr qsizetype kRawDetailLimit = 500;
constexpr qsizetype kFormatLogLimit = 200;

using reply::BodyView;

QString badRequestMessage(const BodyView& body) {
    if (body.message)
        return QStringLiteral("登录失败：") + *body.message;
    return QStringLiteral("请求参数错误，请检查用户名和密码");
}

// A status with no mapping, such as 302 or 409, yields none; the message and the number then have
// to tell the caller what happened.
std::optional<NetworkErrorType> kindOfStatus(int status) {
    if (status == 401)
        return NetworkErrorType::invalidCredentials;
    if (status == 403)
        return NetworkErrorType::accountDisabled;
    if (status == 400)
        return NetworkErrorType::badRequest;
    if (status == 404)
        return NetworkErrorType::endpointNotFound;
    if (status >= 500)
        return NetworkErrorType::serverError;
    return std::nullopt;
}

// A bad-response failure may lack a status: outcomeOf() makes one when the answer had no HTTP
// status.
QString statusText(std::optional<int> status) {
    return status ? QString::number(*status) : QStringLiteral("未知");
}

}  // namespace

// --- sign-in -----------------------------------------------------------------

QString AuthApiMixin::authRawDetail(int statusCode, const ApiResponse& response) {
    // Masked before it is cut: a cut secret no longer looks like one.
    QString body = SanitizingOutput::sanitize(response.text());
    // The dots come on top of the limit: a masked body of 620 UTF-16 units leaves 500 plus the
    // dots, one of 500 stays whole.
    if (body.size() > kRawDetailLimit)
        body = body.left(kRawDetailLimit) + QStringLiteral("...");
    return QStringLiteral("statusCode=") + QString::number(statusCode) +
           QStringLiteral(", response=") + body;
}

QString AuthApiMixin::_authFriendlyMessage(int statusCode, const ApiResponse& response) {
    switch (statusCode) {
        case 400:
            return badRequestMessage(reply::bodyView(response));
        case 401:
            return QStringLiteral("用户名或密码错误");
        case 403:
            return QStringLiteral("该账户已被禁用或无登录权限");
        case 404:
            return QStringLiteral("登录接口不存在，请检查服务器地址是否正确");
        case 500:
        case 502:
        case 503:
            return QStringLiteral("服务器内部错误，请稍后重试");
        default:
            break;
    }
    // Other statuses fall back in steps: a non-blank text body as it stands, then a message found
    // in the body, then the bare number. A 409 with the plain text "Locked" shows just that.
    const BodyView body = reply::bodyView(response);
    if (body.kind == BodyView::textBody && !body.text.trimmed().isEmpty())
        return body.text;
    if (body.message)
        return QStringLiteral("登录失败：") + *body.message;
    return QStringLiteral("登录失败（状态码: ") + QString::number(statusCode) +
           QStringLiteral("）");
}

ApiException AuthApiMixin::_handleAuthError(const HttpFailure& failure) const {
    const std::optional<int> status = failure.statusCode();
    const QString detail = EmbyApiHost::buildErrorDetail(failure);
    // Maintenance overrides the kind of failure: while inMaintenance is set, even a connect
    // timeout is reported as maintenance, with 503 filling in for the missing status.
    if (host().inMaintenance || status == 503) {
        std::optional<QString> serverMessage = EmbyApiHost::extract503Message(failure.response);
        // An empty page says nothing the user could read.
        if (serverMessage && serverMessage->trimmed().isEmpty())
            serverMessage.reset();
        return ApiException(serverMessage.value_or(QStringLiteral("服务器维护中")), detail,
                            status.value_or(503), serverMessage, NetworkErrorType::maintenance);
    }
    // Gives the exceptions below the same detail and status, so a branch chooses only text and
    // kind.
    auto make = [&](QString message, NetworkErrorType type) {
        return ApiException(std::move(message), detail, status, std::nullopt, type);
    };
    // Statuses are tested before failure.kind because a 401 also arrives as badResponse, and the
    // switch would give it the general text. The 400 branch needs the response, since its message
    // is read from the body.
    if (status == 400 && failure.response)
        return make(badRequestMessage(reply::bodyView(*failure.response)),
                    NetworkErrorType::badRequest);
    if (status == 401)
        return make(QStringLiteral("用户名或密码错误"), NetworkErrorType::invalidCredentials);
    if (status == 403)
        return make(QStringLiteral("该账户已被禁用或无登录权限"),
                    NetworkErrorType::accountDisabled);
    if (status == 404)
        return make(QStringLiteral("登录接口不存在，请检查服务器地址是否正确"),
                    NetworkErrorType::endpointNotFound);
    // 503 has already left through the maintenance branch. A 504 goes on to the switch as
    // badResponse and gets a text with its number, unless the body is an HTML page.
    if (status == 500 || status == 502)
        return make(QStringLiteral("服务器内部错误，请稍后重试"), NetworkErrorType::serverError);
    switch (failure.kind) {
        case HttpFailureKind::connectTimeout:
        case HttpFailureKind::sendTimeout:
        case HttpFailureKind::receiveTimeout:
            return make(QStringLiteral("连接超时，请检查网络或服务器地址"),
                        NetworkErrorType::timeout);
        case HttpFailureKind::connectionError:
            return make(QStringLiteral("无法连接到服务器，请检查服务器地址"),
                        NetworkErrorType::networkUnavailable);
        case HttpFailureKind::badResponse: {
            // An HTML page in place of JSON suggests that some other web server or a proxy
            // answered, so the user is pointed to the address.
            const bool htmlPage =
                failure.response && !failure.response->isJson() &&
                failure.response->text().contains(QLatin1String("<html"), Qt::CaseInsensitive);
            if (htmlPage)
                return make(QStringLiteral("服务器返回格式错误，可能是服务器地址不正确"),
                            NetworkErrorType::badResponseHtml);
            return make(QStringLiteral("服务器响应异常（状态码: ") + statusText(status) +
                            QStringLiteral("）"),
                        NetworkErrorType::badResponse);
        }
        // Cancellations, certificate errors and refused redirects end up here and show the
        // failure's own message.
        default:
            break;
    }
    return make(QStringLiteral("登录失败：") + failure.message.value_or(QStringLiteral("null")),
                NetworkErrorType::requestFailed);
}

QCoro::Task<api::AuthResult> AuthApiMixin::authenticate(QString username, QString password) {
    Logger& log = EmbyApiHost::log();
    log.info(QStringLiteral("用户登录: ") + username);

    nlohmann::ordered_json body;
    body["Username"] = username.toStdString();
    body["Pw"] = password.toStdString();
    ApiRequest request =
        ApiRequest::withJson("POST", QStringLiteral("/Users/authenticatebyname"), body);
    request.query.add(QStringLiteral("appName"), QStringLiteral("Zirv"));
    // A 401 here means wrong credentials, not an expired token; without this, responseHook() would
    // call onUnauthorized.
    request.reportsRefusedToken = false;

    // send() would throw with the general texts of handleError(); sendRaw() hands the failure back
    // so that _handleAuthError() can word it for sign-in.
    HttpOutcome outcome = co_await host().sendRaw(std::move(request));
    if (auto* failure = std::get_if<HttpFailure>(&outcome)) {
        log.error(QStringLiteral("登录失败: ") + username, failure->describe());
        throw _handleAuthError(*failure);
    }
    const ApiResponse& response = std::get<ApiResponse>(outcome);
    const int status = response.statusCode;
    const QString rawDetail = SanitizingOutput::sanitize(authRawDetail(status, response));

    // A 401 cannot get here, since responseHook() makes it a failure. A 400, 403, 404 or a 302
    // without a Location can, because dispatch() returns them as ordinary replies.
    if (status != 200) {
        throw ApiException(_authFriendlyMessage(status, response),
                           QStringLiteral("认证响应异常(") + rawDetail + QStringLiteral(")"),
                           status, std::nullopt, kindOfStatus(status));
    }

    std::optional<api::AuthResult> result;
    bool wrongTypes = false;
    // Two kinds of bad reply are kept apart. A body that is not JSON or does not parse leaves
    // result empty and wrongTypes false, which is later blamed on the address; a JsonTypeError
    // sets wrongTypes, which is blamed on the server's answer.
    try {
        if (response.isJson()) {
            result = reply::authResult(response.body);
        }
    } catch (const JsonParseError&) {
    } catch (const JsonTypeError& error) {
        wrongTypes = true;
        log.error(QStringLiteral("响应格式错误: ") + QString::fromUtf8(error.what()));
    }
    // A reply without a token or user would leave the client half signed in.
    if (result && (result->accessToken.isEmpty() || result->user.id.isEmpty())) {
        wrongTypes = true;
        log.error(QStringLiteral("响应格式错误: 缺少 AccessToken 或 User.Id"));
        result.reset();
    }
    // Must come before the test for an empty result: a type error leaves result empty too and
    // would be reported as a wrong address.
    if (wrongTypes) {
        throw ApiException(QStringLiteral("服务器响应异常（状态码: 200）"),
                           QStringLiteral("认证响应格式异常(") + rawDetail + QStringLiteral(")"),
                           200, std::nullopt, NetworkErrorType::badResponse);
    }
    if (!result) {
        QString data = SanitizingOutput::sanitize(response.text());
        if (data.size() > kFormatLogLimit)
            data = data.left(kFormatLogLimit);
        log.error(QStringLiteral("响应格式错误: ") + EmbyApiHost::bodyTypeName(response) +
                  QStringLiteral(", data: ") + data);
        throw ApiException(QStringLiteral("服务器返回格式错误，请检查服务器地址"),
                           QStringLiteral("认证响应格式异常(") + rawDetail + QStringLiteral(")"),
                           200, std::nullopt, NetworkErrorType::badResponseHtml);
    }

    // Set only after the checks above have passed, with no co_await between the two, so no other
    // coroutine on this thread sees a new token with the old user id.
    host().accessToken = result->accessToken;
    host().userId = result->user.id;
    log.info(QStringLiteral("登录成功: ") + username + QStringLiteral(" (") + result->user.id +
             QStringLiteral(")"));
    co_return *result;
}

QCoro::Task<AuthCheckResult> AuthApiMixin::checkAuth(std::optional<QString> userId) {
    // An empty id counts as not given and falls back to the host's. The token is the host's in
    // either case, so a given id is checked with the current token.
    const std::optional<QString> id = userId && !userId->isEmpty() ? userId : host().userId;
    if (!id || id->isEmpty() || !host().accessToken || host().accessToken->isEmpty())
        co_return AuthCheckResult{std::nullopt, 401};

    try {
        ApiRequest request = ApiRequest::get(ApiPath(u"/Users").id(*id));
        // The answer is the result: a 5xx is reported, not retried (a restore
        // would wait out every back-off), and a 503 here does not put the
        // client into maintenance mode.
        request.acceptAnyStatus = true;
        request.reportsRefusedToken = false;
        HttpOutcome outcome = co_await host().sendRaw(std::move(request));
        // A 401 arrives here even with acceptAnyStatus, because responseHook() turns it into a
        // failure. A timeout brings no status.
        if (auto* failure = std::get_if<HttpFailure>(&outcome))
            co_return AuthCheckResult{std::nullopt, failure->statusCode()};
        const ApiResponse& response = std::get<ApiResponse>(outcome);
        if (response.statusCode != 200)
            co_return AuthCheckResult{std::nullopt, response.statusCode};
        api::ServerUser user =
            co_await host().safeMapData(response, &reply::record<api::ServerUser>);
        co_return AuthCheckResult{std::move(user), 200};
    } catch (...) {
        // Errors from mapping the user land here too, so a 200 whose mapping throws also yields no
        // status.
        co_return AuthCheckResult{std::nullopt, std::nullopt};
    }
}

QCoro::Task<> AuthApiMixin::logout() {
    // Without a token no request goes out, and userId is left as it is.
    if (!host().accessToken)
        co_return;
    try {
        ApiRequest request = ApiRequest::make("POST", QStringLiteral("/Sessions/Logout"));
        request.reportsRefusedToken = false;
        // Sent while the token is still set: authorizationHeader() reads it from the host, so
        // clearing it first would send a logout without the token.
        co_await host().send(std::move(request));
    } catch (...) {
        // Signing out locally must not depend on the server being reachable.
    }
    host().accessToken.reset();
    host().userId.reset();
}

// --- public requests -----------------------------------------------------------

QCoro::Task<api::PublicSystemInfo> AuthApiMixin::getPublicSystemInfo() {
    // Declared outside the try so that only a failed request is logged here; an error while
    // mapping the body reaches the caller without this entry.
    ApiResponse response;
    try {
        response = co_await host().send(ApiRequest::get(QStringLiteral("/System/Info/Public")));
    } catch (const ApiException& error) {
        EmbyApiHost::log().error(QStringLiteral("获取公开系统信息失败"), error);
        throw;
    }
    co_return co_await host().safeMapData(response, &reply::record<api::PublicSystemInfo>);
}

QCoro::Task<QList<api::PublicUser>> AuthApiMixin::getPublicUsers() {
    ApiResponse response;
    try {
        response = co_await host().send(ApiRequest::get(QStringLiteral("/Users/Public")));
    } catch (const ApiException& error) {
        EmbyApiHost::log().error(QStringLiteral("获取公开用户失败"), error);
        throw;
    }
    co_return co_await host().readList(response, &reply::records<api::PublicUser>);
}

QString AuthApiMixin::getPublicUserImageUrl(const QString& userId) const {
    // With a base ending in "/emby" and user 42 this gives
    // ".../emby/Users/42/Images/Primary?maxWidth=200&quality=90".
    return host().baseUrl() + ApiPath(u"/Users").id(userId).add(u"/Images/Primary").toString() +
           QStringLiteral("?maxWidth=200&quality=90");
}

// --- the signed-in user's settings --------------------------------------------

QCoro::Task<api::ItemCounts> AuthApiMixin::getItemCounts() {
    // Throws std::runtime_error, not ApiException, when no user id is set. In a coroutine the
    // caller meets it on awaiting the task, not at the call.
    const QString userId = host().requireUserId();
    ApiQuery q;
    q.add(QStringLiteral("UserId"), userId);
    ApiResponse response;
    try {
        response = co_await host().send(ApiRequest::get(QStringLiteral("/Items/Counts"), q));
    } catch (const ApiException& error) {
        EmbyApiHost::log().error(QStringLiteral("获取媒体库计数失败"), error);
        throw;
    }
    co_return co_await host().safeMapData(response, &reply::record<api::ItemCounts>);
}

QCoro::Task<nlohmann::ordered_json> AuthApiMixin::getUserConfiguration() {
    const QString userId = host().requireUserId();
    const ApiResponse response =
        co_await host().send(ApiRequest::get(ApiPath(u"/Users").id(userId)));
    const std::optional<nlohmann::ordered_json> body = api_action::parseBody(response);
    // A missing, null or non-object "Configuration" gives the same {} as an empty one, so the
    // caller cannot tell them apart.
    if (body && body->is_object()) {
        auto it = body->find("Configuration");
        if (it != body->end() && it->is_object())
            co_return *it;
    }
    co_return nlohmann::ordered_json::object();
}

// The object is posted whole, with nothing merged in from the server. It is taken by value because
// a reference could dangle once the coroutine suspends.
QCoro::Task<> AuthApiMixin::updateUserConfiguration(nlohmann::ordered_json configuration) {
    const QString userId = host().requireUserId();
    co_await api_action::send(
        host(), ApiRequest::withJson("POST", ApiPath(u"/Users").id(userId).add(u"/Configuration"),
                                     configuration));
}

QCoro::Task<nlohmann::ordered_json> AuthApiMixin::getDisplayPreferences(QString preferencesId) {
    const QString userId = host().requireUserId();
    ApiQuery q;
    q.add(QStringLiteral("UserId"), userId).add(QStringLiteral("Client"), QStringLiteral("emby"));
    const ApiResponse response =
        co_await host().send(ApiRequest::get(ApiPath(u"/DisplayPreferences").id(preferencesId), q));
    const std::optional<nlohmann::ordered_json> body = api_action::parseBody(response);
    if (body && body->is_object())
        co_return *body;
    co_return nlohmann::ordered_json::object();
}

QCoro::Task<> AuthApiMixin::updateDisplayPreferences(nlohmann::ordered_json preferences,
                                                     QString preferencesId) {
    const QString userId = host().requireUserId();
    ApiRequest request = ApiRequest::withJson(
        "POST", ApiPath(u"/DisplayPreferences").id(preferencesId), preferences);
    // The user id travels in the query, so the preferences object goes out as the caller passed
    // it.
    request.query.add(QStringLiteral("UserId"), userId);
    co_await api_action::send(host(), std::move(request));
}
