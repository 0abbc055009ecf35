/*
 * Converts session WebSocket frames between text and WebSocketMessage. Incoming text goes through
 * fromText(), which checks the nesting depth, parses, and hands the tree to fromJson(); outgoing
 * messages go through toJson() and are dumped by toText(). Both directions use one name table
 * indexed by the enum's value. Reading ignores the case of a type name, while writing always
 * upper-cases its first letter.
 */
#include "core/websocket/websocket_message.h"

#include <array>
#include <stdexcept>

#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"

namespace websocket {

namespace {

// Entry i must name the enumerator whose value is i, since the functions below cast between index
// and type. The array size catches a surplus entry at compile time, but not a swapped pair, and a
// missing one leaves a null pointer at the end.
constexpr std::array<const char*, kSessionMessageTypeCount> kValueNames = {
    "unknown",
    "forceKeepAlive",
    "generalCommand",
    "userDataChanged",
    "sessions",
    "play",
    "syncPlayCommand",
    "syncPlayGroupUpdate",
    "playstate",
    "restartRequired",
    "serverShuttingDown",
    "serverRestarting",
    "libraryChanged",
    "userDeleted",
    "userUpdated",
    "seriesTimerCreated",
    "seriesTimerCancelled",
    "timerCreated",
    "timerCancelled",
    "refreshProgress",
    "scheduledTasksInfo",
    "packageInstallationCancelled",
    "packageInstallationFailed",
    "packageInstallationCompleted",
    "packageInstalling",
    "packageUninstalled",
    "activityLogEntry",
    "liveTvInfo",
    "activityLogEntryStart",
    "activityLogEntryStop",
    "sessionsStart",
    "sessionsStop",
    "scheduledTasksInfoStart",
    "scheduledTasksInfoStop",
    "keepAlive",
    "playbackStopped",
    "notificationAdded",
    "notificationsMarkedRead",
};

}  // namespace

// The cast to size_t turns a negative value into a huge one, so a single comparison rejects
// everything outside the table with a null string.
QString valueName(SessionMessageType type) {
    const auto index = static_cast<size_t>(type);
    return index < kValueNames.size() ? QString::fromLatin1(kValueNames[index]) : QString();
}

QString wireName(SessionMessageType type) {
    QString name = valueName(type);
    // An out-of-range type has an empty name, with no first character to replace.
    if (!name.isEmpty()) {
        name[0] = name[0].toUpper();
    }
    return name;
}

QString logText(SessionMessageType type) {
    return QStringLiteral("SessionMessageType.") + valueName(type);
}

// Case matters here, unlike in parseMessageType(): "LibraryChanged" is found, "libraryChanged" is
// not. "Unknown" yields the type unknown, not nullopt.
std::optional<SessionMessageType> typeForWireName(const QString& name) {
    for (int i = 0; i < kSessionMessageTypeCount; ++i) {
        const auto type = static_cast<SessionMessageType>(i);
        if (wireName(type) == name) {
            return type;
        }
    }
    return std::nullopt;
}

MessageData::MessageData(Json value) : _value(std::make_shared<const Json>(std::move(value))) {}

// The pointer leads into the shared tree, so it is valid only while some copy of the data holds
// that tree.
const Json* WebSocketMessage::object() const {
    return data && data->is_object() ? &*data : nullptr;
}

QString WebSocketMessage::toText() const {
    return QString::fromStdString(toJson().dump());
}

// "LibraryChanged" and "librarychanged" both match entry 12. An empty or unlisted name gives
// unknown instead of an error.
SessionMessageType WebSocketMessage::parseMessageType(const QString& name) {
    const QString wanted = name.toLower();
    for (int i = 0; i < kSessionMessageTypeCount; ++i) {
        if (QString::fromLatin1(kValueNames[i]).toLower() == wanted) {
            return static_cast<SessionMessageType>(i);
        }
    }
    return SessionMessageType::unknown;
}

Json WebSocketMessage::toJson() const {
    Json wire = Json::object();
    wire["MessageType"] = wireName(type).toStdString();
    // Without data the key is left out; data that holds a JSON null is still written, as "Data":
    // null.
    if (data) {
        wire["Data"] = *data;
    }
    return wire;
}

WebSocketMessage WebSocketMessage::fromText(const QString& text) {
    const std::string utf8 = text.toStdString();
    // A frame nested past the limit is refused before the parser builds any of it:
    // the tree's copies and its writing would recurse once per level.
    jsonscan::checkDepth(utf8);
    return fromJson(Json::parse(utf8));
}

WebSocketMessage WebSocketMessage::fromJson(const Json& wire) {
    if (!wire.is_object()) {
        throw std::invalid_argument("WebSocket frame is not a JSON object");
    }
    QString name;
    // A missing or null type leaves the name empty, which becomes unknown.
    if (const auto it = wire.find("MessageType"); it != wire.end() && !it->is_null()) {
        if (!it->is_string()) {
            throw std::invalid_argument("MessageType is not text");
        }
        name = QString::fromStdString(it->get<std::string>());
    }
    WebSocketMessage message(parseMessageType(name));
    if (const auto it = wire.find("Data"); it != wire.end()) {
        message.data = *it;
    }
    return message;
}

}  // namespace websocket
