/*
 * Checks the item action calls of the Emby client against a fake HTTP server: marks, metadata
 * edits, refresh, identification, remote search, person lookup, change queries and ancestors.
 * init() builds a fresh fixture with default routes for each run, and client() makes an API object
 * bound to it, signed in or not. A test may first replace a route with a refusal or an odd reply,
 * then runs the call and compares the recorded requests. Where it matters, the returned models,
 * error texts or log lines are compared too.
 */
#include <QTest>
#include <QTimeZone>

#include "core/api/item_actions_api_mixin.h"
#include "core/foundation/ordered_json.h"
#include "support/api_failure.h"
#include "support/api_fixture.h"
#include "support/fake_action_routes.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using nlohmann::ordered_json;

// Compares JSON values through their compact text, so a failure shows both.
#define QCOMPARE_JSON(actual, expected)                                        \
    QCOMPARE(QByteArray::fromStdString(nlohmann::ordered_json(actual).dump()), \
             QByteArray::fromStdString(nlohmann::ordered_json(expected).dump()))
using Api = EmbyApiWith<ItemActionsApiMixin>;
using Query = QList<std::pair<QString, std::optional<QString>>>;

// FakeReply must be known to the meta-type system before a data table can have a column of it; two
// tests below fetch whole canned replies that way.
Q_DECLARE_METATYPE(FakeReply)

