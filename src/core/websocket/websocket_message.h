#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

#include "core/foundation/ordered_json.h"

namespace websocket {

// The message types the app knows, in the order type names are matched.
enum class SessionMessageType {
    unknown,
    forceKeepAlive,
    generalCommand,
    userDataChanged,
    sessions,
    play,
    syncPlayCommand,
    syncPlayGroupUpdate,
    playstate,
    restartRequired,
    serverShuttingDown,
    serverRestarting,
    libraryChanged,
    userDeleted,
    userUpdated,
    seriesTimerCreated,
    seriesTimerCancelled,
    timerCreated,
    timerCancelled,
    refreshProgress,
    scheduledTasksInfo,
    packageInstallationCancelled,
    packageInstallationFailed,
    packageInstallationCompleted,
    packageInstalling,
    packageUninstalled,
    activityLogEntry,
    liveTvInfo,
    activityLogEntryStart,
    activityLogEntryStop,
    sessionsStart,
    sessionsStop,
    scheduledTasksInfoStart,
    scheduledTasksInfoStop,
    keepAlive,
    playbackStopped,
    notificationAdded,
    notificationsMarkedRead,
};

inline constexpr int kSessionMessageTypeCount = 38;

// The value name, e.g. "libraryChanged".
QString valueName(SessionMessageType type);
// The name on the wire: the value name with its first letter upper-cased.
QString wireName(SessionMessageType type);
// "SessionMessageType." followed by the value name, for log lines.
QString logText(SessionMessageType type);
// The type whose wire name is exactly `name`, if any (outgoing feed names).
std::optional<SessionMessageType> typeForWireName(const QString& name);

using Json = nlohmann::ordered_json;

// One frame of the session WebSocket: a type and optional data kept as decoded.
struct WebSocketMessage {
    SessionMessageType type = SessionMessageType::unknown;
    std::optional<Json> data;
    // Receive order given by the manager (0 for messages built locally). Lets a
    // listener that hears the same frame by two routes recognise it.
    quint64 sequence = 0;

    WebSocketMessage() = default;
    WebSocketMessage(SessionMessageType t, std::optional<Json> d = std::nullopt)
        : type(t), data(std::move(d)) {}

    Json toJson() const;
    // Throws std::invalid_argument when `wire` is not an object or its
    // "MessageType" is present, not null and not text.
    static WebSocketMessage fromJson(const Json& wire);
    // A frame's text as the manager reads it: refused before any tree is built
    // when nested past jsonscan::kMaxDepth (jsonscan::TooDeepError), then
    // parsed (nlohmann's parse error) and read with fromJson.
    static WebSocketMessage fromText(const QString& text);
    // The frame's text.
    QString toText() const;
    static SessionMessageType parseMessageType(const QString& name);

    // The data when it is a JSON object, else nullptr.
    const Json* object() const { return data && data->is_object() ? &*data : nullptr; }
};

}  // namespace websocket

Q_DECLARE_METATYPE(websocket::WebSocketMessage)
