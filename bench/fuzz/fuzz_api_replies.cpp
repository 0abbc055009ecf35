#include <QBuffer>
#include <QByteArray>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/api/models/auth_models.h"
#include "core/api/models/media_item.h"
#include "core/api/models/media_item_library.h"
#include "core/api/models/media_item_misc.h"
#include "core/api/models/media_item_season_episode.h"
#include "core/api/models/playback_models.h"
#include "core/api/models/session_models.h"
#include "core/domain/server_config.h"
#include "core/media_server/emby_items_decoder.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_read.h"
#include "fuzz_driver.h"

// Server replies through the readers of the records the client takes from
// them: any body is read or refused (JsonParseError, JsonTypeError), never
// crashes, and what was read can be written.
namespace fuzz {

namespace {

template <typename Record>
void readBack(const Record& first, const char* what) {
    const std::string written = first.toJson().dump();
    const QByteArray text(written.data(), qsizetype(written.size()));
    const Record second = JsonRead::parse(
        text, [](json::Element root) { return Record::fromJson(json::Object(root.get_object())); });
    if (!(second == first))
        throw Finding(std::string("a ") + what + " changed through its written form: " + written);
}

template <typename F>
void attempt(F&& read) {
    try {
        read();
    } catch (const JsonTypeError&) {
        // A present value of another type: refused by design.
    }
}

// The items a body decodes to, as the cache writes them, or the error it
// raises.
std::string decoded(const QByteArray& body) {
    try {
        return JsonRead::parse(body, [](json::Element root) {
            QList<domain::MediaItem> items;
            if (root.is_object())
                items = EmbyItemsDecoder::itemsResult(json::Object(root.get_object())).items;
            else if (root.is_array())
                items = EmbyItemsDecoder::itemList(root.get_array());
            std::string out;
            for (const domain::MediaItem& item : items)
                out += item.toJsonText().toStdString() + '\n';
            return out;
        });
    } catch (const JsonParseError& e) {
        return std::string("refused: ") + e.what();
    } catch (const JsonTypeError& e) {
        return std::string("type error: ") + e.what();
    }
}

// A body the API host read off the network has spare room after it and is
// parsed where it lies; any other body is copied first. What follows the body
// in that room must never change what it reads.
void sameInPlace(const QByteArray& body) {
    QBuffer device;
    device.setData(body);
    device.open(QIODevice::ReadOnly);
    QByteArray inPlace = JsonRead::readBody(device);
    // Digits in the spare room, which would continue a number at the body's
    // end if the parser read past it; the 0 after the body stays.
    const qsizetype room = inPlace.data_ptr().freeSpaceAtEnd();
    if (inPlace.isEmpty())
        return;  // no block at all, so it is copied as any other
    if (room < JsonRead::kBodyPadding)
        throw Finding("a body read off a device came without its spare room");
    std::memset(inPlace.data() + inPlace.size() + 1, '1', size_t(room - 1));
    const std::string copied = decoded(body);
    if (decoded(inPlace) != copied)
        throw Finding("a body read where it lies decoded otherwise than its copy: " + copied);
}

}  // namespace

Target apiReplyTarget() {
    Target t;
    t.name = "api-replies";
    t.seeds = {
        R"({"Items":[{"Id":"1","Name":"Film","Type":"Movie","RunTimeTicks":72000000000,)"
        R"("UserData":{"PlaybackPositionTicks":10,"Played":false,"IsFavorite":true},)"
        R"("ImageTags":{"Primary":"abc"},"ProviderIds":{"Imdb":"tt1","Tmdb":"2"},)"
        R"("PremiereDate":"2024-05-06T07:08:09.1234567Z","Genres":["a"],"Studios":[{"Name":"S"}],)"
        R"("People":[{"Name":"P","Type":"Actor","Id":"9"}],"Chapters":[{"StartPositionTicks":0,"Name":"c"}],)"
        R"("MediaSources":[{"Id":"m","Size":123,"MediaStreams":[{"Index":0,"Type":"Video","Codec":"h264"}]}]}],)"
        R"("TotalRecordCount":1})",
        R"([{"Id":"e1","Type":"Episode","IndexNumber":1,"ParentIndexNumber":2,"SeriesId":"s"}])",
        R"({"MediaSources":[{"Id":"a","Path":"/x","Container":"mkv","RunTimeTicks":1,)"
        R"("MediaStreams":[{"Type":"Subtitle","Index":3,"IsExternal":true,"DeliveryUrl":"/s"}]}],)"
        R"("PlaySessionId":"p"})",
        R"({"User":{"Id":"u","Name":"n","Policy":{"IsAdministrator":true}},"AccessToken":"t",)"
        R"("SessionInfo":{"Id":"s","NowPlayingItem":{"Id":"1"},"PlayState":{"PositionTicks":5}}})",
        R"({"Id":"l","Name":"Films","CollectionType":"movies","ImageTags":{"Primary":"t"}})",
        R"({"MovieCount":1,"SeriesCount":2,"EpisodeCount":3})",
    };
    t.dictionary = {"\"Id\":",
                    "\"Items\":",
                    "\"RunTimeTicks\":",
                    "\"IndexNumber\":",
                    "\"Size\":",
                    "\"PlaybackPositionTicks\":",
                    "\"UserData\":",
                    "\"ImageTags\":",
                    "\"ProviderIds\":",
                    "\"PremiereDate\":",
                    "\"DateCreated\":",
                    "\"MediaStreams\":",
                    "\"MediaSources\":",
                    "\"People\":",
                    "\"Chapters\":",
                    "\"+999999-01-01T00:00:00Z\"",
                    "\"-292277-01-01\"",
                    "null",
                    "9223372036854775808",
                    "18446744073709551615",
                    "-1",
                    "1e400",
                    "[",
                    "]",
                    "{",
                    "}",
                    "\"\\u0000\"",
                    "\"\\ud800\"",
                    "\"PrimaryImageTag\":",
                    "\"ImageTag\":",
                    "\"ImageTags\":",
                    "\"Primary\":",
                    "\"BackdropImageTags\":",
                    "\"Imdb\":",
                    "\"ParentIndexNumber\":"};
    t.run = [](const std::string& input) {
        const QByteArray body(input.data(), qsizetype(input.size()));
        try {
            JsonRead::parse(body, [](json::Element root) {
                if (root.is_object()) {
                    const json::Object o = root.get_object();
                    attempt([&] {
                        const api::MediaItem item = api::MediaItem::fromJson(o);
                        (void)item.toDomain().toJsonText();
                        // A record read, written and read again equals the first read.
                        readBack(item, "item");
                    });
                    attempt([&] { (void)EmbyItemsDecoder::itemsResult(o); });
                    attempt([&] { (void)api::PlaybackInfo::fromJson(o); });
                    attempt([&] { (void)api::AuthResult::fromJson(o); });
                    attempt([&] { readBack(api::Season::fromJson(o), "season"); });
                    attempt([&] { readBack(api::Episode::fromJson(o), "episode"); });
                    attempt([&] { readBack(api::MediaLibrary::fromJson(o), "library"); });
                    attempt([&] { (void)api::ItemCounts::fromJson(o); });
                    attempt([&] { (void)api::SessionSessionInfo::fromJson(o); });
                    attempt([&] { (void)domain::ServerConfig::fromJson(o).toJsonText(); });
                } else if (root.is_array()) {
                    attempt([&] { (void)EmbyItemsDecoder::itemList(root.get_array()); });
                }
                return 0;
            });
        } catch (const JsonParseError&) {
            // Not JSON, or nested past the parser's limit: refused.
        }
        sameInPlace(body);
    };
    return t;
}

}  // namespace fuzz
