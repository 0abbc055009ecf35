#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace domain {

// One hit of a remote subtitle search.
struct RemoteSubtitle {
    QString id;  // the id used to download it
    QString name;
    std::optional<QString> language;
    std::optional<QString> providerName;
    std::optional<QString> format;
    std::optional<int64_t> downloadCount;
    std::optional<double> communityRating;
    bool isForced = false;
    bool isHearingImpaired = false;

    bool operator==(const RemoteSubtitle&) const = default;
};

struct SubtitleSearchQuery {
    std::optional<QString> language;  // three-letter code; none searches every language

    bool operator==(const SubtitleSearchQuery&) const = default;
};

}  // namespace domain
