/*
 * Builds the avatar address locally and turns each account change into a request sent through the
 * shared host. The changes take the user id from the host first, await the request, and log
 * success only if the await did not throw.
 */
#include "core/api/user_api_mixin.h"

#include <stdexcept>

#include "core/api/action_request.h"
#include "core/api/api_path.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"

QString UserApiMixin::getUserImageUrl() const {
    const std::optional<QString>& userId = host().userId;
    // An empty id counts as missing too; a missing token still gives an address, ending in a bare
    // "api_key=".
    if (!userId || userId->isEmpty())
        return QString();
    return host().baseUrl() + ApiPath(u"/Users").id(*userId).add(u"/Images/Primary").toString() +
           QStringLiteral("?maxWidth=200&quality=90&api_key=") +
           host().accessToken.value_or(QString());
}

QCoro::Task<> UserApiMixin::uploadUserImage(QByteArray picture, QString contentType) {
    // The id is held in a local across the await, so the request and the log line name the same
    // user.
    const QString userId = host().requireUserId();
    co_await api_action::send(
        host(), ApiRequest::withBody("POST", ApiPath(u"/Users").id(userId).add(u"/Images/Primary"),
                                     picture.toBase64(), contentType.toUtf8()));
    EmbyApiHost::log().info(QStringLiteral("用户头像已上传: ") + userId);
}

QCoro::Task<> UserApiMixin::deleteUserImage() {
    const QString userId = host().requireUserId();
    co_await api_action::send(
        host(), ApiRequest::make("DELETE", ApiPath(u"/Users").id(userId).add(u"/Images/Primary")));
    EmbyApiHost::log().info(QStringLiteral("用户头像已删除: ") + userId);
}

QCoro::Task<> UserApiMixin::updateUserPassword(QString currentPassword, QString newPassword) {
    const QString userId = host().requireUserId();
    nlohmann::ordered_json body;
    body["CurrentPw"] = currentPassword.toStdString();
    body["NewPw"] = newPassword.toStdString();
    co_await api_action::sendOnce(
        host(),
        ApiRequest::withJson("POST", ApiPath(u"/Users").id(userId).add(u"/Password"), body));
    // Only the user id is logged, neither password.
    EmbyApiHost::log().info(QStringLiteral("密码已更新: ") + userId);
}

QCoro::Task<> UserApiMixin::updateUserName(QString newName) {
    const QString userId = host().requireUserId();
    const ApiResponse response =
        co_await host().send(ApiRequest::get(ApiPath(u"/Users").id(userId)));
    std::optional<nlohmann::ordered_json> user = api_action::parseBody(response);
    // The reply is checked here before it is edited: a 404 with a JSON object fails, and so does a
    // 200 with an array. A JSON null must be stopped as well, since assigning "Name" would turn it
    // into an object holding nothing else, and that would be posted.
    if (response.statusCode < 200 || response.statusCode > 299 || !user || !user->is_object())
        throw std::runtime_error("获取用户信息失败");
    (*user)["Name"] = newName.toStdString();
    co_await api_action::send(host(),
                              ApiRequest::withJson("POST", ApiPath(u"/Users").id(userId), *user));
    EmbyApiHost::log().info(QStringLiteral("用户名称已更新: ") + userId + QStringLiteral(" -> ") +
                            newName);
}
