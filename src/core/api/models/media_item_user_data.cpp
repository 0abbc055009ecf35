#include "core/api/models/media_item_user_data.h"

#include "core/api/models/model_json.h"

namespace api {

using namespace model_json;

UserData UserData::fromJson(const std::optional<json::Object>& o) {
    return fromJson(o, std::nullopt);
}

UserData UserData::fromJson(const std::optional<json::Object>& o,
                            std::optional<int64_t> positionOverride) {
    UserData u;
    u.playbackPositionTicks = positionOverride;
    if (!o)
        return u;
    u.playCount = JsonRead::i(*o, "PlayCount");
    if (!positionOverride)
        u.playbackPositionTicks = JsonRead::i(*o, "PlaybackPositionTicks");
    u.played = JsonRead::b(*o, "Played");
    u.playedPercentage = lenientReal(*o, "PlayedPercentage");
    u.unplayedItemCount = JsonRead::i(*o, "UnplayedItemCount");
    u.isFavorite = JsonRead::b(*o, "IsFavorite");
    u.lastPlayedDate = lenientDate(*o, "LastPlayedDate");
    return u;
}

nlohmann::ordered_json UserData::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    putOrNull(j, "PlayCount", playCount);
    putIf(j, "PlaybackPositionTicks", playbackPositionTicks);
    putIf(j, "Played", played);
    putIf(j, "PlayedPercentage", playedPercentage);
    putOrNull(j, "UnplayedItemCount", unplayedItemCount);
    putIf(j, "IsFavorite", isFavorite);
    putIf(j, "LastPlayedDate", lastPlayedDate);
    return j;
}

UserData mergedUserData(json::Object item) {
    // Lenient: a top-level value that is no integer in the signed 64-bit range
    // changes nothing, like a zero or negative one.
    std::optional<int64_t> topLevel;
    if (auto e = present(item, "PlaybackPositionTicks"))
        topLevel = JsonRead::lenientInteger(*e);
    if (topLevel && *topLevel <= 0)
        topLevel.reset();
    return UserData::fromJson(lenientObject(item, "UserData"), topLevel);
}

}  // namespace api
