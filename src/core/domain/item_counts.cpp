/*
 * Turns the four counts into a JSON object that keeps this member order and includes zeros.
 */
#include "core/domain/item_counts.h"

#include "core/foundation/ordered_json.h"

namespace domain {

nlohmann::ordered_json ItemCounts::toJson() const {
    nlohmann::ordered_json j;
    j["MovieCount"] = movieCount;
    j["SeriesCount"] = seriesCount;
    j["EpisodeCount"] = episodeCount;
    j["ItemCount"] = itemCount;
    return j;
}

}  // namespace domain
