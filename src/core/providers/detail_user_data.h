#pragma once

#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

class ProviderScope;

// A played or favourite change the server has accepted.
struct UserDataChange {
    std::optional<bool> played;
    std::optional<bool> favorite;
};

// Puts an accepted change into the item's cached rows of the active server
// (media_items and episodes), as the server keeps it (a played mark, either
// way, also drops the position), then rebuilds the item's detail entry and
// the episode lists of the series those rows belong to (and the item's own,
// should it be a series). The rebuilt entries answer the change from the
// cache at once, whatever entity tag the server's item carries, since a
// refresh that finds the same tag writes nothing. The detail actions and the
// episodes page call it after the server said yes.
QCoro::Task<> applyUserDataChange(ProviderScope& scope, QString itemId, UserDataChange change);