class TestItemActionsApi : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _fixture;

    // With withUser false the client has no signed-in user, which shows the calls that depend on
    // one. The client talks to the fixture's server, so it must not outlive the fixture.
    std::unique_ptr<Api> client(bool withUser = true) {
        return _fixture->client<Api>({.signedIn = withUser, .deviceId = QStringLiteral("dev-1")});
    }

    // The same hit is the argument of applyIdentification() and, through toJson(), the expected
    // request body. Its name also appears in the log line that refreshAndIdentify() looks for.
    static api::RemoteSearchResult matrixHit() {
        api::RemoteSearchResult hit;
        hit.id = QStringLiteral("TheMovieDb_603");
        hit.name = QStringLiteral("The Matrix");
        hit.year = 1999;
        hit.providerIds = domain::TextMap{{QStringLiteral("Tmdb"), QStringLiteral("603")}};
        hit.searchProviderName = QStringLiteral("TheMovieDb");
        return hit;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. emplace() destroys the old
    // fixture, so request counts start at zero and routes replaced by one row do not reach the
    // next.
    void init() {
        _fixture.emplace();
        fake_routes::installItemActions(_fixture->server);
    }

    // The favorite flag picks the path and the wanted state picks the verb: setting a mark is a
    // POST, clearing it a DELETE on the same path. With both flags false, markPlayed("movie-1",
    // false) must send DELETE to PlayedItems/movie-1.
    void marks_data() {
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("played") << false << true << QByteArray("POST")
                                << QByteArray("/emby/Users/user-1/PlayedItems/movie-1");
        QTest::newRow("unplayed") << false << false << QByteArray("DELETE")
                                  << QByteArray("/emby/Users/user-1/PlayedItems/movie-1");
        QTest::newRow("favourite") << true << true << QByteArray("POST")
                                   << QByteArray("/emby/Users/user-1/FavoriteItems/movie-1");
        QTest::newRow("not favourite") << true << false << QByteArray("DELETE")
                                       << QByteArray("/emby/Users/user-1/FavoriteItems/movie-1");
    }
    void marks() {
        QFETCH(bool, favorite);
        QFETCH(bool, on);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        auto api = client();
        const QString id = QStringLiteral("movie-1");
        auto done = settleVoid(favorite ? api->toggleFavorite(id, on) : api->markPlayed(id, on));
        QVERIFY2(!done.failed(), qPrintable(done.errorText()));
        QCOMPARE(_fixture->server.requestCount(), 1);
        const RecordedRequest r = _fixture->server.requests().first();
        QCOMPARE(r.method, method);
        QCOMPARE(r.rawPath, path);
        // Verb and path carry the whole mark, so nothing may go along in the query or the body.
        QVERIFY(r.rawQuery.isEmpty());
        QVERIFY(r.body.isEmpty());
    }

    // Every action the screens show as done once it returns.
    void refusedActionsRaise_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        // Of these statuses only 403 has a kind of its own; the other three share requestFailed.
        // The enum passes through the table as an int, and the caught kind is cast the same way.
        QTest::newRow("403") << 403 << int(NetworkErrorType::permissionDenied);
        QTest::newRow("404") << 404 << int(NetworkErrorType::requestFailed);
        QTest::newRow("400") << 400 << int(NetworkErrorType::requestFailed);
        QTest::newRow("415") << 415 << int(NetworkErrorType::requestFailed);
    }
    void refusedActionsRaise() {
        QFETCH(int, status);
        QFETCH(int, kind);
        // Both verbs are refused on these routes, since clearing a mark is a DELETE.
        for (const char* route : {"/emby/Users/{userId}/PlayedItems/{itemId}",
                                  "/emby/Users/{userId}/FavoriteItems/{itemId}"}) {
            _fixture->server.on("POST", QString::fromLatin1(route))
                .replyText(status, QStringLiteral("refused"));
            _fixture->server.on("DELETE", QString::fromLatin1(route))
                .replyText(status, QStringLiteral("refused"));
        }
        // Only POST is refused here. The GET that updateItemMetadata() makes first still returns
        // the item, so for that call the refusal hits the save and not the read.
        for (const char* route :
             {"/emby/Items/{itemId}", "/emby/Items/{itemId}/Refresh",
              "/emby/Items/RemoteSearch/Apply/{itemId}", "/emby/Library/Refresh"}) {
            _fixture->server.on("POST", QString::fromLatin1(route))
                .replyText(status, QStringLiteral("refused"));
        }
        auto api = client();
        const QString id = QStringLiteral("movie-1");
        // settleVoid() gives each void action the same PendingTask<bool> type, so all eight calls
        // fit one list and go through the same checks.
        QList<PendingTask<bool>> tasks = {
            settleVoid(api->markPlayed(id, true)),
            settleVoid(api->markPlayed(id, false)),
            settleVoid(api->toggleFavorite(id, true)),
            settleVoid(api->toggleFavorite(id, false)),
            settleVoid(api->updateItemMetadata(id, {{"Name", "New"}})),
            settleVoid(api->refreshMetadata(id, true, false)),
            settleVoid(api->applyIdentification(id, matrixHit(), false)),
            settleVoid(api->refreshLibrary()),
        };
        for (PendingTask<bool>& t : tasks) {
            const ApiException e = failure(t);
            QCOMPARE(int(e.kind()), kind);
            // The status has to travel with the kind: 400, 404 and 415 all give requestFailed and
            // differ only in this number.
            QCOMPARE(e.statusCode(), std::optional<int>(status));
        }
    }

    // An edit is a read, a merge and a save of the whole item: updateItemMetadata() fetches the
    // JSON, lays the changes over it and posts everything back. Fields the client has no model for
    // must come through untouched, or they would be missing from the saved body.
    void metadataEditKeepsWhatTheClientDoesNotModel() {
        auto api = client();
        // The capture has to exist before the call, because the success line is written while the
        // call runs.
        LogCapture log;
        const ordered_json changes = {{"Name", "Matrix"},
                                      {"Overview", "New overview"},
                                      {"Genres", ordered_json::array({"Action"})}};
        auto done = settleVoid(api->updateItemMetadata(QStringLiteral("movie-1"), changes));
        QVERIFY2(!done.failed(), qPrintable(done.errorText()));
        QCOMPARE(_fixture->server.requestCount(), 2);

        const RecordedRequest read = _fixture->server.requests().at(0);
        QCOMPARE(read.method, QByteArray("GET"));
        QCOMPARE(read.rawPath, QByteArray("/emby/Users/user-1/Items/movie-1"));
        // A field the read does not ask for could be missing from the reply, and then from the
        // save as well.
        QCOMPARE(read.queryValue(QStringLiteral("Fields")), ItemActionsApiMixin::itemFields());

        const RecordedRequest save = _fixture->server.requests().at(1);
        QCOMPARE(save.method, QByteArray("POST"));
        QCOMPARE(save.rawPath, QByteArray("/emby/Items/movie-1"));
        // Assigning to an existing key keeps its place in ordered_json, while a new key goes to
        // the end, so the text comparison also pins the key order.
        ordered_json expected = fake_routes::movieItem();
        expected["Name"] = "Matrix";
        expected["Overview"] = "New overview";
        expected["Genres"] = ordered_json::array({"Action"});
        QCOMPARE_JSON(save.jsonBody(), expected);
        // LockedFields is not among the changes, so its old value has to survive the round trip.
        QCOMPARE_JSON(save.jsonBody()["LockedFields"], ordered_json::array({"Cast"}));
        QCOMPARE(log.linesContaining(QStringLiteral("元数据已更新: movie-1")).size(), 1);
    }

    // Two ways for the read to yield no item: an error status, and a 200 whose body is plain text.
    // Each has its own message.
    void metadataEditWithoutTheItemPostsNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << 404
                             << QStringLiteral("请求失败：The server replied with status 404.");
        QTest::newRow("200 text") << 200 << QStringLiteral("获取项目信息失败");
    }
    // With no item to merge into, a save would hold nothing but the changed fields. The edit must
    // stop after the read, which the final count of one request proves.
    void metadataEditWithoutTheItemPostsNothing() {
        QFETCH(int, status);
        QFETCH(QString, error);
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .replyText(status, QStringLiteral("Item not found"));
        auto api = client();
        auto done = settleVoid(api->updateItemMetadata(QStringLiteral("movie-1"), {{"Name", "X"}}));
        QVERIFY(done.failed());
        QCOMPARE(done.errorText().isEmpty(), false);
        // The 404 surfaces as an ApiException, so its message() is compared; for the 200 row only
        // the error text is pinned, not the type.
        if (status == 404)
            QCOMPARE(done.error<ApiException>()->message(), error);
        else
            QCOMPARE(done.errorText(), error);
        QCOMPARE(_fixture->server.requestCount(), 1);
    }

    // All three calls run on a client without a user: none of their paths contains a user id, so
    // they must not demand one. They share one client and one log capture, and each check takes
    // the newest request with last().
    void refreshAndIdentify() {
        auto api = client(false);
        LogCapture log;
        // The arguments true, false become ReplaceAllMetadata=true and ReplaceAllImages=false,
        // although the query lists images first. Because the two values differ, a swap would fail
        // the comparison below.
        QVERIFY(!settleVoid(api->refreshMetadata(QStringLiteral("movie-1"), true, false)).failed());
        RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Items/movie-1/Refresh"));
        QCOMPARE(r.query(), (Query{{"Recursive", QStringLiteral("true")},
                                   {"ImageRefreshMode", QStringLiteral("FullRefresh")},
                                   {"MetadataRefreshMode", QStringLiteral("FullRefresh")},
                                   {"ReplaceAllImages", QStringLiteral("false")},
                                   {"ReplaceAllMetadata", QStringLiteral("true")}}));
        QVERIFY(r.body.isEmpty());
        QCOMPARE(log.linesContaining(QStringLiteral("元数据刷新已提交: movie-1")).size(), 1);

        // The flag after the hit becomes the only query key; the hit itself travels as the body.
        QVERIFY(!settleVoid(api->applyIdentification(QStringLiteral("movie-1"), matrixHit(), true))
                     .failed());
        r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Items/RemoteSearch/Apply/movie-1"));
        QCOMPARE(r.rawQuery, QByteArray("ReplaceAllImages=true"));
        QCOMPARE_JSON(r.jsonBody(), matrixHit().toJson());
        QCOMPARE(
            log.linesContaining(QStringLiteral("识别结果已应用: movie-1 -> The Matrix")).size(), 1);

        QVERIFY(!settleVoid(api->refreshLibrary()).failed());
        r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Library/Refresh"));
        // The library scan posts an empty JSON object, while the item refresh above posts no body
        // at all.
        QCOMPARE(r.body, QByteArray("{}"));
        QCOMPARE(log.linesContaining(QStringLiteral("Library scan initiated")).size(), 1);
    }

    // Maps the item's type to the search route. An Episode is searched as a Series. Whatever is
    // not matched falls back to Movie: MusicVideo, a missing type, and also "series", because the
    // match is case-sensitive.
    void remoteSearchByType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("movie") << QStringLiteral("Movie")
                               << QByteArray("/emby/Items/RemoteSearch/Movie");
        QTest::newRow("series") << QStringLiteral("Series")
                                << QByteArray("/emby/Items/RemoteSearch/Series");
        QTest::newRow("episode") << QStringLiteral("Episode")
                                 << QByteArray("/emby/Items/RemoteSearch/Series");
        QTest::newRow("album") << QStringLiteral("MusicAlbum")
                               << QByteArray("/emby/Items/RemoteSearch/MusicAlbum");
        QTest::newRow("artist") << QStringLiteral("MusicArtist")
                                << QByteArray("/emby/Items/RemoteSearch/MusicArtist");
        QTest::newRow("game") << QStringLiteral("Game")
                              << QByteArray("/emby/Items/RemoteSearch/Game");
        QTest::newRow("box set") << QStringLiteral("BoxSet")
                                 << QByteArray("/emby/Items/RemoteSearch/BoxSet");
        QTest::newRow("person") << QStringLiteral("Person")
                                << QByteArray("/emby/Items/RemoteSearch/Person");
        QTest::newRow("music video")
            << QStringLiteral("MusicVideo") << QByteArray("/emby/Items/RemoteSearch/Movie");
        QTest::newRow("lower case")
            << QStringLiteral("series") << QByteArray("/emby/Items/RemoteSearch/Movie");
        QTest::newRow("no type") << QString() << QByteArray("/emby/Items/RemoteSearch/Movie");
    }
    // searchRemoteMetadata() takes no type argument. It reads the item first and picks the route
    // from its Type, so each row puts its type into the item that the fake server returns.
    void remoteSearchByType() {
        QFETCH(QString, type);
        QFETCH(QByteArray, path);
        ordered_json item = fake_routes::movieItem();
        // A null QString marks the row without a type: the key is removed altogether, not set to
        // an empty text.
        if (type.isNull())
            item.erase("Type");
        else
            item["Type"] = type.toStdString();
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .reply(200, item);
        auto api = client();
        auto hits =
            settle(api->searchRemoteMetadata(QStringLiteral("movie-1"), QStringLiteral("Matrix")));
        QVERIFY2(!hits.failed(), qPrintable(hits.errorText()));
        const RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, path);
        // Only the name was passed, so year, language and country must leave no empty keys in
        // SearchInfo.
        QCOMPARE(r.body, QByteArray(R"({"ItemId":"movie-1","SearchInfo":{"Name":"Matrix"}})"));
        QCOMPARE(hits.value().size(), 1);
        QCOMPARE(hits.value().first().id, QStringLiteral("TheMovieDb_603"));
    }

    // The optional arguments follow the name in a fixed order, and the year stays a number: 1999
    // gives "Year":1999 without quotes. The body is compared as bytes, so order and types both
    // count.
    void remoteSearchWithEverything() {
        auto api = client();
        settle(api->searchRemoteMetadata(QStringLiteral("movie-1"), QStringLiteral("Matrix"), 1999,
                                         QStringLiteral("en"), QStringLiteral("US")));
        QCOMPARE(_fixture->server.requests().last().body,
                 QByteArray(R"({"ItemId":"movie-1","SearchInfo":{"Name":"Matrix","Year":1999,)"
                            R"("MetadataLanguage":"en","MetadataCountryCode":"US"}})"));
        // A 200 reply that contains no list of hits reads as an empty result.
        _fixture->server.on("POST", QStringLiteral("/emby/Items/RemoteSearch/Movie"))
            .reply(200, {{"Items", 1}});
        QVERIFY(settle(api->searchRemoteMetadata(QStringLiteral("movie-1"), QStringLiteral("M")))
                    .value()
                    .isEmpty());
    }

    // Each of these calls needs the user id for the path of its first request;
    // searchRemoteMetadata() needs it for its item read. Without a user they must fail before
    // sending anything, hence the count of zero at the end.
    void whatNeedsAUser() {
        auto api = client(false);
        const QString id = QStringLiteral("movie-1");
        QCOMPARE(settleVoid(api->markPlayed(id, true)).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settleVoid(api->toggleFavorite(id, true)).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settleVoid(api->updateItemMetadata(id, {{"Name", "X"}})).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settle(api->searchRemoteMetadata(id, QStringLiteral("X"))).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settle(api->getPerson(QStringLiteral("p-1"))).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(_fixture->server.requestCount(), 0);
    }

    // getPerson() first reads the person as a single item. When that is refused, it asks the item
    // list with Ids set to the same id. An empty list still yields a person, with the requested id
    // and an empty name.
    void personFallsBackToIds() {
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .replyText(404, QStringLiteral("no"));
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(200, {{"Items", ordered_json::array()}});
        auto api = client();
        auto person = settle(api->getPerson(QStringLiteral("p-1")));
        QVERIFY2(!person.failed(), qPrintable(person.errorText()));
        QCOMPARE(person.value().id, QStringLiteral("p-1"));
        QCOMPARE(person.value().name, QString());
        QCOMPARE(_fixture->server.requests().last().queryValue(QStringLiteral("Ids")),
                 QStringLiteral("p-1"));

        // The 404 on the single item stays in force, so the second lookup takes the same fallback,
        // this time with an entry to read the name from.
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(200,
                   {{"Items", ordered_json::array({{{"Id", "p-1"}, {"Name", "Keanu Reeves"}}})}});
        QCOMPARE(settle(api->getPerson(QStringLiteral("p-1"))).value().name,
                 QStringLiteral("Keanu Reeves"));
    }

    // The two calls differ only in the name of the time key and in the fields. The user data call
    // filters by MinDateLastSavedForUser and asks for UserData alone.
    void changedSince_data() {
        QTest::addColumn<bool>("userData");
        QTest::addColumn<QString>("timeKey");
        QTest::addColumn<QString>("fields");
        QTest::newRow("user data")
            << true << QStringLiteral("MinDateLastSavedForUser") << QStringLiteral("UserData");
        QTest::newRow("items")
            << false << QStringLiteral("MinDateLastSaved")
            << QStringLiteral(
                   "PrimaryImageAspectRatio,ProductionYear,Status,UserData,MediaSources,Overview");
    }
    void changedSince() {
        QFETCH(bool, userData);
        QFETCH(QString, timeKey);
        QFETCH(QString, fields);
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(200, {{"Items", ordered_json::array({fake_routes::movieItem()})}});
        auto api = client();
        // 14:30 at UTC+2 is 12:30 UTC.
        const ZirvDateTime local = ZirvDateTime::fromQDateTime(
            QDateTime(QDate(2026, 1, 1), QTime(14, 30, 0, 250), QTimeZone(7200)));
        // The time must arrive in UTC, marked with Z and with its fraction kept: 250 ms is written
        // as .250.
        auto result = settle(userData ? api->getUserDataChangedSince(local)
                                      : api->getItemsChangedSince(local));
        QVERIFY2(!result.failed(), qPrintable(result.errorText()));
        QCOMPARE(result.value().items.size(), 1);
        const RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Users/user-1/Items"));
        // A stable order, so the reconciliation can read a long window page by page.
        QCOMPARE(r.query(), (Query{{"SortBy", QStringLiteral("DateCreated,SortName")},
                                   {"SortOrder", QStringLiteral("Ascending")},
                                   {"StartIndex", QStringLiteral("0")},
                                   {"Limit", QStringLiteral("500")},
                                   {"Recursive", QStringLiteral("true")},
                                   {"Fields", fields},
                                   {timeKey, QStringLiteral("2026-01-01T12:30:00.250Z")},
                                   {"EnableTotalRecordCount", QStringLiteral("false")},
                                   {"ImageTypeLimit", QStringLiteral("1")},
                                   {"EnableImageTypes", QStringLiteral("Primary")}}));
    }

    // Each row spoils the reply to the fallback request: two error statuses, an entry whose Name
    // is a number, and a body that is not JSON.
    void personFallbackNeverFails_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("server error") << FakeReply::text(500, QStringLiteral("boom"));
        QTest::newRow("refused") << FakeReply::text(403, QStringLiteral("no"));
        QTest::newRow("wrongly typed person")
            << FakeReply::json(200, {{"Items", ordered_json::array({{{"Name", 5}}})}});
        QTest::newRow("not json") << FakeReply::html(200, QStringLiteral("<html></html>"));
    }
    // The single item read ends in 404, so the spoiled reply hits the fallback. Even then the
    // caller gets a person with the requested id and no name. The count of two shows one try per
    // route and no retry.
    void personFallbackNeverFails() {
        QFETCH(FakeReply, reply);
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .replyText(404, QStringLiteral("no"));
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items")).reply(reply);
        auto api = client();
        auto person = settle(api->getPerson(QStringLiteral("p-1")));
        QVERIFY2(!person.failed(), qPrintable(person.errorText()));
        QCOMPARE(person.value().id, QStringLiteral("p-1"));
        QCOMPARE(person.value().name, QString());
        QCOMPARE(_fixture->server.requestCount(), 2);
    }

    // A refusal counts as having no ancestors: 404 and 400 give an empty list and no error,
    // whereas the actions in refusedActionsRaise() raise on the same statuses.
    void ancestors_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("count");
        QTest::newRow("list") << FakeReply::json(
                                     200, ordered_json::array({{{"Id", "lib-1"},
                                                                {"Name", "Movies"},
                                                                {"CollectionType", "movies"}}}))
                              << 1;
        QTest::newRow("not found") << FakeReply::text(404, QStringLiteral("no")) << 0;
        QTest::newRow("bad request") << FakeReply::text(400, QStringLiteral("bad")) << 0;
    }
    void ancestors() {
        QFETCH(FakeReply, reply);
        QFETCH(int, count);
        _fixture->server.on("GET", QStringLiteral("/emby/Items/{itemId}/Ancestors")).reply(reply);
        auto api = client();
        auto list = settle(api->getItemAncestors(QStringLiteral("movie-1")));
        QVERIFY2(!list.failed(), qPrintable(list.errorText()));
        QCOMPARE(list.value().size(), count);
        // The user travels in the query of the one ancestors route the server has.
        QCOMPARE(_fixture->server.requestCount(), 1);
        const RecordedRequest r = _fixture->server.requests().first();
        QCOMPARE(r.rawPath, QByteArray("/emby/Items/movie-1/Ancestors"));
        QCOMPARE(r.rawQuery, QByteArray("UserId=user-1"));
    }
};

ZIRV_TEST_MAIN(TestItemActionsApi, zirv_test::Setup::PathsAndLogger)
#include "tst_item_actions_api.moc"
