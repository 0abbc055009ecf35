#pragma once

#include <QString>
#include <optional>

#include "core/utils/json_read.h"

namespace api {

// One entry of the public user list on the login page.
struct PublicUser {
    QString id;
    QString name;
    bool hasPassword = false;
    std::optional<QString> primaryImageTag;

    static PublicUser fromJson(json::Object o);

    bool operator==(const PublicUser&) const = default;
};

// The public system information, used to probe a server address.
struct PublicSystemInfo {
    QString id;
    QString serverName;
    QString version;
    std::optional<QString> localAddress;
    std::optional<QString> wanAddress;

    static PublicSystemInfo fromJson(json::Object o);

    bool operator==(const PublicSystemInfo&) const = default;
};

}  // namespace api
