/*
 * Runs the resume-history view model and its rule functions against a fake server and checks
 * paging, refreshing, card texts and pictures, and the start of playback. A test scripts the
 * server's replies, opens the view model, and waits for the items and then for the loading flag,
 * because a trigger during loading is refused. After that it scrolls, pulls or plays, and compares
 * the cells, the recorded requests, the log or the launcher. The fixture holds the server, the
 * clock and the provider scope, and is built anew for each test.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/providers/resume_history_notifier.h"
#include "core/utils/app_localizations.h"
#include "features/home/home_fixture.h"
#include "features/resume/resume_history_rules.h"
#include "features/resume/resume_history_view_model.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

using Json = HomeRowsFixture::Json;

// The braces stand for any user or series when replies are registered; resumePath below gives the
// concrete path under which the requests are counted.
const QString kResumeRoute = QStringLiteral("/emby/Users/{userId}/Items/Resume");
const QString kEpisodesRoute = QStringLiteral("/emby/Shows/{seriesId}/Episodes");

// The total equals the length of this one page, so a first page of 20 also claims a total of 20.
// The tests still expect a second request after it, so paging must not stop on that total. The
// prefix keeps the ids of two pages apart: i0 to i19, then n0 to n18.
Json pageReply(int count, const QString& prefix = QStringLiteral("i")) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(HomeRowsFixture::serverItem(prefix + QString::number(i),
                                                   QStringLiteral("e") + QString::number(i)));
    Json body = Json::object();
    body["Items"] = list;
    body["TotalRecordCount"] = count;
    return body;
}

// The id is fixed, so the picture test can expect "x" wherever the item's own picture is used.
api::MediaItem apiItem(const QString& type, const QString& name) {
    api::MediaItem item;
    item.id = QStringLiteral("x");
    item.type = type;
    item.name = name;
    return item;
}

}  // namespace

// The resume-history page against the fake server: its cells, paging,
// pull-to-refresh with its highlight, and the play rules of its cards.
class TestResumeHistoryPage : public QObject {
    Q_OBJECT

    std::optional<HomeFixture> _f;

    QString resumePath() const { return _f->userPath(QStringLiteral("/Items/Resume")); }
    int resumeRequests() const { return _f->requestsTo(resumePath()); }
    ResumeHistoryNotifier& history() { return _f->scope().read(resumeHistoryProvider); }
    // The items can be in place while the loading flag is still set. Tests call this before they
    // scroll or pull, so that the next step is not refused as a second load.
    bool settled() {
        return HomeRowsFixture::waitUntil([&] { return !history().state().isLoading; });
    }

private Q_SLOTS:
    // QtTest calls this before each test and each data row, so replies, request counts, clock and
    // stored entries do not carry over.
    void init() { _f.emplace(); }
    // The view models are locals of the tests, so they are gone before the scope they point to is
    // dropped. The result is checked, so a failed teardown fails the test.
    void cleanup() { QVERIFY(dropHomeFixture(_f)); }

    // Loading starts when the offset is at least the extent less 400: with 1000 the limit is 600,
    // so 600 loads and 599 does not. A page that cannot scroll has 0 against -400 and loads as
    // well. A load in progress or the end of the list overrules the distance.
    void trigger_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("more");
        QTest::addColumn<bool>("expected");
        QTest::newRow("within 400 px of the end") << 700.0 << 1000.0 << false << true << true;
        QTest::newRow("exactly 400 px") << 600.0 << 1000.0 << false << true << true;
        QTest::newRow("further away") << 599.0 << 1000.0 << false << true << false;
        QTest::newRow("a page that fits the viewport") << 0.0 << 0.0 << false << true << true;
        QTest::newRow("while loading") << 1000.0 << 1000.0 << true << true << false;
        QTest::newRow("after the last page") << 1000.0 << 1000.0 << false << false << false;
    }
    void trigger() {
        QFETCH(double, offset);
        QFETCH(double, maxExtent);
        QFETCH(bool, loading);
        QFETCH(bool, more);
        QFETCH(bool, expected);
        QCOMPARE(resume_history::shouldLoadMore(offset, maxExtent, loading, more), expected);
    }

    // An episode takes the series name as title and puts its numbers before its own name. A name
    // that begins with 第 or consists of digits only repeats the episode number, so it is dropped
    // and "S1:E3" stands alone. N() is a missing number; without both numbers the name is the
    // whole subtitle.
    void cardTexts_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<qint64>>("season");
        QTest::addColumn<std::optional<qint64>>("episode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        using N = std::optional<qint64>;
        QTest::newRow("an episode") << "Episode"
                                    << "Pilot" << N(1) << N(3) << "Show"
                                    << "S1:E3 - Pilot";
        QTest::newRow("a name beginning with 第") << "Episode"
                                                  << "第3集" << N(1) << N(3) << "Show"
                                                  << "S1:E3";
        QTest::newRow("a name of digits") << "Episode"
                                          << "03" << N(1) << N(3) << "Show"
                                          << "S1:E3";
        QTest::newRow("no numbers: the name alone") << "Episode"
                                                    << "Pilot" << N() << N() << "Show"
                                                    << "Pilot";
        QTest::newRow("a movie: its year") << "Movie"
                                           << "Film" << N() << N() << "Film"
                                           << "2020";
    }
    void cardTexts() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(std::optional<qint64>, season);
        QFETCH(std::optional<qint64>, episode);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        api::MediaItem item = apiItem(type, name);
        item.parentIndexNumber = season;
        item.indexNumber = episode;
        // Only one of the two fields is set, which is where "Show" and "2020" in the rows come
        // from.
        if (type == "Episode")
            item.seriesName = QStringLiteral("Show");
        else
            item.productionYear = 2020;
        const resume_history::Texts texts =
            resume_history::textsOf(AppLocalizations::english(), item);
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.subtitle, subtitle);
    }

    void pictures() {
        api::MediaItem movie = apiItem("Movie", "Film");
        movie.primaryImageTag = QStringLiteral("p");
        // The fields are item id, image tag and image type. With no backdrop the primary image is
        // used.
        QCOMPARE(resume_history::pictureOf(movie),
                 (std::optional<resume_history::Picture>({"x", "p", "Primary"})));
        // The primary tag is still set, so this shows that a backdrop is preferred over it.
        movie.backdropImageTag = QStringLiteral("b");
        QCOMPARE(resume_history::pictureOf(movie)->type, QString("Backdrop"));
        api::MediaItem episode = apiItem("Episode", "Pilot");
        episode.seriesId = QStringLiteral("s");
        episode.seriesBackdropImageTag = QStringLiteral("sb");
        // The id must change together with the tag: the backdrop belongs to the series, so it is
        // asked for under "s" and not under the episode's "x".
        QCOMPARE(resume_history::pictureOf(episode),
                 (std::optional<resume_history::Picture>({"s", "sb", "Backdrop"})));
        // 212 times 2 is 424 but 400 is expected, so the request does not simply carry the
        // product.
        QCOMPARE(resume_history::requestWidthOf({"s", "sb", "Backdrop"}, 212, 2),
                 std::optional<int>(400));
    }

    // The first page of 20 gives 21 cells; scrolling near the end asks for
    // StartIndex=20; a page of 19 ends the list; the count grows to 39.
    void pagingThroughTheList() {
        _f->server.on("GET", kResumeRoute).handle([](const RecordedRequest& request) {
            if (request.queryValue("StartIndex") == "20")
                return FakeReply::json(200, pageReply(19, "n"));
            return FakeReply::json(200, pageReply(20));
        });
        ResumeHistoryViewModel vm(&_f->scope(), nullptr);
        // The tester checks the model's row and data signals on each change, so a wrong insert or
        // remove range fails here even if the final counts are right.
        QAbstractItemModelTester tester(vm.cells());
        vm.open();
        QTRY_COMPARE(vm.itemCount(), 20);
        QVERIFY(settled());
        // The extra row is the loader cell, which follows the cards while more pages may come.
        QCOMPARE(vm.cells()->rowCount(), 21);
        QVERIFY(vm.cells()->index(20).data(ResumeHistoryCells::IsLoaderRole).toBool());

        // 100 is below the limit of 600, so no request goes out; 650 is past it and asks for the
        // next page.
        vm.checkTrigger(100, 1000);
        QCOMPARE(resumeRequests(), 1);
        vm.checkTrigger(650, 1000);
        QTRY_COMPARE(vm.itemCount(), 39);
        QCOMPARE(_f->server.lastRequest(resumePath())->queryValue("StartIndex"), QString("20"));
        QVERIFY(!vm.hasMore());
        // 19 is less than a full page, so the list has ended and the loader cell is gone: 20 + 19
        // rows and no more.
        QCOMPARE(vm.cells()->rowCount(), 39);
        // Even at the very end of the scroll range nothing is asked for after the last page.
        vm.checkTrigger(1000, 1000);
        QCOMPARE(resumeRequests(), 2);
    }

    // At 1920 x 1080 the first 20 cards end less than 400 px below the
    // viewport: the next page is asked for without any scroll; 40 cards
    // reach far enough.
    void aPageThatFitsLoadsMore() {
        // The second page is full too, so it is the filled viewport and not the end of the list
        // that has to stop the loading.
        _f->server.on("GET", kResumeRoute).handle([](const RecordedRequest& request) {
            if (request.queryValue("StartIndex") == "20")
                return FakeReply::json(200, pageReply(20, "n"));
            return FakeReply::json(200, pageReply(20));
        });
        ResumeHistoryViewModel vm(&_f->scope(), nullptr);
        // The size is set before opening, so that the first page can be measured against the
        // viewport when it arrives.
        vm.setWindowWidth(1920);
        vm.setViewportHeight(1080 - 120);  // below the header and the count
        vm.open();
        QTRY_COMPARE(vm.itemCount(), 40);
        QVERIFY(settled());
        // A third request would come a little after the second page, so the count is read only
        // after it has had time to appear.
        QTest::qWait(100);
        QCOMPARE(resumeRequests(), 2);
        QCOMPARE(_f->server.lastRequest(resumePath())->queryValue("StartIndex"), QString("20"));
    }

    // Pull-to-refresh after a new item: the new card is highlighted and the
    // highlight clears 600 ms later; the page is stored for a week.
    void aPullHighlightsTheNewCards() {
        int call = 0;
        // The first reply has i0 to i2; later ones put "new" in front of them, so the pull finds
        // exactly one unknown item, at row 0.
        _f->server.on("GET", kResumeRoute).handle([&call](const RecordedRequest&) {
            Json body = pageReply(3);
            if (call++ > 0)
                body["Items"].insert(body["Items"].begin(), HomeRowsFixture::serverItem("new"));
            return FakeReply::json(200, body);
        });
        ResumeHistoryViewModel vm(&_f->scope(), nullptr);
        vm.open();
        QTRY_COMPARE(vm.itemCount(), 3);
        QVERIFY(settled());
        QVERIFY(PendingTask<bool>(finishedTask(vm.refreshTask())).wait());
        QCOMPARE(vm.itemCount(), 4);
        // The role is read again on each call, so the same check works before and after the clock
        // moves.
        auto highlighted = [&](int row) {
            return vm.cells()->index(row).data(ResumeHistoryCells::HighlightedRole).toBool();
        };
        QVERIFY(highlighted(0));
        QVERIFY(!highlighted(1));
        // The highlight follows the fixture's clock: it is still there at 599 ms and gone at 600.
        _f->base.clock.advance(599);
        QVERIFY(highlighted(0));
        _f->base.clock.advance(1);
        QVERIFY(!highlighted(0));
        const auto entry = _f->entry(ResumeHistoryNotifier::baseKey());
        QVERIFY(entry);
        // Seven days of 86,400,000 ms are 604,800,000. The expiry is measured from the fixture's
        // database time, which makes an exact comparison possible.
        QCOMPARE(entry->expiresAt.millisecondsSinceEpoch() - _f->databaseNowMs,
                 qint64(604'800'000));
    }

    // A pull that starts while a further page is on its way: that page is
    // not appended to the refreshed list.
    void aPullDuringLoadMoreAppendsNoStalePage() {
        _f->server.on("GET", kResumeRoute).handle([](const RecordedRequest& request) {
            if (request.queryValue("StartIndex") == "20")
                return FakeReply::json(200, pageReply(20, "stale")).withDelay(300);
            return FakeReply::json(200, pageReply(20));
        });
        ResumeHistoryViewModel vm(&_f->scope(), nullptr);
        vm.open();
        QTRY_COMPARE(vm.itemCount(), 20);
        QVERIFY(settled());
        vm.checkTrigger(1000, 1000);
        // The pull may start only when the request for the second page has reached the server;
        // started earlier, it would leave no late page to test.
        QVERIFY(HomeRowsFixture::waitUntil([&] { return resumeRequests() == 2; }));
        QVERIFY(PendingTask<bool>(finishedTask(vm.refreshTask())).wait());
        // Longer than the 300 ms delay, so the late reply has had time to arrive and to do its
        // damage before the list is checked.
        QTest::qWait(400);
        QCOMPARE(vm.itemCount(), 20);
        // The ids are checked as well, since a count of 20 alone would not notice stale items in
        // place of fresh ones.
        for (const api::MediaItem& item : history().state().items)
            QVERIFY(!item.id.startsWith("stale"));
    }

    // A failed pull keeps the list and only logs the warning.
    void aFailedPullOnlyLogs() {
        int call = 0;
        _f->server.on("GET", kResumeRoute).handle([&call](const RecordedRequest&) {
            // Only the first load succeeds; the pull gets a 500.
            return call++ == 0 ? FakeReply::json(200, pageReply(3)) : FakeReply::empty(500);
        });
        ResumeHistoryViewModel vm(&_f->scope(), nullptr);
        vm.open();
        QTRY_COMPARE(vm.itemCount(), 3);
        QVERIFY(settled());
        QSignalSpy toasts(&vm, &ResumeHistoryViewModel::toastError);
        // Capturing starts after the first load, so only lines from the pull are counted.
        LogCapture log;
        QVERIFY(PendingTask<bool>(finishedTask(vm.refreshTask())).wait());
        QCOMPARE(vm.itemCount(), 3);
        QCOMPARE(log.linesContaining("[Resume]").size(), 1);
        // The text says that the incremental refresh failed. It must appear once, and the user
        // sees no toast.
        QCOMPARE(log.linesContaining("增量刷新失败").size(), 1);
        QCOMPARE(toasts.count(), 0);
    }

    // A series: its most likely episode plays; no episodes: the toast.
    void playingASeries_data() {
        QTest::addColumn<bool>("withEpisodes");
        QTest::addColumn<QString>("played");
        QTest::addColumn<QString>("toast");
        QTest::newRow("the episode in progress") << true << "s2e1"
                                                 << "";
        QTest::newRow("no episodes") << false << ""
                                     << "Unable to get episode list";
    }
    void playingASeries() {
        QFETCH(bool, withEpisodes);
        QFETCH(QString, played);
        QFETCH(QString, toast);
        // The page holds a single card of type Series, which cannot be played itself, so playing
        // it has to ask the episodes route for something to play.
        _f->server.on("GET", kResumeRoute)
            .reply(HomeFixture::itemsOfTypeReply({QStringLiteral("series-1")},
                                                 QStringLiteral("Series")));
        // s2e1 is the only episode without the trailing true. It must win although both episodes
        // of season 1 come before it in the order of the series.
        _f->server.on("GET", kEpisodesRoute)
            .reply(withEpisodes ? HomeFixture::episodesReply({{"s2e1", 2, 1, 40},
                                                              {"s1e2", 1, 2, 30, true},
                                                              {"s1e1", 1, 1, 100, true}})
                                : HomeFixture::episodesReply({}));
        ResumeHistoryViewModel vm(&_f->scope(), nullptr);
        QSignalSpy toasts(&vm, &ResumeHistoryViewModel::toastError);
        vm.open();
        QTRY_COMPARE(vm.itemCount(), 1);
        QVERIFY(settled());
        QVERIFY(
            PendingTask<bool>(finishedTask(vm.playTask(history().state().items.first()))).wait());
        // An empty expected id marks the row without episodes: nothing may be opened, and the one
        // toast carries the message.
        if (played.isEmpty()) {
            QVERIFY(_f->launcher->opened.isEmpty());
            QCOMPARE(toasts.count(), 1);
            QCOMPARE(toasts.first().first().toString(), toast);
        } else {
            QCOMPARE(_f->launcher->opened.size(), 1);
            QCOMPARE(_f->launcher->opened.first().itemId, played);
            // The launcher must have prefetched the chosen episode once and nothing else, neither
            // the series nor another episode.
            QCOMPARE(_f->launcher->prefetched, QStringList{played});
            QCOMPARE(toasts.count(), 0);
        }
    }
};

ZIRV_TEST_MAIN(TestResumeHistoryPage)
#include "tst_resume_history_page.moc"
