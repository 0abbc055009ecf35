/*
 * Checks which requests the item reading calls of the Emby client send and how their replies are
 * read. init() gives each test and data row a new fake server with default routes and a client
 * signed in as u1. Two large tables pair a call or a filter with the exact query text expected,
 * and queryOf() turns a recorded request into that text. Other tests replace routes to feed in
 * unusual replies, or change the client's user, and look at the resulting models, errors and
 * paths.
 */
#include <QTest>
#include <functional>

#include "core/api/items_api_mixin.h"
#include "core/foundation/ordered_json.h"
#include "support/fake_emby_server.h"
#include "support/fake_items_routes.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Api = EmbyApiWith<ItemsApiMixin>;

namespace {

// The decoded query as "Key=value&Bare&...", in the order sent.
QString queryOf(const RecordedRequest& r) {
    QStringList parts;
    // A key sent without a value has no second half and comes out bare: a null value gives
    // ParentId, an empty string would give ParentId= instead. The tables below rely on that
    // difference.
    for (const auto& [key, value] : r.query())
        parts << (value ? key + u'=' + *value : key);
    return parts.join(u'&');
}

// Ends the query of a getItems() call whose filter sets neither the image types nor the total
// count flag.
const QString kDefaultTail =
    QStringLiteral("EnableTotalRecordCount=true&ImageTypeLimit=1&EnableImageTypes=Primary");

}  // namespace

class TstItemsApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void queries_data();
    void queries();
    void getItemsQuery_data();
    void getItemsQuery();
    void searchTermReachesTheServerAsTyped_data();
    void searchTermReachesTheServerAsTyped();
    void idsStayOneSegment();
    void needsASignedInUser();
    void repliesReadIntoModels();
    void namesOfFolders();
    void nextEpisode_data();
    void nextEpisode();
    void textReplyToGetItemGivesAnEmptyItem();
    void wronglyTypedReplyFails();

private:
    // Members are destroyed in reverse order, so the client goes before the server it is bound to.
    std::unique_ptr<FakeEmbyServer> _server;
    std::unique_ptr<Api> _api;
};

// Qt Test runs this before each row, so queries() can insist on exactly one request and first() is
// the call under test. Tests may overwrite or reset userId on the client without affecting later
// ones.
void TstItemsApi::init() {
    _server = std::make_unique<FakeEmbyServer>();
    fake_items::installItems(*_server);
    _api = std::make_unique<Api>(_server->url(), EmbyApiOptions{.deviceId = QStringLiteral("dev")});
    _api->userId = QStringLiteral("u1");
    _api->accessToken = QStringLiteral("tok");
}

using Call = std::function<void(Api&)>;
// Makes the function type usable as a data column, so that a row can carry the call itself.
Q_DECLARE_METATYPE(Call)

