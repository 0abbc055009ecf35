/*
 * Copies a subtitle search hit field by field into a new domain record, leaving the hit unchanged;
 * language is the one field with a fallback.
 */
#include "core/media_server/emby_subtitle_mapper.h"

domain::RemoteSubtitle EmbySubtitleMapper::toDomain(const api::RemoteSubtitleInfo& hit) {
    domain::RemoteSubtitle d;
    d.id = hit.id;
    d.name = hit.name;
    d.providerName = hit.providerName;
    d.format = hit.format;
    d.downloadCount = hit.downloadCount;
    d.communityRating = hit.communityRating;
    d.isForced = hit.isForced;
    d.isHearingImpaired = hit.isHearingImpaired;
    d.language = hit.language ? hit.language : hit.threeLetterISOLanguageName;
    return d;
}
