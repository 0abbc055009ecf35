/*
 * Copies one season record field by field; an index number of 0 afterwards means either a season
 * numbered 0 or no number.
 */
#include "core/media_server/emby_season_mapper.h"

domain::Season EmbySeasonMapper::toDomain(const api::Season& s) {
    domain::Season d;
    d.id = s.id;
    d.name = s.name;
    d.primaryImageTag = s.primaryImageTag;
    d.seriesId = s.seriesId;
    d.overview = s.overview;
    d.productionYear = s.productionYear;
    d.premiereDate = s.premiereDate;
    d.indexNumber = s.indexNumber.value_or(0);
    d.seriesName = s.seriesName;
    d.childCount = s.childCount;
    return d;
}
