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

// The key of a season row's scroll position: the series id, "_" and the
// season's index number.
QString rowKey(const QString& seriesId, qint64 seasonNumber);
// Where a row opening on card `target` starts: target × (w + 12 × TV factor)
// less the side padding, so the target card sits at twice the padding from
// the row's edge; 0 without a target above 0.
double rowStartOffset(std::optional<int> target, double cardWidth, double tvFactor,
                      double sidePadding);
// The cards of a row of fixed extent that show at least a sliver of
// themselves; first > last when none does. The offset is the row's
// scroll position, the padding the space before the first card.
struct CardRange {
    int first = 0;
    int last = -1;
    bool operator==(const CardRange&) const = default;
};
CardRange visibleCards(double offset, double viewport, double padding, double extent,
                       double cardWidth, int count);

}  // namespace season_rules
