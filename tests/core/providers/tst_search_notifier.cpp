/*
 * Runs the search notifier against fake servers on a clock that the tests move, and checks what it
 * sends, publishes, logs and caches. One route of the main server answers both searches and
 * suggestion requests, and a test changes the answers by replacing _searchReply or _sampleReply.
 * The first read of the notifier leads to a load of suggestions, so the tests let that load settle
 * before they start their own steps and logs. Searches then go either to the active server or, on
 * the aggregate tab, to the signed-in servers.
 */
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "core/api/emby_api.h"
#include "core/api/multi_server_search_service.h"
#include "core/cache/app_database.h"
#include "core/cache/source_context.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/search_notifier.h"
#include "core/providers/server_config_providers.h"
#include "core/utils/app_localizations.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;

// The route has a placeholder and so serves any user, while kItemsPath names user-1, the user that
// init signs in. Recorded requests are looked up by the full path.
const QString kItemsRoute = QStringLiteral("/emby/Users/{userId}/Items");
const QString kItemsPath = QStringLiteral("/emby/Users/user-1/Items");

// The id doubles as the name, so the tests can tell hits apart by id alone.
Json hit(const QString& id) {
    return Json{{"Id", id.toStdString()}, {"Name", id.toStdString()}, {"Type", "Movie"}};
}

FakeReply hitsReply(const QStringList& ids) {
    Json items = Json::array();
    for (const QString& id : ids)
        items.push_back(hit(id));
    return FakeReply::json(200, Json{{"Items", items}, {"TotalRecordCount", ids.size()}});
}

// Names each hit after the request it answers: "<term>|<types>", "all" for
// a search without types.
FakeReply echo(const RecordedRequest& request) {
    // A search for "heat" with the type Movie gives the hit "heat|Movie", one without a type
    // "heat|all". The id alone thus shows which of the parallel requests filled a result.
    const QString term = request.queryValue(QStringLiteral("SearchTerm")).value_or(QString());
    const QString types =
        request.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QStringLiteral("all"));
    return hitsReply({term + u'|' + types});
}

// Searches and suggestion requests share one path; the SearchTerm key is what tells them apart.
bool isSearch(const RecordedRequest& request) {
    return request.hasQueryKey(QStringLiteral("SearchTerm"));
}

// The default path covers user-1 only. Searches made for another user need that user's path, such
// as the one with user-b on the second server.
QList<RecordedRequest> searchesAt(const FakeEmbyServer& server, const QString& path = kItemsPath) {
    QList<RecordedRequest> found;
    for (const RecordedRequest& r : server.requestsTo(path)) {
        if (isSearch(r))
            found << r;
    }
    return found;
}

// No result and a result without items both give an empty list. Where the difference matters, a
// test has to check the optional itself.
QStringList idsOf(const std::optional<api::ItemsResult>& result) {
    QStringList ids;
    if (result) {
        for (const api::MediaItem& item : result->items)
            ids << item.id;
    }
    return ids;
}

// Every state the notifier publishes, in order.
class StateLog {
public:
    // Records from here on: the state at the time of construction is not in the list. Each entry
    // is a copy taken while the signal is handled, so later changes do not alter it.
    explicit StateLog(SearchNotifier& notifier) {
        QObject::connect(&notifier, &NotifierBase::stateChanged, &_context,
                         [this, &notifier] { states << notifier.state(); });
    }
    QList<SearchState> states;

private:
    // Ends the connection when the log goes. As the last member it is destroyed first, so no
    // signal can reach the list after the list is gone.
    QObject _context;
};

}  // namespace

