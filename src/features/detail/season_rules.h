#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/domain/episode.h"
#include "core/domain/season.h"

// The rules of the seasons section and the episodes page of a series.
namespace season_rules {

// How far the episodes page's header folds away: 260 on phone windows, 200 otherwise.
double headerCollapseDelta(bool isMobile);
// Whether the episodes page's header is to be collapsed: the largest offset
// (plus the delta while the header is collapsed) above delta + 24 + 56, and
// the offset above 24.
bool headerCollapsed(bool isMobile, bool collapsedNow, double maxExtent, double offset);

// The position of the season to open on: the first whose index number is the
// given one; none when no season has it.
std::optional<int> initialSeasonIndex(const QList<domain::Season>& seasons,
                                      std::optional<qint64> seasonNumber);
// The episodes of the season with that index number (a missing parent
// index number matches no season), then, for a query, those whose number,
// name or overview contains it (ignoring case).
QList<domain::Episode> episodesOfSeason(const QList<domain::Episode>& all, qint64 seasonNumber,
                                        const QString& query);
// The card a row starts at: the current episode's position when given (none
// when it is not listed); else, without a query, the first episode in
// progress or the first unplayed one with user data after a played one.
std::optional<int> scrollTarget(const QList<domain::Episode>& episodes, const QString& query,
                                const QString& currentEpisodeId);

}  // namespace season_rules
