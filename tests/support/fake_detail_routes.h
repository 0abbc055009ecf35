#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

#include "fake_emby_server.h"

// The items of a detail page as a real server's single-item replies have
// them, and the folder answers behind a genre or studio tap.
namespace fake_detail {

// Ids of the fixture items.
inline const QString kMovie = QStringLiteral("movie-3v");         // three versions, subtitles
inline const QString kSeries = QStringLiteral("series-9");        // a series of two seasons
inline const QString kEpisode = QStringLiteral("episode-s2e5");   // of kSeries, 12 chapters
inline const QString kSeasonless = QStringLiteral("episode-e5");  // no season number
inline const QString kFolderItem = QStringLiteral("movie-in-folder");
inline const QString kBrokenItem = QStringLiteral("movie-broken-ancestors");
inline const QString kPlain = QStringLiteral("movie-plain");  // no backdrop at all
// No primary image and no taglines.
inline const QString kPosterless = QStringLiteral("movie-posterless");

// A movie with three versions ("ms-a" 1080p, "ms-b" 2160p, "ms-c" 720p): the
// first has an English (index 3, default) and a Chinese (4) subtitle, the
// second English (3) and Japanese (5), the third none. `etag` tells replies
// apart; without `withEnglish` the first version lacks its English stream.
nlohmann::ordered_json movieWithVersions(const QString& id, const QString& etag,
                                         bool withEnglish = true);
nlohmann::ordered_json series(const QString& id);
// S2E5 "The Crossing" of kSeries, with 12 chapters (the fourth has no start,
// the second no picture tag; the others "chap-tag-<index>").
nlohmann::ordered_json episode(const QString& id, bool withSeason = true);

// The seasons of a series as GET /Shows/{id}/Seasons lists them: "Season 1"
// (<id>-s1) and "Season 2" (<id>-s2).
nlohmann::ordered_json seasonsOf(const QString& seriesId);
// Every episode of a series in season order, as GET /Shows/{id}/Episodes
// lists them (ids <id>-s1e1 ...): S1E1-E3 played, S2E1 played, S2E2 at 25 %
// of its 44 minutes, S2E3 not started.
nlohmann::ordered_json episodesOf(const QString& seriesId);
// GET /Items/{id}/Similar: two movies, "similar-1" and "similar-2".
nlohmann::ordered_json similarTo(const QString& itemId);

// GET /Shows/{seriesId}/Seasons, /Shows/{seriesId}/Episodes and
// /Items/{itemId}/Similar with the replies above.
void installSeries(FakeEmbyServer& server);

// GET /Users/{userId}/Items/{itemId} for the ids above (every other id is a
// movie with versions; the movies' replies count up their entity tag, "v1",
// "v2" ...; kFolderItem and kBrokenItem lie in folders, not in a library),
// and GET /Items/{itemId}/Ancestors: for kFolderItem a folder without a
// collection type, then the "Films" library; for kBrokenItem a 500; for
// others the "Movies" library.
void installDetail(FakeEmbyServer& server);

}  // namespace fake_detail
