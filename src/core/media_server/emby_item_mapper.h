#pragma once

#include <QList>

#include "core/api/models/media_item.h"
#include "core/api/models/playback_models.h"
#include "core/domain/items_query.h"
#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"

// Field-by-field mapping of the server's item records into the domain's. Pure
// and total: every record the API readers accepted maps, absent stays absent.
// Unlike api::MediaItem::toDomain, the unplayed count is the item's own and the
// strm-or-remote flag of a source is left to be worked out from the source.
// The overloads taking a record by rvalue give the same result and take its
// texts and lists instead of sharing them, which is what a long list wants.
struct EmbyItemMapper {
    static domain::MediaItem toDomain(const api::MediaItem& item);
    static domain::MediaItem toDomain(api::MediaItem&& item);
    // The same into a default domain item in place (a list's new last item).
    static void toDomain(api::MediaItem&& item, domain::MediaItem& into);
    static domain::MediaSource mediaSourceToDomain(const api::MediaSource& source);
    static domain::MediaSource mediaSourceToDomain(api::MediaSource&& source);
    static domain::MediaStream mediaStreamToDomain(const api::MediaStream& stream);
    static domain::PlaybackInfo playbackToDomain(const api::PlaybackInfo& info);

    // Every item of a list, in order; each API item is freed as soon as it is
    // mapped, so that mapping and freeing a long list happen in one pass.
    static QList<domain::MediaItem> listToDomain(QList<api::MediaItem>&& items);
    static domain::ItemsResult itemsResultToDomain(api::ItemsResult&& result);
};
