#include "features/detail/season_rules.h"

#include "core/domain/episode_choice.h"

namespace season_rules {

double headerCollapseDelta(bool isMobile) {
    return isMobile ? 260 : 200;
}

bool headerCollapsed(bool isMobile, bool collapsedNow, double maxExtent, double offset) {
    const double delta = headerCollapseDelta(isMobile);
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
        if (domain::isEpisodeInProgress(e))
            return i;
        if (i > 0 && e.userData() && !e.played && episodes.at(i - 1).played)
            return i;
    }
    return std::nullopt;
}

}  // namespace season_rules
