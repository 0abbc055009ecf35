/*
 * Works out how far an episode has been watched and picks the one to continue a series with. The
 * percentage feeds the in-progress test, and the selection applies that test to a sorted copy
 * before it falls back to the played flag.
 */
#include "core/domain/episode_choice.h"

#include <algorithm>

namespace domain {

namespace {
constexpr double kTicksPerMinute = 600'000'000.0;
}

double episodePlayedPercentage(const Episode& episode) {
    if (!episode.playbackPositionTicks || !episode.runtime || *episode.runtime <= 0) {
        return 0;
    }
    // A position of 9,000,000,000 ticks in a 60 minute episode gives 25.
    return double(*episode.playbackPositionTicks) / (double(*episode.runtime) * kTicksPerMinute) *
           100.0;
}

bool isInProgress(double percentage) {
    return percentage > 0 && percentage < 95;
}

bool isEpisodeInProgress(const Episode& episode) {
    return isInProgress(episodePlayedPercentage(episode));
}

std::optional<Episode> selectLikelyEpisode(const QList<Episode>& episodes) {
    if (episodes.isEmpty()) {
        return std::nullopt;
    }
    // Episode 1 of season 2 comes after the last of season 1, whatever the
    // server's order; episodes without any number keep their relative order.
    QList<Episode> sorted = episodes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Episode& a, const Episode& b) {
        const int64_t seasonA = a.parentIndexNumber.value_or(0);
        const int64_t seasonB = b.parentIndexNumber.value_or(0);
        if (seasonA != seasonB) {
            return seasonA < seasonB;
        }
        return a.indexNumber < b.indexNumber;
    });
    // Walking backwards lets the latest started episode win over an earlier one left halfway.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        if (isEpisodeInProgress(*it)) {
            return *it;
        }
    }
    // An episode at 95 percent or more but not flagged as played can still be chosen here.
    for (const Episode& episode : sorted) {
        if (!episode.played) {
            return episode;
        }
    }
    return sorted.first();
}

}  // namespace domain
