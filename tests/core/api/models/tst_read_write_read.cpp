/*
 * Reads records, writes them, reads them again and requires the second read to equal the first,
 * for API models and for the cached domain records. The comparison is between records and not
 * texts, so the written form may differ from the input as long as nothing held is lost. A second
 * group feeds numbers around the end of the signed 64-bit range to the models, the domain readers
 * and the remote command reader. Strict readers may throw and lenient ones may leave the value
 * out; both count as a refusal.
 */
#include <QTest>
#include <limits>

#include "core/api/models/media_item.h"
#include "core/api/models/media_item_library.h"
#include "core/api/models/media_item_season_episode.h"
#include "core/api/models/playback_models.h"
#include "core/domain/episode.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/domain/playback_info.h"
#include "core/foundation/ordered_json.h"
#include "core/websocket/remote_command_reader.h"
#include "core/websocket/websocket_message.h"
#include "support/json_doc.h"
#include "support/test_main.h"

// Records read, written and read again come back as the first read, and the
// integer members of outside records are read in the signed 64-bit range or
// not at all: a value beyond it never wraps round to a negative number.
class TestReadWriteRead : public QObject {
    Q_OBJECT

    template <typename Record>
    static Record readApi(const QByteArray& text) {
        // The document ends with this function, so the record that is returned has to stand on its
        // own.
        const JsonDoc doc(text);
        return Record::fromJson(doc.object());
    }

private Q_SLOTS:
    void libraryTags_data() {
        QTest::addColumn<QByteArray>("json");
        // The rows cover each of the three places for a tag alone and several of them together.
        // Where more than one is given the values differ, so a tag copied from the wrong place
        // shows up.
        QTest::newRow("only inside ImageTags")
            << QByteArray(R"({"Id":"l","ImageTags":{"Primary":"t"}})");
        QTest::newRow("only PrimaryImageTag") << QByteArray(R"({"Id":"l","PrimaryImageTag":"p"})");
        QTest::newRow("only ImageTag") << QByteArray(R"({"Id":"l","ImageTag":"i"})");
        QTest::newRow("ImageTag and PrimaryImageTag")
            << QByteArray(R"({"Id":"l","ImageTag":"i","PrimaryImageTag":"p"})");
        QTest::newRow("PrimaryImageTag and another in ImageTags")
            << QByteArray(R"({"Id":"l","PrimaryImageTag":"p","ImageTags":{"Primary":"q"}})");
        QTest::newRow("all three") << QByteArray(
            R"({"Id":"l","ImageTag":"i","PrimaryImageTag":"p","ImageTags":{"Primary":"q"}})");
        QTest::newRow("none") << QByteArray(R"({"Id":"l","Name":"n","CollectionType":"movies"})");
    }
    // Neither the server's library nor the cached one loses or invents a tag.
    void libraryTags() {
        QFETCH(QByteArray, json);
        const api::MediaLibrary first = readApi<api::MediaLibrary>(json);
        // Going through dumped makes this a real trip through text and not just a copy of the JSON
        // value.
        QCOMPARE(readApi<api::MediaLibrary>(dumped(first.toJson())), first);

        // The cached library reads the same server text as the API model. It has two ways out,
        // toJsonText and toJson followed by dump, and each must lead back to an equal record.
        const domain::MediaLibrary cached = domain::MediaLibrary::fromJsonText(json.toStdString());
        QCOMPARE(domain::MediaLibrary::fromJsonText(cached.toJsonText().toStdString()), cached);
        QCOMPARE(domain::MediaLibrary::fromJsonText(cached.toJson().dump()), cached);
    }

