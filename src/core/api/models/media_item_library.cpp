/*
 * Converts library records between the server's JSON, the API record and the domain record.
 * Reading lets one "Primary" tag inside "ImageTags" stand in for either image tag that has no key
 * of its own, and writing is arranged so that this fallback cannot fill in a tag the record did
 * not have.
 */
#include "core/api/models/media_item_library.h"

#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"
#include "core/domain/media_library.h"

namespace api {

using namespace model_json;

MediaLibrary MediaLibrary::fromJson(json::Object o) {
    const auto primaryInTags = textIn(JsonRead::m(o, "ImageTags"), "Primary");
    MediaLibrary l;
    l.id = JsonRead::sOrEmpty(o, "Id");
    l.name = JsonRead::sOrEmpty(o, "Name");
    l.collectionType = JsonRead::s(o, "CollectionType");
    l.imageTag = JsonRead::s(o, "ImageTag");
    // Each tag falls back on its own: with "ImageTag" "a" and "Primary" "b", imageTag is "a" and
    // primaryImageTag is "b".
    if (!l.imageTag)
        l.imageTag = primaryInTags;
    l.primaryImageTag = JsonRead::s(o, "PrimaryImageTag");
    if (!l.primaryImageTag)
        l.primaryImageTag = primaryInTags;
    return l;
}

nlohmann::ordered_json MediaLibrary::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    putOrNull(j, "CollectionType", collectionType);
    putIf(j, "ImageTag", imageTag);
    if (primaryImageTag) {
        j["PrimaryImageTag"] = str(*primaryImageTag);
        // Read back, "ImageTags" also gives imageTag when "ImageTag" is missing:
        // written only when it cannot invent one.
        if (imageTag)
            j["ImageTags"] = {{"Primary", str(*primaryImageTag)}};
    }
    return j;
}

MediaLibrary MediaLibrary::fromDomain(const domain::MediaLibrary& library) {
    // The values go in by position, so the order must follow the fields of the struct; swapped
    // texts would still compile.
    return {library.id, library.name, library.collectionType, library.imageTag, library.imageTag};
}

}  // namespace api