void TstItemsApi::queries_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    // Each lambda has a type of its own, but a row must stream exactly the column's type; wrapping
    // it in Call gives all rows the same one.
    auto run = [](auto f) { return Call(f); };
    // Settling inside the lambda waits for the reply, so the request is on record when the call
    // returns. The result is dropped, since this table checks only what was sent.
    QTest::newRow("views") << run([](Api& a) { settle(a.getUserViews()); })
                           << "/emby/Users/u1/Views"
                           << "";
    // Neither a parent nor a start was passed, and this call then leaves both keys out altogether.
    QTest::newRow("resume")
        << run([](Api& a) { settle(a.getResumeItems()); }) << "/emby/Users/u1/Items/Resume"
        << "Limit=20&Fields=Overview,Genres,RunTimeTicks,ProductionYear,ParentIndexNumber,"
           "IndexNumber,"
           "SeriesName,BackdropImageTags,ImageTags,ParentBackdropImageTags,UserData&ImageTypeLimit="
           "1&"
           "EnableImageTypes=Primary,Backdrop,Thumb,Logo&Recursive=true&MediaTypes=Video";
    // The arguments are limit 5, parent lib and start 10, but the parent goes out first:
    // ParentId=lib, Limit=5, StartIndex=10.
    QTest::newRow("resume with parent and start")
        << run([](Api& a) { settle(a.getResumeItems(5, QStringLiteral("lib"), 10)); })
        << "/emby/Users/u1/Items/Resume"
        << "ParentId=lib&Limit=5&StartIndex=10&Fields=Overview,Genres,RunTimeTicks,ProductionYear,"
           "ParentIndexNumber,IndexNumber,SeriesName,BackdropImageTags,ImageTags,"
           "ParentBackdropImageTags,"
           "UserData&ImageTypeLimit=1&EnableImageTypes=Primary,Backdrop,Thumb,Logo&Recursive=true&"
           "MediaTypes=Video";
    // This route is not under /Users/, so the user id moves into the query as its first key.
    QTest::newRow("next up")
        << run([](Api& a) { settle(a.getNextUp()); }) << "/emby/Shows/NextUp"
        << "UserId=u1&Limit=20&Fields=Overview,Genres,RunTimeTicks,ProductionYear,"
           "PrimaryImageAspectRatio,BackdropImageTags,ImageTags,UserData,SeriesPrimaryImage&"
           "ImageTypeLimit=1&EnableImageTypes=Primary,Backdrop,Thumb,Logo";
    // The limit defaults to 12 here, while getResumeItems() asks the same route for 20.
    QTest::newRow("resumable")
        << run([](Api& a) {
               settle(a.getResumableItems({"Movie", "Episode"}));
           })
        << "/emby/Users/u1/Items/Resume"
        << "IncludeItemTypes=Movie,Episode&Limit=12&Fields=Overview,Genres,RunTimeTicks,"
           "ProductionYear,"
           "PrimaryImageAspectRatio,BackdropImageTags,ImageTags,UserData&ImageTypeLimit=1&"
           "EnableImageTypes=Primary,Backdrop,Thumb,Logo";
    QTest::newRow("resumable with a limit")
        << run([](Api& a) { settle(a.getResumableItems({"Episode"}, 6)); })
        << "/emby/Users/u1/Items/Resume"
        << "IncludeItemTypes=Episode&Limit=6&Fields=Overview,Genres,RunTimeTicks,ProductionYear,"
           "PrimaryImageAspectRatio,BackdropImageTags,ImageTags,UserData&ImageTypeLimit=1&"
           "EnableImageTypes=Primary,Backdrop,Thumb,Logo";
    QTest::newRow("latest without parent")
        << run([](Api& a) { settle(a.getLatestItems()); }) << "/emby/Users/u1/Items/Latest"
        << "Limit=20&Fields=Overview,Genres,RunTimeTicks,ProductionYear,BackdropImageTags,"
           "ImageTags,Status,"
           "UserData&GroupItems=true&EnableUserData=true";
    QTest::newRow("suggestions")
        << run([](Api& a) { settle(a.getSearchSuggestions()); }) << "/emby/Users/u1/Items"
        << "Limit=30&Recursive=true&IncludeItemTypes=Movie,Series&SortBy=Random&Fields="
           "PrimaryImageTag,"
           "ImageTags,ProductionYear,Genres,CollectionName,CommunityRating,RunTimeTicks";
    // Unset values are not dropped here: IncludeItemTypes and StartIndex go out as bare keys,
    // without an equals sign. Some calls drop an unset key and others send it bare, so a change to
    // the way queries are built must keep both forms.
    QTest::newRow("search without types sends bare keys")
        << run([](Api& a) { settle(a.searchItems(QStringLiteral("heat"))); })
        << "/emby/Users/u1/Items"
        << "SearchTerm=heat&IncludeItemTypes&Limit=50&StartIndex&Recursive=true&Fields="
           "PrimaryImageAspectRatio,ProductionYear,Status,CommunityRating,Genres,CollectionName,"
           "RunTimeTicks,"
           "ProviderIds&EnableTotalRecordCount=false&ImageTypeLimit=1&EnableImageTypes=Primary";
    // Passing types fills that key, while StartIndex stays bare. The space in the term shows as
    // typed because queryOf() works on decoded values.
    QTest::newRow("search with types")
        << run([](Api& a) {
               settle(a.searchItems(QStringLiteral("a b"), QStringList{"Movie", "Series"}));
           })
        << "/emby/Users/u1/Items"
        << "SearchTerm=a b&IncludeItemTypes=Movie,Series&Limit=50&StartIndex&Recursive=true&Fields="
           "PrimaryImageAspectRatio,ProductionYear,Status,CommunityRating,Genres,CollectionName,"
           "RunTimeTicks,"
           "ProviderIds&EnableTotalRecordCount=false&ImageTypeLimit=1&EnableImageTypes=Primary";
    QTest::newRow("item")
        << run([](Api& a) { settle(a.getItem(QStringLiteral("m9"))); }) << "/emby/Users/u1/Items/m9"
        << "Fields=Overview,Genres,People,Studios,CommunityRating,OfficialRating,RunTimeTicks,"
           "ProductionYear,BackdropImageTags,ImageTags,MediaSources,UserData,Path,Taglines";
    // Differs from the plain item request only by Chapters, which comes before Taglines.
    QTest::newRow("item with chapters")
        << run([](Api& a) { settle(a.getItemWithChapters(QStringLiteral("m9"))); })
        << "/emby/Users/u1/Items/m9"
        << "Fields=Overview,Genres,People,Studios,CommunityRating,OfficialRating,RunTimeTicks,"
           "ProductionYear,"
           "BackdropImageTags,ImageTags,MediaSources,UserData,Path,Chapters,Taglines";
    QTest::newRow("similar") << run([](Api& a) { settle(a.getSimilarItems(QStringLiteral("m9"))); })
                             << "/emby/Items/m9/Similar"
                             << "UserId=u1&Limit=12&Fields=ProductionYear";
    // Without a parent the key is sent bare, where getLatestItems() leaves it out.
    QTest::newRow("upcoming without parent is bare")
        << run([](Api& a) { settle(a.getUpcomingEpisodes()); }) << "/emby/Shows/Upcoming"
        << "UserId=u1&ParentId&Limit=100&Fields=Overview,Genres,RunTimeTicks,ProductionYear,"
           "CommunityRating,"
           "PremiereDate,ParentIndexNumber,IndexNumber,SeriesName,BackdropImageTags,ImageTags,"
           "UserData";
    QTest::newRow("recommendations")
        << run([](Api& a) { settle(a.getMovieRecommendationsStructured(QStringLiteral("lib"))); })
        << "/emby/Movies/Recommendations"
        << "UserId=u1&ParentId=lib&CategoryLimit=6&ItemLimit=8&Fields=Overview,Genres,RunTimeTicks,"
           "ProductionYear,CommunityRating,BackdropImageTags,ImageTags,UserData,"
           "PrimaryImageAspectRatio";
    QTest::newRow("studios") << run([](Api& a) { settle(a.getStudios()); }) << "/emby/Studios"
                             << "UserId=u1";
    QTest::newRow("genres with parent")
        << run([](Api& a) { settle(a.getGenres({}, QStringLiteral("lib"))); }) << "/emby/Genres"
        << "UserId=u1&ParentId=lib";
    QTest::newRow("years without parent is bare")
        << run([](Api& a) { settle(a.getYears()); }) << "/emby/Years"
        << "UserId=u1&ParentId&IncludeItemTypes=Movie,Series&Recursive=true";
    QTest::newRow("official ratings")
        << run([](Api& a) { settle(a.getOfficialRatings({}, QStringLiteral("lib"))); })
        << "/emby/OfficialRatings"
        << "UserId=u1&ParentId=lib&IncludeItemTypes=Movie,Series&Recursive=true";
    // From here to the stream languages the item type is Movie alone, where years and ratings ask
    // for Movie and Series. In this group a missing parent drops its key.
    QTest::newRow("audio codecs") << run([](Api& a) { settle(a.getAudioCodecs()); })
                                  << "/emby/AudioCodecs"
                                  << "UserId=u1&IncludeItemTypes=Movie&Recursive=true";
    QTest::newRow("containers") << run([](Api& a) {
        settle(a.getContainers({}, QStringLiteral("lib")));
    }) << "/emby/Containers"
                                << "UserId=u1&ParentId=lib&IncludeItemTypes=Movie&Recursive=true";
    QTest::newRow("subtitle codecs")
        << run([](Api& a) { settle(a.getSubtitleCodecs()); }) << "/emby/SubtitleCodecs"
        << "UserId=u1&IncludeItemTypes=Movie&Recursive=true";
    QTest::newRow("video codecs with parent")
        << run([](Api& a) { settle(a.getVideoCodecs({}, QStringLiteral("lib"))); })
        << "/emby/VideoCodecs"
        << "UserId=u1&ParentId=lib&IncludeItemTypes=Movie&Recursive=true";
    QTest::newRow("extended video types")
        << run([](Api& a) { settle(a.getExtendedVideoTypes()); }) << "/emby/ExtendedVideoTypes"
        << "UserId=u1&IncludeItemTypes=Movie&Recursive=true";
    QTest::newRow("audio layouts")
        << run([](Api& a) { settle(a.getAudioLayouts()); }) << "/emby/AudioLayouts"
        << "UserId=u1&IncludeItemTypes=Movie&Recursive=true";
    QTest::newRow("stream languages")
        << run([](Api& a) { settle(a.getStreamLanguages()); }) << "/emby/StreamLanguages"
        << "UserId=u1&IncludeItemTypes=Movie&Recursive=true";
    // The empty first argument leaves UserId=u1 and Limit=20 in place; the field list, lib and 40
    // become Fields, ParentId and StartIndex. The keys do not follow the argument order.
    QTest::newRow("studio items") << run([](Api& a) {
        settle(a.getStudioItems({}, QStringList{"PrimaryImageAspectRatio", "Etag"},
                                QStringLiteral("lib"), 40));
    }) << "/emby/Studios"
                                  << "UserId=u1&ParentId=lib&Limit=20&StartIndex=40&Recursive=true&"
                                     "Fields=PrimaryImageAspectRatio,Etag";
    // ParentId, StartIndex and Fields vanish when not given, but the limit and Recursive=true are
    // still sent.
    QTest::newRow("genre items without options")
        << run([](Api& a) { settle(a.getGenreItems()); }) << "/emby/Genres"
        << "UserId=u1&Limit=20&Recursive=true";
}