    void itemFields_data() {
        QTest::addColumn<QByteArray>("json");
        // Writer and reader must agree on what an empty list means. If the writer left out a list
        // that the reader had kept as empty, the second read would give none and differ.
        QTest::newRow("empty lists and map") << QByteArray(
            R"({"Id":"1","People":[],"Studios":[],"ExternalUrls":[],"MediaSources":[],)"
            R"("Chapters":[],"ProviderIds":{},"Genres":[],"Tags":[]})");
        // The three chapters have different sets of keys, and the last one has nothing but its
        // start. A start of 0 is a real value and must not be taken for a missing one.
        QTest::newRow("chapters and marks") << QByteArray(
            R"({"Id":"1","Chapters":[{"Name":"a","StartPositionTicks":0,"MarkerType":"IntroStart"},)"
            R"({"Name":"b","StartPositionTicks":5,"EndPositionTicks":9,"ImageTag":"t",)"
            R"("ImagePath":"/p","MarkerType":"CreditsStart"},{"StartPositionTicks":7}]})");
        // The two counts differ so that an exchange between them would be noticed.
        QTest::newRow("both counts")
            << QByteArray(R"({"Id":"1","RecursiveItemCount":3,"UnplayedItemCount":2})");
        QTest::newRow("total count only") << QByteArray(R"({"Id":"1","TotalItemCount":7})");
        // These tags stand without the main logo they would accompany, so writing them must not
        // depend on a logo being present.
        QTest::newRow("light logos without a logo")
            << QByteArray(R"({"Id":"1","ImageTags":{"LogoLight":"l","LogoLightColor":"c"}})");
        QTest::newRow("banner and disc without a logo")
            << QByteArray(R"({"Id":"1","ImageTags":{"Banner":"b"},"DiscImageTag":"d"})");
        // The position stands beside the place where it usually is, inside UserData. Wherever the
        // writer puts it, the second read must find it again.
        QTest::newRow("position outside the user data")
            << QByteArray(R"({"Id":"1","PlaybackPositionTicks":10})");
        QTest::newRow("a full item") << QByteArray(
            R"({"Id":"1","Name":"Film","Type":"Movie","RunTimeTicks":72000000000,)"
            R"("UserData":{"PlaybackPositionTicks":10,"Played":false,"IsFavorite":true},)"
            R"("ImageTags":{"Primary":"abc","Logo":"lg"},"ProviderIds":{"Imdb":"tt1"},)"
            R"("PremiereDate":"2024-05-06T07:08:09.1234567Z","Genres":["a"],"Studios":[{"Name":"S"}],)"
            R"("People":[{"Name":"P","Type":"Actor","Id":"9"}],)"
            R"("Chapters":[{"StartPositionTicks":0,"Name":"c"}],"ParentBackdropImageTags":["pb"],)"
            R"("MediaSources":[{"Id":"m","Size":123,"MediaStreams":[{"Index":0,"Type":"Video"}]}]})");
    }
    // An item read, written and read again equals the first read.
    void itemFields() {
        // The first read is the yardstick, so a key that it already ignores goes unnoticed here.
        // The test shows that the record is stable, not that it is complete.
        QFETCH(QByteArray, json);
        const api::MediaItem first = readApi<api::MediaItem>(json);
        QCOMPARE(readApi<api::MediaItem>(dumped(first.toJson())), first);
    }

    // A name that repeats in "ProviderIds" keeps its first value, in memory and
    // after the cache's written form alike.
    void repeatedProviderIdsKeepTheFirstValue() {
        // Imdb appears twice with another name between, so the two entries are not neighbours.
        // "tt1" must stay and "tt2" must be ignored.
        const QByteArray json =
            R"({"Id":"1","Type":"Movie","ProviderIds":{"Imdb":"tt1","Tmdb":"7","Imdb":"tt2"}})";
        const domain::TextMap expected{{"Imdb", "tt1"}, {"Tmdb", "7"}};
        const api::MediaItem item = readApi<api::MediaItem>(json);
        QCOMPARE(item.providerIds, std::optional<domain::TextMap>(expected));
        QCOMPARE(readApi<api::MediaItem>(dumped(item.toJson())).providerIds, item.providerIds);

        const domain::MediaItem mapped = item.toDomain();
        // The rule must hold at each stage: the API record, the domain record made from it, and
        // that record after its cached text is read.
        QCOMPARE(mapped.providerIds, std::optional<domain::TextMap>(expected));
        const domain::MediaItem cached =
            domain::MediaItem::fromJsonText(mapped.toJsonText().toStdString());
        QCOMPARE(cached.providerIds, mapped.providerIds);
        // The cache's reader also gets the raw text with the repeated name, so it must apply the
        // rule itself and cannot rely on the API model having done so.
        QCOMPARE(domain::MediaItem::fromJsonText(json.toStdString()).providerIds,
                 std::optional<domain::TextMap>(expected));

        // Many names, one repeated at the end.
        QByteArray many = R"({"ProviderIds":{)";
        domain::TextMap manyExpected;
        // The names run from P0 to P39 in the order they are written, and the expected map is
        // filled in the same order. Each pass leaves a comma at the end, which the entry added
        // after the loop needs.
        for (int i = 0; i < 40; ++i) {
            many += "\"P" + QByteArray::number(i) + "\":\"" + QByteArray::number(i) + "\",";
            manyExpected.emplace_back(u'P' + QString::number(i), QString::number(i));
        }
        // P3 already has the value "3" from the loop, so "again" must be dropped, although 36
        // other names lie between the two.
        many += R"("P3":"again"}})";
        QCOMPARE(readApi<api::MediaItem>(many).providerIds,
                 std::optional<domain::TextMap>(manyExpected));
        QCOMPARE(domain::MediaItem::fromJsonText(many.toStdString()).providerIds,
                 std::optional<domain::TextMap>(manyExpected));
    }

