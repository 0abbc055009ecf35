/*
 * Checks how the API's image, remote search, subtitle and recommendation records are read from
 * JSON, and for two of them how they are written back. JSON text goes through JsonDoc into a
 * model's fromJson, and the fields or the dumped toJson are compared with literals. The tables pin
 * down which odd input is tolerated, by a default or a conversion to text, and which raises
 * JsonTypeError. A data slot feeds the test slot of the same name, one run for a row, so the
 * column names must match the QFETCH names.
 */
#include <QTest>

#include "core/api/models/image_models.h"
#include "core/api/models/recommendation_dto.h"
#include "core/api/models/remote_search_result.h"
#include "core/api/models/remote_subtitle_info.h"
#include "core/foundation/ordered_json.h"
#include "support/json_doc.h"
#include "support/test_main.h"

using namespace api;

class TstApiImageModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void imageTypes_data();
    void imageTypes();
    void imageRecords();
    void remoteHitIds_data();
    void remoteHitIds();
    void remoteHitWrittenForm();
    void remoteSubtitle();
    void recommendation_data();
    void recommendation();
    void wronglyTypedKeysFail_data();
    void wronglyTypedKeysFail();
};

void TstApiImageModels::imageTypes_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("images");
    // The fallback list, expected for types without a list of their own; the lower-case episode
    // and the folder rows share it.
    const QStringList other{"Primary", "Backdrop", "Logo", "Thumb"};
    QTest::newRow("movie") << "Movie"
                           << QStringList{"Primary", "Backdrop", "Logo",       "Thumb",  "Banner",
                                          "Disc",    "Art",      "Screenshot", "Chapter"};
    QTest::newRow("season") << "Season"
                            << QStringList{"Primary", "Backdrop", "Logo",       "Thumb",  "Banner",
                                           "Disc",    "Art",      "Screenshot", "Chapter"};
    QTest::newRow("episode") << "Episode"
                             << QStringList{"Primary", "Backdrop", "Chapter", "Screenshot"};
    // The type is matched by exact case: "episode" gets Thumb and Logo from the fallback list,
    // while "Episode" has neither.
    QTest::newRow("lower-case episode is another type") << "episode" << other;
    QTest::newRow("album") << "MusicAlbum"
                           << QStringList{"Primary", "Disc", "Logo", "Backdrop", "Art"};
    QTest::newRow("artist") << "MusicArtist" << QStringList{"Primary", "Backdrop", "Logo", "Art"};
    QTest::newRow("person") << "Person" << QStringList{"Primary", "Backdrop"};
    QTest::newRow("game") << "Game" << QStringList{"Primary", "Backdrop", "Logo",       "Thumb",
                                                   "Banner",  "Art",      "Screenshot", "Chapter"};
    QTest::newRow("folder") << "Folder" << other;
}

void TstApiImageModels::imageTypes() {
    QFETCH(QString, type);
    QFETCH(QStringList, images);
    // QStringList compares element by element, so the order of the image types is checked too, not
    // just which ones are there.
    QCOMPARE(ImageTypeMapping::forItemType(type), images);
}

void TstApiImageModels::imageRecords() {
    JsonDoc image(
        R"({"ImageType":"Backdrop","ImageIndex":1,"ImageTag":"t","Path":"/x.jpg","Filename":"x.jpg",
        "Height":1080,"Width":1920,"Size":1234})");
    const ItemImageInfo i = ItemImageInfo::fromJson(image.object());
    QCOMPARE(i.imageType, QStringLiteral("Backdrop"));
    QCOMPARE(i.imageIndex, std::optional<int64_t>(1));
    QCOMPARE(i.width, std::optional<int64_t>(1920));
    JsonDoc remote(
        R"({"ProviderName":"TheMovieDb","Url":"https://x/a.jpg","ThumbnailUrl":"https://x/t.jpg",
        "Height":750,"Width":500,"CommunityRating":5,"VoteCount":12,"Language":"en","RatingType":"Score"})");
    const RemoteImageInfo r = RemoteImageInfo::fromJson(remote.object());
    // The input has no key for the image type (RatingType is something else), so this is the
    // default.
    QCOMPARE(r.type, QStringLiteral("Primary"));
    // The rating is sent as the integer 5 and must still be read as a real, unlike a rating sent
    // as text, which fails below.
    QCOMPARE(r.communityRating, std::optional<double>(5.0));
    // A number and an object inside SupportedImages must not stop the reading of the provider.
    JsonDoc provider(R"({"Name":"Fanart","SupportedImages":[1,{"x":2},"Logo"]})");
    QCOMPARE(RemoteImageProviderInfo::fromJson(provider.object()).name, QStringLiteral("Fanart"));
    // A text in place of the list raises no error either, and a name that was not sent reads as an
    // empty string.
    JsonDoc odd(R"({"SupportedImages":"Logo"})");
    QCOMPARE(RemoteImageProviderInfo::fromJson(odd.object()).name, QString());
}

