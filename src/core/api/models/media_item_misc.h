#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/api/models/marker_type.h"
#include "core/utils/json_read.h"

namespace api {

// One chapter or marker of an item. Read only: items never write their chapters.
struct Chapter {
    QString name;
    int64_t startPositionTicks = 0;
    std::optional<int64_t> endPositionTicks;
    std::optional<QString> imagePath;
    std::optional<QString> imageTag;
    MarkerType markerType = MarkerType::chapter;

    static Chapter fromJson(json::Object o);
    // The same reading into a default Chapter in place, for the list readers.
    static void read(json::Object o, Chapter& into);
    // A plain chapter is written without "MarkerType".
    nlohmann::ordered_json toJson() const;

    bool operator==(const Chapter&) const = default;
};

// A link to an external site ("IMDb", "TheMovieDb" ...).
struct ExternalUrl {
    QString name;
    QString url;

    static ExternalUrl fromJson(json::Object o);
    // The same reading into a default ExternalUrl in place, for the list readers.
    static void read(json::Object o, ExternalUrl& into);
    nlohmann::ordered_json toJson() const;

    bool operator==(const ExternalUrl&) const = default;
};

// The server's item counters. The other counters of the reply are checked and
// dropped, so a wrongly typed one still fails the reading.
struct ItemCounts {
    int64_t movieCount = 0;
    int64_t seriesCount = 0;
    int64_t episodeCount = 0;
    int64_t itemCount = 0;

    static ItemCounts fromJson(json::Object o);

    bool operator==(const ItemCounts&) const = default;
};

}  // namespace api
