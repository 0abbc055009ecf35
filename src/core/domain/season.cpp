/*
 * Reads a season from a JSON object and writes it back in two ways, as a JSON tree and directly as
 * text. Reading from text parses first and then goes through the same object reader. The two
 * writers repeat one member list, so a field added to one has to be added to the other at the same
 * place.
 */
#include "core/domain/season.h"

#include "core/domain/domain_json.h"
#include "core/domain/json_text.h"

namespace domain {

using namespace jsonio;
using nlohmann::ordered_json;

Season Season::fromJson(json::Object o) {
    Season s;
    s.id = JsonRead::sOrEmpty(o, "Id");
    s.name = JsonRead::sOrEmpty(o, "Name");
    s.indexNumber = JsonRead::iOrZero(o, "IndexNumber");
    s.primaryImageTag = JsonRead::s(o, "PrimaryImageTag");
    // The tag directly on the object wins, and the nested one is only a fallback. With just
    // {"ImageTags": {"Primary": "abc"}} the tag becomes "abc", and toJson() then writes it as
    // "PrimaryImageTag".
    if (!s.primaryImageTag) {
        if (auto tags = objectOrNone(o, "ImageTags"))
            s.primaryImageTag = JsonRead::s(*tags, "Primary");
    }
    s.seriesId = JsonRead::s(o, "SeriesId");
    s.seriesName = JsonRead::s(o, "SeriesName");
    s.serverId = JsonRead::s(o, "ServerId");
    s.overview = JsonRead::s(o, "Overview");
    s.childCount = JsonRead::i(o, "ChildCount");
    s.productionYear = JsonRead::i(o, "ProductionYear");
    // An empty text counts as no date.
    if (auto text = textOrNone(o, "PremiereDate"); text && !text->isEmpty()) {
        // Text that is not a valid date leaves the field empty instead of failing the whole
        // season.
        s.premiereDate = ZirvDateTime::parseIso(*text);
    }
    return s;
}

Season Season::fromJsonText(std::string_view text) {
    return fromJson(parseObject(text));
}

ordered_json Season::toJson() const {
    ordered_json j;
    j["Id"] = u8(id);
    j["Name"] = u8(name);
    j["IndexNumber"] = indexNumber;
    // This key is written even without a series id, then holding null.
    j["SeriesId"] = seriesId ? ordered_json(u8(*seriesId)) : ordered_json(nullptr);
    put(j, "SeriesName", seriesName);
    put(j, "ChildCount", childCount);
    put(j, "ServerId", serverId);
    put(j, "Overview", overview);
    put(j, "PrimaryImageTag", primaryImageTag);
    put(j, "ProductionYear", productionYear);
    put(j, "PremiereDate", premiereDate);
    return j;
}

QString Season::toJsonText() const {
    // The members, their order and their conditions of toJson().
    JsonTextWriter w(512);
    w.beginObject();
    w.key("Id");
    w.value(id);
    w.key("Name");
    w.value(name);
    w.key("IndexNumber");
    w.value(indexNumber);
    w.key("SeriesId");
    // Matches the null that toJson() writes for a missing series id.
    if (seriesId)
        w.value(*seriesId);
    else
        w.null();
    w.optional("SeriesName", seriesName);
    w.optional("ChildCount", childCount);
    w.optional("ServerId", serverId);
    w.optional("Overview", overview);
    w.optional("PrimaryImageTag", primaryImageTag);
    w.optional("ProductionYear", productionYear);
    w.optional("PremiereDate", premiereDate);
    w.endObject();
    return w.take();
}

}  // namespace domain
