/*
 * Supplies media items for tests, either parsed from JSON text or built from fixed values. The
 * full sample is assembled from the inside out: streams are copied into a source, and the source
 * into the item, so each call returns an independent object. The functions are inline because
 * several test files may include the header, and the using lines above them put MediaItem and
 * MediaType into the global namespace of each includer.
 */
#pragma once

#include "core/domain/media_item.h"

using domain::MediaItem;
using domain::MediaType;

namespace samples {

// Passes the text on unchanged, so defaults and the treatment of bad input are those of
// fromJsonText.
inline MediaItem read(const std::string& text) {
    return MediaItem::fromJsonText(text);
}

// Every field set, so a round trip has something to lose.
inline MediaItem fullItem() {
    // Designated initialisers must follow the order in which the fields are declared, here and
    // below. Each stream names only some fields, and the rest keep their defaults; the three
    // together cover picture, sound and subtitle values.
    domain::MediaStream video{.index = 0,
                              .type = "Video",
                              .codec = "hevc",
                              .width = 1920,
                              .height = 1080,
                              .averageFrameRate = 23.976,
                              .bitrate = 8000000,
                              .level = 5.1};
    // The stream that sets language, channels and isDefault, which the other two leave out.
    domain::MediaStream audio{.index = 1,
                              .type = "Audio",
                              .codec = "aac",
                              .language = "jpn",
                              .channels = 2,
                              .isDefault = true};
    // isForced and isExternal are set here and isDefault only on the audio stream, so a mix-up
    // between these flags would show in a comparison.
    domain::MediaStream subtitle{.index = 2,
                                 .type = "Subtitle",
                                 .codec = "ass",
                                 .isForced = true,
                                 .isExternal = true,
                                 .isTextSubtitleStream = false};
    // The streams are copied, so changing the locals after this point would not reach the source.
    // Its bitrate of 9000000 differs from the video stream's 8000000, which keeps the two values
    // distinguishable.
    domain::MediaSource source{.id = "ms1",
                               .path = "/m/a.mkv",
                               .protocol = "File",
                               .container = "mkv",
                               .size = 123456789,
                               .bitrate = 9000000,
                               .videoStream = video,
                               .audioStreams = {audio},
                               .subtitleStreams = {subtitle},
                               .name = "1080p",
                               .supportsDirectPlay = true,
                               .requiredHttpHeaders = domain::TextMap{{"Referer", "R"}}};
    // A field left at its default could be dropped on the way out and still compare equal, so a
    // new field belongs here too, at its declared position. The image tags all differ, so a tag
    // read into the wrong field shows up. Two dates carry microseconds: cut to milliseconds,
    // .123456 would become .123 and .000001 would vanish. People, chapters and external URLs are
    // filled by position, so reordering those types' fields changes what the values mean here. The
    // lists hold one entry each, while providerIds holds two.
    return MediaItem{.id = "i1",
                     .name = "Name",
                     .type = MediaType::episode,
                     .overview = "O",
                     .year = 2001,
                     .genres = QStringList{"Drama"},
                     .studios = QStringList{"S"},
                     .rating = 7.5,
                     .runtime = 24,
                     .imageTag = "p",
                     .backdropImageTag = "b",
                     .seriesId = "sr",
                     .seriesName = "Series",
                     .indexNumber = 3,
                     .parentIndexNumber = 1,
                     .playbackPositionTicks = 500,
                     .isPlayed = true,
                     .isFavorite = true,
                     .unplayedCount = 2,
                     .criticRating = 80.0,
                     .communityRating = 7.5,
                     .officialRating = "PG",
                     .productionYear = 2001,
                     .premiereDate = ZirvDateTime::parseIso(u"2001-02-03T04:05:06.123456Z"),
                     .endDate = ZirvDateTime::parseIso(u"2002-02-03T00:00:00.000Z"),
                     .status = "Ended",
                     .providerIds = domain::TextMap{{"Tmdb", "42"}, {"Imdb", "tt1"}},
                     .tags = QStringList{"t"},
                     .people = QList<domain::MediaPerson>{{"p1", "A", "Actor", "Role", "pt"}},
                     .chapters = QList<domain::MediaChapter>{{"Intro", 0, 100, "ct", "/c",
                                                              domain::MediaMarkerType::introStart}},
                     .mediaSources = QList<domain::MediaSource>{source},
                     .serverId = "srv",
                     .etag = "e",
                     .thumbImageTag = "th",
                     .seriesBackdropImageTag = "sb",
                     .collectionName = "C",
                     .path = "/p",
                     .parentId = "par",
                     .serverName = "Home",
                     .playedPercentage = 12.5,
                     .lastPlayedDate = ZirvDateTime::parseIso(u"2024-05-06T07:08:09.000001Z"),
                     .logoImageTag = "l",
                     .logoLightImageTag = "ll",
                     .logoLightColorImageTag = "llc",
                     .parentLogoImageTag = "pl",
                     .parentLogoItemId = "pli",
                     .bannerImageTag = "ban",
                     .discImageTag = "d",
                     .taglines = QStringList{"tag"},
                     .dateCreated = ZirvDateTime::parseIso(u"2020-01-01T00:00:00.000Z"),
                     .externalUrls = QList<domain::MediaExternalUrl>{{"IMDb", "https://x"}},
                     .totalCount = 9};
}

}  // namespace samples
