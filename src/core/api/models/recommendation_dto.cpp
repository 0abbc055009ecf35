#include "core/api/models/recommendation_dto.h"

#include "core/api/models/model_json.h"

namespace api {

using namespace model_json;

namespace {

constexpr RecommendationType kTypes[] = {
    RecommendationType::similarToRecentlyPlayed,
    RecommendationType::similarToLikedItem,
    RecommendationType::hasDirectorFromRecentlyPlayed,
    RecommendationType::hasActorFromRecentlyPlayed,
    RecommendationType::hasLikedDirector,
    RecommendationType::hasLikedActor,
};

}  // namespace

QString recommendationTypeWireName(RecommendationType type) {
    switch (type) {
        case RecommendationType::similarToRecentlyPlayed:
            return QStringLiteral("SimilarToRecentlyPlayed");
        case RecommendationType::similarToLikedItem:
            return QStringLiteral("SimilarToLikedItem");
        case RecommendationType::hasDirectorFromRecentlyPlayed:
            return QStringLiteral("HasDirectorFromRecentlyPlayed");
        case RecommendationType::hasActorFromRecentlyPlayed:
            return QStringLiteral("HasActorFromRecentlyPlayed");
        case RecommendationType::hasLikedDirector:
            return QStringLiteral("HasLikedDirector");
        case RecommendationType::hasLikedActor:
            return QStringLiteral("HasLikedActor");
    }
    return {};
}

RecommendationType recommendationTypeFromString(const QString& text) {
    for (RecommendationType t : kTypes)
        if (recommendationTypeWireName(t) == text)
            return t;
    return RecommendationType::similarToRecentlyPlayed;
}

RecommendationDto RecommendationDto::fromJson(json::Object o) {
    RecommendationDto r;
    if (auto list = lenientList(o, "Items"))
        r.items = mediaItemList(*list);
    r.recommendationType =
        recommendationTypeFromString(JsonRead::sOrEmpty(o, "RecommendationType"));
    r.baselineItemName = JsonRead::s(o, "BaselineItemName");
    auto id = present(o, "CategoryId");
    if (auto value = id ? JsonRead::lenientInteger(*id) : std::nullopt) {
        r.categoryId = *value;
    } else {
        bool ok = false;
        const qlonglong parsed = (id ? textForm(*id) : QString()).toLongLong(&ok, 10);
        r.categoryId = ok ? parsed : 0;
    }
    return r;
}

}  // namespace api
