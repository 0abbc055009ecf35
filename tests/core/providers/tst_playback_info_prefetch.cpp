/*
 * Runs the prefetch service against a fake HTTP server and a hand-moved clock. Each test gets a
 * new server, API client and service from init(). Prefetched ids flow from the queue to a running
 * request to the store, and get() takes a result from there, waits on a running request or asks
 * the server itself. The fake's default handler puts a per-item count into the session id, so
 * "a-1" against "a-2" tells whether a stored answer was used or a new request was made. Requests
 * finish asynchronously, so checks on their outcome poll with QTRY macros or wait on the task.
 */
#include <QTest>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/media_server/emby_server.h"
#include "core/providers/core_providers.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_registry.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

// The playback information asked for ahead of the player: the queue, the
// six running requests, the store of fresh results used once, and remove.
class TestPlaybackInfoPrefetch : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeEmbyServer> _server;
    // The API options keep a raw pointer to this clock and the service is constructed with a
    // reference to it. cleanup() therefore leaves it alone, and the next init() replaces it once
    // both users are gone.
    std::unique_ptr<TestClock> _clock;
    std::shared_ptr<EmbyApi> _api;
    std::shared_ptr<MediaServer> _media;
    std::unique_ptr<PlaybackInfoPrefetchService> _service;
    // Item ids whose request the fake holds unanswered.
    QSet<QString> _held;
    // What the fake answers each item with: its session id counts the requests.
    QHash<QString, int> _asked;

    // Counts from the server's record of requests, so held and failing ones are included. _asked
    // can't serve for that, because the handler raises it just for requests it answers with 200.
    int askedFor(const QString& id) const {
        int n = 0;
        for (const RecordedRequest& r : _server->requests())
            n += r.params.value(QStringLiteral("itemId")) == id;
        return n;
    }
    // An absent session id becomes an empty string, so a comparison with an expected id fails
    // instead of throwing on an empty optional.
    QString sessionOf(const domain::PlaybackInfo& info) { return info.playSessionId.value_or(""); }

