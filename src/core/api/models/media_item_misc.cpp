/*
 * Reads and writes the small records that hang on an item, and reads the server's counters. A
 * chapter is tried first in one pass over its members; if that pass declines, the record is reset
 * and read again key by key in a fixed order, which either succeeds or raises the type error.
 * External links gather their two members in a single loop and then check them in order. The
 * writers use the same key names as the readers.
 */
#include "core/api/models/media_item_misc.h"

#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"
#include "core/api/models/playback_readers.h"
#include "core/utils/json_key_table.h"

namespace api {

using namespace model_json;

namespace {

// Both chapter readers address members by their slot in this table. The slots are looked up by
// name through k(), so the order of the names here can change without touching the readers. A new
// key needs an entry here and a read in both readers, otherwise its value would depend on which of
// them ran.
constexpr auto kChapterKeys = json::keyTable(
    {"Name", "StartPositionTicks", "EndPositionTicks", "ImagePath", "ImageTag", "MarkerType"});

// Evaluated at compile time, which lets its results serve as case labels.
consteval size_t k(std::string_view name) {
    return kChapterKeys.field(name);
}

// As markerTypeFromString, without making a text of the name first.
MarkerType markerType(std::string_view name) {
    if (name == "IntroStart")
        return MarkerType::introStart;
    if (name == "IntroEnd")
        return MarkerType::introEnd;
    if (name == "CreditsStart")
        return MarkerType::creditsStart;
    // The comparison is exact, so "introstart" and marker names not known here both count as plain
    // chapters instead of failing the item.
    return MarkerType::chapter;
}

MarkerType readMarkerType(const std::optional<json::Element>& e) {
    if (!e)
        return MarkerType::chapter;
    if (!e->is_string())
        JsonRead::text(e, "MarkerType");  // throws the type error
    return markerType(std::string_view(e->get_string()));
}

}  // namespace

Chapter Chapter::fromJson(json::Object o) {
    Chapter c;
    read(o, c);
    return c;
}

namespace {

// The one-pass reading of a chapter (see playback_readers.h): false for
// anything the ordered reading below might raise an error for.
bool readChapterFast(json::Object o, Chapter& c) {
    using namespace playback_readers;
    // A false from the callback declines the whole chapter, not just the member. The fields taken
    // until then stay in c, so the caller has to reset it before reading again.
    return json::eachFirstMember(o, kChapterKeys, [&c](size_t slot, json::Element v) {
        switch (slot) {
            case k("Name"):
                return take(v, c.name, toPooled);
            case k("StartPositionTicks"):
                return take(v, c.startPositionTicks, toInteger);
            case k("EndPositionTicks"):
                return take(v, c.endPositionTicks, toInteger);
            case k("ImagePath"):
                return take(v, c.imagePath, toText);
            case k("ImageTag"):
                return take(v, c.imageTag, toText);
            case k("MarkerType"):
                // Type errors are left to the ordered reading, so this only declines.
                if (!v.is_string())
                    return false;
                c.markerType = markerType(std::string_view(v.get_string()));
                return true;
            default:
                return true;
        }
    });
}

}  // namespace

void Chapter::read(json::Object o, Chapter& c) {
    if (readChapterFast(o, c))
        return;
    // Something odd in the chapter: the ordered reading raises what it always raised.
    c = Chapter();
    // The members are looked up together but checked in the order below. When two of them have a
    // wrong type, the error names the one read first here, wherever it stands in the JSON.
    const json::Members x(o, kChapterKeys);
    c.name = JsonRead::pooledText(x[k("Name")], "Name").value_or(QString());
    c.startPositionTicks =
        JsonRead::integer(x[k("StartPositionTicks")], "StartPositionTicks").value_or(0);
    c.endPositionTicks = JsonRead::integer(x[k("EndPositionTicks")], "EndPositionTicks");
    c.imagePath = JsonRead::text(x[k("ImagePath")], "ImagePath");
    c.imageTag = JsonRead::text(x[k("ImageTag")], "ImageTag");
    c.markerType = readMarkerType(x[k("MarkerType")]);
}

ExternalUrl ExternalUrl::fromJson(json::Object o) {
    ExternalUrl u;
    read(o, u);
    return u;
}

void ExternalUrl::read(json::Object o, ExternalUrl& into) {
    // Two members, read in the order of the reads by key.
    std::optional<json::Element> nameValue;
    std::optional<json::Element> urlValue;
    for (auto field : json::MembersAhead(o)) {
        // The first of a repeated key wins: "Name" "A" followed by "Name" "B" gives "A". Without
        // the test for an empty value the last one would win.
        if (!nameValue && field.key == "Name")
            nameValue = field.value;
        else if (!urlValue && field.key == "Url")
            urlValue = field.value;
    }
    // Texts as they mostly are, without the checked reads' detour.
    if (nameValue && nameValue->is_string())
        into.name = json::pooledText(std::string_view(nameValue->get_string()));
    else
        into.name = JsonRead::pooledText(nameValue, "Name").value_or(QString());
    // Names of sites recur from item to item and come from the pool, while addresses mostly differ
    // and are not looked up there.
    if (urlValue && urlValue->is_string())
        into.url = json::uniqueText(std::string_view(urlValue->get_string()));
    else
        into.url = JsonRead::text(urlValue, "Url").value_or(QString());
}

nlohmann::ordered_json Chapter::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Name"] = str(name);
    j["StartPositionTicks"] = startPositionTicks;
    putIf(j, "EndPositionTicks", endPositionTicks);
    putIf(j, "ImagePath", imagePath);
    putIf(j, "ImageTag", imageTag);
    switch (markerType) {
        case MarkerType::introStart:
            j["MarkerType"] = "IntroStart";
            break;
        case MarkerType::introEnd:
            j["MarkerType"] = "IntroEnd";
            break;
        case MarkerType::creditsStart:
            j["MarkerType"] = "CreditsStart";
            break;
        // Nothing is written because a missing "MarkerType" already reads as a plain chapter.
        case MarkerType::chapter:
            break;
    }
    return j;
}

nlohmann::ordered_json ExternalUrl::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Name"] = str(name);
    j["Url"] = str(url);
    return j;
}

ItemCounts ItemCounts::fromJson(json::Object o) {
    ItemCounts c;
    c.movieCount = JsonRead::iOrZero(o, "MovieCount");
    c.seriesCount = JsonRead::iOrZero(o, "SeriesCount");
    c.episodeCount = JsonRead::iOrZero(o, "EpisodeCount");
    c.itemCount = JsonRead::iOrZero(o, "ItemCount");
    for (std::string_view key :
         {"GameCount", "ArtistCount", "ProgramCount", "GameSystemCount", "TrailerCount",
          "SongCount", "AlbumCount", "MusicVideoCount", "BoxSetCount", "BookCount"})
        JsonRead::i(o, key);
    return c;
}

}  // namespace api
