#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include "core/foundation/ordered_json.h"

#include "core/domain/server_config.h"

// A document that breaks the reading rules of the transfer document, or a
// setting whose value is not of its key's type. Nothing has been written when
// it is raised; its text reaches the user as it stands.
class SyncPayloadError : public std::runtime_error {
public:
    explicit SyncPayloadError(const std::string& message) : std::runtime_error(message) {}
};

// One server's sign-in as the document carries it.
struct AuthEntry {
    QString accessToken;
    QString userId;
    std::optional<QString> userName;
    bool isAdmin = false;

    // "accessToken" and "userId" must be texts; "userName" may be absent or
    // null; "isAdmin" absent or null reads as false. Throws SyncPayloadError.
    static AuthEntry fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;
    bool operator==(const AuthEntry&) const = default;
};

// The one document in which settings and accounts leave an installation and
// arrive at another (backup files, WebDAV, the LAN transfer).
struct SyncPayload {
    int version = 1;
    QString createdAt;
    QString sourceDeviceId;
    std::optional<QString> activeServerId;
    QList<domain::ServerConfig> serverConfigs;
    // In the document's order, keyed by saved server id.
    QList<std::pair<QString, AuthEntry>> authEntries;
    // As the document holds it: an object (empty when absent), values of any type.
    nlohmann::ordered_json settings;

    SyncPayload();

    // Reads the whole document or nothing: nothing is converted from one JSON
    // type to another, and any violation throws SyncPayloadError.
    static SyncPayload fromJson(const nlohmann::ordered_json& object);
    // Top-level keys in the order version, createdAt, sourceDeviceId,
    // activeServerId, serverConfigs, authEntries, settings; nulls written.
    nlohmann::ordered_json toJson() const;
};

// The settings a document carries: 64 keys, each read and written with one
// type. Every other key of the settings file stays on the device.
enum class SyncSettingType { string, boolean, integer, real, stringList };

struct SyncSettingKey {
    const char* key;
    SyncSettingType type;
};

// The 64 keys in the order a document lists them.
const QList<SyncSettingKey>& syncSettingKeys();
// The type of a carried key; none for a key that is not carried.
std::optional<SyncSettingType> syncSettingType(const QString& key);
// "string", "boolean", "integer", "double" or "string list".
QString syncSettingTypeName(SyncSettingType type);
