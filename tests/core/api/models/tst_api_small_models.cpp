/*
 * Checks the smaller API models (season, episode, library, person, item counts) in both
 * directions. Most cases are table rows: a model name selects the type, a text goes through
 * fromJson, and either the rewritten JSON is compared or a JsonTypeError is expected. Two
 * templates carry the round trips, rewritten for text to text and readBack for record to record.
 * The other tests cover an episode turned into a MediaItem, a person's age, a library made from
 * its domain record, and the counters.
 */
#include <QTest>

#include "core/api/models/media_item_library.h"
#include "core/api/models/media_item_misc.h"
#include "core/api/models/media_item_people.h"
#include "core/api/models/media_item_season_episode.h"
#include "core/domain/media_library.h"
#include "core/foundation/ordered_json.h"
#include "support/json_doc.h"
#include "support/test_main.h"

using namespace api;

namespace {

// Takes a text through one read and one write. What comes out shows which keys T keeps, which it
// leaves out and which it fills in. T needs both fromJson and toJson.
template <typename T>
QByteArray rewritten(const QByteArray& text) {
    JsonDoc doc(text);
    return dumped(T::fromJson(doc.object()).toJson());
}

// Writes a record and reads the result again, without going through text on the test's side.
// Equality with the argument shows that the writer leaves out nothing the reader needs to restore
// the record.
template <typename T>
T readBack(const T& value) {
    JsonDoc doc(value.toJson());
    return T::fromJson(doc.object());
}

}  // namespace

// Both table tests follow one pattern: a _data slot lists rows with a model name, and the partner
// turns that name into a type. A new model needs a branch in the partner as well as rows.
class TstApiSmallModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writtenForms_data();
    void writtenForms();
    void failures_data();
    void failures();
    void episodeMergesPositionAndBecomesItem();
    void writtenFormsReadBack();
    void personAge_data();
    void personAge();
    void libraryFromDomain();
    void itemCounts();
};

