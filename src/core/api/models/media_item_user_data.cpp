/*
 * Reads an item's play state from JSON into a UserData record and writes it back. The merge
 * functions look at both the item's top level and its "UserData" object, turn a usable top-level
 * position into an override, and pass both to the two-argument fromJson. That reader finds all its
 * members through one key table.
 */
#include "core/api/models/media_item_user_data.h"

#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"
#include "core/utils/json_key_table.h"

namespace api {

using namespace model_json;

UserData UserData::fromJson(const std::optional<json::Object>& o) {
    return fromJson(o, std::nullopt);
}

namespace {

constexpr auto kUserDataKeys = json::keyTable({"PlayCount", "PlaybackPositionTicks", "Played",
                                               "PlayedPercentage", "UnplayedItemCount",
                                               "IsFavorite", "LastPlayedDate"});

// Being consteval, the name is resolved while compiling, so a read costs no text comparison for
// it. A name for which field() yields no constant stops the build.
consteval size_t k(std::string_view name) {
    return kUserDataKeys.field(name);
}

}  // namespace

UserData UserData::fromJson(const std::optional<json::Object>& o,
                            std::optional<int64_t> positionOverride) {
    UserData u;
    // Set before the early return, so a position survives a missing object: an override of 5000
    // with no object gives a record with only the position 5000.
    u.playbackPositionTicks = positionOverride;
    if (!o)
        return u;
    const json::Members x(*o, kUserDataKeys);
    u.playCount = JsonRead::integer(x[k("PlayCount")], "PlayCount");
    if (!positionOverride)
        u.playbackPositionTicks =
            JsonRead::integer(x[k("PlaybackPositionTicks")], "PlaybackPositionTicks");
    u.played = JsonRead::boolean(x[k("Played")], "Played");
    // The percentage and the date use the lenient readers, so a text such as "half" as the
    // percentage gives no value instead of an error.
    u.playedPercentage = lenientReal(x[k("PlayedPercentage")]);
    u.unplayedItemCount = JsonRead::integer(x[k("UnplayedItemCount")], "UnplayedItemCount");
    u.isFavorite = JsonRead::boolean(x[k("IsFavorite")], "IsFavorite");
    u.lastPlayedDate = lenientDate(x[k("LastPlayedDate")]);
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
    return mergedUserData(present(item, "PlaybackPositionTicks"), present(item, "UserData"));
}

UserData mergedUserData(const std::optional<json::Element>& position,
                        const std::optional<json::Element>& userData) {
    // Lenient: a top-level value that is no integer in the signed 64-bit range
    // changes nothing, like a zero or negative one.
    std::optional<int64_t> topLevel;
    if (position)
        topLevel = JsonRead::lenientInteger(*position);
    // Clearing the value makes fromJson read the object's own position. With 3000 inside
    // "UserData", a top-level 0 or -1 gives 3000, and a top-level 7000 gives 7000.
    if (topLevel && *topLevel <= 0)
        topLevel.reset();
    return UserData::fromJson(lenientObject(userData), topLevel);
}

}  // namespace api
