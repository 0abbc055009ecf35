#pragma once

#include "core/api/models/remote_subtitle_info.h"
#include "core/domain/subtitle_search.h"

struct EmbySubtitleMapper {
    // The language is the hit's own, else its three-letter code.
    static domain::RemoteSubtitle toDomain(const api::RemoteSubtitleInfo& hit);
};
