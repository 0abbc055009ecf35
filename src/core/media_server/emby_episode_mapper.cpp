/*
 * Copies an API episode field by field into a fresh domain episode, lifting the nested user data
 * to the top level and leaving the input unchanged.
 */
#include "core/media_server/emby_episode_mapper.h"

domain::Episode EmbyEpisodeMapper::toDomain(const api::Episode& e) {
    domain::Episode d;
    d.id = e.id;
    d.name = e.name;
    d.seriesId = e.seriesId;
    d.seriesName = e.seriesName;
    d.parentIndexNumber = e.parentIndexNumber;
    d.overview = e.overview;
    d.primaryImageTag = e.primaryImageTag;
    d.premiereDate = e.premiereDate;
    d.studios = e.studios;
    d.productionYear = e.productionYear;
    // A missing index becomes 0, so callers can't tell it from a real 0.
    d.indexNumber = e.indexNumber.value_or(0);
    // Without ticks, runtime keeps its default; 27'000'000'000 ticks give 45.
    if (e.runTimeTicks) {
        d.runtime = *e.runTimeTicks / 600'000'000;
    }
    d.playbackPositionTicks = e.userData.playbackPositionTicks;
    d.playedPercentage = e.userData.playedPercentage;
    d.lastPlayedDate = e.userData.lastPlayedDate;
    // Missing flags count as false, here and for isFavorite.
    d.played = e.userData.played.value_or(false);
    d.isFavorite = e.userData.isFavorite.value_or(false);
    return d;
}