// The written column goes through normalised before it is compared, so the line breaks and indents
// inside these literals do not matter.
void TstApiSmallModels::writtenForms_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");
    // A missing season number is written as an explicit null, whereas a missing overview, year or
    // date leaves no key at all.
    QTest::newRow("season without number")
        << "season" << QByteArray(R"({"Id":"s1","Name":"Specials","SeriesId":"x"})")
        << QByteArray(R"({"Id":"s1","Name":"Specials","IndexNumber":null,"SeriesId":"x"})");
    // The tag found in ImageTags is written twice, flat and in the map. ChildCount is not written
    // back, a missing SeriesId becomes an empty text, and the seven fraction digits of the date
    // shrink to three.
    QTest::newRow("season full")
        << "season"
        << QByteArray(
               R"({"Id":"s","Name":"S1","IndexNumber":1,"ImageTags":{"Primary":"p"},"Overview":"o",
            "ProductionYear":2020,"PremiereDate":"2020-01-02T00:00:00.0000000Z","ChildCount":8})")
        << QByteArray(
               R"({"Id":"s","Name":"S1","IndexNumber":1,"SeriesId":"","Overview":"o","PrimaryImageTag":"p",
            "ImageTags":{"Primary":"p"},"ProductionYear":2020,"PremiereDate":"2020-01-02T00:00:00.000Z"})");
    // A season tolerates a date of the wrong type and treats it as missing. A person does not: the
    // same mistake is a row in failures_data.
    QTest::newRow("season date that is a number is none")
        << "season" << QByteArray(R"({"PremiereDate":20200102})")
        << QByteArray(R"({"Id":"","Name":"","IndexNumber":null,"SeriesId":""})");
    // An episode writes more nulls than a season does. UserData is written even when the input has
    // none, with its two counts as null.
    QTest::newRow("episode bare")
        << "episode" << QByteArray(R"({"Id":"e"})")
        << QByteArray(
               R"({"Id":"e","Name":"","IndexNumber":null,"ParentIndexNumber":null,"Overview":null,
            "RunTimeTicks":null,"SeriesId":"","SeriesName":null,"UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // Studios may mix plain texts and objects. Both end up as objects with a Name, in the order of
    // the input.
    QTest::newRow("episode with studios and odd date")
        << "episode"
        << QByteArray(
               R"({"Id":"e","PremiereDate":5,"Studios":["A",{"Name":"B"}],"ProductionYear":1})")
        << QByteArray(
               R"({"Id":"e","Name":"","IndexNumber":null,"ParentIndexNumber":null,"Overview":null,
            "RunTimeTicks":null,"SeriesId":"","SeriesName":null,"UserData":{"PlayCount":null,"UnplayedItemCount":null},
            "Studios":[{"Name":"A"},{"Name":"B"}],"ProductionYear":1})");
    // One tag in ImageTags is enough to fill all three places: ImageTag, PrimaryImageTag and the
    // map.
    QTest::newRow("library with only the tag inside ImageTags")
        << "library" << QByteArray(R"({"Id":"l","Name":"Movies","ImageTags":{"Primary":"p"}})")
        << QByteArray(
               R"({"Id":"l","Name":"Movies","CollectionType":null,"ImageTag":"p","PrimaryImageTag":"p",
            "ImageTags":{"Primary":"p"}})");
    // When the two flat tags differ they stay apart, and the map that is written takes "q" from
    // PrimaryImageTag, not "i" from ImageTag.
    QTest::newRow("library separate tags")
        << "library"
        << QByteArray(
               R"({"Id":"l","Name":"M","CollectionType":"movies","ImageTag":"i","PrimaryImageTag":"q"})")
        << QByteArray(
               R"({"Id":"l","Name":"M","CollectionType":"movies","ImageTag":"i","PrimaryImageTag":"q",
            "ImageTags":{"Primary":"q"}})");
    // The birth place may come as an object and is written as plain text, and the backdrop list
    // shrinks to a single tag. An empty EndDate and a rating given as text are dropped without an
    // error.
    QTest::newRow("person birth place from an object")
        << "person"
        << QByteArray(
               R"({"Id":"p","Name":"A","ProductionLocations":[{"Name":"Paris"}],"BackdropImageTags":["b"],
            "PremiereDate":"1970-02-28T00:00:00.0000000Z","EndDate":"","CommunityRating":"x"})")
        << QByteArray(
               R"({"Id":"p","Name":"A","BackdropImageTag":"b","PremiereDate":"1970-02-28T00:00:00.000Z",
            "ProductionLocations":["Paris"]})");
    QTest::newRow("person birth place: empty list and text give none")
        << "person" << QByteArray(R"({"ProductionLocations":[]})")
        << QByteArray(R"({"Id":"","Name":""})");
    QTest::newRow("person birth place text value gives none")
        << "person" << QByteArray(R"({"ProductionLocations":"Paris"})")
        << QByteArray(R"({"Id":"","Name":""})");
    // Of four links just the first survives: a plain text, an empty Url and an object without Url
    // are all skipped. The number among the biographies is skipped as well. The rating 7 is
    // written as 7.0 because it is held as a real number.
    QTest::newRow("person links and biographies")
        << "person"
        << QByteArray(R"({"ExternalUrls":[{"Url":"https://a"},"https://b",{"Url":""},{"Name":"x"}],
            "Biographies":[{"Text":"Born."},3],"CommunityRating":7})")
        << QByteArray(
               R"({"Id":"","Name":"","CommunityRating":7.0,"ExternalUrls":[{"Url":"https://a"}],
            "Biographies":[{"Text":"Born."}]})");
    QTest::newRow("person links that are no list count as missing")
        << "person" << QByteArray(R"({"ExternalUrls":{"Url":"x"}})")
        << QByteArray(R"({"Id":"","Name":""})");
}

// Template arguments are fixed at compile time, so the model name has to be matched by hand. A
// name without a branch leaves out empty, and the comparison fails.
void TstApiSmallModels::writtenForms() {
    QFETCH(QString, model);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    QByteArray out;
    if (model == u"season")
        out = rewritten<Season>(input);
    if (model == u"episode")
        out = rewritten<Episode>(input);
    if (model == u"library")
        out = rewritten<MediaLibrary>(input);
    if (model == u"person")
        out = rewritten<PersonDetail>(input);
    QCOMPARE(out, normalised(written));
}

