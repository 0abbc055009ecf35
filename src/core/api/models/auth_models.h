#pragma once

#include <QString>

#include "core/utils/json_read.h"

namespace api {

// The signed-in user as the sign-in and the token check return it.
struct ServerUser {
    QString id;
    QString name;
    bool isAdministrator = false;  // "IsAdministrator" inside "Policy"

    static ServerUser fromJson(json::Object o);

    bool operator==(const ServerUser&) const = default;
};

// The answer to the sign-in by name.
struct AuthResult {
    QString accessToken;
    ServerUser user;  // a missing "User" reads as an empty one

    static AuthResult fromJson(json::Object o);

    bool operator==(const AuthResult&) const = default;
};

}  // namespace api
