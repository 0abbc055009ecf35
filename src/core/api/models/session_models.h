#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/domain/text_map.h"
#include "core/utils/json_read.h"

namespace api {

// The play state of a session; also read alone from the "Sessions" messages.
struct PlayerStateInfo {
    std::optional<int64_t> positionTicks;
    std::optional<bool> isPaused;
    std::optional<bool> isMuted;
    std::optional<int64_t> volumeLevel;

    static PlayerStateInfo fromJson(json::Object o);

    bool operator==(const PlayerStateInfo&) const = default;
};

// The item a session is playing. Keys are read in PascalCase, then lower camel case.
struct BaseItemDto {
    std::optional<QString> id;
    std::optional<QString> type;
    std::optional<QString> name;
    std::optional<QString> seriesName;
    std::optional<int64_t> indexNumber;
    std::optional<int64_t> parentIndexNumber;
    std::optional<int64_t> runTimeTicks;
    std::optional<QString> seriesId;
    // The "Primary" of "ImageTags", else the flat "PrimaryImageTag" some replies carry.
    std::optional<QString> primaryImageTag;
    std::optional<QString> seriesPrimaryImageTag;

    static BaseItemDto fromJson(json::Object o);

    bool operator==(const BaseItemDto&) const = default;
};

// Checked and dropped: their keys must have the right types but nothing is kept.
struct TranscodingInfo {
    static TranscodingInfo fromJson(json::Object o);
};
struct SessionUserInfo {
    static SessionUserInfo fromJson(json::Object o);
};

// One session on the server, as the session list delivers it.
struct SessionSessionInfo {
    std::optional<PlayerStateInfo> playState;
    std::optional<QString> id;  // used in the control addresses
    std::optional<QString> client;
    std::optional<QString> deviceName;
    std::optional<QString> deviceType;
    std::optional<QString> deviceId;
    std::optional<BaseItemDto> nowPlayingItem;
    std::optional<QStringList> supportedCommands;
    std::optional<bool> supportsRemoteControl;

    static SessionSessionInfo fromJson(json::Object o);

    bool operator==(const SessionSessionInfo&) const = default;
};

// Asks another session to play items.
struct PlayRequest {
    std::optional<QString> controllingUserId;
    std::optional<QString> mediaSourceId;
    std::optional<int64_t> startPositionTicks;
    QStringList itemIds;
    QString playCommand = QStringLiteral("PlayNow");

    // "ItemIds" as one text, the ids joined with ",".
    nlohmann::ordered_json toJson() const;
};

// A transport command to another session.
struct PlaystateRequest {
    QString command;  // also the last segment of the command's address
    std::optional<int64_t> seekPositionTicks;
    std::optional<QString> controllingUserId;

    nlohmann::ordered_json toJson() const;
};

// A general command to another session ("SetVolume" with "Volume").
struct GeneralCommand {
    QString name;
    domain::TextMap arguments;

    // "SetVolume" with the volume rounded to a whole number, as text.
    static GeneralCommand setVolume(double volume);
    nlohmann::ordered_json toJson() const;
};

}  // namespace api
