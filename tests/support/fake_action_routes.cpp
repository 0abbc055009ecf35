/*
 * Registers canned replies on a FakeEmbyServer for session control, item edits, image and subtitle
 * management, and season and episode lists. Every install function adds its own routes: commands
 * mostly get an empty 204, while reads get JSON built from fixed sample data. The replies keep no
 * state, so a mark, edit or delete sent by a test does not show up in a later read. The item read
 * builds its reply per request in order to echo the requested id; the other replies are fixed when
 * the route is installed.
 */
#include "fake_action_routes.h"
#include "core/foundation/ordered_json.h"

namespace fake_routes {

namespace {

using json = nlohmann::ordered_json;

// Sent for played and favourite marks and embedded in movieItem(). PlayCount follows the played
// flag, so userItemData(true, false) gives PlayCount 1, Played true and IsFavorite false. The Key
// is the same whatever item the request named.
json userItemData(bool played, bool favorite) {
    return {{"PlaybackPositionTicks", 0},
            {"PlayCount", played ? 1 : 0},
            {"IsFavorite", favorite},
            {"Played", played},
            {"Key", "movie-1-key"}};
}

}  // namespace

// Id alone follows the argument; title, tags and provider ids are the same for any id.
// ordered_json keeps the members in the order written here, so a test can compare order as well as
// content.
json movieItem(const QString& id) {
    // RunTimeTicks counts units of 100 nanoseconds: 81720000000 / 10000000 is 8172 seconds, or 2 h
    // 16 min 12 s. Lists are wrapped in json::array() because the library turns a bare brace list
    // of string-led pairs into an object, as it does for ProviderIds and ImageTags.
    return {{"Name", "The Matrix"},
            {"ServerId", "fake-server-id"},
            {"Id", id.toStdString()},
            {"Etag", "etag-1"},
            {"DateCreated", "2024-05-01T10:00:00.0000000Z"},
            {"CanDelete", true},
            {"SortName", "Matrix"},
            {"ForcedSortName", "Matrix, The"},
            {"PremiereDate", "1999-03-31T00:00:00.0000000Z"},
            {"ExternalUrls",
             json::array({{{"Name", "IMDb"}, {"Url", "https://www.imdb.com/title/tt0133093"}}})},
            {"Path", "/media/movies/The Matrix (1999)/The Matrix.mkv"},
            {"OfficialRating", "R"},
            {"CustomRating", "Family: 16+"},
            {"Overview", "A hacker learns the truth."},
            {"Taglines", json::array({"Free your mind"})},
            {"Genres", json::array({"Action", "Science Fiction"})},
            {"CommunityRating", 8.7},
            {"RunTimeTicks", 81720000000LL},
            {"ProductionYear", 1999},
            {"ProviderIds", {{"Tmdb", "603"}, {"Imdb", "tt0133093"}}},
            {"Type", "Movie"},
            {"People",
             json::array(
                 {{{"Name", "Keanu Reeves"}, {"Id", "p-1"}, {"Role", "Neo"}, {"Type", "Actor"}}})},
            {"Studios", json::array({{{"Name", "Warner Bros."}, {"Id", 10}}})},
            {"Tags", json::array({"cyberpunk"})},
            {"LockedFields", json::array({"Cast"})},
            {"LockData", false},
            {"UserData", userItemData(false, false)},
            {"ImageTags", {{"Primary", "tag-primary"}}},
            {"BackdropImageTags", json::array({"tag-backdrop"})}};
}

// The two sessions give a parser opposite cases. The first has nothing playing, so NowPlayingItem,
// PositionTicks, VolumeLevel and DeviceType are absent; the second is paused in an episode and has
// them. Both belong to user-1, so the DeviceId, not the user id, tells them apart.
json sessionList() {
    // In the second session PositionTicks 600000000 is 60 seconds into a RunTimeTicks of
    // 14400000000, which is 24 minutes. Its ep-1 and series-1 are also the ids used by
    // installTv(), so the two replies fit together.
    return json::array({{{"PlayState",
                          {{"CanSeek", false},
                           {"IsPaused", false},
                           {"IsMuted", false},
                           {"RepeatMode", "RepeatNone"}}},
                         {"Id", "session-self"},
                         {"UserId", "user-1"},
                         {"Client", "Zirv"},
                         {"DeviceName", "Test PC"},
                         {"DeviceId", "dev-1"},
                         {"SupportsRemoteControl", true},
                         {"SupportedCommands", json::array({"SetVolume"})}},
                        {{"PlayState",
                          {{"PositionTicks", 600000000},
                           {"CanSeek", true},
                           {"IsPaused", true},
                           {"IsMuted", false},
                           {"VolumeLevel", 40},
                           {"PlayMethod", "DirectPlay"}}},
                         {"Id", "session-tv"},
                         {"UserId", "user-1"},
                         {"Client", "Emby for Android TV"},
                         {"DeviceName", "Living Room TV"},
                         {"DeviceType", "TV"},
                         {"DeviceId", "tv-1"},
                         {"LastActivityDate", "2026-01-01T11:59:00.0000000Z"},
                         {"PlaylistIndex", 0},
                         {"NowPlayingItem",
                          {{"Name", "Episode 1"},
                           {"SeriesName", "Show"},
                           {"IndexNumber", 1},
                           {"ParentIndexNumber", 1},
                           {"RunTimeTicks", 14400000000LL},
                           {"Id", "ep-1"},
                           {"Type", "Episode"},
                           {"SeriesId", "series-1"},
                           {"SeriesPrimaryImageTag", "tag-series-1"},
                           {"ImageTags", {{"Primary", "tag-ep-1"}}}}},
                         {"SupportsRemoteControl", true},
                         {"SupportedCommands", json::array({"SetVolume", "DisplayMessage"})}}});
}

// The session list is built once, at installation, so progress reports and remote commands leave
// it as it was.
void installSessions(FakeEmbyServer& server) {
    for (const char* path : {"/emby/Sessions/Playing", "/emby/Sessions/Playing/Progress",
                             "/emby/Sessions/Playing/Stopped", "/emby/Sessions/Capabilities"}) {
        server.on("POST", QString::fromLatin1(path)).reply(FakeReply::empty(204));
    }
    server.on("GET", QStringLiteral("/emby/Sessions")).reply(200, sessionList());
    server.on("POST", QStringLiteral("/emby/Sessions/{sessionId}/Playing"))
        .reply(FakeReply::empty(204));
    // The extra {command} segment separates this from the route above, as in
    // /emby/Sessions/session-tv/Playing/Pause. Neither the session id nor the command is checked,
    // so an unknown one gets 204 too.
    server.on("POST", QStringLiteral("/emby/Sessions/{sessionId}/Playing/{command}"))
        .reply(FakeReply::empty(204));
    server.on("POST", QStringLiteral("/emby/Sessions/{sessionId}/Command"))
        .reply(FakeReply::empty(204));
}

void installItemActions(FakeEmbyServer& server) {
    // POST and DELETE share one path and the reply tells them apart: POST returns Played true with
    // PlayCount 1, DELETE returns Played false with PlayCount 0.
    server.on("POST", QStringLiteral("/emby/Users/{userId}/PlayedItems/{itemId}"))
        .reply(200, userItemData(true, false));
    server.on("DELETE", QStringLiteral("/emby/Users/{userId}/PlayedItems/{itemId}"))
        .reply(200, userItemData(false, false));
    server.on("POST", QStringLiteral("/emby/Users/{userId}/FavoriteItems/{itemId}"))
        .reply(200, userItemData(false, true));
    server.on("DELETE", QStringLiteral("/emby/Users/{userId}/FavoriteItems/{itemId}"))
        .reply(200, userItemData(false, false));
    // This needs a handler because the Id has to match the item asked for: a read of movie-9
    // returns Id movie-9. Its UserData stays unplayed and not favourite, whatever marks were sent
    // before.
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
        .handle([](const RecordedRequest& r) {
            return FakeReply::json(200, movieItem(r.params.value(QStringLiteral("itemId"))));
        });
    // The posted item is not stored. A test of an edit has to inspect the request that was sent,
    // since the next read returns the same title again.
    server.on("POST", QStringLiteral("/emby/Items/{itemId}")).reply(FakeReply::empty(204));
    server.on("POST", QStringLiteral("/emby/Items/{itemId}/Refresh")).reply(FakeReply::empty(204));
    server.on("POST", QStringLiteral("/emby/Items/RemoteSearch/Apply/{itemId}"))
        .reply(FakeReply::empty(204));
    // The server has one search route per kind of item, no open-ended one.
    const json hits = json::array({{{"Name", "The Matrix"},
                                    {"ProviderIds", {{"Tmdb", "603"}}},
                                    {"ProductionYear", 1999},
                                    {"ImageUrl", "https://image.example/matrix.jpg"},
                                    {"SearchProviderName", "TheMovieDb"},
                                    {"Overview", "A hacker learns the truth."}}});
    // The seven kinds share one hit, so a Person search also returns the film; what the separate
    // routes check is that the client picks the right path. A new kind needs its name added here,
    // spelled as in the URL. The hit's Tmdb id 603 is the one movieItem() carries.
    for (const char* kind :
         {"Movie", "Series", "MusicAlbum", "MusicArtist", "Game", "BoxSet", "Person"}) {
        server.on("POST", QStringLiteral("/emby/Items/RemoteSearch/") + QLatin1String(kind))
            .reply(200, hits);
    }
    server.on("POST", QStringLiteral("/emby/Library/Refresh")).reply(FakeReply::empty(204));
    // The folders above an item, nearest first, up to the user's root.
    server.on("GET", QStringLiteral("/emby/Items/{itemId}/Ancestors"))
        .reply(200, json::array({{{"Name", "Movies"},
                                  {"ServerId", "fake-server-id"},
                                  {"Id", "lib-1"},
                                  {"Type", "CollectionFolder"},
                                  {"CollectionType", "movies"},
                                  {"IsFolder", true}},
                                 {{"Name", "Media Folders"},
                                  {"ServerId", "fake-server-id"},
                                  {"Id", "root"},
                                  {"Type", "UserRootFolder"},
                                  {"IsFolder", true}}}));
}

void installImagesAndSubtitles(FakeEmbyServer& server) {
    // The Primary entry has no ImageIndex, while the Backdrop entry has ImageIndex 0 but no Path,
    // Filename or Size, so a parser must accept both shapes. The tags equal those in movieItem().
    server.on("GET", QStringLiteral("/emby/Items/{itemId}/Images"))
        .reply(200, json::array({{{"ImageType", "Primary"},
                                  {"ImageTag", "tag-primary"},
                                  {"Path", "/config/metadata/poster.jpg"},
                                  {"Filename", "poster.jpg"},
                                  {"Height", 1500},
                                  {"Width", 1000},
                                  {"Size", 240000}},
                                 {{"ImageType", "Backdrop"},
                                  {"ImageIndex", 0},
                                  {"ImageTag", "tag-backdrop"},
                                  {"Height", 1080},
                                  {"Width", 1920}}}));
    // Filtering these providers by image type gives TheMovieDb for Primary and FanArt for Logo.
    server.on("GET", QStringLiteral("/emby/Items/{itemId}/RemoteImages/Providers"))
        .reply(200,
               json::array({{{"Name", "TheMovieDb"},
                             {"SupportedImages", json::array({"Primary", "Backdrop"})}},
                            {{"Name", "FanArt"}, {"SupportedImages", json::array({"Logo"})}}}));
    // The images come inside an object, not as a bare array, and TotalRecordCount matches the one
    // entry. Query parameters do not shape the reply, so asking for Logo still returns this
    // Primary image.
    server.on("GET", QStringLiteral("/emby/Items/{itemId}/RemoteImages"))
        .reply(200, {{"Images", json::array({{{"ProviderName", "TheMovieDb"},
                                              {"Url", "https://image.example/a.jpg"},
                                              {"Height", 1500},
                                              {"Width", 1000},
                                              {"CommunityRating", 5.3},
                                              {"VoteCount", 12},
                                              {"Language", "en"},
                                              {"Type", "Primary"}}})},
                     {"TotalRecordCount", 1},
                     {"Providers", json::array({"TheMovieDb"})}});
    server.on("POST", QStringLiteral("/emby/Items/{itemId}/RemoteImages/Download"))
        .reply(FakeReply::empty(204));
    server.on("POST", QStringLiteral("/emby/Items/{itemId}/Images/{type}"))
        .reply(FakeReply::empty(204));
    server.on("POST", QStringLiteral("/emby/Items/{itemId}/Images/{type}/{index}/Url"))
        .reply(FakeReply::empty(204));
    server.on("DELETE", QStringLiteral("/emby/Items/{itemId}/Images/{type}/{index}"))
        .reply(FakeReply::empty(204));
    // The last segment is a language here but a subtitle id in the POST route below. The language
    // does not filter: a request for eng also gets the chi entry. Its Id, os-123, is what a client
    // would pass to that POST.
    server.on("GET", QStringLiteral("/emby/Items/{itemId}/RemoteSearch/Subtitles/{language}"))
        .reply(200, json::array({{{"Id", "os-123"},
                                  {"Name", "Matrix.1999.chs.srt"},
                                  {"ThreeLetterISOLanguageName", "chi"},
                                  {"ProviderName", "Open Subtitles"},
                                  {"Format", "srt"},
                                  {"DownloadCount", 1200},
                                  {"IsHashMatch", true},
                                  {"DateCreated", "2020-01-01T00:00:00Z"}}}));
    server.on("POST", QStringLiteral("/emby/Items/{itemId}/RemoteSearch/Subtitles/{subtitleId}"))
        .reply(200, {{"NewIndex", 3}});
}

// Both replies ignore the series id in the path and describe series-1, unlike the fake_detail
// lists, which build their ids from the path.
void installTv(FakeEmbyServer& server) {
    server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Seasons"))
        .reply(200, {{"Items", json::array({{{"Name", "Season 1"},
                                             {"Id", "season-1"},
                                             {"IndexNumber", 1},
                                             {"Type", "Season"},
                                             {"SeriesId", "series-1"}},
                                            {{"Name", "Season 2"},
                                             {"Id", "season-2"},
                                             {"IndexNumber", 2},
                                             {"Type", "Season"},
                                             {"SeriesId", "series-1"}}})},
                     {"TotalRecordCount", 2}});
    // The list spans both seasons, and a season filter in the query does not shorten it. Episode
    // numbers restart, so ep-1 and ep-3 both have IndexNumber 1 and differ in ParentIndexNumber.
    // RunTimeTicks is present on the first episode only, which leaves the others to test a missing
    // length.
    server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
        .reply(200, {{"Items", json::array({{{"Name", "Pilot"},
                                             {"Id", "ep-1"},
                                             {"IndexNumber", 1},
                                             {"ParentIndexNumber", 1},
                                             {"SeasonId", "season-1"},
                                             {"Type", "Episode"},
                                             {"RunTimeTicks", 14400000000LL}},
                                            {{"Name", "Second"},
                                             {"Id", "ep-2"},
                                             {"IndexNumber", 2},
                                             {"ParentIndexNumber", 1},
                                             {"SeasonId", "season-1"},
                                             {"Type", "Episode"}},
                                            {{"Name", "Return"},
                                             {"Id", "ep-3"},
                                             {"IndexNumber", 1},
                                             {"ParentIndexNumber", 2},
                                             {"SeasonId", "season-2"},
                                             {"Type", "Episode"}}})},
                     {"TotalRecordCount", 3}});
}

}  // namespace fake_routes