// These rows mark where leniency ends. A person's ProductionLocations may be a bare text and count
// as missing, but a number as the Name inside a list entry is an error.
void TstApiSmallModels::failures_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("person date number") << "person" << QByteArray(R"({"PremiereDate":5})");
    QTest::newRow("person birth place name number")
        << "person" << QByteArray(R"({"ProductionLocations":[{"Name":5}]})");
    QTest::newRow("person backdrop list element")
        << "person" << QByteArray(R"({"BackdropImageTags":[1]})");
    QTest::newRow("season number text") << "season" << QByteArray(R"({"IndexNumber":"1"})");
    // A real number is refused for an integer member. It is not cut to 1.
    QTest::newRow("episode ticks real") << "episode" << QByteArray(R"({"RunTimeTicks":1.5})");
    QTest::newRow("library type number") << "library" << QByteArray(R"({"CollectionType":1})");
    // SongCount is not among the four counters the record holds, yet its type is still checked.
    QTest::newRow("counts: a dropped counter still checked")
        << "counts" << QByteArray(R"({"SongCount":1.5})");
    QTest::newRow("counts: kept counter text") << "counts" << QByteArray(R"({"MovieCount":"3"})");
}

void TstApiSmallModels::failures() {
    QFETCH(QString, model);
    QFETCH(QByteArray, input);
    JsonDoc doc(input);
    // The call is wrapped so that the macro can catch what it throws. A row whose model has no
    // branch throws nothing and is reported as failed.
    auto readIt = [&] {
        if (model == u"person")
            PersonDetail::fromJson(doc.object());
        if (model == u"season")
            Season::fromJson(doc.object());
        if (model == u"episode")
            Episode::fromJson(doc.object());
        if (model == u"library")
            MediaLibrary::fromJson(doc.object());
        if (model == u"counts")
            ItemCounts::fromJson(doc.object());
    };
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, readIt());
}

void TstApiSmallModels::episodeMergesPositionAndBecomesItem() {
    // The position occurs twice with different values, 50 beside UserData and 9 inside it. The
    // outer one must win, and Played inside UserData must not prevent that.
    JsonDoc doc(R"({"Id":"e1","Name":"Pilot","IndexNumber":1,"ParentIndexNumber":2,"SeriesId":"s",
        "SeriesName":"Show","PlaybackPositionTicks":50,"UserData":{"PlaybackPositionTicks":9,"Played":false},
        "PrimaryImageTag":"p","RunTimeTicks":600,"Studios":["HBO"],"PremiereDate":"2010-01-01T00:00:00Z"})");
    const Episode e = Episode::fromJson(doc.object());
    QCOMPARE(e.userData.playbackPositionTicks, std::optional<int64_t>(50));
    const MediaItem item = e.toMediaItem();
    // The text has no Type key, so toMediaItem has to supply "Episode" itself.
    QCOMPARE(item.type, QStringLiteral("Episode"));
    QCOMPARE(item.parentIndexNumber, std::optional<int64_t>(2));
    QCOMPARE(item.studios, std::optional<QStringList>(QStringList{"HBO"}));
    QCOMPARE(item.userData->playbackPositionTicks, std::optional<int64_t>(50));
    // The date is carried over, while members the episode text says nothing about stay unset and
    // are not filled with empty values.
    QVERIFY(item.premiereDate && !item.path && !item.mediaSources && !item.parentId);
}

void TstApiSmallModels::writtenFormsReadBack() {
    // The date has three fraction digits, as many as the written form shows, so nothing is lost
    // between the two reads.
    JsonDoc season(
        R"({"Id":"s","Name":"S","IndexNumber":3,"SeriesId":"x","PrimaryImageTag":"p","Overview":"o",
        "ProductionYear":2001,"PremiereDate":"2001-02-03T04:05:06.789Z"})");
    const Season s = Season::fromJson(season.object());
    QVERIFY(readBack(s) == s);
    JsonDoc episode(R"({"Id":"e","Name":"E","Studios":[],"UserData":{"Played":true,"PlayCount":2,
        "LastPlayedDate":"2020-01-01T00:00:00Z"},"PremiereDate":"2001-02-03T04:05:06Z"})");
    const Episode e = Episode::fromJson(episode.object());
    // The studios member tells an empty list from no list, so the record read back does not equal
    // e as it stands. The expected copy is adjusted, and all other members must still match.
    Episode expected = e;
    expected.studios.reset();  // an empty studio list is not written
    QVERIFY(readBack(e) == expected);
    JsonDoc person(
        R"({"Id":"p","Name":"N","Overview":"o","PrimaryImageTag":"t","BackdropImageTag":"b",
        "PremiereDate":"1950-01-01T00:00:00Z","EndDate":"2000-01-01T00:00:00Z","ProductionLocations":["Rome"],
        "CommunityRating":5.5,"ExternalUrls":[],"Biographies":[{"Text":"x"}]})");
    // ExternalUrls is an empty list here too, but the person must come back equal without any
    // adjustment.
    const PersonDetail p = PersonDetail::fromJson(person.object());
    QVERIFY(readBack(p) == p);
    // Only ImageTag is given. Writing and reading must not make up a primary tag from it that the
    // first read did not have.
    JsonDoc library(R"({"Id":"l","Name":"L","CollectionType":"tvshows","ImageTag":"i"})");
    const MediaLibrary l = MediaLibrary::fromJson(library.object());
    QVERIFY(readBack(l) == l);
}

