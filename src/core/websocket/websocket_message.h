#pragma once

#include <QMetaType>
#include <QString>
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <nlohmann/json_fwd.hpp>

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

// A frame's optional data as decoded, read like a std::optional<Json>. The
// value sits behind a pointer, so a file that only passes messages on needs no
// JSON, and copies (every queued signal makes one) share the one tree.
class MessageData {
public:
    MessageData() noexcept = default;
    MessageData(std::nullopt_t) noexcept {}
    MessageData(Json value);
    // From a std::optional<Json> (a template, so that naming the optional does
    // not need the full Json here).
    template <typename Optional>
    requires std::same_as<std::remove_cvref_t<Optional>, std::optional<Json>> MessageData(
        Optional&& value) {
        if (value) {
            *this = MessageData(std::forward<Optional>(value).value());
        }
    }

    bool has_value() const noexcept { return _value != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    const Json& operator*() const noexcept { return *_value; }
    const Json* operator->() const noexcept { return _value.get(); }

private:
    std::shared_ptr<const Json> _value;
};

// One frame of the session WebSocket: a type and optional data kept as decoded.
struct WebSocketMessage {
    SessionMessageType type = SessionMessageType::unknown;
    MessageData data;
    // Receive order given by the manager (0 for messages built locally). Lets a
    // listener that hears the same frame by two routes recognise it.
    quint64 sequence = 0;

    WebSocketMessage() = default;
    WebSocketMessage(SessionMessageType t) : type(t) {}
    WebSocketMessage(SessionMessageType t, MessageData d) : type(t), data(std::move(d)) {}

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
    const Json* object() const;
};

}  // namespace websocket

Q_DECLARE_METATYPE(websocket::WebSocketMessage)
