/*
 * Checks the "continue watching" history: its first page, its further pages and its stored copy,
 * against a fake server and a settable cache. A first load shows the stored page, if there is one,
 * then asks the server and stores a changed answer; further pages are added behind the list. A
 * newer load, replaceItems, an invalidation or a change of user must keep late answers out. The
 * tests follow this through the notifier's state, its item model, the requests the server saw, the
 * posted errors and the log.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/providers/api_item_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/resume_history_notifier.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

using Json = HomeRowsFixture::Json;
using Items = QList<api::MediaItem>;

// The name the stored first page is kept under. The entry also depends on the signed-in user.
const QString kBase = QStringLiteral("resume_history_all");
// The pattern the fake server matches. The real path of the signed-in user comes from
// resumePath().
const QString kResumeRoute = QStringLiteral("/emby/Users/{userId}/Items/Resume");

// `count` items "<prefix>0", "<prefix>1", ... with entity tags.
Json pageJson(int count, const QString& prefix = QStringLiteral("i")) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(HomeRowsFixture::serverItem(prefix + QString::number(i),
                                                   QStringLiteral("e") + QString::number(i)));
    }
    return list;
}
Json pageReply(int count, const QString& prefix = QStringLiteral("i")) {
    Json body = Json::object();
    body["Items"] = pageJson(count, prefix);
    // The total is only the size of this page. A full page of 20 must still allow a further load,
    // so the notifier goes by the length of the page and not by this number.
    body["TotalRecordCount"] = count;
    return body;
}
Items pageItems(int count, const QString& prefix = QStringLiteral("i")) {
    // Goes through the same JSON reader the tests use for stored pages, so the items have the form
    // they have after loading.
    return api_rows::itemsFromJsonText(QString::fromStdString(pageJson(count, prefix).dump()));
}
QStringList idsOf(const Items& items) {
    QStringList ids;
    for (const api::MediaItem& item : items) {
        ids << item.id;
    }
    return ids;
}

}  // namespace

class TestResumeHistory : public QObject {
    Q_OBJECT

    std::optional<HomeRowsFixture> _f;

    // Valid only between init and cleanup; outside of a test the optional is empty.
    HomeRowsFixture& f() { return *_f; }
    ResumeHistoryNotifier& history() { return f().scope().read(resumeHistoryProvider); }
    NetworkErrorNotifier& errors() { return f().scope().read(networkErrorProvider); }
    QString resumePath() const { return _f->userPath(QStringLiteral("/Items/Resume")); }
    int resumeRequests() const { return _f->requestsTo(resumePath()); }

    // A failing QVERIFY leaves only this helper. The test is marked as failed, but its next lines
    // still run.
    void loadInitial() { QVERIFY(PendingTask<bool>(finishedTask(history().loadInitial())).wait()); }
    void loadMore() { QVERIFY(PendingTask<bool>(finishedTask(history().loadMore())).wait()); }

private Q_SLOTS:
    // Each test and each data row gets a fixture of its own, so stored pages and requests do not
    // carry over.
    void init() { _f.emplace(); }
    void cleanup() { _f.reset(); }

    void aCachedFirstPage_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");
        // A page holds 20 items. With 20 there may be more to come, with 19 the end is reached.
        QTest::newRow("a full page") << 20 << true;
        QTest::newRow("a short page") << 19 << false;
    }
    // The stored page shows before the server is asked; a reply equal to it
    // keeps the very list shown, and the entry keeps its expiry.
    void aCachedFirstPage() {
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        f().storeText(kBase, QString::fromStdString(pageJson(count).dump()));
        // Noted before laterOn(), so the last check can tell an untouched entry from one written
        // again.
        const ZirvDateTime expiry = f().entry(kBase)->expiresAt;
        f().laterOn();
        f().server.on("GET", kResumeRoute).reply(200, pageReply(count));
        ResumeHistoryNotifier& notifier = history();
        // Checks the model's signals and indexes on its own while the load changes the list.
        QAbstractItemModelTester tester(notifier.items());
        QSignalSpy resets(notifier.items(), &QAbstractItemModel::modelReset);
        std::optional<ResumeHistoryState> cached;
        std::optional<int> requestsWhenCached;
        connect(&notifier, &NotifierBase::stateChanged, this, [&] {
            // Keeps the first state that has items, together with the number of requests sent by
            // then. Zero requests proves that the page came from the store.
            if (!cached && !notifier.state().items.isEmpty()) {
                cached = notifier.state();
                requestsWhenCached = resumeRequests();
            }
        });

        loadInitial();

        QVERIFY(cached);
        QCOMPARE(requestsWhenCached, 0);
        QCOMPARE(cached->count(), count);
        QCOMPARE(cached->hasMore, hasMore);
        QCOMPARE(cached->currentPage, 1);
        QVERIFY(!cached->isLoading);
        QCOMPARE(resumeRequests(), 1);
        QCOMPARE(notifier.state(), *cached);
        // An equal list would not be enough here. Sharing the data shows that the server's answer
        // did not replace the list.
        QVERIFY(notifier.state().items.isSharedWith(cached->items));
        // The one reset comes from showing the stored page; the equal answer causes none.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(f().entry(kBase)->expiresAt, expiry);
    }

    // The first page without a stored one: asked for from the start, shown
    // and stored for the next visit.
    void aFirstPageFromTheServerIsStored() {
        f().server.on("GET", kResumeRoute).reply(200, pageReply(3));
        loadInitial();
        QCOMPARE(idsOf(history().state().items), (QStringList{"i0", "i1", "i2"}));
        QVERIFY(!history().state().hasMore);
        const auto request = f().server.lastRequest(resumePath());
        QCOMPARE(request->queryValue("Limit"), QString("20"));
        // The first page is asked for without a start index, which is also how a handler can tell
        // it from a further page.
        QVERIFY(!request->hasQueryKey("StartIndex"));
        // The load does not wait for its write, so the entry may appear a little after the load
        // has ended.
        QVERIFY(HomeRowsFixture::waitUntil([&] { return f().entry(kBase).has_value(); }));
        QCOMPARE(idsOf(api_rows::itemsFromJsonText(f().entry(kBase)->jsonData)),
                 (QStringList{"i0", "i1", "i2"}));
    }

    // A stored page that does not read back is logged, twice (on showing and
    // on comparing), and the server's page replaces it.
    void anUnreadableStoredPageIsReplaced() {
        // JSON cut off after the first key, so reading it back fails.
        f().storeText(kBase, QStringLiteral("[{\"Id\":"));
        f().server.on("GET", kResumeRoute).reply(200, pageReply(2));
        LogCapture log;
        loadInitial();
        QCOMPARE(log.linesContaining("resumeHistory缓存损坏").size(), 1);
        QCOMPARE(log.linesContaining("resumeHistory 旧缓存比对失败，继续刷新").size(), 1);
        QCOMPARE(idsOf(history().state().items), (QStringList{"i0", "i1"}));
        // A damaged store is not an error of the page, as long as the server answers.
        QVERIFY(!history().state().hasError());
        QVERIFY(HomeRowsFixture::waitUntil([&] {
            const auto entry = f().entry(kBase);
            // The damaged text also begins with an Id key, so the comparison has to reach the
            // value i0 to recognise the new page.
            return entry && entry->jsonData.startsWith(u"[{\"Id\":\"i0\"");
        }));
    }

    // A failed write of the first page, which nobody waits for, is a warning.
    void aFailedWriteOfTheFirstPageIsAWarning() {
        f().refuseApiCacheWrites();
        f().server.on("GET", kResumeRoute).reply(200, pageReply(2));
        LogCapture log;
        loadInitial();
        // The items are shown although they could not be stored.
        QCOMPARE(history().state().count(), 2);
        // The warning can arrive after the load has finished, so the test waits for it.
        QVERIFY(HomeRowsFixture::waitUntil(
            [&] { return !log.linesContaining("resumeHistory缓存写入失败").isEmpty(); }));
        QVERIFY(log.linesContaining("resumeHistory缓存写入失败").first().contains("[warn"));
    }

    void aFailedFirstLoad_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("level");
        // Without a stored page the failure is logged as an error; with one the user still has
        // something to see, and it is only a warning.
        QTest::newRow("nothing stored") << false << "加载继续观看历史失败"
                                        << "[error";
        QTest::newRow("a stored page") << true << "resumeHistory API失败，保留缓存"
                                       << "[warn";
    }
    // Posted either way; a stored page stays, otherwise the failure is the error.
    void aFailedFirstLoad() {
        QFETCH(bool, stored);
        QFETCH(QString, line);
        QFETCH(QString, level);
        if (stored) {
            f().storeText(kBase, QString::fromStdString(pageJson(3).dump()));
        }
        f().server.on("GET", kResumeRoute).reply(FakeReply::empty(500));
        QSignalSpy posted(&errors(), &NetworkErrorNotifier::posted);
        LogCapture log;
        loadInitial();

        // The failure is posted once in either case, even when the stored page hides it from the
        // state.
        QCOMPARE(posted.count(), 1);
        QCOMPARE(log.linesContaining(line).size(), 1);
        QVERIFY(log.linesContaining(line).first().contains(level));
        const ResumeHistoryState& state = history().state();
        QVERIFY(!state.isLoading);
        // The three stored items stay and the state shows no error. With nothing stored the list
        // is empty and the error is set.
        QCOMPARE(state.count(), stored ? 3 : 0);
        QCOMPARE(state.hasError(), !stored);
    }

    // Every line of the history goes to the "Resume" logger, with its level,
    // over the cases that produce them.
    void theLinesGoToTheResumeLogger_data() {
        QTest::addColumn<QString>("stored");  // "page", "unreadable" or "" for none
        QTest::addColumn<QString>("server");  // "answers", "fails" or "fails on the next page"
        QTest::addColumn<bool>("writesRefused");
        QTest::addColumn<QStringList>("lines");
        // The level is padded in the log, so the space after "info" is part of the text to match.
        const QString hit = QStringLiteral("[info ] [Resume] 缓存命中: resumeHistory");
        QTest::newRow("a stored page") << "page"
                                       << "answers" << false << QStringList{hit};
        QTest::newRow("an unreadable stored page")
            << "unreadable"
            << "answers" << false
            << QStringList{"[warning] [Resume] resumeHistory缓存损坏",
                           "[warning] [Resume] resumeHistory 旧缓存比对失败，继续刷新"};
        QTest::newRow("a failed load")
            << ""
            << "fails" << false << QStringList{"[error] [Resume] 加载继续观看历史失败"};
        QTest::newRow("a failed load over a stored page")
            << "page"
            << "fails" << false
            << QStringList{hit, "[warning] [Resume] resumeHistory API失败，保留缓存"};
        QTest::newRow("a refused write")
            << ""
            << "answers" << true << QStringList{"[warning] [Resume] resumeHistory缓存写入失败"};
        QTest::newRow("a failed next page") << ""
                                            << "fails on the next page" << false
                                            << QStringList{"[error] [Resume] 加载更多继续观看失败"};
    }
    void theLinesGoToTheResumeLogger() {
        QFETCH(QString, stored);
        QFETCH(QString, server);
        QFETCH(bool, writesRefused);
        QFETCH(QStringList, lines);
        if (stored == QLatin1String("page")) {
            f().storeText(kBase, QString::fromStdString(pageJson(20).dump()));
        } else if (stored == QLatin1String("unreadable")) {
            f().storeText(kBase, QStringLiteral("[{\"Id\":"));
        }
        // Refused before the load starts, since the write follows from it.
        if (writesRefused) {
            f().refuseApiCacheWrites();
        }
        if (server == QLatin1String("fails")) {
            f().server.on("GET", kResumeRoute).reply(FakeReply::empty(500));
        } else if (server == QLatin1String("answers")) {
            f().server.on("GET", kResumeRoute).reply(200, pageReply(20));
        } else {
            // The first answer is a full page, because after a short one loadMore would send
            // nothing and the second answer, the failure, would not be used.
            f().server.on("GET", kResumeRoute)
                .sequence({FakeReply::json(200, pageReply(20)), FakeReply::empty(500)});
        }
        LogCapture log;
        loadInitial();
        if (server == QLatin1String("fails on the next page")) {
            loadMore();
        }
        for (const QString& line : lines) {
            // Some lines, such as the one for a refused write, come after the load, so each line
            // is waited for and then must occur exactly once.
            QVERIFY2(
                HomeRowsFixture::waitUntil([&] { return !log.linesContaining(line).isEmpty(); }),
                qPrintable(line + QStringLiteral("\n") + log.lines().join(u'\n')));
            QCOMPARE(log.linesContaining(line).size(), 1);
        }
    }

    void loadMoreSendsNothing_data() {
        QTest::addColumn<bool>("whileLoading");
        QTest::newRow("while a load runs") << true;
        QTest::newRow("after a short page") << false;
    }
    void loadMoreSendsNothing() {
        QFETCH(bool, whileLoading);
        // The delay keeps the first load running while loadMore is called.
        f().server.on("GET", kResumeRoute)
            .reply(FakeReply::json(200, pageReply(20)).withDelay(300));
        std::optional<PendingTask<bool>> first;
        if (whileLoading) {
            first.emplace(finishedTask(history().loadInitial()));
            // Waits until the request has arrived. Otherwise it could be missing from the count
            // taken below and look like one sent by loadMore.
            QVERIFY(HomeRowsFixture::waitUntil([&] { return resumeRequests() == 1; }));
        } else {
            // One item less than a full page, so the list counts as complete without a request.
            history().replaceItems(pageItems(19));
        }
        const int before = resumeRequests();
        PendingTask<bool> more(finishedTask(history().loadMore()));
        // Done at once, so loadMore ended without waiting for the network.
        QVERIFY(more.isDone());
        if (first) {
            // Lets the first load end before counting, so a request that was merely put off would
            // show up as well.
            QVERIFY(first->wait());
        }
        QCOMPARE(resumeRequests(), before);
    }

    // The next page starts after what is listed; it is added at the end
    // without resetting the list.
    void loadMoreAppendsTheNextPage() {
        // Fills the list without the server, which leaves the request below as the only one.
        history().replaceItems(pageItems(20));
        f().server.on("GET", kResumeRoute).reply(200, pageReply(5, "n"));
        ResumeHistoryNotifier& notifier = history();
        QAbstractItemModelTester tester(notifier.items());
        QSignalSpy resets(notifier.items(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(notifier.items(), &QAbstractItemModel::rowsInserted);
        loadMore();

        const auto request = f().server.lastRequest(resumePath());
        // The start index is the number of items already listed, here 20.
        QCOMPARE(request->queryValue("StartIndex"), QString("20"));
        QCOMPARE(request->queryValue("Limit"), QString("20"));
        const ResumeHistoryState& state = notifier.state();
        // 20 listed and 5 new items make 25. As 5 is less than a full page, there is nothing more
        // to load.
        QCOMPARE(state.count(), 25);
        QCOMPARE(state.items.last().id, QString("n4"));
        QCOMPARE(state.currentPage, 2);
        QVERIFY(!state.hasMore);
        QCOMPARE(resets.count(), 0);
        // The five rows arrive as one insertion, so a view keeps its place in the list.
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(notifier.items()->count(), 25);
    }

    // A failed further page keeps the pages and its error until the next
    // success, which clears it.
    void aFailedLoadMoreKeepsThePages() {
        history().replaceItems(pageItems(20));
        f().server.on("GET", kResumeRoute)
            .sequence({FakeReply::empty(500), FakeReply::json(200, pageReply(2, "n"))});
        QSignalSpy posted(&errors(), &NetworkErrorNotifier::posted);
        LogCapture log;
        loadMore();
        QCOMPARE(history().state().count(), 20);
        // The error stands beside the 20 items and does not take their place.
        QVERIFY(history().state().hasError());
        QVERIFY(!history().state().isLoading);
        QCOMPARE(posted.count(), 1);
        QCOMPARE(log.linesContaining("加载更多继续观看失败").size(), 1);

        loadMore();
        // The failed page was not counted: the second try adds its 2 items to the 20.
        QCOMPARE(history().state().count(), 22);
        QVERIFY(!history().state().hasError());
    }

    void replaceItemsStartsAFirstPage() {
        f().server.on("GET", kResumeRoute).reply(FakeReply::empty(500));
        // Leaves an error in the state for replaceItems to clear.
        loadInitial();
        QVERIFY(history().state().hasError());
        history().replaceItems(pageItems(25));
        const ResumeHistoryState& state = history().state();
        QCOMPARE(state.count(), 25);
        // 25 items are at least a full page, so more may follow. The page number still starts at
        // 1, however many items are handed over.
        QVERIFY(state.hasMore);
        QCOMPARE(state.currentPage, 1);
        QVERIFY(!state.hasError());
        QVERIFY(!state.isLoading);
    }

    // loadMore, then at once loadInitial: the first load is cancelled and
    // leaves no trace; the list stays loading until the newer load ends.
    void aLoadCancelledByANewerOneIsSilent() {
        history().replaceItems(pageItems(20));
        f().server.on("GET", kResumeRoute).handle([](const RecordedRequest& request) {
            // Only a further page carries a start index, so the handler can give the two loads
            // different answers. The older one is much slower and would arrive last if it were not
            // cancelled.
            if (request.hasQueryKey("StartIndex")) {
                return FakeReply::json(200, pageReply(20, "more")).withDelay(3000);
            }
            return FakeReply::json(200, pageReply(4, "first")).withDelay(200);
        });
        QSignalSpy posted(&errors(), &NetworkErrorNotifier::posted);
        LogCapture log;
        ResumeHistoryNotifier& notifier = history();
        QList<bool> loading;
        connect(&notifier, &NotifierBase::stateChanged, this,
                [&] { loading << notifier.state().isLoading; });

        // Both tasks are started before either is waited for, so the second load meets the first
        // one still running.
        PendingTask<bool> more(finishedTask(notifier.loadMore()));
        PendingTask<bool> initial(finishedTask(notifier.loadInitial()));
        QVERIFY(initial.wait());
        // The cancelled task also comes to an end, and its caller does not wait forever.
        QVERIFY(more.wait());

        // Two changes in all: loading begins with loadMore and ends with the newer load. The new
        // items arrive in the same change that ends the loading, and the cancelled load adds no
        // change of its own.
        QCOMPARE(loading, (QList<bool>{true, false}));
        QCOMPARE(idsOf(notifier.state().items),
                 (QStringList{"first0", "first1", "first2", "first3"}));
        QCOMPARE(posted.count(), 0);
        QVERIFY(log.linesContaining("加载更多继续观看失败").isEmpty());
        QVERIFY(!notifier.state().hasError());
    }

    // A page asked for before replaceItems is not added to the new list.
    void aPageInFlightDuringReplaceItemsIsDropped() {
        history().replaceItems(pageItems(20, "old"));
        f().server.on("GET", kResumeRoute)
            .reply(FakeReply::json(200, pageReply(20, "late")).withDelay(300));
        ResumeHistoryNotifier& notifier = history();
        LogCapture log;
        PendingTask<bool> more(finishedTask(notifier.loadMore()));
        // The request must be on its way before the list is replaced, otherwise there would be
        // nothing to cancel.
        QVERIFY(HomeRowsFixture::waitUntil([&] { return resumeRequests() == 1; }));
        notifier.replaceItems(pageItems(20, "new"));
        QVERIFY(more.wait());
        // The request is really cancelled, not just ignored when its answer comes.
        QCOMPARE(HomeRowsFixture::cancelledRequestsTo(log, "/Items/Resume"), 1);

        QCOMPARE(notifier.state().count(), 20);
        QCOMPARE(notifier.state().items.first().id, QString("new0"));
        QCOMPARE(notifier.state().currentPage, 1);
        // loadMore had set the flag, so replacing the items must also end the loading.
        QVERIFY(!notifier.state().isLoading);
    }

    // Invalidating the provider keeps the notifier, cancels its request and
    // empties it; nothing loads until the page asks again.
    void invalidationResetsTheState() {
        history().replaceItems(pageItems(20));
        f().server.on("GET", kResumeRoute)
            .reply(FakeReply::json(200, pageReply(20, "late")).withDelay(300));
        // Kept to show after the invalidation that the scope still holds the same notifier.
        // Anything connected to it stays connected.
        ResumeHistoryNotifier* before = &history();
        QSignalSpy posted(&errors(), &NetworkErrorNotifier::posted);
        LogCapture log;
        PendingTask<bool> more(finishedTask(before->loadMore()));
        QVERIFY(HomeRowsFixture::waitUntil([&] { return resumeRequests() == 1; }));

        f().scope().invalidate(resumeHistoryProvider);
        QVERIFY(more.wait());
        QCOMPARE(HomeRowsFixture::cancelledRequestsTo(log, "/Items/Resume"), 1);

        QCOMPARE(&history(), before);
        QCOMPARE(history().state(), ResumeHistoryState());
        QCOMPARE(history().items()->count(), 0);
        // A request cancelled by the invalidation is not reported as a network error.
        QCOMPARE(posted.count(), 0);
        // Still only the request of loadMore: reading the provider again has not started a load.
        QCOMPARE(resumeRequests(), 1);
    }

    // The entry belongs to the signed-in user: another user's stored page is
    // not shown, and what was shown goes before the new user's load.
    void anotherUsersHistoryIsNotShown() {
        f().storeText(kBase, QString::fromStdString(pageJson(2, "alice").dump()));
        f().server.on("GET", kResumeRoute).reply(200, pageReply(2, "alice"));
        // Shows the first user's page, so there is something that could wrongly remain after the
        // change of user.
        loadInitial();
        QCOMPARE(history().state().count(), 2);

        f().signIn(QStringLiteral("user-2"));
        f().server.on("GET", kResumeRoute)
            .reply(FakeReply::json(200, pageReply(1, "bob")).withDelay(200));
        ResumeHistoryNotifier& notifier = history();
        QList<QStringList> shown;
        // Collects the ids at each change, because a short glimpse of the other user's items would
        // not be visible in the final state.
        connect(&notifier, &NotifierBase::stateChanged, this,
                [&] { shown << idsOf(notifier.state().items); });
        loadInitial();
        // The first change after signing in is the emptied list, before the answer for the new
        // user is there.
        QCOMPARE(shown.first(), QStringList());
        QCOMPARE(idsOf(notifier.state().items), QStringList{"bob0"});
        QVERIFY(HomeRowsFixture::waitUntil([&] { return f().entry(kBase).has_value(); }));
        // Looks up the entry by its owner: storing the new user's page must leave the first user's
        // page as it was.
        QCOMPARE(idsOf(api_rows::itemsFromJsonText(
                     f().entryFor(kBase, RowOwner{"srv-a", "user-1"})->jsonData)),
                 (QStringList{"alice0", "alice1"}));
    }
};

ZIRV_TEST_MAIN(TestResumeHistory, zirv_test::Setup::PathsAndLogger)
#include "tst_resume_history.moc"
