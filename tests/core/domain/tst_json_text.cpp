/*
 * Compares two ways of writing the same records as JSON: the direct text from toJsonText and the
 * dump of the tree from toJson. The records are chosen for places where two writers tend to part:
 * text escapes, number forms, dates, unset against empty fields and repeated names. itemCases
 * builds the media items once for the table and again for each row, so its order must be the same
 * on every call. Episodes, seasons and libraries get a full and a default record each. Two further
 * tests don't rest on the tree: one compares dates with toIso8601, the other reads a text back.
 */
#include <QTest>
#include <cmath>
#include <limits>

#include "core/domain/episode.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/domain/season.h"
#include "core/foundation/ordered_json.h"
#include "media_item_samples.h"
#include "support/fake_items_routes.h"
#include "support/test_main.h"

using domain::Episode;
using domain::MediaLibrary;
using domain::Season;

namespace {

// What the cache stored before the text writer: the ordered_json tree, dumped.
QString treeText(const nlohmann::ordered_json& j) {
    // dump without arguments gives the compact form, with no spaces or line breaks, so the direct
    // writer may add none either.
    return QString::fromStdString(j.dump());
}

// The flag marks the instant as UTC; local() below passes false for the same count of
// microseconds. The two may therefore differ in text while naming one instant.
ZirvDateTime utc(int64_t us) {
    return ZirvDateTime::fromMicrosecondsSinceEpoch(us, true);
}

ZirvDateTime local(int64_t us) {
    return ZirvDateTime::fromMicrosecondsSinceEpoch(us, false);
}

// The four UTF-8 bytes become a surrogate pair in the QString, which a writer must join into one
// character. JSON requires quotes and backslashes to be escaped, but not the slash.
const QString kAwkward = QStringLiteral("Grüße, 日本語 ") + QString::fromUtf8("\xF0\x9F\x8E\xAC") +
                         QStringLiteral(" \"q\" back\\slash /slash");
const QString kControls = QString(QChar(0)) + QStringLiteral("\x01\x08\x09\x0A\x0B\x0C\x0D\x1F") +
                          QChar(0x7F) + QChar(0x80) + QChar(0x2028) + QChar(0xFEFF);
// None of these surrogates forms a pair: a high one stands before a letter, two low ones follow
// each other, and a high one ends the text. UTF-8 has no encoding for them, so the result depends
// on how the conversion replaces them.
const QString kLoneSurrogates = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") +
                                QChar(0xDC00) + QChar(0xDC00) + QChar(0xD800);

// Doubles whose text forms differ between writers that are not the same one.
const double kDoubles[] = {1.0,
                           0.1,
                           1e20,
                           -0.0,
                           0.0,
                           -1.5,
                           1e15,
                           1e16,
                           1e17,
                           123456789012.25,
                           1e-4,
                           1e-5,
                           5e-324,
                           2.2250738585072014e-308,
                           std::numeric_limits<double>::max(),
                           23.976025,
                           1.0 / 3.0,
                           std::nan(""),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};

// Instants at the edges of the date text: microseconds, before 1970, before
// the year 0, after 9999.
const int64_t kInstants[] = {0,
                             1,
                             999,
                             1000,
                             1'700'000'000'123'456,
                             -1,
                             -86'400'000'000,
                             -62'135'596'800'000'000,  // 0001-01-01
                             -62'198'755'200'000'001,  // before the year 0
                             253'402'300'800'000'000,  // 10000-01-01
                             1'711'846'800'000'000,    // a summer-time change in Berlin
                             1'729'990'800'000'000};

// Each case pairs a row name with an item. Most set one or two fields, so that a failing row
// points at the field that went wrong.
QList<std::pair<QString, domain::MediaItem>> itemCases() {
    QList<std::pair<QString, domain::MediaItem>> cases;
    cases.append({"every field set", samples::fullItem()});
    cases.append({"nothing set", domain::MediaItem{}});
    cases.append({"others, only texts", domain::MediaItem{.id = kAwkward, .name = kControls}});
    // The same broken text goes into a required field, an optional one and a list, which a writer
    // may handle in separate code.
    cases.append(
        {"unpaired surrogates", domain::MediaItem{.id = kLoneSurrogates,
                                                  .overview = kLoneSurrogates,
                                                  .genres = QStringList{kLoneSurrogates}}});
    // year and productionYear are set alone and then together with different values, so a writer
    // that picks another field than the tree does gives a different text. The ratings below follow
    // the same pattern.
    cases.append({"year only", domain::MediaItem{.year = 2001}});
    cases.append({"production year only", domain::MediaItem{.productionYear = 2003}});
    cases.append({"both years", domain::MediaItem{.year = 2001, .productionYear = 2003}});
    cases.append({"rating only", domain::MediaItem{.rating = 6.0}});
    cases.append({"community rating only", domain::MediaItem{.communityRating = 6.5}});
    cases.append({"both ratings", domain::MediaItem{.rating = 6.0, .communityRating = 6.5}});
    cases.append(
        {"empty lists",
         domain::MediaItem{.genres = QStringList{},
                           .studios = QStringList{},
                           .providerIds = domain::TextMap{},
                           .tags = QStringList{},
                           .people = QList<domain::MediaPerson>{},
                           .chapters = QList<domain::MediaChapter>{},
                           .mediaSources = QList<domain::MediaSource>{domain::MediaSource{}},
                           .taglines = QStringList{},
                           .externalUrls = QList<domain::MediaExternalUrl>{}}});
    // An empty list of sources, against the case above, whose list holds one source with nothing
    // set.
    cases.append({"no sources", domain::MediaItem{.mediaSources = QList<domain::MediaSource>{}}});
    // With a single play state field set, a writer must still open the nested object and put its
    // commas right. The next case does this with another field.
    cases.append({"play state only unplayed count", domain::MediaItem{.unplayedCount = 3}});
    cases.append({"play state only favourite", domain::MediaItem{.isFavorite = true}});
    // The map can hold a name more than once, but an object in the tree has each key once. The
    // writer must settle on the same value and the same place for "Tmdb" as the tree does.
    cases.append(
        {"repeated provider names",
         domain::MediaItem{.providerIds = domain::TextMap{
                               {"Tmdb", "1"}, {"Imdb", "2"}, {"Tmdb", "3"}, {kAwkward, "4"}}}});
    domain::TextMap many;
    // Twenty entries share seven names: k0 to k5 come three times and k6 twice, k0 with the values
    // 0, 7 and 14. This tests repeats among many names, not just a few.
    for (int i = 0; i < 20; ++i)
        many.emplace_back(QStringLiteral("k%1").arg(i % 7), QString::number(i));
    // These two names differ as UTF-16, yet neither has a UTF-8 form. A conversion that replaces
    // both with the same character makes them one key, so whether names repeat has to be judged as
    // the tree judges it.
    many.emplace_back(QString(QChar(0xD800)), "x");
    many.emplace_back(QString(QChar(0xDC00)), "y");
    cases.append({"many repeated names", domain::MediaItem{.providerIds = many}});
    int n = 0;
    // Each value goes through top-level fields and through a stream nested in a source. NaN and
    // the infinities have no JSON number, and the tree dumps them as null. The sign of -0.0 must
    // be kept.
    for (double d : kDoubles) {
        cases.append(
            {QStringLiteral("double %1").arg(n++),
             domain::MediaItem{
                 .rating = d,
                 .criticRating = d,
                 .mediaSources =
                     QList<domain::MediaSource>{
                         {.videoStream = domain::MediaStream{.averageFrameRate = d, .level = d}}},
                 .playedPercentage = d}});
    }
    // Starts again from 0, so the instant rows are numbered by their place in kInstants.
    n = 0;
    for (int64_t us : kInstants) {
        // The negated instant covers the other side of 1970 as well. None of the values is near
        // the 64-bit limit, so the minus can't overflow.
        cases.append(
            {QStringLiteral("instant %1").arg(n++), domain::MediaItem{.premiereDate = utc(us),
                                                                      .endDate = local(us),
                                                                      .lastPlayedDate = local(us),
                                                                      .dateCreated = utc(-us)}});
    }
    // The positions are unset, 0 and -1 in turn, so a writer that takes 0 or a negative number for
    // "not set" is caught.
    const domain::MediaChapter marks[] = {
        {.name = "c", .markerType = domain::MediaMarkerType::chapter},
        {.name = "i", .startPositionTicks = 0, .markerType = domain::MediaMarkerType::introStart},
        {.name = "e", .endPositionTicks = -1, .markerType = domain::MediaMarkerType::introEnd},
        {.name = kAwkward, .imageTag = "t", .markerType = domain::MediaMarkerType::creditsStart}};
    cases.append({"chapters", domain::MediaItem{.chapters = QList<domain::MediaChapter>(
                                                    std::begin(marks), std::end(marks))}});
    // The smallest 64-bit value has no positive counterpart, so a writer that negates a number
    // before taking its digits would overflow on it.
    cases.append({"integers at the ends",
                  domain::MediaItem{.year = std::numeric_limits<int64_t>::min(),
                                    .indexNumber = std::numeric_limits<int64_t>::max(),
                                    .totalCount = -1}});
    // Server-shaped items, read as the domain reader reads them.
    for (int i = 0; i < 3; ++i) {
        // Dumped and parsed again, these items carry the combination of fields that reading a
        // server's answer produces, not one put together by hand.
        const std::string movie = fake_items::movie(i).dump();
        const std::string episode = fake_items::episode(i, QStringLiteral("ep-%1").arg(i)).dump();
        cases.append({QStringLiteral("server movie %1").arg(i), samples::read(movie)});
        cases.append({QStringLiteral("server episode %1").arg(i), samples::read(episode)});
    }
    return cases;
}

}  // namespace

// The cache's JSON text is written straight from the records; it must be the
// text the ordered_json tree gave, byte for byte, so stored rows and their
// readers see no change.
class TstJsonText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs ahead of every table and test. A POSIX zone has its sign reversed: CET-1 is one hour
    // ahead of UTC, with summer time from the last Sunday in March to the last in October. The
    // last two kInstants, 01:00 UTC on 31 March and 27 October 2024, are exactly those changes.
    void initTestCase() {
        // A zone with summer time, given by rule so no zone file is needed.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    }
    void cleanupTestCase() { qunsetenv("TZ"); }

    void itemsAsTheTreeWroteThem_data() {
        QTest::addColumn<int>("index");
        const auto cases = itemCases();
        // A row stores just the index; the test builds the list again and takes the item at that
        // place.
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases[i].first)) << i;
    }
    void itemsAsTheTreeWroteThem() {
        QFETCH(int, index);
        const domain::MediaItem item = itemCases()[index].second;
        QCOMPARE(item.toJsonText(), treeText(item.toJson()));
    }

    void itemListsAsTheTreeWroteThem() {
        QList<domain::MediaItem> items;
        // An empty list is checked on its own first, since there is no item to place a comma
        // after.
        QCOMPARE(domain::mediaItemsToJsonText(items), treeText(domain::mediaItemsToJson(items)));
        for (const auto& [name, item] : itemCases())
            items.append(item);
        QCOMPARE(domain::mediaItemsToJsonText(items), treeText(domain::mediaItemsToJson(items)));
    }

    void datesAsToIso8601WritesThem() {
        for (int64_t us : kInstants) {
            for (bool isUtc : {true, false}) {
                // The tree and the direct text could share the same mistake in a date, so this
                // ties the text to toIso8601 itself, for each instant both as UTC and as local
                // time.
                const ZirvDateTime d = ZirvDateTime::fromMicrosecondsSinceEpoch(us, isUtc);
                const domain::MediaItem item{.premiereDate = d};
                const QString expected =
                    QStringLiteral("\"PremiereDate\":\"") + d.toIso8601() + u'"';
                QVERIFY2(item.toJsonText().contains(expected), qPrintable(item.toJsonText()));
            }
        }
    }

    void episodesSeasonsAndLibraries() {
        const Episode full{.id = kAwkward,
                           .name = kControls,
                           .indexNumber = 4,
                           .seriesId = "s",
                           .seriesName = "S",
                           .parentIndexNumber = 2,
                           .overview = "o",
                           .runtime = 45,
                           .primaryImageTag = "p",
                           .playbackPositionTicks = 10,
                           .played = true,
                           .isFavorite = true,
                           .premiereDate = utc(1'700'000'000'123'456),
                           .playedPercentage = 1.0,
                           .lastPlayedDate = local(1'700'000'000'000'000),
                           .studios = QStringList{},
                           .productionYear = 2020};
        // Besides the full and the default episode, one has nothing set but the played flag, so
        // its play state comes from a plain bool with no optional value beside it.
        for (const Episode& e : {full, Episode{}, Episode{.played = true}})
            QCOMPARE(e.toJsonText(), treeText(e.toJson()));

        // A child count of 0 is set, which differs from none. The date lies one microsecond before
        // 1970, where division that cuts towards zero would land on the wrong second.
        const Season season{.id = "s",
                            .name = kAwkward,
                            .indexNumber = 1,
                            .primaryImageTag = "p",
                            .seriesId = "sr",
                            .seriesName = "S",
                            .childCount = 0,
                            .serverId = "srv",
                            .overview = kControls,
                            .productionYear = 1999,
                            .premiereDate = local(-1)};
        for (const Season& s : {season, Season{}})
            QCOMPARE(s.toJsonText(), treeText(s.toJson()));

        const MediaLibrary library{.id = "l",
                                   .name = kAwkward,
                                   .collectionType = "movies",
                                   .imageTag = "t",
                                   .itemCount = 12,
                                   .serverId = "srv",
                                   .primaryImageTag = "p"};
        for (const MediaLibrary& l : {library, MediaLibrary{}})
            QCOMPARE(l.toJsonText(), treeText(l.toJson()));
    }

    // The text reads back as the item it was written from.
    void textReadsBack() {
        // Equal texts don't show that anything can be read back, so the full item also makes the
        // trip through the parser.
        const domain::MediaItem item = samples::fullItem();
        QVERIFY(domain::MediaItem::fromJsonText(item.toJsonText().toStdString()) == item);
    }
};

ZIRV_TEST_MAIN(TstJsonText)
#include "core/foundation/ordered_json.h"
#include "tst_json_text.moc"
