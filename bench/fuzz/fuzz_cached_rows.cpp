/*
 * Builds the fuzz target that puts one input into the cache database as unsound rows and reads
 * them back. Each input is cut into four texts, which a second SQLite connection writes straight
 * into the tables, past AppDatabase and its own way of storing. AppDatabase then reads those rows,
 * updates one and writes another, and the JSON text is finally parsed and written as four record
 * types with no database between. The directory, the database file and both connections are shared
 * by all runs, so a run has to clear the tables before it inserts.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QTemporaryDir>

#include "core/cache/app_database.h"
#include "core/cache/blocking_wait.h"
#include "core/domain/episode.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/domain/season.h"
#include "fuzz_driver.h"

// Rows of the cache database as another process, another build or a damaged
// file may leave them: every reader gives the row or a miss, the good row
// beside it is always served, and the connection keeps writing.
namespace fuzz {

namespace {

// The input's parts, split at record separators: the JSON text, the two stamps
// and a user-data text; missing parts are sound.
std::vector<std::string> parts(const std::string& input) {
    // The result has four entries for any input, so callers index 0 to 3 without a check. Only a
    // missing part keeps its default; an empty one replaces it. The input "abc" gives "abc" and
    // three defaults, while "{}" followed by three separators gives "{}" and three empty texts. An
    // empty input gives an empty JSON text, not "{}".
    std::vector<std::string> out{"{}", "2024-05-06T07:08:09.000 +00:00",
                                 "2999-01-01T00:00:00.000 +00:00", "{\"Played\":true}"};
    size_t from = 0;
    // After a separator at the very end, from equals the input's size; substr accepts that
    // position and gives an empty part. Text behind a fourth separator is dropped.
    for (size_t i = 0; i < out.size() && from <= input.size(); ++i) {
        const size_t end = input.find('\x1e', from);
        out[i] = input.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return out;
}

// Record needs fromJsonText, toJsonText and ==. A JsonTypeError is a permitted answer to bad text
// and ends the check quietly; a Finding or another exception goes on to the driver.
template <typename Record>
void roundTrip(const std::string& text) {
    try {
        const Record first = Record::fromJsonText(text);
        // The first read may drop or normalise parts of the input, so the records are compared and
        // not the texts.
        const QString written = first.toJsonText();
        const std::string utf8 = written.toStdString();
        const Record second = Record::fromJsonText(utf8);
        // A record read, written and read again equals the first read.
        if (!(second == first))
            throw Finding("a record changed through its written form: " + utf8);
    } catch (const JsonTypeError&) {
    }
}

}  // namespace

// The database is set up once, here; the returned run function works on it for every input. The
// driver calls this only for the chosen target, so other targets pay nothing for it.
Target cachedRowTarget() {
    Target t;
    t.name = "cached-rows";
    // Seeds without a separator test the JSON text beside sound stamps. The later ones also
    // replace the stamps and the user data, down to three empty parts.
    t.seeds = {
        // A domain item with every field set, as the cache writes it.
        "{\"Id\":\"i1\",\"Name\":\"Name\",\"Type\":\"Episode\",\"Overview\":\"O\",\"ProductionYear"
        "\":2001,\"Genres\":[\"Drama\"],\"Studios\":[\"S\"],\"CommunityRating\":7.5,"
        "\"RunTimeTicks\""
        ":14400000000,\"PrimaryImageTag\":\"p\",\"BackdropImageTag\":\"b\",\"SeriesId\":\"sr\",\"Se"
        "riesName\":\"Series\",\"IndexNumber\":3,\"ParentIndexNumber\":1,\"UserData\":{\"Played\":t"
        "rue,\"IsFavorite\":true,\"PlaybackPositionTicks\":500,\"PlayedPercentage\":12.5,\"Unplayed"
        "ItemCount\":2,\"LastPlayedDate\":\"2024-05-06T07:08:09.000001Z\"},\"CriticRating\":80.0,\""
        "OfficialRating\":\"PG\",\"PremiereDate\":\"2001-02-03T04:05:06.123456Z\",\"EndDate\":\"200"
        "2-02-03T00:00:00.000Z\",\"Status\":\"Ended\",\"ProviderIds\":{\"Tmdb\":\"42\",\"Imdb\":\"t"
        "t1\"},\"Tags\":[\"t\"],\"People\":[{\"Id\":\"p1\",\"Name\":\"A\",\"Type\":\"Actor\",\"Role"
        "\":\"Role\",\"PrimaryImageTag\":\"pt\"}],\"Chapters\":[{\"Name\":\"Intro\",\"MarkerType\":"
        "\"IntroStart\",\"StartPositionTicks\":0,\"EndPositionTicks\":100,\"ImageTag\":\"ct\",\"Ima"
        "gePath\":\"/c\"}],\"MediaSources\":[{\"Id\":\"ms1\",\"Name\":\"1080p\",\"Path\":\"/m/a.mkv"
        "\",\"Protocol\":\"File\",\"Container\":\"mkv\",\"Size\":123456789,\"Bitrate\":9000000,\"Su"
        "pportsDirectPlay\":true,\"RequiredHttpHeaders\":{\"Referer\":\"R\"},\"Streams\":[{\"Index"
        "\":0,\"Type\":\"Video\",\"Codec\":\"hevc\",\"Width\":1920,\"Height\":1080,"
        "\"AverageFrameRat"
        "e\":23.976,\"Bitrate\":8000000,\"Level\":5.1},{\"Index\":1,\"Type\":\"Audio\",\"Codec\":\""
        "aac\",\"IsDefault\":true,\"Language\":\"jpn\",\"Channels\":2},{\"Index\":2,\"Type\":\"Subt"
        "itle\",\"Codec\":\"ass\",\"IsForced\":true,\"IsExternal\":true,\"IsTextSubtitleStream\":fa"
        "lse}]}],\"ServerId\":\"srv\",\"Etag\":\"e\",\"ThumbImageTag\":\"th\",\"SeriesBackdropImage"
        "Tag\":\"sb\",\"CollectionName\":\"C\",\"Path\":\"/p\",\"ParentId\":\"par\",\"ServerName\":"
        "\"Home\",\"PlayedPercentage\":12.5,\"LastPlayedDate\":\"2024-05-06T07:08:09.000001Z\",\"Lo"
        "goImageTag\":\"l\",\"LogoLightImageTag\":\"ll\",\"LogoLightColorImageTag\":\"llc\",\"Paren"
        "tLogoImageTag\":\"pl\",\"ParentLogoItemId\":\"pli\",\"BannerImageTag\":\"ban\",\"DiscImage"
        "Tag\":\"d\",\"Taglines\":[\"tag\"],\"DateCreated\":\"2020-01-01T00:00:00.000Z\",\"External"
        "Urls\":[{\"Name\":\"IMDb\",\"Url\":\"https://x\"}],\"TotalCount\":9}",
        "{\"Id\":\"i\",\"Name\":\"n\",\"Type\":\"movie\",\"ParentIndexNumber\":2}",
        "{}\x1e"
        "garbage\x1e"
        "2999-01-01T00:00:00Z\x1e{}",
        "[1,2,3]\x1e"
        "2024-05-06\x1e+999999-01-01T00:00:00Z\x1e{\"Played\":1e400}",
        "{\"UserData\":{\"Played\":true},\"ProviderIds\":{\"Imdb\":\"a\",\"Imdb\":\"b\"},"
        "\"ImageTags\":{\"Primary\":\"x\"},\"RunTimeTicks\":18446744073709551615}\x1e\x1e\x1e",
    };
    // The separator comes first: spliced into a JSON text, it pushes the rest of that text into
    // the stamps or the user data.
    t.dictionary = {"\x1e",
                    "garbage",
                    "2024-05-06T07:08:09.123456 +02:00",
                    "+999999-01-01",
                    "-292277-01-01T00:00:00Z",
                    "\"ParentIndexNumber\":",
                    "\"UserData\":",
                    "[[[[[[[[",
                    "]]]]]]]]",
                    "{\"a\":{\"a\":",
                    "null",
                    "\xff",
                    "1e400",
                    "\"PrimaryImageTag\":",
                    "\"ImageTags\":",
                    "\"Primary\":",
                    "\"ProviderIds\":",
                    "\"RunTimeTicks\":",
                    "\"MediaSources\":",
                    "\"People\":",
                    "\"Studios\":"};
    // std::function needs a callable that can be copied, and QTemporaryDir cannot be, hence the
    // shared pointers. The captures in run keep the directory, and with it the database file,
    // alive as long as the target.
    auto dir = std::make_shared<QTemporaryDir>();
    const QString file = dir->filePath(QStringLiteral("cache.sqlite"));
    auto db = std::make_shared<AppDatabase>(nullptr, file);
    // Opened (and created) by its first statement.
    cache::blockingWait(db->cacheMediaItem(QStringLiteral("g"), QStringLiteral("{}"),
                                           QStringLiteral("g"), QStringLiteral("default"),
                                           QStringLiteral("movie")));
    // OPEN_READWRITE without the create flag fails on a file that does not exist, so the write
    // above must have been waited for. The 5000 is the busy timeout in milliseconds: a lock held
    // by the other connection is waited out instead of failing at once.
    auto raw = std::make_shared<SQLite::Database>(file.toStdString(), SQLite::OPEN_READWRITE, 5000);
    // The other writer: no sync to disk per statement.
    raw->exec("PRAGMA synchronous=OFF");
    // The order matters: clear, insert, read, update, write. An exception not caught in here
    // reaches the driver and counts as a finding.
    t.run = [dir, db, raw](const std::string& input) {
        const std::vector<std::string> p = parts(input);
        const std::string& json = p[0];
        // The same ids are inserted on each run, so rows left from the last one would stand in
        // their way. This also removes the row "w" that the previous run wrote at its end.
        for (const char* table : {"media_items", "episodes", "seasons", "api_cache"})
            raw->exec(std::string("DELETE FROM ") + table + " WHERE rowid > 0");
        // The statement must have four placeholders in the order id, JSON, cached_at, expires_at.
        // Texts are bound with their length, so zero bytes inside an input are stored too.
        const auto insert = [&](const std::string& sql, const char* id) {
            SQLite::Statement s(*raw, sql);
            s.bind(1, id);
            s.bind(2, json);
            s.bind(3, p[1]);
            s.bind(4, p[2]);
            s.exec();
        };
        // Row "i" takes the input's texts and row "g" sound ones. Both carry the same server id,
        // so one getMediaItems call can ask for the two together.
        for (const char* id : {"i", "g"}) {
            // The good row beside the bad one holds sound values.
            const bool good = id[0] == 'g';
            SQLite::Statement s(
                *raw,
                "INSERT INTO media_items (id, server_id, name, type, json_data, "
                "cached_at, expires_at) VALUES (?, 'default', 'n', 'movie', ?, ?, ?)");
            s.bind(1, id);
            s.bind(2, good ? std::string("{}") : json);
            s.bind(3, good ? std::string("2024-05-06T07:08:09.000 +00:00") : p[1]);
            s.bind(4, good ? std::string("2999-01-01T00:00:00.000 +00:00") : p[2]);
            s.exec();
        }
        // The series id "sr" is what the two by-series reads below ask for, here and in the
        // seasons row.
        insert(
            "INSERT INTO episodes (id, server_id, series_id, name, json_data, cached_at, "
            "expires_at) VALUES (?, 'default', 'sr', 'e', ?, ?, ?)",
            "e");
        insert(
            "INSERT INTO seasons (id, server_id, series_id, name, json_data, cached_at, "
            "expires_at) VALUES (?, 'default', 'sr', 's', ?, ?, ?)",
            "s");
        insert(
            "INSERT INTO api_cache (cache_key, json_data, cached_at, expires_at) VALUES (?, ?, "
            "?, ?)",
            "default:k");

        (void)cache::blockingWait(db->getMediaItem(QStringLiteral("i"), QStringLiteral("default")));
        // "g" is asked for last, so it must be last in the answer whether or not "i" is a miss:
        // [i, g] and [g] pass, [i] and an empty list do not.
        const auto both = cache::blockingWait(db->getMediaItems(
            {QStringLiteral("i"), QStringLiteral("g")}, QStringLiteral("default")));
        if (both.isEmpty() || both.last().id != QStringLiteral("g"))
            throw Finding("the good row beside a bad one was not served");
        (void)cache::blockingWait(db->getEpisodesBySeries(QStringLiteral("sr")));
        (void)cache::blockingWait(db->getSeasonsBySeries(QStringLiteral("sr")));
        (void)cache::blockingWait(db->getApiCache(QStringLiteral("k")));
        // Row "i" may hold broken JSON at this point, so the update meets unsound text on both
        // sides. The direct mergeUserData call after it gets the same two texts without going
        // through a row.
        cache::blockingWait(db->updateUserData(QStringLiteral("i"), QString::fromStdString(p[3])));
        (void)AppDatabaseQueries::mergeUserData(QString::fromStdString(json),
                                                QString::fromStdString(p[3]));
        // The same call with the same values succeeded during setup, and nothing in it depends on
        // the input. A failure here therefore points at what the steps before it left behind. It
        // is rethrown as a Finding so that the report names this step.
        try {
            cache::blockingWait(db->cacheMediaItem(QStringLiteral("w"), QStringLiteral("{}"),
                                                   QStringLiteral("w"), QStringLiteral("default"),
                                                   QStringLiteral("movie")));
        } catch (const std::exception& e) {
            throw Finding(std::string("a write after the reads failed: ") + e.what());
        }
        // The same text is tried as each record type, whatever its "Type" says; a type that
        // refuses it does not stop the next.
        roundTrip<domain::MediaItem>(json);
        roundTrip<domain::Episode>(json);
        roundTrip<domain::Season>(json);
        roundTrip<domain::MediaLibrary>(json);
    };
    return t;
}

}  // namespace fuzz
