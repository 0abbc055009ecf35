/*
 * Turns Emby API records into domain records, with one set of templates for callers that keep
 * their record and callers that give it up. The public overloads choose the Take flag, which
 * travels down through items, sources and nested lists to the single members. With Take false the
 * input is left unchanged; with Take true its texts and lists are moved out, so the caller should
 * only destroy or reassign it. Nested lists are emptied element by element only while nobody else
 * shares their buffer; otherwise their elements are copied.
 */
#include "core/media_server/emby_item_mapper.h"

#include <type_traits>
#include <utility>

namespace {

constexpr int64_t kTicksPerMinute = 600'000'000;

// A member of a record being mapped: taken when the record is given up, else copied.
template <bool Take, typename T>
decltype(auto) pass(T& v) {
    // Nothing moves here: the result is only a reference, and the assignment that receives it
    // moves or copies. For a const member std::move gives a const rvalue, which binds to the
    // copying assignment, so Take on a const record still copies.
    if constexpr (Take)
        return std::move(v);
    else
        return std::as_const(v);
}

// Converts the elements in order. An absent list gives an absent result, while a present but empty
// one gives a present empty list, so the two can still be told apart after mapping.
template <bool Take, typename Out, typename List, typename F>
std::optional<QList<Out>> mapList(List& in, F&& convert) {
    if (!in) {
        return std::nullopt;
    }
    QList<Out> out;
    out.reserve(in->size());
    // A list shared with another holder stays intact: taking from it would copy it first.
    if constexpr (Take && !std::is_const_v<List>) {
        if (in->isDetached()) {
            for (auto& element : *in) {
                out.append(convert(std::move(element)));
            }
            return out;
        }
    }
    for (const auto& element : std::as_const(*in)) {
        out.append(convert(element));
    }
    return out;
}

template <bool Take, typename Source>
domain::MediaSource sourceToDomain(Source& source) {
    domain::MediaSource d;
    if (source.mediaStreams) {
        auto split = [&d](auto&& stream) {
            switch (domain::streamKindOf(stream.type)) {
                case domain::StreamKind::video:
                    // Only the first video stream is kept. With streams video A, audio B, video C,
                    // audio D, the source gets A as its video, B and D as audio, and C is dropped.
                    if (!d.videoStream) {
                        d.videoStream = api::toDomainStream(std::forward<decltype(stream)>(stream));
                    }
                    break;
                case domain::StreamKind::audio:
                    d.audioStreams.append(
                        api::toDomainStream(std::forward<decltype(stream)>(stream)));
                    break;
                case domain::StreamKind::subtitle:
                    d.subtitleStreams.append(
                        api::toDomainStream(std::forward<decltype(stream)>(stream)));
                    break;
                case domain::StreamKind::other:
                    break;
            }
        };
        // Stays false for a copying call, a const source or a shared stream list. Just one of the
        // two loops may run, or each stream would be entered twice.
        bool taken = false;
        if constexpr (Take && !std::is_const_v<Source>) {
            if (source.mediaStreams->isDetached()) {
                for (api::MediaStream& stream : *source.mediaStreams) {
                    split(std::move(stream));
                }
                taken = true;
            }
        }
        if (!taken) {
            for (const api::MediaStream& stream : std::as_const(*source.mediaStreams)) {
                split(stream);
            }
        }
    }
    d.id = pass<Take>(source.id);
    d.name = pass<Take>(source.name);
    d.size = source.size;
    d.bitrate = source.bitrate;
    d.directStreamUrl = pass<Take>(source.directStreamUrl);
    d.transcodingUrl = pass<Take>(source.transcodingUrl);
    d.isRemote = source.isRemote;
    d.supportsDirectPlay = source.supportsDirectPlay;
    d.supportsDirectStream = source.supportsDirectStream;
    d.supportsTranscoding = source.supportsTranscoding;
    d.transcodingContainer = pass<Take>(source.transcodingContainer);
    d.requiredHttpHeaders = pass<Take>(source.requiredHttpHeaders);
    d.readAtNativeFramerate = source.readAtNativeFramerate;
    // An absent path, protocol or container becomes an empty string. On an rvalue optional
    // value_or moves the text out, on a const one it copies.
    d.path = pass<Take>(source.path).value_or(QString());
    d.protocol = pass<Take>(source.protocol).value_or(QString());
    d.container = pass<Take>(source.container).value_or(QString());
    return d;
}

// Expects d freshly constructed: runtime and the user data fields are assigned only when the item
// has them, so a reused d would keep values of an earlier item.
template <bool Take, typename Item>
void itemToDomain(Item& item, domain::MediaItem& d) {
    d.type = domain::mediaTypeFromString(item.type);
    d.id = pass<Take>(item.id);
    d.name = pass<Take>(item.name);
    d.overview = pass<Take>(item.overview);
    d.year = item.productionYear;
    d.productionYear = item.productionYear;
    d.rating = item.communityRating;
    d.communityRating = item.communityRating;
    if (item.runTimeTicks) {
        // 54'000'000'000 ticks, for example, give 90 minutes.
        d.runtime = *item.runTimeTicks / kTicksPerMinute;
    }
    d.imageTag = pass<Take>(item.primaryImageTag);
    d.backdropImageTag = pass<Take>(item.backdropImageTag);
    d.thumbImageTag = pass<Take>(item.thumbImageTag);
    d.seriesBackdropImageTag = pass<Take>(item.seriesBackdropImageTag);
    d.logoImageTag = pass<Take>(item.logoImageTag);
    d.logoLightImageTag = pass<Take>(item.logoLightImageTag);
    d.logoLightColorImageTag = pass<Take>(item.logoLightColorImageTag);
    d.parentLogoImageTag = pass<Take>(item.parentLogoImageTag);
    d.parentLogoItemId = pass<Take>(item.parentLogoItemId);
    // Banner, disc and end date are not carried into the domain item.
    d.seriesId = pass<Take>(item.seriesId);
    d.seriesName = pass<Take>(item.seriesName);
    d.indexNumber = item.indexNumber;
    d.parentIndexNumber = item.parentIndexNumber;
    d.parentId = pass<Take>(item.parentId);
    d.collectionName = pass<Take>(item.collectionName);
    d.path = pass<Take>(item.path);
    d.genres = pass<Take>(item.genres);
    d.studios = pass<Take>(item.studios);
    d.tags = pass<Take>(item.tags);
    d.taglines = pass<Take>(item.taglines);
    d.providerIds = pass<Take>(item.providerIds);
    d.criticRating = item.criticRating;
    d.officialRating = pass<Take>(item.officialRating);
    d.status = pass<Take>(item.status);
    d.premiereDate = item.premiereDate;
    d.dateCreated = item.dateCreated;
    d.etag = pass<Take>(item.etag);
    d.serverId = pass<Take>(item.serverId);
    d.serverName = pass<Take>(item.serverName);
    d.totalCount = item.totalCount;
    // Without user data these fields keep the defaults of d; with user data but no played or
    // favorite flag, that flag reads as false.
    if (item.userData) {
        d.playbackPositionTicks = item.userData->playbackPositionTicks;
        d.playedPercentage = item.userData->playedPercentage;
        d.lastPlayedDate = item.userData->lastPlayedDate;
        d.isPlayed = item.userData->played.value_or(false);
        d.isFavorite = item.userData->isFavorite.value_or(false);
    }
    // The item's own count first; a server that sends it only in the user
    // data (as Emby does for series and seasons) still gives one.
    d.unplayedCount = item.unplayedItemCount;
    if (!d.unplayedCount && item.userData)
        d.unplayedCount = item.userData->unplayedItemCount;
    d.people = mapList<Take, domain::MediaPerson>(
        item.people, [](auto&& p) { return api::toDomainPerson(std::forward<decltype(p)>(p)); });
    d.chapters = mapList<Take, domain::MediaChapter>(
        item.chapters, [](auto&& c) { return api::toDomainChapter(std::forward<decltype(c)>(c)); });
    // s has a name and so is an lvalue even for an element given up, which is why Take is passed
    // on explicitly. Elements of a shared list arrive const, and sourceToDomain then copies
    // despite Take.
    d.mediaSources = mapList<Take, domain::MediaSource>(
        item.mediaSources, [](auto&& s) { return sourceToDomain<Take>(s); });
    d.externalUrls = mapList<Take, domain::MediaExternalUrl>(item.externalUrls, [](auto&& u) {
        return domain::MediaExternalUrl{pass<Take>(u.name), pass<Take>(u.url)};
    });
}

template <bool Take, typename Item>
domain::MediaItem itemToDomain(Item& item) {
    domain::MediaItem d;
    itemToDomain<Take>(item, d);
    return d;
}

}  // namespace

