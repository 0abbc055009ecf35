#pragma once

#include "core/api/models/media_item_season_episode.h"
#include "core/domain/episode.h"

struct EmbyEpisodeMapper {
    // An episode without an index number gets 0.
    static domain::Episode toDomain(const api::Episode& episode);
};
