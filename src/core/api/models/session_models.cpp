/*
 * Reads the JSON of sessions into structs and writes the commands for other sessions as JSON.
 * Reading starts in SessionSessionInfo::fromJson, which hands nested objects to the readers of the
 * play state, the playing item, the users and the transcoding state. Many reads drop their result:
 * they are there for the type check, so removing one loosens what a reply may contain. The writers
 * fill ordered objects, so keys go out in the order of the statements.
 */
#include "core/api/models/session_models.h"
#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"

#include <QtGlobal>

namespace api {

using namespace model_json;

namespace {

// A list whose every element must be a text.
std::optional<QStringList> strictTexts(json::Object o, std::string_view key) {
    // No list gives nullopt while an empty list gives an empty QStringList, so callers can tell
    // the two apart.
    auto list = JsonRead::l(o, key);
    if (!list)
        return std::nullopt;
    QStringList out;
    for (json::Element e : *list) {
        // One wrong element rejects the whole list: ["Play", 3] throws instead of yielding just
        // "Play".
        if (!e.is_string())
            throw JsonTypeError("JSON key \"" + std::string(key) +
                                "\": expected a list of strings");
        out.append(textForm(e));
    }
    return out;
}

}  // namespace

PlayerStateInfo PlayerStateInfo::fromJson(json::Object o) {
    PlayerStateInfo p;
    p.positionTicks = JsonRead::i(o, "PositionTicks");
    p.isPaused = JsonRead::b(o, "IsPaused");
    p.isMuted = JsonRead::b(o, "IsMuted");
    p.volumeLevel = JsonRead::i(o, "VolumeLevel");
    // From here on the results are dropped; a wrong type under one of these keys still fails the
    // read.
    JsonRead::b(o, "CanSeek");
    JsonRead::i(o, "AudioStreamIndex");
    JsonRead::i(o, "SubtitleStreamIndex");
    JsonRead::s(o, "MediaSourceId");
    JsonRead::s(o, "PlayMethod");
    JsonRead::s(o, "RepeatMode");
    JsonRead::i(o, "SubtitleOffset");
    JsonRead::b(o, "Shuffle");
    JsonRead::n(o, "PlaybackRate");
    return p;
}

BaseItemDto BaseItemDto::fromJson(json::Object o) {
    BaseItemDto b;
    b.id = sCamel(o, "Id");
    b.type = sCamel(o, "Type");
    b.name = sCamel(o, "Name");
    b.seriesName = sCamel(o, "SeriesName");
    b.indexNumber = iCamel(o, "IndexNumber");
    b.parentIndexNumber = iCamel(o, "ParentIndexNumber");
    b.runTimeTicks = iCamel(o, "RunTimeTicks");
    b.seriesId = sCamel(o, "SeriesId");
    b.primaryImageTag = sCamel(o, "PrimaryImageTag");
    // "ImageTags" holds an object, so both spellings are tried by hand; the second is looked up
    // only when the first gives no object.
    std::optional<json::Object> tags = JsonRead::m(o, "ImageTags");
    if (!tags)
        tags = JsonRead::m(o, "imageTags");
    // Must follow the flat tag read above, because the nested one wins: flat "a" with nested "b"
    // gives "b". Without a nested "Primary" the flat value stays.
    if (tags) {
        if (auto primary = JsonRead::s(*tags, "Primary"))
            b.primaryImageTag = primary;
    }
    b.seriesPrimaryImageTag = sCamel(o, "SeriesPrimaryImageTag");
    sCamel(o, "ServerId");
    return b;
}

// The returned struct is empty; what counts for the caller is whether a read throws on the way.
TranscodingInfo TranscodingInfo::fromJson(json::Object o) {
    for (std::string_view key : {"AudioCodec", "VideoCodec", "Container"})
        JsonRead::s(o, key);
    JsonRead::b(o, "IsVideoDirect");
    JsonRead::b(o, "IsAudioDirect");
    JsonRead::i(o, "Bitrate");
    JsonRead::n(o, "Framerate");
    JsonRead::n(o, "CompletionPercentage");
    for (std::string_view key : {"Width", "Height", "AudioChannels"})
        JsonRead::i(o, key);
    strictTexts(o, "TranscodeReasons");
    return {};
}

SessionUserInfo SessionUserInfo::fromJson(json::Object o) {
    JsonRead::s(o, "UserId");
    JsonRead::s(o, "UserName");
    JsonRead::i(o, "UserInternalId");
    return {};
}

SessionSessionInfo SessionSessionInfo::fromJson(json::Object o) {
    SessionSessionInfo s;
    // The reader runs only when the object is there, so a session without "PlayState" has no
    // playState at all rather than one with every field unset. The same holds for "NowPlayingItem"
    // below.
    if (auto state = JsonRead::m(o, "PlayState"))
        s.playState = PlayerStateInfo::fromJson(*state);
    s.id = JsonRead::s(o, "Id");
    s.client = JsonRead::s(o, "Client");
    s.deviceName = JsonRead::s(o, "DeviceName");
    s.deviceType = JsonRead::s(o, "DeviceType");
    s.deviceId = JsonRead::s(o, "DeviceId");
    if (auto item = JsonRead::m(o, "NowPlayingItem"))
        s.nowPlayingItem = BaseItemDto::fromJson(*item);
    s.supportedCommands = strictTexts(o, "SupportedCommands");
    s.supportsRemoteControl = JsonRead::b(o, "SupportsRemoteControl");

    // Checked and dropped.
    if (auto users = JsonRead::l(o, "AdditionalUsers")) {
        for (json::Element e : *users) {
            // Tested before get_object so that the error names the key the wrong element was found
            // under.
            if (!e.is_object())
                throw JsonTypeError("JSON key \"AdditionalUsers\": expected a list of objects");
            SessionUserInfo::fromJson(json::Object(e.get_object()));
        }
    }
    for (std::string_view key :
         {"RemoteEndPoint", "Protocol", "PlaylistItemId", "ServerId", "UserId", "PartyId",
          "UserName", "UserPrimaryImageTag", "ApplicationVersion", "AppIconUrl"})
        JsonRead::s(o, key);
    strictTexts(o, "PlayableMediaTypes");
    JsonRead::i(o, "PlaylistIndex");
    JsonRead::i(o, "PlaylistLength");
    JsonRead::i(o, "InternalDeviceId");
    lenientDate(o, "LastActivityDate");  // never fails, and is not kept
    if (auto info = JsonRead::m(o, "TranscodingInfo"))
        TranscodingInfo::fromJson(*info);
    return s;
}

nlohmann::ordered_json PlayRequest::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    putIf(j, "ControllingUserId", controllingUserId);
    putIf(j, "MediaSourceId", mediaSourceId);
    putIf(j, "StartPositionTicks", startPositionTicks);
    // Written even when there are no ids, then as an empty text. The ids "12" and "15" become
    // "12,15".
    j["ItemIds"] = str(itemIds.join(u','));
    j["PlayCommand"] = str(playCommand);
    return j;
}

nlohmann::ordered_json PlaystateRequest::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Command"] = str(command);
    putIf(j, "SeekPositionTicks", seekPositionTicks);
    putIf(j, "ControllingUserId", controllingUserId);
    return j;
}

// The arguments are texts, so the number is converted here: 54.4 gives "54" and 54.5 gives "55".
GeneralCommand GeneralCommand::setVolume(double volume) {
    return {QStringLiteral("SetVolume"),
            {{QStringLiteral("Volume"), QString::number(qRound64(volume))}}};
}

nlohmann::ordered_json GeneralCommand::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Name"] = str(name);
    j["Arguments"] = object(arguments);
    return j;
}

}  // namespace api
