/*
 * Turns the tour's data set into the JSON an Emby server would send for items, lists and users.
 * dtoOf builds one item and calls userDataOf for its watch state and versionOf for each stored
 * version; listOf runs dtoOf over a result in the short form, and userDtoOf describes an account.
 * The data set is passed in as const and nothing is kept between calls. Image tags are made by
 * tagOf from an id and a kind, so the tag an episode quotes for its series equals the one the
 * series gives for itself.
 */
#include <QCryptographicHash>

#include "core/foundation/ordered_json.h"
#include "fake_items_routes.h"
#include "tour_parts.h"
#include "tour_server.h"

namespace tour::detail {

// toStdString() yields UTF-8, the encoding JSON strings need, so names with accents or Japanese
// text survive.
std::string s(const QString& q) {
    return q.toStdString();
}

namespace {

json textArray(const QStringList& list) {
    // Starting from json::array() lets an empty list go out as [], where an unset value would be
    // null.
    json array = json::array();
    for (const QString& text : list)
        array.push_back(s(text));
    return array;
}

}  // namespace

// The tag is the hex MD5 of "id/type", so it is the same in every run and does not change with the
// item's other data. The slash keeps pairs apart that would otherwise join to one text, such as
// "12" with "3" and "1" with "23".
QString tagOf(const QString& id, const QString& type) {
    return QString::fromLatin1(
        QCryptographicHash::hash((id + QLatin1Char('/') + type).toUtf8(), QCryptographicHash::Md5)
            .toHex());
}

// "The Winter Orchestra" becomes "winter orchestra". Each article carries its trailing space, so
// "Another Day" keeps its "an", and the first match returns, so one article at most is cut.
// queryItems compares names through this function too, which keeps the listed order in step with
// SortName.
QString sortNameOf(const QString& name) {
    QString n = name.toLower();
    for (const char* article : {"the ", "a ", "an "}) {
        if (n.startsWith(QLatin1String(article)))
            return n.mid(int(qstrlen(article)));
    }
    return n;
}

json userDataOf(const TourItem& it, const TourLibrary& lib) {
    json u = json::object();
    const qint64 position = it.positionMinutes * kTicksPerMinute;
    u["PlaybackPositionTicks"] = position;
    u["PlayCount"] = it.played ? 1 : 0;
    u["IsFavorite"] = it.favorite;
    // An item neither finished nor begun has no date at all, so a client can tell it was not
    // watched.
    if (it.played || position > 0)
        u["LastPlayedDate"] = "2025-06-24T20:15:00.0000000Z";
    u["Played"] = it.played;
    // An unknown runtime gives no percentage, which also keeps the division away from zero. 30 of
    // 120 minutes gives 25.0; the leading 100.0 makes it a floating-point division.
    if (position > 0 && it.runtimeMinutes > 0)
        u["PlayedPercentage"] = 100.0 * it.positionMinutes / it.runtimeMinutes;
    if (it.type == QLatin1String("Series") || it.type == QLatin1String("Season")) {
        int unplayed = 0;
        // Nothing stores this count: the whole data set is scanned for each series or season. One
        // test serves both, since an episode holds the ids of its series and of its season.
        for (const TourItem& e : lib.items()) {
            if (e.type == QLatin1String("Episode") && !e.played &&
                (e.seriesId == it.id || e.seasonId == it.id)) {
                ++unplayed;
            }
        }
        u["UnplayedItemCount"] = unplayed;
    }
    u["Key"] = s(it.id);
    return u;
}

// The streams of the tour's clip, in the file's order: the picture, English
// and Japanese audio, English and Japanese SubRip subtitles (the default).
json clipStreams() {
    // The index is the stream's place in the clip, so it has to match both the file and the order
    // of the array returned below.
    auto stream = [](int index, const char* type, const char* codec, const char* language,
                     const char* title, bool isDefault) {
        json st = json::object();
        st["Codec"] = codec;
        st["Type"] = type;
        st["Index"] = index;
        st["IsDefault"] = isDefault;
        st["IsForced"] = false;
        st["IsExternal"] = false;
        // The picture has no language and passes "", which leaves both language fields out instead
        // of sending them empty.
        if (language[0] != '\0') {
            st["Language"] = language;
            st["DisplayLanguage"] = title;
        }
        st["DisplayTitle"] = title;
        return st;
    };
    json video = stream(0, "Video", "mpeg4", "", "320p MPEG-4", true);
    video["Width"] = 320;
    video["Height"] = 240;
    json english = stream(3, "Subtitle", "subrip", "eng", "English", false);
    json japanese = stream(4, "Subtitle", "subrip", "jpn", "Japanese", true);
    // The pointers change the two objects themselves. This has to come before the array is built,
    // because the array takes copies.
    for (json* sub : {&english, &japanese}) {
        (*sub)["IsTextSubtitleStream"] = true;
        (*sub)["SupportsExternalStream"] = true;
        (*sub)["SubtitleLocationType"] = "InternalStream";
    }
    return json::array({video, stream(1, "Audio", "aac", "eng", "English AAC stereo", true),
                        stream(2, "Audio", "aac", "jpn", "Japanese AAC stereo", false), english,
                        japanese});
}

namespace {

// A version as the server lists it: the fixture source with the version's
// name, picture size, bit rate and subtitle streams.
json versionOf(const TourItem& it, const TourVersion& v, int n, const QString& path) {
    // n counts from 1, so the second version of item 1010 gets the source id "ms-1010-2", and the
    // versions of one item stay distinct.
    json source = fake_items::mediaSource(QStringLiteral("ms-%1-%2").arg(it.id).arg(n), path);
    source["Name"] = s(v.name);
    source["ItemId"] = s(it.id);
    source["RunTimeTicks"] = it.runtimeMinutes * kTicksPerMinute;
    // A version without a bit rate keeps the one the fixture source came with.
    if (v.bitrate > 0)
        source["Bitrate"] = v.bitrate;
    json streams = json::array();
    // Each stream is a copy, so the edits reach the source only when the new array replaces the
    // old one below. Audio streams pass through unchanged; the fixture's subtitles are dropped, as
    // the version brings its own.
    for (json stream : source["MediaStreams"]) {
        if (stream["Type"] == "Subtitle")
            continue;
        if (stream["Type"] == "Video") {
            stream["Width"] = v.width;
            stream["Height"] = v.height;
        }
        streams.push_back(stream);
    }
    for (const TourSubtitle& sub : v.subtitles) {
        json st = json::object();
        st["Codec"] = "subrip";
        st["Language"] = s(sub.language);
        st["DisplayTitle"] = s(sub.title);
        st["DisplayLanguage"] = s(sub.title);
        st["IsDefault"] = sub.isDefault;
        st["IsForced"] = false;
        st["Type"] = "Subtitle";
        // The index comes from the data set as it stands and is not counted here, so the position
        // in the array does not decide it.
        st["Index"] = sub.index;
        st["IsExternal"] = false;
        st["IsTextSubtitleStream"] = true;
        st["SupportsExternalStream"] = true;
        st["SubtitleLocationType"] = "InternalStream";
        streams.push_back(st);
    }
    source["MediaStreams"] = streams;
    return source;
}

}  // namespace

json dtoOf(const TourItem& it, const TourLibrary& lib, bool detail) {
    // With detail off, as listOf calls it, the item lacks its media sources, people, chapters,
    // path and the other fields set under `detail`. A field that lists must show has to be set
    // outside those blocks.
    const bool video = it.isVideo();
    const bool topLevel = it.type == QLatin1String("Movie") || it.type == QLatin1String("Series");
    // The two-argument arg() fills both places in one pass, so a "%1" within a library id or name
    // would not be replaced again.
    const QString path = it.type == QLatin1String("CollectionFolder")
                             ? QStringLiteral("/media/") + it.name
                             : QStringLiteral("/media/%1/%2.mkv").arg(it.libraryId, it.name);
    json d = json::object();
    d["Name"] = s(it.name);
    d["ServerId"] = s(lib.serverId());
    d["Id"] = s(it.id);
    if (detail)
        d["Etag"] = s(tagOf(it.id, QStringLiteral("etag")));
    // The fallback date is for the output only; the sorting in the item queries compares the
    // stored text, which may be empty.
    d["DateCreated"] = s(it.dateCreated.isEmpty() ? QStringLiteral("2025-01-01T00:00:00.0000000Z")
                                                  : it.dateCreated);
    if (detail) {
        d["CanDelete"] = false;
        d["CanDownload"] = video;
        d["PresentationUniqueKey"] = s(it.id);
        d["SupportsSync"] = true;
    }
    if (video)
        d["Container"] = "mkv";
    d["SortName"] = s(sortNameOf(it.name));
    // The data set knows only the year, so the day is fixed: 2010 gives 2010-04-12. For a person
    // with a birth date the block further down overwrites this value.
    if (it.year > 0)
        d["PremiereDate"] = s(QStringLiteral("%1-04-12T00:00:00.0000000Z").arg(it.year));
    if (detail) {
        d["ExternalUrls"] = json::array();
        // An item without versions gets a single source named after itself, with the id "ms-" plus
        // its own id and no number behind it. With versions the ids are numbered by versionOf.
        if (video && it.versions.isEmpty()) {
            json source = fake_items::mediaSource(QStringLiteral("ms-") + it.id, path);
            source["Name"] = s(it.name);
            source["ItemId"] = s(it.id);
            source["RunTimeTicks"] = it.runtimeMinutes * kTicksPerMinute;
            d["MediaSources"] = json::array({source});
        } else if (video) {
            json sources = json::array();
            int n = 0;
            for (const TourVersion& v : it.versions)
                sources.push_back(versionOf(it, v, ++n, path));
            d["MediaSources"] = sources;
        }
    }
    if (it.criticRating > 0)
        d["CriticRating"] = it.criticRating;
    if (it.type == QLatin1String("Person")) {
        if (!it.born.isEmpty())
            d["PremiereDate"] = s(it.born + QStringLiteral("T00:00:00.0000000Z"));
        if (!it.died.isEmpty())
            d["EndDate"] = s(it.died + QStringLiteral("T00:00:00.0000000Z"));
    }
    // Only a person with a known birthplace has an entry here. Others get an empty list, and those
    // that are no season, box set or person also get their path.
    if (detail && it.type == QLatin1String("Person") && !it.birthPlace.isEmpty()) {
        d["ProductionLocations"] = json::array({s(it.birthPlace)});
    } else if (detail) {
        d["ProductionLocations"] = json::array();
        if (it.type != QLatin1String("Season") && it.type != QLatin1String("BoxSet") &&
            it.type != QLatin1String("Person"))
            d["Path"] = s(path);
    }
    if (!it.officialRating.isEmpty())
        d["OfficialRating"] = s(it.officialRating);
    if (!it.overview.isEmpty())
        d["Overview"] = s(it.overview);
    if (detail) {
        json taglines = json::array();
        for (const QString& t : it.taglines)
            taglines.push_back(s(t));
        d["Taglines"] = taglines;
    }
    json genres = json::array();
    for (const QString& g : it.genres)
        genres.push_back(s(g));
    d["Genres"] = genres;
    if (it.communityRating > 0)
        d["CommunityRating"] = it.communityRating;
    if (it.runtimeMinutes > 0)
        d["RunTimeTicks"] = it.runtimeMinutes * kTicksPerMinute;
    if (it.year > 0)
        d["ProductionYear"] = it.year;
    // Zero means no number in the data set, so it is left out and not sent as 0. The same holds
    // for the ratings, years and runtime around it.
    if (it.indexNumber > 0)
        d["IndexNumber"] = it.indexNumber;
    if (it.parentIndexNumber > 0)
        d["ParentIndexNumber"] = it.parentIndexNumber;
    if (detail)
        d["RemoteTrailers"] = json::array();
    d["ProviderIds"] = json::object();
    // A person is neither a video nor a folder, so the test for video alone would not do.
    d["IsFolder"] = !video && it.type != QLatin1String("Person");
    d["ParentId"] = s(it.parentId);
    d["Type"] = s(it.type);
    if (detail) {
        // The people of the data set who credit the item, in its order.
        json people = json::array();
        // Credits are stored with the person, as a list of item ids, so finding an item's cast
        // means going through the whole data set.
        for (const TourItem& p : lib.items()) {
            if (p.type != QLatin1String("Person") || !p.credits.contains(it.id))
                continue;
            json person{{"Name", s(p.name)},
                        {"Id", s(p.id)},
                        {"Type", "Actor"},
                        {"PrimaryImageTag", s(tagOf(p.id, QStringLiteral("Primary")))}};
            if (!p.role.isEmpty())
                person["Role"] = s(p.role);
            people.push_back(person);
        }
        d["People"] = people;
        d["Studios"] = json::array();
        // The winter film's studio and links, for its media information.
        if (it.id == QLatin1String("1010")) {
            // These replace the empty lists set earlier, so the block has to stay behind both.
            d["Studios"] = json::array({{{"Name", "Northlight Pictures"}, {"Id", 610}}});
            d["ExternalUrls"] = json::array(
                {{{"Name", "IMDb"}, {"Url", "https://www.imdb.com/title/tt1010"}},
                 {{"Name", "TheMovieDb"},
                  {"Url", "https://www.themoviedb.org/movie/1010-the-winter-orchestra"}}});
        }
        // The id follows the genre's place in this item's own list, starting at 500: two genres
        // get 500 and 501. It does not identify the genre across items.
        json items = json::array();
        int n = 0;
        for (const QString& g : it.genres)
            items.push_back({{"Name", s(g)}, {"Id", 500 + n++}});
        d["GenreItems"] = items;
        d["TagItems"] = json::array();
    }
    // Seasons and episodes borrow the backdrop, logo and thumb of their series. The tags are
    // worked out from the series id alone, so the series need not be looked up.
    const bool inSeries = !it.seriesId.isEmpty();
    if (inSeries) {
        d["ParentLogoItemId"] = s(it.seriesId);
        d["ParentBackdropItemId"] = s(it.seriesId);
        d["ParentBackdropImageTags"] =
            json::array({s(tagOf(it.seriesId, QStringLiteral("Backdrop")))});
    }
    if (detail && video)
        d["LocalTrailerCount"] = 0;
    d["UserData"] = userDataOf(it, lib);
    // A person is no video either and so gets a ChildCount too.
    if (!video) {
        d["ChildCount"] = it.childCount;
        if (it.type == QLatin1String("Series"))
            d["RecursiveItemCount"] = it.childCount;
    }
    if (inSeries) {
        d["SeriesName"] = s(it.seriesName);
        d["SeriesId"] = s(it.seriesId);
    }
    if (!it.seasonId.isEmpty())
        d["SeasonId"] = s(it.seasonId);
    if (detail)
        d["DisplayPreferencesId"] = s(tagOf(it.id, QStringLiteral("dp")));
    if (!it.status.isEmpty()) {
        d["Status"] = s(it.status);
        d["AirDays"] = json::array();
    }
    // The ratio has to fit the primary pictures that TourLibrary::image draws: 640 by 360 for the
    // wide types, 400 by 600 for the others.
    const bool wide =
        it.type == QLatin1String("Episode") || it.type == QLatin1String("CollectionFolder");
    d["PrimaryImageAspectRatio"] = wide ? 16.0 / 9.0 : 2.0 / 3.0;
    if (inSeries)
        d["SeriesPrimaryImageTag"] = s(tagOf(it.seriesId, QStringLiteral("Primary")));
    if (!it.seasonName.isEmpty())
        d["SeasonName"] = s(it.seasonName);
    if (!it.collectionType.isEmpty())
        d["CollectionType"] = s(it.collectionType);
    json tags = json::object();
    tags["Primary"] = s(tagOf(it.id, QStringLiteral("Primary")));
    // TourLibrary::image draws logos, thumbs and backdrops for films and series only. A tag given
    // to another type would send a client to a picture that does not exist.
    if (topLevel) {
        tags["Logo"] = s(tagOf(it.id, QStringLiteral("Logo")));
        tags["Thumb"] = s(tagOf(it.id, QStringLiteral("Thumb")));
    }
    d["ImageTags"] = tags;
    d["BackdropImageTags"] =
        topLevel ? json::array({s(tagOf(it.id, QStringLiteral("Backdrop")))}) : json::array();
    if (inSeries) {
        d["ParentLogoImageTag"] = s(tagOf(it.seriesId, QStringLiteral("Logo")));
        d["ParentThumbItemId"] = s(it.seriesId);
        d["ParentThumbImageTag"] = s(tagOf(it.seriesId, QStringLiteral("Thumb")));
    }
    // The chapters split the runtime evenly: 4 chapters in 120 minutes start at 0, 30, 60 and 90.
    // Multiplying before dividing keeps the rounding of the ticks from adding up over the
    // chapters.
    if (detail && video && it.chapterCount > 0) {
        const qint64 end = it.runtimeMinutes * kTicksPerMinute;
        json chapters = json::array();
        for (int i = 0; i < it.chapterCount; ++i)
            chapters.push_back({{"StartPositionTicks", end * i / it.chapterCount},
                                {"Name", "Part " + std::to_string(i + 1)},
                                {"MarkerType", "Chapter"},
                                {"ChapterIndex", i},
                                {"ImageTag", s(tagOf(it.id, QStringLiteral("Chapter%1").arg(i)))}});
        d["Chapters"] = chapters;
    } else if (detail && video) {
        // With no chapter count there are three fixed marks: 120 minutes give 0, 60 and 117. The
        // last one is typed CreditsStart, not Chapter, and marks where the credits begin, 3
        // minutes before the end.
        const qint64 end = it.runtimeMinutes * kTicksPerMinute;
        d["Chapters"] = json::array({{{"StartPositionTicks", 0},
                                      {"Name", "Opening"},
                                      {"MarkerType", "Chapter"},
                                      {"ChapterIndex", 0}},
                                     {{"StartPositionTicks", end / 2},
                                      {"Name", "Middle"},
                                      {"MarkerType", "Chapter"},
                                      {"ChapterIndex", 1}},
                                     {{"StartPositionTicks", end - 3 * kTicksPerMinute},
                                      {"Name", "Credits"},
                                      {"MarkerType", "CreditsStart"},
                                      {"ChapterIndex", 2}}});
    }
    d["LocationType"] = "FileSystem";
    // This size is the same for all videos; the size of a single version is in its video stream.
    if (video) {
        d["MediaType"] = "Video";
        d["Width"] = 1920;
        d["Height"] = 1080;
    }
    // Comes after the person's date of death and would replace it if both were given.
    if (it.endYear > 0)
        d["EndDate"] = s(QStringLiteral("%1-11-20T00:00:00.0000000Z").arg(it.endYear));
    if (detail) {
        d["LockedFields"] = json::array();
        d["LockData"] = false;
    }
    return d;
}

json listOf(const QList<const TourItem*>& items, const TourLibrary& lib, int total) {
    json array = json::array();
    for (const TourItem* it : items)
        array.push_back(dtoOf(*it, lib, false));
    // A negative total means the list is complete and its own length is the count. A caller that
    // cut a page passes the number of matches before the cut, so a client knows how much is left.
    return {{"Items", array}, {"TotalRecordCount", total < 0 ? int(items.size()) : total}};
}

json userDtoOf(const TourUser& u, const TourLibrary& lib) {
    json d = json::object();
    d["Name"] = s(u.name);
    d["ServerId"] = s(lib.serverId());
    d["Id"] = s(u.id);
    if (u.hasImage)
        d["PrimaryImageTag"] = s(tagOf(u.id, QStringLiteral("Primary")));
    // Only whether a password is set goes out, not the password itself.
    d["HasPassword"] = !u.password.isEmpty();
    d["HasConfiguredPassword"] = !u.password.isEmpty();
    d["HasConfiguredEasyPassword"] = false;
    d["LastLoginDate"] = "2025-06-24T19:00:00.0000000Z";
    d["LastActivityDate"] = "2025-06-24T21:00:00.0000000Z";
    // A braced list of name and value pairs becomes an object. The empty lists are spelled
    // json::array() so that they arrive as lists.
    d["Configuration"] = {{"AudioLanguagePreference", ""},
                          {"PlayDefaultAudioTrack", true},
                          {"SubtitleLanguagePreference", ""},
                          {"DisplayMissingEpisodes", false},
                          {"SubtitleMode", "Smart"},
                          {"OrderedViews", textArray(u.orderedViews)},
                          {"LatestItemsExcludes", json::array()},
                          {"MyMediaExcludes", json::array()},
                          {"HidePlayedInLatest", true},
                          {"RememberAudioSelections", true},
                          {"RememberSubtitleSelections", true},
                          {"EnableNextEpisodeAutoPlay", true}};
    // Only the two rights tied to isAdministrator differ between users; the rest are fixed.
    d["Policy"] = {{"IsAdministrator", u.isAdministrator},
                   {"IsHidden", false},
                   {"IsHiddenRemotely", false},
                   {"IsDisabled", false},
                   {"EnableUserPreferenceAccess", true},
                   {"EnableRemoteControlOfOtherUsers", u.isAdministrator},
                   {"EnableSharedDeviceControl", true},
                   {"EnableRemoteAccess", true},
                   {"EnableMediaPlayback", true},
                   {"EnableContentDeletion", false},
                   {"EnableContentDownloading", true},
                   {"EnableAllFolders", true}};
    return d;
}

}  // namespace tour::detail
