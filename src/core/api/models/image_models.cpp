/*
 * Holds the image editor's table of image types for each item type and the readers for image
 * records. Optional numbers and texts stay without a value when the JSON lacks them, while
 * required texts become empty, so a sparse record still reads.
 */
#include "core/api/models/image_models.h"

#include "core/api/models/model_json.h"

namespace api {

using namespace model_json;

QStringList ImageTypeMapping::forItemType(const QString& itemType) {
    // Built once, on the first call; the returned copies share its data.
    static const QStringList full = {"Primary", "Backdrop", "Logo",       "Thumb",  "Banner",
                                     "Disc",    "Art",      "Screenshot", "Chapter"};
    if (itemType == u"Movie" || itemType == u"Video" || itemType == u"BoxSet" ||
        itemType == u"Series" || itemType == u"Season")
        return full;
    if (itemType == u"Episode")
        return {"Primary", "Backdrop", "Chapter", "Screenshot"};
    if (itemType == u"MusicAlbum")
        return {"Primary", "Disc", "Logo", "Backdrop", "Art"};
    if (itemType == u"MusicArtist")
        return {"Primary", "Backdrop", "Logo", "Art"};
    if (itemType == u"Person")
        return {"Primary", "Backdrop"};
    if (itemType == u"Game")
        return {"Primary", "Backdrop", "Logo", "Thumb", "Banner", "Art", "Screenshot", "Chapter"};
    // Any other type, "Audio" for example, gets these four.
    return {"Primary", "Backdrop", "Logo", "Thumb"};
}

ItemImageInfo ItemImageInfo::fromJson(json::Object o) {
    ItemImageInfo i;
    i.imageType = JsonRead::sOrEmpty(o, "ImageType");
    i.imageIndex = JsonRead::i(o, "ImageIndex");
    i.imageTag = JsonRead::s(o, "ImageTag");
    i.filename = JsonRead::s(o, "Filename");
    i.height = JsonRead::i(o, "Height");
    i.width = JsonRead::i(o, "Width");
    // "Path" and "Size" are read for the check alone; neither value is stored.
    JsonRead::s(o, "Path");
    JsonRead::i(o, "Size");
    return i;
}

RemoteImageInfo RemoteImageInfo::fromJson(json::Object o) {
    RemoteImageInfo i;
    i.providerName = JsonRead::sOrEmpty(o, "ProviderName");
    i.url = JsonRead::sOrEmpty(o, "Url");
    i.height = JsonRead::i(o, "Height");
    i.width = JsonRead::i(o, "Width");
    i.communityRating = real(o, "CommunityRating");
    i.voteCount = JsonRead::i(o, "VoteCount");
    i.language = JsonRead::sOrEmpty(o, "Language");
    // A missing type becomes "Primary", the same default the field has in a record made without
    // JSON.
    i.type = JsonRead::s(o, "Type").value_or(QStringLiteral("Primary"));
    // Checked like the others, but its value is dropped.
    JsonRead::s(o, "ThumbnailUrl");
    return i;
}

RemoteImageProviderInfo RemoteImageProviderInfo::fromJson(json::Object o) {
    // "SupportedImages" is informational only and never fails the reading.
    return {JsonRead::sOrEmpty(o, "Name")};
}

}  // namespace api
