/*
 * Writes an API item as JSON, in the fixed key order that ordered_json keeps from the order of the
 * statements. The id, name and type are put in unconditionally, and the optional members follow
 * when they are set. Nested lists are written by putList, which asks each entry for its own
 * toJson, and studios and provider ids have their own shapes.
 */
#include "core/api/models/media_item.h"

#include "core/api/models/model_json_write.h"

// The item's written form, apart from its readers so that no file compiles
// both the parser and the writer.

namespace api {

using namespace model_json;

namespace {

// A list that was read is written, an empty one too, so that it reads back
// as it was.
template <typename T>
void putList(nlohmann::ordered_json& j, const char* key, const std::optional<QList<T>>& list) {
    // An absent list leaves the key out altogether, which keeps it apart from an empty list,
    // written as [].
    if (!list)
        return;
    auto out = nlohmann::ordered_json::array();
    for (const T& v : *list)
        out.push_back(v.toJson());
    j[key] = std::move(out);
}

}  // namespace

nlohmann::ordered_json studioObjects(const QStringList& studios) {
    auto out = nlohmann::ordered_json::array();
    // The doubled braces make an object with a single pair, so the names A and B come out as
    // [{"Name":"A"},{"Name":"B"}].
    for (const QString& s : studios)
        out.push_back({{"Name", str(s)}});
    return out;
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
    // The tags that are read from "ImageTags" alone are written there.
    if (logoImageTag || logoLightImageTag || logoLightColorImageTag || bannerImageTag ||
        discImageTag) {
        // The primary, thumb and backdrop tags alone don't bring this object about, as they are
        // already written at the top level. Once one of the other tags does, they are repeated in
        // it: a primary and a logo tag give both "Primary" and "Logo" here.
        nlohmann::ordered_json tagsObject = nlohmann::ordered_json::object();
        putIf(tagsObject, "Primary", primaryImageTag);
        putIf(tagsObject, "Thumb", thumbImageTag);
        putIf(tagsObject, "Backdrop", backdropImageTag);
        putIf(tagsObject, "Logo", logoImageTag);
        putIf(tagsObject, "LogoLight", logoLightImageTag);
        putIf(tagsObject, "LogoLightColor", logoLightColorImageTag);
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
    // Studios are held as plain names but written as objects, so they go through studioObjects and
    // not through putIf like the other optional members.
    if (studios)
        j["Studios"] = studioObjects(*studios);
    putList(j, "ExternalUrls", externalUrls);
    putList(j, "Chapters", chapters);
    // The member and the key have different names here: totalCount is written as
    // "RecursiveItemCount". The unplayed count on the next line is the item's own member, separate
    // from the one inside "UserData".
    putIf(j, "RecursiveItemCount", totalCount);
    putIf(j, "UnplayedItemCount", unplayedItemCount);
    putIf(j, "ParentLogoImageTag", parentLogoImageTag);
    putIf(j, "ParentLogoItemId", parentLogoItemId);
    // The two light logo tags are written twice, here under their own keys and above inside
    // "ImageTags". A change to one place must keep the other in step.
    putIf(j, "LogoLightImageTag", logoLightImageTag);
    putIf(j, "LogoLightColorImageTag", logoLightColorImageTag);
    if (providerIds)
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

}  // namespace api
