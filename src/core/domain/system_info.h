#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace domain {

// The public facts of a server.
struct SystemInfo {
    QString id;
    QString serverName;
    QString version;
    std::optional<QString> localAddress;
    std::optional<QString> wanAddress;

    nlohmann::ordered_json toJson() const;
    bool operator==(const SystemInfo&) const = default;
};

}  // namespace domain
