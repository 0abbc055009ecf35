#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/api/models/media_item.h"
#include "core/utils/json_read.h"

namespace api {

// The kind of a movie recommendation category; the category titles depend on it.
enum class RecommendationType {
    similarToRecentlyPlayed,
    similarToLikedItem,
    hasDirectorFromRecentlyPlayed,
    hasActorFromRecentlyPlayed,
    hasLikedDirector,
    hasLikedActor,
};

// Exact match of the wire name ("HasLikedActor"); any other text gives
// similarToRecentlyPlayed.
RecommendationType recommendationTypeFromString(const QString& text);
QString recommendationTypeWireName(RecommendationType type);

// One category of the server's movie recommendations.
struct RecommendationDto {
    QList<MediaItem> items;
    RecommendationType recommendationType = RecommendationType::similarToRecentlyPlayed;
    std::optional<QString> baselineItemName;  // the item the category is based on
    int64_t categoryId = 0;                   // lenient: a decimal text counts, anything else is 0

    static RecommendationDto fromJson(json::Object o);

    bool operator==(const RecommendationDto&) const = default;
};

}  // namespace api
