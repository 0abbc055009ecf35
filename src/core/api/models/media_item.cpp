#include "core/api/models/media_item.h"

namespace api {

using namespace model_json;

namespace {

template <typename T>
std::optional<QList<T>> objectList(json::Object o, std::string_view key) {
    auto list = lenientList(o, key);
    if (!list)
        return std::nullopt;
    QList<T> out;
    out.reserve(qsizetype(list->size()));
    for (json::Element e : *list)
        out.append(T::fromJson(objectOrEmpty(e)));
    return out;
}

std::optional<QStringList> texts(json::Object o, std::string_view key) {
    auto list = lenientList(o, key);
    if (!list)
        return std::nullopt;
    return textList(*list);
}

template <typename T>
void putList(nlohmann::ordered_json& j, const char* key, const std::optional<QList<T>>& list) {
    if (!list || list->isEmpty())
        return;
    auto out = nlohmann::ordered_json::array();
    for (const T& v : *list)
        out.push_back(v.toJson());
    j[key] = std::move(out);
}

}  // namespace

std::optional<QStringList> studioNames(json::Object o) {
    auto list = lenientList(o, "Studios");
    if (!list)
        return std::nullopt;
    QStringList out;
    for (json::Element e : *list) {
        QString name;
        if (e.is_string()) {
            name = textForm(e);
        } else if (e.is_object()) {
            if (auto n = present(json::Object(e.get_object()), "Name"))
                name = textForm(*n);
        }
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

nlohmann::ordered_json studioObjects(const QStringList& studios) {
    auto out = nlohmann::ordered_json::array();
    for (const QString& s : studios)
        out.push_back({{"Name", str(s)}});
    return out;
}

QList<MediaItem> mediaItemList(json::Array list) {
    QList<MediaItem> out;
    out.reserve(qsizetype(list.size()));
    for (json::Element e : list)
        out.append(MediaItem::fromJson(objectOrEmpty(e)));
    return out;
}

MediaItem MediaItem::fromJson(json::Object o) {
    const SortedObject x(o);
    const std::optional<json::Object> imageTags = JsonRead::m(o, "ImageTags");
    MediaItem m;
    m.id = x.s("Id").value_or(QString());
    m.name = x.s("Name").value_or(QString());
    m.type = x.s("Type").value_or(QString());
    m.overview = x.s("Overview");
    m.runTimeTicks = x.i("RunTimeTicks");
    m.productionYear = x.i("ProductionYear");
    m.primaryImageTag = x.s("PrimaryImageTag");
    if (!m.primaryImageTag)
        m.primaryImageTag = textIn(imageTags, "Primary");
    m.thumbImageTag = x.s("ThumbImageTag");
    if (!m.thumbImageTag)
        m.thumbImageTag = textIn(imageTags, "Thumb");
    m.backdropImageTag = x.s("BackdropImageTag");
    if (!m.backdropImageTag)
        m.backdropImageTag = textIn(imageTags, "Backdrop");
    if (!m.backdropImageTag)
        m.backdropImageTag = firstText(o, "BackdropImageTags");
    m.seriesId = x.s("SeriesId");
    m.seriesName = x.s("SeriesName");
    m.seriesBackdropImageTag = firstText(o, "ParentBackdropImageTags");
    if (!m.seriesBackdropImageTag)
        m.seriesBackdropImageTag = firstText(o, "SeriesBackdropImageTags");
    m.indexNumber = x.i("IndexNumber");
    m.parentIndexNumber = x.i("ParentIndexNumber");
    m.parentId = x.s("ParentId");
    m.genres = texts(o, "Genres");
    m.communityRating = lenientReal(o, "CommunityRating");
    m.userData = mergedUserData(o);
    m.people = objectList<People>(o, "People");
    m.officialRating = x.s("OfficialRating");
    m.status = x.s("Status");
    m.totalCount = x.i("RecursiveItemCount");
    if (!m.totalCount)
        m.totalCount = x.i("TotalItemCount");
    m.unplayedItemCount = x.i("UnplayedItemCount");
    m.mediaSources = objectList<MediaSource>(o, "MediaSources");
    m.studios = studioNames(o);
    m.externalUrls = objectList<ExternalUrl>(o, "ExternalUrls");
    m.chapters = objectList<Chapter>(o, "Chapters");
    m.collectionName = x.s("CollectionName");
    m.path = x.s("Path");
    m.logoImageTag = textIn(imageTags, "Logo");
    m.logoLightImageTag = textIn(imageTags, "LogoLight");
    m.logoLightColorImageTag = textIn(imageTags, "LogoLightColor");
    m.parentLogoImageTag = x.s("ParentLogoImageTag");
    m.parentLogoItemId = x.s("ParentLogoItemId");
    m.bannerImageTag = textIn(imageTags, "Banner");
    if (!m.bannerImageTag)
        m.bannerImageTag = x.s("BannerImageTag");
    m.discImageTag = textIn(imageTags, "Disc");
    if (!m.discImageTag)
        m.discImageTag = x.s("DiscImageTag");
    m.criticRating = lenientReal(o, "CriticRating");
    m.tags = texts(o, "Tags");
    m.taglines = texts(o, "Taglines");
    m.dateCreated = lenientDate(o, "DateCreated");
    m.premiereDate = lenientDate(o, "PremiereDate");
    if (auto ids = lenientObject(o, "ProviderIds"))
        m.providerIds = textMap(*ids);
    m.etag = x.s("Etag");
    m.fileName = x.s("FileName");
    m.container = x.s("Container");
    m.width = x.i("Width");
    m.height = x.i("Height");
    m.bitrate = x.i("Bitrate");
    m.size = x.i("Size");
    m.videoCodec = x.s("VideoCodec");
    m.audioCodec = x.s("AudioCodec");
    m.averageFrameRate = lenientReal(o, "AverageFrameRate");
    return m;
}

nlohmann::ordered_json MediaItem::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    j["Type"] = str(type);
    putIf(j, "Overview", overview);
    putIf(j, "RunTimeTicks", runTimeTicks);
    putIf(j, "ProductionYear", productionYear);
    putIf(j, "SeriesId", seriesId);
    putIf(j, "SeriesName", seriesName);
    putIf(j, "IndexNumber", indexNumber);
    putIf(j, "ParentIndexNumber", parentIndexNumber);
    putIf(j, "ParentId", parentId);
    putIf(j, "Genres", genres);
    putIf(j, "CommunityRating", communityRating);
    putIf(j, "OfficialRating", officialRating);
    putIf(j, "Status", status);
    putIf(j, "DateCreated", dateCreated);
    putIf(j, "CriticRating", criticRating);
    putIf(j, "Tags", tags);
    putIf(j, "Taglines", taglines);
    putIf(j, "PrimaryImageTag", primaryImageTag);
    putIf(j, "ThumbImageTag", thumbImageTag);
    putIf(j, "BackdropImageTag", backdropImageTag);
    if (seriesBackdropImageTag)
        j["ParentBackdropImageTags"] =
            nlohmann::ordered_json::array({str(*seriesBackdropImageTag)});
    if (logoImageTag) {
        nlohmann::ordered_json tagsObject = nlohmann::ordered_json::object();
        putIf(tagsObject, "Primary", primaryImageTag);
        putIf(tagsObject, "Thumb", thumbImageTag);
        putIf(tagsObject, "Backdrop", backdropImageTag);
        tagsObject["Logo"] = str(*logoImageTag);
        putIf(tagsObject, "Banner", bannerImageTag);
        putIf(tagsObject, "Disc", discImageTag);
        j["ImageTags"] = std::move(tagsObject);
    }
    if (userData)
        j["UserData"] = userData->toJson();
    putIf(j, "PremiereDate", premiereDate);
    putIf(j, "CollectionName", collectionName);
    putIf(j, "Path", path);
    putList(j, "People", people);
    if (studios && !studios->isEmpty())
        j["Studios"] = studioObjects(*studios);
    putList(j, "ExternalUrls", externalUrls);
    putIf(j, "ParentLogoImageTag", parentLogoImageTag);
    putIf(j, "ParentLogoItemId", parentLogoItemId);
    putIf(j, "LogoLightImageTag", logoLightImageTag);
    putIf(j, "LogoLightColorImageTag", logoLightColorImageTag);
    if (providerIds && !providerIds->empty())
        j["ProviderIds"] = object(*providerIds);
    putList(j, "MediaSources", mediaSources);
    putIf(j, "ServerId", serverId);
    putIf(j, "ServerName", serverName);
    putIf(j, "Etag", etag);
    putIf(j, "FileName", fileName);
    putIf(j, "Container", container);
    putIf(j, "Width", width);
    putIf(j, "Height", height);
    putIf(j, "Bitrate", bitrate);
    putIf(j, "Size", size);
    putIf(j, "VideoCodec", videoCodec);
    putIf(j, "AudioCodec", audioCodec);
    putIf(j, "AverageFrameRate", averageFrameRate);
    return j;
}

MediaItem MediaItem::copyWith(const QString& newServerId, const QString& newServerName) const {
    MediaItem c;
    c.id = id;
    c.name = name;
    c.type = type;
    c.overview = overview;
    c.runTimeTicks = runTimeTicks;
    c.productionYear = productionYear;
    c.primaryImageTag = primaryImageTag;
    c.thumbImageTag = thumbImageTag;
    c.backdropImageTag = backdropImageTag;
    c.seriesId = seriesId;
    c.seriesName = seriesName;
    c.seriesBackdropImageTag = seriesBackdropImageTag;
    c.indexNumber = indexNumber;
    c.parentIndexNumber = parentIndexNumber;
    c.parentId = parentId;
    c.genres = genres;
    c.communityRating = communityRating;
    c.userData = userData;
    c.people = people;
    c.officialRating = officialRating;
    c.status = status;
    c.totalCount = totalCount;
    c.unplayedItemCount = unplayedItemCount;
    c.mediaSources = mediaSources;
    c.studios = studios;
    c.providerIds = providerIds;
    c.etag = etag;
    c.serverId = newServerId;
    c.serverName = newServerName;
    return c;
}

QList<People> MediaItem::directors() const {
    QList<People> out;
    if (!people)
        return out;
    for (const People& p : *people)
        if (p.type == u"Director")
            out.append(p);
    return out;
}

ItemsResult ItemsResult::fromJson(json::Object o) {
    ItemsResult r;
    if (auto list = lenientList(o, "Items"))
        r.items = mediaItemList(*list);
    r.totalRecordCount = JsonRead::i(o, "TotalRecordCount").value_or(r.items.size());
    return r;
}

}  // namespace api
