#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/utils/json_read.h"

namespace domain {

// A top-level library view of the user.
struct MediaLibrary {
    QString id;
    QString name;
    QString collectionType;  // "movies", "tvshows", ...; "" for mixed content
    std::optional<QString> imageTag;
    std::optional<int64_t> itemCount;
    std::optional<QString> serverId;
    std::optional<QString> primaryImageTag;  // only the top-level "PrimaryImageTag"

    // Throws JsonTypeError when a key holds a value of another JSON type.
    static MediaLibrary fromJson(json::Object o);
    static MediaLibrary fromJsonText(std::string_view text);
    nlohmann::ordered_json toJson() const;
    QString toJsonText() const;

    template <typename F>
    MediaLibrary copyWith(F&& change) const {
        MediaLibrary copy = *this;
        change(copy);
        return copy;
    }
    bool operator==(const MediaLibrary&) const = default;
};

nlohmann::ordered_json mediaLibrariesToJson(const QList<MediaLibrary>& libraries);
QList<MediaLibrary> mediaLibrariesFromJson(json::Array a);

}  // namespace domain
