#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

namespace api {

// An item's play state for the signed-in user, as the server sends it.
struct UserData {
    std::optional<int64_t> playCount;
    std::optional<int64_t> playbackPositionTicks;
    std::optional<bool> played;
    std::optional<double> playedPercentage;  // lenient: any number
    std::optional<int64_t> unplayedItemCount;
    std::optional<bool> isFavorite;
    std::optional<ZirvDateTime> lastPlayedDate;  // lenient: unparsable gives none

    // Reading nothing gives a record with every value absent.
    static UserData fromJson(const std::optional<json::Object>& o);
    // The item readers merge a top-level position into the play state: when given,
    // it stands in for "PlaybackPositionTicks", which is then not read.
    static UserData fromJson(const std::optional<json::Object>& o,
                             std::optional<int64_t> positionOverride);
    // "PlayCount" and "UnplayedItemCount" always (null when absent), the rest when set.
    nlohmann::ordered_json toJson() const;

    bool operator==(const UserData&) const = default;
};

// Reads "UserData" (lenient: not an object counts as missing) merged with a
// top-level "PlaybackPositionTicks" that is an integer greater than 0.
UserData mergedUserData(json::Object item);
// The same on the two members already found (missing or null as nothing).
UserData mergedUserData(const std::optional<json::Element>& position,
                        const std::optional<json::Element>& userData);

}  // namespace api
