#include "core/media_server/emby_item_mapper.h"

namespace {

constexpr int64_t kTicksPerMinute = 600'000'000;

domain::MediaMarkerType markerToDomain(api::MarkerType type) {
    switch (type) {
        case api::MarkerType::introStart:
            return domain::MediaMarkerType::introStart;
        case api::MarkerType::introEnd:
            return domain::MediaMarkerType::introEnd;
        case api::MarkerType::creditsStart:
            return domain::MediaMarkerType::creditsStart;
        case api::MarkerType::chapter:
            break;
    }
    return domain::MediaMarkerType::chapter;
}

template <typename Out, typename In, typename F>
std::optional<QList<Out>> mapList(const std::optional<QList<In>>& in, F&& convert) {
    if (!in) {
        return std::nullopt;
    }
    QList<Out> out;
    out.reserve(in->size());
    for (const In& element : *in) {
        out.append(convert(element));
    }
    return out;
}

}  // namespace

domain::MediaItem EmbyItemMapper::toDomain(const api::MediaItem& item) {
    domain::MediaItem d;
    d.id = item.id;
    d.name = item.name;
    d.type = domain::mediaTypeFromString(item.type);
    d.overview = item.overview;
    d.year = item.productionYear;
    d.productionYear = item.productionYear;
    d.rating = item.communityRating;
    d.communityRating = item.communityRating;
    if (item.runTimeTicks) {
        d.runtime = *item.runTimeTicks / kTicksPerMinute;
    }
    d.imageTag = item.primaryImageTag;
    d.backdropImageTag = item.backdropImageTag;
    d.thumbImageTag = item.thumbImageTag;
    d.seriesBackdropImageTag = item.seriesBackdropImageTag;
    d.logoImageTag = item.logoImageTag;
    d.logoLightImageTag = item.logoLightImageTag;
    d.logoLightColorImageTag = item.logoLightColorImageTag;
    d.parentLogoImageTag = item.parentLogoImageTag;
    d.parentLogoItemId = item.parentLogoItemId;
    // Banner, disc and end date are not carried into the domain item.
    d.seriesId = item.seriesId;
    d.seriesName = item.seriesName;
    d.indexNumber = item.indexNumber;
    d.parentIndexNumber = item.parentIndexNumber;
    d.parentId = item.parentId;
    d.collectionName = item.collectionName;
    d.path = item.path;
    d.genres = item.genres;
    d.studios = item.studios;
    d.tags = item.tags;
    d.taglines = item.taglines;
    d.providerIds = item.providerIds;
    d.criticRating = item.criticRating;
    d.officialRating = item.officialRating;
    d.status = item.status;
    d.premiereDate = item.premiereDate;
    d.dateCreated = item.dateCreated;
    d.etag = item.etag;
    d.serverId = item.serverId;
    d.serverName = item.serverName;
    d.totalCount = item.totalCount;
    if (item.userData) {
        d.playbackPositionTicks = item.userData->playbackPositionTicks;
        d.playedPercentage = item.userData->playedPercentage;
        d.lastPlayedDate = item.userData->lastPlayedDate;
        d.isPlayed = item.userData->played.value_or(false);
        d.isFavorite = item.userData->isFavorite.value_or(false);
    }
    d.unplayedCount = item.unplayedItemCount;
    d.people = mapList<domain::MediaPerson>(item.people, [](const api::People& p) {
        return domain::MediaPerson{p.id, p.name, p.type, p.role, p.primaryImageTag};
    });
    d.chapters = mapList<domain::MediaChapter>(item.chapters, [](const api::Chapter& c) {
        return domain::MediaChapter{c.name,     c.startPositionTicks, c.endPositionTicks,
                                    c.imageTag, c.imagePath,          markerToDomain(c.markerType)};
    });
    d.mediaSources = mapList<domain::MediaSource>(item.mediaSources, &mediaSourceToDomain);
    d.externalUrls =
        mapList<domain::MediaExternalUrl>(item.externalUrls, [](const api::ExternalUrl& u) {
            return domain::MediaExternalUrl{u.name, u.url};
        });
    return d;
}

domain::MediaSource EmbyItemMapper::mediaSourceToDomain(const api::MediaSource& source) {
    domain::MediaSource d;
    if (source.mediaStreams) {
        for (const api::MediaStream& stream : *source.mediaStreams) {
            const QString type = stream.type.toLower();
            if (type == u"video") {
                if (!d.videoStream) {
                    d.videoStream = mediaStreamToDomain(stream);
                }
            } else if (type == u"audio") {
                d.audioStreams.append(mediaStreamToDomain(stream));
            } else if (type == u"subtitle") {
                d.subtitleStreams.append(mediaStreamToDomain(stream));
            }
        }
    }
    d.id = source.id;
    d.name = source.name;
    d.size = source.size;
    d.bitrate = source.bitrate;
    d.directStreamUrl = source.directStreamUrl;
    d.transcodingUrl = source.transcodingUrl;
    d.isRemote = source.isRemote;
    d.supportsDirectPlay = source.supportsDirectPlay;
    d.supportsDirectStream = source.supportsDirectStream;
    d.supportsTranscoding = source.supportsTranscoding;
    d.transcodingContainer = source.transcodingContainer;
    d.requiredHttpHeaders = source.requiredHttpHeaders;
    d.readAtNativeFramerate = source.readAtNativeFramerate;
    d.path = source.path.value_or(QString());
    d.protocol = source.protocol.value_or(QString());
    d.container = source.container.value_or(QString());
    return d;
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
