/*
 * Runs searches over several fake Emby servers at once and checks how their hits and failures are
 * merged into one list, then checks the image addresses built from such hits. The search service
 * keeps clients and clock pointers between calls, so each test installs its own clocks first and
 * removes clients and clocks afterwards. Time limits are reached by moving a test clock rather
 * than by waiting. A server that hangs, refuses or answers badly shows up as a failed entry in the
 * list and as a log line, while the search task itself succeeds.
 */
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "core/api/emby_api_host.h"
#include "core/api/multi_server_image_helper.h"
#include "core/api/multi_server_search_service.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// The user id is a placeholder in the route, so one handler serves whichever account searches.
// Tests that care about the user look up the request by its full path instead.
const QString kItemsRoute = QStringLiteral("/emby/Users/{userId}/Items");

// One search hit in the server's form (the texts need no escaping).
QByteArray hit(const QString& id, const QString& name, const QString& primaryTag = QString()) {
    // The ServerId written here matches no credentials in the tests. A result item with the id "a"
    // therefore proves that the service put the id of the searched account over the one in the
    // reply.
    QByteArray item = R"({"Name":")" + name.toUtf8() + R"(","Id":")" + id.toUtf8() +
                      R"(","Type":"Movie","ServerId":"reported-by-the-server")";
    // Without a tag the whole ImageTags object is left out, so the item arrives with no primary
    // image.
    if (!primaryTag.isEmpty())
        item += R"(,"ImageTags":{"Primary":")" + primaryTag.toUtf8() + R"("})";
    return item + '}';
}

// A reply listing these hits, with "TotalRecordCount" when `total` is given.
FakeReply hits(const QList<QByteArray>& items, int total = -1) {
    // Joining an empty list gives an empty text, so hits({}) becomes {"Items":[]}, a successful
    // search without hits.
    QByteArray body = R"({"Items":[)" + items.join(',') + ']';
    // The default of -1 leaves the count out, while 0 would still be written.
    if (total >= 0)
        body += R"(,"TotalRecordCount":)" + QByteArray::number(total);
    return FakeReply::rawJson(200, body + '}');
}

// One field of the authorisation header a request carried.
std::optional<QString> authField(const RecordedRequest& request, const QString& field) {
    // A request without the header is treated as an empty one, so the match below fails and the
    // caller gets nullopt.
    const QString header = QString::fromUtf8(request.header("X-Emby-Authorization").value_or(""));
    // The equals sign and quote must follow the name directly, so asking for Device does not pick
    // up DeviceId.
    const QRegularExpression re(QRegularExpression::escape(field) +
                                QStringLiteral("=\"([^\"]*)\""));
    const auto m = re.match(header);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// Defaults serve tests that do not look at the account. Passing nullopt as the user id makes an
// account that cannot search.
ServerSearchCredentials creds(const QString& id, const QString& name, const QString& url,
                              std::optional<QString> token = QStringLiteral("token"),
                              std::optional<QString> userId = QStringLiteral("user")) {
    return {id, name, url, std::move(token), std::move(userId)};
}

// The address of a server that is no longer there: connections are refused.
QString downServerAddress() {
    // The server dies when this function returns, but the address to return is built before that,
    // so the caller gets a valid address with nothing behind it.
    FakeEmbyServer gone;
    return gone.origin();
}

}  // namespace

// QTest calls init before and cleanup after every test function, and once per row for a test with
// a matching _data slot.
class TestMultiServerSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestClock> _limitClock;
    // Second clock handed to the service, beside the one for the time limit. No test advances it;
    // only the limit clock is moved by hand.
    std::unique_ptr<TestClock> _clientClock;

    using Search = PendingTask<QList<ServerSearchResult>>;
    // Starts a search and wraps its task, so a test can poll it with isDone, run it to the end
    // with wait, or read its value. The default token cannot be stopped.
    static Search start(QList<ServerSearchCredentials> list, const QString& query = "matrix",
                        CancelToken cancel = {}) {
        return Search(MultiServerSearchService::searchAll(cancel, query, std::move(list)));
    }

