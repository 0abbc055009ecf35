/*
 * Declares the season record, a plain value with JSON conversions, a copy helper and
 * member-by-member equality.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

namespace domain {

struct Season {
    QString id;
    QString name;
    // Zero also stands for a number that was missing from the JSON, so the two cases can't be told
    // apart later.
    int64_t indexNumber = 0;
    std::optional<QString> primaryImageTag;
    std::optional<QString> seriesId;
    std::optional<QString> seriesName;
    std::optional<int64_t> childCount;  // number of episodes
    std::optional<QString> serverId;
    std::optional<QString> overview;
    std::optional<int64_t> productionYear;
    std::optional<ZirvDateTime> premiereDate;

    // Throws JsonTypeError when a key holds a value of another JSON type.
    static Season fromJson(json::Object o);
    static Season fromJsonText(std::string_view text);
    nlohmann::ordered_json toJson() const;
    QString toJsonText() const;

    // The callable receives the copy by reference and edits it in place; its return value is
    // ignored and this object stays unchanged.
    template <typename F>
    Season copyWith(F&& change) const {
        Season copy = *this;
        change(copy);
        return copy;
    }
    bool operator==(const Season&) const = default;
};

}  // namespace domain
