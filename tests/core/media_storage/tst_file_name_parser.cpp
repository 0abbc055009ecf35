/*
 * Table-driven test of FileNameParser::parse(): parse_data() pairs a file name with the expected
 * type, title, year, season and episode, and parse() runs once for each row. Expected values are
 * built with info(), and both sides are compared as the text describe() makes of them. The rows
 * fix which tokens are recognised and removed, and what remains as the title.
 */
#include <QTest>

#include "core/media_storage/scraper/file_name_parser.h"
#include "support/test_main.h"

using Type = domain::MediaType;

// Lets the struct travel through the QVariant-based test table, which addColumn and QFETCH need
// for the "expected" column.
Q_DECLARE_METATYPE(ScrapedMediaInfo)

namespace {

// An argument left out, or given as {}, means the parser must not report that part.
ScrapedMediaInfo info(Type type, std::optional<QString> title, std::optional<int> year = {},
                      std::optional<int> season = {}, std::optional<int> episode = {}) {
    // The values follow the struct's member order. Year, season and episode share one type, so
    // swapping them would still compile.
    return {type, std::move(title), year, season, episode};
}

// Comparing text makes a failed row print all five parts at once. A title is quoted, so a film
// called none differs from a missing title. A part added to the struct is compared only once it is
// printed here too.
QString describe(const ScrapedMediaInfo& i) {
    auto opt = [](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::optional<QString>>) {
            return v ? QStringLiteral("\"%1\"").arg(*v) : QStringLiteral("none");
        } else {
            return v ? QString::number(*v) : QStringLiteral("none");
        }
    };
    return QStringLiteral("%1 title=%2 year=%3 season=%4 episode=%5")
        .arg(domain::mediaTypeName(i.type), opt(i.title), opt(i.year), opt(i.season),
             opt(i.episode));
}

}  // namespace

class TestFileNameParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<ScrapedMediaInfo>("expected");
        // The default-constructed result is what parse() must give for names it takes no media
        // from.
        const ScrapedMediaInfo empty;

        QTest::newRow("movie with release tokens")
            << "Some.Film.1999.1080p.BluRay.x264.mkv" << info(Type::movie, "Some Film", 1999);
        QTest::newRow("episode, WEB-DL one token")
            << "Show.S01E02.720p.WEB-DL.mkv" << info(Type::episode, "Show", {}, 1, 2);
        QTest::newRow("long season and episode words")
            << "Show.Season.2.Episode.10.mp4" << info(Type::episode, "Show", {}, 2, 10);
        QTest::newRow("dotted S1.E5") << "Show.S1.E5.mkv" << info(Type::episode, "Show", {}, 1, 5);
        QTest::newRow("S03xE07") << "Show.S03xE07.avi" << info(Type::episode, "Show", {}, 3, 7);
        // Without the E after the x the whole token stays in the title and the name counts as a
        // movie.
        QTest::newRow("x form needs the E") << "Show.s3x07.avi" << info(Type::movie, "Show s3x07");
        QTest::newRow("year after the episode")
            << "Show.S01E01.2023.mkv" << info(Type::episode, "Show", 2023, 1, 1);
        QTest::newRow("year before the episode")
            << "Show.2023.S01E01.mkv" << info(Type::episode, "Show", 2023, 1, 1);
        // The second S01E01 is left in the title, since just one occurrence is cut out.
        QTest::newRow("only the first occurrence goes")
            << "Show.S01E01.S01E01.mkv" << info(Type::episode, "Show S01E01", {}, 1, 1);
        QTest::newRow("season S2") << "Anime.S2.mkv" << info(Type::season, "Anime", {}, 2);
        QTest::newRow("season word") << "Show.Season2.mkv" << info(Type::season, "Show", {}, 2);
        QTest::newRow("S2E is neither") << "Anime.S2E.mkv" << info(Type::movie, "Anime S2E");
        // Underscores become spaces and 1080p is dropped, yet 2019 is not taken as the year when
        // underscores surround it.
        QTest::newRow("underscored year stays in the title")
            << "Movie_2019_1080p.mp4" << info(Type::movie, "Movie 2019");
        QTest::newRow("bracketed year") << "Movie (2010).mkv" << info(Type::movie, "Movie", 2010);
        // The unknown ending counts as part of the name, so once 2019 is cut from the middle the
        // title joins up as "Movie part1".
        QTest::newRow("unknown extension kept")
            << "Movie.2019.part1" << info(Type::movie, "Movie part1", 2019);
        QTest::newRow("side file, upper case") << "movie.SRT" << empty;
        QTest::newRow("picture") << "cover.jpg" << empty;
        QTest::newRow("only a token") << "1080p.mkv" << empty;
        // A year alone still makes a movie, without a title, whereas the release token alone above
        // gives the empty result.
        QTest::newRow("only a year") << "2019.mkv" << info(Type::movie, {}, 2019);
        QTest::newRow("leading dot only") << ".hidden" << info(Type::movie, "hidden");
        QTest::newRow("space before the number") << "Season 2.mkv" << info(Type::movie, "Season 2");
        QTest::newRow("empty name") << "" << empty;
        QTest::newRow("upper-case video extension")
            << "Film.2001.MKV" << info(Type::movie, "Film", 2001);
        // 2017 becomes the year, but 2049 leaves the title as well.
        QTest::newRow("two years, the last wins")
            << "Blade.Runner.2049.2017.mkv" << info(Type::movie, "Blade Runner", 2017);
        // Square brackets and the ideographic spaces (U+3000) both act as separators, and the
        // title comes out with one plain space.
        QTest::newRow("cjk title with ideographic space")
            << "[字幕组]\u3000测试\u3000S01E03.mkv" << info(Type::episode, "字幕组 测试", {}, 1, 3);
    }

    void parse() {
        QFETCH(QString, fileName);
        QFETCH(ScrapedMediaInfo, expected);
        const ScrapedMediaInfo actual = FileNameParser::parse(fileName);
        QCOMPARE(describe(actual), describe(expected));
    }
};

ZIRV_TEST_MAIN(TestFileNameParser)
#include "tst_file_name_parser.moc"
