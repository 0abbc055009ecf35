/*
 * Checks how episodes, seasons and media libraries are read from JSON and written back, and how
 * item counts and system info are written. Most tests send a record through its writer and reader
 * and compare the result with the start, or feed the reader a small hand-written text. They
 * separate three outcomes for an odd value: it is skipped, it counts as missing, or it raises
 * JsonTypeError. Where a whole text is compared, the key names, their order and the absence of
 * unset keys are fixed too.
 */
#include <QTest>

#include "core/domain/episode.h"
#include "core/domain/item_counts.h"
#include "core/domain/media_library.h"
#include "core/domain/season.h"
#include "core/domain/system_info.h"
#include "support/test_main.h"
#include "core/foundation/ordered_json.h"

using domain::Episode;
using domain::MediaLibrary;
using domain::Season;

class EpisodeSeasonLibraryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void episodeRoundTrip() {
        // The text values all differ, as do the numbers, so two keys swapped in the writer or the
        // reader alone would break the equality. The first date has six fractional digits, which
        // must survive the trip. A new field belongs here as well, in declaration order, as
        // designated initializers require.
        const Episode e{.id = "e",
                        .name = "N",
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
                        .premiereDate = ZirvDateTime::parseIso(u"2020-01-02T03:04:05.678901Z"),
                        .playedPercentage = 50.0,
                        .lastPlayedDate = ZirvDateTime::parseIso(u"2021-01-02T03:04:05.000Z"),
                        .studios = QStringList{"A"},
                        .productionYear = 2020};
        QVERIFY(Episode::fromJsonText(e.toJson().dump()) == e);
    }

    void bareEpisode() {
        // A missing number reads as 0 and a missing series id as empty text. Both are then written
        // out although the input had neither, while the unset optional fields leave no key behind.
        const Episode e = Episode::fromJsonText(R"({"Id":"e","Name":"n"})");
        QCOMPARE(e.indexNumber, 0);
        QCOMPARE(e.seriesId, QString());
        QVERIFY(!e.played && !e.isFavorite && !e.userData());
        QCOMPARE(e.toJson().dump(),
                 std::string(R"({"Id":"e","Name":"n","IndexNumber":0,"SeriesId":""})"));
    }

    void episodeUserDataTypes() {
        // The same object is strict about one key and lenient about another: a text in Played
        // throws, while a text in PlaybackPositionTicks is dropped, not converted to 12.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 Episode::fromJsonText(R"({"UserData":{"Played":"yes"}})"));
        QVERIFY(!Episode::fromJsonText(R"({"UserData":{"PlaybackPositionTicks":"12"}})")
                     .playbackPositionTicks);
    }

    // A server episode carries studios as {"Name", "Id"} objects.
    void episodeStudios() {
        // An object gives its Name and a plain string gives itself; the number, the null and the
        // object without a Name are skipped, leaving "HBO" and "A". A value that is no array at
        // all throws instead.
        const Episode e = Episode::fromJsonText(
            R"({"Id":"e","Studios":[{"Name":"HBO","Id":7},"A",5,null,{"Id":8}]})");
        QCOMPARE(e.studios, std::optional<QStringList>(QStringList{"HBO", "A"}));
        QVERIFY(Episode::fromJsonText(e.toJson().dump()) == e);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Episode::fromJsonText(R"({"Studios":"HBO"})"));
    }

    // Above the signed 64-bit range: a strict key fails, the lenient position
    // inside the play state counts as missing.
    void episodeIntegersBeyondTheSignedRange_data() {
        QTest::addColumn<QString>("value");
        // Both values fit an unsigned 64-bit integer but not a signed one. An unchecked cast would
        // turn 2^64 - 1 into -1, a plausible-looking number.
        QTest::newRow("2^64 - 1") << "18446744073709551615";
        QTest::newRow("2^63") << "9223372036854775808";
    }
    void episodeIntegersBeyondTheSignedRange() {
        QFETCH(QString, value);
        const std::string v = value.toStdString();
        // The value is spliced in without quotes, so the reader meets a JSON number. Played beside
        // it must still be read: one unusable position doesn't cost the rest of the play state.
        const Episode e = Episode::fromJsonText(
            R"({"Id":"e","UserData":{"Played":true,"PlaybackPositionTicks":)" + v + "}}");
        QVERIFY(e.played);
        QVERIFY(!e.playbackPositionTicks);
        // Each key stands alone in its own text, so an exception can come from no other field.
        for (const char* key : {"IndexNumber", "RunTimeTicks", "ProductionYear"}) {
            const std::string text = "{\"" + std::string(key) + "\":" + v + "}";
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, Episode::fromJsonText(text));
        }
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 Season::fromJsonText(R"({"ChildCount":)" + v + "}"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 MediaLibrary::fromJsonText(R"({"ItemCount":)" + v + "}"));
    }

    void episodeAsItem() {
        const Episode e{.id = "e",
                        .name = "n",
                        .indexNumber = 2,
                        .seriesId = "s",
                        .played = true,
                        .productionYear = 2020};
        // The year goes to productionYear and must not fill the item's separate year field as
        // well. The episode sets no server id, so the item's stays empty.
        const auto item = e.toMediaItem();
        QCOMPARE(item.productionYear, std::optional<int64_t>(2020));
        QVERIFY(!item.year);
        QCOMPARE(int(item.type), int(domain::MediaType::episode));
        QVERIFY(!item.serverId);
        QVERIFY(item.isPlayed);
        QCOMPARE(item.indexNumber, std::optional<int64_t>(2));
    }

    void seasonWithoutSeries() {
        const Season s{.id = "se", .name = "S1", .indexNumber = 1};
        const auto j = s.toJson();
        // A missing series is written as an explicit null, not left out, and reads back as no
        // value. The contains check comes first because j is const, and operator[] on a const
        // object requires the key to exist.
        QVERIFY(j.contains("SeriesId") && j["SeriesId"].is_null());
        QVERIFY(!Season::fromJsonText(j.dump()).seriesId);
        const Season full{.id = "se",
                          .name = "S1",
                          .indexNumber = 1,
                          .primaryImageTag = "p",
                          .seriesId = "s",
                          .seriesName = "n",
                          .childCount = 10,
                          .serverId = "sv",
                          .overview = "o",
                          .productionYear = 2000,
                          .premiereDate = ZirvDateTime::parseIso(u"2000-01-01T00:00:00.000Z")};
        QVERIFY(Season::fromJsonText(full.toJson().dump()) == full);
    }

    void seasonPremiereDate_data() {
        QTest::addColumn<QString>("value");
        // The rows hold raw JSON, hence the inner quotes; the last one is a bare number. All three
        // must give a missing date without an exception.
        QTest::newRow("empty") << "\"\"";
        QTest::newRow("month 13") << "\"2020-13-01T00:00:00Z\"";
        QTest::newRow("number") << "5";
    }
    void seasonPremiereDate() {
        QFETCH(QString, value);
        QVERIFY(
            !Season::fromJsonText(R"({"PremiereDate":)" + value.toStdString() + "}").premiereDate);
    }

    void libraryImageTags() {
        const MediaLibrary l =
            MediaLibrary::fromJsonText(R"({"Id":"l","Name":"L","ImageTags":{"Primary":"t"}})");
        QCOMPARE(l.collectionType, QString());
        QCOMPARE(l.imageTag, std::optional<QString>("t"));
        QVERIFY(!l.primaryImageTag);
        // Written and read again, the library is the same: the tag goes under
        // "ImageTags" only, since "PrimaryImageTag" would read back as a field
        // the library did not have.
        const auto j = l.toJson();
        QVERIFY(!j.contains("PrimaryImageTag"));
        QCOMPARE(j["ImageTags"]["Primary"].get<std::string>(), std::string("t"));
        // The library has two writers, the JSON tree and the direct text, and both must lead back
        // to the same record.
        QCOMPARE(MediaLibrary::fromJsonText(j.dump()), l);
        QCOMPARE(MediaLibrary::fromJsonText(l.toJsonText().toStdString()), l);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 MediaLibrary::fromJsonText(R"({"ImageTags":{"Primary":5}})"));
    }

    void countsAndSystemInfo() {
        // Filled by position, so 1 to 4 also pin the order of the members. The last count is
        // written as given: a sum of the other three would be 6.
        const domain::ItemCounts counts{1, 2, 3, 4};
        QCOMPARE(counts.toJson().dump(),
                 std::string(R"({"MovieCount":1,"SeriesCount":2,"EpisodeCount":3,"ItemCount":4})"));
        const domain::SystemInfo info{
            .id = "i", .serverName = "n", .version = "4", .wanAddress = "w"};
        QCOMPARE(info.toJson().dump(),
                 std::string(R"({"Id":"i","ServerName":"n","Version":"4","WanAddress":"w"})"));
    }
};

ZIRV_TEST_MAIN(EpisodeSeasonLibraryTest)
#include "tst_episode_season_library.moc"
