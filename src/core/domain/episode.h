#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/domain/media_item.h"
#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

namespace domain {

// An episode in a series' episode list.
struct Episode {
    QString id;
    QString name;
    int64_t indexNumber = 0;
    QString seriesId;
    std::optional<QString> seriesName;
    std::optional<int64_t> parentIndexNumber;
    std::optional<QString> overview;
    std::optional<int64_t> runtime;  // whole minutes
    std::optional<QString> primaryImageTag;
    std::optional<int64_t> playbackPositionTicks;
    bool played = false;
    bool isFavorite = false;
    std::optional<ZirvDateTime> premiereDate;
    std::optional<double> playedPercentage;
    std::optional<ZirvDateTime> lastPlayedDate;
    std::optional<QStringList> studios;
    std::optional<int64_t> productionYear;

    // Throws JsonTypeError when a key holds a value of another JSON type
    // ("Played" and "IsFavorite" inside "UserData" included).
    static Episode fromJson(json::Object o);
    static Episode fromJsonText(std::string_view text);
    nlohmann::ordered_json toJson() const;
    QString toJsonText() const;

    std::optional<DomainUserData> userData() const;
    MediaItem toMediaItem() const;

    template <typename F>
    Episode copyWith(F&& change) const {
        Episode copy = *this;
        change(copy);
        return copy;
    }
    bool operator==(const Episode&) const = default;
};

}  // namespace domain
