#include "tour_server.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>
#include <algorithm>
#include <random>
#include <stdexcept>

#include "core/foundation/ordered_json.h"
#include "fake_items_routes.h"

// Outside any namespace, as the resource's initialiser is declared where it is used.
static void initTourResources() {
    Q_INIT_RESOURCE(tour_fixtures);
}

namespace tour {

using json = nlohmann::ordered_json;

namespace {

constexpr qint64 kTicksPerMinute = 600'000'000;

std::string s(const QString& q) {
    return q.toStdString();
}

json textArray(const QStringList& list) {
    json array = json::array();
    for (const QString& text : list)
        array.push_back(s(text));
    return array;
}

QString q(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                            : QString();
}

int integer(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<int>() : 0;
}

double number(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<double>() : 0.0;
}

bool flag(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

QStringList texts(const json& o, const char* key) {
    QStringList out;
    const auto it = o.find(key);
    if (it != o.end() && it->is_array()) {
        for (const json& v : *it) {
            if (v.is_string())
                out << QString::fromStdString(v.get<std::string>());
        }
    }
    return out;
}

// A colour of the data set, or one made from the id so each item differs.
QColor colour(const json& o, int index, const QString& id) {
    const auto it = o.find("colors");
    if (it != o.end() && it->is_array() && int(it->size()) > index && (*it)[index].is_string()) {
        const QColor c =
            QColor::fromString(QString::fromStdString((*it)[index].get<std::string>()));
        if (c.isValid())
            return c;
    }
    const uint hue = qHash(id) % 360;
    return QColor::fromHsv(int((hue + index * 40) % 360), 160, index ? 200 : 90);
}

// "taglines", "chapters" (a count) and "versions" of a movie or episode.
void readDetailExtras(const json& o, TourItem& it) {
    it.taglines = texts(o, "taglines");
    it.chapterCount = integer(o, "chapters");
    const auto versions = o.find("versions");
    if (versions == o.end() || !versions->is_array())
        return;
    for (const json& v : *versions) {
        TourVersion version;
        version.name = q(v, "name");
        version.width = integer(v, "width");
        version.height = integer(v, "height");
        version.bitrate = qint64(number(v, "bitrate"));
        for (const json& sub : v.value("subtitles", json::array()))
            version.subtitles << TourSubtitle{integer(sub, "index"), q(sub, "language"),
                                              q(sub, "title"), flag(sub, "default")};
        it.versions << version;
    }
}

void require(bool condition, const std::string& what) {
    if (!condition)
        throw std::runtime_error("tour library: " + what);
}

QString tagOf(const QString& id, const QString& type) {
    return QString::fromLatin1(
        QCryptographicHash::hash((id + QLatin1Char('/') + type).toUtf8(), QCryptographicHash::Md5)
            .toHex());
}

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
    if (it.played || position > 0)
        u["LastPlayedDate"] = "2025-06-24T20:15:00.0000000Z";
    u["Played"] = it.played;
    if (position > 0 && it.runtimeMinutes > 0)
        u["PlayedPercentage"] = 100.0 * it.positionMinutes / it.runtimeMinutes;
    if (it.type == QLatin1String("Series") || it.type == QLatin1String("Season")) {
        int unplayed = 0;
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
    auto stream = [](int index, const char* type, const char* codec, const char* language,
                     const char* title, bool isDefault) {
        json st = json::object();
        st["Codec"] = codec;
        st["Type"] = type;
        st["Index"] = index;
        st["IsDefault"] = isDefault;
        st["IsForced"] = false;
        st["IsExternal"] = false;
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
    for (json* sub : {&english, &japanese}) {
        (*sub)["IsTextSubtitleStream"] = true;
        (*sub)["SupportsExternalStream"] = true;
        (*sub)["SubtitleLocationType"] = "InternalStream";
    }
    return json::array({video, stream(1, "Audio", "aac", "eng", "English AAC stereo", true),
                        stream(2, "Audio", "aac", "jpn", "Japanese AAC stereo", false), english,
                        japanese});
}

// A version as the server lists it: the fixture source with the version's
// name, picture size, bit rate and subtitle streams.
json versionOf(const TourItem& it, const TourVersion& v, int n, const QString& path) {
    json source = fake_items::mediaSource(QStringLiteral("ms-%1-%2").arg(it.id).arg(n), path);
    source["Name"] = s(v.name);
    source["ItemId"] = s(it.id);
    source["RunTimeTicks"] = it.runtimeMinutes * kTicksPerMinute;
    if (v.bitrate > 0)
        source["Bitrate"] = v.bitrate;
    json streams = json::array();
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

json dtoOf(const TourItem& it, const TourLibrary& lib, bool detail) {
    const bool video = it.isVideo();
    const bool topLevel = it.type == QLatin1String("Movie") || it.type == QLatin1String("Series");
    const QString path = it.type == QLatin1String("CollectionFolder")
                             ? QStringLiteral("/media/") + it.name
                             : QStringLiteral("/media/%1/%2.mkv").arg(it.libraryId, it.name);
    json d = json::object();
    d["Name"] = s(it.name);
    d["ServerId"] = s(lib.serverId());
    d["Id"] = s(it.id);
    if (detail)
        d["Etag"] = s(tagOf(it.id, QStringLiteral("etag")));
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
    if (it.year > 0)
        d["PremiereDate"] = s(QStringLiteral("%1-04-12T00:00:00.0000000Z").arg(it.year));
    if (detail) {
        d["ExternalUrls"] = json::array();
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
    if (it.indexNumber > 0)
        d["IndexNumber"] = it.indexNumber;
    if (it.parentIndexNumber > 0)
        d["ParentIndexNumber"] = it.parentIndexNumber;
    if (detail)
        d["RemoteTrailers"] = json::array();
    d["ProviderIds"] = json::object();
    d["IsFolder"] = !video && it.type != QLatin1String("Person");
    d["ParentId"] = s(it.parentId);
    d["Type"] = s(it.type);
    if (detail) {
        // The people of the data set who credit the item, in its order.
        json people = json::array();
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
            d["Studios"] = json::array({{{"Name", "Northlight Pictures"}, {"Id", 610}}});
            d["ExternalUrls"] = json::array(
                {{{"Name", "IMDb"}, {"Url", "https://www.imdb.com/title/tt1010"}},
                 {{"Name", "TheMovieDb"},
                  {"Url", "https://www.themoviedb.org/movie/1010-the-winter-orchestra"}}});
        }
        json items = json::array();
        int n = 0;
        for (const QString& g : it.genres)
            items.push_back({{"Name", s(g)}, {"Id", 500 + n++}});
        d["GenreItems"] = items;
        d["TagItems"] = json::array();
    }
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
    if (video) {
        d["MediaType"] = "Video";
        d["Width"] = 1920;
        d["Height"] = 1080;
    }
    if (it.endYear > 0)
        d["EndDate"] = s(QStringLiteral("%1-11-20T00:00:00.0000000Z").arg(it.endYear));
    if (detail) {
        d["LockedFields"] = json::array();
        d["LockData"] = false;
    }
    return d;
}

json listOf(const QList<const TourItem*>& items, const TourLibrary& lib, int total = -1) {
    json array = json::array();
    for (const TourItem* it : items)
        array.push_back(dtoOf(*it, lib, false));
    return {{"Items", array}, {"TotalRecordCount", total < 0 ? int(items.size()) : total}};
}

json userDtoOf(const TourUser& u, const TourLibrary& lib) {
    json d = json::object();
    d["Name"] = s(u.name);
    d["ServerId"] = s(lib.serverId());
    d["Id"] = s(u.id);
    if (u.hasImage)
        d["PrimaryImageTag"] = s(tagOf(u.id, QStringLiteral("Primary")));
    d["HasPassword"] = !u.password.isEmpty();
    d["HasConfiguredPassword"] = !u.password.isEmpty();
    d["HasConfiguredEasyPassword"] = false;
    d["LastLoginDate"] = "2025-06-24T19:00:00.0000000Z";
    d["LastActivityDate"] = "2025-06-24T21:00:00.0000000Z";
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

QStringList listParam(const RecordedRequest& r, const QString& key) {
    QStringList out;
    const QString value = r.queryValue(key).value_or(QString());
    for (const QString& part :
         value.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
        out << part.trimmed();
    return out;
}

std::optional<bool> boolParam(const RecordedRequest& r, const QString& key) {
    const std::optional<QString> v = r.queryValue(key);
    if (!v)
        return std::nullopt;
    return v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

int intParam(const RecordedRequest& r, const QString& key, int fallback) {
    bool ok = false;
    const int v = r.queryValue(key).value_or(QString()).toInt(&ok);
    return ok ? v : fallback;
}

bool isDescendant(const TourItem& it, const QString& ancestor) {
    return it.parentId == ancestor || it.libraryId == ancestor || it.seriesId == ancestor ||
           it.seasonId == ancestor;
}

// The item queries' filters, order and paging, as the server applies them.
json queryItems(const TourLibrary& lib, const RecordedRequest& r) {
    const QStringList ids = listParam(r, QStringLiteral("Ids"));
    QList<const TourItem*> found;
    if (!ids.isEmpty()) {
        for (const QString& id : ids) {
            if (const TourItem* it = lib.item(id))
                found << it;
        }
        return listOf(found, lib);
    }
    const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
    const bool recursive = boolParam(r, QStringLiteral("Recursive")).value_or(false);
    QStringList types = listParam(r, QStringLiteral("IncludeItemTypes"));
    const QStringList excluded = listParam(r, QStringLiteral("ExcludeItemTypes"));
    const QStringList filters = listParam(r, QStringLiteral("Filters"));
    const QStringList genres = listParam(r, QStringLiteral("Genres"));
    const QString search = r.queryValue(QStringLiteral("SearchTerm")).value_or(QString());
    const std::optional<bool> favourite = boolParam(r, QStringLiteral("IsFavorite"));
    const std::optional<bool> played = boolParam(r, QStringLiteral("IsPlayed"));
    // The items that credit one of the people asked for.
    QStringList credited;
    for (const QString& person : listParam(r, QStringLiteral("PersonIds"))) {
        if (const TourItem* p = lib.item(person))
            credited << p->credits;
    }
    const bool byPerson = !listParam(r, QStringLiteral("PersonIds")).isEmpty();

    for (const TourItem& it : lib.items()) {
        if (it.type == QLatin1String("CollectionFolder"))
            continue;
        if (!parent.isEmpty()) {
            if (recursive ? !isDescendant(it, parent) : it.parentId != parent)
                continue;
        } else if (!recursive && it.type != QLatin1String("Movie") &&
                   it.type != QLatin1String("Series")) {
            continue;
        }
        if (!types.isEmpty() && !types.contains(it.type, Qt::CaseInsensitive))
            continue;
        if (excluded.contains(it.type, Qt::CaseInsensitive))
            continue;
        if (byPerson && !credited.contains(it.id))
            continue;
        if (!search.isEmpty() && !it.name.contains(search, Qt::CaseInsensitive))
            continue;
        if (!genres.isEmpty() && std::none_of(genres.begin(), genres.end(), [&](const QString& g) {
                return it.genres.contains(g, Qt::CaseInsensitive);
            })) {
            continue;
        }
        const bool isFavourite = it.favorite;
        if ((favourite && *favourite != isFavourite) ||
            (filters.contains(QStringLiteral("IsFavorite")) && !isFavourite))
            continue;
        if ((played && *played != it.played) ||
            (filters.contains(QStringLiteral("IsPlayed")) && !it.played) ||
            (filters.contains(QStringLiteral("IsUnplayed")) && it.played))
            continue;
        if (filters.contains(QStringLiteral("IsResumable")) && it.positionMinutes <= 0)
            continue;
        found << &it;
    }

    const QStringList sortBy = listParam(r, QStringLiteral("SortBy"));
    const bool descending = r.queryValue(QStringLiteral("SortOrder"))
                                .value_or(QString())
                                .startsWith(QLatin1String("Desc"));
    const QString key = sortBy.value(0);
    auto less = [&key](const TourItem* a, const TourItem* b) {
        if (key == QLatin1String("DateCreated"))
            return a->dateCreated < b->dateCreated;
        if (key == QLatin1String("ProductionYear") || key == QLatin1String("PremiereDate"))
            return a->year < b->year;
        if (key == QLatin1String("CommunityRating"))
            return a->communityRating < b->communityRating;
        if (key == QLatin1String("CriticRating"))
            return a->criticRating < b->criticRating;
        if (key == QLatin1String("Runtime"))
            return a->runtimeMinutes < b->runtimeMinutes;
        if (key.isEmpty() && a->parentIndexNumber != b->parentIndexNumber)
            return a->parentIndexNumber < b->parentIndexNumber;
        if (key.isEmpty() && a->indexNumber != b->indexNumber)
            return a->indexNumber < b->indexNumber;
        return sortNameOf(a->name) < sortNameOf(b->name);
    };
    std::stable_sort(found.begin(), found.end(), less);
    if (descending)
        std::reverse(found.begin(), found.end());

    const int total = int(found.size());
    const int start = std::clamp(intParam(r, QStringLiteral("StartIndex"), 0), 0, total);
    const int limit = intParam(r, QStringLiteral("Limit"), total);
    return listOf(found.mid(start, std::max(0, limit)), lib, total);
}

// Emby's "Latest": the newest videos of a library, episodes grouped into their series.
json latestItems(const TourLibrary& lib, const RecordedRequest& r) {
    const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
    QList<const TourItem*> found;
    for (const TourItem& it : lib.items()) {
        if (it.type != QLatin1String("Movie") && it.type != QLatin1String("Series"))
            continue;
        if (!parent.isEmpty() && it.libraryId != parent)
            continue;
        found << &it;
    }
    std::stable_sort(found.begin(), found.end(), [](const TourItem* a, const TourItem* b) {
        return a->dateCreated > b->dateCreated;
    });
    json array = json::array();
    for (const TourItem* it : found.mid(0, intParam(r, QStringLiteral("Limit"), 20)))
        array.push_back(dtoOf(*it, lib, false));
    return array;
}

json resumeItems(const TourLibrary& lib, const RecordedRequest& r) {
    const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
    // The item types asked for, when given (the data set has movies and episodes only).
    const QStringList types = listParam(r, QStringLiteral("IncludeItemTypes"));
    QList<const TourItem*> found;
    for (const TourItem& it : lib.items()) {
        if (it.isVideo() && !it.played && it.positionMinutes > 0 &&
            (types.isEmpty() || types.contains(it.type)) &&
            (parent.isEmpty() || isDescendant(it, parent))) {
            found << &it;
        }
    }
    const int total = int(found.size());
    const int start = intParam(r, QStringLiteral("StartIndex"), 0);
    return listOf(found.mid(start, intParam(r, QStringLiteral("Limit"), total)), lib, total);
}

// The first unplayed episode after the last played one, of each series begun.
json nextUp(const TourLibrary& lib, const RecordedRequest& r) {
    const QString only = r.queryValue(QStringLiteral("SeriesId")).value_or(QString());
    QList<const TourItem*> found;
    for (const TourItem& series : lib.items()) {
        if (series.type != QLatin1String("Series") || (!only.isEmpty() && series.id != only))
            continue;
        const TourItem* next = nullptr;
        bool begun = false;
        for (const TourItem& e : lib.items()) {
            if (e.type != QLatin1String("Episode") || e.seriesId != series.id)
                continue;
            if (e.played) {
                begun = true;
                next = nullptr;
            } else if (!next) {
                next = &e;
            }
        }
        if (begun && next)
            found << next;
    }
    const int total = int(found.size());
    return listOf(found.mid(0, intParam(r, QStringLiteral("Limit"), total)), lib, total);
}

json childrenOf(const TourLibrary& lib, const QString& parentId, const QString& type) {
    QList<const TourItem*> found;
    for (const TourItem& it : lib.items()) {
        if (it.type == type && (it.parentId == parentId || it.seriesId == parentId))
            found << &it;
    }
    return listOf(found, lib);
}

json similarTo(const TourLibrary& lib, const TourItem& item, int limit) {
    QList<const TourItem*> found;
    for (const TourItem& it : lib.items()) {
        if (it.id == item.id || it.type != item.type)
            continue;
        if (std::any_of(it.genres.begin(), it.genres.end(),
                        [&](const QString& g) { return item.genres.contains(g); }))
            found << &it;
    }
    return listOf(found.mid(0, limit), lib);
}

// The size to draw at: the stored picture's size, or the request's, keeping
// the picture's shape unless both sides are given.
QSize sizeFor(QSize original, const RecordedRequest& r) {
    const double aspect = double(original.width()) / original.height();
    QSizeF size = original;
    const int width = intParam(r, QStringLiteral("width"), 0);
    const int height = intParam(r, QStringLiteral("height"), 0);
    const int fillWidth = intParam(r, QStringLiteral("fillWidth"), 0);
    const int fillHeight = intParam(r, QStringLiteral("fillHeight"), 0);
    if (width > 0 && height > 0)
        size = QSizeF(width, height);
    else if (width > 0)
        size = QSizeF(width, width / aspect);
    else if (height > 0)
        size = QSizeF(height * aspect, height);
    else if (fillWidth > 0 || fillHeight > 0)
        size = QSizeF(std::max<double>(fillWidth, fillHeight * aspect),
                      std::max<double>(fillHeight, fillWidth / aspect));
    const int maxWidth = intParam(r, QStringLiteral("maxWidth"), 0);
    const int maxHeight = intParam(r, QStringLiteral("maxHeight"), 0);
    if (maxWidth > 0 && size.width() > maxWidth)
        size = QSizeF(maxWidth, maxWidth * size.height() / size.width());
    if (maxHeight > 0 && size.height() > maxHeight)
        size = QSizeF(maxHeight * size.width() / size.height(), maxHeight);
    return QSize(std::clamp(qRound(size.width()), 16, 3840),
                 std::clamp(qRound(size.height()), 16, 3840));
}

// The largest font, down from `start`, at which `text` fits `box` when wrapped.
QFont fittedFont(const QString& text, const QRectF& box, int start) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    for (int px = std::max(start, 8); px >= 8; px -= std::max(1, px / 12)) {
        font.setPixelSize(px);
        const QRectF needed =
            QFontMetricsF(font).boundingRect(box, Qt::TextWordWrap | Qt::AlignCenter, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            return font;
    }
    font.setPixelSize(8);
    return font;
}

void drawShadowedText(QPainter& p, const QRectF& box, int flags, const QString& text,
                      const QColor& colour) {
    const qreal offset = std::max<qreal>(1.0, p.font().pixelSize() / 18.0);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(box.translated(offset, offset), flags, text);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

QImage draw(const QString& title, const QString& caption, const QColor& from, const QColor& to,
            QSize size, bool logo, const QString& seed) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal margin = std::min(w, h) * 0.07;
    if (logo) {
        const QRectF box(margin, margin, w - 2 * margin, h - 2 * margin);
        p.setFont(fittedFont(title, box, int(h * 0.45)));
        drawShadowedText(p, box, Qt::AlignCenter | Qt::TextWordWrap, title, Qt::white);
        return image;
    }

    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.fillRect(image.rect(), gradient);
    // A few soft discs, placed from the item's id, so two pictures of one
    // colour still differ.
    std::mt19937 random(qHash(seed));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const QPointF centre(random() % 1000 / 1000.0 * w, random() % 1000 / 1000.0 * h);
        const qreal radius = std::min(w, h) * (0.15 + random() % 40 / 100.0);
        QColor light = (i % 2 ? from : to).lighter(160);
        QRadialGradient disc(centre, radius);
        light.setAlphaF(0.35);
        disc.setColorAt(0, light);
        light.setAlphaF(0.0);
        disc.setColorAt(1, light);
        p.setBrush(disc);
        p.drawEllipse(centre, radius, radius);
    }
    QLinearGradient shade(0, h * 0.45, 0, h);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(QRectF(0, h * 0.45, w, h * 0.55), shade);

    const qreal captionHeight = caption.isEmpty() ? 0 : std::min(w, h) * 0.09;
    const QRectF titleBox(margin, h * 0.40, w - 2 * margin, h * 0.60 - margin - captionHeight);
    p.setFont(fittedFont(title, titleBox, int(std::min(w, h) / 7.5)));
    drawShadowedText(p, titleBox, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, title,
                     Qt::white);
    if (!caption.isEmpty()) {
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(std::max(8, int(captionHeight * 0.7)));
        p.setFont(small);
        drawShadowedText(p,
                         QRectF(margin, h - margin - captionHeight, w - 2 * margin, captionHeight),
                         Qt::AlignCenter, caption, QColor(255, 255, 255, 220));
    }
    return image;
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage out =
        qstrcmp(format, "JPEG") == 0 ? image.convertToFormat(QImage::Format_RGB32) : image;
    out.save(&buffer, format, 88);
    return bytes;
}

}  // namespace

std::shared_ptr<TourLibrary> TourLibrary::fromJson(const QByteArray& text) {
    json doc;
    try {
        doc = json::parse(text.constData(), text.constData() + text.size());
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("tour library: not JSON: ") + e.what());
    }
    require(doc.is_object(), "not a JSON object");
    auto lib = std::make_shared<TourLibrary>();
    const json server = doc.value("server", json::object());
    lib->_serverName = q(server, "name");
    lib->_serverId = q(server, "id");
    lib->_serverVersion = q(server, "version");
    require(!lib->_serverName.isEmpty() && !lib->_serverId.isEmpty(),
            "the server needs a name and an id");
    if (lib->_serverVersion.isEmpty())
        lib->_serverVersion = QStringLiteral("4.8.10.0");

    for (const json& u : doc.value("users", json::array())) {
        TourUser user{q(u, "id"),
                      q(u, "name"),
                      q(u, "password"),
                      flag(u, "admin"),
                      flag(u, "image"),
                      texts(u, "orderedViews"),
                      texts(u, "homeSections")};
        require(!user.id.isEmpty() && !user.name.isEmpty(), "a user needs an id and a name");
        lib->_users << user;
    }

    QHash<QString, QString> collectionTypes;
    for (const json& l : doc.value("libraries", json::array())) {
        TourItem it;
        it.id = q(l, "id");
        it.type = QStringLiteral("CollectionFolder");
        it.name = q(l, "name");
        it.collectionType = q(l, "collectionType");
        it.parentId = QStringLiteral("1");
        it.from = colour(l, 0, it.id);
        it.to = colour(l, 1, it.id);
        require(!it.id.isEmpty() && !it.name.isEmpty(), "a library needs an id and a name");
        collectionTypes.insert(it.id, it.collectionType);
        lib->_items << it;
    }

    auto common = [&](const json& o, TourItem& it) {
        it.id = q(o, "id");
        it.name = q(o, "name");
        it.overview = q(o, "overview");
        it.libraryId = q(o, "library");
        it.parentId = it.libraryId;
        it.year = integer(o, "year");
        it.endYear = integer(o, "endYear");
        it.communityRating = number(o, "rating");
        it.criticRating = integer(o, "criticRating");
        it.officialRating = q(o, "officialRating");
        it.genres = texts(o, "genres");
        it.dateCreated = q(o, "added");
        it.favorite = flag(o, "favorite");
        it.played = flag(o, "played");
        it.positionMinutes = integer(o, "positionMinutes");
        it.runtimeMinutes = integer(o, "runtimeMinutes");
        it.from = colour(o, 0, it.id);
        it.to = colour(o, 1, it.id);
        readDetailExtras(o, it);
        require(!it.id.isEmpty() && !it.name.isEmpty(), "an item needs an id and a name");
        require(collectionTypes.contains(it.libraryId),
                "item " + s(it.id) + " names no library of the data set");
    };

    for (const json& m : doc.value("movies", json::array())) {
        TourItem it;
        it.type = QStringLiteral("Movie");
        common(m, it);
        lib->_items << it;
    }
    for (const json& sj : doc.value("series", json::array())) {
        TourItem series;
        series.type = QStringLiteral("Series");
        common(sj, series);
        series.status = q(sj, "status");
        bool ok = false;
        const qint64 seriesNumber = series.id.toLongLong(&ok);
        require(ok, "a series id is a number (its seasons' and episodes' ids are made from it)");
        QList<TourItem> children;
        for (const json& season : sj.value("seasons", json::array())) {
            TourItem se;
            se.type = QStringLiteral("Season");
            se.indexNumber = integer(season, "number");
            se.id = QString::number(seriesNumber * 100 + se.indexNumber);
            se.name = QStringLiteral("Season %1").arg(se.indexNumber);
            se.parentId = series.id;
            se.libraryId = series.libraryId;
            se.seriesId = series.id;
            se.seriesName = series.name;
            se.year = series.year + se.indexNumber - 1;
            se.dateCreated = series.dateCreated;
            se.from = series.from;
            se.to = series.to;
            int episodeNumber = 0;
            QList<TourItem> episodes;
            for (const json& e : season.value("episodes", json::array())) {
                TourItem ep;
                ep.type = QStringLiteral("Episode");
                ep.indexNumber = ++episodeNumber;
                ep.parentIndexNumber = se.indexNumber;
                ep.id = QString::number(se.id.toLongLong() * 100 + ep.indexNumber);
                ep.name = q(e, "name");
                ep.overview = q(e, "overview");
                ep.runtimeMinutes = integer(e, "runtimeMinutes");
                ep.played = flag(e, "played");
                ep.positionMinutes = integer(e, "positionMinutes");
                readDetailExtras(e, ep);
                ep.favorite = flag(e, "favorite");
                ep.parentId = se.id;
                ep.libraryId = series.libraryId;
                ep.seriesId = series.id;
                ep.seriesName = series.name;
                ep.seasonId = se.id;
                ep.seasonName = se.name;
                ep.year = se.year;
                ep.officialRating = series.officialRating;
                ep.genres = series.genres;
                ep.dateCreated = series.dateCreated;
                ep.from = series.to.darker(130);
                ep.to = series.from.lighter(140);
                require(!ep.name.isEmpty(), "an episode needs a name");
                episodes << ep;
            }
            se.childCount = int(episodes.size());
            series.childCount += se.childCount;
            children << se << episodes;
        }
        lib->_items << series << children;
    }
    // Collections and people stand outside the libraries (as the server keeps
    // them); a collection holds items of the data set.
    for (const json& c : doc.value("collections", json::array())) {
        TourItem it;
        it.type = QStringLiteral("BoxSet");
        it.id = q(c, "id");
        it.name = q(c, "name");
        it.overview = q(c, "overview");
        it.parentId = QStringLiteral("collections");
        it.year = integer(c, "year");
        it.dateCreated = q(c, "added");
        it.favorite = flag(c, "favorite");
        it.from = colour(c, 0, it.id);
        it.to = colour(c, 1, it.id);
        it.childCount = int(texts(c, "items").size());
        require(!it.id.isEmpty() && !it.name.isEmpty(), "a collection needs an id and a name");
        lib->_items << it;
    }
    for (const json& pj : doc.value("people", json::array())) {
        TourItem it;
        it.type = QStringLiteral("Person");
        it.id = q(pj, "id");
        it.name = q(pj, "name");
        it.overview = q(pj, "overview");
        it.parentId = QStringLiteral("people");
        it.favorite = flag(pj, "favorite");
        it.born = q(pj, "born");
        it.died = q(pj, "died");
        it.birthPlace = q(pj, "birthPlace");
        it.role = q(pj, "role");
        it.credits = texts(pj, "credits");
        it.communityRating = pj.value("rating", 0.0);
        it.replyDelayMs = integer(pj, "replyDelayMs");
        it.from = colour(pj, 0, it.id);
        it.to = colour(pj, 1, it.id);
        require(!it.id.isEmpty() && !it.name.isEmpty(), "a person needs an id and a name");
        lib->_items << it;
    }
    for (TourItem& it : lib->_items) {
        if (it.type != QLatin1String("CollectionFolder"))
            continue;
        for (const TourItem& child : std::as_const(lib->_items)) {
            if (child.parentId == it.id)
                ++it.childCount;
        }
    }
    return lib;
}

std::shared_ptr<TourLibrary> TourLibrary::builtIn() {
    initTourResources();
    QFile file(QStringLiteral(":/tour/library.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("tour library: the built-in data set is missing");
    return fromJson(file.readAll());
}

const TourItem* TourLibrary::item(const QString& id) const {
    for (const TourItem& it : _items) {
        if (it.id == id)
            return &it;
    }
    return nullptr;
}

TourItem* TourLibrary::mutableItem(const QString& id) {
    return const_cast<TourItem*>(std::as_const(*this).item(id));
}

const TourUser* TourLibrary::user(const QString& id) const {
    for (const TourUser& u : _users) {
        if (u.id.compare(id, Qt::CaseInsensitive) == 0)
            return &u;
    }
    return nullptr;
}

std::optional<FakeReply> TourLibrary::image(const QString& ownerId, const QString& type,
                                            const RecordedRequest& request) {
    const QString kind = type.toLower();
    const int index = request.params.value(QStringLiteral("index"), QStringLiteral("0")).toInt();
    QString title;
    QString caption;
    QColor from;
    QColor to;
    QSize original;
    bool logo = false;
    if (const TourUser* u = user(ownerId)) {
        if (!u->hasImage || kind != QLatin1String("primary"))
            return std::nullopt;
        title = u->name.left(1).toUpper();
        const uint hue = qHash(u->id) % 360;
        from = QColor::fromHsv(int(hue), 170, 110);
        to = QColor::fromHsv(int((hue + 50) % 360), 140, 230);
        original = QSize(300, 300);
    } else if (const TourItem* it = item(ownerId)) {
        const bool topLevel =
            it->type == QLatin1String("Movie") || it->type == QLatin1String("Series");
        const bool wide =
            it->type == QLatin1String("Episode") || it->type == QLatin1String("CollectionFolder");
        title = it->name;
        from = it->from;
        to = it->to;
        if (it->type == QLatin1String("Episode"))
            caption = QStringLiteral("%1 · S%2 E%3")
                          .arg(it->seriesName)
                          .arg(it->parentIndexNumber)
                          .arg(it->indexNumber);
        else if (it->type == QLatin1String("Season"))
            caption = it->seriesName;
        else if (it->year > 0)
            caption = QString::number(it->year);
        if (kind == QLatin1String("primary")) {
            original = wide ? QSize(640, 360) : QSize(400, 600);
        } else if (topLevel && kind == QLatin1String("backdrop") && index == 0) {
            original = QSize(1920, 1080);
            caption.clear();
        } else if (topLevel && kind == QLatin1String("thumb")) {
            original = QSize(640, 360);
        } else if (topLevel && kind == QLatin1String("logo")) {
            original = QSize(800, 300);
            logo = true;
        } else if (kind == QLatin1String("chapter") && it->isVideo() && index >= 0 &&
                   index < std::max(it->chapterCount, 3)) {
            // A still of the chapter.
            original = QSize(640, 360);
            caption = QStringLiteral("Part %1").arg(index + 1);
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }

    const QSize size = sizeFor(original, request);
    const QString key = QStringLiteral("%1/%2/%3/%4x%5")
                            .arg(ownerId, kind)
                            .arg(index)
                            .arg(size.width())
                            .arg(size.height());
    if (const auto cached = _images.constFind(key); cached != _images.constEnd())
        return *cached;
    const QImage picture = draw(title, caption, from, to, size, logo, ownerId + kind);
    FakeReply reply = logo ? FakeReply::raw(200, encode(picture, "PNG"), "image/png")
                           : FakeReply::raw(200, encode(picture, "JPEG"), "image/jpeg");
    reply.withHeader("Cache-Control", "public, max-age=31536000");
    _images.insert(key, reply);
    return reply;
}

void TourLibrary::install(const std::shared_ptr<TourLibrary>& lib, FakeEmbyServer& server,
                          Trouble trouble) {
    server.setKeepAlive(true);
    auto on = [&server](const char* method, const char* path) -> FakeRoute& {
        return server.on(method, QStringLiteral("/emby") + QLatin1String(path));
    };
    auto hostOf = [](const RecordedRequest& r) -> QString {
        return QStringLiteral("http://") +
               QString::fromLatin1(r.header("Host").value_or(QByteArray("127.0.0.1")));
    };
    auto userOf = [lib](const RecordedRequest& r) -> const TourUser* {
        const QString token = QString::fromUtf8(r.header("X-Emby-Token").value_or(QByteArray()));
        const QString inHeader = r.authorization().value(QStringLiteral("Token"));
        const QString given = !token.isEmpty() ? token
                              : !inHeader.isEmpty()
                                  ? inHeader
                                  : r.queryValue(QStringLiteral("api_key")).value_or(QString());
        for (const TourUser& u : lib->users()) {
            if (!given.isEmpty() && u.accessToken() == given)
                return &u;
        }
        return nullptr;
    };
    auto notFound = [] { return FakeReply::text(404, QStringLiteral("Item not found")); };

    // The server itself.
    on("GET", "/System/Info/Public").handle([lib, hostOf](const RecordedRequest& r) {
        return FakeReply::json(200, {{"LocalAddress", s(hostOf(r))},
                                     {"LocalAddresses", json::array({s(hostOf(r))})},
                                     {"RemoteAddresses", json::array()},
                                     {"ServerName", s(lib->serverName())},
                                     {"Version", s(lib->serverVersion())},
                                     {"Id", s(lib->serverId())}});
    });
    on("GET", "/System/Info").handle([lib, hostOf](const RecordedRequest& r) {
        return FakeReply::json(200, {{"OperatingSystemDisplayName", "Linux"},
                                     {"HasPendingRestart", false},
                                     {"IsShuttingDown", false},
                                     {"OperatingSystem", "Linux"},
                                     {"CanSelfRestart", true},
                                     {"CanSelfUpdate", false},
                                     {"HttpServerPortNumber",
                                      r.header("Host").value_or("").split(':').value(1).toInt()},
                                     {"SupportsHttps", false},
                                     {"HasUpdateAvailable", false},
                                     {"LocalAddress", s(hostOf(r))},
                                     {"LocalAddresses", json::array({s(hostOf(r))})},
                                     {"RemoteAddresses", json::array()},
                                     {"ServerName", s(lib->serverName())},
                                     {"Version", s(lib->serverVersion())},
                                     {"Id", s(lib->serverId())}});
    });
    on("GET", "/System/Ping").replyText(200, QStringLiteral("Emby Server"));
    on("POST", "/System/Ping").replyText(200, QStringLiteral("Emby Server"));
    on("GET", "/System/Endpoint").reply(200, {{"IsLocal", true}, {"IsInNetwork", true}});

    // Users and signing in.
    on("GET", "/Users/Public").handle([lib](const RecordedRequest&) {
        json users = json::array();
        for (const TourUser& u : lib->users()) {
            json d = json::object();
            d["Name"] = s(u.name);
            d["ServerId"] = s(lib->serverId());
            d["Id"] = s(u.id);
            if (u.hasImage)
                d["PrimaryImageTag"] = s(tagOf(u.id, QStringLiteral("Primary")));
            d["HasPassword"] = !u.password.isEmpty();
            d["HasConfiguredPassword"] = !u.password.isEmpty();
            d["PrimaryImageAspectRatio"] = 1;
            users.push_back(d);
        }
        return FakeReply::json(200, users);
    });
    on("POST", "/Users/AuthenticateByName").handle([lib](const RecordedRequest& r) {
        const json body = r.jsonBody();
        const std::string name = body.is_object() ? body.value("Username", std::string()) : "";
        const std::string pw = body.is_object() ? body.value("Pw", std::string()) : "";
        for (const TourUser& u : lib->users()) {
            if (u.name.compare(QString::fromStdString(name), Qt::CaseInsensitive) != 0 ||
                s(u.password) != pw) {
                continue;
            }
            const QMap<QString, QString> auth = r.authorization();
            json session = {{"Id", s(tagOf(auth.value(QStringLiteral("DeviceId")), u.id))},
                            {"UserId", s(u.id)},
                            {"UserName", s(u.name)},
                            {"Client", s(auth.value(QStringLiteral("Client")))},
                            {"DeviceName", s(auth.value(QStringLiteral("Device")))},
                            {"DeviceId", s(auth.value(QStringLiteral("DeviceId")))},
                            {"ApplicationVersion", s(auth.value(QStringLiteral("Version")))},
                            {"ServerId", s(lib->serverId())}};
            return FakeReply::json(200, {{"User", userDtoOf(u, *lib)},
                                         {"SessionInfo", session},
                                         {"AccessToken", s(u.accessToken())},
                                         {"ServerId", s(lib->serverId())}});
        }
        return FakeReply::text(401, QStringLiteral("Invalid username or password entered."));
    });
    on("POST", "/Sessions/Logout").reply(FakeReply::empty(204));
    on("GET", "/Users/{userId}/Images/{type}").handle([lib](const RecordedRequest& r) {
        return lib
            ->image(r.params.value(QStringLiteral("userId")),
                    r.params.value(QStringLiteral("type")), r)
            .value_or(FakeReply::text(404, QStringLiteral("Image not found")));
    });

    // Items below a user: the specific routes before "/Items/{itemId}".
    on("GET", "/Users/{userId}/Views").handle([lib, trouble](const RecordedRequest&) {
        QList<const TourItem*> views;
        for (const TourItem& it : lib->items()) {
            if (it.type == QLatin1String("CollectionFolder"))
                views << &it;
        }
        return FakeReply::json(200, listOf(views, *lib)).withDelay(trouble.viewsDelayMs);
    });
    // A row of the home page in trouble: the maintenance reply, after the views.
    auto rowTrouble = [trouble]() -> std::optional<FakeReply> {
        if (trouble.rowsStatus == 0)
            return std::nullopt;
        FakeReply reply = trouble.rowsStatus == 503
                              ? emby_replies::maintenance(QStringLiteral(
                                    "The server is being upgraded and will be back shortly."))
                              : FakeReply::text(trouble.rowsStatus, QStringLiteral("Row failed"));
        return reply.withDelay(trouble.rowsDelayMs);
    };
    on("GET", "/Users/{userId}/Items/Resume").handle([lib, rowTrouble](const RecordedRequest& r) {
        if (auto bad = rowTrouble())
            return *bad;
        return FakeReply::json(200, resumeItems(*lib, r));
    });
    on("GET", "/Users/{userId}/Items/Latest").handle([lib, rowTrouble](const RecordedRequest& r) {
        if (auto bad = rowTrouble())
            return *bad;
        return FakeReply::json(200, latestItems(*lib, r));
    });
    on("GET", "/Users/{userId}/Items").handle([lib, rowTrouble](const RecordedRequest& r) {
        if (auto bad = rowTrouble())
            return *bad;
        return FakeReply::json(200, queryItems(*lib, r));
    });
    on("GET", "/Items").handle([lib](const RecordedRequest& r) {
        return FakeReply::json(200, queryItems(*lib, r));
    });
    on("GET", "/Users/{userId}/Items/{itemId}").handle([lib, notFound](const RecordedRequest& r) {
        const TourItem* it = lib->item(r.params.value(QStringLiteral("itemId")));
        return it ? FakeReply::json(200, dtoOf(*it, *lib, true)).withDelay(it->replyDelayMs)
                  : notFound();
    });
    on("GET", "/Items/{itemId}/Similar").handle([lib, notFound](const RecordedRequest& r) {
        const TourItem* it = lib->item(r.params.value(QStringLiteral("itemId")));
        return it ? FakeReply::json(200,
                                    similarTo(*lib, *it, intParam(r, QStringLiteral("Limit"), 12)))
                  : notFound();
    });
    on("GET", "/Shows/NextUp").handle([lib, rowTrouble](const RecordedRequest& r) {
        if (auto bad = rowTrouble())
            return *bad;
        return FakeReply::json(200, nextUp(*lib, r));
    });
    on("GET", "/Shows/{seriesId}/Seasons").handle([lib](const RecordedRequest& r) {
        return FakeReply::json(200, childrenOf(*lib, r.params.value(QStringLiteral("seriesId")),
                                               QStringLiteral("Season")));
    });
    on("GET", "/Shows/{seriesId}/Episodes").handle([lib](const RecordedRequest& r) {
        const QString season = r.queryValue(QStringLiteral("SeasonId")).value_or(QString());
        const int number = intParam(r, QStringLiteral("Season"), 0);
        QList<const TourItem*> found;
        for (const TourItem& it : lib->items()) {
            if (it.type != QLatin1String("Episode") ||
                it.seriesId != r.params.value(QStringLiteral("seriesId")))
                continue;
            if ((!season.isEmpty() && it.seasonId != season) ||
                (number > 0 && it.parentIndexNumber != number))
                continue;
            found << &it;
        }
        return FakeReply::json(200, listOf(found, *lib));
    });
    on("GET", "/Genres").handle([lib](const RecordedRequest& r) {
        const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        QStringList names;
        for (const TourItem& it : lib->items()) {
            if (it.type == QLatin1String("Movie") || it.type == QLatin1String("Series")) {
                if (parent.isEmpty() || it.libraryId == parent) {
                    for (const QString& g : it.genres) {
                        if (!names.contains(g))
                            names << g;
                    }
                }
            }
        }
        names.sort();
        json items = json::array();
        for (const QString& g : names)
            items.push_back({{"Name", s(g)},
                             {"ServerId", s(lib->serverId())},
                             {"Id", s(tagOf(g, QStringLiteral("genre")).left(8))},
                             {"Type", "Genre"},
                             {"ImageTags", json::object()}});
        return FakeReply::json(200, {{"Items", items}, {"TotalRecordCount", names.size()}});
    });
    on("GET", "/Items/Counts").handle([lib](const RecordedRequest&) {
        int movies = 0, series = 0, episodes = 0, boxSets = 0;
        for (const TourItem& it : lib->items()) {
            movies += it.type == QLatin1String("Movie");
            series += it.type == QLatin1String("Series");
            episodes += it.type == QLatin1String("Episode");
            boxSets += it.type == QLatin1String("BoxSet");
        }
        return FakeReply::json(200, {{"MovieCount", movies},
                                     {"SeriesCount", series},
                                     {"EpisodeCount", episodes},
                                     {"GameCount", 0},
                                     {"ArtistCount", 0},
                                     {"ProgramCount", 0},
                                     {"SongCount", 0},
                                     {"AlbumCount", 0},
                                     {"MusicVideoCount", 0},
                                     {"BoxSetCount", boxSets},
                                     {"BookCount", 0},
                                     {"ItemCount", movies + series + episodes}});
    });

    // Images of items.
    auto itemImage = [lib](const RecordedRequest& r) {
        return lib
            ->image(r.params.value(QStringLiteral("itemId")),
                    r.params.value(QStringLiteral("type")), r)
            .value_or(FakeReply::text(404, QStringLiteral("Image not found")));
    };
    on("GET", "/Items/{itemId}/Images/{type}").handle(itemImage);
    on("GET", "/Items/{itemId}/Images/{type}/{index}").handle(itemImage);

    // Marks; the server answers with the item's new user data.
    auto mark = [lib, notFound](bool favourite, bool on) {
        return [lib, notFound, favourite, on](const RecordedRequest& r) {
            TourItem* it = lib->mutableItem(r.params.value(QStringLiteral("itemId")));
            if (!it)
                return notFound();
            (favourite ? it->favorite : it->played) = on;
            if (!favourite && on)
                it->positionMinutes = 0;
            return FakeReply::json(200, userDataOf(*it, *lib));
        };
    };
    on("POST", "/Users/{userId}/FavoriteItems/{itemId}").handle(mark(true, true));
    on("DELETE", "/Users/{userId}/FavoriteItems/{itemId}").handle(mark(true, false));
    on("POST", "/Users/{userId}/FavoriteItems/{itemId}/Delete").handle(mark(true, false));
    on("POST", "/Users/{userId}/PlayedItems/{itemId}").handle(mark(false, true));
    on("DELETE", "/Users/{userId}/PlayedItems/{itemId}").handle(mark(false, false));
    on("POST", "/Users/{userId}/PlayedItems/{itemId}/Delete").handle(mark(false, false));

    // The signed-in user's own object: only with that user's token, as a real
    // server refuses a stale one.
    on("GET", "/Users/{userId}").handle([lib, userOf](const RecordedRequest& r) {
        const TourUser* u = lib->user(r.params.value(QStringLiteral("userId")));
        if (!u)
            return FakeReply::text(404, QStringLiteral("User not found"));
        if (userOf(r) != u)
            return FakeReply::text(401, QStringLiteral("Access token is invalid or expired."));
        return FakeReply::json(200, userDtoOf(*u, *lib));
    });
    on("GET", "/DisplayPreferences/{id}").handle([lib](const RecordedRequest& r) {
        // The home sections the user chose, one "homesection<n>" per slot.
        json custom = json::object();
        if (const TourUser* u =
                lib->user(r.queryValue(QStringLiteral("UserId")).value_or(QString()))) {
            for (int i = 0; i < u->homeSections.size(); ++i)
                custom["homesection" + std::to_string(i)] = s(u->homeSections.at(i));
        }
        return FakeReply::json(200, {{"Id", s(r.params.value(QStringLiteral("id")))},
                                     {"SortBy", "SortName"},
                                     {"RememberIndexing", false},
                                     {"PrimaryImageHeight", 250},
                                     {"PrimaryImageWidth", 250},
                                     {"CustomPrefs", custom},
                                     {"ScrollDirection", "Horizontal"},
                                     {"ShowBackdrop", true},
                                     {"RememberSorting", false},
                                     {"SortOrder", "Ascending"},
                                     {"ShowSidebar", false},
                                     {"Client", "emby"}});
    });
    on("POST", "/DisplayPreferences/{id}").reply(FakeReply::empty(204));

    // Playback.
    on("POST", "/Items/{itemId}/PlaybackInfo")
        .handle([lib, notFound, trouble](const RecordedRequest& r) {
            const TourItem* it = lib->item(r.params.value(QStringLiteral("itemId")));
            if (!it || !it->isVideo())
                return notFound();
            json source = fake_items::mediaSource(QStringLiteral("ms-") + it->id,
                                                  QStringLiteral("/media/%1.mkv").arg(it->name));
            source["Name"] = s(it->name);
            source["ItemId"] = s(it->id);
            source["RunTimeTicks"] = it->runtimeMinutes * kTicksPerMinute;
            if (trouble.clipStreams) {
                source["MediaStreams"] = clipStreams();
                source["DefaultAudioStreamIndex"] = 1;
                source["DefaultSubtitleStreamIndex"] = 4;
                source["Size"] = 0;
                source["Bitrate"] = 400'000;
            }
            return FakeReply::json(200,
                                   {{"MediaSources", json::array({source})},
                                    {"PlaySessionId", s(tagOf(it->id, QStringLiteral("play")))}})
                .withDelay(trouble.playbackInfoDelayMs);
        });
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
    // remote control, the asking device's own, and two other Zirv ones (the
    // living-room one playing).
    on("GET", "/Sessions").handle([](const RecordedRequest& r) {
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
        json living = session("tour-s4", "Zirv", "Living Room TV", "TV",
                              QStringLiteral("zirv-living-room"), true);
        living["NowPlayingItem"] = {{"Id", "1001"}, {"Name", "The Long Voyage"}, {"Type", "Movie"}};
        return FakeReply::json(
            200, json::array({session("tour-s1", "Emby Web", "Office Browser", "Browser",
                                      QStringLiteral("web-office"), true),
                              session("tour-s2", "Zirv", "Old Laptop", "Desktop",
                                      QStringLiteral("zirv-old-laptop"), false),
                              session("tour-s3", "Zirv", "This Computer", "Desktop",
                                      auth.value(QStringLiteral("DeviceId")), true),
                              living,
                              session("tour-s5", "Zirv", "Study Tablet", "Tablet",
                                      QStringLiteral("zirv-study-tablet"), true)}));
    });
}

}  // namespace tour
