/*
 * Converts library items between the server's JSON and MediaItem with its chapters, people and
 * links. Reading goes through fromJson, which may try several members for one image tag and turns
 * ticks into minutes; the list reader calls it for each object. Writing exists twice: toJson
 * builds an ordered_json tree, while writeJson sends the same members straight to a JsonTextWriter
 * and serves both text functions. The two must stay in step member by member, or their texts will
 * differ. Small helpers hold the rules for type names, chapter markers and optional lists.
 */
#include "core/domain/media_item.h"

#include "core/domain/domain_json.h"
#include "core/domain/json_text.h"

namespace domain {

using namespace jsonio;
using nlohmann::ordered_json;

// Accepts the names given by both mediaTypeServerName and mediaTypeName, so either form can be
// read back. The comparison is exact apart from the listed spellings: "MOVIE" ends as others.
// Several server types share one value, so "MusicAlbum" is read as music and later written as
// "Audio".
MediaType mediaTypeFromString(QStringView t) {
    if (t == u"Movie" || t == u"movie")
        return MediaType::movie;
    if (t == u"Series" || t == u"series")
        return MediaType::series;
    if (t == u"Season" || t == u"season")
        return MediaType::season;
    if (t == u"Episode" || t == u"episode")
        return MediaType::episode;
    if (t == u"Audio" || t == u"MusicArtist" || t == u"MusicAlbum" || t == u"music") {
        return MediaType::music;
    }
    if (t == u"Video" || t == u"video")
        return MediaType::video;
    if (t == u"Book" || t == u"book")
        return MediaType::book;
    if (t == u"Photo" || t == u"PhotoAlbum" || t == u"photo")
        return MediaType::photo;
    return MediaType::others;
}

QString mediaTypeServerName(MediaType type) {
    switch (type) {
        case MediaType::movie:
            return QStringLiteral("Movie");
        case MediaType::series:
            return QStringLiteral("Series");
        case MediaType::season:
            return QStringLiteral("Season");
        case MediaType::episode:
            return QStringLiteral("Episode");
        case MediaType::music:
            return QStringLiteral("Audio");
        case MediaType::video:
            return QStringLiteral("Video");
        case MediaType::book:
            return QStringLiteral("Book");
        case MediaType::photo:
            return QStringLiteral("Photo");
        case MediaType::others:
            break;
    }
    // The type others has no server name. The null text is written as an empty "Type", which
    // mediaTypeFromString reads as others again.
    return QString();
}

QString mediaTypeName(MediaType type) {
    switch (type) {
        case MediaType::movie:
            return QStringLiteral("movie");
        case MediaType::series:
            return QStringLiteral("series");
        case MediaType::season:
            return QStringLiteral("season");
        case MediaType::episode:
            return QStringLiteral("episode");
        case MediaType::music:
            return QStringLiteral("music");
        case MediaType::video:
            return QStringLiteral("video");
        case MediaType::book:
            return QStringLiteral("book");
        case MediaType::photo:
            return QStringLiteral("photo");
        case MediaType::others:
            break;
    }
    // Unlike the server name this is never empty, and music keeps its own word instead of "Audio".
    return QStringLiteral("others");
}

namespace {

// A missing marker and an unknown one both count as a plain chapter, so a new kind of marker does
// not make reading fail.
MediaMarkerType markerFromString(const std::optional<QString>& t) {
    if (!t)
        return MediaMarkerType::chapter;
    if (*t == u"IntroStart")
        return MediaMarkerType::introStart;
    if (*t == u"IntroEnd")
        return MediaMarkerType::introEnd;
    if (*t == u"CreditsStart")
        return MediaMarkerType::creditsStart;
    return MediaMarkerType::chapter;
}

const char* markerName(MediaMarkerType m) {
    switch (m) {
        case MediaMarkerType::introStart:
            return "IntroStart";
        case MediaMarkerType::introEnd:
            return "IntroEnd";
        case MediaMarkerType::creditsStart:
            return "CreditsStart";
        case MediaMarkerType::chapter:
            break;
    }
    // A null pointer tells both writers to leave "MarkerType" out. Reading a chapter without that
    // member gives chapter again, so nothing is lost on the way.
    return nullptr;
}

QString pad2(int64_t v) {
    // Two is the smallest width, not the largest: 5 gives "05" and 123 stays "123".
    return QString::number(v).rightJustified(2, u'0');
}

// Keeps a missing list apart from an empty one: no array gives nullopt, an empty array an empty
// list, and the writers then omit the member or write []. Elements that are not objects are
// skipped, so the result can be shorter than the array.
template <typename T>
std::optional<QList<T>> objectList(json::Object o, std::string_view key) {
    auto a = arrayOrNone(o, key);
    if (!a)
        return std::nullopt;
    QList<T> out;
    for (json::Element e : *a) {
        if (e.is_object())
            out.append(T::fromJson(e.get_object()));
    }
    return out;
}

template <typename T>
ordered_json listJson(const QList<T>& list) {
    // Starts as an array on purpose; a default ordered_json would be null and an empty list would
    // be written that way.
    auto a = ordered_json::array();
    for (const auto& v : list)
        a.push_back(v.toJson());
    return a;
}

// Members of "ImageTags" count only when they are texts.
std::optional<QString> tagMember(const std::optional<json::Object>& tags, std::string_view key) {
    if (!tags)
        return std::nullopt;
    return textOrNone(*tags, key);
}

// Returns the first element that is a text, even when others of another kind come before it. None
// is given for a missing list and for one without any text.
std::optional<QString> firstText(const std::optional<json::Array>& list) {
    if (!list)
        return std::nullopt;
    for (json::Element e : *list) {
        if (e.is_string()) {
            std::string_view v = e.get_string();
            // The view need not end in a zero, so the length is passed along. QString makes its
            // own copy, which does not depend on the parsed document.
            return QString::fromUtf8(v.data(), qsizetype(v.size()));
        }
    }
    return std::nullopt;
}

}  // namespace

// A second has 10,000,000 ticks, and the part below a second is cut off. 37,250,000,000 ticks are
// 3725 seconds and give "01:02:05"; 900,000,000 give "01:30", as the hours appear only from one
// full hour on. A missing start counts as zero and gives "00:00".
QString MediaChapter::formattedStartTime() const {
    const int64_t ticks = startPositionTicks.value_or(0);
    const int64_t hours = ticks / 36'000'000'000LL;
    const int64_t totalSeconds = ticks / 10'000'000;
    const int64_t minutes = (totalSeconds % 3600) / 60;
    const int64_t seconds = totalSeconds % 60;
    if (hours > 0)
        return pad2(hours) + u':' + pad2(minutes) + u':' + pad2(seconds);
    return pad2(minutes) + u':' + pad2(seconds);
}

MediaChapter MediaChapter::fromJson(json::Object o) {
    MediaChapter c;
    c.name = JsonRead::sOrEmpty(o, "Name");
    c.startPositionTicks = JsonRead::i(o, "StartPositionTicks");
    c.endPositionTicks = JsonRead::i(o, "EndPositionTicks");
    c.imageTag = JsonRead::s(o, "ImageTag");
    c.imagePath = JsonRead::s(o, "ImagePath");
    c.markerType = markerFromString(JsonRead::s(o, "MarkerType"));
    return c;
}

ordered_json MediaChapter::toJson() const {
    ordered_json j;
    j["Name"] = u8(name);
    // The name is looked up once and the member is added only when there is one; the same test
    // stands in MediaItem::writeJson.
    if (const char* m = markerName(markerType))
        j["MarkerType"] = m;
    put(j, "StartPositionTicks", startPositionTicks);
    put(j, "EndPositionTicks", endPositionTicks);
    put(j, "ImageTag", imageTag);
    put(j, "ImagePath", imagePath);
    return j;
}

MediaPerson MediaPerson::fromJson(json::Object o) {
    return MediaPerson{.id = JsonRead::sOrEmpty(o, "Id"),
                       .name = JsonRead::sOrEmpty(o, "Name"),
                       .type = JsonRead::s(o, "Type"),
                       .role = JsonRead::s(o, "Role"),
                       .primaryImageTag = JsonRead::s(o, "PrimaryImageTag")};
}

ordered_json MediaPerson::toJson() const {
    ordered_json j;
    j["Id"] = u8(id);
    j["Name"] = u8(name);
    put(j, "Type", type);
    put(j, "Role", role);
    put(j, "PrimaryImageTag", primaryImageTag);
    return j;
}

MediaExternalUrl MediaExternalUrl::fromJson(json::Object o) {
    return MediaExternalUrl{.name = JsonRead::sOrEmpty(o, "Name"),
                            .url = JsonRead::sOrEmpty(o, "Url")};
}

ordered_json MediaExternalUrl::toJson() const {
    ordered_json j;
    j["Name"] = u8(name);
    j["Url"] = u8(url);
    return j;
}

// Fills a new item from one server object. Members fall into three groups: the play state from the
// nested "UserData", plain members read by name, and image tags with a second place to look. The
// order of the tag lookups matters, since the first one found wins.
MediaItem MediaItem::fromJson(json::Object o) {
    MediaItem m;
    // The play state is read leniently: a wrongly typed member only counts as missing.
    if (auto ud = objectOrNone(o, "UserData")) {
        m.playbackPositionTicks = integerOrNone(*ud, "PlaybackPositionTicks");
        m.unplayedCount = integerOrNone(*ud, "UnplayedItemCount");
        // The flags have no unset state: missing and wrongly typed both become false, which is why
        // the writers can leave out a false flag.
        m.isPlayed = boolOrNone(*ud, "Played").value_or(false);
        m.isFavorite = boolOrNone(*ud, "IsFavorite").value_or(false);
        m.playedPercentage = numberOrNone(*ud, "PlayedPercentage");
        m.lastPlayedDate = date(*ud, "LastPlayedDate");
    }
    const auto tags = objectOrNone(o, "ImageTags");
    const auto backdrops = arrayOrNone(o, "BackdropImageTags");
    const auto parentBackdrops = arrayOrNone(o, "ParentBackdropImageTags");

    m.id = JsonRead::sOrEmpty(o, "Id");
    m.name = JsonRead::sOrEmpty(o, "Name");
    m.type = mediaTypeFromString(JsonRead::sOrEmpty(o, "Type"));
    m.overview = JsonRead::s(o, "Overview");
    m.productionYear = JsonRead::i(o, "ProductionYear");
    // Year and production year start out equal, as do rating and community rating below. They are
    // separate fields, so code that changes one must consider the other: both are written under
    // the same JSON name.
    m.year = m.productionYear;
    m.genres = textList(o, "Genres");
    m.studios = studioList(o);
    m.communityRating = real(o, "CommunityRating");
    m.rating = m.communityRating;
    // Ticks become minutes here, and both writers multiply by the same constant to get ticks
    // again. A missing run time stays unset and is not turned into zero.
    if (auto ticks = JsonRead::i(o, "RunTimeTicks"))
        m.runtime = *ticks / kTicksPerMinute;
    m.seriesId = JsonRead::s(o, "SeriesId");
    m.seriesName = JsonRead::s(o, "SeriesName");
    m.indexNumber = JsonRead::i(o, "IndexNumber");
    m.parentIndexNumber = JsonRead::i(o, "ParentIndexNumber");
    m.criticRating = real(o, "CriticRating");
    m.officialRating = JsonRead::s(o, "OfficialRating");
    m.status = JsonRead::s(o, "Status");
    m.tags = textList(o, "Tags");
    m.serverId = JsonRead::s(o, "ServerId");
    m.etag = JsonRead::s(o, "Etag");
    m.collectionName = JsonRead::s(o, "CollectionName");
    m.path = JsonRead::s(o, "Path");
    m.parentId = JsonRead::s(o, "ParentId");
    m.serverName = JsonRead::s(o, "ServerName");
    m.taglines = textList(o, "Taglines");

    // The item's own member is asked first here and "ImageTags" only fills the gap, the reverse of
    // tagFirst below. The backdrops follow the same pattern, with the first text of their tag list
    // as the second choice.
    m.imageTag = JsonRead::s(o, "PrimaryImageTag");
    if (!m.imageTag)
        m.imageTag = tagMember(tags, "Primary");
    m.backdropImageTag = JsonRead::s(o, "BackdropImageTag");
    if (!m.backdropImageTag)
        m.backdropImageTag = firstText(backdrops);
    m.seriesBackdropImageTag = JsonRead::s(o, "SeriesBackdropImageTag");
    // The parent's backdrop list stands in for the series backdrop when no direct tag is given.
    if (!m.seriesBackdropImageTag)
        m.seriesBackdropImageTag = firstText(parentBackdrops);
    // For these the server's image map is fresher than a copied tag.
    auto tagFirst = [&](std::string_view member, std::string_view key) {
        auto t = tagMember(tags, member);
        return t ? t : JsonRead::s(o, key);
    };
    m.thumbImageTag = tagFirst("Thumb", "ThumbImageTag");
    m.logoImageTag = tagFirst("Logo", "LogoImageTag");
    m.logoLightImageTag = tagFirst("LogoLight", "LogoLightImageTag");
    m.logoLightColorImageTag = tagFirst("LogoLightColor", "LogoLightColorImageTag");
    m.bannerImageTag = tagFirst("Banner", "BannerImageTag");
    m.discImageTag = tagFirst("Disc", "DiscImageTag");
    // The parent's logo belongs to another item, so it is not looked up in this item's
    // "ImageTags"; the tag is kept together with the id of the item it comes from.
    m.parentLogoImageTag = JsonRead::s(o, "ParentLogoImageTag");
    m.parentLogoItemId = JsonRead::s(o, "ParentLogoItemId");

    m.providerIds = textMap(o, "ProviderIds");
    m.people = objectList<MediaPerson>(o, "People");
    m.chapters = objectList<MediaChapter>(o, "Chapters");
    m.mediaSources = objectList<MediaSource>(o, "MediaSources");
    m.externalUrls = objectList<MediaExternalUrl>(o, "ExternalUrls");

    m.premiereDate = date(o, "PremiereDate");
    m.endDate = date(o, "EndDate");
    m.dateCreated = date(o, "DateCreated");
    m.totalCount = JsonRead::i(o, "TotalCount");
    return m;
}

// Nothing is caught here, so an exception raised by parsing or reading reaches the caller.
MediaItem MediaItem::fromJsonText(std::string_view text) {
    return fromJson(parseObject(text));
}

// Builds the tree in a fixed order. In ordered_json the first assignment of a name fixes its place
// and a later one only replaces the value, and the repeated year and rating below rely on this. A
// member added or moved here needs the same change in writeJson.
ordered_json MediaItem::toJson() const {
    // Filled before the main object so that its emptiness can decide whether "UserData" is written
    // at all.
    ordered_json ud = ordered_json::object();
    if (isPlayed)
        ud["Played"] = true;
    if (isFavorite)
        ud["IsFavorite"] = true;
    put(ud, "PlaybackPositionTicks", playbackPositionTicks);
    put(ud, "PlayedPercentage", playedPercentage);
    put(ud, "UnplayedItemCount", unplayedCount);
    put(ud, "LastPlayedDate", lastPlayedDate);

    ordered_json j;
    j["Id"] = u8(id);
    j["Name"] = u8(name);
    j["Type"] = u8(mediaTypeServerName(type));
    put(j, "Overview", overview);
    put(j, "ProductionYear", year);
    put(j, "Genres", genres);
    put(j, "Studios", studios);
    put(j, "CommunityRating", rating);
    if (runtime)
        j["RunTimeTicks"] = *runtime * kTicksPerMinute;
    put(j, "PrimaryImageTag", imageTag);
    put(j, "BackdropImageTag", backdropImageTag);
    put(j, "SeriesId", seriesId);
    put(j, "SeriesName", seriesName);
    put(j, "IndexNumber", indexNumber);
    put(j, "ParentIndexNumber", parentIndexNumber);
    if (!ud.empty())
        j["UserData"] = std::move(ud);
    put(j, "CriticRating", criticRating);
    // Second assignment of this name: a set community rating replaces the value of rating but
    // stays in the earlier place. With rating 7 and community rating 8 there is one member, with
    // 8. "ProductionYear" works the same way.
    put(j, "CommunityRating", communityRating);
    put(j, "OfficialRating", officialRating);
    put(j, "ProductionYear", productionYear);
    put(j, "PremiereDate", premiereDate);
    put(j, "EndDate", endDate);
    put(j, "Status", status);
    if (providerIds)
        j["ProviderIds"] = textMapJson(*providerIds);
    put(j, "Tags", tags);
    if (people)
        j["People"] = listJson(*people);
    if (chapters)
        j["Chapters"] = listJson(*chapters);
    if (mediaSources)
        j["MediaSources"] = listJson(*mediaSources);
    put(j, "ServerId", serverId);
    put(j, "Etag", etag);
    put(j, "ThumbImageTag", thumbImageTag);
    put(j, "SeriesBackdropImageTag", seriesBackdropImageTag);
    put(j, "CollectionName", collectionName);
    put(j, "Path", path);
    put(j, "ParentId", parentId);
    put(j, "ServerName", serverName);
    // The percentage and the last played date appear a second time at the top level; fromJson
    // takes them only from "UserData".
    put(j, "PlayedPercentage", playedPercentage);
    put(j, "LastPlayedDate", lastPlayedDate);
    put(j, "LogoImageTag", logoImageTag);
    put(j, "LogoLightImageTag", logoLightImageTag);
    put(j, "LogoLightColorImageTag", logoLightColorImageTag);
    put(j, "ParentLogoImageTag", parentLogoImageTag);
    put(j, "ParentLogoItemId", parentLogoItemId);
    put(j, "BannerImageTag", bannerImageTag);
    put(j, "DiscImageTag", discImageTag);
    put(j, "Taglines", taglines);
    put(j, "DateCreated", dateCreated);
    if (externalUrls)
        j["ExternalUrls"] = listJson(*externalUrls);
    put(j, "TotalCount", totalCount);
    return j;
}

// Text once written cannot be replaced, so where toJson assigns a name twice this method must know
// the final value at the first place. Every condition has to mirror toJson, or the two outputs
// drift apart.
void MediaItem::writeJson(JsonTextWriter& w) const {
    // The members, their order and their conditions of toJson().
    const bool hasUserData = isPlayed || isFavorite || playbackPositionTicks || playedPercentage ||
                             unplayedCount || lastPlayedDate;
    w.beginObject();
    w.key("Id");
    w.value(id);
    w.key("Name");
    w.value(name);
    w.key("Type");
    w.value(mediaTypeServerName(type));
    w.optional("Overview", overview);
    // The later "ProductionYear" and "CommunityRating" replace these values in place.
    if (year) {
        w.key("ProductionYear");
        // With year 2020 and production year 2021 this writes 2021 at once, the value toJson ends
        // up with. If only year is set, its own value stays.
        w.value(productionYear ? *productionYear : *year);
    }
    w.optional("Genres", genres);
    w.optional("Studios", studios);
    if (rating) {
        w.key("CommunityRating");
        w.value(communityRating ? *communityRating : *rating);
    }
    if (runtime) {
        w.key("RunTimeTicks");
        w.value(*runtime * kTicksPerMinute);
    }
    w.optional("PrimaryImageTag", imageTag);
    w.optional("BackdropImageTag", backdropImageTag);
    w.optional("SeriesId", seriesId);
    w.optional("SeriesName", seriesName);
    w.optional("IndexNumber", indexNumber);
    w.optional("ParentIndexNumber", parentIndexNumber);
    // The key goes out before any of its members, so hasUserData has to test exactly the six
    // fields written inside. A field added to the block but not to the test would be lost whenever
    // it is the only one set.
    if (hasUserData) {
        w.key("UserData");
        w.beginObject();
        if (isPlayed) {
            w.key("Played");
            w.value(true);
        }
        if (isFavorite) {
            w.key("IsFavorite");
            w.value(true);
        }
        w.optional("PlaybackPositionTicks", playbackPositionTicks);
        w.optional("PlayedPercentage", playedPercentage);
        w.optional("UnplayedItemCount", unplayedCount);
        w.optional("LastPlayedDate", lastPlayedDate);
        w.endObject();
    }
    w.optional("CriticRating", criticRating);
    // Writes the member here only if it was not written above; without the test the object would
    // hold the same name twice. The position also matches toJson, where the name first appears at
    // this point when rating is unset.
    if (!rating)
        w.optional("CommunityRating", communityRating);
    w.optional("OfficialRating", officialRating);
    // The same rule for the year: with year set, the production year has already been written near
    // the top.
    if (!year)
        w.optional("ProductionYear", productionYear);
    w.optional("PremiereDate", premiereDate);
    w.optional("EndDate", endDate);
    w.optional("Status", status);
    w.optional("ProviderIds", providerIds);
    w.optional("Tags", tags);
    if (people) {
        w.key("People");
        w.beginArray();
        // The members of a person are spelled out here instead of calling MediaPerson::toJson, so
        // a change there must be repeated. The same holds for chapters and external links below.
        for (const MediaPerson& p : *people) {
            w.beginObject();
            w.key("Id");
            w.value(p.id);
            w.key("Name");
            w.value(p.name);
            w.optional("Type", p.type);
            w.optional("Role", p.role);
            w.optional("PrimaryImageTag", p.primaryImageTag);
            w.endObject();
        }
        w.endArray();
    }
    if (chapters) {
        w.key("Chapters");
        w.beginArray();
        for (const MediaChapter& c : *chapters) {
            w.beginObject();
            w.key("Name");
            w.value(c.name);
            if (const char* m = markerName(c.markerType)) {
                w.key("MarkerType");
                // The marker names are plain ASCII without quotes or backslashes, so the overload
                // that skips escaping fits.
                w.value(QLatin1StringView(m));
            }
            w.optional("StartPositionTicks", c.startPositionTicks);
            w.optional("EndPositionTicks", c.endPositionTicks);
            w.optional("ImageTag", c.imageTag);
            w.optional("ImagePath", c.imagePath);
            w.endObject();
        }
        w.endArray();
    }
    if (mediaSources) {
        w.key("MediaSources");
        w.beginArray();
        for (const MediaSource& source : *mediaSources)
            writeMediaSource(w, source);
        w.endArray();
    }
    w.optional("ServerId", serverId);
    w.optional("Etag", etag);
    w.optional("ThumbImageTag", thumbImageTag);
    w.optional("SeriesBackdropImageTag", seriesBackdropImageTag);
    w.optional("CollectionName", collectionName);
    w.optional("Path", path);
    w.optional("ParentId", parentId);
    w.optional("ServerName", serverName);
    w.optional("PlayedPercentage", playedPercentage);
    w.optional("LastPlayedDate", lastPlayedDate);
    w.optional("LogoImageTag", logoImageTag);
    w.optional("LogoLightImageTag", logoLightImageTag);
    w.optional("LogoLightColorImageTag", logoLightColorImageTag);
    w.optional("ParentLogoImageTag", parentLogoImageTag);
    w.optional("ParentLogoItemId", parentLogoItemId);
    w.optional("BannerImageTag", bannerImageTag);
    w.optional("DiscImageTag", discImageTag);
    w.optional("Taglines", taglines);
    w.optional("DateCreated", dateCreated);
    if (externalUrls) {
        w.key("ExternalUrls");
        w.beginArray();
        for (const MediaExternalUrl& u : *externalUrls) {
            w.beginObject();
            w.key("Name");
            w.value(u.name);
            w.key("Url");
            w.value(u.url);
            w.endObject();
        }
        w.endArray();
    }
    w.optional("TotalCount", totalCount);
    w.endObject();
}

QString MediaItem::toJsonText() const {
    // The size is only a first reservation; a longer item makes the string grow.
    JsonTextWriter w(4096);
    writeJson(w);
    return w.take();
}

// Gives none only when both flags are false and all four optional values are unset. A position of
// 0 that is set still counts as play state, and so does a last played date on its own.
std::optional<DomainUserData> MediaItem::userData() const {
    if (!isPlayed && !isFavorite && !playbackPositionTicks && !playedPercentage && !unplayedCount &&
        !lastPlayedDate) {
        return std::nullopt;
    }
    return DomainUserData{.played = isPlayed,
                          .isFavorite = isFavorite,
                          .playbackPositionTicks = playbackPositionTicks,
                          .playedPercentage = playedPercentage,
                          .unplayedItemCount = unplayedCount};
}

// None has two causes that the caller cannot tell apart: no play state at all, or a play state
// without a count.
std::optional<int64_t> MediaItem::unplayedItemCount() const {
    auto ud = userData();
    if (!ud)
        return std::nullopt;
    return ud->unplayedItemCount;
}

// Any one of the item's three logo variants or the parent's logo is enough. The result names only
// the kind of image, so the caller still has to find out which tag is set.
std::optional<QString> MediaItem::logoImageType() const {
    if (logoImageTag || logoLightImageTag || logoLightColorImageTag || parentLogoImageTag) {
        return QStringLiteral("Logo");
    }
    return std::nullopt;
}

ordered_json mediaItemsToJson(const QList<MediaItem>& items) {
    return listJson(items);
}

QString mediaItemsToJsonText(const QList<MediaItem>& items) {
    // Reserves 2048 characters per item to save regrowth on long lists. An empty list reserves
    // nothing and gives "[]".
    JsonTextWriter w(items.size() * 2048);
    w.beginArray();
    for (const MediaItem& item : items)
        item.writeJson(w);
    w.endArray();
    return w.take();
}

// Keeps the array's order but drops elements that are not objects, so positions in the result may
// differ from those in the array.
QList<MediaItem> mediaItemsFromJson(json::Array a) {
    QList<MediaItem> out;
    for (json::Element e : a) {
        if (e.is_object())
            out.append(MediaItem::fromJson(e.get_object()));
    }
    return out;
}

}  // namespace domain
