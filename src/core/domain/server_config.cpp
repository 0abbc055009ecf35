/*
 * Reads, writes, copies and names saved server entries. Text is parsed into an object and handed
 * to the object reader, which throws on a bad required field but lets an unknown connection mode
 * fall back to automatic. Writing goes the other way, with the text form being the dumped JSON
 * tree.
 */
#include "core/domain/server_config.h"

#include <string>

#include "core/foundation/ordered_json.h"
#include "core/utils/json_dom.h"

namespace domain {

QString connectionModeName(ConnectionMode mode) {
    switch (mode) {
        case ConnectionMode::localPriority:
            return QStringLiteral("localPriority");
        case ConnectionMode::remotePriority:
            return QStringLiteral("remotePriority");
        case ConnectionMode::auto_:
            // Leaves the switch to share the final return with values outside the enumerators.
            break;
    }
    return QStringLiteral("auto");
}

ConnectionMode connectionModeFromName(std::string_view name) {
    if (name == "localPriority") {
        return ConnectionMode::localPriority;
    }
    if (name == "remotePriority") {
        return ConnectionMode::remotePriority;
    }
    return ConnectionMode::auto_;
}

namespace {

// Turns an absent value into an exception naming the key, so the fields read through here are
// never silently left blank.
QString requiredText(json::Object o, std::string_view key) {
    auto value = JsonRead::s(o, key);
    if (!value) {
        throw JsonTypeError("ServerConfig: missing text \"" + std::string(key) + '"');
    }
    return *value;
}

nlohmann::ordered_json textOrNull(const std::optional<QString>& value) {
    if (!value) {
        return nullptr;
    }
    return value->toStdString();
}

}  // namespace

ServerConfig ServerConfig::fromJson(json::Object o) {
    ServerConfig c;
    c.id = requiredText(o, "id");
    c.name = requiredText(o, "name");
    c.url = requiredText(o, "url");
    c.localAddress = JsonRead::s(o, "localAddress");
    c.remoteAddress = JsonRead::s(o, "remoteAddress");
    c.serverName = JsonRead::s(o, "serverName");
    c.serverVersion = JsonRead::s(o, "serverVersion");
    c.serverId = JsonRead::s(o, "serverId");
    c.customName = JsonRead::s(o, "customName");
    c.isActive = JsonRead::bFalse(o, "isActive");
    const QString lastUsed = requiredText(o, "lastUsedAt");
    // A date without a zone is read as local time, one with "Z" or an offset as UTC.
    const auto parsed = ZirvDateTime::parseIso(lastUsed);
    if (!parsed) {
        throw JsonTypeError("ServerConfig: \"lastUsedAt\" is not an ISO 8601 date: " +
                            lastUsed.toStdString());
    }
    c.lastUsedAt = *parsed;
    const auto priority = JsonRead::s(o, "connectionPriority");
    // Neither a missing priority nor an unknown name is an error; both give auto_.
    c.connectionPriority =
        priority ? connectionModeFromName(priority->toStdString()) : ConnectionMode::auto_;
    return c;
}

ServerConfig ServerConfig::fromJsonText(std::string_view text) {
    // The parser owns the memory that root and object point into, so it has to live until fromJson
    // has returned.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (auto error = parser.parse(text.data(), text.size()).get(root); error) {
        throw JsonTypeError(std::string("ServerConfig: invalid JSON: ") +
                            simdjson::error_message(error));
    }
    json::Object object;
    // Valid JSON of another kind, such as "[]", parses but is rejected here.
    if (root.get_object().get(object) != simdjson::SUCCESS) {
        throw JsonTypeError("ServerConfig: JSON is not an object");
    }
    return fromJson(object);
}

nlohmann::ordered_json ServerConfig::toJson() const {
    // The ordered type keeps insertion order, so the order of these assignments is the order of
    // the keys in the stored text.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = id.toStdString();
    j["name"] = name.toStdString();
    j["url"] = url.toStdString();
    j["localAddress"] = textOrNull(localAddress);
    j["remoteAddress"] = textOrNull(remoteAddress);
    j["serverName"] = textOrNull(serverName);
    j["serverVersion"] = textOrNull(serverVersion);
    j["serverId"] = textOrNull(serverId);
    j["customName"] = textOrNull(customName);
    j["isActive"] = isActive;
    j["lastUsedAt"] = lastUsedAt.toIso8601().toStdString();
    j["connectionPriority"] = connectionModeName(connectionPriority).toStdString();
    return j;
}

QString ServerConfig::toJsonText() const {
    return QString::fromStdString(toJson().dump());
}

// Since std::nullopt means "keep", an optional field can't be cleared here, only replaced. Passing
// an empty customName still has a use: displayName() skips empty texts and moves on to the
// server's name. The id, name, both addresses and the connection priority are always carried over.
ServerConfig ServerConfig::copyWith(std::optional<QString> url, std::optional<QString> serverName,
                                    std::optional<QString> serverVersion,
                                    std::optional<QString> serverId,
                                    std::optional<QString> customName, std::optional<bool> isActive,
                                    std::optional<ZirvDateTime> lastUsedAt) const {
    ServerConfig c = *this;
    if (url) {
        c.url = *url;
    }
    if (serverName) {
        c.serverName = *serverName;
    }
    if (serverVersion) {
        c.serverVersion = *serverVersion;
    }
    if (serverId) {
        c.serverId = *serverId;
    }
    if (customName) {
        c.customName = *customName;
    }
    if (isActive) {
        c.isActive = *isActive;
    }
    if (lastUsedAt) {
        c.lastUsedAt = *lastUsedAt;
    }
    return c;
}

// Empty counts as absent for the first two choices: customName "" with serverName "Home" gives
// "Home". The last choice is returned as it is, even when empty.
QString ServerConfig::displayName() const {
    if (customName && !customName->isEmpty()) {
        return *customName;
    }
    if (serverName && !serverName->isEmpty()) {
        return *serverName;
    }
    return name;
}

}  // namespace domain
