/*
 * Computes which season and episodes to show, where a row of cards starts and which cards are in
 * view. The functions keep no state; positions they return refer to the list or count passed in,
 * so a caller has to use them with that same list.
 */
#include "features/detail/season_rules.h"

#include "core/domain/episode_choice.h"

#include <algorithm>
#include <cmath>

namespace season_rules {

double headerCollapseDelta(bool isMobile) {
    return isMobile ? 260 : 200;
}

bool headerCollapsed(bool isMobile, bool collapsedNow, double maxExtent, double offset) {
    const double delta = headerCollapseDelta(isMobile);
    // If collapsing lowers the extent from 400 to 140 on mobile, adding 260 gives 400 again, still
    // above 340. Without the addition the header would open and collapse in turn.
    const double extent = maxExtent + (collapsedNow ? delta : 0);
    return extent > delta + 24 + 56 && offset > 24;
}

std::optional<int> initialSeasonIndex(const QList<domain::Season>& seasons,
                                      std::optional<qint64> seasonNumber) {
    if (!seasonNumber)
        return std::nullopt;
    for (int i = 0; i < seasons.size(); ++i) {
        if (seasons.at(i).indexNumber == *seasonNumber)
            return i;
    }
    return std::nullopt;
}

QList<domain::Episode> episodesOfSeason(const QList<domain::Episode>& all, qint64 seasonNumber,
                                        const QString& query) {
    const QString q = query.toLower();
    QList<domain::Episode> out;
    for (const domain::Episode& e : all) {
        if (e.parentIndexNumber != seasonNumber)
            continue;
        // The number is matched as text, so the query "1" finds episodes 1, 10 and 21.
        if (!q.isEmpty() && !QString::number(e.indexNumber).contains(q) &&
            !e.name.toLower().contains(q) && !(e.overview && e.overview->toLower().contains(q)))
            continue;
        out << e;
    }
    return out;
}

std::optional<int> scrollTarget(const QList<domain::Episode>& episodes, const QString& query,
                                const QString& currentEpisodeId) {
    if (!currentEpisodeId.isEmpty()) {
        for (int i = 0; i < episodes.size(); ++i) {
            if (episodes.at(i).id == currentEpisodeId)
                return i;
        }
        return std::nullopt;
    }
    if (!query.isEmpty())
        return std::nullopt;
    for (int i = 0; i < episodes.size(); ++i) {
        const domain::Episode& e = episodes.at(i);
        // Both tests run on one episode before the next is looked at, so the earlier position
        // wins, whichever test it meets.
        if (domain::isEpisodeInProgress(e))
            return i;
        if (i > 0 && e.userData() && !e.played && episodes.at(i - 1).played)
            return i;
    }
    return std::nullopt;
}

QString rowKey(const QString& seriesId, qint64 seasonNumber) {
    return seriesId + QLatin1Char('_') + QString::number(seasonNumber);
}

double rowStartOffset(std::optional<int> target, double cardWidth, double tvFactor,
                      double sidePadding) {
    if (!target || *target <= 0)
        return 0;
    // Card 3 at width 200, factor 1 and padding 48 gives 3 × 212 - 48 = 588.
    return *target * (12 * tvFactor + cardWidth) - sidePadding;
}

CardRange visibleCards(double offset, double viewport, double padding, double extent,
                       double cardWidth, int count) {
    if (count <= 0 || extent <= 0 || viewport <= 0 || cardWidth <= 0)
        return {};
    // Card i covers [padding + i × extent, padding + i × extent + cardWidth)
    // of the content; the viewport shows [offset, offset + viewport).
    const double left = offset - padding;
    const double right = offset + viewport - padding;
    // Cards that merely touch an edge are left out. With offset 212, viewport 400, padding 48,
    // extent 212 and width 200, left is 164 and right 564: first is floor(-0.17) + 1 = 0 and last
    // is ceil(2.66) - 1 = 2.
    int first = int(std::floor((left - cardWidth) / extent)) + 1;
    int last = int(std::ceil(right / extent)) - 1;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    // A row scrolled wholly past its cards ends here; the default range 0 to -1 makes a caller's
    // loop run zero times.
    if (first > last)
        return {};
    return {first, last};
}

}  // namespace season_rules
