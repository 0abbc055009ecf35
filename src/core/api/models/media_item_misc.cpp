#include "core/api/models/media_item_misc.h"

#include "core/api/models/model_json.h"

namespace api {

using namespace model_json;

Chapter Chapter::fromJson(json::Object o) {
    Chapter c;
    c.name = JsonRead::sOrEmpty(o, "Name");
    c.startPositionTicks = JsonRead::iOrZero(o, "StartPositionTicks");
    c.endPositionTicks = JsonRead::i(o, "EndPositionTicks");
    c.imagePath = JsonRead::s(o, "ImagePath");
    c.imageTag = JsonRead::s(o, "ImageTag");
    c.markerType = markerTypeFromString(JsonRead::s(o, "MarkerType"));
    return c;
}

ExternalUrl ExternalUrl::fromJson(json::Object o) {
    return {JsonRead::sOrEmpty(o, "Name"), JsonRead::sOrEmpty(o, "Url")};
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
