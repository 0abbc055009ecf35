#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

namespace domain {

// Which of a saved server's addresses to prefer. Stored and carried only: the
// client always connects to ServerConfig::url.
enum class ConnectionMode { auto_, localPriority, remotePriority };

QString connectionModeName(ConnectionMode mode);
// The value whose name equals `name` exactly; any other text gives auto_.
ConnectionMode connectionModeFromName(std::string_view name);

// A server the user has saved. Its JSON form is the stored one: the account
// storage keeps a list of these texts and the sync payload carries them.
struct ServerConfig {
    QString id;  // the saved entry's own id, not the server's
    QString name;
    QString url;
    std::optional<QString> localAddress;
    std::optional<QString> remoteAddress;
    std::optional<QString> serverName;
    std::optional<QString> serverVersion;
    std::optional<QString> serverId;
    std::optional<QString> customName;
    bool isActive = false;
    ZirvDateTime lastUsedAt;
    ConnectionMode connectionPriority = ConnectionMode::auto_;

    // Throws JsonTypeError when "id", "name", "url" or "lastUsedAt" is missing or
    // not a text, when "lastUsedAt" is not an ISO 8601 date, or when another key
    // holds a value of the wrong JSON type.
    static ServerConfig fromJson(json::Object o);
    // The same over the JSON text of one record; text that does not parse or is
    // not an object throws JsonTypeError too.
    static ServerConfig fromJsonText(std::string_view text);

    // All twelve keys, always, in declaration order; absent values as null.
    nlohmann::ordered_json toJson() const;
    QString toJsonText() const;

    // Only given values replace fields; std::nullopt keeps the old one.
    ServerConfig copyWith(std::optional<QString> url = std::nullopt,
                          std::optional<QString> serverName = std::nullopt,
                          std::optional<QString> serverVersion = std::nullopt,
                          std::optional<QString> serverId = std::nullopt,
                          std::optional<QString> customName = std::nullopt,
                          std::optional<bool> isActive = std::nullopt,
                          std::optional<ZirvDateTime> lastUsedAt = std::nullopt) const;

    // How screens and log lines name the server: the user's name for it, else
    // the name the server reports, else the name given when it was added.
    QString displayName() const;

    bool operator==(const ServerConfig&) const = default;
};

}  // namespace domain
