#pragma once

#include "core/api/models/media_item_season_episode.h"
#include "core/domain/season.h"

struct EmbySeasonMapper {
    // A season without an index number gets 0; series name, child count and
    // server stay absent.
    static domain::Season toDomain(const api::Season& season);
};
