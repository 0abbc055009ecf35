#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/domain/playback_info.h"
#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

namespace domain {

namespace jsonio {
class JsonTextWriter;
}

// The kind of an item; declaration order is part of the type.
enum class MediaType { movie, series, season, episode, music, video, book, photo, others };

// Exact, case-sensitive: "Movie"/"movie" ... "Audio", "MusicArtist", "MusicAlbum", "music",
// "Photo", "PhotoAlbum", "photo"; every other text is others.
MediaType mediaTypeFromString(QStringView text);
// The server's type name: "Movie", "Series", ..., "Audio" for music, "" for others.
QString mediaTypeServerName(MediaType type);
// The value's own name: "movie", "series", ..., "music", "others" (the cache's type column).
QString mediaTypeName(MediaType type);

enum class MediaMarkerType { chapter, introStart, introEnd, creditsStart };

// The play state of one item, built on demand.
struct DomainUserData {
    bool played = false;
    bool isFavorite = false;
    std::optional<int64_t> playbackPositionTicks;
    std::optional<double> playedPercentage;
    std::optional<int64_t> unplayedItemCount;

    bool operator==(const DomainUserData&) const = default;
};

struct MediaChapter {
    QString name;
    std::optional<int64_t> startPositionTicks;
    std::optional<int64_t> endPositionTicks;
    std::optional<QString> imageTag;
    std::optional<QString> imagePath;
    MediaMarkerType markerType = MediaMarkerType::chapter;

    // "mm:ss" below an hour, "hh:mm:ss" from an hour on.
    QString formattedStartTime() const;

    static MediaChapter fromJson(json::Object o);
    nlohmann::ordered_json toJson() const;
    bool operator==(const MediaChapter&) const = default;
};

struct MediaPerson {
    QString id;
    QString name;
    std::optional<QString> type;  // "Actor", "Director", ...
    std::optional<QString> role;
    std::optional<QString> primaryImageTag;

    static MediaPerson fromJson(json::Object o);
    nlohmann::ordered_json toJson() const;
    bool operator==(const MediaPerson&) const = default;
};

struct MediaExternalUrl {
    QString name;
    QString url;

    static MediaExternalUrl fromJson(json::Object o);
    nlohmann::ordered_json toJson() const;
    bool operator==(const MediaExternalUrl&) const = default;
};

// The item that screens, providers, the player and the cache work with. Build it
// with designated initialisers; change a copy with copyWith.
struct MediaItem {
    QString id;
    QString name;
    MediaType type = MediaType::others;
    std::optional<QString> overview;
    std::optional<int64_t> year;
    std::optional<QStringList> genres;
    std::optional<QStringList> studios;
    std::optional<double> rating;
    std::optional<int64_t> runtime;  // whole minutes
    std::optional<QString> imageTag;
    std::optional<QString> backdropImageTag;
    std::optional<QString> seriesId;
    std::optional<QString> seriesName;
    std::optional<int64_t> indexNumber;
    std::optional<int64_t> parentIndexNumber;
    std::optional<int64_t> playbackPositionTicks;
    bool isPlayed = false;
    bool isFavorite = false;
    std::optional<int64_t> unplayedCount;
    std::optional<double> criticRating;
    std::optional<double> communityRating;
    std::optional<QString> officialRating;
    std::optional<int64_t> productionYear;
    std::optional<ZirvDateTime> premiereDate;
    std::optional<ZirvDateTime> endDate;
    std::optional<QString> status;
    std::optional<TextMap> providerIds;
    std::optional<QStringList> tags;
    std::optional<QList<MediaPerson>> people;
    std::optional<QList<MediaChapter>> chapters;
    std::optional<QList<MediaSource>> mediaSources;
    std::optional<QString> serverId;
    std::optional<QString> etag;
    std::optional<QString> thumbImageTag;
    std::optional<QString> seriesBackdropImageTag;
    std::optional<QString> collectionName;
    std::optional<QString> path;
    std::optional<QString> parentId;
    std::optional<QString> serverName;
    std::optional<double> playedPercentage;
    std::optional<ZirvDateTime> lastPlayedDate;
    std::optional<QString> logoImageTag;
    std::optional<QString> logoLightImageTag;
    std::optional<QString> logoLightColorImageTag;
    std::optional<QString> parentLogoImageTag;
    std::optional<QString> parentLogoItemId;
    std::optional<QString> bannerImageTag;
    std::optional<QString> discImageTag;
    std::optional<QStringList> taglines;
    std::optional<ZirvDateTime> dateCreated;
    std::optional<QList<MediaExternalUrl>> externalUrls;
    std::optional<int64_t> totalCount;

    // Reads the cache's written form or a server item object. Throws JsonTypeError
    // when a strictly typed key holds a value of another JSON type.
    static MediaItem fromJson(json::Object o);
    // The same over JSON text; text that is not a JSON object throws JsonTypeError.
    static MediaItem fromJsonText(std::string_view text);
    nlohmann::ordered_json toJson() const;
    // The text of toJson().dump(), written straight from the fields (the form
    // the cache stores).
    QString toJsonText() const;
    void writeJson(jsonio::JsonTextWriter& w) const;

    // None when nothing about the user's play state is known.
    std::optional<DomainUserData> userData() const;
    std::optional<int64_t> unplayedItemCount() const;
    // "Logo" when any logo tag is set.
    std::optional<QString> logoImageType() const;

    template <typename F>
    MediaItem copyWith(F&& change) const {
        MediaItem copy = *this;
        change(copy);
        return copy;
    }
    bool operator==(const MediaItem&) const = default;
};

// A JSON array of written items, and back (elements that are not objects are skipped).
nlohmann::ordered_json mediaItemsToJson(const QList<MediaItem>& items);
// The text of mediaItemsToJson(items).dump(), written straight from the items.
QString mediaItemsToJsonText(const QList<MediaItem>& items);
QList<MediaItem> mediaItemsFromJson(json::Array a);

}  // namespace domain