private Q_SLOTS:
    // New clocks for each test, so no timer or elapsed time is carried over from the one before.
    void init() {
        _limitClock = std::make_unique<TestClock>();
        _clientClock = std::make_unique<TestClock>();
        // The service gets plain pointers and the unique_ptr members keep ownership, so cleanup
        // has to take the pointers back before the clocks die.
        MultiServerSearchService::setClocksForTesting(_limitClock.get(), _clientClock.get());
    }
    // The order matters: clients are dropped while their clock still exists, then the service lets
    // go of both clocks, and only then are the clocks destroyed.
    void cleanup() {
        MultiServerSearchService::clearClientsForTesting();
        MultiServerSearchService::setClocksForTesting(nullptr, nullptr);
        _clientClock.reset();
        _limitClock.reset();
    }

    // Four servers in one search: one answers, one hangs, one refuses the connection and one
    // answers without a total. The good answers must survive the other two.
    void slowAndDownServersDoNotHoldBackTheOthers() {
        FakeEmbyServer fast, slow, other;
        // The total of 7 is larger than the two hits sent, which shows later whether the count is
        // read from the reply or taken from the list.
        fast.on("GET", kItemsRoute)
            .reply(hits({hit("m1", "The Matrix", "pa"), hit("m2", "Reloaded")}, 7));
        slow.on("GET", kItemsRoute).hang();
        other.on("GET", kItemsRoute).reply(hits({hit("x", "Matrix Doc")}));
        const QString down = downServerAddress();

        // Set up before the search starts, as the start line is among those checked.
        LogCapture log;
        Search search =
            start({creds("a", "Fast", fast.origin(), "ta", "ua"), creds("b", "Slow", slow.origin()),
                   creds("c", "Down", down), creds("d", "Other", other.origin(), "td", "ud")});
        // Everything but the slow server is settled well inside the limit:
        // only its limit timer is left running.
        QTRY_COMPARE(_limitClock->activeTimers(), 1);
        // The slow server has received its request, so the timer still running belongs to a search
        // that was really sent.
        QCOMPARE(slow.requestCount(), 1);
        QVERIFY(!search.isDone());
        // One step short of the limit must change nothing; the single step after it reaches the
        // limit exactly.
        _limitClock->advance(MultiServerSearchService::searchTimeLimit.count() - 1);
        QVERIFY(!search.isDone());
        _limitClock->advance(1);
        // The timer has fired, but the outcome still has to travel through the event loop, hence
        // the polling check.
        QTRY_VERIFY(search.isDone());
        // Two of the four servers failed, yet the task as a whole did not. Failures are kept in
        // the entries of the list.
        QVERIFY(!search.failed());

        // This reference points into the pending task, so search has to outlive it.
        const QList<ServerSearchResult>& results = search.value();
        QCOMPARE(results.size(), 4);
        // Entries follow the order of the credentials and not the order of completion: the slow
        // server finishes last but stays second.
        QStringList order;
        for (const ServerSearchResult& r : results)
            order << r.serverId;
        QCOMPARE(order, QStringList({"a", "b", "c", "d"}));

        QVERIFY(results[0].success());
        QCOMPARE(results[0].serverName, QStringLiteral("Fast"));
        QCOMPARE(results[0].serverUrl, fast.origin());
        QCOMPARE(results[0].accessToken, QStringLiteral("ta"));
        QCOMPARE(results[0].result->totalRecordCount, 7);
        QCOMPARE(results[0].result->items.size(), 2);
        // Every hit is stamped with the id and name from the credentials, replacing the ServerId
        // in the reply.
        for (const api::MediaItem& item : results[0].result->items) {
            QCOMPARE(item.serverId, QStringLiteral("a"));
            QCOMPARE(item.serverName, QStringLiteral("Fast"));
        }
        QCOMPARE(results[0].result->items[0].primaryImageTag, QStringLiteral("pa"));
        QVERIFY(results[3].success());
        QCOMPARE(results[3].result->items.size(), 1);
        // This reply had no TotalRecordCount, so the number of hits, 1, stands in for it.
        QCOMPARE(results[3].result->totalRecordCount, 1);
        QCOMPARE(results[3].result->items[0].serverId, QStringLiteral("d"));

        // A failed entry still carries the address and token it was started with, so a caller can
        // tell which account it belongs to.
        QVERIFY(!results[1].success());
        QCOMPARE(results[1].serverUrl, slow.origin());
        QVERIFY(!results[2].success());
        QCOMPARE(results[2].accessToken, QStringLiteral("token"));

        // Each server got the search of its own user with its own token.
        const RecordedRequest sent = *fast.lastRequest("/emby/Users/ua/Items");
        // The request was looked up under the path of user ua, so finding it already proves that
        // the right user was searched. Limit shows that a server is asked for at most 50 hits.
        QCOMPARE(sent.queryValue("SearchTerm"), QStringLiteral("matrix"));
        QCOMPARE(sent.queryValue("Limit"), QStringLiteral("50"));
        QCOMPARE(authField(sent, "Token"), QStringLiteral("ta"));
        QCOMPARE(authField(sent, "Device"), EmbyApiHost::defaultDeviceName());
        // The second good server must see its own token; a mix-up between the parallel searches
        // would show here as "ta".
        QCOMPARE(authField(*other.lastRequest("/emby/Users/ud/Items"), "Token"),
                 QStringLiteral("td"));

        QCOMPARE(log.linesContaining(QStringLiteral("跨服搜索开始: 4 个服务器, query=\"matrix\""))
                     .size(),
                 1);
        // The bare prefix is counted first: two lines in all. With one line each for Slow and Down
        // below, none can belong to the servers that answered.
        QCOMPARE(log.linesContaining(QStringLiteral("跨服搜索失败 [")).size(), 2);
        QCOMPARE(log.linesContaining(QStringLiteral("跨服搜索失败 [Slow]: ")).size(), 1);
        QCOMPARE(log.linesContaining(QStringLiteral("跨服搜索失败 [Down]: ")).size(), 1);
    }

    // A refused connection settles by itself: the limit clock is not moved at all here, and the
    // search still ends.
    void oneUnreachableServerGivesOneWarning() {
        FakeEmbyServer first, last;
        first.on("GET", kItemsRoute).reply(hits({hit("1", "One")}));
        last.on("GET", kItemsRoute).reply(hits({}));
        LogCapture log;
        Search search =
            start({creds("1", "First", first.origin()), creds("2", "Gone", downServerAddress()),
                   creds("3", "Last", last.origin())});
        QVERIFY(search.wait());
        const QList<ServerSearchResult>& results = search.value();
        QCOMPARE(results.size(), 3);
        QVERIFY(results[0].success());
        QVERIFY(!results[1].success());
        QCOMPARE(results[1].serverId, QStringLiteral("2"));
        // No hits is a success with an empty list, which must stay distinct from the failed entry
        // above it.
        QVERIFY(results[2].success());
        QVERIFY(results[2].result->items.isEmpty());
        const QStringList warnings = log.linesContaining(QStringLiteral("跨服搜索失败 ["));
        QCOMPARE(warnings.size(), 1);
        // The warning names the server by its display name and then gives the text of the
        // exception.
        QVERIFY(warnings[0].contains(QStringLiteral("跨服搜索失败 [Gone]: ApiException(")));
        // Once a server has settled, its limit timer must be gone, or it would linger until the
        // limit.
        QCOMPARE(_limitClock->activeTimers(), 0);
    }

    // Reaching the limit gives its own message instead of an exception text.
    void theTimeLimitFailureIsLogged() {
        FakeEmbyServer slow;
        slow.on("GET", kItemsRoute).hang();
        LogCapture log;
        Search search = start({creds("s", "Slow", slow.origin())});
        // Waits until the request is out, so that the clock moves while the search is under way.
        QTRY_COMPARE(slow.requestCount(), 1);
        _limitClock->advance(MultiServerSearchService::searchTimeLimit.count());
        QTRY_VERIFY(search.isDone());
        QVERIFY(!search.value()[0].success());
        // The text states the limit in seconds, so a change of searchTimeLimit has to be matched
        // here.
        QCOMPARE(
            log.linesContaining(QStringLiteral("跨服搜索失败 [Slow]: 超过 15 秒未返回")).size(), 1);
    }

    // A stop by the caller ends the wait without the limit clock moving. It is reported like other
    // failures, as an unsuccessful entry.
    void theCallersCancelTokenStopsASlowServer() {
        FakeEmbyServer slow;
        slow.on("GET", kItemsRoute).hang();
        CancelSource cancel;
        Search search = start({creds("s", "Slow", slow.origin())}, "q", cancel.get_token());
        QTRY_COMPARE(slow.requestCount(), 1);
        cancel.request_stop();
        QTRY_VERIFY(search.isDone());
        QVERIFY(!search.value()[0].success());
        // Cancelling has to release the limit timer as well as the request.
        QCOMPARE(_limitClock->activeTimers(), 0);
    }

    // Clients are kept between searches under the pair of server id and address. The DeviceId in
    // the header tells them apart, since each client has its own.
    void oneClientPerServerIdAndAddress() {
        FakeEmbyServer home, moved;
        home.on("GET", kItemsRoute).reply(hits({}));
        moved.on("GET", kItemsRoute).reply(hits({}));

        // The pending task is a temporary that lives to the end of the statement, long enough for
        // wait to finish the search.
        QVERIFY(start({creds("srv", "Home", home.origin(), "t1", "u")}).wait());
        QVERIFY(start({creds("srv", "Home", home.origin(), "t2", "u")}).wait());
        QCOMPARE(home.requestCount(), 2);
        const RecordedRequest firstSent = home.requests()[0];
        const RecordedRequest secondSent = home.requests()[1];
        QCOMPARE(authField(firstSent, "Token"), QStringLiteral("t1"));
        // The second search reuses the client but has to send the token it was given, not the one
        // the client was created with.
        QCOMPARE(authField(secondSent, "Token"), QStringLiteral("t2"));
        // One client, so one device id.
        QCOMPARE(authField(secondSent, "DeviceId"), authField(firstSent, "DeviceId"));
        QCOMPARE(MultiServerSearchService::clientCountForTesting(), 1);

        // The same saved server at a new address gets a client of its own;
        // the new token goes only there.
        QVERIFY(start({creds("srv", "Home", moved.origin(), "t3", "u")}).wait());
        // Still 2: the old address must not see a request, and so not the new token either.
        QCOMPARE(home.requestCount(), 2);
        QCOMPARE(moved.requestCount(), 1);
        QCOMPARE(authField(moved.requests()[0], "Token"), QStringLiteral("t3"));
        QVERIFY(authField(moved.requests()[0], "DeviceId") != authField(firstSent, "DeviceId"));
        QCOMPARE(MultiServerSearchService::clientCountForTesting(), 2);

        // Spellings of one address share its client.
        QVERIFY(start({creds("srv", "Home", home.url() + "/", "t4", "u")}).wait());
        // The address with a slash at its end leads to the client made for the origin, so the home
        // server gets a third request with the first device id and the number of clients stays at
        // 2.
        QCOMPARE(home.requestCount(), 3);
        QCOMPARE(authField(home.requests()[2], "DeviceId"), authField(firstSent, "DeviceId"));
        QCOMPARE(MultiServerSearchService::clientCountForTesting(), 2);
    }

    // An account without a user id is turned down locally. The handler would have answered, so a
    // count of 0 shows that nothing was sent.
    void anAccountWithoutUserFailsBeforeSending() {
        FakeEmbyServer server;
        server.on("GET", kItemsRoute).reply(hits({}));
        LogCapture log;
        Search search = start({creds("n", "NoUser", server.origin(), "t", std::nullopt)});
        QVERIFY(search.wait());
        QVERIFY(!search.value()[0].success());
        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(
            log.linesContaining(QStringLiteral("跨服搜索失败 [NoUser]: User not authenticated"))
                .size(),
            1);
    }

    void aServerInMaintenanceFailsOnlyThatSearch() {
        FakeEmbyServer server;
        // Four maintenance replies cover the first send and its three retries, so the first search
        // uses up all of them and the hit is left for the second search.
        server.on("GET", kItemsRoute)
            .sequence({emby_replies::maintenance(QStringLiteral("升级中")),
                       emby_replies::maintenance(QStringLiteral("升级中")),
                       emby_replies::maintenance(QStringLiteral("升级中")),
                       emby_replies::maintenance(QStringLiteral("升级中")),
                       hits({hit("1", "One")})});
        LogCapture log;
        Search first = start({creds("m", "Busy", server.origin())});
        QVERIFY(first.wait());
        QVERIFY(!first.value()[0].success());
        QCOMPARE(
            log.linesContaining(QStringLiteral("跨服搜索失败 [Busy]: ApiException(maintenance"))
                .size(),
            1);
        // Retried like any 503, since this client never enters maintenance mode.
        QCOMPARE(server.requestCount(), 4);

        // ... so the next search is sent, and succeeds once the server is back.
        Search second = start({creds("m", "Busy", server.origin())});
        // The fifth request gets the hit at the first attempt, which brings the count from 4 to 5.
        QVERIFY(second.wait());
        QVERIFY(second.value()[0].success());
        QCOMPARE(server.requestCount(), 5);
    }

    // With no servers the task is complete as soon as it is started, without the event loop
    // running, and not even the start line is logged.
    void anEmptyListSearchesNothing() {
        LogCapture log;
        Search search = start({});
        QVERIFY(search.isDone());
        QVERIFY(search.value().isEmpty());
        QVERIFY(log.lines().isEmpty());
    }

    void imageUrl_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<std::optional<QString>>("tag");
        QTest::addColumn<QString>("expected");
        using Opt = std::optional<QString>;
        // Cells are wrapped in Opt because QTest requires the type of a cell to be that of its
        // column. Plain literals are fine for the QString column, which QTest converts.
        QTest::newRow("token and tag") << Opt("tok") << Opt("abc")
                                       << "http://media.lan:8096/Items/42/Images/"
                                          "Primary?quality=90&maxWidth=600&tag=abc&api_key=tok";
        // A missing tag drops its parameter entirely.
        QTest::newRow("no tag") << Opt("tok") << Opt()
                                << "http://media.lan:8096/Items/42/Images/Primary?quality=90&"
                                   "maxWidth=600&api_key=tok";
        // A missing token, unlike a missing tag, keeps its parameter with an empty value, so the
        // address ends in "api_key=".
        QTest::newRow("no token") << Opt() << Opt("abc")
                                  << "http://media.lan:8096/Items/42/Images/Primary?quality=90&"
                                     "maxWidth=600&tag=abc&api_key=";
    }
    void imageUrl() {
        QFETCH(std::optional<QString>, token);
        QFETCH(std::optional<QString>, tag);
        QFETCH(QString, expected);
        QCOMPARE(MultiServerImageHelper::getImageUrl(token, "42", "http://media.lan:8096", tag),
                 expected);
    }

    // The server is found by the id stamped on the item, and its address and token from the search
    // results are then used for the image.
    void itemImageUrlUsesTheHitsOwnServer() {
        // Entry b has no result, as after a failed search. Its address and token are still enough
        // to build an image address.
        const QList<ServerSearchResult> results = {
            {"a", "A", "https://a.example", QStringLiteral("ta"), api::ItemsResult{}},
            {"b", "B", "b.example:8096", QStringLiteral("tb"), std::nullopt},
        };
        api::MediaItem item;
        item.id = "7";
        item.primaryImageTag = "p";
        // Moves the item to server b. The address expected below begins with b's address as
        // stored, with no scheme added, and ends with b's token.
        item = item.copyWith("b", "B");
        QCOMPARE(MultiServerImageHelper::getItemImageUrl(item, results),
                 QStringLiteral("b.example:8096/Items/7/Images/Primary?quality=90&maxWidth=600&"
                                "tag=p&api_key=tb"));

        // Three cases that give no address: no image tag, a server id absent from the results, and
        // no server id at all. Each starts from the complete item, so one thing differs at a time.
        api::MediaItem untagged = item;
        untagged.primaryImageTag.reset();
        QCOMPARE(MultiServerImageHelper::getItemImageUrl(untagged, results), std::nullopt);
        api::MediaItem elsewhere = item.copyWith("z", "Z");
        QCOMPARE(MultiServerImageHelper::getItemImageUrl(elsewhere, results), std::nullopt);
        api::MediaItem noServer = item;
        noServer.serverId.reset();
        QCOMPARE(MultiServerImageHelper::getItemImageUrl(noServer, results), std::nullopt);
    }
};

// The setup includes the logger, because the tests read log lines.
ZIRV_TEST_MAIN(TestMultiServerSearch, zirv_test::Setup::PathsAndLogger)
#include "tst_multi_server_search.moc"
