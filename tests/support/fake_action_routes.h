#pragma once

#include <nlohmann/json_fwd.hpp>

#include "fake_emby_server.h"

// The routes of the requests that change something or list what a session,
// an item or a series has, answering like a real Emby server (the
// "Operation successful" replies: 204 without a body, or the user data the
// server returns for played and favourite marks).
namespace fake_routes {

// /emby/Sessions/Playing[/Progress|/Stopped], /Capabilities, GET /Sessions
// (two sessions: this device and a remote-controllable "Living Room TV"),
// /Sessions/{id}/Playing[/{command}] and /Sessions/{id}/Command.
void installSessions(FakeEmbyServer& server);

// Played and favourite marks, the item read before an edit (GET
// /Users/{userId}/Items/{itemId}, see movieItem()), the edit itself, refresh,
// remote search (one route per kind of item) and apply, the library scan and
// the ancestors of an item.
void installItemActions(FakeEmbyServer& server);

// Item images, remote images and remote subtitles.
void installImagesAndSubtitles(FakeEmbyServer& server);

// /Shows/{id}/Seasons and /Shows/{id}/Episodes (two seasons, three episodes).
void installTv(FakeEmbyServer& server);

// The server's item object of a movie, with members the client does not model
// ("LockedFields", "LockData", "ForcedSortName", "CustomRating", "Tags").
nlohmann::ordered_json movieItem(const QString& id = QStringLiteral("movie-1"));

nlohmann::ordered_json sessionList();

}  // namespace fake_routes