void TstApiImageModels::remoteHitIds_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("id");
    QTest::newRow("own id") << QByteArray(R"({"Id":"x","ItemId":"y"})") << "x";
    QTest::newRow("item id") << QByteArray(R"({"ItemId":"y"})") << "y";
    // The id is the search provider's name, an underscore and the first entry of ProviderIds: 603
    // becomes text and Imdb is not looked at. It therefore depends on the reader keeping the
    // members in the order sent.
    QTest::newRow("first provider id")
        << QByteArray(
               R"({"SearchProviderName":"TheMovieDb","ProviderIds":{"Tmdb":603,"Imdb":"tt1"}})")
        << "TheMovieDb_603";
    // With an empty provider map the id is made of name, year and the number handed to fromJson,
    // which the test sets to 1234.
    QTest::newRow("made up from name and year")
        << QByteArray(R"({"Name":"Matrix","Year":1999,"ProviderIds":{}})") << "Matrix_1999_1234";
    // ProductionYear wins over Year in the made-up id, although the year field itself prefers
    // Year, as remoteHitWrittenForm shows.
    QTest::newRow("production year preferred for the made-up id")
        << QByteArray(R"({"Name":"Matrix","Year":1999,"ProductionYear":2000})")
        << "Matrix_2000_1234";
    // Both underscores stay when the year is absent, so the empty middle part gives "M__1234".
    QTest::newRow("no year") << QByteArray(R"({"Name":"M"})") << "M__1234";
}

void TstApiImageModels::remoteHitIds() {
    QFETCH(QByteArray, input);
    QFETCH(QString, id);
    JsonDoc doc(input);
    // The second argument is fixed so that made-up ids can be compared with literals.
    QCOMPARE(RemoteSearchResult::fromJson(doc.object(), 1234).id, id);
}

void TstApiImageModels::remoteHitWrittenForm() {
    JsonDoc doc(R"({"Name":"Matrix","Year":1999,"ProductionYear":2000,"ProviderIds":{"Tmdb":603},
        "SearchProviderName":"TheMovieDb","Genres":["Action",5],"CommunityRating":8,"ImageUrl":"https://i"})");
    const RemoteSearchResult r = RemoteSearchResult::fromJson(doc.object(), 1);
    QCOMPARE(r.year, std::optional<int64_t>(1999));
    // The written form shows what reading changed: the id is built from the provider, genre 5 and
    // provider id 603 are now texts, rating 8 is a real, and ProductionYear is gone because Year
    // was taken.
    QCOMPARE(
        dumped(r.toJson()),
        normalised(R"({"Id":"TheMovieDb_603","Name":"Matrix","Year":1999,"ImageUrl":"https://i",
                 "Genres":["Action","5"],"CommunityRating":8.0,"ProviderIds":{"Tmdb":"603"},
                 "SearchProviderName":"TheMovieDb"})"));
    // Two readings of a hit with nothing to build an id from differ.
    JsonDoc bare(R"({"Name":"X"})");
    // The same document gives "X__1" and "X__2"; the number passed in is the one thing that tells
    // such hits apart.
    QVERIFY(RemoteSearchResult::fromJson(bare.object(), 1).id !=
            RemoteSearchResult::fromJson(bare.object(), 2).id);
}

void TstApiImageModels::remoteSubtitle() {
    JsonDoc doc(
        R"({"ThreeLetterISOLanguageName":"eng","Id":"os-1","ProviderName":"Open Subtitles","Name":"Film.srt",
        "Format":"srt","Author":"a","Comment":"c","DateCreated":"2020-01-01T00:00:00Z","CommunityRating":7.5,
        "DownloadCount":100,"IsHashMatch":true,"IsForced":false,"IsHearingImpaired":false,"Language":"en"})");
    const RemoteSubtitleInfo s = RemoteSubtitleInfo::fromJson(doc.object());
    QCOMPARE(s.dateCreated, std::optional<QString>("2020-01-01T00:00:00Z"));
    // IsHashMatch is true and gets written; IsForced and IsHearingImpaired were sent as false and
    // are left out of the written form.
    QCOMPARE(dumped(s.toJson()),
             normalised(R"({"Id":"os-1","Name":"Film.srt","ThreeLetterISOLanguageName":"eng",
                 "ProviderName":"Open Subtitles","Format":"srt","Author":"a","Comment":"c",
                 "DateCreated":"2020-01-01T00:00:00Z","CommunityRating":7.5,"DownloadCount":100,
                 "IsHashMatch":true,"Language":"en"})"));
}

