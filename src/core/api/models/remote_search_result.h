#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/domain/text_map.h"
#include "core/utils/json_read.h"

namespace api {

// One hit of the server's search of remote metadata providers; sent back as it
// is to apply an identification.
struct RemoteSearchResult {
    QString
        id;  // never empty: made up from the provider ids or the name when the server sends none
    QString name;
    std::optional<QString> overview;
    std::optional<int64_t> year;  // "Year", else "ProductionYear"
    std::optional<QString> imageUrl;
    std::optional<QString> backdropImageUrl;
    std::optional<QStringList> genres;
    std::optional<double> communityRating;
    std::optional<domain::TextMap> providerIds;
    std::optional<QString> searchProviderName;
    std::optional<QString> disambiguationComment;
    std::optional<QString> gameSystem;
    std::optional<QString> albumArtist;

    // `nowMs` stamps an id made up from the name, so two readings of such a hit differ.
    static RemoteSearchResult fromJson(json::Object o,
                                       int64_t nowMs = QDateTime::currentMSecsSinceEpoch());
    // The year only under "Year".
    nlohmann::ordered_json toJson() const;

    bool operator==(const RemoteSearchResult&) const = default;
};

}  // namespace api
