/*
 * Registers the answers of the fake server for playback and for the list of sessions. The handlers
 * share the library and look items up as each request arrives, whereas the trouble settings are
 * copied when the routes are registered, so a later change to them does not reach these routes.
 * Playback reports are only acknowledged: what a client reports never shows in the session list,
 * whose positions and pause states are fixed here.
 */
#include "core/foundation/ordered_json.h"
#include "fake_items_routes.h"
#include "tour_parts.h"
#include "tour_server.h"

namespace tour::detail {

// Callers give paths without the "/emby" prefix: "/Sessions" is registered as "/emby/Sessions".
// The route comes back by reference, so the reply set on it takes effect in the server.
FakeRoute& route(FakeEmbyServer& server, const char* method, const char* path) {
    return server.on(method, QStringLiteral("/emby") + QLatin1String(path));
}

FakeReply itemNotFound() {
    return FakeReply::text(404, QStringLiteral("Item not found"));
}

void installPlaybackAndSessions(const std::shared_ptr<TourLibrary>& lib, FakeEmbyServer& server,
                                const TourTrouble& trouble) {
    // Holds `server` by reference, so it is for use during this call only; a handler that runs
    // later must not capture it.
    auto on = [&server](const char* method, const char* path) -> FakeRoute& {
        return route(server, method, path);
    };
    auto notFound = itemNotFound;

    // Playback.
    on("POST", "/Items/{itemId}/PlaybackInfo")
        .handle([lib, notFound, trouble](const RecordedRequest& r) {
            const TourItem* it = lib->item(r.params.value(QStringLiteral("itemId")));
            // An unknown id and an item without a stream of its own, such as a series, get the
            // same 404, and get it at once: the delay is put on the successful reply only.
            if (!it || !it->isVideo())
                return notFound();
            json source = fake_items::mediaSource(QStringLiteral("ms-") + it->id,
                                                  QStringLiteral("/media/%1.mkv").arg(it->name));
            source["Name"] = s(it->name);
            source["ItemId"] = s(it->id);
            source["RunTimeTicks"] = it->runtimeMinutes * kTicksPerMinute;
            if (trouble.clipStreams) {
                source["MediaStreams"] = clipStreams();
                // These indexes must agree with the order of clipStreams(). Counted from 0 that is
                // video 0, English audio 1, Japanese audio 2, English subtitles 3 and Japanese
                // subtitles 4.
                source["DefaultAudioStreamIndex"] = 1;
                source["DefaultSubtitleStreamIndex"] = 4;
                source["Size"] = 0;
                source["Bitrate"] = 400'000;
            }
            // One source is listed, however many versions the item has in the data set.
            return FakeReply::json(200,
                                   {{"MediaSources", json::array({source})},
                                    {"PlaySessionId", s(tagOf(it->id, QStringLiteral("play")))}})
                .withDelay(trouble.playbackInfoDelayMs);
        });
    // At 0 the stream path stays unregistered here, which leaves it free for a route that serves
    // real bytes.
    if (trouble.streamStatus > 0) {
        on("GET", "/Videos/{itemId}/stream")
            .reply(FakeReply::json(trouble.streamStatus,
                                   {{"Message", "The stream of this item is not available."}}));
    }
    for (const char* path :
         {"/Sessions/Capabilities", "/Sessions/Capabilities/Full", "/Sessions/Playing",
          "/Sessions/Playing/Progress", "/Sessions/Playing/Stopped", "/Sessions/Playing/Ping"})
        on("POST", path).reply(FakeReply::empty(204));
    // The server's sessions: another client's, a Zirv one that takes no
    // remote control, the asking device's own, and two other Zirv ones, both
    // playing: the living-room one a movie, the tablet an episode, paused.
    on("GET", "/Sessions").handle([lib](const RecordedRequest& r) {
        // The third session below repeats this device id, so the asking client finds itself in the
        // list whichever device it runs on. A request without one gets an empty id there.
        const QMap<QString, QString> auth = r.authorization();
        auto session = [](const char* id, const char* client, const char* name, const char* type,
                          const QString& deviceId, bool remote) {
            return json{{"Id", id},
                        {"Client", client},
                        {"DeviceName", name},
                        {"DeviceType", type},
                        {"DeviceId", deviceId.toStdString()},
                        {"SupportsRemoteControl", remote}};
        };
        // What a session plays, as the server reports it: the item and the
        // player's state.
        auto playing = [&lib](json& entry, const TourItem* item, qint64 minutes, bool paused,
                              int volume) {
            // Another data set may lack the item; the session is then listed without
            // "NowPlayingItem" and "PlayState", like an idle one.
            if (!item)
                return;
            entry["NowPlayingItem"] = dtoOf(*item, *lib, false);
            // The minutes are 64-bit because ticks grow fast: at Emby's 10,000,000 ticks a second,
            // 41 minutes are 24,600,000,000, too many for 32 bits.
            entry["PlayState"] = {{"PositionTicks", minutes * kTicksPerMinute},
                                  {"CanSeek", true},
                                  {"IsPaused", paused},
                                  {"IsMuted", false},
                                  {"VolumeLevel", volume},
                                  {"PlayMethod", "DirectPlay"},
                                  {"RepeatMode", "RepeatNone"}};
        };
        const TourItem* episode = nullptr;
        // Finds the episode by its place, season 1 episode 2, not by its id. The pointer leads
        // into the library's own list, so it outlives the loop; it stays null when nothing
        // matches, which playing() accepts.
        for (const TourItem& it : lib->items()) {
            if (it.type == u"Episode" && it.seriesId == u"2001" && it.parentIndexNumber == 1 &&
                it.indexNumber == 2)
                episode = &it;
        }
        json living = session("tour-s4", "Zirv", "Living Room TV", "TV",
                              QStringLiteral("zirv-living-room"), true);
        playing(living, lib->item(QStringLiteral("1001")), 41, false, 80);
        json tablet = session("tour-s5", "Zirv", "Study Tablet", "Tablet",
                              QStringLiteral("zirv-study-tablet"), true);
        playing(tablet, episode, 17, true, 45);
        return FakeReply::json(
            200, json::array({session("tour-s1", "Emby Web", "Office Browser", "Browser",
                                      QStringLiteral("web-office"), true),
                              session("tour-s2", "Zirv", "Old Laptop", "Desktop",
                                      QStringLiteral("zirv-old-laptop"), false),
                              session("tour-s3", "Zirv", "This Computer", "Desktop",
                                      auth.value(QStringLiteral("DeviceId")), true),
                              living, tablet}));
    });
}

}  // namespace tour::detail