// A call that fetched something extra would fail on the request count. The query is compared as
// one string, so a moved key fails the row just as a wrong value does.
void TstItemsApi::queries() {
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(QString, query);
    call(*_api);
    QCOMPARE(_server->requestCount(), 1);
    const RecordedRequest r = _server->requests().first();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.path(), path);
    QCOMPARE(queryOf(r), query);
}

void TstItemsApi::getItemsQuery_data() {
    QTest::addColumn<std::optional<int>>("limit");
    QTest::addColumn<ItemsFilter>("filter");
    QTest::addColumn<QString>("query");
    // An empty filter still yields Recursive=false and a default field list, but no sort or start
    // keys.
    QTest::newRow("only a limit") << std::optional<int>(10) << ItemsFilter{}
                                  << "Limit=10&Recursive=false&Fields=PrimaryImageAspectRatio,"
                                     "ProductionYear,Status,UserData&" +
                                         kDefaultTail;
    // Flags and named filters merge into one Filters value, flags first: isFavorite gives
    // IsFavorite, then IsResumable and Likes follow. isPlayed=false adds nothing; asking for
    // unplayed items has a flag of its own.
    QTest::newRow("favourite and two filter names")
        << std::optional<int>()
        << ItemsFilter{.isFavorite = true, .isPlayed = false, .filters = "IsResumable,Likes"}
        << "Recursive=false&Fields=PrimaryImageAspectRatio,ProductionYear,Status,UserData&"
           "Filters=IsFavorite,IsResumable,Likes&" +
               kDefaultTail;
    // ImageTypeLimit follows the number of image types: six names give 6, and the default Primary
    // alone gives 1.
    QTest::newRow("six image types")
        << std::optional<int>()
        << ItemsFilter{.enableImageTypes =
                           QStringList{"Primary", "Backdrop", "Thumb", "Logo", "Banner", "Disc"}}
        << "Recursive=false&Fields=PrimaryImageAspectRatio,ProductionYear,Status,UserData&"
           "EnableTotalRecordCount=true&ImageTypeLimit=6&EnableImageTypes=Primary,Backdrop,Thumb,"
           "Logo,Banner,Disc";
    // A list that is set but empty counts as unset, so neither Genres nor Years goes out.
    QTest::newRow("empty genres and years are not sent")
        << std::optional<int>() << ItemsFilter{.genres = QStringList{}, .years = QList<int>{}}
        << "Recursive=false&Fields=PrimaryImageAspectRatio,ProductionYear,Status,UserData&" +
               kDefaultTail;
    // One filter with a value for each key expected below, apart from the limit and the image
    // settings, so that a single row pins the whole order.
    ItemsFilter all;
    all.parentId = "p";
    all.includeItemTypes = QStringList{"Movie", "Series"};
    all.sortBy = "SortName";
    all.sortOrder = "Ascending";
    // Zero is a real start index once it is set, and it is sent; the rows above leave it unset and
    // send no key.
    all.startIndex = 0;
    all.recursive = true;
    all.fields = QStringList{"Etag"};
    all.isPlayed = true;
    all.isUnplayed = true;
    // Genres are joined with a bar, while item types, years and containers use a comma.
    all.genres = QStringList{"Action", "Drama"};
    all.studios = QStringList{"A"};
    all.years = QList<int>{1999, 2001};
    all.officialRatings = "PG|R";
    all.nameStartsWithOrGreater = "M";
    // For this flag and the ones after it, false is a value of its own: IsDuplicate=false is sent,
    // whereas isPlayed=false adds no filter.
    all.isDuplicate = false;
    all.hasTrailer = true;
    all.hasSpecialFeature = true;
    all.hasThemeSong = false;
    all.hasThemeVideo = false;
    all.hasOverview = true;
    all.isLocked = false;
    all.hasImdbId = true;
    all.hasTmdbId = true;
    all.hasTvdbId = false;
    all.hasSubtitles = true;
    all.is3D = false;
    all.containers = QStringList{"mkv", "mp4"};
    all.videoCodecs = QStringList{"hevc"};
    all.extendedVideoTypes = QStringList{"Hdr10"};
    all.audioCodecs = QStringList{"aac"};
    all.audioLayouts = QStringList{"5.1"};
    all.audioLanguages = QStringList{"eng"};
    all.subtitleCodecs = QStringList{"srt"};
    all.subtitleLanguages = QStringList{"chi"};
    all.minHeight = 720;
    all.maxHeight = 2160;
    all.seriesStatus = "Continuing";
    // The last argument counts microseconds: 6000 is a whole 6 ms and prints as .006, while 6007
    // needs six digits and prints as .006007.
    all.minDateLastSaved = ZirvDateTime::fromUtcFields(2024, 1, 2, 3, 4, 5, 6000);
    all.minDateLastSavedForUser = ZirvDateTime::fromUtcFields(2024, 1, 2, 3, 4, 5, 6007);
    all.enableTotalRecordCount = false;
    QTest::newRow("every key in order")
        << std::optional<int>(50) << all
        << "ParentId=p&IncludeItemTypes=Movie,Series&SortBy=SortName&SortOrder=Ascending&"
           "StartIndex=0&Limit=50&"
           "Recursive=true&Fields=Etag&Filters=IsPlayed,IsUnplayed&Genres=Action|Drama&Studios=A&"
           "Years=1999,2001&"
           "OfficialRatings=PG|R&NameStartsWithOrGreater=M&IsDuplicate=false&HasTrailer=true&"
           "HasSpecialFeature=true&"
           "HasThemeSong=false&HasThemeVideo=false&HasOverview=true&IsLocked=false&HasImdbId=true&"
           "HasTmdbId=true&"
           "HasTvdbId=false&HasSubtitles=true&Is3D=false&Containers=mkv,mp4&VideoCodecs=hevc&"
           "ExtendedVideoTypes=Hdr10&AudioCodecs=aac&AudioLayouts=5.1&AudioLanguages=eng&"
           "SubtitleCodecs=srt&"
           "SubtitleLanguages=chi&MinHeight=720&MaxHeight=2160&SeriesStatus=Continuing&"
           "MinDateLastSaved=2024-01-02T03:04:05.006Z&MinDateLastSavedForUser=2024-01-02T03:04:05."
           "006007Z&"
           "EnableTotalRecordCount=false&ImageTypeLimit=1&EnableImageTypes=Primary";
}