domain::MediaItem EmbyItemMapper::toDomain(const api::MediaItem& item) {
    return itemToDomain<false>(item);
}

domain::MediaItem EmbyItemMapper::toDomain(api::MediaItem&& item) {
    return itemToDomain<true>(item);
}

void EmbyItemMapper::toDomain(api::MediaItem&& item, domain::MediaItem& into) {
    itemToDomain<true>(item, into);
}

domain::MediaSource EmbyItemMapper::mediaSourceToDomain(const api::MediaSource& source) {
    return sourceToDomain<false>(source);
}

domain::MediaSource EmbyItemMapper::mediaSourceToDomain(api::MediaSource&& source) {
    return sourceToDomain<true>(source);
}

domain::MediaStream EmbyItemMapper::mediaStreamToDomain(const api::MediaStream& s) {
    return api::toDomainStream(s);
}

domain::PlaybackInfo EmbyItemMapper::playbackToDomain(const api::PlaybackInfo& info) {
    domain::PlaybackInfo d;
    d.mediaSources.reserve(info.mediaSources.size());
    for (const api::MediaSource& source : info.mediaSources) {
        d.mediaSources.append(mediaSourceToDomain(source));
    }
    d.playSessionId = info.playSessionId;
    d.errorCode = info.errorCode;
    return d;
}

QList<domain::MediaItem> EmbyItemMapper::listToDomain(QList<api::MediaItem>&& items) {
    QList<domain::MediaItem> out;
    out.reserve(items.size());
    // Taking from a shared list would first detach it, copying every record only to empty the
    // copies. On this path items and the other holder's records stay as they were.
    if (!items.isDetached()) {
        for (const api::MediaItem& item : std::as_const(items)) {
            out.append(toDomain(item));
        }
        return out;
    }
    for (api::MediaItem& item : items) {
        out.append(toDomain(std::move(item)));
        // What the mapping left (list buffers, moved-from records) goes now,
        // while it is still in the cache.
        const api::MediaItem spent = std::move(item);
    }
    // The records are spent by now; clearing leaves the caller an empty list instead of one full
    // of moved-from items.
    items.clear();
    return out;
}

domain::ItemsResult EmbyItemMapper::itemsResultToDomain(api::ItemsResult&& result) {
    // The count is passed through, not derived from the list: a page of 50 items out of 1200 keeps
    // 1200.
    return domain::ItemsResult{listToDomain(std::move(result.items)), result.totalRecordCount};
}