void TstApiSmallModels::personAge_data() {
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("death");  // "" for alive
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("age");  // -1 for none
    // 2021 less 2000 is 21, but 28 February comes before the 29th, so the birthday has not been
    // reached and the age is 20.
    QTest::newRow("leap-day birth a day before") << "2000-02-29"
                                                 << ""
                                                 << "2021-02-28" << 20;
    // The birthday itself counts as reached: 21, not 20.
    QTest::newRow("on the birthday") << "2000-03-01"
                                     << ""
                                     << "2021-03-01" << 21;
    // The month decides before the day. The 30th is later than the 10th, but April is before May,
    // so the age stays at 20.
    QTest::newRow("earlier month") << "2000-05-10"
                                   << ""
                                   << "2021-04-30" << 20;
    // The date of death takes the place of the current date. 1950 less 1900 is 50, and 31 May is
    // one day short of 1 June, which gives 49. Counting up to 2021 would give 120.
    QTest::newRow("at death") << "1900-06-01"
                              << "1950-05-31"
                              << "2021-01-01" << 49;
    QTest::newRow("no birth date") << ""
                                   << ""
                                   << "2021-01-01" << -1;
}

// An empty birth or death leaves the member unset, which is how a living person or an unknown
// birth date is expressed. The current date is passed in, so the result does not depend on the day
// the test runs. It is dereferenced unchecked, so each row needs a "now" that parses.
void TstApiSmallModels::personAge() {
    QFETCH(QString, birth);
    QFETCH(QString, death);
    QFETCH(QString, now);
    QFETCH(int, age);
    PersonDetail p;
    if (!birth.isEmpty())
        p.premiereDate = ZirvDateTime::parseIso(birth);
    if (!death.isEmpty())
        p.endDate = ZirvDateTime::parseIso(death);
    const auto result = p.age(*ZirvDateTime::parseIso(now));
    QCOMPARE(result.value_or(-1), age);
}

void TstApiSmallModels::libraryFromDomain() {
    domain::MediaLibrary d;
    d.id = "l";
    d.name = "Shows";
    d.collectionType = "tvshows";
    d.imageTag = "tag";
    d.itemCount = 9;
    d.serverId = "srv";
    // The domain record has a single image tag, and both API members take it. The item count and
    // the server id are set as well but are not compared.
    const MediaLibrary l = MediaLibrary::fromDomain(d);
    QCOMPARE(l.id, QStringLiteral("l"));
    QCOMPARE(l.collectionType, std::optional<QString>("tvshows"));
    QCOMPARE(l.imageTag, std::optional<QString>("tag"));
    QCOMPARE(l.primaryImageTag, std::optional<QString>("tag"));
}

void TstApiSmallModels::itemCounts() {
    JsonDoc doc(
        R"({"MovieCount":3,"SeriesCount":2,"EpisodeCount":40,"ItemCount":45,"SongCount":0,"BookCount":null})");
    const ItemCounts c = ItemCounts::fromJson(doc.object());
    // The braces follow the order movies, series, episodes, items. The four numbers differ, so two
    // swapped counters would show. A zero SongCount and a null BookCount are accepted and leave no
    // trace in the record.
    QCOMPARE(c, (ItemCounts{3, 2, 40, 45}));
    JsonDoc empty("{}");
    QCOMPARE(ItemCounts::fromJson(empty.object()), ItemCounts{});
}

// The moc output must follow the class, which is defined in this source file.
ZIRV_TEST_MAIN(TstApiSmallModels)
#include "tst_api_small_models.moc"