    // Kept as text so that each reader gets the exact digits. Cast to a signed integer, the first
    // would become the lowest negative number and the second -1.
    void integersBeyondTheSignedRange_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("2^63") << QByteArray("9223372036854775808");
        QTest::newRow("2^64 - 1") << QByteArray("18446744073709551615");
    }
    // Every reader refuses the value (the strict ones with an error, the lenient
    // user data by leaving it out); none reads a negative number.
    void integersBeyondTheSignedRange() {
        QFETCH(QByteArray, value);
        // Takes the reading as a callable so that it runs inside the try block. No value, a
        // JsonTypeError and an invalid_argument count as refused; a value of any kind, even a
        // positive one, does not. Other exceptions pass through.
        const auto refused = [](auto read) {
            try {
                const std::optional<int64_t> got = read();
                return !got.has_value();
            } catch (const JsonTypeError&) {
                return true;
            } catch (const std::invalid_argument&) {
                return true;
            }
        };
        QVERIFY(refused([&] {
            return readApi<api::MediaItem>("{\"RunTimeTicks\":" + value + "}").runTimeTicks;
        }));
        QVERIFY(refused([&] {
            const auto ud =
                readApi<api::MediaItem>("{\"UserData\":{\"PlaybackPositionTicks\":" + value + "}}")
                    .userData;
            // Missing user data counts as a value left out, as does user data without a position.
            return ud ? ud->playbackPositionTicks : std::nullopt;
        }));
        QVERIFY(refused([&] {
            // The index is a plain integer, so the optional made here holds a value whenever the
            // read returns. For this member an exception is the one way to pass, and the same goes
            // for the domain stream's index below.
            return std::optional<int64_t>(
                readApi<api::MediaStream>("{\"Index\":" + value + "}").index);
        }));
        QVERIFY(
            refused([&] { return readApi<api::MediaSource>("{\"Size\":" + value + "}").size; }));
        QVERIFY(refused([&] {
            return readApi<api::Episode>("{\"RunTimeTicks\":" + value + "}").runTimeTicks;
        }));
        // The domain records hold the position as a member of their own, although the text has it
        // inside UserData.
        QVERIFY(refused([&] {
            return domain::MediaItem::fromJsonText(
                       QByteArray("{\"UserData\":{\"PlaybackPositionTicks\":" + value + "}}")
                           .toStdString())
                .playbackPositionTicks;
        }));
        QVERIFY(refused([&] {
            return domain::Episode::fromJsonText(
                       QByteArray("{\"UserData\":{\"PlaybackPositionTicks\":" + value + "}}")
                           .toStdString())
                .playbackPositionTicks;
        }));
        QVERIFY(refused([&] {
            const JsonDoc doc("{\"Index\":" + value + "}");
            return std::optional<int64_t>(domain::MediaStream::fromJson(doc.object()).index);
        }));
        QVERIFY(refused([&] {
            const JsonDoc doc("{\"Size\":" + value + "}");
            return domain::MediaSource::fromJson(doc.object()).size;
        }));
        // The data argument ends with a key and its colon, and the value is placed right after it
        // as a bare number. All three parts are filled in by one arg call, so text already
        // inserted is not searched for place marks again.
        const auto message = [&](const char* type, const char* data) {
            return websocket::WebSocketMessage::fromText(
                QString::fromLatin1("{\"MessageType\":\"%1\",\"Data\":{%2%3}}")
                    .arg(QLatin1String(type), QLatin1String(data), QString::fromLatin1(value)));
        };
        // The reader may refuse the whole command or return one without a start position. Either
        // way no wrong position reaches the caller.
        QVERIFY(refused([&] {
            const auto play = websocket::RemoteCommandReader::play(
                message("Play", "\"ItemIds\":[\"1\"],\"StartPositionTicks\":"));
            return play ? play->startPositionTicks : std::nullopt;
        }));
        // theLargestIntegerIsRead sends a message of the same shape with a value in range and gets
        // it back, which shows that the shape itself is not what is refused here.
        QVERIFY(refused([&] {
            const auto seek = websocket::RemoteCommandReader::playstate(
                message("Playstate", "\"Command\":\"Seek\",\"SeekPositionTicks\":"));
            return seek ? seek->seekPositionTicks : std::nullopt;
        }));
    }

    // The largest value of the range is read as it is.
    void theLargestIntegerIsRead() {
        // 9223372036854775807 is one below the first value refused above. It also catches a detour
        // through a double, which cannot hold this number exactly and would round it to 2^63.
        const QByteArray max = QByteArray::number(std::numeric_limits<int64_t>::max());
        const auto item = readApi<api::MediaItem>("{\"RunTimeTicks\":" + max + "}");
        QCOMPARE(item.runTimeTicks, std::optional<int64_t>(std::numeric_limits<int64_t>::max()));
        const auto seek = websocket::RemoteCommandReader::playstate(
            websocket::WebSocketMessage::fromText("{\"MessageType\":\"Playstate\",\"Data\":{"
                                                  "\"Command\":\"Seek\",\"SeekPositionTicks\":" +
                                                  QString::fromLatin1(max) + "}}"));
        // Stops the test when no command was read, because the next line dereferences it.
        QVERIFY(seek);
        QCOMPARE(seek->seekPositionTicks,
                 std::optional<qint64>(std::numeric_limits<qint64>::max()));
    }
};

// As the class is defined in this source file, the moc output is included after it.
ZIRV_TEST_MAIN(TestReadWriteRead)
#include "tst_read_write_read.moc"
