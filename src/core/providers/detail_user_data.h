#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include <QCoro/QCoroTask>

class ProviderScope;

// Where a playback stopped, as the server was told.
struct PlaybackStop {
    int64_t positionTicks = 0;
    // Of the item's length, when the player knew it.
    std::optional<double> playedPercentage;
};

// A played, favourite or position change the server has accepted.
struct UserDataChange {
    std::optional<bool> played;
    std::optional<bool> favorite;
    std::optional<PlaybackStop> stop;
};

// Puts an accepted change into the item's cached rows of the active server
// (media_items and episodes) and into the cached lists of the signed-in user
// that hold it (the home rows, a library's pages, ...), as the server keeps
// it (a played mark, either way, also drops the position; a stop at 0 leaves
// no position), so that the marks hold after a restart without the server.
// Then rebuilds the item's detail entry and the episode lists of the series
// those rows belong to (and the item's own, should it be a series). The
// rebuilt entries answer the change from the cache at once, whatever entity
// tag the server's item carries, since a refresh that finds the same tag
// writes nothing. The shared item buttons and menus, the detail actions, the
// episodes page and the player's stop report call it after the server said
// yes, and only then.
QCoro::Task<> applyUserDataChange(ProviderScope& scope, QString itemId, UserDataChange change);