void TstItemsApi::getItemsQuery() {
    QFETCH(std::optional<int>, limit);
    QFETCH(ItemsFilter, filter);
    QFETCH(QString, query);
    auto result = settle(_api->getItems(limit, filter));
    QVERIFY2(!result.failed(), qPrintable(result.errorText()));
    QCOMPARE(_server->requests().first().path(), QStringLiteral("/emby/Users/u1/Items"));
    QCOMPARE(queryOf(_server->requests().first()), query);
}

// The term is one percent-encoded query value, whatever signs it holds.
void TstItemsApi::searchTermReachesTheServerAsTyped_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<QByteArray>("encoded");
    // A literal plus must become %2B and a space %20, since a plus in a query is often read as a
    // space. An unescaped ampersand would end the value early.
    QTest::newRow("plus and ampersand") << "C++ & more" << QByteArray("C%2B%2B%20%26%20more");
    QTest::newRow("hash") << "#1 hits" << QByteArray("%231%20hits");
    QTest::newRow("percent") << "100% pure" << QByteArray("100%25%20pure");
}

void TstItemsApi::searchTermReachesTheServerAsTyped() {
    QFETCH(QString, term);
    QFETCH(QByteArray, encoded);
    settle(_api->searchItems(term));
    const RecordedRequest r = _server->requests().first();
    // The ampersand at the end of the prefix marks the end of the value, so a longer term would
    // not pass. Decoding hides how a term was escaped, hence the raw query here and the decoded
    // value in the next check.
    QVERIFY2(r.rawQuery.startsWith(QByteArray("SearchTerm=" + encoded + '&')),
             r.rawQuery.constData());
    QCOMPARE(r.queryValue("SearchTerm"), std::optional<QString>(term));
}

