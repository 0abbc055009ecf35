#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

#include "fake_emby_server.h"

// The item list queries and the playback information of a fake Emby server,
// answered with objects shaped like a real server's (every member a real
// server sends, also the ones the client does not model).
namespace fake_items {

// The item queries: /Users/{userId}/Items[/Resume|/Latest|/{itemId}], /Views,
// /Items/{itemId}/Similar, /Shows/NextUp, /Shows/Upcoming,
// /Shows/{seriesId}/Episodes (one season of three episodes, sent out of order),
// /Movies/Recommendations, /Studios, /Genres, /OfficialRatings, /Years and the
// stream-facts lists (/AudioCodecs ...).
void installItems(FakeEmbyServer& server);

// POST /Items/{itemId}/PlaybackInfo: one source with video, two audio and two
// subtitle streams, and a play session id.
void installPlayback(FakeEmbyServer& server);

// A movie as a real server's detail reply has it: people, studios, chapters,
// a media source with its streams, user data and image tags. `n` varies names,
// ids and numbers.
nlohmann::ordered_json movie(int n, const QString& id = QString());
// An episode of series "series-1", season "season-1".
nlohmann::ordered_json episode(int index, const QString& id);
// A media source with its streams, as in items and playback information.
nlohmann::ordered_json mediaSource(const QString& id, const QString& path);
// {"Items": [...], "TotalRecordCount": count} of `count` movies.
nlohmann::ordered_json movieList(int count);

}  // namespace fake_items
