#pragma once

#include <QList>
#include <optional>

#include "core/domain/episode.h"

namespace domain {

// How far an episode has been watched, in percent: its position over its run
// time (whole minutes); 0 without a position or a positive run time.
double episodePlayedPercentage(const Episode& episode);
// Started and not finished: a percentage above 0 and below 95.
bool isInProgress(double percentage);
// The episode by its own percentage (episodePlayedPercentage), not the server's.
bool isEpisodeInProgress(const Episode& episode);

// The episode of a series the user most likely wants to continue. In a copy
// ordered by season and then episode number (a missing season number counts
// as 0; the input is not changed): the last episode that is started but not
// finished (0 < played percentage < 95); else the first one not marked as
// played; else the first one. None for an empty list.
std::optional<Episode> selectLikelyEpisode(const QList<Episode>& episodes);

}  // namespace domain
