/*
 * Reads an episode from a server item or from its own written form, writes it back, and converts
 * it to the shared item and user data records. The played state lies flat in the struct but under
 * "UserData" in JSON, so readers and writers fold it in and out. toJson() and toJsonText() write
 * the same members by separate code: a new field has to be added to both, and to fromJson().
 */
#include "core/domain/episode.h"

#include "core/domain/domain_json.h"
#include "core/domain/json_text.h"

namespace domain {

using namespace jsonio;
using nlohmann::ordered_json;

Episode Episode::fromJson(json::Object o) {
    Episode e;
    // A "UserData" of another type reads as if it were missing, and the fields taken from it keep
    // their defaults.
    const auto ud = objectOrNone(o, "UserData");
    e.id = JsonRead::sOrEmpty(o, "Id");
    e.name = JsonRead::sOrEmpty(o, "Name");
    e.seriesId = JsonRead::sOrEmpty(o, "SeriesId");
    e.indexNumber = JsonRead::iOrZero(o, "IndexNumber");
    e.seriesName = JsonRead::s(o, "SeriesName");
    e.overview = JsonRead::s(o, "Overview");
    e.primaryImageTag = JsonRead::s(o, "PrimaryImageTag");
    e.parentIndexNumber = JsonRead::i(o, "ParentIndexNumber");
    e.productionYear = JsonRead::i(o, "ProductionYear");
    e.studios = studioList(o);
    // Whole minutes are kept and the rest is dropped: 13,500,000,000 ticks are 22.5 minutes and
    // become 22, which is written back as 13,200,000,000.
    if (auto ticks = JsonRead::i(o, "RunTimeTicks"))
        e.runtime = *ticks / kTicksPerMinute;
    if (ud) {
        // A position or percentage of the wrong type gives none here instead of an error, unlike
        // the two flags.
        e.playbackPositionTicks = integerOrNone(*ud, "PlaybackPositionTicks");
        // Unlike the item reader, a flag of another type is an error here.
        e.played = JsonRead::bFalse(*ud, "Played");
        e.isFavorite = JsonRead::bFalse(*ud, "IsFavorite");
        e.playedPercentage = numberOrNone(*ud, "PlayedPercentage");
        e.lastPlayedDate = date(*ud, "LastPlayedDate");
    }
    e.premiereDate = date(o, "PremiereDate");
    return e;
}

Episode Episode::fromJsonText(std::string_view text) {
    // The parsed object lives in the thread's parser, so nothing called from fromJson() may parse
    // another text on this thread with parseObject() or parseArray().
    return fromJson(parseObject(text));
}

ordered_json Episode::toJson() const {
    // Built first, so that its being empty can decide whether "UserData" is written at all. False
    // flags are left out, which makes an unplayed episode without other user data carry no such
    // member.
    ordered_json ud = ordered_json::object();
    if (played)
        ud["Played"] = true;
    if (isFavorite)
        ud["IsFavorite"] = true;
    put(ud, "PlaybackPositionTicks", playbackPositionTicks);
    put(ud, "PlayedPercentage", playedPercentage);
    put(ud, "LastPlayedDate", lastPlayedDate);

    ordered_json j;
    j["Id"] = u8(id);
    j["Name"] = u8(name);
    j["IndexNumber"] = indexNumber;
    j["SeriesId"] = u8(seriesId);
    put(j, "SeriesName", seriesName);
    put(j, "ParentIndexNumber", parentIndexNumber);
    put(j, "Overview", overview);
    if (runtime)
        j["RunTimeTicks"] = *runtime * kTicksPerMinute;
    put(j, "PrimaryImageTag", primaryImageTag);
    if (!ud.empty())
        j["UserData"] = std::move(ud);
    put(j, "PremiereDate", premiereDate);
    put(j, "Studios", studios);
    put(j, "ProductionYear", productionYear);
    return j;
}

QString Episode::toJsonText() const {
    // The members, their order and their conditions of toJson().
    JsonTextWriter w(1024);
    w.beginObject();
    w.key("Id");
    w.value(id);
    w.key("Name");
    w.value(name);
    w.key("IndexNumber");
    w.value(indexNumber);
    w.key("SeriesId");
    w.value(seriesId);
    w.optional("SeriesName", seriesName);
    w.optional("ParentIndexNumber", parentIndexNumber);
    w.optional("Overview", overview);
    if (runtime) {
        w.key("RunTimeTicks");
        w.value(*runtime * kTicksPerMinute);
    }
    w.optional("PrimaryImageTag", primaryImageTag);
    // Has to name every field written inside, because the writer cannot take back an opened
    // object; this is the counterpart of the empty() test in toJson().
    if (played || isFavorite || playbackPositionTicks || playedPercentage || lastPlayedDate) {
        w.key("UserData");
        w.beginObject();
        if (played) {
            w.key("Played");
            w.value(true);
        }
        if (isFavorite) {
            w.key("IsFavorite");
            w.value(true);
        }
        w.optional("PlaybackPositionTicks", playbackPositionTicks);
        w.optional("PlayedPercentage", playedPercentage);
        w.optional("LastPlayedDate", lastPlayedDate);
        w.endObject();
    }
    w.optional("PremiereDate", premiereDate);
    w.optional("Studios", studios);
    w.optional("ProductionYear", productionYear);
    w.endObject();
    return w.take();
}

std::optional<DomainUserData> Episode::userData() const {
    // None means that nothing is known of the user's state. A last played date alone is enough for
    // a record, which then has both flags false and its other values none.
    if (!played && !isFavorite && !playbackPositionTicks && !playedPercentage && !lastPlayedDate) {
        return std::nullopt;
    }
    return DomainUserData{.played = played,
                          .isFavorite = isFavorite,
                          .playbackPositionTicks = playbackPositionTicks,
                          .playedPercentage = playedPercentage,
                          .unplayedItemCount = std::nullopt};
}

MediaItem Episode::toMediaItem() const {
    // Designated initializers must follow the order in which MediaItem declares its members, so a
    // new line has to go in at its declared place. The runtime passes over in whole minutes, not
    // ticks.
    return MediaItem{.id = id,
                     .name = name,
                     .type = MediaType::episode,
                     .overview = overview,
                     .studios = studios,
                     .runtime = runtime,
                     .imageTag = primaryImageTag,
                     .seriesId = seriesId,
                     .seriesName = seriesName,
                     .indexNumber = indexNumber,
                     .parentIndexNumber = parentIndexNumber,
                     .playbackPositionTicks = playbackPositionTicks,
                     .isPlayed = played,
                     .isFavorite = isFavorite,
                     .productionYear = productionYear,
                     .premiereDate = premiereDate,
                     .playedPercentage = playedPercentage,
                     .lastPlayedDate = lastPlayedDate};
}

}  // namespace domain
