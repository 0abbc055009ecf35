#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/domain/item_counts.h"
#include "core/domain/server_auth_info.h"
#include "core/domain/server_config.h"

class AppLocalizations;

// The quick server picker's rules, apart from its view.
namespace server_picker {

// The address as a card shows it: without a leading "http://" or "https://".
QString addressWithoutScheme(const QString& url);

// Whether a card shows for a query: an empty query (after trimming) shows
// every server; otherwise the display name or the address, lower-cased,
// contains the query lower-cased.
bool matches(const domain::ServerConfig& config, const QString& query);

// One entry of a card's counts bar.
struct CountEntry {
    // "movies", "series", "episodes" or "total".
    QString kind;
    // The message key of its label, which takes the count.
    QString key;
    qint64 count = 0;

    bool operator==(const CountEntry&) const = default;
};

// Movies, series and episodes each when above 0, then the total of movies
// and series (episodes not counted) when that is above 0. Nothing for no
// counts; an empty list means no bar.
QList<CountEntry> countEntries(const std::optional<domain::ItemCounts>& counts);
// An entry's label in the catalogue's language ("3 movies").
QString label(const CountEntry& entry, const AppLocalizations& texts);

// The stored user's picture on a card, without any token: the saved address
// normalised as the client normalises it, "/Users/" + user id and
// "/Images/Primary?maxWidth=200&quality=90". "" (the fallback tile) when the
// server has no stored sign-in or no user id.
QString avatarUrl(const domain::ServerConfig& config, const domain::ServerAuthInfo& auth);

}  // namespace server_picker
