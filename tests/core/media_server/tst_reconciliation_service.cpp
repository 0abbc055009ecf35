/*
 * Runs the reconciliation service against an in-memory library behind a fake HTTP server, with an
 * actual cache database in a temporary directory and a clock that moves only by hand. A typical
 * test sets the saved stamps, puts dated items in the library, runs a pass, and then checks the
 * requests sent, the rows cached and the stamps stored. The times in the tests hang together: the
 * clock starts at 12:00:00 UTC, a pass asks from its stamp less 60 seconds, and advancing the
 * clock decides what the next stamp will be. The chain from client to service is built anew before
 * each test and taken down from the service backwards.
 */
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/reconciliation_service.h"
#include "core/foundation/ordered_json.h"
#include "core/media_server/emby_server.h"
#include "core/media_server/media_server_changed_items.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using nlohmann::ordered_json;

namespace {

// One item as the fake server keeps it.
struct ServerItem {
    QString id;
    // Serves both as the date the item listing filters on and as the first sort key of both
    // listings.
    ZirvDateTime savedAt;
    // Without a value the item never appears in the user-data listing, so a test can change one
    // listing and leave the other empty.
    std::optional<ZirvDateTime> userSavedAt;
    bool played = false;
    bool favorite = false;
};

// The fake server's item listing: filters by the saved-since keys, sorts by
// the date saved then the name when asked, and pages by StartIndex and Limit,
// as the real server does.
class ServerLibrary {
public:
    QList<ServerItem> items;
    // Runs after the first page is made, before it is sent (a slow pass).
    std::function<void()> duringFirstPage;
    // Counts the answers to both listings, empty pages included. Its step from zero is also what
    // makes the hook run once.
    int pagesServed = 0;
    // How often each id was listed, per listing ("items" or "userData").
    QMap<QString, QMap<QString, int>> listed;

    // The page is built before the hook runs, so items the hook adds are missing from this reply
    // but visible to the next request. The counter is raised before the hook as well, so a request
    // answered meanwhile would not run the hook again.
    FakeReply answer(const RecordedRequest& request) {
        FakeReply reply = page(request);
        if (pagesServed++ == 0 && duringFirstPage) {
            duringFirstPage();
        }
        return reply;
    }

    FakeReply page(const RecordedRequest& request) const {
        const auto savedSince = request.queryValue("MinDateLastSaved");
        const auto userSince = request.queryValue("MinDateLastSavedForUser");
        QList<ServerItem> matching;
        for (const ServerItem& item : items) {
            // The bound is inclusive: an item saved at exactly the asked time is listed. The text
            // is dereferenced without a check, so a request must carry a time that parseIso
            // accepts.
            if (savedSince && item.savedAt.isBefore(*ZirvDateTime::parseIso(*savedSince))) {
                continue;
            }
            // An item with no user date is dropped here, before the date is read.
            if (userSince && (!item.userSavedAt ||
                              item.userSavedAt->isBefore(*ZirvDateTime::parseIso(*userSince)))) {
                continue;
            }
            matching << item;
        }
        if (request.queryValue("SortBy") == std::optional<QString>("DateCreated,SortName")) {
            std::stable_sort(matching.begin(), matching.end(),
                             [](const ServerItem& a, const ServerItem& b) {
                                 // Items saved at the same moment fall back to the id. The name is
                                 // "Item " plus the id, so this is the same as sorting by name,
                                 // and it gives paging one fixed order.
                                 if (a.savedAt != b.savedAt)
                                     return a.savedAt.isBefore(b.savedAt);
                                 return a.id < b.id;
                             });
        }
        // A request without these keys gets the list from its start, up to 100000 items. A start
        // index past the end gives an empty page.
        const int start = request.queryValue("StartIndex").value_or("0").toInt();
        const int limit = request.queryValue("Limit").value_or("100000").toInt();
        ordered_json page = ordered_json::array();
        for (const ServerItem& item : matching.mid(start, limit)) {
            // The presence of the user date key decides which listing is counted. The method is
            // const, so the count goes through a cast; the library held by the test class is not a
            // const object.
            ++const_cast<ServerLibrary*>(this)->listed[userSince ? "userData" : "items"][item.id];
            ordered_json dto = {{"Name", "Item " + item.id.toStdString()},
                                {"Id", item.id.toStdString()},
                                {"Type", "Movie"}};
            // An item neither played nor favorite is sent with no UserData at all, which
            // userDataPatchesCachedItems relies on for "q".
            if (item.played || item.favorite) {
                dto["UserData"] = {{"Played", item.played}, {"IsFavorite", item.favorite}};
            }
            page.push_back(dto);
        }
        // The total counts all matches, not the items on this page.
        return FakeReply::json(200, {{"Items", page}, {"TotalRecordCount", matching.size()}});
    }
};

// The offset is from the clock's present time, so the same call gives a later moment after an
// advance. With the clock at 12:00:00, at(clock, -300) is 11:55:00.
ZirvDateTime at(const TestClock& clock, int seconds) {
    return ZirvDateTime::fromQDateTime(clock.now()).toUtc().addSecs(seconds);
}

}  // namespace

