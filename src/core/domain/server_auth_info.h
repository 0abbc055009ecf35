#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/foundation/date_time.h"

namespace domain {

// The sign-in record of one saved server, assembled from the per-server keys of
// the account storage. Signed in means isLoggedIn with both token and user id.
struct ServerAuthInfo {
    QString serverId;  // the id of the saved entry
    std::optional<QString> accessToken;
    std::optional<QString> userId;
    std::optional<QString> userName;
    std::optional<ZirvDateTime> lastLoginAt;
    bool isLoggedIn = false;

    // A server without a stored sign-in.
    static ServerAuthInfo loggedOut(const QString& serverId);

    // Every key always present, absent values as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ServerAuthInfo&) const = default;
};

}  // namespace domain