// Ids are escaped as single path segments: u/1 turns into u%2F1 and ../x?y#z into ..%2Fx%3Fy%23z.
// A slash then adds no segment, and the other two signs do not cut the path short.
void TstItemsApi::idsStayOneSegment() {
    _api->userId = QStringLiteral("u/1");
    settle(_api->getItem(QStringLiteral("../x?y#z")));
    const RecordedRequest r = _server->requests().first();
    QCOMPARE(r.rawPath, QByteArray("/emby/Users/u%2F1/Items/..%2Fx%3Fy%23z"));
    // Had the question mark in the id been sent as it is, the query would begin with y and not
    // with Fields.
    QVERIFY(r.rawQuery.startsWith("Fields="));
}

void TstItemsApi::needsASignedInUser() {
    _api->userId.reset();
    // Both calls return a task of the same result type, so one loop serves them. wait() comes
    // first because the error is not known until the task has ended.
    for (auto* pending : {new PendingTask<api::ItemsResult>(_api->getNextUp()),
                          new PendingTask<api::ItemsResult>(_api->getItems(5))}) {
        pending->wait();
        QCOMPARE(pending->errorText(), QStringLiteral("User not authenticated"));
        delete pending;
    }
    // A userId in the filter stands in for the client's missing one and decides the path.
    auto withUser = settle(_api->getItems(5, ItemsFilter{.userId = QStringLiteral("other")}));
    QVERIFY(!withUser.failed());
    // Three calls but one request: the two that failed stopped before sending.
    QCOMPARE(_server->requestCount(), 1);
    QCOMPARE(_server->requests().first().path(), QStringLiteral("/emby/Users/other/Items"));
}

