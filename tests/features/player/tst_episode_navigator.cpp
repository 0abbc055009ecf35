/*
 * Drives the episode navigator against a fake server with a three-episode series and checks its
 * list, its neighbours' prefetch and its switches. Each test builds its own fixture, whose
 * callbacks stand in for the page and record stops and switches. The outcome is read from three
 * places: the navigator's state, the requests the server counted and the captured log. Timers run
 * on the fixture's clock, so a load starts only once that clock is advanced, while network answers
 * arrive in real time.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/cache/app_database.h"
#include "core/providers/media_server_providers.h"
#include "features/player/playback/player_episode_navigator.h"
#include "playback_fixture.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

// A navigator of a page playing `itemId` of the fixture's three-episode
// series, with the page's answers and what it was asked to do.
struct NavigatorFixture {
    // Declaration order matters: `series` needs the server in `f`, and `navigator` comes last so
    // that it is destroyed first, while everything its callbacks reach still exists.
    PlaybackFixture f;
    FakePlaybackSeries series{f.server};
    std::stop_source cancel;
    bool disposed = false;
    int stops = 0;
    QList<EpisodeSwitch> switches;
    std::unique_ptr<PlayerEpisodeNavigator> navigator;

    // The callbacks capture `this`, so a fixture must stay where it was built. Series answers are
    // installed before the navigator exists, so no request can precede them.
    explicit NavigatorFixture(const QString& itemId) {
        series.install();
        PlayerEpisodeNavigator::Callbacks c;
        c.server = [this] { return f.scope->readShared(mediaServerProvider); };
        c.database = [this] { return f.database; };
        c.itemId = itemId;
        c.seriesId = series.seriesId;
        c.cancelToken = cancel.get_token();
        c.lifetime = PlayerPageLifetime([this] { return disposed; }, [] { return true; });
        c.isFullscreen = [] { return true; };
        c.switchEpisode = [this](EpisodeSwitch to) { switches.append(std::move(to)); };
        // The report finishes without suspending, so a switch is never held up by it; `stops`
        // counts how often it was asked for.
        c.reportStopped = [this]() -> QCoro::Task<> {
            ++stops;
            co_return;
        };
        navigator = std::make_unique<PlayerEpisodeNavigator>(f.base.clock, std::move(c));
    }

    // Runs the load's zero-delay timer and waits for the list.
    bool load() {
        QSignalSpy changed(navigator.get(), &PlayerEpisodeNavigator::changed);
        navigator->loadEpisodes(series.seriesId);
        f.base.clock.advance(0);
        // A list read back at once is announced before the wait begins.
        return !changed.isEmpty() || changed.wait(10000);
    }
    // Counts requests by item id, which tells a reused prefetch (count unchanged) from a fresh
    // request (count one higher).
    int playbackInfoRequests(const QString& id) const {
        return int(
            f.server.requestsTo(QStringLiteral("/emby/Items/%1/PlaybackInfo").arg(id)).size());
    }
    int listRequests() const {
        return int(f.server.requestsTo("/emby/Shows/series-1/Episodes").size());
    }
};

}  // namespace

// The player's episode list, the neighbours' prefetch and the switch.
class TestEpisodeNavigator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstLoadAsksTheServerTheSecondReadsTheCache() {
        NavigatorFixture n("ep-2");
        LogCapture console;
        QVERIFY(n.load());
        QCOMPARE(n.navigator->episodeCount(), 3);
        QCOMPARE(n.navigator->currentIndex(), 1);
        QCOMPARE(console.linesContaining("剧集列表加载: 3 集").size(), 1);
        QCOMPARE(n.listRequests(), 1);
        // Both neighbours' playback information, and only theirs.
        QTRY_COMPARE(n.playbackInfoRequests("ep-1"), 1);
        QTRY_COMPARE(n.playbackInfoRequests("ep-3"), 1);
        QCOMPARE(n.playbackInfoRequests("ep-2"), 0);
        // The list is written into the cache.
        QTRY_COMPARE(resultOf(n.f.database->getEpisodesBySeries("series-1")).size(), 3);

        // The second load starts only after the three rows are seen in the cache, since the write
        // may end later than the first `changed`. The list request count then stays at 1.
        QVERIFY(n.load());
        QCOMPARE(console.linesContaining("剧集列表加载(缓存): 3 集").size(), 1);
        QCOMPARE(n.listRequests(), 1);
        QCOMPARE(n.navigator->currentIndex(), 1);
        QCOMPARE(n.navigator->episodes().at(2).name, QStringLiteral("Episode 3"));
    }

    void anItemMissingFromTheListIsNowhere() {
        // The series has ep-1 to ep-3, so ep-9 gives a full list but index -1, and with no
        // position there are no neighbours to prefetch or play.
        NavigatorFixture n("ep-9");
        QVERIFY(n.load());
        QCOMPARE(n.navigator->episodeCount(), 3);
        QCOMPARE(n.navigator->currentIndex(), -1);
        QVERIFY(n.navigator->prefetchedIds().isEmpty());
        // A request that must not happen can't be waited for, so a fixed pause gives a wrong one
        // time to reach the server.
        QTest::qWait(100);
        for (const char* id : {"ep-1", "ep-2", "ep-3"})
            QCOMPARE(n.playbackInfoRequests(id), 0);
        n.navigator->playNext();
        n.navigator->playPrevious();
        QCOMPARE(n.stops, 0);
        QVERIFY(!n.navigator->isSwitching());
    }

    void theEndsOfTheListHaveOneNeighbour_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("neighbour");
        QTest::newRow("the first episode") << "ep-1"
                                           << "ep-2";
        QTest::newRow("the last episode") << "ep-3"
                                          << "ep-2";
    }
    void theEndsOfTheListHaveOneNeighbour() {
        QFETCH(QString, itemId);
        QFETCH(QString, neighbour);
        NavigatorFixture n(itemId);
        QVERIFY(n.load());
        // Comparing the whole list also rules out an extra entry: from ep-1 the prefetch holds
        // ep-2 alone, with nothing for the missing side.
        QCOMPARE(n.navigator->prefetchedIds(), QStringList{neighbour});
        // No neighbour on the far side: nothing is stopped or switched.
        if (itemId == u"ep-1")
            n.navigator->playPrevious();
        else
            n.navigator->playNext();
        QCOMPARE(n.stops, 0);
    }

    void aSwitchReportsTheStopAndUsesThePrefetch() {
        NavigatorFixture n("ep-2");
        // At ten million ticks a second this is 12 seconds in. It is set before the load so that
        // the server's answers carry it, and it must come out as the switch's start position.
        n.series.episode(3).resumeTicks = 120'000'000;
        QVERIFY(n.load());
        // Waits for the prefetch to reach the server first, so that a count still at 1 after the
        // switch proves its reuse.
        QTRY_COMPARE(n.playbackInfoRequests("ep-3"), 1);
        n.navigator->playNext();
        // The flag is already up when playNext() returns, before the switch itself is delivered.
        QVERIFY(n.navigator->isSwitching());
        QTRY_COMPARE(n.switches.size(), 1);
        QCOMPARE(n.stops, 1);
        const EpisodeSwitch& to = n.switches.first();
        QCOMPARE(to.itemId, QStringLiteral("ep-3"));
        QCOMPARE(to.seriesId, std::optional<QString>("series-1"));
        QCOMPARE(to.episodeNumber, 3);
        QCOMPARE(to.seasonNumber, std::optional<qint64>(1));
        QVERIFY(to.shouldEnterFullscreen);
        QCOMPARE(to.startPositionTicks, std::optional<qint64>(120'000'000));
        QVERIFY(to.prefetchedPlaybackInfo);
        QCOMPARE(to.prefetchedPlaybackInfo->mediaSources.first().id, QStringLiteral("ms-ep-3"));
        QCOMPARE(n.playbackInfoRequests("ep-3"), 1);  // the prefetch, not a new request
    }

    void aFailedNeighbourPrefetchIsRequestedAgain() {
        NavigatorFixture n("ep-2");
        n.series.episode(1).playbackInfoStatus = 500;
        QVERIFY(n.load());
        QTRY_COMPARE(n.playbackInfoRequests("ep-1"), 1);
        // The server counts a request on arrival, before the navigator has the answer. The pause
        // lets the 500 get back before the status changes to 200.
        QTest::qWait(50);
        n.series.episode(1).playbackInfoStatus = 200;
        // Capture starts after the prefetch has failed, so the one failure line expected below is
        // written when the switch picks up that prefetch.
        LogCapture console;
        n.navigator->playPrevious();
        QTRY_COMPARE(n.switches.size(), 1);
        QCOMPARE(console.linesContaining("剧集预取失败: ep-1 - ").size(), 1);
        // One request was the failed prefetch, the other the switch's own.
        QCOMPARE(n.playbackInfoRequests("ep-1"), 2);
        QCOMPARE(n.switches.first().itemId, QStringLiteral("ep-1"));
        QVERIFY(n.switches.first().prefetchedPlaybackInfo);
    }

    void aListThatFailsLeavesTheListEmpty() {
        NavigatorFixture n("ep-2");
        n.series.episodesStatus = 500;
        LogCapture console;
        // Calls the navigator directly instead of load(), which would wait for `changed`; the
        // logged failure is the sign that this load has ended.
        n.navigator->loadEpisodes("series-1");
        n.f.base.clock.advance(0);
        QTRY_COMPARE(console.linesContaining("剧集列表加载失败: ").size(), 1);
        QCOMPARE(n.navigator->episodeCount(), 0);
        QCOMPARE(n.navigator->currentIndex(), -1);
    }

    void disposingCancelsThePrefetches() {
        NavigatorFixture n("ep-2");
        // The long delay keeps ep-3's prefetch unanswered while dispose() is called, so there is a
        // running request to cancel.
        n.series.episode(3).playbackInfoDelayMs = 5000;
        QVERIFY(n.load());
        QVERIFY(n.navigator->prefetchedIds().contains("ep-3"));
        n.navigator->dispose();
        QVERIFY(n.navigator->prefetchedIds().isEmpty());
        // A load asked for after dispose() must add no list request, even once its timer has had
        // the chance to run; the count stays at the first load's 1.
        n.navigator->loadEpisodes("series-1");
        n.f.base.clock.advance(0);
        QTest::qWait(50);
        QCOMPARE(n.listRequests(), 1);
    }
};

ZIRV_TEST_MAIN(TestEpisodeNavigator, zirv_test::Setup::PathsAndLogger)
#include "tst_episode_navigator.moc"