// The fixture is made anew for each row, and the helpers below reach the notifier and the database
// through its scope, so they work only between init and cleanup.
class TestSearchNotifier : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    // Numbers the default suggestion replies from 1. "sample-2" on screen therefore means that the
    // server was asked a second time.
    int _samples = 0;
    // Replies to the active server's searches; suggestions get "sample-<n>".
    std::function<FakeReply(const RecordedRequest&)> _searchReply = echo;
    // When set, it is asked first; a nullopt from it falls back to the numbered sample.
    std::function<std::optional<FakeReply>(const RecordedRequest&)> _sampleReply;

    // The first call makes the notifier, and its load of suggestions follows without a further
    // call. A cached entry that this load should find has to be stored, and aged, before.
    SearchNotifier& notifier() { return _f->scope().read(searchProvider); }
    AppDatabase& database() { return _f->scope().read(databaseProvider); }
    // The entry's key below the prefix of the cache's current server.
    RowKey suggestionsKey(const QString& server = QStringLiteral("a"),
                          const QString& user = QStringLiteral("user-1")) {
        // The key depends on both server and user; the defaults are the pair that init sets up.
        return rowKey(SearchNotifier::suggestionsBaseKey(), RowOwner{server, user});
    }
    int sampleRequests() const {
        int count = 0;
        for (const RecordedRequest& r : _f->server.requests()) {
            // The random order marks a suggestion request; the searches counted by searchesAt are
            // told by their term instead.
            count += r.queryValue(QStringLiteral("SortBy")) == QStringLiteral("Random") ? 1 : 0;
        }
        return count;
    }
    // Runs a search to its end.
    void searchFor(const QString& query) { QVERIFY(settleVoid(notifier().search(query)).isDone()); }
    // Both conditions are needed. The loading flag is still false right after the creation, before
    // the load has begun, and during a reload the old suggestions can still be there.
    void suggestionsSettled() {
        QTRY_VERIFY(notifier().state().suggestions && !notifier().state().isLoadingSuggestions);
    }
    // The interface language, read as start-up reads it (before the failure
    // that is worded in it).
    void chooseLanguage(const QString& code) {
        // The setting is written before the provider loads, since the load is what picks it up.
        _f->settings.config().setString(QStringLiteral("app_locale"), code);
        resultOf(_f->scope().read(localeProvider).ensureLoaded());
    }
    // Saves the servers anew; `signedIn` ones get a sign-in of their own.
    void saveServers(const QList<domain::ServerConfig>& servers, const QStringList& signedIn) {
        _f->saveServers(servers);
        for (const domain::ServerConfig& s : servers) {
            // Entry "a" is left out because init has already signed it in. The others get names
            // made from the id: "b" gets token-b and user-b, so its searches arrive under user-b's
            // path.
            if (signedIn.contains(s.id) && s.id != QStringLiteral("a"))
                _f->storeSignIn(s.id, QStringLiteral("token-") + s.id,
                                QStringLiteral("user-") + s.id);
        }
        // Comes last, so that the refreshed list is read with the servers and their sign-ins in
        // place.
        _f->scope().read(serverConfigsProvider).refresh();
    }
    // The id names the saved entry, serverId the server behind it. Two entries with the same
    // serverId count as one server for the aggregate search.
    static domain::ServerConfig entry(const QString& id, const FakeEmbyServer& server,
                                      std::optional<QString> serverId) {
        return SignInFixture::entry(id, server.origin(), std::move(serverId));
    }