void TstApiImageModels::recommendation_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("categoryId");
    QTest::addColumn<int>("items");
    // The element 3 is no object but still counts as an item, hence 2 and not 1.
    QTest::newRow("wire name")
        << QByteArray(
               R"({"RecommendationType":"HasLikedActor","CategoryId":12,"Items":[{"Id":"a"},3]})")
        << int(RecommendationType::hasLikedActor) << 12 << 2;
    // Names are matched as the server spells them, so a lower-case first letter falls back to
    // similarToRecentlyPlayed. The id sent as the text "12" is still read as 12.
    QTest::newRow("lower camel name is unknown")
        << QByteArray(R"({"RecommendationType":"hasLikedActor","CategoryId":"12"})")
        << int(RecommendationType::similarToRecentlyPlayed) << 12 << 0;
    // 12.5 is not cut down to 12 but gives 0, and an object in place of the Items list gives no
    // items. Neither raises an error.
    QTest::newRow("fractional id") << QByteArray(R"({"CategoryId":12.5,"Items":{"a":1}})")
                                   << int(RecommendationType::similarToRecentlyPlayed) << 0 << 0;
    QTest::newRow("text id")
        << QByteArray(
               R"({"CategoryId":"abc","RecommendationType":"HasDirectorFromRecentlyPlayed"})")
        << int(RecommendationType::hasDirectorFromRecentlyPlayed) << 0 << 0;
}

void TstApiImageModels::recommendation() {
    QFETCH(QByteArray, input);
    QFETCH(int, type);
    QFETCH(int, categoryId);
    QFETCH(int, items);
    JsonDoc doc(input);
    const RecommendationDto r = RecommendationDto::fromJson(doc.object());
    // The enum travels through the table as int, so both sides are compared as numbers.
    QCOMPARE(int(r.recommendationType), type);
    QCOMPARE(r.categoryId, categoryId);
    QCOMPARE(r.items.size(), items);
}

void TstApiImageModels::wronglyTypedKeysFail_data() {
    // The model column picks the reader in wronglyTypedKeysFail; its values must match the names
    // tested there.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("image index text") << "image" << QByteArray(R"({"ImageIndex":"1"})");
    QTest::newRow("image dropped size real") << "image" << QByteArray(R"({"Size":1.5})");
    QTest::newRow("remote image rating text")
        << "remote" << QByteArray(R"({"CommunityRating":"5"})");
    QTest::newRow("remote image thumbnail number")
        << "remote" << QByteArray(R"({"ThumbnailUrl":1})");
    // The hit rows carry an Id of their own, so no id has to be made up; genres, provider ids and
    // year are type-checked all the same.
    QTest::newRow("hit genres object") << "hit" << QByteArray(R"({"Id":"x","Genres":{"a":1}})");
    QTest::newRow("hit provider ids list")
        << "hit" << QByteArray(R"({"Id":"x","ProviderIds":["a"]})");
    QTest::newRow("hit year text") << "hit" << QByteArray(R"({"Id":"x","Year":"1999"})");
    QTest::newRow("subtitle forced text") << "subtitle" << QByteArray(R"({"IsForced":"false"})");
    QTest::newRow("recommendation baseline number")
        << "recommendation" << QByteArray(R"({"BaselineItemName":1})");
}

void TstApiImageModels::wronglyTypedKeysFail() {
    QFETCH(QString, model);
    QFETCH(QByteArray, input);
    JsonDoc doc(input);
    // A model name that matches none of the branches throws nothing, so a misspelt row fails
    // instead of passing unnoticed.
    auto readIt = [&] {
        if (model == u"image")
            ItemImageInfo::fromJson(doc.object());
        if (model == u"remote")
            RemoteImageInfo::fromJson(doc.object());
        if (model == u"hit")
            RemoteSearchResult::fromJson(doc.object());
        if (model == u"subtitle")
            RemoteSubtitleInfo::fromJson(doc.object());
        if (model == u"recommendation")
            RecommendationDto::fromJson(doc.object());
    };
    // An exception of an unrelated type fails the row as well; it has to be a JsonTypeError.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, readIt());
}

ZIRV_TEST_MAIN(TstApiImageModels)
#include "tst_api_image_models.moc"
