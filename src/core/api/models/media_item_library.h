#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/utils/json_read.h"

namespace domain {
struct MediaLibrary;
}

namespace api {

// One of the user's views, that is a library.
struct MediaLibrary {
    QString id;
    QString name;
    std::optional<QString> collectionType;   // "movies", "tvshows" ...
    std::optional<QString> imageTag;         // "ImageTag", else "Primary" in "ImageTags"
    std::optional<QString> primaryImageTag;  // "PrimaryImageTag", else "Primary" in "ImageTags"

    static MediaLibrary fromJson(json::Object o);
    nlohmann::ordered_json toJson() const;
    // Both tags take the domain library's image tag; its count and server are not carried.
    static MediaLibrary fromDomain(const domain::MediaLibrary& library);

    bool operator==(const MediaLibrary&) const = default;
};

}  // namespace api