// The counts, tags and ids checked first are those of the default fake routes, so a change to that
// data must be matched here.
void TstItemsApi::repliesReadIntoModels() {
    auto views = settle(_api->getUserViews());
    QCOMPARE(views.value().size(), 2);
    QCOMPARE(views.value()[1].collectionType, std::optional<QString>("tvshows"));
    QCOMPARE(views.value()[0].imageTag, std::optional<QString>("view-tag-1"));

    auto item = settle(_api->getItemWithChapters(QStringLiteral("m7")));
    QCOMPARE(item.value().id, QStringLiteral("m7"));
    QCOMPARE(item.value().chapters->size(), 4);
    QCOMPARE(item.value().mediaSources->at(0).mediaStreams->size(), 5);
    QCOMPARE(item.value().directors().size(), 1);

    auto latest = settle(_api->getLatestItems());
    QCOMPARE(latest.value().size(), 2);
    auto recs = settle(_api->getMovieRecommendationsStructured());
    QCOMPARE(recs.value().size(), 2);
    QCOMPARE(recs.value()[1].recommendationType,
             api::RecommendationType::hasActorFromRecentlyPlayed);
    QCOMPARE(recs.value()[1].categoryId, 77);
    auto list = settle(_api->getItems(3));
    QCOMPARE(list.value().items.size(), 3);
    QCOMPARE(list.value().totalRecordCount, 3);

    // A list where an object belongs, and an object where a list belongs, give empty results.
    _server->on("GET", "/emby/Users/{userId}/Items/Latest")
        .reply(200, {{"Items", nlohmann::ordered_json::array()}});
    _server->on("GET", "/emby/Shows/NextUp").reply(200, nlohmann::ordered_json::array({1, 2}));
    QVERIFY(settle(_api->getLatestItems()).value().isEmpty());
    auto nextUp = settle(_api->getNextUp());
    QVERIFY(nextUp.value().items.isEmpty());
    QCOMPARE(nextUp.value().totalRecordCount, 0);
}

