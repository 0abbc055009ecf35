#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/api_exception.h"
#include "core/api/emby_api_host.h"
#include "core/api/models/auth_models.h"
#include "core/api/models/media_item_misc.h"
#include "core/api/models/media_item_public_info.h"

// The answer of the token check: the user when the server knew the token,
// and the status it answered with (none when no reply came).
struct AuthCheckResult {
    std::optional<api::ServerUser> authUser;
    std::optional<int> statusCode;

    bool operator==(const AuthCheckResult&) const = default;
};

// Signing in and out, the public requests of the login screen, and the
// signed-in user's server-side settings.
class AuthApiMixin : public EmbyApiMixin {
public:
    // Sets the client's access token and user id on success; a failed sign-in
    // leaves both as they were. Raises ApiException with the sign-in's own
    // texts and kinds.
    QCoro::Task<api::AuthResult> authenticate(QString username, QString password);
    // Never raises. Without a user id or token: (none, 401) and no request.
    QCoro::Task<AuthCheckResult> checkAuth(std::optional<QString> userId = std::nullopt);
    // Clears the token and user id even when the server cannot be reached.
    QCoro::Task<> logout();

    QCoro::Task<api::PublicSystemInfo> getPublicSystemInfo();
    QCoro::Task<QList<api::PublicUser>> getPublicUsers();
    // The public avatar of the login screen; no request, no access key.
    QString getPublicUserImageUrl(const QString& userId) const;

    QCoro::Task<api::ItemCounts> getItemCounts();
    // The user's "Configuration" object (empty when the reply has none).
    QCoro::Task<nlohmann::ordered_json> getUserConfiguration();
    QCoro::Task<> updateUserConfiguration(nlohmann::ordered_json configuration);
    // The preferences object (empty when the reply is not an object).
    QCoro::Task<nlohmann::ordered_json> getDisplayPreferences(QString preferencesId);
    QCoro::Task<> updateDisplayPreferences(nlohmann::ordered_json preferences,
                                           QString preferencesId);

    // "statusCode=<status>, response=<body, at most 500 characters>".
    static QString authRawDetail(int statusCode, const ApiResponse& response);

private:
    // The sign-in's mapping of a failed request.
    ApiException _handleAuthError(const HttpFailure& failure) const;
    // The sign-in's message for a reply with an unexpected status.
    static QString _authFriendlyMessage(int statusCode, const ApiResponse& response);
};
