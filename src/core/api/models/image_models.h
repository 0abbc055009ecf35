#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/utils/json_read.h"

namespace api {

// Which image types the image editor offers for an item type.
struct ImageTypeMapping {
    // Exact, case-sensitive match of the server's type name.
    static QStringList forItemType(const QString& itemType);
};

// One image an item has.
struct ItemImageInfo {
    QString imageType;
    std::optional<int64_t> imageIndex;
    std::optional<QString> imageTag;
    std::optional<QString> filename;
    std::optional<int64_t> height;
    std::optional<int64_t> width;

    static ItemImageInfo fromJson(json::Object o);

    bool operator==(const ItemImageInfo&) const = default;
};

// One candidate image offered by the server's image providers.
struct RemoteImageInfo {
    QString providerName;
    QString url;
    std::optional<int64_t> height;
    std::optional<int64_t> width;
    std::optional<double> communityRating;
    std::optional<int64_t> voteCount;
    QString language;
    QString type = QStringLiteral("Primary");

    static RemoteImageInfo fromJson(json::Object o);

    bool operator==(const RemoteImageInfo&) const = default;
};

struct RemoteImageProviderInfo {
    QString name;

    static RemoteImageProviderInfo fromJson(json::Object o);

    bool operator==(const RemoteImageProviderInfo&) const = default;
};

}  // namespace api
