// The conversion of a server item into the item screens and the cache use.
#include <utility>

#include "core/api/models/media_item.h"
#include "core/domain/media_item.h"

namespace api {

namespace {

// One tick is 100 nanoseconds, so a minute holds 60 x 10,000,000 ticks. Dividing by this in whole
// numbers drops the part of a minute left over: 27,000,000,000 ticks give 45, and 599,999,999 give
// 0.
constexpr int64_t kTicksPerMinute = 600'000'000;

// A member of a stream being converted: taken when the stream is given up, else copied.
template <bool Take, typename T>
decltype(auto) pass(T& v) {
    // The decltype(auto) return hands back a reference in either branch, so nothing is moved or
    // copied until the caller stores the result. The test must stay an if constexpr, as the two
    // returns have different types and only one may take part in the deduction.
    if constexpr (Take)
        return std::move(v);
    else
        return std::as_const(v);
}

// Stream is deduced as const for the copying overload and as non-const for the moving one, so one
// body serves both. The type text is the member taken through pass here; the other texts come from
// accessor calls or the text block.
template <bool Take, typename Stream>
domain::MediaStream streamToDomain(Stream& s) {
    domain::MediaStream d;
    d.index = s.index;
    d.type = pass<Take>(s.type);
    // An absent codec becomes an empty text, and the absent default, forced and external flags
    // below become false. For these fields the domain stream can't tell "not sent" from "empty" or
    // "no".
    d.codec = s.codec().value_or(QString());
    d.language = s.language();
    d.title = s.title();
    d.channels = s.channels;
    d.sampleRate = s.sampleRate;
    d.isDefault = s.isDefault.value_or(false);
    d.isForced = s.isForced.value_or(false);
    d.isExternal = s.isExternal.value_or(false);
    d.isHearingImpaired = s.isHearingImpaired;
    d.isTextSubtitleStream = s.isTextSubtitleStream;
    d.supportsExternalStream = s.supportsExternalStream;
    d.isExternalUrl = s.isExternalUrl;
    d.deliveryUrl = s.deliveryUrl();
    d.width = s.width;
    d.height = s.height;
    d.averageFrameRate = s.averageFrameRate;
    d.realFrameRate = s.realFrameRate;
    d.displayTitle = s.displayTitle();
    d.displayLanguage = s.displayLanguage();
    d.path = s.path();
    d.bitrate = s.bitrate;
    d.isInterlaced = s.isInterlaced;
    d.bitDepth = s.bitDepth;
    d.level = s.level;
    d.refFrames = s.refFrames;
    // The detail texts, from the API stream's block into the domain stream's.
    json::TextSet<domain::kStreamDetails>::Builder details;
    // The loop counts in the domain's numbering, and detailText gives the matching position in the
    // API stream's block. The two numberings need not agree, so f must not be used to read
    // s.texts. A text the stream lacks is not put, which keeps it apart from an empty one.
    for (size_t f = 0; f < domain::kStreamDetails; ++f) {
        const size_t from = size_t(detailText(domain::StreamDetail(f)));
        if (s.texts.has(from))
            details.put(f, s.texts.view(from));
    }
    d.details = details.finish();
    return d;
}

}  // namespace

namespace {

// The switch has no default label, so a compiler can warn when a new marker type is not handled. A
// plain chapter, and a value outside the listed ones, reaches the return at the end.
domain::MediaMarkerType markerToDomain(MarkerType type) {
    switch (type) {
        case MarkerType::introStart:
            return domain::MediaMarkerType::introStart;
        case MarkerType::introEnd:
            return domain::MediaMarkerType::introEnd;
        case MarkerType::creditsStart:
            return domain::MediaMarkerType::creditsStart;
        case MarkerType::chapter:
            break;
    }
    return domain::MediaMarkerType::chapter;
}

// The braces fill the person by position, so the order here has to follow the member order of
// domain::MediaPerson. Several members are texts, and a swap of two could compile unnoticed.
template <bool Take, typename Person>
domain::MediaPerson personToDomain(Person& p) {
    return domain::MediaPerson{pass<Take>(p.id), pass<Take>(p.name), pass<Take>(p.type),
                               pass<Take>(p.role), pass<Take>(p.primaryImageTag)};
}

// Filled by position like the person above. The tick values are passed directly, as moving a
// number gains nothing over copying it.
template <bool Take, typename Chapter>
domain::MediaChapter chapterToDomain(Chapter& c) {
    return domain::MediaChapter{pass<Take>(c.name),      c.startPositionTicks,
                                c.endPositionTicks,      pass<Take>(c.imageTag),
                                pass<Take>(c.imagePath), markerToDomain(c.markerType)};
}

}  // namespace

domain::MediaPerson toDomainPerson(const People& p) {
    return personToDomain<false>(p);
}

// Inside the function p is a named value, so the template sees a plain non-const reference, and
// Take = true is what allows its members to be moved. The caller's object is still valid
// afterwards, but its texts must not be relied on.
domain::MediaPerson toDomainPerson(People&& p) {
    return personToDomain<true>(p);
}

domain::MediaChapter toDomainChapter(const Chapter& c) {
    return chapterToDomain<false>(c);
}

domain::MediaChapter toDomainChapter(Chapter&& c) {
    return chapterToDomain<true>(c);
}

domain::MediaStream toDomainStream(const MediaStream& s) {
    return streamToDomain<false>(s);
}

domain::MediaStream toDomainStream(MediaStream&& s) {
    return streamToDomain<true>(s);
}

// Field by field, with the same result the domain source reader gives for the
// source's written form (the streams split by type: the first video, all audio,
// all subtitles), without a text round trip per source.
domain::MediaSource toDomainSource(const MediaSource& s) {
    domain::MediaSource d;
    d.id = s.id;
    // Path, protocol and container turn from absent into empty texts, while the two addresses
    // below are handed over as they are.
    d.path = s.path.value_or(QString());
    d.protocol = s.protocol.value_or(QString());
    d.container = s.container.value_or(QString());
    d.size = s.size;
    d.bitrate = s.bitrate;
    d.directStreamUrl = s.directStreamUrl;
    d.transcodingUrl = s.transcodingUrl;
    // Without a stream list the source keeps no video stream and empty audio and subtitle lists,
    // the same as for a list with no stream of these types.
    if (s.mediaStreams) {
        for (const MediaStream& stream : *s.mediaStreams) {
            // Lower case makes "Video" and "video" count as the same type. The stream itself keeps
            // its type as it was written.
            const QString type = stream.type.toLower();
            // Only the first video stream is kept, and streams of other types are dropped. Streams
            // video A, audio B, video C, subtitle D, audio E give A as the video, B and E as audio
            // in that order, and D as the subtitle.
            if (type == u"video") {
                if (!d.videoStream)
                    d.videoStream = toDomainStream(stream);
            } else if (type == u"audio") {
                d.audioStreams.append(toDomainStream(stream));
            } else if (type == u"subtitle") {
                d.subtitleStreams.append(toDomainStream(stream));
            }
        }
    }
    d.name = s.name;
    d.isRemote = s.isRemote;
    d.storedStrmOrRemote = s.isStrmOrRemote;
    d.supportsDirectPlay = s.supportsDirectPlay;
    d.supportsDirectStream = s.supportsDirectStream;
    d.supportsTranscoding = s.supportsTranscoding;
    d.transcodingContainer = s.transcodingContainer;
    d.requiredHttpHeaders = s.requiredHttpHeaders;
    d.readAtNativeFramerate = s.readAtNativeFramerate;
    return d;
}

// Copies throughout, as the item is const, so the API item stays usable afterwards. Members not
// assigned here keep the defaults of domain::MediaItem.
domain::MediaItem MediaItem::toDomain() const {
    domain::MediaItem d;
    d.id = id;
    d.name = name;
    d.type = domain::mediaTypeFromString(type);
    d.overview = overview;
    // The production year fills both year and productionYear, and the community rating fills both
    // rating and communityRating further down. A change to one of a pair has to be made to the
    // other as well.
    d.year = productionYear;
    d.genres = genres;
    d.studios = studios;
    d.rating = communityRating;
    if (runTimeTicks)
        d.runtime = *runTimeTicks / kTicksPerMinute;
    d.imageTag = primaryImageTag;
    d.backdropImageTag = backdropImageTag;
    d.seriesId = seriesId;
    d.seriesName = seriesName;
    d.indexNumber = indexNumber;
    d.parentIndexNumber = parentIndexNumber;
    // Without user data the play state keeps the domain defaults. With it, an absent played or
    // favorite flag becomes false, while the position, count, percentage and date are handed over
    // as they are.
    if (userData) {
        d.playbackPositionTicks = userData->playbackPositionTicks;
        d.isPlayed = userData->played.value_or(false);
        d.isFavorite = userData->isFavorite.value_or(false);
        d.unplayedCount = userData->unplayedItemCount;
        d.playedPercentage = userData->playedPercentage;
        d.lastPlayedDate = userData->lastPlayedDate;
    }
    d.criticRating = criticRating;
    d.communityRating = communityRating;
    d.officialRating = officialRating;
    d.productionYear = productionYear;
    d.premiereDate = premiereDate;
    d.status = status;
    d.providerIds = providerIds;
    d.tags = tags;
    // The list is built apart and assigned only when the item has one, so an item without people
    // is left at the default while an empty list is still assigned. The sources and external
    // addresses below follow the same pattern.
    if (people) {
        QList<domain::MediaPerson> out;
        out.reserve(people->size());
        for (const People& p : *people)
            out.append({p.id, p.name, p.type, p.role, p.primaryImageTag});
        d.people = std::move(out);
    }
    if (mediaSources) {
        QList<domain::MediaSource> out;
        out.reserve(mediaSources->size());
        for (const MediaSource& s : *mediaSources)
            out.append(toDomainSource(s));
        d.mediaSources = std::move(out);
    }
    d.serverId = serverId;
    d.etag = etag;
    d.thumbImageTag = thumbImageTag;
    d.seriesBackdropImageTag = seriesBackdropImageTag;
    d.collectionName = collectionName;
    d.path = path;
    d.parentId = parentId;
    d.serverName = serverName;
    d.logoImageTag = logoImageTag;
    d.logoLightImageTag = logoLightImageTag;
    d.logoLightColorImageTag = logoLightColorImageTag;
    d.parentLogoImageTag = parentLogoImageTag;
    d.parentLogoItemId = parentLogoItemId;
    // The banner and disc tags depend on the logo tag: an item with a banner but no logo leaves
    // here with neither of the two set.
    if (logoImageTag) {
        d.bannerImageTag = bannerImageTag;
        d.discImageTag = discImageTag;
    }
    d.taglines = taglines;
    d.dateCreated = dateCreated;
    if (externalUrls) {
        QList<domain::MediaExternalUrl> out;
        out.reserve(externalUrls->size());
        for (const ExternalUrl& u : *externalUrls)
            out.append({u.name, u.url});
        d.externalUrls = std::move(out);
    }
    return d;
}

}  // namespace api
