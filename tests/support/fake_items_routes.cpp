/*
 * Builds Emby-shaped JSON items and scripts them as replies on a FakeEmbyServer. Small builders
 * feed larger ones: the streams go into a media source, the source into a movie, and an episode is
 * a movie with some fields replaced. Most routes get a body built once at install time and repeat
 * it whatever the query says; item details and playback info are computed from the id in the path.
 * Nothing depends on a clock or on chance, so a test can work out the expected values from an
 * item's number and id.
 */
#include "fake_items_routes.h"
#include "core/foundation/ordered_json.h"

namespace fake_items {

using json = nlohmann::ordered_json;

namespace {

// toStdString() encodes as UTF-8, the encoding nlohmann::json expects of its strings.
std::string s(const QString& q) {
    return q.toStdString();
}

// Sets the fields that all kinds of stream share; streams() then adds or overwrites the rest.
// Overwriting a key in an ordered_json keeps its place in the output.
json stream(int index, const char* type, const char* codec) {
    json st = json::object();
    st["Codec"] = codec;
    st["TimeBase"] = "1/1000";
    st["Index"] = index;
    st["Type"] = type;
    st["IsInterlaced"] = false;
    // Marks indexes 0 and 1, which in streams() are the video and the first audio track.
    st["IsDefault"] = index < 2;
    st["IsForced"] = false;
    st["IsExternal"] = false;
    st["IsHearingImpaired"] = false;
    // The std::string makes this compare the text; two const char* would compare addresses.
    st["SupportsExternalStream"] = std::string(type) == "Subtitle";
    st["Protocol"] = "File";
    st["ExtendedVideoType"] = "None";
    st["ExtendedVideoSubType"] = "None";
    st["ExtendedVideoSubTypeDescription"] = "None";
    st["AttachmentSize"] = 0;
    return st;
}

// Each index passed to stream() equals the position in the returned array. Keep the two in step
// when adding a stream, since mediaSource() names its default audio track by index.
json streams() {
    json video = stream(0, "Video", "hevc");
    video["ColorTransfer"] = "smpte2084";
    video["ColorPrimaries"] = "bt2020";
    video["ColorSpace"] = "bt2020nc";
    video["DisplayTitle"] = "4K HEVC HDR";
    video["BitRate"] = 22000000;
    video["BitDepth"] = 10;
    video["VideoRange"] = "HDR 10";
    video["RefFrames"] = 1;
    video["Height"] = 2160;
    video["Width"] = 3840;
    video["AverageFrameRate"] = 23.976025;
    video["RealFrameRate"] = 23.976025;
    video["Profile"] = "Main 10";
    video["AspectRatio"] = "16:9";
    video["PixelFormat"] = "yuv420p10le";
    video["Level"] = 153;
    video["ExtendedVideoType"] = "Hdr10";

    json audio = stream(1, "Audio", "truehd");
    audio["Language"] = "eng";
    audio["DisplayTitle"] = "English TrueHD 7.1 (Default)";
    audio["DisplayLanguage"] = "English";
    audio["ChannelLayout"] = "7.1";
    audio["BitRate"] = 4000000;
    audio["Channels"] = 8;
    audio["SampleRate"] = 48000;
    audio["Title"] = "TrueHD Atmos";

    json audio2 = stream(2, "Audio", "ac3");
    audio2["Language"] = "fre";
    audio2["DisplayTitle"] = "French AC3 5.1";
    audio2["ChannelLayout"] = "5.1";
    audio2["BitRate"] = 640000;
    audio2["Channels"] = 6;
    audio2["SampleRate"] = 48000;

    json sub = stream(3, "Subtitle", "subrip");
    sub["Language"] = "eng";
    sub["DisplayTitle"] = "English (SRT)";
    sub["IsTextSubtitleStream"] = true;
    sub["SubtitleLocationType"] = "InternalStream";

    json external = stream(4, "Subtitle", "ass");
    external["Language"] = "chi";
    external["DisplayTitle"] = "Chinese (ASS External)";
    external["IsExternal"] = true;
    external["IsTextSubtitleStream"] = true;
    external["Path"] = "/media/movies/film.chi.ass";
    external["DeliveryMethod"] = "External";
    // The 4 repeats this stream's index and has to change with it.
    external["DeliveryUrl"] = "/Videos/x/ms/Subtitles/4/0/Stream.ass";

    return json::array({video, audio, audio2, sub, external});
}

json person(const char* name, const char* id, const char* type, const char* role) {
    json p = json::object();
    p["Name"] = name;
    p["Id"] = id;
    // A null role leaves the key out altogether, as for the director and the writer in movie().
    // The check is also needed because a string can't be built from a null pointer.
    if (role)
        p["Role"] = role;
    p["Type"] = type;
    p["PrimaryImageTag"] = std::string("tag-") + id;
    return p;
}

// Derives the watch state from the item's number, so different numbers give different states. For
// n = 3 the position is 30,000,000 ticks (3 seconds at 100 ns each), the play count 3, played and
// no favourite. For n = 5 the position is 0, the play count 1, played and a favourite. For n = 4
// the position and play count are 0, and the item is unplayed.
json userData(int n, const QString& id) {
    json u = json::object();
    // Widened before multiplying: at n = 216, a multiple of 3, the product is 2,160,000,000 and no
    // longer fits a 32-bit int.
    u["PlaybackPositionTicks"] = n % 3 == 0 ? int64_t(n) * 10'000'000 : 0;
    u["PlayCount"] = n % 4;
    u["IsFavorite"] = n % 5 == 0;
    // The same remainder decides PlayCount and Played, so an item has a last played date exactly
    // when it counts as played; otherwise the key is absent, not null.
    if (n % 4)
        u["LastPlayedDate"] = "2025-03-04T05:06:07.0000000Z";
    u["Played"] = n % 4 != 0;
    u["Key"] = s(id);
    return u;
}

// Ids are strings counted from "100" by position, so "Warner Bros." gets "100" and "Regency"
// "101". Each call starts again, which means a studio and a genre can share an id; tell them apart
// by Type.
json named(const QStringList& names, const char* type) {
    json items = json::array();
    int i = 0;
    for (const QString& n : names) {
        json o = json::object();
        o["Name"] = s(n);
        o["Id"] = std::to_string(100 + i++);
        o["Type"] = type;
        o["ImageTags"] = json::object();
        items.push_back(o);
    }
    json body = json::object();
    body["Items"] = items;
    body["TotalRecordCount"] = names.size();
    return body;
}

json list(json items) {
    json body = json::object();
    // Counted before the move below, which leaves `items` without its elements.
    const size_t count = items.size();
    body["Items"] = std::move(items);
    body["TotalRecordCount"] = count;
    return body;
}

json views() {
    json items = json::array();
    const std::pair<const char*, const char*> libs[] = {{"Movies", "movies"}, {"Shows", "tvshows"}};
    int i = 0;
    for (const auto& [name, type] : libs) {
        json v = json::object();
        v["Name"] = name;
        v["ServerId"] = "fake-server-id";
        // Advances `i` for the whole round, so this line must stay ahead of the others that use
        // it: the libraries become "view-1" with "e1" and "dp1", then "view-2" with "e2" and
        // "dp2".
        v["Id"] = "view-" + std::to_string(++i);
        v["Etag"] = "e" + std::to_string(i);
        v["DateCreated"] = "2023-01-01T00:00:00.0000000Z";
        v["CanDelete"] = false;
        v["SortName"] = name;
        v["ExternalUrls"] = json::array();
        v["Path"] = std::string("/config/root/default/") + name;
        v["Taglines"] = json::array();
        v["Genres"] = json::array();
        v["PlayAccess"] = "Full";
        v["RemoteTrailers"] = json::array();
        v["ProviderIds"] = json::object();
        v["IsFolder"] = true;
        v["ParentId"] = "root";
        v["Type"] = "CollectionFolder";
        v["UserData"] = {{"PlaybackPositionTicks", 0}, {"IsFavorite", false}, {"Played", false}};
        v["ChildCount"] = 10;
        v["DisplayPreferencesId"] = "dp" + std::to_string(i);
        v["CollectionType"] = type;
        v["ImageTags"] = {{"Primary", "view-tag-" + std::to_string(i)}};
        v["BackdropImageTags"] = json::array();
        v["LockedFields"] = json::array();
        v["LockData"] = false;
        items.push_back(v);
    }
    return list(items);
}

// Returns a bare array of groups without the Items wrapper around it. CategoryId is a number in
// the first group and a string in the second, so a client reading this body has to accept both.
json recommendations() {
    json a = json::object();
    a["Items"] = json::array({movie(1), movie(2)});
    a["RecommendationType"] = "SimilarToRecentlyPlayed";
    a["BaselineItemName"] = "Heat";
    a["CategoryId"] = 1234;
    json b = json::object();
    b["Items"] = json::array({movie(3)});
    b["RecommendationType"] = "HasActorFromRecentlyPlayed";
    b["BaselineItemName"] = "Al";
    b["CategoryId"] = "77";
    return json::array({a, b});
}

}  // namespace

// Only Id and Path follow the arguments; all other fields are the same for every source, ItemId
// included.
json mediaSource(const QString& id, const QString& path) {
    json m = json::object();
    m["Protocol"] = "File";
    m["Id"] = s(id);
    m["Path"] = s(path);
    m["Type"] = "Default";
    m["Container"] = "mkv";
    m["Size"] = int64_t(58'123'456'789);
    m["Name"] = "Film (2160p)";
    m["IsRemote"] = false;
    m["HasMixedProtocols"] = false;
    // At 100 ns a tick this is about 8,123 seconds, or 2 h 15 min. movie() repeats the number, as
    // it does Size and Bitrate, so change them in both places.
    m["RunTimeTicks"] = int64_t(81'234'567'890);
    m["SupportsTranscoding"] = true;
    m["SupportsDirectStream"] = true;
    m["SupportsDirectPlay"] = true;
    m["IsInfiniteStream"] = false;
    m["RequiresOpening"] = false;
    m["RequiresClosing"] = false;
    m["RequiresLooping"] = false;
    m["SupportsProbing"] = false;
    m["MediaStreams"] = streams();
    m["Formats"] = json::array();
    // Equals the sum of the bit rates in streams(): 22,000,000 + 4,000,000 + 640,000.
    m["Bitrate"] = 26'640'000;
    m["RequiredHttpHeaders"] = json::object();
    m["AddApiKeyToDirectStreamUrl"] = false;
    m["ReadAtNativeFramerate"] = false;
    // The Index of the TrueHD track, which also carries IsDefault.
    m["DefaultAudioStreamIndex"] = 1;
    m["ItemId"] = "item";
    return m;
}

// An empty `givenId` gives an id made from the number, such as "movie-3". A given id replaces only
// the id and what is built from it (PresentationUniqueKey, the media source's Id, the user data's
// Key); the name, tags, path and year still follow `n`.
json movie(int n, const QString& givenId) {
    const QString id = givenId.isEmpty() ? QStringLiteral("movie-%1").arg(n) : givenId;
    const std::string num = std::to_string(n);
    json m = json::object();
    m["Name"] = "Film " + num;
    m["OriginalTitle"] = "Original Film " + num;
    m["ServerId"] = "fake-server-id";
    m["Id"] = s(id);
    m["Etag"] = "etag" + num;
    m["DateCreated"] = "2024-02-03T04:05:06.1234567Z";
    m["CanDelete"] = true;
    m["CanDownload"] = true;
    m["PresentationUniqueKey"] = s(id) + "_";
    m["SupportsSync"] = true;
    m["Container"] = "mkv";
    m["SortName"] = "film " + num;
    m["ForcedSortName"] = "Film " + num;
    m["PremiereDate"] = "1995-12-15T00:00:00.0000000Z";
    // In nlohmann's brace syntax a list of key and value pairs becomes an object, while
    // json::array keeps the outer level an array even when it holds one element.
    m["ExternalUrls"] =
        json::array({{{"Name", "IMDb"}, {"Url", "https://www.imdb.com/title/tt" + num}},
                     {{"Name", "TheMovieDb"}, {"Url", "https://www.themoviedb.org/movie/" + num}}});
    m["MediaSources"] =
        json::array({mediaSource("ms-" + id, "/media/movies/Film " + QString::number(n) + ".mkv")});
    m["CriticRating"] = 87;
    m["ProductionLocations"] = json::array({"United States of America"});
    m["Path"] = "/media/movies/Film " + num + ".mkv";
    m["OfficialRating"] = "R";
    m["Overview"] = "A long overview of film " + num +
                    " that runs for a few sentences, "
                    "as the servers' metadata providers usually deliver it.";
    m["Taglines"] = json::array({"A tagline"});
    m["Genres"] = json::array({"Action", "Crime", "Drama"});
    m["CommunityRating"] = 7.9;
    m["RunTimeTicks"] = int64_t(81'234'567'890);
    m["PlayAccess"] = "Full";
    m["Size"] = int64_t(58'123'456'789);
    m["FileName"] = "Film " + num + ".mkv";
    m["Bitrate"] = 26'640'000;
    // Runs from 1990 to 2019 and then starts over, for `n` from 0 up: 5 gives 1995 and 30 gives
    // 1990 again. PremiereDate stays in 1995 for every item.
    m["ProductionYear"] = 1990 + n % 30;
    m["RemoteTrailers"] = json::array({{{"Url", "https://www.youtube.com/watch?v=x" + num}}});
    // Tvdb is a number while the other two ids are strings, so a reader must take both types.
    m["ProviderIds"] = {{"Tmdb", num}, {"Imdb", "tt" + num}, {"Tvdb", n}};
    m["IsFolder"] = false;
    m["ParentId"] = "view-1";
    m["Type"] = "Movie";
    m["People"] = json::array({person("Al Actor", "p1", "Actor", "Vincent"),
                               person("Bob Actor", "p2", "Actor", "Neil"),
                               person("Val Actor", "p3", "Actor", "Chris"),
                               person("Michael Director", "p4", "Director", nullptr),
                               person("Art Writer", "p5", "Writer", nullptr)});
    m["Studios"] =
        json::array({{{"Name", "Warner Bros."}, {"Id", 11}}, {{"Name", "Regency"}, {"Id", 12}}});
    m["GenreItems"] = json::array({{{"Name", "Action"}, {"Id", 21}}});
    m["TagItems"] = json::array();
    m["LocalTrailerCount"] = 0;
    m["UserData"] = userData(n, id);
    m["DisplayPreferencesId"] = "dp" + num;
    m["PrimaryImageAspectRatio"] = 0.6666666666666666;
    m["ImageTags"] = {{"Primary", "prim" + num}, {"Logo", "logo" + num}, {"Thumb", "thumb" + num}};
    m["BackdropImageTags"] = json::array({"bd" + num, "bd2-" + num});
    // Positions rise with ChapterIndex: 0 s, 90 s, 180 s and 7,800 s, the last still inside the
    // run time of about 8,123 s. Only the credits chapter has an ImageTag.
    m["Chapters"] = json::array({{{"StartPositionTicks", 0},
                                  {"Name", "Chapter 1"},
                                  {"MarkerType", "Chapter"},
                                  {"ChapterIndex", 0}},
                                 {{"StartPositionTicks", 900'000'000},
                                  {"Name", "Intro"},
                                  {"MarkerType", "IntroStart"},
                                  {"ChapterIndex", 1}},
                                 {{"StartPositionTicks", 1'800'000'000},
                                  {"Name", "Intro end"},
                                  {"MarkerType", "IntroEnd"},
                                  {"ChapterIndex", 2}},
                                 {{"StartPositionTicks", int64_t(78'000'000'000)},
                                  {"Name", "Credits"},
                                  {"MarkerType", "CreditsStart"},
                                  {"ImageTag", "ch" + num},
                                  {"ChapterIndex", 3}}});
    m["MediaType"] = "Video";
    m["Width"] = 3840;
    m["Height"] = 2160;
    m["LockedFields"] = json::array();
    m["LockData"] = false;
    return m;
}

// Starts from a whole movie, so whatever isn't replaced here still reads like one, for example
// OriginalTitle "Original Film 3" for index 3. An empty id falls back to the "movie-3" form.
json episode(int index, const QString& id) {
    json e = movie(index, id);
    e["Type"] = "Episode";
    e["Name"] = "Episode " + std::to_string(index);
    e["IndexNumber"] = index;
    e["ParentIndexNumber"] = 1;
    e["SeriesName"] = "Series";
    e["SeriesId"] = "series-1";
    e["SeasonId"] = "season-1";
    e["SeasonName"] = "Season 1";
    e["ParentId"] = "season-1";
    e["ParentBackdropImageTags"] = json::array({"series-bd"});
    e["ParentLogoImageTag"] = "series-logo";
    e["ParentLogoItemId"] = "series-1";
    return e;
}

// Numbers start at 0, so a count of 3 gives "movie-0" to "movie-2". A count of 0 gives an empty
// Items array, not a missing one.
json movieList(int count) {
    json items = json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(movie(i));
    json body = json::object();
    body["Items"] = std::move(items);
    body["TotalRecordCount"] = count;
    return body;
}

void installItems(FakeEmbyServer& server) {
    server.on("GET", "/emby/Users/{userId}/Views").reply(200, views());
    // "Resume" and "Latest" also fit the Items/{itemId} pattern scripted further down; keep that
    // in mind when changing the order or the patterns.
    server.on("GET", "/emby/Users/{userId}/Items/Resume")
        .reply(200, list(json::array({episode(2, "ep-2")})));
    // This body is the array itself, with no Items or TotalRecordCount, unlike the other item
    // lists here.
    server.on("GET", "/emby/Users/{userId}/Items/Latest")
        .reply(200, json::array({movie(1), movie(2)}));
    server.on("GET", "/emby/Users/{userId}/Items").reply(200, movieList(3));
    // The id picks the kind of item: "ep-7" gives episode 7, and an "ep-" id without a valid
    // number gives episode 0. Any other id gives film 1 under that id, so the details of "movie-2"
    // are named "Film 1" although the list calls it "Film 2".
    server.on("GET", "/emby/Users/{userId}/Items/{itemId}").handle([](const RecordedRequest& r) {
        const QString id = r.params.value(QStringLiteral("itemId"));
        if (id.startsWith(QStringLiteral("ep-")))
            return FakeReply::json(200, episode(id.mid(3).toInt(), id));
        return FakeReply::json(200, movie(1, id));
    });
    server.on("GET", "/emby/Items/{itemId}/Similar")
        .reply(200, list(json::array({movie(4), movie(5)})));
    server.on("GET", "/emby/Shows/NextUp").reply(200, list(json::array({episode(3, "ep-3")})));
    server.on("GET", "/emby/Shows/Upcoming").reply(200, list(json::array({episode(4, "ep-4")})));
    // Sent in the order 3, 1, 2, so a client that keeps the server's order shows a different
    // result from one that sorts by IndexNumber.
    server.on("GET", "/emby/Shows/{seriesId}/Episodes")
        .reply(200,
               list(json::array({episode(3, "ep-3"), episode(1, "ep-1"), episode(2, "ep-2")})));
    server.on("GET", "/emby/Movies/Recommendations").reply(200, recommendations());
    server.on("GET", "/emby/Studios").reply(200, named({"Warner Bros.", "Regency"}, "Studio"));
    server.on("GET", "/emby/Genres").reply(200, named({"Action", "Drama"}, "Genre"));
    server.on("GET", "/emby/OfficialRatings").reply(200, named({"PG-13", "R"}, "OfficialRating"));
    server.on("GET", "/emby/Years").reply(200, named({"1995", "2001"}, "Year"));
    // These filter lists share one body, two entries named "a" and "b" with the ids "100" and
    // "101".
    for (const char* path :
         {"/emby/ExtendedVideoTypes", "/emby/SubtitleCodecs", "/emby/StreamLanguages",
          "/emby/AudioLayouts", "/emby/AudioCodecs", "/emby/VideoCodecs", "/emby/Containers"})
        server.on("GET", QString::fromLatin1(path)).reply(200, named({"a", "b"}, "Tag"));
}

// Scripts its own route only and doesn't need installItems(). The source's Id is built as in
// movie(), so item "movie-1" has the source "ms-movie-1" in both replies, though the paths differ.
// PlaySessionId is the same for every request, so it can't tell two playbacks apart.
void installPlayback(FakeEmbyServer& server) {
    server.on("POST", "/emby/Items/{itemId}/PlaybackInfo").handle([](const RecordedRequest& r) {
        const QString id = r.params.value(QStringLiteral("itemId"));
        json body = json::object();
        body["MediaSources"] = json::array({mediaSource("ms-" + id, "/media/movies/film.mkv")});
        body["PlaySessionId"] = "play-session-1";
        return FakeReply::json(200, body);
    });
}

}  // namespace fake_items
