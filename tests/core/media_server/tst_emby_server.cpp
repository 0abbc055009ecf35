/*
 * Drives the server facade against a fake HTTP server, checking the request that goes out and the
 * domain objects that come back. A test typically registers replies on the fake, builds the facade
 * around a client that already holds a token and user id, and settles the returned coroutine task
 * before reading its result. The address tests need no fake, since they compare strings built by
 * the facade with strings built by its client. Replies have to be registered before the call that
 * needs them. Fakes and clients are local to a test, so no state passes from one to the next.
 */
#include <QTest>
#include <functional>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/media_server/emby_server.h"
#include "support/fake_action_routes.h"
#include "support/fake_auth_routes.h"
#include "support/fake_emby_server.h"
#include "support/fake_items_routes.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

using Client = EmbyApi;
using Server = EmbyServer;

// Ends a task without a value and gives its failure text ("" when it succeeded).
QCoro::Task<QString> failureText(QCoro::Task<> task) {
    // Exceptions are turned into text inside the coroutine, so whoever settles it deals with a
    // plain string. The ApiException handler comes first so that its own message() is used before
    // the general what().
    try {
        co_await std::move(task);
    } catch (const ApiException& e) {
        co_return e.message();
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

// Has three outcomes: an empty string for success, the failure text, or "(still pending)" for a
// task that did not finish. The last keeps a hanging task from passing a test that expects an
// empty string, and value() is read only once the task is done.
QString failureOf(QCoro::Task<> task) {
    const auto settled = settle(failureText(std::move(task)));
    return settled.isDone() ? settled.value() : QStringLiteral("(still pending)");
}

// Sets the credentials directly instead of signing in, so no login request appears in the fake's
// record and request counts start at zero. "user1" is the id that shows up in the expected
// /Users/user1/ paths. The client is shared, so a test can keep a handle and watch what the facade
// changes in it.
std::shared_ptr<Client> signedIn(const QString& url) {
    auto client = std::make_shared<Client>(url);
    client->accessToken = QStringLiteral("token");
    client->userId = QStringLiteral("user1");
    return client;
}

// A settled task as lines a table can name: the result described, or its failure.
template <typename T, typename Describe>
QStringList described(QCoro::Task<T> task, Describe describe) {
    // The order of the checks matters: a value can be read only from a task that is done and has
    // not failed. Pending and failed tasks become text lines too, so a mismatch in the table shows
    // the reason in place of a bare difference.
    const PendingTask<T> done = settle(std::move(task));
    if (!done.isDone())
        return {QStringLiteral("(still pending)")};
    if (done.failed())
        return {QStringLiteral("failed: ") + done.errorText()};
    return describe(done.value());
}

// Keeps the order of the items, so comparing ids also checks their order.
QStringList idsOf(const QList<domain::MediaItem>& items) {
    QStringList ids;
    for (const domain::MediaItem& item : items)
        ids << item.id;
    return ids;
}

// Ends with a comma on purpose: the rows append "Taglines" or "Chapters,Taglines" to complete the
// list. The parameter is compared as one string, so the order of the names counts as well.
const QString kItemFields = QStringLiteral(
    "Overview,Genres,People,Studios,CommunityRating,OfficialRating,RunTimeTicks,ProductionYear,"
    "BackdropImageTags,ImageTags,MediaSources,UserData,Path,");

// fromUtcFields gives an optional; the date is a fixed valid one, so it is dereferenced without a
// check. In a query it appears as 2026-01-01T00:00:00.000Z.
ZirvDateTime newYear() {
    return *ZirvDateTime::fromUtcFields(2026, 1, 1);
}

}  // namespace

using Run = std::function<QStringList(EmbyServer&)>;
// Lets a table cell hold a callable. The alias gives the macro a simple name, and the declaration
// stands at global scope because it specialises a Qt template.
Q_DECLARE_METATYPE(Run)

class TestEmbyServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The operations over the real client, called with the facade's own
    // default arguments: the request each sends and what comes back mapped.
    void operationsOverTheClient_data() {
        // A row holds the call to make, the path it must reach, "key=value" pairs that must be in
        // the query, keys that must not be, and the result as text lines. Extra parameters are
        // tolerated unless notSent names them.
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("notSent");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("item") << Run([](EmbyServer& s) {
            return described(s.getItem("m7"), [](auto item) {
                return QStringList{item.id, item.name};
            });
        }) << "/emby/Users/user1/Items/m7"
                              << QStringList{"Fields=" + kItemFields + "Taglines"} << QStringList{}
                              << QStringList{"m7", "Film 1"};
        // Asks the same path as the row above; only the field list differs, with Chapters placed
        // before Taglines. The result gives the number of chapters, not their content.
        QTest::newRow("item with chapters")
            << Run([](EmbyServer& s) {
                   return described(s.getItemWithChapters("m7"), [](auto item) {
                       return QStringList{item.id, QString::number(item.chapters->size())};
                   });
               })
            << "/emby/Users/user1/Items/m7"
            << QStringList{"Fields=" + kItemFields + "Chapters,Taglines"} << QStringList{}
            << QStringList{"m7", "4"};
        // Called without arguments, so the limit of 12 and the Video filter come from defaults. An
        // unset parent or start index must be left out of the query altogether, not sent empty.
        QTest::newRow("resume") << Run([](EmbyServer& s) {
            return described(s.getResumeItems(), idsOf);
        }) << "/emby/Users/user1/Items/Resume"
                                << QStringList{"Limit=12", "MediaTypes=Video"}
                                << QStringList{"ParentId", "StartIndex"} << QStringList{"ep-2"};
        QTest::newRow("next up") << Run([](EmbyServer& s) {
            return described(s.getNextUp(), idsOf);
        }) << "/emby/Shows/NextUp"
                                 << QStringList{"UserId=user1", "Limit=20"} << QStringList{}
                                 << QStringList{"ep-3"};
        // Reaches the same path as "resume" but filters by item type, so MediaTypes must not be
        // sent along. The two types are joined with a comma into one parameter.
        QTest::newRow("resumable") << Run([](EmbyServer& s) {
            return described(s.getResumableItems({"Movie", "Episode"}), idsOf);
        }) << "/emby/Users/user1/Items/Resume"
                                   << QStringList{"IncludeItemTypes=Movie,Episode", "Limit=12"}
                                   << QStringList{"MediaTypes"} << QStringList{"ep-2"};
        // An explicit limit of 6 takes the place of the default 12 seen in the row above.
        QTest::newRow("resumable with a limit") << Run([](EmbyServer& s) {
            return described(s.getResumableItems({"Movie"}, 6), idsOf);
        }) << "/emby/Users/user1/Items/Resume" << QStringList{"IncludeItemTypes=Movie", "Limit=6"}
                                                << QStringList{} << QStringList{"ep-2"};
        QTest::newRow("latest") << Run([](EmbyServer& s) {
            return described(s.getLatestItems("view-1"), idsOf);
        }) << "/emby/Users/user1/Items/Latest"
                                << QStringList{"ParentId=view-1", "Limit=20"} << QStringList{}
                                << QStringList{"movie-1", "movie-2"};
        // Joins id and number with a space, giving lines such as "season-1 1", so one list checks
        // both fields and the order of the seasons.
        QTest::newRow("seasons") << Run([](EmbyServer& s) {
            return described(s.getSeasons("series-1"), [](auto seasons) {
                QStringList out;
                for (const domain::Season& season : seasons)
                    out << season.id + u' ' + QString::number(season.indexNumber);
                return out;
            });
        }) << "/emby/Shows/series-1/Seasons"
                                 << QStringList{"UserId=user1"} << QStringList{}
                                 << QStringList{"season-1 1", "season-2 2"};
        // This row and the next use the same path and differ in the date key: MinDateLastSaved for
        // changes to items, MinDateLastSavedForUser for changes to user data. Each row forbids the
        // other's key. One key is the beginning of the other, so the check has to match whole
        // keys.
        QTest::newRow("changed items")
            << Run([](EmbyServer& s) { return described(s.getChangedItems(newYear()), idsOf); })
            << "/emby/Users/user1/Items"
            << QStringList{"Limit=500", "MinDateLastSaved=2026-01-01T00:00:00.000Z",
                           "EnableTotalRecordCount=false"}
            << QStringList{"MinDateLastSavedForUser"}
            << QStringList{"movie-0", "movie-1", "movie-2"};
        // Asks for UserData alone as its field list, while the date is formatted just as in the
        // row above.
        QTest::newRow("changed user data")
            << Run([](EmbyServer& s) { return described(s.getChangedUserData(newYear()), idsOf); })
            << "/emby/Users/user1/Items"
            << QStringList{"Limit=500", "Fields=UserData",
                           "MinDateLastSavedForUser=2026-01-01T00:00:00.000Z"}
            << QStringList{"MinDateLastSaved"} << QStringList{"movie-0", "movie-1", "movie-2"};
        // The four numbers differ, so a mix-up between the counts would show. The last is not the
        // sum of the others (3 + 2 + 40 = 45, not 46), so itemCount cannot have been added up from
        // those three.
        QTest::newRow("counts") << Run([](EmbyServer& s) {
            return described(s.getItemCounts(), [](auto c) {
                return QStringList{QString::number(c.movieCount), QString::number(c.seriesCount),
                                   QString::number(c.episodeCount), QString::number(c.itemCount)};
            });
        }) << "/emby/Items/Counts"
                                << QStringList{"UserId=user1"} << QStringList{}
                                << QStringList{"3", "2", "40", "46"};
    }
    void operationsOverTheClient() {
        QFETCH(Run, run);
        QFETCH(QString, path);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, notSent);
        QFETCH(QStringList, result);
        // A new fake for each row keeps the request count below limited to this row's call. It is
        // declared before the server and so outlives it.
        FakeEmbyServer fake;
        fake_items::installItems(fake);
        fake_routes::installTv(fake);
        fake_routes::installUserSettings(fake);
        Server server(signedIn(fake.url()));

        // The call has to run before the record is inspected. The result is compared first, so a
        // failed or pending task is reported by its own text and not by a missing request.
        QCOMPARE(run(server), result);
        // Exactly one request may go out, which rules out hidden extra lookups and makes first()
        // the request to check.
        QCOMPARE(fake.requestCount(), 1);
        const RecordedRequest request = fake.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path(), path);
        // Rebuilds the query as "key=value" strings to match the table's form. A parameter without
        // a value is kept as its bare key.
        QStringList query;
        for (const auto& [key, value] : request.query())
            query << (value ? key + u'=' + *value : key);
        for (const QString& pair : sent)
            QVERIFY2(query.contains(pair),
                     qPrintable(pair + QStringLiteral(" in ") + query.join(u'&')));
        // Looks for the key alone, so a forbidden parameter fails the row whatever its value, even
        // an empty one.
        for (const QString& key : notSent)
            QVERIFY2(!request.hasQueryKey(key), qPrintable(key));
    }

    void publicSystemInfoIsCopied() {
        FakeEmbyServer fake;
        fake.on("GET", QStringLiteral("/emby/System/Info/Public"))
            .reply(200, {{"Id", "srv1"},
                         {"ServerName", "Home"},
                         {"Version", "4.8.1.0"},
                         {"LocalAddress", "http://192.168.1.5:8096"},
                         {"WanAddress", "https://emby.example"}});
        Server server(signedIn(fake.url()));
        const auto info = settle(server.getPublicSystemInfo());
        QVERIFY2(info.isDone() && !info.failed(), qPrintable(info.errorText()));
        // The fields are filled by position: id, name, version, local address, then WAN address.
        // Five distinct values make a swap visible, for instance between the two addresses.
        const domain::SystemInfo expected{
            QStringLiteral("srv1"), QStringLiteral("Home"), QStringLiteral("4.8.1.0"),
            QStringLiteral("http://192.168.1.5:8096"), QStringLiteral("https://emby.example")};
        QCOMPARE(info.value(), expected);
    }

    void connectMovesToTheNewAddressKeepingTheUser() {
        FakeEmbyServer first;
        FakeEmbyServer second;
        second.on("GET", QStringLiteral("/emby/System/Info/Public"))
            .reply(200, emby_replies::publicSystemInfo(QStringLiteral("second")));
        // The test keeps its own handle to the client, so it can see that connect changes this
        // very object and does not put another in its place.
        auto client = signedIn(first.url());
        Server server(client);

        QCOMPARE(failureOf(server.connect(second.origin())), QString());
        // connect is given origin(), yet the base address must come out equal to url(), the form
        // used when a client is created. User id and token have to survive the move.
        QCOMPARE(client->baseUrl(), second.url());
        QCOMPARE(client->userId, std::optional<QString>(QStringLiteral("user1")));
        QCOMPARE(client->accessToken, std::optional<QString>(QStringLiteral("token")));
        const auto info = settle(server.getPublicSystemInfo());
        QVERIFY2(info.isDone() && !info.failed(), qPrintable(info.errorText()));
        QCOMPARE(info.value().id, QStringLiteral("second"));
        // After the move the old address must receive nothing, neither from connect nor from the
        // request for system info.
        QCOMPARE(first.requestCount(), 0);

        // An empty address has to fail, and the failure must leave the earlier address in place so
        // that the client stays usable.
        QVERIFY(!failureOf(server.connect(QString())).isEmpty());
        QCOMPARE(client->baseUrl(), second.url());
    }

    void imageUrlDefaultsToPrimary() {
        Server server(signedIn(QStringLiteral("https://emby.example")));
        // C++ takes default arguments from the static type of the object, so calling through the
        // base reference tests the defaults declared on MediaServer, not those on the concrete
        // class.
        MediaServer& media = server;
        const QString url = media.getImageUrl(QStringLiteral("item1"), QStringLiteral("tag1"));
        QVERIFY2(url.contains(QStringLiteral("/Items/item1/Images/Primary")), qPrintable(url));
        QCOMPARE(url,
                 server.api->getOptimizedImageUrl(QStringLiteral("item1"), QStringLiteral("tag1")));
        // The width positions differ: the facade's fourth argument, 1280, is expected as the
        // client's fifth, with the client's fourth left unset.
        const QString backdrop = server.getImageUrl(QStringLiteral("item1"), std::nullopt,
                                                    QStringLiteral("Backdrop"), 1280);
        QCOMPARE(backdrop,
                 server.api->getOptimizedImageUrl(QStringLiteral("item1"), std::nullopt,
                                                  QStringLiteral("Backdrop"), std::nullopt, 1280));
    }

    void streamAddressesAreTheClients() {
        Server server(signedIn(QStringLiteral("https://emby.example")));
        // The last two arguments trade places between the layers: the facade takes 2 and then 600,
        // the client 600 and then 2. Both are integers, so a wrong order would still compile;
        // using two different numbers makes it show up here.
        QCOMPARE(server.getStreamUrl(QStringLiteral("i"), QStringLiteral("mkv"),
                                     QStringLiteral("ms"), QStringLiteral("ps"), 2, 600),
                 server.api->getStreamUrl(QStringLiteral("i"), QStringLiteral("mkv"),
                                          QStringLiteral("ms"), QStringLiteral("ps"), 600, 2));
        // Here the arguments have the same order in both layers, so they pass straight through.
        QCOMPARE(server.getSubtitleStreamUrl(QStringLiteral("i"), QStringLiteral("ms"), 3,
                                             QStringLiteral("srt")),
                 server.api->getSubtitleStreamUrl(QStringLiteral("i"), QStringLiteral("ms"), 3,
                                                  QStringLiteral("srt")));
    }

    void playbackInfoIsMapped() {
        FakeEmbyServer fake;
        // {id} in the registered route is a placeholder, which the request for item1 fills. The
        // extra brace levels in the reply make MediaSources and MediaStreams arrays of objects.
        fake.on("POST", QStringLiteral("/emby/Items/{id}/PlaybackInfo"))
            .reply(200,
                   {{"MediaSources",
                     {{{"Id", "ms1"},
                       {"MediaStreams",
                        {{{"Index", 0}, {"Type", "Video"}}, {{"Index", 1}, {"Type", "Audio"}}}}}}},
                    {"PlaySessionId", "ps1"}});
        Server server(signedIn(fake.url()));
        // Called through the base class, so the optional playback arguments take the defaults
        // declared there.
        MediaServer& media = server;
        const auto info = settle(media.getPlaybackInfo(QStringLiteral("item1")));
        QVERIFY2(info.isDone() && !info.failed(), qPrintable(info.errorText()));
        QCOMPARE(info.value().playSessionId, std::optional<QString>(QStringLiteral("ps1")));
        QCOMPARE(info.value().mediaSources.size(), 1);
        // One video and one audio stream go in as a single list, and they must come out separated.
        QVERIFY(info.value().mediaSources[0].videoStream.has_value());
        QCOMPARE(info.value().mediaSources[0].audioStreams.size(), 1);
    }

    void reportsCarryTheirFields() {
        FakeEmbyServer fake;
        // A 204 reply has no body, so the report calls must succeed without trying to read one.
        fake.on("POST", QStringLiteral("/emby/Sessions/Playing")).reply(FakeReply::empty(204));
        fake.on("POST", QStringLiteral("/emby/Sessions/Playing/Stopped"))
            .reply(FakeReply::empty(204));
        Server server(signedIn(fake.url()));

        // Filled by position: item, media source, position in ticks, play session, play method,
        // audio stream index. The checks below tie each of these to its JSON key.
        PlayStartRequest start{QStringLiteral("item1"), QStringLiteral("ms1"),          1200,
                               QStringLiteral("ps1"),   QStringLiteral("DirectStream"), 2};
        QCOMPARE(failureOf(server.reportPlaybackStart(start)), QString());
        const auto started = fake.lastRequest(QStringLiteral("/emby/Sessions/Playing"));
        QVERIFY(started.has_value());
        const auto body = started->jsonBody();
        // The fallback given to value() differs from the expected value in each of these checks,
        // so a key missing from the body fails instead of passing by default. For the audio index
        // it is -1, as 0 would be a valid stream.
        QCOMPARE(body.value("ItemId", ""), "item1");
        QCOMPARE(body.value("MediaSourceId", ""), "ms1");
        QCOMPARE(body.value("PositionTicks", 0), 1200);
        QCOMPARE(body.value("PlayMethod", ""), "DirectStream");
        QCOMPARE(body.value("AudioStreamIndex", -1), 2);
        QCOMPARE(body.value("PlaySessionId", ""), "ps1");

        // The play session is left unset here, and the report must still go through. Stopping has
        // a path of its own, so it is looked up separately from the start report.
        PlayStopRequest stop{QStringLiteral("item1"), QStringLiteral("ms1"), 9000, std::nullopt};
        QCOMPARE(failureOf(server.reportPlaybackStopped(stop)), QString());
        const auto stopped = fake.lastRequest(QStringLiteral("/emby/Sessions/Playing/Stopped"));
        QVERIFY(stopped.has_value());
        QCOMPARE(stopped->jsonBody().value("PositionTicks", 0), 9000);
    }

    void itemsQuerySendsOnlyWhatItHolds() {
        FakeEmbyServer fake;
        fake.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(200, {{"Items", {{{"Id", "m1"}, {"Name", "Film"}, {"Type", "Movie"}}}},
                         {"TotalRecordCount", 40}});
        Server server(signedIn(fake.url()));
        // Only limit and item types are set. Filters left unset must be missing from the query,
        // since sending something like IsFavorite=false could narrow the result.
        domain::ItemsQuery query;
        query.limit = 10;
        query.itemTypes = QStringList{QStringLiteral("Movie"), QStringLiteral("Series")};
        const auto result = settle(server.getItems(query));
        QVERIFY2(result.isDone() && !result.failed(), qPrintable(result.errorText()));
        QCOMPARE(result.value().totalRecordCount, 40);
        QCOMPARE(result.value().items.size(), 1);
        QCOMPARE(result.value().items[0].type, domain::MediaType::movie);
        const auto sent = fake.lastRequest(QStringLiteral("/emby/Users/user1/Items"));
        QVERIFY(sent.has_value());
        QVERIFY(!sent->hasQueryKey(QStringLiteral("IsFavorite")));
        QVERIFY(!sent->hasQueryKey(QStringLiteral("ParentId")));
        // The two types travel as one comma-separated parameter, in the order they were given.
        QCOMPARE(sent->queryValue(QStringLiteral("IncludeItemTypes")),
                 std::optional<QString>(QStringLiteral("Movie,Series")));
        QCOMPARE(sent->queryValue(QStringLiteral("Limit")),
                 std::optional<QString>(QStringLiteral("10")));
    }

    void connectThenLibrariesUseTheNewAddress() {
        FakeEmbyServer first;
        FakeEmbyServer second;
        second.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .reply(200,
                   {{"Items", {{{"Id", "l1"}, {"Name", "Movies"}, {"CollectionType", "movies"}}}}});
        // The facade starts out on the first fake, which has no routes, and is moved before its
        // first request.
        Server server(signedIn(first.url()));
        QCOMPARE(failureOf(server.connect(second.origin())), QString());
        const auto libraries = settle(server.getLibraries());
        QVERIFY2(libraries.isDone() && !libraries.failed(), qPrintable(libraries.errorText()));
        QCOMPARE(libraries.value().size(), 1);
        QCOMPARE(libraries.value()[0].collectionType, QStringLiteral("movies"));
        // The path still contains user1, so the user id set before the move is used at the new
        // address.
        QVERIFY(second.lastRequest(QStringLiteral("/emby/Users/user1/Views")).has_value());
        QCOMPARE(first.requestCount(), 0);
    }

    void episodeWithoutNumberGetsZero() {
        FakeEmbyServer fake;
        fake.on("GET", QStringLiteral("/emby/Shows/{id}/Episodes"))
            .reply(200, {{"Items", {{{"Id", "e1"}, {"Name", "Special"}, {"SeriesId", "s1"}}}}});
        Server server(signedIn(fake.url()));
        MediaServer& media = server;
        const auto episodes = settle(media.getEpisodes(QStringLiteral("s1")));
        QVERIFY2(episodes.isDone() && !episodes.failed(), qPrintable(episodes.errorText()));
        QCOMPARE(episodes.value().size(), 1);
        QCOMPARE(episodes.value()[0].indexNumber, 0);
    }

    // The language is a segment of the path, not a query parameter, so it cannot simply be
    // dropped. With none given, "all" takes its place; a given code such as "chi" is passed on
    // unchanged.
    void subtitleSearchLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("searched");
        QTest::newRow("none") << ""
                              << "all";
        QTest::newRow("chi") << "chi"
                             << "chi";
    }
    void subtitleSearchLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, searched);
        FakeEmbyServer fake;
        // The reply is a bare array at its top level. array() is spelled out because nlohmann's
        // brace lists can otherwise be taken for an object.
        fake.on("GET", QStringLiteral("/emby/Items/{id}/RemoteSearch/Subtitles/{language}"))
            .reply(
                200,
                nlohmann::ordered_json::array(
                    {{{"Id", "os1"}, {"Name", "x.srt"}, {"ThreeLetterISOLanguageName", "eng"}}}));
        Server server(signedIn(fake.url()));
        domain::SubtitleSearchQuery query;
        // Leaves the optional unset for the empty cell, so the row tests a query without a
        // language and not one with an empty string.
        if (!language.isEmpty()) {
            query.language = language;
        }
        const auto hits = settle(
            server.searchRemoteSubtitles(QStringLiteral("item1"), QStringLiteral("ms1"), query));
        QVERIFY2(hits.isDone() && !hits.failed(), qPrintable(hits.errorText()));
        QCOMPARE(fake.requestCount(), 1);
        QCOMPARE(fake.requests().first().path(),
                 QStringLiteral("/emby/Items/item1/RemoteSearch/Subtitles/") + searched);
        QCOMPARE(hits.value().size(), 1);
        // The hit has just the three-letter code, so that code becomes its language. It is "eng"
        // in both rows, which shows that the value comes from the hit and not from the language
        // searched for.
        QCOMPARE(hits.value()[0].language, std::optional<QString>(QStringLiteral("eng")));
    }

    // An empty object is a successful reply that does not name the new stream. The task then
    // finishes normally with -1, so a caller has to test for that value and cannot rely on a
    // failure; 0 would not do, as it is a valid stream index.
    void downloadWithoutIndexGivesMinusOne() {
        FakeEmbyServer fake;
        fake.on("POST", QStringLiteral("/emby/Items/{id}/RemoteSearch/Subtitles/{subtitleId}"))
            .reply(200, nlohmann::ordered_json::object());
        Server server(signedIn(fake.url()));
        const auto index = settle(server.downloadRemoteSubtitle(
            QStringLiteral("item1"), QStringLiteral("ms1"), QStringLiteral("os1")));
        QVERIFY2(index.isDone() && !index.failed(), qPrintable(index.errorText()));
        QCOMPARE(index.value(), -1);
    }
};

ZIRV_TEST_MAIN(TestEmbyServer)
#include "tst_emby_server.moc"
