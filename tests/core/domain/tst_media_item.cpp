/*
 * Checks how a media item is read from JSON text and written back, mostly by parsing a small
 * literal, looking at the fields, and often parsing the written form again. Two levels of
 * strictness run through the tests: a wrong type under a strict key throws JsonTypeError and fails
 * the whole item, while wrong values in the play state, in image tags or among list elements count
 * as missing. The written form is not always a copy of the input, because types, runtimes and
 * years are normalised on the way. Comparisons on dumped text also fix the order of the keys.
 */
#include <QTest>

#include "core/domain/domain_json.h"
#include "core/domain/media_item.h"
#include "support/item_fixtures.h"

using domain::MediaItem;
using domain::MediaType;
using nlohmann::ordered_json;

#include "media_item_samples.h"
#include "support/test_main.h"

using samples::fullItem;
using samples::read;

class MediaItemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The stream count is compared on its own before the full equality, because a failed QVERIFY
    // would say only that the items differ.
    void roundTripKeepsEveryField() {
        const MediaItem item = fullItem();
        const MediaItem back = read(item.toJson().dump());
        QCOMPARE(back.mediaSources->first().streams().size(), 3);
        QVERIFY(back == item);
    }

    // An empty list and an absent one are different states: people is set but empty, so it is
    // written as "[]" and comes back set, while the unset chapters stay unset.
    void emptyListsComeBackEmpty() {
        const MediaItem item{.id = "a",
                             .name = "b",
                             .people = QList<domain::MediaPerson>{},
                             .mediaSources = QList<domain::MediaSource>{}};
        const ordered_json j = item.toJson();
        QCOMPARE(j["People"].dump(), std::string("[]"));
        const MediaItem back = read(j.dump());
        QVERIFY(back.people && back.people->isEmpty());
        QVERIFY(!back.chapters);
    }

    void mediaType_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("written");
        // Several texts fold into one type and are written under a single name: "MusicAlbum" reads
        // as music and is written as "Audio". Case is not ignored altogether, since "movie" is
        // known but "MOVIE" falls to others, which is written as an empty text.
        const QList<std::tuple<const char*, MediaType, const char*>> rows = {
            {"Movie", MediaType::movie, "Movie"},
            {"movie", MediaType::movie, "Movie"},
            {"Series", MediaType::series, "Series"},
            {"season", MediaType::season, "Season"},
            {"Episode", MediaType::episode, "Episode"},
            {"Audio", MediaType::music, "Audio"},
            {"MusicArtist", MediaType::music, "Audio"},
            {"MusicAlbum", MediaType::music, "Audio"},
            {"music", MediaType::music, "Audio"},
            {"Video", MediaType::video, "Video"},
            {"book", MediaType::book, "Book"},
            {"PhotoAlbum", MediaType::photo, "Photo"},
            {"BoxSet", MediaType::others, ""},
            {"Folder", MediaType::others, ""},
            {"Person", MediaType::others, ""},
            {"MOVIE", MediaType::others, ""},
            {"", MediaType::others, ""}};
        for (const auto& [text, type, written] : rows) {
            // The empty text gets a readable row name. The enum travels as an int, so it needs no
            // meta-type declaration of its own.
            QTest::addRow("%s", *text ? text : "(empty)")
                << QString(text) << int(type) << QString(written);
        }
    }
    void mediaType() {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, written);
        // The text is pasted into the JSON without escaping, so a row must not contain quotes or
        // backslashes.
        const MediaItem item =
            read("{\"Id\":\"1\",\"Name\":\"n\",\"Type\":\"" + text.toStdString() + "\"}");
        QCOMPARE(int(item.type), type);
        QCOMPARE(QString::fromStdString(item.toJson()["Type"].get<std::string>()), written);
        // The written text may differ from the one read, but it must lead back to the same type:
        // "MusicArtist" becomes "Audio", which is music again.
        QCOMPARE(int(read(item.toJson().dump()).type), type);
    }

    // A minute is 600000000 ticks. 5999999999 ticks are just short of ten minutes and give 9, and
    // writing multiplies back to 5400000000, so the part below a minute is lost after the first
    // read.
    void runtimeIsWholeMinutes() {
        const MediaItem item = read(R"({"RunTimeTicks":5999999999})");
        QCOMPARE(item.runtime, std::optional<int64_t>(9));
        QCOMPARE(item.toJson()["RunTimeTicks"].get<int64_t>(), int64_t(9) * 600000000);
    }

    // userData() returns nothing while no play state is known. A count alone is enough to create
    // it, and the false played and favourite flags are then left out of the JSON rather than
    // written as false.
    void userDataWrittenOnlyWhenKnown() {
        const MediaItem bare{.id = "a", .name = "b"};
        QVERIFY(!bare.toJson().contains("UserData"));
        QVERIFY(!bare.userData());
        const MediaItem counted{.id = "a", .name = "b", .unplayedCount = 3};
        const auto ud = counted.userData();
        QVERIFY(ud);
        QVERIFY(!ud->played && !ud->isFavorite);
        QCOMPARE(ud->unplayedItemCount, std::optional<int64_t>(3));
        QCOMPARE(counted.toJson()["UserData"].dump(), std::string(R"({"UnplayedItemCount":3})"));
    }

    // A wrong type here leaves the field at its unset value instead of throwing: the text "true"
    // is not a boolean, "nope" is not a date and 1.5 is not an integer. A UserData that is no
    // object counts as absent.
    void lenientUserData() {
        const MediaItem item = read(
            R"({"UserData":{"Played":"true","LastPlayedDate":"nope","PlaybackPositionTicks":1.5}})");
        QVERIFY(!item.isPlayed);
        QVERIFY(!item.lastPlayedDate);
        QVERIFY(!item.playbackPositionTicks);
        QVERIFY(!read(R"({"UserData":5})").userData());
    }

    // The precedence differs by image: for the primary image the top-level key wins over
    // ImageTags, for the thumb the ImageTags entry wins. A logo entry that is not text falls back
    // to the top-level key, and the backdrop is the first text in its list, so 5 is passed over.
    void imageTags() {
        QCOMPARE(read(R"({"PrimaryImageTag":"p1","ImageTags":{"Primary":"p2"}})").imageTag,
                 std::optional<QString>("p1"));
        QCOMPARE(read(R"({"ThumbImageTag":"t1","ImageTags":{"Thumb":"t2"}})").thumbImageTag,
                 std::optional<QString>("t2"));
        QCOMPARE(read(R"({"LogoImageTag":"l","ImageTags":{"Logo":5}})").logoImageTag,
                 std::optional<QString>("l"));
        QCOMPARE(read(R"({"BackdropImageTags":[5,"b"]})").backdropImageTag,
                 std::optional<QString>("b"));
        QVERIFY(!read(R"({"BackdropImageTags":"x"})").backdropImageTag);
        QCOMPARE(read(R"({"ParentBackdropImageTags":["pb"]})").seriesBackdropImageTag,
                 std::optional<QString>("pb"));
    }

    // year and productionYear share one JSON key, and productionYear wins when both are set. A
    // rating set alone comes back as communityRating, so such an item does not round-trip field by
    // field.
    void yearsAndRatings() {
        QCOMPARE(MediaItem{.year = 2001}.toJson()["ProductionYear"].get<int>(), 2001);
        const MediaItem both{.year = 2001, .productionYear = 2003};
        QCOMPARE(both.toJson()["ProductionYear"].get<int>(), 2003);
        const MediaItem back = read(MediaItem{.rating = 6.0}.toJson().dump());
        QCOMPARE(back.communityRating, std::optional<double>(6.0));
    }

    // The element 7 is skipped because it is no object, and a person without an Id gets an empty
    // one. The marker "introstart" is not recognised in that spelling and reads as a plain
    // chapter; a chapter with no marker set writes no MarkerType.
    void nestedLists() {
        const MediaItem item = read(
            R"({"People":[{"Name":"A"},7],"Chapters":[{"Name":"c","MarkerType":"introstart"}]})");
        QCOMPARE(item.people->size(), 1);
        QCOMPARE(item.people->first().id, QString());
        QCOMPARE(item.people->first().name, QStringLiteral("A"));
        QCOMPARE(int(item.chapters->first().markerType), int(domain::MediaMarkerType::chapter));
        const domain::MediaChapter credits{.name = "x",
                                           .markerType = domain::MediaMarkerType::creditsStart};
        QCOMPARE(credits.toJson()["MarkerType"].get<std::string>(), std::string("CreditsStart"));
        QVERIFY(!domain::MediaChapter{.name = "x"}.toJson().contains("MarkerType"));
    }

    // There are 10000000 ticks in a second, so 754000000 ticks are 75.4 s and show as 01:15, while
    // 39070000000 are 3907 s, or 1 h, 5 min and 7 s. The hours part appears only from one hour on.
    void formattedStartTime_data() {
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("75.4 s") << qint64(754000000) << "01:15";
        QTest::newRow("5:07") << qint64(3070000000) << "05:07";
        QTest::newRow("1 h") << qint64(36000000000) << "01:00:00";
        QTest::newRow("1:05:07") << qint64(39070000000) << "01:05:07";
    }
    void formattedStartTime() {
        QFETCH(qint64, ticks);
        QFETCH(QString, text);
        const domain::MediaChapter chapter{.name = "c", .startPositionTicks = ticks};
        QCOMPARE(chapter.formattedStartTime(), text);
    }

    // One wrong type under any of these keys fails the whole item, even deep inside a person or a
    // chapter. Text that is not valid JSON must surface as the same exception type, so callers
    // have one error to catch.
    void strictKeysFail_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("Id") << R"({"Id":12})";
        QTest::newRow("ProductionYear") << R"({"ProductionYear":"2001"})";
        QTest::newRow("RunTimeTicks real") << R"({"RunTimeTicks":1.5})";
        QTest::newRow("CommunityRating") << R"({"CommunityRating":"7"})";
        QTest::newRow("Genres") << R"({"Genres":"Drama"})";
        // A bare object fails although it has a Name: objects are accepted as elements of the
        // Studios list, not in place of it.
        QTest::newRow("Studios object") << R"({"Studios":{"Name":"Warner"}})";
        QTest::newRow("Tags text") << R"({"Tags":"a"})";
        QTest::newRow("person name") << R"({"People":[{"Name":5}]})";
        QTest::newRow("chapter ticks") << R"({"Chapters":[{"Name":"c","StartPositionTicks":"0"}]})";
        QTest::newRow("not JSON") << R"({"Id":)";
    }
    void strictKeysFail() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(json.toStdString()));
    }

    // The written form holds texts; a server item holds studios as {"Name", "Id"}
    // objects. Text elements are taken, a studio object gives its name, every
    // other element is skipped.
    void textListElements_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("server studios") << "Studios"
                                        << R"([{"Name":"Warner","Id":1},{"Name":"HBO","Id":2}])"
                                        << QStringList{"Warner", "HBO"};
        // Objects with no Name or a numeric one are dropped along with the number, the null and
        // the array, but the empty text is a text and stays in the result.
        QTest::newRow("mixed studios")
            << "Studios"
            << R"(["A",{"Name":"B","Id":"1"},{"Id":2},{"Name":5},7,null,[],""])"
            << QStringList{"A", "B", ""};
        // Unlike in Studios, an object with a Name is skipped here, so only "a" and "b" remain.
        const char* mixed = R"(["a",5,null,{"Name":"x"},true,1.5,["y"],"b"])";
        for (const char* key : {"Tags", "Genres", "Taglines"})
            QTest::addRow("mixed %s", key) << key << mixed << QStringList{"a", "b"};
        QTest::newRow("empty") << "Tags"
                               << "[]" << QStringList{};
    }
    void textListElements() {
        QFETCH(QString, key);
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        const MediaItem item = read("{\"" + key.toStdString() + "\":" + list.toStdString() + "}");
        // Taglines is the fallback of this chain, so a row with a new key needs a branch of its
        // own or it would be compared with the wrong field.
        const std::optional<QStringList> got = key == u"Studios"  ? item.studios
                                               : key == u"Tags"   ? item.tags
                                               : key == u"Genres" ? item.genres
                                                                  : item.taglines;
        // Comparing with a set optional also proves that "[]" gives an empty list and not an
        // absent one.
        QCOMPARE(got, std::optional<QStringList>(expected));
        // The written form carries the texts and reads back the same.
        QVERIFY(read(item.toJson().dump()) == item);
    }

    // The reconciliation reads the server's items with this reader.
    void readsAServerItem() {
        // This text comes from the shared fixture, so changing the fixture means changing the
        // values expected here.
        const MediaItem item = read(item_fixtures::kMovie);
        QCOMPARE(item.studios, std::optional<QStringList>(QStringList{"Warner"}));
        QCOMPARE(item.genres, std::optional<QStringList>(QStringList{"Crime", "Drama"}));
        QCOMPARE(item.taglines,
                 std::optional<QStringList>(QStringList{"A Los Angeles crime saga"}));
        QCOMPARE(item.mediaSources->first().audioStreams.size(), 2);
        QVERIFY(item.isPlayed && item.isFavorite);
    }

    // Above the signed 64-bit range an integer is a wrong type: it fails the
    // item where the key is strict (naming the key) and counts as missing in the
    // lenient play state. Each row: an item and either "error:" with the key or
    // its written form.
    void integersBeyondTheSignedRange_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("outcome");
        // The values are the largest unsigned 64-bit integer and 2^63, the first one past the
        // signed maximum.
        for (const char* big : {"18446744073709551615", "9223372036854775808"}) {
            const QString v = QString::fromLatin1(big);
            auto row = [&](const char* what, const QString& input, const QString& outcome) {
                QTest::addRow("%s %s", what, big) << input << outcome;
            };
            row("RunTimeTicks", QStringLiteral(R"({"RunTimeTicks":%1})").arg(v),
                "error:RunTimeTicks");
            row("TotalCount", QStringLiteral(R"({"TotalCount":%1})").arg(v), "error:TotalCount");
            row("source Size", QStringLiteral(R"({"MediaSources":[{"Id":"s","Size":%1}]})").arg(v),
                "error:Size");
            row("stream Width",
                QStringLiteral(
                    R"({"MediaSources":[{"Id":"s","Streams":[{"Type":"Video","Width":%1}]}]})")
                    .arg(v),
                "error:Width");
            row("server stream Index",
                QStringLiteral(
                    R"({"MediaSources":[{"Id":"s","MediaStreams":[{"Type":"Audio","Index":%1}]}]})")
                    .arg(v),
                "error:Index");
            row("chapter start",
                QStringLiteral(R"({"Chapters":[{"Name":"c","StartPositionTicks":%1}]})").arg(v),
                "error:StartPositionTicks");
            // One arg() call replaces both %1 markers. Only the two oversized numbers disappear;
            // Played in the same object is kept.
            row("play state position and count",
                QStringLiteral(
                    R"({"UserData":{"Played":true,"PlaybackPositionTicks":%1,"UnplayedItemCount":%1}})")
                    .arg(v),
                R"({"Id":"","Name":"","Type":"","UserData":{"Played":true}})");
        }
        // 2^63 - 1 is the upper edge of the range and must pass through reading and writing
        // unchanged.
        QTest::newRow("largest signed position reads")
            << R"({"UserData":{"PlaybackPositionTicks":9223372036854775807}})"
            << R"({"Id":"","Name":"","Type":"","UserData":{"PlaybackPositionTicks":9223372036854775807}})";
    }
    void integersBeyondTheSignedRange() {
        QFETCH(QString, input);
        QFETCH(QString, outcome);
        if (outcome.startsWith(u"error:")) {
            // If read() does not throw, error stays empty and the checks below fail, so a missing
            // exception cannot pass unnoticed.
            QString error;
            try {
                read(input.toStdString());
            } catch (const JsonTypeError& e) {
                error = QString::fromUtf8(e.what());
            }
            // mid(6) cuts off "error:". The quotes around the key make the message name exactly
            // that key and not a longer one that contains it.
            const QString key = QStringLiteral("\"%1\"").arg(outcome.mid(6));
            QVERIFY2(error.contains(key), qPrintable(error));
            QVERIFY2(error.contains(u"64-bit signed range"), qPrintable(error));
            return;
        }
        // Texts are compared, so the row's outcome must list the keys in the order in which they
        // are written.
        QCOMPARE(QString::fromStdString(read(input.toStdString()).toJson().dump()), outcome);
    }

    // A parent's logo tag is enough to report a logo type; an item without any tag reports none.
    void logoImageType() {
        QVERIFY(!MediaItem{}.logoImageType());
        QCOMPARE(MediaItem{.parentLogoImageTag = "x"}.logoImageType(),
                 std::optional<QString>("Logo"));
    }

    // The callback receives the copy by reference, so the const original keeps its value and
    // untouched fields such as the name carry over.
    void copyWithChangesOnlyTheCopy() {
        const MediaItem a{.id = "a", .name = "A"};
        const MediaItem b = a.copyWith([](MediaItem& m) { m.isFavorite = true; });
        QVERIFY(!a.isFavorite);
        QVERIFY(b.isFavorite);
        QCOMPARE(b.name, QStringLiteral("A"));
    }
};

ZIRV_TEST_MAIN(MediaItemTest)
#include "tst_media_item.moc"
