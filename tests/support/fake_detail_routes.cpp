/*
 * Serves the data behind an item detail page: films with several versions, a series, its seasons
 * and episodes, similar titles and ancestor folders. The builders take a base object from
 * fake_items and overwrite or erase what the case needs, and the install functions connect them to
 * routes. Certain item ids select special cases in installDetail(); any other id becomes a film
 * with three versions. Season and episode ids are derived from the series id in the path, so the
 * two lists refer to each other and have to be changed together.
 */
#include "fake_detail_routes.h"

#include <memory>

#include "core/foundation/ordered_json.h"
#include "fake_items_routes.h"

namespace fake_detail {

using json = nlohmann::ordered_json;

namespace {

std::string s(const QString& q) {
    return q.toStdString();
}

// The caller picks the index, which has to be unique within one version because it identifies the
// stream there. The title also serves as DisplayLanguage.
json subtitle(int index, const char* language, const char* title, bool isDefault) {
    json st = json::object();
    st["Codec"] = "subrip";
    st["Language"] = language;
    st["DisplayTitle"] = title;
    st["DisplayLanguage"] = title;
    st["IsInterlaced"] = false;
    st["IsDefault"] = isDefault;
    st["IsForced"] = false;
    st["IsHearingImpaired"] = false;
    st["Type"] = "Subtitle";
    st["Index"] = index;
    st["IsExternal"] = false;
    st["IsTextSubtitleStream"] = true;
    st["SupportsExternalStream"] = true;
    st["Protocol"] = "File";
    st["SubtitleLocationType"] = "InternalStream";
    return st;
}

// Takes the base source's streams, drops its subtitles and appends the given ones, so the caller
// alone decides which subtitles exist. The name ends up in the path too: "1080p" gives
// /media/movies/Voyage 1080p.mkv.
json version(const QString& id, const char* name, int width, int height, int64_t bitrate,
             json subtitles) {
    json source =
        fake_items::mediaSource(id, QStringLiteral("/media/movies/Voyage ") +
                                        QString::fromLatin1(name) + QStringLiteral(".mkv"));
    source["Name"] = name;
    source["Bitrate"] = bitrate;
    json streams = json::array();
    // The loop copies each stream, so resizing the video does not touch the source. The new list
    // replaces the old one after the loop, since the loop is still reading it.
    for (json stream : source["MediaStreams"]) {
        if (stream["Type"] == "Subtitle")
            continue;
        if (stream["Type"] == "Video") {
            stream["Width"] = width;
            stream["Height"] = height;
        }
        streams.push_back(stream);
    }
    for (const json& sub : subtitles)
        streams.push_back(sub);
    source["MediaStreams"] = streams;
    return source;
}

}  // namespace

json movieWithVersions(const QString& id, const QString& etag, bool withEnglish) {
    json m = fake_items::movie(7, id);
    m["Name"] = "The Long Voyage";
    m["Etag"] = s(etag);
    m["ParentId"] = "view-1";
    json first = json::array();
    // Without English, ms-a keeps Chinese at index 4 and has no index 3, so a remembered choice of
    // stream 3 no longer exists there.
    if (withEnglish)
        first.push_back(subtitle(3, "eng", "English", true));
    first.push_back(subtitle(4, "chi", "Chinese", false));
    // The versions differ in what a subtitle choice can carry over: English is the default in
    // ms-a, present but not default in ms-b, where Japanese is, and ms-c has no subtitles at all.
    m["MediaSources"] =
        json::array({version(QStringLiteral("ms-a"), "1080p", 1920, 1080, 8'500'000, first),
                     version(QStringLiteral("ms-b"), "2160p", 3840, 2160, 26'640'000,
                             json::array({subtitle(3, "eng", "English", false),
                                          subtitle(5, "jpn", "Japanese", true)})),
                     version(QStringLiteral("ms-c"), "720p", 1280, 720, 4'000'000, json::array())});
    return m;
}

// A film object turned into a series. The members that describe a playable file are erased,
// because a series has none of its own. ChildCount 2 matches the two seasons of seasonsOf().
json series(const QString& id) {
    json m = fake_items::movie(9, id);
    m["Name"] = "Harbour Lights";
    m["Type"] = "Series";
    m["IsFolder"] = true;
    m.erase("MediaSources");
    m.erase("Chapters");
    m.erase("Container");
    m.erase("Path");
    m["Status"] = "Continuing";
    m["ChildCount"] = 2;
    m["ParentId"] = "view-2";
    m["UserData"]["UnplayedItemCount"] = 14;
    return m;
}

json episode(const QString& id, bool withSeason) {
    json e = fake_items::episode(5, id);
    e["Name"] = "The Crossing";
    e["SeriesName"] = "Harbour Lights";
    e["SeriesId"] = s(kSeries);
    e["ParentLogoItemId"] = s(kSeries);
    if (withSeason) {
        e["ParentIndexNumber"] = 2;
        e["SeasonName"] = "Season 2";
    } else {
        // Erasing, not setting null, gives the client an episode whose season members are absent.
        e.erase("ParentIndexNumber");
        e.erase("SeasonName");
    }
    e["RunTimeTicks"] = int64_t(2'640'000'000) * 10;  // 44 minutes
    json chapters = json::array();
    for (int i = 0; i < 12; ++i) {
        json c = json::object();
        // Chapters are 2000000000 ticks (200 seconds) apart, so the last, i = 11, starts at 36 min
        // 40 s, inside the 44 minutes. Widening i first matters: 2 * 2000000000 does not fit a
        // 32-bit int. Part 4 (i = 3) has no start and Part 2 (i = 1) has no image tag, to cover
        // missing members.
        if (i != 3)
            c["StartPositionTicks"] = int64_t(i) * 2'000'000'000;
        c["Name"] = "Part " + std::to_string(i + 1);
        c["MarkerType"] = "Chapter";
        c["ChapterIndex"] = i;
        if (i != 1)
            c["ImageTag"] = "chap-tag-" + std::to_string(i);
        chapters.push_back(c);
    }
    e["Chapters"] = chapters;
    return e;
}

json seasonsOf(const QString& seriesId) {
    json items = json::array();
    for (int n = 1; n <= 2; ++n) {
        json season = json::object();
        season["Name"] = "Season " + std::to_string(n);
        season["ServerId"] = "fake-server-id";
        season["Id"] = s(seriesId) + "-s" + std::to_string(n);
        season["IndexNumber"] = n;
        season["IsFolder"] = true;
        season["Type"] = "Season";
        // These counts have to agree with episodesOf(): season 1 is fully played, and season 2 has
        // three episodes with one played, which leaves 2 unplayed.
        season["UserData"] = {{"UnplayedItemCount", n == 1 ? 0 : 2},
                              {"PlaybackPositionTicks", 0},
                              {"PlayCount", 0},
                              {"IsFavorite", false},
                              {"Played", n == 1}};
        season["SeriesName"] = "Harbour Lights";
        season["SeriesId"] = s(seriesId);
        season["ChildCount"] = 3;
        season["ImageTags"] = {{"Primary", "season-prim-" + std::to_string(n)}};
        season["BackdropImageTags"] = json::array();
        season["LocationType"] = "FileSystem";
        items.push_back(season);
    }
    return json{{"Items", items}, {"TotalRecordCount", items.size()}};
}

json episodesOf(const QString& seriesId) {
    json items = json::array();
    int n = 0;
    for (int season = 1; season <= 2; ++season) {
        for (int index = 1; index <= 3; ++index) {
            const std::string id =
                s(seriesId) + "-s" + std::to_string(season) + "e" + std::to_string(index);
            json e = fake_items::episode(index, QString::fromStdString(id));
            // n runs on across the seasons while index restarts, so the first episode of season 2
            // is named "Episode 4" and its id ends in -s2e1.
            e["Name"] = "Episode " + std::to_string(++n);
            e["SeriesId"] = s(seriesId);
            e["SeriesName"] = "Harbour Lights";
            e["ParentIndexNumber"] = season;
            e["SeasonId"] = s(seriesId) + "-s" + std::to_string(season);
            e["SeasonName"] = "Season " + std::to_string(season);
            e["ParentId"] = e["SeasonId"];
            e["RunTimeTicks"] = int64_t(26'400'000'000);  // 44 minutes
            // Played are the three episodes of season 1 and the first of season 2.
            const bool played = season == 1 || index == 1;
            json userData = {{"PlaybackPositionTicks", 0},
                             {"PlayCount", played ? 1 : 0},
                             {"IsFavorite", false},
                             {"Played", played},
                             {"Key", id}};
            // The one half-watched episode: 6600000000 of 26400000000 ticks is 11 of 44 minutes,
            // hence 25 percent. Change the position and the percentage together.
            if (season == 2 && index == 2) {
                userData["PlaybackPositionTicks"] = int64_t(6'600'000'000);
                userData["PlayedPercentage"] = 25.0;
            }
            e["UserData"] = userData;
            items.push_back(e);
        }
    }
    return json{{"Items", items}, {"TotalRecordCount", items.size()}};
}

// The argument is unused: any item gets the same two films.
json similarTo(const QString&) {
    json items = json::array({fake_items::movie(21, QStringLiteral("similar-1")),
                              fake_items::movie(22, QStringLiteral("similar-2"))});
    return json{{"Items", items}, {"TotalRecordCount", items.size()}};
}

void installSeries(FakeEmbyServer& server) {
    server.on("GET", "/emby/Shows/{seriesId}/Seasons").handle([](const RecordedRequest& r) {
        return FakeReply::json(200, seasonsOf(r.params.value(QStringLiteral("seriesId"))));
    });
    server.on("GET", "/emby/Shows/{seriesId}/Episodes").handle([](const RecordedRequest& r) {
        return FakeReply::json(200, episodesOf(r.params.value(QStringLiteral("seriesId"))));
    });
    server.on("GET", "/emby/Items/{itemId}/Similar").handle([](const RecordedRequest& r) {
        return FakeReply::json(200, similarTo(r.params.value(QStringLiteral("itemId"))));
    });
}

void installDetail(FakeEmbyServer& server) {
    // Handler copies share this counter through the pointer. It counts film replies across all
    // ids, so reading film A, then B, then A gives the Etags v1, v2 and v3; series and episodes
    // return earlier and do not advance it.
    auto replies = std::make_shared<int>(0);
    server.on("GET", "/emby/Users/{userId}/Items/{itemId}")
        .handle([replies](const RecordedRequest& r) {
            const QString id = r.params.value(QStringLiteral("itemId"));
            if (id == kSeries)
                return FakeReply::json(200, series(id));
            if (id == kEpisode)
                return FakeReply::json(200, episode(id));
            if (id == kSeasonless)
                return FakeReply::json(200, episode(id, false));
            json m = movieWithVersions(id, QStringLiteral("v%1").arg(++*replies));
            if (id == kFolderItem)
                m["ParentId"] = "folder-1";
            if (id == kBrokenItem)
                m["ParentId"] = "folder-2";
            if (id == kPlain)
                m["BackdropImageTags"] = json::array();
            if (id == kPosterless) {
                m["ImageTags"].erase("Primary");
                m["Taglines"] = json::array();
            }
            return FakeReply::json(200, m);
        });
    server.on("GET", "/emby/Items/{itemId}/Ancestors").handle([](const RecordedRequest& r) {
        const QString id = r.params.value(QStringLiteral("itemId"));
        // This item still loads through the route above, with folder-2 as its parent; only its
        // ancestor lookup fails.
        if (id == kBrokenItem)
            return FakeReply::text(500, QStringLiteral("Internal Server Error"));
        const auto folder = [](const char* fid, const char* name, const char* type,
                               const char* collectionType) {
            json f = json::object();
            f["Name"] = name;
            f["ServerId"] = "fake-server-id";
            f["Id"] = fid;
            f["Type"] = type;
            if (collectionType)
                f["CollectionType"] = collectionType;
            f["IsFolder"] = true;
            return f;
        };
        json list = json::array();
        // Here the parent is a plain folder and the library comes second, so a client has to walk
        // past folder-1 to find lib-films. In the other branch view-1, the ParentId set by
        // movieWithVersions(), is itself the library.
        if (id == kFolderItem) {
            list.push_back(folder("folder-1", "Classics", "Folder", nullptr));
            list.push_back(folder("lib-films", "Films", "CollectionFolder", "movies"));
        } else {
            list.push_back(folder("view-1", "Movies", "CollectionFolder", "movies"));
        }
        list.push_back(folder("root", "Media Folders", "UserRootFolder", nullptr));
        return FakeReply::json(200, list);
    });
}

}  // namespace fake_detail