// The entries are a string, a named object, an object without a name, a number and an empty name.
// getStudios() keeps one result per entry and puts an empty text where it finds no Name, even for
// the plain string. getYears() and getAudioLayouts() also take strings and numbers as text and
// drop what has no name, which leaves 2001, PG and 1999.
void TstItemsApi::namesOfFolders() {
    const nlohmann::ordered_json body = {
        {"Items", nlohmann::ordered_json::array(
                      {"2001", {{"Name", "PG"}}, {{"Id", "x"}}, 1999, {{"Name", ""}}})}};
    _server->on("GET", "/emby/Studios").reply(200, body);
    _server->on("GET", "/emby/Years").reply(200, body);
    _server->on("GET", "/emby/AudioLayouts").reply(200, body);
    QCOMPARE(settle(_api->getStudios()).value(), (QStringList{"", "PG", "", "", ""}));
    QCOMPARE(settle(_api->getYears()).value(), (QStringList{"2001", "PG", "1999"}));
    QCOMPARE(settle(_api->getAudioLayouts()).value(), (QStringList{"2001", "PG", "1999"}));
}

void TstItemsApi::nextEpisode_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");  // "" for nothing
    QTest::newRow("middle") << "ep-2"
                            << "ep-3";
    // The season's list is not in episode order, so the successor must come from sorting by index
    // number and not from the next list position.
    QTest::newRow("first, listed out of order") << "ep-1"
                                                << "ep-2";
    QTest::newRow("last") << "ep-3"
                          << "";
    // An episode that the list does not contain has no successor; that is an empty result, not an
    // error.
    QTest::newRow("missing from the season") << "ep-9"
                                             << "";
}

