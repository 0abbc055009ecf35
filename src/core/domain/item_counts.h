/*
 * Holds four item totals that start at zero, compare member by member and convert to JSON.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace domain {

struct ItemCounts {
    int64_t movieCount = 0;
    int64_t seriesCount = 0;
    int64_t episodeCount = 0;
    int64_t itemCount = 0;

    nlohmann::ordered_json toJson() const;
    bool operator==(const ItemCounts&) const = default;
};

}  // namespace domain
