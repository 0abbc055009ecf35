#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/utils/json_read.h"

namespace api {

// One subtitle found by the server's subtitle providers.
struct RemoteSubtitleInfo {
    QString id;
    QString name;
    std::optional<QString> threeLetterISOLanguageName;
    std::optional<QString> providerName;
    std::optional<QString> format;
    std::optional<QString> author;
    std::optional<QString> comment;
    std::optional<QString> dateCreated;  // the text as sent
    std::optional<double> communityRating;
    std::optional<int64_t> downloadCount;
    bool isHashMatch = false;
    bool isForced = false;
    bool isHearingImpaired = false;
    std::optional<QString> language;

    static RemoteSubtitleInfo fromJson(json::Object o);
    // The three flags are written only when true.
    nlohmann::ordered_json toJson() const;

    bool operator==(const RemoteSubtitleInfo&) const = default;
};

}  // namespace api
