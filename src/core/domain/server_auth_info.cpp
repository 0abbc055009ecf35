/*
 * Builds the signed-out record and writes any record as a JSON object, turning absent texts into
 * null through one helper.
 */
#include "core/domain/server_auth_info.h"

#include "core/foundation/ordered_json.h"

namespace domain {

namespace {

nlohmann::ordered_json textOrNull(const std::optional<QString>& value) {
    if (!value) {
        return nullptr;
    }
    return value->toStdString();
}

}  // namespace

ServerAuthInfo ServerAuthInfo::loggedOut(const QString& serverId) {
    // The defaults already mean signed out: no token, no user and isLoggedIn false.
    ServerAuthInfo info;
    info.serverId = serverId;
    return info;
}

nlohmann::ordered_json ServerAuthInfo::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["serverId"] = serverId.toStdString();
    j["accessToken"] = textOrNull(accessToken);
    j["userId"] = textOrNull(userId);
    j["userName"] = textOrNull(userName);
    if (lastLoginAt) {
        // A UTC time ends in "Z", while a local one is written without any zone.
        j["lastLoginAt"] = lastLoginAt->toIso8601().toStdString();
    } else {
        j["lastLoginAt"] = nullptr;
    }
    j["isLoggedIn"] = isLoggedIn;
    return j;
}

}  // namespace domain