private Q_SLOTS:
    void init() {
        // One test object serves all rows, so the counter and the reply functions have to be put
        // back by hand. A function left by an earlier test could also refer to local variables
        // that no longer exist.
        _samples = 0;
        _searchReply = echo;
        _sampleReply = nullptr;
        _f.emplace();
        _f->signedInAtStart();
        // As start-up does from "active_server_id".
        _f->context().init(QStringLiteral("a"));
        // The setter is static while the clock belongs to the fixture, so cleanup has to set both
        // pointers back to null.
        MultiServerSearchService::setClocksForTesting(&_f->clock, &_f->clock);
        // The database takes its time from the same clock, so advancing it also ages the cached
        // entries. The lambda holds the clock's address, which is valid for as long as the fixture
        // is.
        database().setClock([clock = &_f->clock] {
            return ZirvDateTime::fromMillisecondsSinceEpoch(clock->now().toMSecsSinceEpoch(), true);
        });
        // The handler reads the two reply functions at each request, not now, so a test can
        // replace them after init. Searches are sorted out first, so _sampleReply never gets one.
        _f->server.on("GET", kItemsRoute).handle([this](const RecordedRequest& r) {
            if (isSearch(r))
                return _searchReply(r);
            if (_sampleReply) {
                if (std::optional<FakeReply> reply = _sampleReply(r))
                    return *reply;
            }
            return hitsReply({QStringLiteral("sample-") + QString::number(++_samples)});
        });
        // The client of the active entry, signed in as its stored sign-in says.
        pointApiAt(_f->scope(), _f->server.origin());
        // The user id becomes part of the request path and has to match the one in kItemsPath, or
        // searchesAt would find nothing.
        _f->api().accessToken = QStringLiteral("token-1");
        _f->api().userId = QStringLiteral("user-1");
    }
    void cleanup() {
        // The search service's clients are reached through a static call and do not go with the
        // fixture, so they are cleared here for the next row.
        MultiServerSearchService::clearClientsForTesting();
        _f.reset();
        MultiServerSearchService::setClocksForTesting(nullptr, nullptr);
    }

    // --- the active server -------------------------------------------------------------------

    // Three requests at once, bare, "Movie" and "Series", the query sent and
    // kept as typed; the tab only picks which result shows.
    void oneSearchSendsThreeRequests_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("a word") << "heat";
        QTest::newRow("spaces around it") << " heat ";
        // These characters have a meaning in a URL: a bare & would end the term, # would start the
        // fragment, and + can be read as a space. The term arrives whole only if it is encoded.
        QTest::newRow("signs") << "C++ & #1 100%";
    }
    void oneSearchSendsThreeRequests() {
        QFETCH(QString, query);
        SearchNotifier& search = notifier();
        suggestionsSettled();
        LogCapture log;
        searchFor(query);

        // The list is in the order of arrival, and the comparison of the types below depends on
        // it.
        const QList<RecordedRequest> sent = searchesAt(_f->server);
        QCOMPARE(sent.size(), 3);
        QList<std::optional<QString>> types;
        for (const RecordedRequest& r : sent) {
            QCOMPARE(r.queryValue(QStringLiteral("SearchTerm")), query);
            // The bare search still sends the key, just without a value, which is read as nullopt.
            // A request without the key would fail here.
            QVERIFY(r.hasQueryKey(QStringLiteral("IncludeItemTypes")));
            types << r.queryValue(QStringLiteral("IncludeItemTypes"));
        }
        QCOMPARE(types, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("Movie"),
                                                       QStringLiteral("Series")}));

        const SearchState& state = search.state();
        QCOMPARE(state.query, query);
        QVERIFY(!state.isLoading);
        QVERIFY(!state.hasError());
        QCOMPARE(idsOf(state.result), QStringList{query + QStringLiteral("|all")});
        QCOMPARE(idsOf(state.movieResult), QStringList{query + QStringLiteral("|Movie")});
        QCOMPARE(idsOf(state.seriesResult), QStringList{query + QStringLiteral("|Series")});
        // Hits from a search of the active server carry no server id; only the aggregate search
        // tags them.
        QVERIFY(!state.result->items[0].serverId);
        // The logged count is 1, although the three replies hold three hits in all: it does not
        // add up the results of the tabs.
        QCOMPARE(log.linesContaining(QStringLiteral("[UI] 搜索结果: 1 条")).size(), 1);
        QCOMPARE(log.linesContaining(QStringLiteral("[UI] 单服搜索: all")).size(), 1);
    }

    // "abc" is held by the server, "abcd" follows: the first one's requests
    // are cancelled and it ends without a trace.
    void theLatestSearchWins() {
        // Only the term "abc" is delayed, so "abcd" is answered while the first search is still
        // waiting.
        _searchReply = [](const RecordedRequest& r) {
            FakeReply reply = echo(r);
            if (r.queryValue(QStringLiteral("SearchTerm")) == QStringLiteral("abc"))
                reply.withDelay(2000);
            return reply;
        };
        SearchNotifier& search = notifier();
        suggestionsSettled();
        StateLog published(search);
        LogCapture log;
        PendingTask<bool> first = startVoid(search.search(QStringLiteral("abc")));
        // All three requests must have reached the server before the next search starts, as three
        // cancelled ones are expected below.
        QTRY_COMPARE(searchesAt(_f->server).size(), 3);
        QVERIFY(search.state().isLoading);

        searchFor(QStringLiteral("abcd"));
        // The replaced search has to end as well, or whoever waits for it would hang.
        QVERIFY(first.wait());
        QTRY_COMPARE(
            HomeRowsFixture::cancelledRequestsTo(log, QStringLiteral("/Users/user-1/Items")), 3);

        const SearchState& state = search.state();
        QCOMPARE(state.query, QStringLiteral("abcd"));
        QVERIFY(!state.isLoading);
        QVERIFY(!state.hasError());
        QCOMPARE(idsOf(state.result), QStringList{"abcd|all"});
        QCOMPARE(idsOf(state.movieResult), QStringList{"abcd|Movie"});
        // Looks at the states in between too, since a late result could show briefly and be gone
        // from the last state. The bar in "abc|" matters: without it the prefix would also match
        // "abcd|all".
        for (const SearchState& s : published.states) {
            for (const auto* result : {&s.result, &s.movieResult, &s.seriesResult}) {
                for (const QString& id : idsOf(*result))
                    QVERIFY2(!id.startsWith(QStringLiteral("abc|")), qPrintable(id));
            }
            QVERIFY(!s.hasError());
        }
        // Being replaced is no failure, so neither the failure nor the time-out line may be
        // logged.
        QVERIFY(log.linesContaining(QStringLiteral("搜索失败")).isEmpty());
        QVERIFY(log.linesContaining(QStringLiteral("搜索超时")).isEmpty());
    }

    // With a query a new tab searches again, all three requests; without one
    // it only changes the tab.
    void aCategorySwitchSearchesAgain_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("requests");
        QTest::newRow("with a query") << "heat" << 3;
        QTest::newRow("without a query") << "" << 0;
    }
    void aCategorySwitchSearchesAgain() {
        QFETCH(QString, query);
        QFETCH(int, requests);
        SearchNotifier& search = notifier();
        suggestionsSettled();
        if (!query.isEmpty())
            searchFor(query);
        // The search above has already sent three requests, so only the difference counts: with a
        // query 3 before and 6 after gives 3.
        const int before = int(searchesAt(_f->server).size());
        LogCapture log;
        search.selectCategory(SearchCategory::movie);
        QCOMPARE(search.state().selectedCategory, SearchCategory::movie);
        // Checked without waiting: the search begins, and is logged, before selectCategory
        // returns. There is no task to wait for, which is why the lines below poll the state.
        QCOMPARE(log.linesContaining(QStringLiteral("[UI] 搜索: ")).size(), requests ? 1 : 0);
        QTRY_VERIFY(!search.state().isLoading);
        QTRY_COMPARE(int(searchesAt(_f->server).size()) - before, requests);
        if (requests) {
            QCOMPARE(log.linesContaining(QStringLiteral("[UI] 单服搜索: movie")).size(), 1);
            QCOMPARE(idsOf(search.state().movieResult), QStringList{"heat|Movie"});
        }
    }

    // A switch of the tab between the two kinds of search while the first
    // runs: the first one's results never land, and the loading flag stays on
    // until the second one's results are there.
    void aSwitchReplacesTheRunningKindOfSearch_data() {
        QTest::addColumn<SearchCategory>("from");
        QTest::addColumn<SearchCategory>("to");
        // How many requests the first search sends to the active server: three for a search of
        // that server alone, one for the aggregate search.
        QTest::addColumn<int>("held");
        QTest::newRow("to the aggregate tab")
            << SearchCategory::all << SearchCategory::aggregate << 3;
        QTest::newRow("from the aggregate tab")
            << SearchCategory::aggregate << SearchCategory::movie << 1;
    }
    void aSwitchReplacesTheRunningKindOfSearch() {
        QFETCH(SearchCategory, from);
        QFETCH(SearchCategory, to);
        QFETCH(int, held);
        FakeEmbyServer other;
        other.on("GET", kItemsRoute).handle(echo);
        // Two signed-in entries with different server ids, the least that the aggregate search
        // needs to send anything.
        saveServers({entry("a", _f->server, "srv-a"), entry("b", other, "srv-b")}, {"a", "b"});
        int answered = 0;
        // Delays the first search's requests by their count. With 3 held, the fourth request,
        // which belongs to the aggregate search, is answered at once. The term cannot tell the two
        // searches apart, as it is the same in both.
        _searchReply = [&answered, held](const RecordedRequest& r) {
            FakeReply reply = echo(r);
            if (++answered <= held)
                reply.withDelay(2000);
            return reply;
        };
        SearchNotifier& search = notifier();
        suggestionsSettled();
        // There is no query yet, so this changes the tab without a search. It also comes before
        // the log, whose first state must be a loading one.
        search.selectCategory(from);
        StateLog published(search);
        PendingTask<bool> first = startVoid(search.search(QStringLiteral("heat")));
        QTRY_COMPARE(searchesAt(_f->server).size(), held);

        search.selectCategory(to);
        QVERIFY(first.wait());
        QTRY_VERIFY(!search.state().isLoading);

        const SearchState& state = search.state();
        if (to == SearchCategory::aggregate) {
            // The other kind's results must be gone, not just hidden: the state holds either the
            // three results or the list by server.
            QVERIFY(!state.result && !state.movieResult && !state.seriesResult);
            QVERIFY(state.isMultiServer());
            QCOMPARE(state.serverResults->size(), 2);
            QCOMPARE(idsOf(state.serverResults->at(0).result), QStringList{"heat|all"});
            QCOMPARE(idsOf(state.serverResults->at(1).result), QStringList{"heat|all"});
        } else {
            QVERIFY(!state.serverResults);
            QCOMPARE(idsOf(state.movieResult), QStringList{"heat|Movie"});
        }
        QCOMPARE(published.states.first().isLoading, true);
        // Leaves out the last state, the one that may show results. In all earlier ones the flag
        // is on and there is nothing to show, so the end of the first search must not switch the
        // flag off while the second runs.
        for (qsizetype i = 0; i + 1 < published.states.size(); ++i) {
            const SearchState& s = published.states[i];
            QVERIFY2(s.isLoading, qPrintable(QString::number(i)));
            QVERIFY(!s.result && !s.serverResults);
        }
    }

    // Replies held past the limit end the search with the time-out's text in
    // the interface language; the next search shows its results without it.
    void repliesHeldPastTheLimit_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("Chinese") << "zh"
                                 << "搜索超时，请检查网络后重试";
        QTest::newRow("English") << "en"
                                 << "Search timed out, please check your network and try again";
    }
    void repliesHeldPastTheLimit() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        chooseLanguage(language);
        // Only "slow" is left without a reply, so the second search can use the same handler and
        // succeed.
        _searchReply = [](const RecordedRequest& r) {
            if (r.queryValue(QStringLiteral("SearchTerm")) == QStringLiteral("slow"))
                return FakeReply::hanging();
            return echo(r);
        };
        SearchNotifier& search = notifier();
        suggestionsSettled();
        LogCapture log;
        PendingTask<bool> slow = startVoid(search.search(QStringLiteral("slow")));
        // The clock moves only after the requests are out, so the search is known to be under way
        // when its time starts to pass.
        QTRY_COMPARE(searchesAt(_f->server).size(), 3);
        // Stops one millisecond short of the limit, where the search must still be running; the
        // one added below reaches the limit exactly and ends it.
        _f->clock.advance(SearchNotifier::searchTimeLimit.count() - 1);
        // Gives a time-out that came too early the chance to run. Without this the check of the
        // loading flag would pass merely because no event had been handled.
        QCoreApplication::processEvents();
        QVERIFY(search.state().isLoading);
        _f->clock.advance(1);
        QVERIFY(slow.wait());

        QVERIFY(!search.state().isLoading);
        QCOMPARE(search.state().error, text);
        QCOMPARE(
            log.linesContaining(QStringLiteral("[UI] 搜索超时: slow - 超过 15 秒未返回")).size(),
            1);

        // Shows that the error text goes with the next search and does not stay beside its
        // results.
        searchFor(QStringLiteral("fast"));
        QVERIFY(!search.state().hasError());
        QCOMPARE(idsOf(search.state().result), QStringList{"fast|all"});
    }

    // Any other failure shows its own text, in the interface language.
    void aFailedSearchShowsWhy_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a server error")
            << true << "Request failed: Server returned an unexpected response (status code: 500)"
            << "搜索失败: x - ApiException(requestFailed, 500)";
        QTest::newRow("nobody signed in") << false << "Not signed in, please sign in first"
                                          << "搜索失败: x - User not authenticated";
    }
    void aFailedSearchShowsWhy() {
        QFETCH(bool, signedIn);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        chooseLanguage(QStringLiteral("en"));
        // Only the request for movies fails. That is enough to fail the whole search: the result
        // for the tab "all" must stay empty, though its own request gets a good reply.
        _searchReply = [](const RecordedRequest& r) {
            return r.queryValue(QStringLiteral("IncludeItemTypes")) == QStringLiteral("Movie")
                       ? FakeReply::json(500, Json{{"Message", "boom"}})
                       : echo(r);
        };
        SearchNotifier& search = notifier();
        suggestionsSettled();
        // Signs out only after the suggestions have loaded, so the missing sign-in meets the
        // search and not that first load.
        if (!signedIn) {
            _f->api().accessToken.reset();
            _f->api().userId.reset();
        }
        LogCapture log;
        searchFor(QStringLiteral("x"));
        QVERIFY(!search.state().isLoading);
        QCOMPARE(search.state().error, text);
        QVERIFY(!search.state().result);
        // The log has the error's own wording, the state the text for the user; the two differ in
        // both rows.
        QCOMPARE(log.linesContaining(QStringLiteral("[UI] ") + logged).size(), 1);
    }

    // A query of spaces resets with the tab and shows the cached suggestions;
    // no search goes out.
    void aQueryOfSpacesShowsTheSuggestions() {
        SearchNotifier& search = notifier();
        suggestionsSettled();
        // Chosen while the query is empty, so it sends nothing. A tab other than the first shows
        // below that the reset keeps it.
        search.selectCategory(SearchCategory::series);
        searchFor(QStringLiteral("heat"));
        QVERIFY(search.state().result);
        const int searches = int(searchesAt(_f->server).size());

        searchFor(QStringLiteral("   "));
        const SearchState& state = search.state();
        // A query of nothing but spaces is kept as an empty one, unlike " heat ", which keeps its
        // spaces.
        QCOMPARE(state.query, QString());
        QCOMPARE(state.selectedCategory, SearchCategory::series);
        QVERIFY(!state.result && !state.movieResult && !state.seriesResult && !state.error);
        QCOMPARE(idsOf(state.suggestions), QStringList{"sample-1"});
        QVERIFY(!state.isLoadingSuggestions && !state.isLoading);
        QCOMPARE(int(searchesAt(_f->server).size()), searches);
        // The one request is that of the first load; going back to the suggestions must not ask
        // the server again.
        QCOMPARE(sampleRequests(), 1);
    }

    // --- across the signed-in servers ----------------------------------------------------------

    // Three saved servers, two signed in: one search each, in saved order,
    // the hits tagged with the saved entry; a server that is down gets an
    // entry without items.
    void aggregateAsksEachSignedInServer_data() {
        QTest::addColumn<bool>("oneDown");
        QTest::addColumn<QString>("summary");
        // The active server gives one hit and the second two, so 3 in all. With the second down, 1
        // of 2 servers has a result, with 1 hit.
        QTest::newRow("both answer") << false << "跨服搜索完成: 2/2 服有结果, 3 条原始（不去重）";
        QTest::newRow("one down") << true << "跨服搜索完成: 1/2 服有结果, 1 条原始（不去重）";
    }
    void aggregateAsksEachSignedInServer() {
        QFETCH(bool, oneDown);
        QFETCH(QString, summary);
        FakeEmbyServer second, third;
        second.on("GET", kItemsRoute).handle([](const RecordedRequest&) {
            return hitsReply({QStringLiteral("b1"), QStringLiteral("b2")});
        });
        third.on("GET", kItemsRoute).handle(echo);
        domain::ServerConfig named = entry("b", second, "srv-b");
        named.customName = QStringLiteral("Living Room");
        // Entry "c" is saved but not in the signed-in list, so its server must not get a single
        // request.
        saveServers({entry("a", _f->server, "srv-a"), named, entry("c", third, "srv-c")},
                    {"a", "b"});
        if (oneDown)
            second.setDown(true);
        SearchNotifier& search = notifier();
        suggestionsSettled();
        // Set before the query is there, so the search below is the only one and each server's
        // count stays exact.
        search.selectCategory(SearchCategory::aggregate);
        LogCapture log;
        searchFor(QStringLiteral("heat"));

        // One request for each server, not the three of a search on the active server alone.
        QCOMPARE(searchesAt(_f->server).size(), 1);
        QCOMPARE(searchesAt(second, QStringLiteral("/emby/Users/user-b/Items")).size(),
                 oneDown ? 0 : 1);
        QCOMPARE(third.requestCount(), 0);
        const SearchState& state = search.state();
        QVERIFY(!state.isLoading);
        // The server that is down keeps its place in the list; its entry just has no result. The
        // indexes below rely on this.
        QCOMPARE(state.serverResults->size(), 2);
        const ServerSearchResult& first = state.serverResults->at(0);
        const ServerSearchResult& other = state.serverResults->at(1);
        // This is the id of the saved entry, "a", not the server's own id "srv-a".
        QCOMPARE(first.serverId, QStringLiteral("a"));
        QCOMPARE(first.result->items.at(0).serverId, QStringLiteral("a"));
        QCOMPARE(first.result->items.at(0).serverName, QStringLiteral("Server a"));
        QCOMPARE(other.serverId, QStringLiteral("b"));
        // The custom name goes before the entry's plain name, both here and on the hits; entry "a"
        // has none and shows as "Server a".
        QCOMPARE(other.serverName, QStringLiteral("Living Room"));
        if (oneDown) {
            QVERIFY(!other.result);
        } else {
            QCOMPARE(idsOf(other.result), (QStringList{"b1", "b2"}));
            QCOMPARE(other.result->items.at(1).serverName, QStringLiteral("Living Room"));
        }
        QCOMPARE(log.linesContaining(QStringLiteral("[UI] ") + summary).size(), 1);
        QCOMPARE(log.linesContaining(QStringLiteral("[UI] 聚合搜索: 2 个服务器")).size(), 1);
    }

    // Fewer than two servers to ask: nothing is sent and nothing loads.
    void aggregateNeedsTwoServers_data() {
        QTest::addColumn<QString>("secondServerId");
        QTest::addColumn<bool>("secondSignedIn");
        // Either reason leaves one candidate. In the first row "b" has no sign-in; in the second
        // both entries are signed in but share "srv-a", so they count once.
        QTest::newRow("one signed in") << "srv-b" << false;
        QTest::newRow("one server saved twice") << "srv-a" << true;
    }
    void aggregateNeedsTwoServers() {
        QFETCH(QString, secondServerId);
        QFETCH(bool, secondSignedIn);
        FakeEmbyServer second;
        second.on("GET", kItemsRoute).handle(echo);
        QStringList signedIn{"a"};
        if (secondSignedIn)
            signedIn << "b";
        saveServers({entry("a", _f->server, "srv-a"), entry("b", second, secondServerId)},
                    signedIn);
        SearchNotifier& search = notifier();
        suggestionsSettled();
        search.selectCategory(SearchCategory::aggregate);
        StateLog published(search);
        LogCapture log;
        searchFor(QStringLiteral("heat"));

        QCOMPARE(search.aggregateCandidates().size(), 1);
        QCOMPARE(log.linesContaining(QStringLiteral("[UI] 聚合跳过: 仅 1 个已登录服务器")).size(),
                 1);
        QCOMPARE(searchesAt(_f->server).size(), 0);
        QCOMPARE(second.requestCount(), 0);
        // Without this check the loop below would pass on an empty log and prove nothing.
        QVERIFY(!published.states.isEmpty());
        for (const SearchState& s : published.states)
            QVERIFY(!s.isLoading);
        // Compares the whole state: the tab and the query stay, and beyond them nothing differs
        // from a fresh reset, so no result or error is left.
        QCOMPARE(search.state(), SearchState::reset(SearchCategory::aggregate, "heat"));
    }

    // --- suggestions ---------------------------------------------------------------------------

    // The first read asks the server (30 random movies and series) unless an
    // unexpired entry that reads as a result is cached.
    void suggestionsComeFromTheCacheForADay_data() {
        QTest::addColumn<QString>("cached");
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("shown");
        const QString stored = QStringLiteral(
            R"({"Items":[{"Id":"kept","Name":"Kept","Type":"Movie"}],"TotalRecordCount":1})");
        QTest::newRow("nothing cached") << QString() << qint64(0) << 1 << "sample-1";
        // A day has 86,400,000 ms. One millisecond less and the entry is still used; one more and
        // the server is asked again.
        QTest::newRow("cached within the day") << stored << qint64(86'399'999) << 0 << "kept";
        QTest::newRow("cached a day ago") << stored << qint64(86'400'001) << 1 << "sample-1";
        // Text that cannot be parsed and JSON of the wrong shape count as no entry: the load goes
        // on to the server and does not end in an error.
        QTest::newRow("cached text that is no JSON")
            << "{\"Items\":[" << qint64(0) << 1 << "sample-1";
        QTest::newRow("cached JSON that is no result") << "[1,2]" << qint64(0) << 1 << "sample-1";
    }
    void suggestionsComeFromTheCacheForADay() {
        QFETCH(QString, cached);
        QFETCH(qint64, ageMs);
        QFETCH(int, requests);
        QFETCH(QString, shown);
        // Null, not empty, marks the row without an entry. The entry goes in before the notifier
        // is made, as its first load reads the cache.
        if (!cached.isNull())
            resultOf(database().cacheApiResponse(cached, suggestionsKey().cacheKey));
        // After the write and before the first read, so the entry has exactly this age when it is
        // looked up.
        _f->clock.advance(ageMs);
        SearchNotifier& search = notifier();
        QVERIFY(!search.state().isLoadingSuggestions);  // not within the creation
        suggestionsSettled();
        QCOMPARE(idsOf(search.state().suggestions), QStringList{shown});
        QCOMPARE(sampleRequests(), requests);
        if (requests) {
            // No search is sent in this test, so the last request on the path is the one for
            // suggestions.
            const RecordedRequest sent = *_f->server.lastRequest(kItemsPath);
            QCOMPARE(sent.queryValue(QStringLiteral("Limit")), QStringLiteral("30"));
            QCOMPARE(sent.queryValue(QStringLiteral("SortBy")), QStringLiteral("Random"));
            QCOMPARE(sent.queryValue(QStringLiteral("IncludeItemTypes")),
                     QStringLiteral("Movie,Series"));
            // The entry now holds the server's sample.
            QTRY_VERIFY(resultOf(database().getApiCache(suggestionsKey().cacheKey))
                            ->jsonData.contains(QStringLiteral("\"sample-1\"")));
        }
        // Cleared, the field shows the same sample, from the cache.
        search.clear();
        suggestionsSettled();
        QCOMPARE(idsOf(search.state().suggestions), QStringList{shown});
        // The count is unchanged after the clear, also in the rows where the first entry was
        // unusable: the sample fetched in its place is now cached.
        QCOMPARE(sampleRequests(), requests);
    }

    // A load while suggestions are shown (after a change from a card) asks
    // the server and replaces the entry; a failure keeps what is shown.
    void aLoadWhileShownAsksTheServer_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("the server answers") << false;
        QTest::newRow("the server fails") << true;
    }
    void aLoadWhileShownAsksTheServer() {
        QFETCH(bool, fails);
        SearchNotifier& search = notifier();
        suggestionsSettled();
        // The entry can be stored later than the suggestions show. With it in place, the request
        // counted below proves that the load passes over a usable entry.
        QTRY_VERIFY(resultOf(database().getApiCache(suggestionsKey().cacheKey)));
        if (fails) {
            _sampleReply = [](const RecordedRequest&) -> std::optional<FakeReply> {
                return FakeReply::json(500, Json::object());
            };
        }
        // The task ends normally in both rows, so a failing server does not fail the load for its
        // caller.
        QVERIFY(settleVoid(search.loadSuggestions()).isDone());
        // One request from the first load and one from this one, whether the server answers or
        // fails.
        QCOMPARE(sampleRequests(), 2);
        QVERIFY(!search.state().isLoadingSuggestions);
        const QString expected = fails ? QStringLiteral("sample-1") : QStringLiteral("sample-2");
        QCOMPARE(idsOf(search.state().suggestions), QStringList{expected});
        // The quotes make the id match as a whole, so "sample-1" would not be found in
        // "sample-10". After a failure the old entry must still be there.
        QTRY_VERIFY(resultOf(database().getApiCache(suggestionsKey().cacheKey))
                        ->jsonData.contains(u'"' + expected + u'"'));
    }

    // Each server and each user of a server has an entry of its own: one
    // user's sample never shows to another.
    void suggestionsArePerServerAndUser_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::newRow("another server") << "b"
                                        << "user-1";
        QTest::newRow("another user of the server") << "a"
                                                    << "user-2";
    }
    void suggestionsArePerServerAndUser() {
        QFETCH(QString, server);
        QFETCH(QString, user);
        SearchNotifier& search = notifier();
        suggestionsSettled();
        QCOMPARE(idsOf(search.state().suggestions), QStringList{"sample-1"});
        QTRY_VERIFY(resultOf(database().getApiCache(suggestionsKey().cacheKey)));

        // Changes the cache's server and the client's user and token together, since entries are
        // kept by server and user. The client's address stays the same, so the fake server also
        // counts the requests made as "b".
        auto switchTo = [&](const QString& s, const QString& u) {
            _f->context().init(s);
            _f->api().userId = u;
            _f->api().accessToken = QStringLiteral("token-") + u;
        };
        switchTo(server, user);
        // The sample shown is not this user's: the load goes through the cache.
        QVERIFY(settleVoid(search.loadSuggestions()).isDone());
        // The new owner has no entry yet, so going through the cache ends at the server, with the
        // second sample.
        QCOMPARE(sampleRequests(), 2);
        QCOMPARE(idsOf(search.state().suggestions), QStringList{"sample-2"});
        // Waits for the second entry to be stored under its own key, so the check of the first one
        // below runs after that write.
        QTRY_VERIFY(resultOf(database().getApiCache(suggestionsKey(server, user).cacheKey)));

        switchTo(QStringLiteral("a"), QStringLiteral("user-1"));
        // The first owner's entry must not have been overwritten by the second sample.
        QVERIFY(resultOf(database().getApiCache(suggestionsKey().cacheKey))
                    ->jsonData.contains(QStringLiteral("\"sample-1\"")));
        search.clear();
        suggestionsSettled();
        QCOMPARE(idsOf(search.state().suggestions), QStringList{"sample-1"});
        // Still two: back with the first owner, the suggestions came from that owner's entry.
        QCOMPARE(sampleRequests(), 2);
    }

    // --- the tabs ----------------------------------------------------------------------------

    void categoryLabels_data() {
        QTest::addColumn<SearchCategory>("category");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("all") << SearchCategory::all << "en"
                             << "All";
        QTest::newRow("series") << SearchCategory::series << "en"
                                << "Series";
        QTest::newRow("movies") << SearchCategory::movie << "en"
                                << "Movies";
        QTest::newRow("aggregate") << SearchCategory::aggregate << "en"
                                   << "Aggregate";
        // Repeats two of the tabs in other languages, to show that the label follows the language
        // it is given.
        QTest::newRow("all in Japanese") << SearchCategory::all << "ja"
                                         << "すべて";
        QTest::newRow("movies in Chinese") << SearchCategory::movie << "zh"
                                           << "电影";
    }
    void categoryLabels() {
        QFETCH(SearchCategory, category);
        QFETCH(QString, language);
        QFETCH(QString, label);
        // The language is handed over directly, so neither the stored setting nor the notifier
        // plays a part here.
        QCOMPARE(searchCategoryLabel(category, AppLocalizations(language)), label);
    }
};

ZIRV_TEST_MAIN(TestSearchNotifier)
#include "tst_search_notifier.moc"
