/*
 * Turns a JSON data set into the flat list of items and the list of users that a fake Emby server
 * answers from. builtIn() hands the bundled resource to fromJson(), which reads the libraries
 * first, then movies, series, collections and people, and counts each library's children last. The
 * small readers at the top are lenient: a missing or wrongly typed value becomes an empty or zero
 * one. Missing ids and names are caught by require(), which throws and so ends the whole load. The
 * lookups at the end return pointers into the stored lists, not copies.
 */
#include <QFile>
#include <stdexcept>

#include "core/foundation/ordered_json.h"
#include "tour_server.h"

// Outside any namespace, as the resource's initialiser is declared where it is used.
static void initTourResources() {
    Q_INIT_RESOURCE(tour_fixtures);
}

namespace tour {

using json = nlohmann::ordered_json;

namespace {

QString q(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                            : QString();
}

// A fraction is accepted too and loses its decimals: 7.9 becomes 7.
int integer(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<int>() : 0;
}

double number(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Just a JSON true counts; 1 or "true" gives false.
bool flag(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

// Entries that are not strings are dropped, so the result can be shorter than the array.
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
    // The given colour is used if the array reaches this index and the string parses. Otherwise a
    // colour is made, so an item may give its first colour and leave out the second.
    const auto it = o.find("colors");
    if (it != o.end() && it->is_array() && int(it->size()) > index && (*it)[index].is_string()) {
        const QColor c =
            QColor::fromString(QString::fromStdString((*it)[index].get<std::string>()));
        if (c.isValid())
            return c;
    }
    // Index 0 gives a dark colour (value 90), index 1 a brighter one (value 200) turned by 40
    // degrees. An id hashing to hue 350 gets 350 and then (350 + 40) % 360 = 30, which keeps the
    // hue in the range fromHsv() accepts.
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
        // Read as a double because integer() would squeeze it into an int, which ends at
        // 2147483647.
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

}  // namespace

std::shared_ptr<TourLibrary> TourLibrary::fromJson(const QByteArray& text) {
    json doc;
    try {
        doc = json::parse(text.constData(), text.constData() + text.size());
    } catch (const std::exception& e) {
        // Rethrown so that a syntax error has the same type and prefix as the failures of
        // require(), with the parser's own text kept.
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
        // Filled by position, so the values must stay in the order of TourUser's fields. A missing
        // password becomes an empty one, which the sign-in route matches with an empty "Pw".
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

    // Must be filled before movies and series are read, because common() refuses an item whose
    // library is not in here.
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

    // Reads what movies and series share; the caller sets the type. The id has to be read before
    // the colours, which fall back on it.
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
                "item " + it.id.toStdString() + " names no library of the data set");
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
            // Ids grow by two digits per level: series 12, season 3 gives 1203, and its episode 4
            // gives 120304. A number of 100 or more would run into the digits before it: 12 * 100
            // + 100 is 1300, which is also season 0 of series 13.
            se.id = QString::number(seriesNumber * 100 + se.indexNumber);
            se.name = QStringLiteral("Season %1").arg(se.indexNumber);
            se.parentId = series.id;
            se.libraryId = series.libraryId;
            se.seriesId = series.id;
            se.seriesName = series.name;
            // Counts one season a year: season 3 of a series from 2010 gets 2010 + 3 - 1 = 2012.
            se.year = series.year + se.indexNumber - 1;
            se.dateCreated = series.dateCreated;
            se.from = series.from;
            se.to = series.to;
            int episodeNumber = 0;
            QList<TourItem> episodes;
            for (const json& e : season.value("episodes", json::array())) {
                TourItem ep;
                ep.type = QStringLiteral("Episode");
                // Taken from the position in the array, so inserting an episode shifts the numbers
                // and ids of those after it.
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
                // The series' two colours, swapped and shifted. With made colours of value 90 and
                // 200, the episode gets about 200 / 1.3 = 153 and 90 * 1.4 = 126.
                ep.from = series.to.darker(130);
                ep.to = series.from.lighter(140);
                require(!ep.name.isEmpty(), "an episode needs a name");
                episodes << ep;
            }
            se.childCount = int(episodes.size());
            // Counts episodes, not seasons: seasons of 8 and 10 episodes give 18. Both counts must
            // be final before the items are appended, as the lists take copies.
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
        // This fixed parent keeps collections out of the libraries' child counts below; people get
        // one of their own for the same effect.
        it.parentId = QStringLiteral("collections");
        it.year = integer(c, "year");
        it.dateCreated = q(c, "added");
        it.favorite = flag(c, "favorite");
        it.from = colour(c, 0, it.id);
        it.to = colour(c, 1, it.id);
        // Keeps how many ids are listed, not the ids themselves.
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
        // Holds back the reply to a request for this person's details by so many milliseconds.
        it.replyDelayMs = integer(pj, "replyDelayMs");
        it.from = colour(pj, 0, it.id);
        it.to = colour(pj, 1, it.id);
        require(!it.id.isEmpty() && !it.name.isEmpty(), "a person needs an id and a name");
        lib->_items << it;
    }
    // Runs last because it needs the full list. Seasons and episodes have another parent, so 3
    // movies and 2 series count as 5, however many episodes there are.
    for (TourItem& it : lib->_items) {
        if (it.type != QLatin1String("CollectionFolder"))
            continue;
        // Iterating as const avoids a detach of the list while the outer loop holds references
        // into it.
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
    // Each call parses afresh, so a mark set on one library does not show in another.
    return fromJson(file.readAll());
}

// Compares ids with exact case, and the first match wins. The pointer leads into the list and
// holds only while the list is not changed.
const TourItem* TourLibrary::item(const QString& id) const {
    for (const TourItem& it : _items) {
        if (it.id == id)
            return &it;
    }
    return nullptr;
}

// Reuses the const lookup; the cast is allowed because the library is not const here. Writes reach
// the stored item itself.
TourItem* TourLibrary::mutableItem(const QString& id) {
    return const_cast<TourItem*>(std::as_const(*this).item(id));
}

// Ignores case, unlike item(): "AB12" finds "ab12".
const TourUser* TourLibrary::user(const QString& id) const {
    for (const TourUser& u : _users) {
        if (u.id.compare(id, Qt::CaseInsensitive) == 0)
            return &u;
    }
    return nullptr;
}

}  // namespace tour