class TestReconciliationService : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> settings;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TestClock> clock;
    // The client's own time-outs never fire: the test moves only the service's clock.
    std::unique_ptr<TestClock> apiClock;
    std::unique_ptr<FakeEmbyServer> server;
    std::shared_ptr<EmbyApi> api;
    // Names the server whose rows and stamps are in use. The database shares this object, so a
    // test can switch servers through it without building the chain again.
    std::shared_ptr<cache::SourceContext> context;
    std::unique_ptr<AppDatabase> db;
    // The reconciliation reads through the app's own chain: the media server's
    // changed-items pages, mapped by its item mapper.
    std::unique_ptr<EmbyServer> mediaServer;
    std::unique_ptr<MediaServerChangedItems> source;
    // Built from the objects above, so a test that needs other pass limits can replace it alone.
    std::unique_ptr<ReconciliationService> service;
    ServerLibrary library;

    static constexpr const char* kItemsRoute = "/emby/Users/{userId}/Items";

    // A missing stamp reads as an empty string, so a comparison with an expected time fails
    // plainly.
    QString stamp(const QString& key) {
        return settings->config().getString(key).value_or(QString());
    }
    // Sets both stamps, because a pass for a server without them sends no request and merely
    // stores the present time.
    void setStamps(const QString& serverId, const ZirvDateTime& when) {
        settings->config().setString(ReconciliationService::itemStampKey(serverId),
                                     ReconciliationService::stampText(when));
        settings->config().setString(ReconciliationService::userDataStampKey(serverId),
                                     ReconciliationService::stampText(when));
    }
    // The rows stand for lists built from cached items. An item pass that writes something must
    // drop six of them and leave "next_up" in place.
    void seedRows() {
        for (const char* key : {"hero_items_x", "resume_items_limit=12", "latest_items_lib1",
                                "lib_lib1_0", "items_q", "favorite_items_movies", "next_up"}) {
            resultOf(db->cacheApiResponse(QStringLiteral("[]"), QString::fromLatin1(key)));
        }
    }
    bool hasRow(const char* key) {
        return resultOf(db->getApiCache(QString::fromLatin1(key))).has_value();
    }
    std::optional<cache::MediaItem> cached(const QString& id, const QString& serverId = "srv1") {
        return resultOf(db->getMediaItem(id, serverId));
    }