// getNextEpisode() reads the current item to learn its season, lists the episodes of that season
// and picks the one after the given id.
void TstItemsApi::nextEpisode() {
    QFETCH(QString, current);
    QFETCH(QString, next);
    auto result = settle(_api->getNextEpisode(QStringLiteral("series-1"), current));
    QVERIFY2(!result.failed(), qPrintable(result.errorText()));
    QCOMPARE(result.value().has_value(), !next.isEmpty());
    if (result.value())
        QCOMPARE(result.value()->id, next);
    const RecordedRequest episodes =
        *_server->lastRequest(QStringLiteral("/emby/Shows/series-1/Episodes"));
    QCOMPARE(queryOf(episodes), QStringLiteral("SeasonId=season-1&UserId=u1&Fields=BasicSyncInfo"));
}

// A text reply to getItem() reads as an item with an empty id and not as a failure, even with
// status 404, so a caller can tell only by looking at the item.
void TstItemsApi::textReplyToGetItemGivesAnEmptyItem() {
    _server->on("GET", "/emby/Users/{userId}/Items/{itemId}")
        .replyText(404, QStringLiteral("Not found"));
    auto item = settle(_api->getItem(QStringLiteral("gone")));
    QVERIFY2(!item.failed(), qPrintable(item.errorText()));
    QCOMPARE(item.value().id, QString());
    // No index number counts as 0, so such episodes sort first.
    _server->on("GET", "/emby/Users/{userId}/Items/{itemId}").reply(200, {{"Id", "b"}});
    // The list holds b with number 1, then a without a number. Sorted, a comes first and b follows
    // it; in list order a would be last and have no successor.
    _server->on("GET", "/emby/Shows/{seriesId}/Episodes")
        .reply(200, {{"Items", {{{"Id", "b"}, {"IndexNumber", 1}}, {{"Id", "a"}}}}});
    // The item read answers with id b, yet the search goes by the id passed in: starting from b,
    // the last in order, would give nothing.
    auto next = settle(_api->getNextEpisode(QStringLiteral("s"), QStringLiteral("a")));
    QCOMPARE(next.value()->id, QStringLiteral("b"));
    // The item named no season, so the key is still sent but bare: present, with no value.
    QVERIFY(
        _server->lastRequest(QStringLiteral("/emby/Shows/s/Episodes"))->hasQueryKey("SeasonId"));
    QVERIFY(
        !_server->lastRequest(QStringLiteral("/emby/Shows/s/Episodes"))->queryValue("SeasonId"));
}

// The list itself is well formed, but its Id is a number. A wrong type inside an entry fails the
// call with JsonTypeError, while a wrong container, as in repliesReadIntoModels(), only empties
// the result.
void TstItemsApi::wronglyTypedReplyFails() {
    _server->on("GET", "/emby/Users/{userId}/Items").reply(200, {{"Items", {{{"Id", 5}}}}});
    auto result = settle(_api->getItems(1));
    QVERIFY(result.failed());
    QVERIFY(result.error<JsonTypeError>());
}

ZIRV_TEST_MAIN(TstItemsApi)
#include "tst_items_api.moc"
