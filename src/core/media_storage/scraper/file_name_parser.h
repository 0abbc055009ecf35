#pragma once

#include <QString>
#include <optional>

#include "core/domain/media_item.h"

// What a local video's file name tells about it: an episode, a season, a movie
// or (for side files and names without anything usable) others.
struct ScrapedMediaInfo {
    domain::MediaType type = domain::MediaType::others;
    std::optional<QString> title;
    std::optional<int> year;
    std::optional<int> season;
    std::optional<int> episode;

    bool operator==(const ScrapedMediaInfo&) const = default;
};

// Reads type, cleaned title, year, season and episode from a file name (no
// folders). Side files (subtitles, pictures, audio, archives ...) give the
// empty result. Never fails.
class FileNameParser {
public:
    static ScrapedMediaInfo parse(const QString& fileName);

    static bool isVideoExtension(const QString& lowerCaseExtension);
    static bool isSideFileExtension(const QString& lowerCaseExtension);
};
