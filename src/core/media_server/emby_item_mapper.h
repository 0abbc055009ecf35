#pragma once

#include "core/api/models/media_item.h"
#include "core/api/models/playback_models.h"
#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"

// Field-by-field mapping of the server's item records into the domain's. Pure
// and total: every record the API readers accepted maps, absent stays absent.
// Unlike api::MediaItem::toDomain, the unplayed count is the item's own and the
// strm-or-remote flag of a source is left to be worked out from the source.
struct EmbyItemMapper {
    static domain::MediaItem toDomain(const api::MediaItem& item);
    static domain::MediaSource mediaSourceToDomain(const api::MediaSource& source);
    static domain::MediaStream mediaStreamToDomain(const api::MediaStream& stream);
    static domain::PlaybackInfo playbackToDomain(const api::PlaybackInfo& info);
};
