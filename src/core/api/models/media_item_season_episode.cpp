/*
 * Reads seasons and episodes from the server's item objects, writes them back under the same keys,
 * and turns an episode into a general item. Both records share the helpers for the primary image
 * tag and the premiere date, so they treat these alike. Studios go through the functions of the
 * general item, which keeps their form the same in both places.
 */
#include "core/api/models/media_item_season_episode.h"

#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"

namespace api {

using namespace model_json;

namespace {

// The tag's own key wins, and "ImageTags" is not even looked at when it is there.
std::optional<QString> primaryTag(json::Object o) {
    if (auto tag = JsonRead::s(o, "PrimaryImageTag"))
        return tag;
    return textIn(JsonRead::m(o, "ImageTags"), "Primary");
}

// Seasons and episodes take a premiere date only from a text that parses.
std::optional<ZirvDateTime> premiere(json::Object o) {
    auto e = present(o, "PremiereDate");
    // A premiere date of another JSON type counts as missing here and does not fail the season or
    // episode.
    if (!e || !e->is_string())
        return std::nullopt;
    return dateFromText(textForm(*e));
}

// Writes the tag in both places primaryTag looks, or neither key when there is no tag.
void putPrimaryTag(nlohmann::ordered_json& j, const std::optional<QString>& tag) {
    if (!tag)
        return;
    j["PrimaryImageTag"] = str(*tag);
    j["ImageTags"] = {{"Primary", str(*tag)}};
}

}  // namespace

Season Season::fromJson(json::Object o) {
    Season s;
    s.id = JsonRead::sOrEmpty(o, "Id");
    s.name = JsonRead::sOrEmpty(o, "Name");
    s.indexNumber = JsonRead::i(o, "IndexNumber");
    s.seriesId = JsonRead::sOrEmpty(o, "SeriesId");
    s.primaryImageTag = primaryTag(o);
    s.overview = JsonRead::s(o, "Overview");
    s.productionYear = JsonRead::i(o, "ProductionYear");
    s.premiereDate = premiere(o);
    s.seriesName = JsonRead::s(o, "SeriesName");
    s.childCount = JsonRead::i(o, "ChildCount");
    return s;
}

// The series name and the child count are read but not written, so a season read back from this
// form has neither.
nlohmann::ordered_json Season::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    putOrNull(j, "IndexNumber", indexNumber);
    j["SeriesId"] = str(seriesId);
    putIf(j, "Overview", overview);
    putPrimaryTag(j, primaryImageTag);
    putIf(j, "ProductionYear", productionYear);
    putIf(j, "PremiereDate", premiereDate);
    return j;
}

Episode Episode::fromJson(json::Object o) {
    Episode e;
    e.id = JsonRead::sOrEmpty(o, "Id");
    e.name = JsonRead::sOrEmpty(o, "Name");
    e.indexNumber = JsonRead::i(o, "IndexNumber");
    e.parentIndexNumber = JsonRead::i(o, "ParentIndexNumber");
    e.overview = JsonRead::s(o, "Overview");
    e.runTimeTicks = JsonRead::i(o, "RunTimeTicks");
    e.primaryImageTag = primaryTag(o);
    e.seriesId = JsonRead::sOrEmpty(o, "SeriesId");
    e.seriesName = JsonRead::s(o, "SeriesName");
    // User data is a plain member, not an optional one, so toJson can write it without a test.
    e.userData = mergedUserData(o);
    e.premiereDate = premiere(o);
    e.productionYear = JsonRead::i(o, "ProductionYear");
    e.studios = studioNames(o);
    return e;
}

nlohmann::ordered_json Episode::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    putOrNull(j, "IndexNumber", indexNumber);
    putOrNull(j, "ParentIndexNumber", parentIndexNumber);
    putOrNull(j, "Overview", overview);
    putOrNull(j, "RunTimeTicks", runTimeTicks);
    putPrimaryTag(j, primaryImageTag);
    j["SeriesId"] = str(seriesId);
    putOrNull(j, "SeriesName", seriesName);
    j["UserData"] = userData.toJson();
    putIf(j, "PremiereDate", premiereDate);
    // An empty studio list is written like a missing one, with no key at all, so the two cannot be
    // told apart after reading back.
    if (studios && !studios->isEmpty())
        j["Studios"] = studioObjects(*studios);
    putIf(j, "ProductionYear", productionYear);
    return j;
}

// Fills only what an episode knows; the other members of the item, such as media sources, people
// and chapters, stay none.
MediaItem Episode::toMediaItem() const {
    MediaItem m;
    m.id = id;
    m.name = name;
    // The episode reader does not keep the server's type name, so it is set here. Code that tells
    // items apart by type would otherwise see an empty text.
    m.type = QStringLiteral("Episode");
    m.overview = overview;
    m.runTimeTicks = runTimeTicks;
    m.productionYear = productionYear;
    m.primaryImageTag = primaryImageTag;
    m.seriesId = seriesId;
    m.seriesName = seriesName;
    m.indexNumber = indexNumber;
    m.parentIndexNumber = parentIndexNumber;
    m.userData = userData;
    m.studios = studios;
    m.premiereDate = premiereDate;
    return m;
}

}  // namespace api