private Q_SLOTS:
    // Builds from the bottom up, since each layer takes the ones before it: client, database,
    // media server, change source, service.
    void init() {
        settings.emplace();
        dir = std::make_unique<QTemporaryDir>();
        clock = std::make_unique<TestClock>();
        apiClock = std::make_unique<TestClock>(TestClock::Sleeps::WaitForTime);
        server = std::make_unique<FakeEmbyServer>();
        // A fresh library drops the items, counts and hook of the previous test. The route handler
        // below goes through this object, so it sees whatever a test puts in the library later.
        library = ServerLibrary();
        server->on("GET", kItemsRoute).handle([this](const RecordedRequest& r) {
            return library.answer(r);
        });
        EmbyApiOptions options;
        // A raw pointer: apiClock has to outlive the client. It does, because cleanup drops the
        // client and the clock is replaced only by the next init.
        options.clock = apiClock.get();
        api = std::make_shared<EmbyApi>(server->url(), options);
        // Set directly rather than by a login, which keeps the request count at zero until a pass
        // asks for something.
        api->accessToken = QStringLiteral("tok");
        api->userId = QStringLiteral("user1");
        context = std::make_shared<cache::SourceContext>(QStringLiteral("srv1"));
        db = std::make_unique<AppDatabase>(context, dir->filePath("zirv_cache.sqlite"));
        mediaServer = std::make_unique<EmbyServer>(api);
        source = std::make_unique<MediaServerChangedItems>(*mediaServer);
        service = std::make_unique<ReconciliationService>(*source, *db, *clock, settings->config());
    }
    // Takes the chain down in the reverse of its order of use, so nothing is destroyed while a
    // later layer still refers to it. The database goes before the next init replaces its
    // directory. The service may already be gone, since one test drops it in the middle of a pass;
    // resetting it again does nothing.
    void cleanup() {
        service.reset();
        source.reset();
        mediaServer.reset();
        db.reset();
        api.reset();
        server.reset();
        settings.reset();
    }

    void firstPassAsksNothingAndStoresBothStamps() {
        resultOf(service->reconcile());
        // Without a stamp there is no time to ask from, so the first pass just marks where the
        // next one begins.
        QCOMPARE(server->requestCount(), 0);
        const QString now = ReconciliationService::stampText(at(*clock, 0));
        QCOMPARE(now, QStringLiteral("2026-01-01T12:00:00.000Z"));
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")), now);
        QCOMPARE(stamp(ReconciliationService::userDataStampKey("srv1")), now);

        // The next pass asks from the stamp less 60 s.
        clock->advance(300'000);
        resultOf(service->reconcile());
        const auto first = server->requests().first();
        // The clock now shows 12:05:00, but the window opens at the stored 12:00:00 less the
        // overlap. The item listing goes out before the user-data one, which is why the first
        // request is the one to look at.
        QCOMPARE(first.queryValue("MinDateLastSaved"),
                 std::optional<QString>("2026-01-01T11:59:00.000Z"));
        QCOMPARE(first.queryValue("Recursive"), std::optional<QString>("true"));
        QCOMPARE(
            first.queryValue("Fields"),
            std::optional<QString>(
                "PrimaryImageAspectRatio,ProductionYear,Status,UserData,MediaSources,Overview"));
        QCOMPARE(first.queryValue("Limit"), std::optional<QString>("500"));
        // Pages of a stable order: a window can be read on where an earlier pass stopped.
        QCOMPARE(first.queryValue("SortBy"), std::optional<QString>("DateCreated,SortName"));
        QCOMPARE(first.queryValue("SortOrder"), std::optional<QString>("Ascending"));
        QCOMPARE(first.queryValue("StartIndex"), std::optional<QString>("0"));
    }

    // The media server's two listings: a page of a stable order from the given index,
    // each item through the item mapper (the item's own unplayed count, not the user
    // data's).
    void mediaServerListsChangesPageByPage_data() {
        QTest::addColumn<bool>("userData");
        QTest::addColumn<QString>("sinceKey");
        QTest::addColumn<QString>("fields");
        QTest::newRow("changed items")
            << false << "MinDateLastSaved"
            << "PrimaryImageAspectRatio,ProductionYear,Status,UserData,MediaSources,Overview";
        QTest::newRow("changed user data") << true << "MinDateLastSavedForUser"
                                           << "UserData";
    }
    void mediaServerListsChangesPageByPage() {
        QFETCH(bool, userData);
        QFETCH(QString, sinceKey);
        QFETCH(QString, fields);
        // Takes the place of the handler set in init: the same fixed item is sent whatever the
        // query, so the test can look at the query alone.
        server->on("GET", kItemsRoute).handle([](const RecordedRequest&) {
            // The two unplayed counts differ on purpose: 4 in the result shows that the item's own
            // count was taken, 2 would be the user data's.
            return FakeReply::json(200, {{"Items",
                                          {{{"Id", "s1"},
                                            {"Name", "Show"},
                                            {"Type", "Series"},
                                            {"UnplayedItemCount", 4},
                                            {"UserData", {{"UnplayedItemCount", 2}}}}}}});
        });
        // This time is sent as it stands, 11:59:00. The 60 seconds of overlap are taken off by the
        // service, not by these listings.
        const ZirvDateTime since = at(*clock, -60);
        auto paged = userData ? mediaServer->getChangedUserData(since, 1000, 250)
                              : mediaServer->getChangedItems(since, 1000, 250);
        const QList<domain::MediaItem> page = resultOf(std::move(paged));
        QCOMPARE(page.size(), 1);
        QCOMPARE(page[0].unplayedCount, std::optional<int64_t>(4));
        // The second call leaves out the index and the limit, to check their defaults of 0 and
        // 500.
        auto first =
            userData ? mediaServer->getChangedUserData(since) : mediaServer->getChangedItems(since);
        resultOf(std::move(first));

        const auto requests = server->requestsTo("/emby/Users/user1/Items");
        QCOMPARE(requests.size(), 2);
        const QList<std::pair<QString, QString>> expected = {{"StartIndex", "1000"},
                                                             {"Limit", "250"},
                                                             {sinceKey, "2026-01-01T11:59:00.000Z"},
                                                             {"Fields", fields},
                                                             {"SortBy", "DateCreated,SortName"},
                                                             {"SortOrder", "Ascending"},
                                                             {"Recursive", "true"},
                                                             {"EnableTotalRecordCount", "false"}};
        for (const auto& [key, value] : expected)
            QCOMPARE(requests[0].queryValue(key), std::optional<QString>(value));
        QCOMPARE(requests[1].queryValue("StartIndex"), std::optional<QString>("0"));
        QCOMPARE(requests[1].queryValue("Limit"), std::optional<QString>("500"));
    }

    // More changes than one pass reads (here 2 pages of 10): each pass goes on where
    // the last one stopped, so no pass lists again what an earlier one wrote, and the
    // stamp moves once the window has been read to its end.
    void aWindowLongerThanOnePassMovesOnAcrossPasses_data() {
        QTest::addColumn<bool>("userData");
        QTest::newRow("changed items") << false;
        QTest::newRow("changed user data") << true;
    }
    void aWindowLongerThanOnePassMovesOnAcrossPasses() {
        QFETCH(bool, userData);
        // Pages of 10 items and 2 pages a pass, so one pass reads at most 20.
        service = std::make_unique<ReconciliationService>(*source, *db, *clock, settings->config(),
                                                          ReconciliationService::PassLimits{10, 2});
        setStamps("srv1", at(*clock, -300));
        const QString stampKey = userData ? ReconciliationService::userDataStampKey("srv1")
                                          : ReconciliationService::itemStampKey("srv1");
        const QString startStamp = stamp(stampKey);
        // Only the window under test has changes: the other listing stays empty.
        const auto changed = [&](const QString& id, const ZirvDateTime& when) {
            // Keeps each kind of change out of the other listing: the user-data items were saved
            // two hours ago, before the window, and the plain items have no user date.
            return userData ? ServerItem{id, at(*clock, -7200), when, true, false}
                            : ServerItem{id, when, std::nullopt, true, false};
        };
        // The loop saves items two to a second by integer division: i00 and i01 at 11:56:40, up to
        // i44 at 11:57:02. The zero padding makes text order equal number order.
        for (int i = 0; i < 45; ++i) {
            // Pairs saved at the same second: the name keeps their order stable.
            const QString id = QStringLiteral("i%1").arg(i, 2, 10, QLatin1Char('0'));
            library.items << changed(id, at(*clock, -200 + i / 2));
            // The rows exist beforehand and have no Name, so the check at the end can tell a full
            // write from a merge.
            resultOf(db->cacheMediaItem(id, QStringLiteral(R"({"Id":"%1"})").arg(id), id, "srv1",
                                        "movie"));
        }
        const char* listing = userData ? "userData" : "items";
        QStringList stampsAfterEachPass;
        // The passes run at 12:05, 12:10 and 12:15. The first reads i00 to i19, the second i20 to
        // i39, and the third i40 to i44 together with "late".
        for (int pass = 0; pass < 3; ++pass) {
            clock->advance(300'000);
            if (pass == 1) {
                // Saved between two passes: it sorts after everything listed so far.
                library.items << changed("late", at(*clock, -1));
                resultOf(db->cacheMediaItem("late", R"({"Id":"late"})", "late", "srv1", "movie"));
            }
            resultOf(service->reconcile());
            stampsAfterEachPass << stamp(stampKey);
        }
        // The stamp must hold while the window is partly read: at 12:05 it would make the next
        // pass ask from 12:04:00 and lose i20 to i44, saved before 11:58. It then takes the time
        // of the pass that reached the end.
        QCOMPARE(stampsAfterEachPass,
                 (QStringList{startStamp, startStamp, QStringLiteral("2026-01-01T12:15:00.000Z")}));
        // The stored position belongs to the window just finished; left behind, it would make the
        // next window start partway in.
        QVERIFY(!settings->config().containsKey(
            userData ? ReconciliationService::userDataResumeKey("srv1")
                     : ReconciliationService::itemResumeKey("srv1")));
        // Both listings use the same route, so the requests are told apart by their date key.
        QStringList starts;
        for (const auto& page : server->requestsTo("/emby/Users/user1/Items")) {
            if (page.hasQueryKey(userData ? "MinDateLastSavedForUser" : "MinDateLastSaved"))
                starts << page.queryValue("StartIndex").value_or("?");
        }
        // The last page starts at 40 and holds 6 items, fewer than 10, and no further page is
        // asked for.
        QCOMPARE(starts, (QStringList{"0", "10", "20", "30", "40"}));
        // The 45 items of the loop and "late". With the right number of ids, a count of one for
        // each shows that none was missed and none listed twice.
        QCOMPARE(library.listed[listing].size(), 46);
        for (auto it = library.listed[listing].cbegin(); it != library.listed[listing].cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        for (const QString& id :
             {QStringLiteral("i00"), QStringLiteral("i44"), QStringLiteral("late")}) {
            const auto row = cached(id);
            QVERIFY2(row, qPrintable(id));
            const auto json = ordered_json::parse(row->jsonData.toStdString());
            // The changed-items listing writes the mapped item; the user-data one merges.
            QCOMPARE(json.contains("Name"), !userData);
            // The check for UserData has to come first, because reading a missing key of a const
            // JSON object is undefined.
            QVERIFY(json.contains("UserData") && json["UserData"].value("Played", false));
        }
    }

    // A row that never writes holds the window only for a few passes: then it is
    // logged and passed over, and the stamp moves on.
    void aRowWhoseWriteKeepsFailingIsPassedOver() {
        LogCapture logs;
        setStamps("srv1", at(*clock, -300));
        const QString startStamp = stamp(ReconciliationService::itemStampKey("srv1"));
        // The failing item sits between two good ones, so the test shows that a failure stops
        // neither the earlier write nor the later one.
        library.items << ServerItem{"a", at(*clock, -100)} << ServerItem{"bad", at(*clock, -90)}
                      << ServerItem{"c", at(*clock, -80)};
        // The trigger aborts the insert of this single id inside the database, so the failure
        // comes up through the ordinary write path.
        resultOf(db->customStatement(QStringLiteral(
            "CREATE TRIGGER refuse_bad BEFORE INSERT ON media_items WHEN NEW.id = 'bad' "
            "BEGIN SELECT RAISE(ABORT, 'no room for bad'); END")));
        QStringList stamps;
        // Three passes, at 12:05, 12:10 and 12:15. The first two leave the stamp alone because
        // "bad" may still succeed; the third gives up and takes its own time as the stamp.
        for (int pass = 1; pass <= ReconciliationService::kWriteAttemptsBeforeSkipping; ++pass) {
            clock->advance(300'000);
            resultOf(service->reconcile());
            stamps << stamp(ReconciliationService::itemStampKey("srv1"));
        }
        // Pins the constant, since the list of stamps and the log counts below are written out for
        // exactly three attempts.
        QCOMPARE(ReconciliationService::kWriteAttemptsBeforeSkipping, 3);
        QCOMPARE(stamps,
                 (QStringList{startStamp, startStamp, QStringLiteral("2026-01-01T12:15:00.000Z")}));
        // One line for each failed attempt, then a single line for passing the item over.
        QCOMPARE(logs.linesContaining(QStringLiteral("增量对账缓存写入失败: bad - ")).size(), 3);
        QCOMPARE(
            logs.linesContaining(QStringLiteral("增量对账: 连续 3 次写入失败，跳过 bad")).size(),
            1);
        QVERIFY(cached("a"));
        QVERIFY(cached("c"));
        QVERIFY(!cached("bad"));
        // The pass after the one that gave up asks from the new stamp.
        clock->advance(300'000);
        server->clearRequests();
        resultOf(service->reconcile());
        // The stamp 12:15:00 less 60 seconds. "bad" was saved at 11:58:30, well outside this
        // window, so no fourth failure is logged below.
        QCOMPARE(server->requests().first().queryValue("MinDateLastSaved"),
                 std::optional<QString>("2026-01-01T12:14:00.000Z"));
        QCOMPARE(logs.linesContaining(QStringLiteral("增量对账缓存写入失败: bad - ")).size(), 3);
    }

    // One failed write keeps the stamp, the pass still writes the other items, and
    // the next pass takes the window again from the failed item.
    void aFailedWriteKeepsTheStampAndTheOthersAreWritten() {
        LogCapture logs;
        setStamps("srv1", at(*clock, -300));
        const QString startStamp = stamp(ReconciliationService::itemStampKey("srv1"));
        seedRows();
        library.items << ServerItem{"a", at(*clock, -100)} << ServerItem{"bad", at(*clock, -90)}
                      << ServerItem{"c", at(*clock, -80)};
        resultOf(db->customStatement(QStringLiteral(
            "CREATE TRIGGER refuse_bad BEFORE INSERT ON media_items WHEN NEW.id = 'bad' "
            "BEGIN SELECT RAISE(ABORT, 'no room for bad'); END")));
        resultOf(service->reconcile());
        // Moving the stamp now would put "bad" before the next window and lose its change for
        // good.
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")), startStamp);
        QVERIFY(cached("a"));
        QVERIFY(cached("c"));
        QVERIFY(!cached("bad"));
        QVERIFY(!hasRow("hero_items_x"));  // the rows that were written made them stale
        QCOMPARE(logs.linesContaining(QStringLiteral("增量对账缓存写入失败: bad - ")).size(), 1);
        // The number in the log counts rows written, not items listed: two of three.
        QVERIFY(!logs.linesContaining(QStringLiteral("增量对账完成: 已缓存 2 项")).isEmpty());

        // With the trigger gone the write can succeed, so the next pass shows the retry itself.
        resultOf(db->customStatement(QStringLiteral("DROP TRIGGER refuse_bad")));
        clock->advance(300'000);
        server->clearRequests();
        resultOf(service->reconcile());
        const auto next = server->requests().first();
        // The window still opens at the old stamp, 11:55:00 less 60 seconds. It has to, because
        // the start index below counts from the beginning of that same window.
        QCOMPARE(next.queryValue("MinDateLastSaved"),
                 std::optional<QString>("2026-01-01T11:54:00.000Z"));
        // Sorted by date, "a" has index 0 and "bad" index 1, so reading goes on from the failed
        // item and "a" is not asked for again.
        QCOMPARE(next.queryValue("StartIndex"), std::optional<QString>("1"));
        QVERIFY(cached("bad"));
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")),
                 QStringLiteral("2026-01-01T12:05:00.000Z"));
        // One failure is below the limit, so no item may be reported as skipped.
        QVERIFY(logs.linesContaining(QStringLiteral("跳过")).isEmpty());
    }

    // More changes than one page: all pages are fetched before the stamp moves.
    void cachesEveryChangeAcrossPages() {
        setStamps("srv1", at(*clock, -300));
        // All items share one second, so the id alone decides their order. The ids run from 10000
        // to 11202, all five digits long, which makes text order equal number order.
        for (int i = 0; i < 1203; ++i) {
            library.items << ServerItem{QString::number(10000 + i), at(*clock, -100)};
        }
        // Saved an hour ago, before the window opens at 11:54:00, so it must not be cached.
        library.items << ServerItem{"old", at(*clock, -3600)};
        seedRows();
        // One second on, so the new stamp, 12:00:01, can be seen to come from the time of this
        // pass.
        clock->advance(1000);
        resultOf(service->reconcile());

        const auto pages = server->requestsTo("/emby/Users/user1/Items");
        QStringList starts;
        for (const auto& page : pages) {
            if (page.hasQueryKey("MinDateLastSaved")) {
                starts << page.queryValue("StartIndex").value_or("?");
            }
        }
        // 1203 items make two full pages of 500 and one of 203.
        QCOMPARE(starts, (QStringList{"0", "500", "1000"}));
        // The first and the last id show that both ends of the window were written.
        QVERIFY(cached("10000"));
        QVERIFY(cached("11202"));
        // The server sends "Movie"; the cache keeps the type in lower case.
        QCOMPARE(cached("11202")->type, QStringLiteral("movie"));
        QVERIFY(!cached("old"));
        for (const char* key : {"hero_items_x", "resume_items_limit=12", "latest_items_lib1",
                                "lib_lib1_0", "items_q", "favorite_items_movies"}) {
            QVERIFY2(!hasRow(key), key);
        }
        // A change of items alone leaves this row valid as far as the service is concerned.
        QVERIFY(hasRow("next_up"));
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")),
                 QStringLiteral("2026-01-01T12:00:01.000Z"));
    }

    // A change saved while a slow pass runs (longer than the overlap) is taken
    // by the next pass, because the stamp is the time the pass began.
    void changeDuringASlowPassIsTakenNextTime() {
        setStamps("srv1", at(*clock, -300));
        library.items << ServerItem{"a", at(*clock, -100)};
        // Runs while the first page is on its way. The clock goes to 12:02:00 and "late" is dated
        // 90 seconds before that, at 12:00:30, so the advance has to come before the item is
        // added.
        library.duringFirstPage = [this] {
            clock->advance(120'000);
            library.items << ServerItem{"late", at(*clock, -90)};
        };
        resultOf(service->reconcile());
        QVERIFY(cached("a"));
        QVERIFY(!cached("late"));
        // With the end of the pass as the stamp, 12:02:00, the next window would open at 12:01:00
        // and miss "late" at 12:00:30. From 12:00:00 it opens at 11:59:00 and takes it.
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")),
                 QStringLiteral("2026-01-01T12:00:00.000Z"));

        clock->advance(300'000);
        resultOf(service->reconcile());
        QVERIFY(cached("late"));
    }

    // A service dropped while its pass waits for the server (a server switch)
    // is not touched again: the pass ends, nothing is written, the stamps stay.
    void aServiceDroppedDuringItsPassIsLeftAlone() {
        const ZirvDateTime before = at(*clock, -300);
        setStamps("srv1", before);
        library.items << ServerItem{"a", at(*clock, -100)};
        // Destroys the service while its pass is waiting for this very reply, so the pass resumes
        // with its owner gone.
        library.duringFirstPage = [this] { service.reset(); };
        // The pass is held in a variable of its own, so that its end and its error can be checked
        // after the service no longer exists.
        auto pass = startVoid(service->reconcile());
        QVERIFY(pass.wait());
        QVERIFY2(!pass.failed(), qPrintable(pass.errorText()));
        QVERIFY(!service);
        // The pass stops after the item page that was under way: the user-data listing is not
        // asked for.
        QCOMPARE(library.pagesServed, 1);
        QVERIFY(!cached("a"));
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")),
                 ReconciliationService::stampText(before));
        QCOMPARE(stamp(ReconciliationService::userDataStampKey("srv1")),
                 ReconciliationService::stampText(before));
    }

    void eachServerKeepsItsOwnStamp() {
        setStamps("srv1", at(*clock, -300));
        // Brings the stamp of srv1 to 12:00:00, which must survive the passes made for the other
        // server.
        resultOf(service->reconcile());
        const QString first = stamp(ReconciliationService::itemStampKey("srv1"));

        // Switches the shared context; the service, the database and the client remain the same
        // objects.
        context->init(QStringLiteral("srv2"));
        clock->advance(60'000);
        server->clearRequests();
        resultOf(service->reconcile());
        QCOMPARE(server->requestCount(), 0);  // a server never reconciled starts afresh
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")), first);
        // The new server gets the present time, 12:01:00, just as in a first pass.
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv2")),
                 QStringLiteral("2026-01-01T12:01:00.000Z"));
    }

    void failedRequestKeepsStampAndRows() {
        LogCapture logs;
        setStamps("srv1", at(*clock, -300));
        const QString before = stamp(ReconciliationService::itemStampKey("srv1"));
        seedRows();
        // An item whose id is not text spoils the whole reply.
        server->on("GET", kItemsRoute).handle([](const RecordedRequest&) {
            return FakeReply::rawJson(200, R"({"Items":[{"Id":5}]})");
        });
        // The pass itself does not fail: a bad reply is logged for each listing, and the user-data
        // listing is still tried after the item listing has failed.
        resultOf(service->reconcile());
        QVERIFY(!logs.linesContaining(QStringLiteral("增量对账媒体项失败")).isEmpty());
        QVERIFY(!logs.linesContaining(QStringLiteral("增量对账用户数据失败")).isEmpty());
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")), before);
        QCOMPARE(stamp(ReconciliationService::userDataStampKey("srv1")), before);
        // Nothing was written, so the lists built from the cache are not stale and must stay.
        QVERIFY(hasRow("hero_items_x"));
        // The running mark has to be cleared after a failure too, because a tick during a running
        // pass starts no new one.
        QVERIFY(!service->isRunning());
    }

    void userDataPatchesCachedItems() {
        setStamps("srv1", at(*clock, -300));
        for (const char* id : {"p", "q"}) {
            resultOf(db->cacheMediaItem(id, QStringLiteral(R"({"Id":"%1","Name":"x"})").arg(id),
                                        "x", "srv1", "movie"));
        }
        seedRows();
        // The continue-watching row as the home rows key it, per user.
        resultOf(db->cacheApiResponse(QStringLiteral("[]"),
                                      QStringLiteral("resume_items_limit=12#user-1")));
        // Saved an hour ago, so the item listing leaves both out, while the user date of 11:59:50
        // brings them into the user-data listing. "p" arrives played and favorite; "q" arrives
        // without any UserData.
        library.items << ServerItem{"p", at(*clock, -3600), at(*clock, -10), true, true}
                      << ServerItem{"q", at(*clock, -3600), at(*clock, -10), false, false};
        resultOf(service->reconcile());

        const auto p = ordered_json::parse(cached("p")->jsonData.toStdString());
        QCOMPARE(p["UserData"]["Played"].get<bool>(), true);
        QCOMPARE(p["UserData"]["IsFavorite"].get<bool>(), true);
        // Compared as text, so even a rewrite of the same content in another form would fail.
        QCOMPARE(cached("q")->jsonData, QStringLiteral(R"({"Id":"q","Name":"x"})"));
        QVERIFY(!hasRow("resume_items_limit=12"));
        // The key with a user suffix has to go as well, so dropping the bare key alone is not
        // enough.
        QVERIFY(!hasRow("resume_items_limit=12#user-1"));
        QCOMPARE(stamp(ReconciliationService::userDataStampKey("srv1")),
                 QStringLiteral("2026-01-01T12:00:00.000Z"));

        // No changed user data: the stamp stays where it was.
        library.items.clear();
        clock->advance(300'000);
        resultOf(service->reconcile());
        // The two stamps differ on an empty listing: this one waits at 12:00:00 for the next
        // change of user data, while the item stamp below moves to 12:05:00.
        QCOMPARE(stamp(ReconciliationService::userDataStampKey("srv1")),
                 QStringLiteral("2026-01-01T12:00:00.000Z"));
        QCOMPARE(stamp(ReconciliationService::itemStampKey("srv1")),
                 QStringLiteral("2026-01-01T12:05:00.000Z"));
    }

    void tickDuringAPassStartsNoSecondOne() {
        setStamps("srv1", at(*clock, -300));
        // The delay keeps the first pass waiting for its reply, so the second tick arrives while
        // it is still running.
        server->on("GET", kItemsRoute).handle([this](const RecordedRequest& r) {
            return library.answer(r).withDelay(100);
        });
        service->startPeriodic();
        QVERIFY(service->isPeriodic());
        clock->advance(300'000);  // first tick starts a pass
        // The pass starts from the event loop, so the test waits for its request; an advance
        // before that would not fall inside a running pass.
        QTRY_COMPARE(server->requestCount(), 1);
        clock->advance(300'000);  // a tick while it runs
        // A reconnect during a pass must be ignored just like a tick.
        resultOf(service->reconcileAfterReconnect());
        QTRY_VERIFY(!service->isRunning());
        // A second pass would add two more requests.
        QCOMPARE(server->requestCount(), 2);  // one item page and one user-data page
        service->stopPeriodic();
        QVERIFY(!service->isPeriodic());
    }
};

ZIRV_TEST_MAIN(TestReconciliationService)
#include "tst_reconciliation_service.moc"
