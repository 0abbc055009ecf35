#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/api/models/media_item.h"
#include "core/api/models/media_item_user_data.h"
#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

namespace api {

// One entry of a series' season list.
struct Season {
    QString id;
    QString name;
    std::optional<int64_t> indexNumber;  // the season number
    QString seriesId;
    std::optional<QString> primaryImageTag;
    std::optional<QString> overview;
    std::optional<int64_t> productionYear;
    std::optional<ZirvDateTime> premiereDate;  // lenient: only a date text counts
    std::optional<QString> seriesName;
    std::optional<int64_t> childCount;  // number of episodes

    static Season fromJson(json::Object o);
    // "IndexNumber" always, null when absent.
    nlohmann::ordered_json toJson() const;

    bool operator==(const Season&) const = default;
};

// One entry of a series' episode list.
struct Episode {
    QString id;
    QString name;
    std::optional<int64_t> indexNumber;        // the episode number
    std::optional<int64_t> parentIndexNumber;  // the season number
    std::optional<QString> overview;
    std::optional<int64_t> runTimeTicks;
    std::optional<QString> primaryImageTag;
    QString seriesId;
    std::optional<QString> seriesName;
    UserData userData;
    std::optional<ZirvDateTime> premiereDate;  // lenient: only a date text counts
    std::optional<int64_t> productionYear;
    std::optional<QStringList> studios;

    static Episode fromJson(json::Object o);
    nlohmann::ordered_json toJson() const;
    // For playing an episode from a list of API episodes.
    MediaItem toMediaItem() const;

    bool operator==(const Episode&) const = default;
};

}  // namespace api