private Q_SLOTS:
    // Qt Test calls this before each test function, and again for each row of a data-driven one,
    // so the request counts start from zero every time.
    void init() {
        _server = std::make_unique<FakeEmbyServer>();
        _clock = std::make_unique<TestClock>();
        _held.clear();
        _asked.clear();
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .handle([this](const RecordedRequest& r) {
                const QString id = r.params.value(QStringLiteral("itemId"));
                // The held check comes first and the failure check second, both ahead of the
                // counter, so neither kind of request uses up a session number. The first 200 for
                // "a" is "a-1" however many requests were held or failed before it.
                if (_held.contains(id))
                    return FakeReply::hanging();
                if (id.startsWith(u"bad"))
                    return FakeReply::text(500, QStringLiteral("broken"));
                const int n = ++_asked[id];
                return FakeReply::json(
                    200,
                    Json{{"MediaSources", Json::array()},
                         {"PlaySessionId", QStringLiteral("%1-%2").arg(id).arg(n).toStdString()}});
            });
        EmbyApiOptions options;
        options.clock = _clock.get();
        // Without retries one failing call is one recorded request, which the exact counts for the
        // failing ids depend on.
        options.maxRetries = 0;
        _api = std::make_shared<EmbyApi>(_server->url(), options);
        _api->accessToken = QStringLiteral("token-1");
        _api->userId = QStringLiteral("user-1");
        _media = std::make_shared<EmbyServer>(_api);
        // The service gets a function that reads _media when called, not the server object itself,
        // so _media must stay set as long as the service may ask.
        _service =
            std::make_unique<PlaybackInfoPrefetchService>([this] { return _media; }, *_clock);
    }
    // Tears down users before what they use: the service first, as its getter reads _media, then
    // the media server, the API client, and last the fake server they talk to.
    void cleanup() {
        _service.reset();
        _media.reset();
        _api.reset();
        _server.reset();
    }

    void theQueueKeepsTheNewestFifty() {
        for (int i = 0; i < 6; ++i) {
            // The id is held before it is prefetched. The six requests then stay open for the
            // whole test, and nothing can move from the queue into a running slot while it is
            // being counted.
            _held.insert(QStringLiteral("run-%1").arg(i));
            _service->prefetch(QStringLiteral("run-%1").arg(i));
        }
        QCOMPARE(_service->inFlightCount(), 6);
        for (int i = 0; i < 51; ++i)
            _service->prefetch(QStringLiteral("queued-%1").arg(i));
        // 51 ids went in and 50 remain: the oldest, queued-0, was dropped to make room for
        // queued-50.
        QCOMPARE(_service->queuedCount(), 50);
        QVERIFY(!_service->isQueued(QStringLiteral("queued-0")));
        QVERIFY(_service->isQueued(QStringLiteral("queued-50")));
        // A queued or running id again changes nothing, not even the order.
        const QList<QString> order = _service->queue();
        QCOMPARE(order.first(), QStringLiteral("queued-1"));
        _service->prefetch(QStringLiteral("queued-1"));
        _service->prefetch(QStringLiteral("run-0"));
        QCOMPARE(_service->queue(), order);
        QCOMPARE(_service->inFlightCount(), 6);
        // The requests reach the fake through the event loop, so their arrival is polled for. The
        // extra 50 ms then give a wrongly started seventh request the time to show up.
        QTRY_COMPARE(_server->requestCount(), 6);
        QTest::qWait(50);
        QCOMPARE(_server->requestCount(), 6);
        QCOMPARE(askedFor(QStringLiteral("queued-0")), 0);
    }

    void aFreshIdIsNotQueuedAgain() {
        _service->prefetch(QStringLiteral("a"));
        QTRY_VERIFY(_service->isCached(QStringLiteral("a")));
        // Six held requests and one queued id.
        for (const char* id : {"b", "c", "d", "e", "f", "g", "h"}) {
            // b to g take the six slots and h has to wait, so the queue is known to be in use when
            // "a" is asked for again. With a free slot, a repeated request for "a" would never
            // appear in the queue.
            _held.insert(QString::fromLatin1(id));
            _service->prefetch(QString::fromLatin1(id));
        }
        const QList<QString> order = _service->queue();
        QCOMPARE(order, (QList<QString>{"h"}));
        _service->prefetch(QStringLiteral("a"));
        QCOMPARE(_service->queue(), order);
        QCOMPARE(askedFor(QStringLiteral("a")), 1);
    }

    void aResultIsUsedOnceWhileFresh() {
        _service->prefetch(QStringLiteral("a"));
        QTRY_VERIFY(_service->isCached(QStringLiteral("a")));
        // "a-1" is the answer the prefetch fetched; a get that had gone to the server would have
        // brought "a-2".
        QCOMPARE(sessionOf(resultOf(_service->get(QStringLiteral("a")))), QStringLiteral("a-1"));
        // Consumed: the second asks the server.
        QCOMPARE(sessionOf(resultOf(_service->get(QStringLiteral("a")))), QStringLiteral("a-2"));
    }

    void aStaleResultIsAskedForAgain_data() {
        QTest::addColumn<int>("ageMs");
        QTest::addColumn<QString>("session");
        // The limit itself still counts as fresh: at exactly 60000 ms the stored "a-1" is
        // returned, while at 61000 ms the get makes a second request and returns "a-2".
        QTest::newRow("60 s: fresh") << 60000 << "a-1";
        QTest::newRow("61 s: stale") << 61000 << "a-2";
    }
    void aStaleResultIsAskedForAgain() {
        QFETCH(int, ageMs);
        QFETCH(QString, session);
        _service->prefetch(QStringLiteral("a"));
        QTRY_VERIFY(_service->isCached(QStringLiteral("a")));
        // The clock moves after the result is stored, so the whole advance counts as the result's
        // age.
        _clock->advance(ageMs);
        QCOMPARE(sessionOf(resultOf(_service->get(QStringLiteral("a")))), session);
        // Holds for both rows: a fresh result is consumed by the get, a stale one is discarded,
        // and the answer of a direct request is not put into the store.
        QVERIFY(!_service->isCached(QStringLiteral("a")));
    }

    void aGetDuringThePrefetchTakesItsResult() {
        // Registering the route again takes the place of the handler from init(). The 100 ms delay
        // keeps the prefetch running when get() is called.
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .reply(FakeReply::json(200,
                                   Json{{"MediaSources", Json::array()}, {"PlaySessionId", "slow"}})
                       .withDelay(100));
        _service->prefetch(QStringLiteral("a"));
        QCOMPARE(_service->inFlightCount(), 1);
        QCOMPARE(sessionOf(resultOf(_service->get(QStringLiteral("a")))), QStringLiteral("slow"));
        // Still one request: the get waited for the running prefetch instead of sending its own.
        QCOMPARE(_server->requestCount(), 1);
        // The running request's result stays stored for the next get.
        QTRY_VERIFY(_service->isCached(QStringLiteral("a")));
        QCOMPARE(sessionOf(resultOf(_service->get(QStringLiteral("a")))), QStringLiteral("slow"));
        QCOMPARE(_server->requestCount(), 1);
    }

    void theOldestOfTwoHundredGoes() {
        for (int i = 0; i < 201; ++i) {
            _service->prefetch(QStringLiteral("i-%1").arg(i));
            // Waits after each six ids, and after the last, so nothing queues up and results are
            // stored batch by batch. Asking for 201 at once would overflow the queue of 50 and
            // lose ids before they were requested.
            if (i % 6 == 5 || i == 200)
                QTRY_COMPARE(_service->inFlightCount(), 0);
        }
        QTRY_COMPARE(_service->cachedCount(), 200);
        // 201 results for 200 places push out one, the oldest, which is i-0; its neighbour i-1
        // shows that no more than that went.
        QVERIFY(!_service->isCached(QStringLiteral("i-0")));
        QVERIFY(_service->isCached(QStringLiteral("i-1")));
        QVERIFY(_service->isCached(QStringLiteral("i-200")));
    }

    void aFailedPrefetchIsLoggedAndMayBeQueuedAgain() {
        // Must exist before the prefetch starts, or the failure line could be written before
        // anything captures it.
        LogCapture capture;
        _service->prefetch(QStringLiteral("bad-1"));
        QTRY_COMPARE(_service->inFlightCount(), 0);
        const QStringList failed =
            capture.linesContaining(QStringLiteral("PlaybackInfoPrefetchService prefetch failed"));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().contains(
            QStringLiteral("[error] [API] PlaybackInfoPrefetchService prefetch failed | ")));
        QVERIFY(!_service->isCached(QStringLiteral("bad-1")));
        // The failure left neither a stored result nor a running entry behind, so the same id
        // starts a new request at once.
        _service->prefetch(QStringLiteral("bad-1"));
        QCOMPARE(_service->inFlightCount(), 1);
        QTRY_COMPARE(askedFor(QStringLiteral("bad-1")), 2);
    }

    void removeForgetsAllButTheRunningRequest() {
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .reply(FakeReply::json(200,
                                   Json{{"MediaSources", Json::array()}, {"PlaySessionId", "late"}})
                       .withDelay(100));
        _service->prefetch(QStringLiteral("a"));
        _service->remove(QStringLiteral("a"));
        // The count drops immediately although the reply is still some 100 ms away; remove() takes
        // the id out of the bookkeeping but does not stop the request.
        QCOMPARE(_service->inFlightCount(), 0);
        // It still stores its result when it succeeds.
        QTRY_VERIFY(_service->isCached(QStringLiteral("a")));
        _service->remove(QStringLiteral("a"));
        QVERIFY(!_service->isCached(QStringLiteral("a")));
    }

    // The first reply fails after 100 ms, while the get is waiting on it. The get does not pass
    // that failure on but sends a request of its own, which receives the second reply of the
    // sequence.
    void aGetDuringAFailingPrefetchAsksAgain() {
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .sequence({FakeReply::text(500, QStringLiteral("broken")).withDelay(100),
                       FakeReply::json(200, Json{{"MediaSources", Json::array()},
                                                 {"PlaySessionId", "direct"}})});
        _service->prefetch(QStringLiteral("a"));
        QCOMPARE(_service->inFlightCount(), 1);
        QCOMPARE(sessionOf(resultOf(_service->get(QStringLiteral("a")))), QStringLiteral("direct"));
        QCOMPARE(askedFor(QStringLiteral("a")), 2);
        QVERIFY(!_service->isCached(QStringLiteral("a")));
    }

    // However the replies come back, the service never has more than six
    // requests of its own open: a request arrives only once the client has
    // taken an earlier reply (and stored it).
    void neverMoreThanSixAtOnce() {
        int mostOpen = 0;
        int arrived = 0;
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .handle([&](const RecordedRequest& r) {
                // Arrivals minus stored results is an upper bound on the open requests, since a
                // reply sent but not yet stored still counts as open. If the seventh request
                // arrives with one result stored, the figure is 7 - 1 = 6.
                mostOpen = std::max(mostOpen, ++arrived - _service->cachedCount());
                // Ids have three to five characters, giving delays of 31, 38 and 10 ms, so later
                // requests overtake earlier ones and slots free up out of order.
                const int ms = 10 + 7 * (r.params.value(QStringLiteral("itemId")).size() % 5);
                return FakeReply::json(
                           200, Json{{"MediaSources", Json::array()}, {"PlaySessionId", "s"}})
                    .withDelay(ms);
            });
        for (int i = 0; i < 40; ++i)
            _service->prefetch(QStringLiteral("i-%1").arg(i, i % 3 + 1, 10, QLatin1Char('0')));
        // The other 34 ids wait in the queue, below its limit of 50, so none is dropped and all 40
        // can be stored.
        QCOMPARE(_service->inFlightCount(), 6);
        QTRY_COMPARE(_service->cachedCount(), 40);
        QCOMPARE(_server->requestCount(), 40);
        QVERIFY2(mostOpen <= 6, qPrintable(QString::number(mostOpen)));
        // The handler above holds references to two locals of this test, while the server lives
        // until cleanup(). Replacing it here keeps a late request from reaching dead variables.
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo").reply(FakeReply::empty(500));
    }

    // The future a launch takes: the result, or the failure of the direct request.
    void getAsFutureSettlesWithTheResult() {
        _service->prefetch(QStringLiteral("a"));
        QTRY_VERIFY(_service->isCached(QStringLiteral("a")));
        QFuture<domain::PlaybackInfo> future = _service->getAsFuture(QStringLiteral("a"));
        QTRY_VERIFY(future.isFinished());
        QCOMPARE(sessionOf(future.result()), QStringLiteral("a-1"));
        QVERIFY(!_service->isCached(QStringLiteral("a")));

        QFuture<domain::PlaybackInfo> failing = _service->getAsFuture(QStringLiteral("bad-3"));
        QTRY_VERIFY(failing.isFinished());
        // A failed request still finishes its future; the exception is rethrown when the result is
        // read.
        QVERIFY_THROWS_EXCEPTION(ApiException, failing.result());
    }

    // The scope's service asks whichever server is active at each request.
    void theScopesServiceAsksTheActiveServer() {
        // Declared ahead of the scope so that it is destroyed after it, and the second server can
        // still be reached while the scope is in use.
        FakeEmbyServer other;
        other.on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .reply(200, Json{{"MediaSources", Json::array()}, {"PlaySessionId", "other"}});
        EmbyApiOptions options;
        options.clock = _clock.get();
        options.maxRetries = 0;
        auto otherApi = std::make_shared<EmbyApi>(other.url(), options);
        otherApi->accessToken = QStringLiteral("token-2");
        otherApi->userId = QStringLiteral("user-2");

        ScopeFixture base;
        // The override makes _api the scope's initial connection, so the first get lands on the
        // fixture's server and returns its "a-1".
        std::unique_ptr<ProviderScope> scope = base.makeScope({embyApiProvider.overrideWith(_api)});
        PlaybackInfoPrefetchService& service = scope->read(playbackInfoPrefetchServiceProvider);
        QCOMPARE(sessionOf(resultOf(service.get(QStringLiteral("a")))), QStringLiteral("a-1"));

        ServerRegistryNotifier& registry = scope->read(serverRegistryProvider);
        registry.addServer(QStringLiteral("srv-b"), std::make_shared<EmbyServer>(otherApi));
        resultOf(registry.setActiveServer(QStringLiteral("srv-b")));
        // The service reference was taken before the switch and is used again unchanged, so it
        // can't have fixed its server at creation.
        service.prefetch(QStringLiteral("a"));
        QTRY_VERIFY(service.isCached(QStringLiteral("a")));
        QCOMPARE(sessionOf(resultOf(service.get(QStringLiteral("a")))), QStringLiteral("other"));
        // One request in total: the get consumed the prefetched answer, and the first server's
        // count for "a" stays at 1.
        QCOMPARE(other.requestCount(), 1);
        QCOMPARE(askedFor(QStringLiteral("a")), 1);
    }

    void aFailedDirectRequestReachesTheCaller() {
        // Waits for the task to settle and then looks at how it ended, so a request that never
        // finishes is told apart from one that succeeds.
        PendingTask<domain::PlaybackInfo> get(_service->get(QStringLiteral("bad-2")));
        QVERIFY(get.wait());
        QVERIFY(get.failed());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
ZIRV_TEST_MAIN(TestPlaybackInfoPrefetch, zirv_test::Setup::PathsAndLogger)
#include "tst_playback_info_prefetch.moc"
