/*
 * Reads a library view from a JSON object and writes it back, either as an ordered_json tree or
 * straight as text. Both writers give the same members in the same order, so a change to one has
 * to be made in the other and in the reader. The list functions apply the single-library ones to
 * each element.
 */
#include "core/domain/media_library.h"

#include "core/domain/domain_json.h"
#include "core/domain/json_text.h"

namespace domain {

using namespace jsonio;
using nlohmann::ordered_json;

MediaLibrary MediaLibrary::fromJson(json::Object o) {
    MediaLibrary l;
    l.id = JsonRead::sOrEmpty(o, "Id");
    l.name = JsonRead::sOrEmpty(o, "Name");
    l.collectionType = JsonRead::sOrEmpty(o, "CollectionType");
    l.primaryImageTag = JsonRead::s(o, "PrimaryImageTag");
    l.imageTag = l.primaryImageTag;
    // "PrimaryImageTag" wins when both are present; with only "ImageTags" {"Primary": "abc"},
    // imageTag becomes "abc" while primaryImageTag stays unset.
    if (!l.imageTag) {
        if (auto tags = objectOrNone(o, "ImageTags"))
            l.imageTag = JsonRead::s(*tags, "Primary");
    }
    l.itemCount = JsonRead::i(o, "ItemCount");
    l.serverId = JsonRead::s(o, "ServerId");
    return l;
}

MediaLibrary MediaLibrary::fromJsonText(std::string_view text) {
    return fromJson(parseObject(text));
}

ordered_json MediaLibrary::toJson() const {
    ordered_json j;
    j["Id"] = u8(id);
    j["Name"] = u8(name);
    j["CollectionType"] = u8(collectionType);
    // "PrimaryImageTag" only from its own field: read back, it sets that field,
    // which a library whose tag came from "ImageTags" alone does not have.
    put(j, "PrimaryImageTag", primaryImageTag);
    // The nested braces build an object with one member, {"Primary": "abc"}, which is the shape
    // fromJson looks into.
    if (imageTag)
        j["ImageTags"] = ordered_json{{"Primary", u8(*imageTag)}};
    put(j, "ItemCount", itemCount);
    put(j, "ServerId", serverId);
    return j;
}

QString MediaLibrary::toJsonText() const {
    // The members, their order and their conditions of toJson().
    JsonTextWriter w(256);
    w.beginObject();
    w.key("Id");
    w.value(id);
    w.key("Name");
    w.value(name);
    w.key("CollectionType");
    w.value(collectionType);
    w.optional("PrimaryImageTag", primaryImageTag);
    if (imageTag) {
        w.key("ImageTags");
        w.beginObject();
        w.key("Primary");
        w.value(*imageTag);
        w.endObject();
    }
    w.optional("ItemCount", itemCount);
    w.optional("ServerId", serverId);
    w.endObject();
    return w.take();
}

ordered_json mediaLibrariesToJson(const QList<MediaLibrary>& libraries) {
    // Starts as an explicit array, so an empty list gives [] and not null.
    auto a = ordered_json::array();
    for (const auto& l : libraries)
        a.push_back(l.toJson());
    return a;
}

QList<MediaLibrary> mediaLibrariesFromJson(json::Array a) {
    QList<MediaLibrary> out;
    for (json::Element e : a) {
        // Elements of another type are skipped, but a JsonTypeError from one library ends the
        // whole read.
        if (e.is_object())
            out.append(MediaLibrary::fromJson(e.get_object()));
    }
    return out;
}

}  // namespace domain
