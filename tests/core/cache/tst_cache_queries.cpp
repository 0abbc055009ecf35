/*
 * Checks what the queries of AppDatabase store, return, patch, expire and delete. init() gives
 * each test a new file and a clock that answers with _now, so a test moves time by assigning _now
 * between a write and a read and never has to sleep. Calls on the database are made blocking by
 * wait(), while rows() counts what the file really holds over a connection of its own. Tests that
 * need damaged rows or a second writer change the same file through raw SQLite. Rows written
 * without a source context belong to the server "default"; sourceContext()->init() switches the
 * server that later calls work for.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include "core/cache/app_database.h"
#include "core/cache/app_database_run.h"
#include "core/cache/blocking_wait.h"
#include "core/domain/episode.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using namespace std::chrono_literals;

// Each test gets its own file and a clock it moves by hand.
class CacheQueriesTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    int _n = 0;
    // Made in init() and dropped in cleanup(). Its clock refers to this object, so it must not
    // outlive it.
    std::unique_ptr<AppDatabase> _db;
    // The time as the database sees it. It stands still until a test assigns it.
    ZirvDateTime _now;

    AppDatabase& db() { return *_db; }
    // Blocks until the task is done and gives its result or throws its exception, so the lines of
    // a test run strictly one after the other. It takes the task as an rvalue because waiting uses
    // it up.
    template <typename T>
    static auto wait(QCoro::Task<T>&& t) {
        return cache::blockingWait(std::move(t));
    }
    int rows(const char* table) {
        // A new read-only connection sees what is committed and applies no expiry, so a stale row
        // counts until it has really been deleted.
        SQLite::Database raw(db().filePath().toStdString());
        return raw.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt();
    }
    QString s(const char* t) { return QString::fromUtf8(t); }
    // Keeps the order of the list, so comparing the ids compares the order too.
    static QStringList idsOf(const QList<cache::MediaItem>& items) {
        QStringList ids;
        for (const auto& item : items)
            ids << item.id;
        return ids;
    }
    // A media item row as another process (or a job of the worker) writes it.
    std::string insertItemSql(const char* id) const {
        // source_type is left out, so the column's default applies. 604800 seconds are seven days,
        // the same lifetime that cacheMediaItem() gives a row.
        return std::string(
                   "INSERT INTO media_items (id, server_id, name, type, json_data, "
                   "cached_at, expires_at) VALUES ('") +
               id + "', 'S', 'n', 'movie', '{}', '" + _now.toSqlText().toStdString() + "', '" +
               _now.addSecs(604800).toSqlText().toStdString() + "')";
    }

private Q_SLOTS:
    // Qt Test calls this before each test and before each data row of one, so no row sees the file
    // of another. The microseconds in the start time are there so that a loss of precision shows.
    void init() {
        _now = *ZirvDateTime::parseIso(u"2024-05-06T07:08:09.123456Z");
        // Stamps are expected to come back in local form, so the clock has that form as well.
        _now = _now.toLocal();
        _db = std::make_unique<AppDatabase>(nullptr,
                                            _dir.filePath(QStringLiteral("db%1.sqlite").arg(++_n)));
        // The lambda reads the member at each call and not a copy, so a new value of _now counts
        // at once.
        db().setClock([this] { return _now; });
    }
    void cleanup() { _db.reset(); }

    void apiCacheKeysFollowTheSourceContext() {
        wait(db().cacheApiResponse(s("[1]"), s("next_up")));
        const auto stored = wait(db().getApiCache(s("next_up")));
        QVERIFY(stored);
        // A stored key is the server, a colon and the caller's key.
        QCOMPARE(stored->cacheKey, s("default:next_up"));
        QCOMPARE(stored->sourceType, s("emby"));
        db().sourceContext()->init(s("S"));
        // With the server now S the lookup is for "S:next_up", so the entry stored under
        // "default:next_up" is not found.
        QVERIFY(!wait(db().getApiCache(s("next_up"))));
        wait(db().cacheApiResponse(s("[2]"), s("next_up")));
        QCOMPARE(wait(db().getApiCache(s("next_up")))->jsonData, s("[2]"));
    }

    // Entries read back as values on the worker: the values, or what kept
    // them from being read (a text that is not JSON apart from JSON of
    // another shape); an expired entry is none, as getApiCache() has it.
    void apiCacheEntriesAreReadBackAsValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Empty for an entry that can be read; otherwise "parse" or "type", the kind of exception
        // the read should carry.
        QTest::addColumn<QString>("failure");
        QTest::newRow("items") << R"([{"Id":"a","Name":"A","Type":"Movie"},{"Id":"b","Name":"B"}])"
                               << QStringList{"a", "b"} << "";
        QTest::newRow("not an object is skipped") << R"([1,{"Id":"b"}])" << QStringList{"b"} << "";
        QTest::newRow("not JSON") << R"([{"Id":)" << QStringList{} << "parse";
        QTest::newRow("not a list") << R"({"Id":"a"})" << QStringList{} << "type";
        QTest::newRow("a key of another type")
            << R"([{"Id":"a","Name":7}])" << QStringList{} << "type";
    }
    void apiCacheEntriesAreReadBackAsValues() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QFETCH(QString, failure);
        wait(db().cacheApiResponse(text, s("row"), 60s));
        const auto read = wait(db().getApiCacheItems(s("row")));
        // Two levels of result: the outer optional is empty for an absent or expired entry, while
        // an entry that is there but unreadable gives a result with an error in place of the
        // values.
        QVERIFY(read);
        QCOMPARE(read->values.has_value(), failure.isEmpty());
        if (read->values) {
            QStringList got;
            for (const auto& item : *read->values)
                got << item.id;
            QCOMPARE(got, ids);
            // There is no error to rethrow when the values were read.
            return;
        }
        // An exception of some other kind leaves both flags false, which fails one of the two
        // comparisons below, since failure names one of the kinds at this point.
        bool parse = false, type = false;
        try {
            std::rethrow_exception(read->error);
        } catch (const JsonParseError&) {
            parse = true;
        } catch (const JsonTypeError&) {
            type = true;
        } catch (...) {
        }
        QCOMPARE(parse, failure == QLatin1String("parse"));
        QCOMPARE(type, failure == QLatin1String("type"));
    }

    void apiCacheLibrariesAndExpiry() {
        wait(db().cacheApiResponse(s(R"([{"Id":"v1","Name":"Movies","CollectionType":"movies"}])"),
                                   s("views"), 1s));
        const auto read = wait(db().getApiCacheLibraries(s("views")));
        QVERIFY(read && read->values);
        QCOMPARE(read->values->size(), 1);
        QCOMPARE(read->values->first().collectionType, s("movies"));
        // Two seconds on an entry that lives for one.
        _now = _now.addSecs(2);
        QVERIFY(!wait(db().getApiCacheLibraries(s("views"))));
        QVERIFY(!wait(db().getApiCacheItems(s("missing"))));
        // The read that found the entry expired has also deleted it; the lookup of an unknown key
        // added nothing.
        QCOMPARE(rows("api_cache"), 0);
    }

    void apiCacheExpiresOnRead() {
        wait(db().cacheApiResponse(s("{}"), s("k"), 1s));
        QVERIFY(wait(db().getApiCache(s("k"))));
        _now = _now.addSecs(2);
        QVERIFY(!wait(db().getApiCache(s("k"))));
        // Counted only after the second read, because it is the read that removes the row; time
        // passing alone does not.
        QCOMPARE(rows("api_cache"), 0);
    }

    void apiCacheDefaultLifetimeIsOneDay() {
        wait(db().cacheApiResponse(s("{}"), s("k")));
        const auto row = wait(db().getApiCache(s("k")));
        // One day is 86400 seconds, compared here in microseconds.
        QCOMPARE(row->expiresAt.microsecondsSinceEpoch() - row->cachedAt.microsecondsSinceEpoch(),
                 int64_t(86400) * 1000000);
        QCOMPARE(row->cachedAt, _now);  // stamps keep their microseconds and local form
    }

    void expiryComparesInstantsNotTexts() {
        // Written under another offset: the text sorts after "now" but the instant is earlier.
        {
            wait(db().cacheApiResponse(s("{}"), s("k")));
            SQLite::Database raw(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
            // 08:00 at +05:00 is 03:00 UTC, about four hours before the clock's 07:08 UTC. As text
            // "08:00" sorts after "07:08", so comparing the texts would still serve the entry.
            raw.exec("UPDATE api_cache SET expires_at = '2024-05-06T08:00:00.000 +05:00'");
        }
        QVERIFY(!wait(db().getApiCache(s("k"))));
    }

    // A row is served up to its expiry instant and not a microsecond after, by every
    // reader and by the clean-up, whatever the offset the stamps were written with.
    void rowIsServedUpToItsExpiryInstant_data() {
        QTest::addColumn<qint64>("offsetUs");  // the reading clock against the expiry
        QTest::addColumn<bool>("served");
        QTest::newRow("1 ms before") << qint64(-1000) << true;
        QTest::newRow("1 us before") << qint64(-1) << true;
        QTest::newRow("at expiry") << qint64(0) << true;
        // Cut to whole milliseconds, both this and the 499 us case fall on the expiry itself: the
        // start ends in .123456, and .123457 and .123955 become .123 like it. They fail if any
        // comparison drops the microseconds.
        QTest::newRow("1 us after") << qint64(1) << false;
        QTest::newRow("499 us after") << qint64(499) << false;
        QTest::newRow("1 ms after") << qint64(1000) << false;
    }
    void rowIsServedUpToItsExpiryInstant() {
        QFETCH(qint64, offsetUs);
        QFETCH(bool, served);
        // The three rows are written at one instant but live for 60 seconds and for 604800, so the
        // clock is set twice, both times counted from here.
        const ZirvDateTime written = _now;
        wait(db().cacheApiResponse(s("{}"), s("k"), 60s));
        wait(db().cacheMediaItem(s("i"), s("{}"), s("A"), s("default"), s("movie")));
        wait(db().cacheEpisode(s("e"), 1, s("{}"), s("E"), s("sr")));
        // With an offset of -1 this is 59.999999 seconds after writing, and the entry is still
        // served.
        _now = written.addSecs(60).addMicroseconds(offsetUs);
        QCOMPARE(wait(db().getApiCache(s("k"))).has_value(), served);
        QCOMPARE(rows("api_cache"), served ? 1 : 0);  // a stale entry is deleted on reading

        _now = written.addSecs(604800).addMicroseconds(offsetUs);
        QCOMPARE(wait(db().getEpisodesBySeries(s("sr"))).size(), served ? 1 : 0);
        QCOMPARE(rows("episodes"), served ? 1 : 0);
        // No reader has asked for the media item yet, so whether its row is still there is decided
        // by the clean-up alone.
        wait(db().clearExpiredCache());
        QCOMPARE(rows("media_items"), served ? 1 : 0);
        // Written again so that the reader can be tested too. Whether the clean-up left the row or
        // took it, its lifetime now starts anew, which is why the next time is counted from
        // rewritten.
        wait(db().cacheMediaItem(s("i"), s("{}"), s("A"), s("default"), s("movie")));
        const ZirvDateTime rewritten = _now;
        _now = rewritten.addSecs(604800).addMicroseconds(offsetUs);
        QCOMPARE(wait(db().getMediaItem(s("i"), s("default"))).has_value(), served);
        QCOMPARE(rows("media_items"), served ? 1 : 0);
    }

    void upsertReplacesTheRow() {
        wait(db().cacheMediaItem(s("i"), s("{\"a\":1}"), s("A"), s("S"), s("movie")));
        _now = _now.addSecs(10);
        // The same id and server as before, which is the key, so the row is overwritten. Its type
        // changes with it, and its expiry runs from this second write.
        wait(db().cacheMediaItem(s("i"), s("{\"a\":2}"), s("B"), s("S"), s("series")));
        QCOMPARE(rows("media_items"), 1);
        const auto item = wait(db().getMediaItem(s("i"), s("S")));
        QCOMPARE(item->jsonData, s("{\"a\":2}"));
        QCOMPARE(item->type, s("series"));
        QCOMPARE(item->expiresAt, _now.addSecs(604800));
    }

    void expiredItemIsDeletedOnRead() {
        wait(db().cacheMediaItem(s("i"), s("{}"), s("A"), s("S"), s("movie")));
        // One second past the seven days.
        _now = _now.addSecs(604801);
        QVERIFY(!wait(db().getMediaItem(s("i"), s("S"))));
        QCOMPARE(rows("media_items"), 0);
    }

    void rowOfItemsInOneRead_data() {
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("in the asked order")
            << QStringList{"c", "a", "b"} << QStringList{"c", "a", "b"};
        QTest::newRow("missing ones left out")
            << QStringList{"zz", "b", "yy", "a"} << QStringList{"b", "a"};
        QTest::newRow("asked twice, given once")
            << QStringList{"b", "a", "b"} << QStringList{"b", "a"};
        QTest::newRow("another server's item") << QStringList{"x", "a"} << QStringList{"a"};
        QTest::newRow("nothing asked") << QStringList{} << QStringList{};
    }
    void rowOfItemsInOneRead() {
        QFETCH(QStringList, asked);
        QFETCH(QStringList, found);
        for (const char* id : {"a", "b", "c"})
            wait(db().cacheMediaItem(s(id), s("{}"), s(id), s("S"), s("movie")));
        // Cached for server T only, so asking for "x" under S must leave it out.
        wait(db().cacheMediaItem(s("x"), s("{}"), s("x"), s("T"), s("movie")));
        const auto row = wait(db().getMediaItems(asked, s("S")));
        QCOMPARE(idsOf(row), found);
        for (const auto& item : row) {
            // Each row was stored with its id as its name, so this catches fields that ended up on
            // the wrong item.
            QCOMPARE(item.name, item.id);
            QCOMPARE(item.serverId, s("S"));
        }
    }

    // More ids than one statement takes, with gaps: every chunk is read and the
    // order of the whole list kept.
    void longRowIsReadInChunks() {
        // Ids 0 to 1299 without the multiples of 13: 1200 rows are stored, and 100 of the 1300 ids
        // asked for below are gaps.
        QList<AppDatabaseQueries::MediaItemInput> items;
        for (int i = 0; i < 1300; ++i) {
            if (i % 13 != 0)
                items.append({QString::number(i), s("{}"), s("n"), s("S"), s("movie")});
        }
        wait(db().cacheMediaItems(items));
        // Asked from the highest id down, so neither the order of insertion nor that of the key
        // can pass for the asked one. expected is built in the same loop and skips the gaps.
        QStringList asked, expected;
        for (int i = 1299; i >= 0; --i) {
            asked << QString::number(i);
            if (i % 13 != 0)
                expected << QString::number(i);
        }
        QCOMPARE(idsOf(wait(db().getMediaItems(asked, s("S")))), expected);
    }

    void expiredItemsOfARowAreDeleted() {
        wait(db().cacheMediaItem(s("old"), s("{}"), s("A"), s("S"), s("movie")));
        _now = _now.addSecs(100);
        wait(db().cacheMediaItem(s("new"), s("{}"), s("B"), s("S"), s("movie")));
        // The clock now stands 604850 seconds after the start. "old" expired 50 seconds ago, and
        // "new", written at 100, has 50 seconds left.
        _now = _now.addSecs(604800 - 50);
        QCOMPARE(idsOf(wait(db().getMediaItems({"old", "new"}, s("S")))), QStringList{"new"});
        QCOMPARE(rows("media_items"), 1);
    }

    // The screens' reads go on while a write holds the database's worker: they see
    // what was committed before, not the write under way, and are not queued behind it.
    void readsDoNotWaitForAWrite() {
        // One committed row for each kind of reader tried below.
        wait(db().cacheMediaItem(s("a"), s("{}"), s("A"), s("S"), s("movie")));
        wait(db().cacheEpisode(s("e"), 1, s("{}"), s("E"), s("sr")));
        wait(db().cacheSeason(s("se"), 1, s("{}"), s("S1"), s("sr")));
        wait(db().cacheApiResponse(s("[1]"), s("home")));
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Whatever happens below, the worker is let go before the database closes.
        struct Release {
            std::promise<void>& promise;
            bool done = false;
            void now() {
                // set_value() may be called once; a second call throws. now() runs both by hand
                // and from the destructor, so the flag lets only the first through.
                if (!std::exchange(done, true))
                    promise.set_value();
            }
            // A failing QCOMPARE or QVERIFY returns from the test function at once. This then
            // frees the worker, which would otherwise wait for ever.
            ~Release() { now(); }
        } releaseWrite{release};
        PendingTask<int> write(db().run([this, released](cache::Connection& c) {
            // IMMEDIATE takes the write lock at once, so the transaction is open, with "b" written
            // but not committed, for as long as the job waits. insertItemSql() reads _now on the
            // worker, so the test leaves the clock alone meanwhile.
            SQLite::Transaction tx(c.db(), SQLite::TransactionBehavior::IMMEDIATE);
            c.execute(insertItemSql("b"));
            released.wait();
            tx.commit();
            return 0;
        }));

        // Started as a pending task because its wait() gives a result that can be checked. A
        // blocking wait on a read queued behind the write would hang the test and not fail it.
        PendingTask<QList<cache::MediaItem>> row(db().getMediaItems({"a", "b"}, s("S")));
        QVERIFY(row.wait());
        // "b" is in the open transaction, so a reader may not see it yet.
        QCOMPARE(idsOf(row.value()), QStringList{"a"});
        const auto item = settle(db().getMediaItem(s("a"), s("S")));
        QVERIFY(item.isDone());
        QVERIFY(item.value());
        const auto episodes = settle(db().getEpisodesBySeries(s("sr")));
        QVERIFY(episodes.isDone());
        QCOMPARE(episodes.value().size(), 1);
        const auto seasons = settle(db().getSeasonsBySeries(s("sr")));
        QVERIFY(seasons.isDone());
        QCOMPARE(seasons.value().size(), 1);
        const auto api = settle(db().getApiCache(s("home")));
        QVERIFY(api.isDone());
        QCOMPARE(api.value()->jsonData, s("[1]"));
        // Shows that the reads above were answered while the write was still going on. Without
        // this they might simply have come after it.
        QVERIFY(!write.isDone());

        releaseWrite.now();
        QVERIFY(write.wait());
        // The commit makes "b" visible to the next read.
        QCOMPARE(idsOf(wait(db().getMediaItems({"a", "b"}, s("S")))), (QStringList{"a", "b"}));
    }

    // A read that met a row it cannot read half-way must not leave its connection
    // on an old view of the file: what another process commits afterwards is seen
    // by the next read.
    void readAfterAFailedReadSeesNewRows() {
        wait(db().cacheSeason(s("se"), 1, s("{}"), s("S1"), s("sr")));
        // Read once beforehand, so the table is then replaced under a reading connection that is
        // already in use.
        QCOMPARE(wait(db().getSeasonsBySeries(s("sr"))).size(), 1);
        SQLite::Database other(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
        // CREATE TABLE AS copies the data but no constraints. Only so can seasons hold the same
        // row twice and take a NULL name.
        other.exec("CREATE TABLE t AS SELECT * FROM seasons");
        other.exec("DROP TABLE seasons");
        other.exec("CREATE TABLE seasons AS SELECT * FROM t");
        // Adds the second copy, which becomes rowid 2, the one that is damaged next.
        other.exec("INSERT INTO seasons SELECT * FROM t");
        other.exec("UPDATE seasons SET name = NULL WHERE rowid = 2");
        QCOMPARE(wait(db().getSeasonsBySeries(s("sr"))).size(), 1);  // the bad copy is a miss
        // Committed after the failed read. In WAL mode a read transaction left open keeps showing
        // the file as it was when it began, so this row is seen only if that read was ended
        // properly.
        other.exec(insertItemSql("late"));
        QVERIFY(wait(db().getMediaItem(s("late"), s("S"))));
        QCOMPARE(idsOf(wait(db().getMediaItems({"late"}, s("S")))), QStringList{"late"});
    }

    // A read may be the first statement of the process: it opens (and creates) the file.
    void firstStatementMayBeARead() {
        // The file does not exist before this call. The read gives an empty list and not an error.
        QVERIFY(wait(db().getMediaItems({"a"}, s("S"))).isEmpty());
        QVERIFY(db().openingLog().contains(s("数据库创建成功")));
        QCOMPARE(wait(db().selectInteger(s("PRAGMA user_version"))), int64_t(9));
    }

    void deleteItemByIdOrByServer() {
        for (const char* server : {"S1", "S2"}) {
            wait(db().cacheMediaItem(s("i"), s("{}"), s("A"), s(server), s("movie")));
        }
        // Takes the copy of S1 and leaves that of S2, so one row remains.
        wait(db().deleteMediaItem(s("i"), s("S1")));
        QCOMPARE(rows("media_items"), 1);
        wait(db().cacheMediaItem(s("i"), s("{}"), s("A"), s("S1"), s("movie")));
        // Both servers have the item again, and this call takes no server, so both rows go.
        wait(db().deleteMediaItemById(s("i")));
        QCOMPARE(rows("media_items"), 0);
    }

    void expiredEpisodesAreDeletedButSeasonsKept() {
        wait(db().cacheEpisode(s("e1"), 1, s("{}"), s("1"), s("sr")));
        wait(db().cacheEpisode(s("e2"), 2, s("{}"), s("2"), s("sr")));
        wait(db().cacheSeason(s("se1"), 1, s("{}"), s("S1"), s("sr")));
        // The context decides which server an episode is stored under. It is set to T for one row
        // and then back to none.
        db().sourceContext()->init(s("T"));
        wait(db().cacheEpisode(s("e1"), 1, s("{}"), s("1"), s("sr")));  // same id, other server
        db().sourceContext()->init(QString());
        _now = _now.addSecs(100);
        wait(db().cacheEpisode(s("e3"), 3, s("{}"), s("3"), s("sr")));
        // 604850 seconds after the start: e1 and e2 are 50 seconds past their expiry, while e3 has
        // 50 seconds left. The table holds four rows at this point, three of the default server
        // and one of T.
        _now = _now.addSecs(604800 - 50);
        const auto list = wait(db().getEpisodesBySeries(s("sr")));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().id, s("e3"));
        QVERIFY(!list.first().seasonId);
        // Deleted by id: the other server's copy of e1 went too.
        QCOMPARE(rows("episodes"), 1);
        // Written together with e1 and e2 and just as old, yet still returned: reading the seasons
        // of a series does not drop old ones as reading episodes does.
        QCOMPARE(wait(db().getSeasonsBySeries(s("sr"))).size(), 1);
    }

    void episodeOrderWithMissingNumbers() {
        wait(db().cacheEpisode(s("e10"), 10, s("{}"), s("10"), s("sr")));
        wait(db().cacheEpisode(s("e2"), 2, s("{}"), s("2"), s("sr")));
        wait(db().cacheEpisode(s("eNone"), std::nullopt, s("{}"), s("?"), s("sr")));
        wait(db().cacheEpisode(s("e1"), 1, s("{}"), s("1"), s("sr")));
        wait(db().cacheEpisode(s("other"), 1, s("{}"), s("x"), s("sr2")));
        QStringList ids;
        for (const auto& e : wait(db().getEpisodesBySeries(s("sr"))))
            ids << e.id;
        // The episode without a number comes first, as NULL sorts ahead of numbers. e10 follows e2
        // because the numbers are compared as integers and not as text, and the other series stays
        // out.
        QCOMPARE(ids, (QStringList{"eNone", "e1", "e2", "e10"}));
    }

    // A two-season series stored out of order, as the episodes list writes it: each
    // row's JSON is the domain episode's.
    void episodesReadBackInSeasonOrder() {
        struct Row {
            const char* id;
            std::optional<int64_t> season;
            int64_t episode;
        };
        const Row stored[] = {{"s2e1", 2, 1}, {"s1e2", 1, 2},    {"s2e2", 2, 2},
                              {"s1e1", 1, 1}, {"special", 0, 1}, {"loose", std::nullopt, 1}};
        for (const Row& r : stored) {
            // cacheEpisode() gets no season as an argument. The season reaches the table only
            // through toJsonText(), so the order below rests on its being read from that text.
            domain::Episode e;
            e.id = s(r.id);
            e.name = s(r.id);
            e.seriesId = s("sr");
            e.indexNumber = r.episode;
            e.parentIndexNumber = r.season;
            wait(db().cacheEpisode(e.id, e.indexNumber, e.toJsonText(), e.name, e.seriesId));
        }
        QStringList ids;
        QList<std::optional<int64_t>> seasons;
        for (const auto& e : wait(db().getEpisodesBySeries(s("sr")))) {
            ids << e.id;
            seasons << e.parentIndexNumber;
        }
        // No season comes before season 0, so the two are kept apart: a missing season is not
        // taken for 0.
        QCOMPARE(ids, (QStringList{"loose", "special", "s1e1", "s1e2", "s2e1", "s2e2"}));
        QCOMPARE(seasons, (QList<std::optional<int64_t>>{std::nullopt, 0, 1, 1, 2, 2}));
    }

    void seasonOfAnEpisodeComesFromItsJson_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("season");  // -1: none
        QTest::newRow("number") << R"({"Id":"e","ParentIndexNumber":3})" << 3;
        QTest::newRow("absent") << R"({"Id":"e"})" << -1;
        QTest::newRow("null") << R"({"ParentIndexNumber":null})" << -1;
        QTest::newRow("text") << R"({"ParentIndexNumber":"3"})" << -1;
        QTest::newRow("not JSON") << "not json" << -1;
        // Equal to 3 in value but not written as an integer, so it counts as no season.
        QTest::newRow("whole-valued double") << R"({"ParentIndexNumber":3.0})" << -1;
        // This is 2 to the power of 63, one more than the largest signed 64-bit integer.
        QTest::newRow("beyond 64 bits signed")
            << R"({"ParentIndexNumber":9223372036854775808})" << -1;
        QTest::newRow("repeated key, last wins")
            << R"({"ParentIndexNumber":1,"ParentIndexNumber":4})" << 4;
        // Only a member of the outermost object counts, so neither a nested object nor one inside
        // an array gives a season.
        QTest::newRow("nested only") << R"({"Series":{"ParentIndexNumber":2}})" << -1;
        QTest::newRow("array") << R"([{"ParentIndexNumber":2}])" << -1;
        // Characters of two and three bytes stand before the key, which would upset a reader that
        // mixes up positions in bytes and in characters.
        QTest::newRow("non-ASCII beside it")
            << QString::fromUtf8(R"({"Name":"第二季 – Ünïcode","ParentIndexNumber":2})") << 2;
    }
    void seasonOfAnEpisodeComesFromItsJson() {
        QFETCH(QString, json);
        QFETCH(int, season);
        wait(db().cacheEpisode(s("e"), 1, json, s("E"), s("sr")));
        const auto rows = wait(db().getEpisodesBySeries(s("sr")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().parentIndexNumber,
                 season < 0 ? std::nullopt : std::optional<int64_t>(season));
        // The text is stored just as it came, even where no season could be read from it.
        QCOMPARE(rows.first().jsonData, json);
    }

    void prefixDeleteIsScopedToTheServer() {
        // Three keys under each of three servers make nine rows. The empty name stands for the
        // default server.
        for (const char* server : {"", "S", "T"}) {
            db().sourceContext()->init(s(server));
            for (const char* key : {"lib_preview_1", "libXpreview", "home"}) {
                wait(db().cacheApiResponse(s("{}"), s(key)));
            }
        }
        db().sourceContext()->init(s("S"));
        wait(db().deleteApiCacheByPrefix(s("lib_")));
        QVERIFY(!wait(db().getApiCache(s("lib_preview_1"))));
        // An underscore in the prefix matches any one character, as in SQL LIKE, so "lib_" takes
        // "libXpreview" as well as "lib_preview_1".
        QVERIFY(!wait(db().getApiCache(s("libXpreview"))));
        QVERIFY(wait(db().getApiCache(s("home"))));
        // Two of the nine rows are gone, both of server S; the same keys of the other two servers
        // are still there.
        QCOMPARE(rows("api_cache"), 7);
    }

    void prefixWithQuotesIsJustText() {
        wait(db().cacheApiResponse(s("{}"), s("a'b")));
        // Spliced into the statement, this prefix would end the quoted text and turn the condition
        // into one that is true for every row. Taken as text it matches no key, so the row stays.
        wait(db().deleteApiCacheByPrefix(s("x' OR 1=1 --")));
        QCOMPARE(rows("api_cache"), 1);
        // The quote also has to match as an ordinary character, so "a'" finds the key "a'b".
        wait(db().deleteApiCacheByPrefix(s("a'")));
        QCOMPARE(rows("api_cache"), 0);
    }

    void mergeUserData_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("userData");
        QTest::addColumn<QString>("merged");
        // The new user data replaces the stored one as a whole, so the position of 500 goes. Three
        // of its members are also written at the top level, with null for those the new data
        // lacks, here the position and the favourite mark.
        QTest::newRow("replaces")
            << R"({"Id":"i","UserData":{"PlaybackPositionTicks":500}})"
            << R"({"Played":true})"
            << R"({"Id":"i","UserData":{"Played":true},"PlaybackPositionTicks":null,"Played":true,"IsFavorite":null})";
        // In this and the next two cases one side is no JSON object, and the stored text comes
        // back unchanged.
        QTest::newRow("stored not JSON") << "not json"
                                         << R"({"Played":true})"
                                         << "not json";
        QTest::newRow("user data not JSON") << R"({"Id":"i"})"
                                            << "{"
                                            << R"({"Id":"i"})";
        QTest::newRow("stored array") << "[1]"
                                      << R"({"Played":true})"
                                      << "[1]";
    }
    void mergeUserData() {
        QFETCH(QString, stored);
        QFETCH(QString, userData);
        QFETCH(QString, merged);
        // Compared as text, so the order of the members counts and not only their values.
        QCOMPARE(AppDatabaseQueries::mergeUserData(stored, userData), merged);
    }

    void updateUserDataTouchesOnlyCachedRows() {
        db().sourceContext()->init(s("S"));
        wait(db().cacheMediaItem(s("i"),
                                 s(R"({"Id":"i","UserData":{"PlaybackPositionTicks":500}})"),
                                 s("A"), s("S"), s("episode")));
        wait(db().cacheEpisode(s("i"), 1, s(R"({"Id":"i"})"), s("A"), s("sr")));
        const auto before = wait(db().getMediaItem(s("i"), s("S")));
        // The clock is moved so that a stamp written anew would differ from the one before.
        _now = _now.addSecs(5);
        wait(db().updateUserData(s("i"), s(R"({"Played":true})")));
        // This id is cached nowhere. The call must not fail, and the counts at the end show that
        // it added no row.
        wait(db().updateUserData(s("absent"), s(R"({"Played":true})")));
        const auto after = wait(db().getMediaItem(s("i"), s("S")));
        QCOMPARE(
            after->jsonData,
            s(R"({"Id":"i","UserData":{"Played":true},"PlaybackPositionTicks":null,"Played":true,"IsFavorite":null})"));
        // Five seconds have passed but the expiry has not moved: new user data does not make a
        // cached row live longer.
        QCOMPARE(after->expiresAt, before->expiresAt);
        QCOMPARE(after->name, before->name);
        QCOMPARE(
            wait(db().getEpisodesBySeries(s("sr"))).first().jsonData,
            s(R"({"Id":"i","UserData":{"Played":true},"PlaybackPositionTicks":null,"Played":true,"IsFavorite":null})"));
        QCOMPARE(rows("media_items"), 1);
        QCOMPARE(rows("episodes"), 1);
    }

    // A stored text that is not valid UTF-8 cannot be read back as it was: a
    // merge or a patch leaves its row byte for byte as it stands (a miss), and
    // writes no replacement character into it.
    void userDataLeavesARowOfInvalidUtf8AsItIs_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("merge") << "merge";
        QTest::newRow("patch") << "patch";
        QTest::newRow("patch of the cached lists") << "lists";
    }
    void userDataLeavesARowOfInvalidUtf8AsItIs() {
        QFETCH(QString, step);
        db().sourceContext()->init(s("S"));
        wait(db().cacheMediaItem(s("i"), s(R"({"Id":"i"})"), s("A"), s("S"), s("episode")));
        wait(db().cacheEpisode(s("i"), 1, s(R"({"Id":"i"})"), s("A"), s("sr")));
        wait(db().cacheApiResponse(s(R"([{"Id":"i"}])"), s("next_up#u1")));
        // {"Id":"i","Name":"<0xFF>"}, as another writer may have left it.
        const std::string bad = "{\"Id\":\"i\",\"Name\":\"\xff\"}";
        // Each text is a table name with its WHERE clause. It can follow FROM as it stands, and it
        // is split at the first blank for the UPDATE. The LIKE pattern passes over the server that
        // comes before the key.
        const std::vector<std::string> rowsOf{
            "media_items WHERE id = 'i'", "episodes WHERE id = 'i'",
            "api_cache WHERE cache_key LIKE '%next_up#u1'"};
        // A std::string holds the bytes as they are in the file, whereas turning them into a
        // QString would replace the 0xFF and hide the difference being looked for.
        const auto storedBytes = [this](const std::string& row) {
            SQLite::Database raw(db().filePath().toStdString());
            SQLite::Statement select(raw, "SELECT json_data FROM " + row);
            return select.executeStep() ? select.getColumn(0).getString() : std::string();
        };
        {
            SQLite::Database raw(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
            for (const std::string& row : rowsOf) {
                const std::string table = row.substr(0, row.find(' '));
                SQLite::Statement update(
                    raw, "UPDATE " + table + " SET json_data = ?" + row.substr(row.find(' ')));
                // Bound as a value, because the text contains quotes and a byte that is not valid
                // UTF-8.
                update.bind(1, bad);
                // Exactly one row has to be hit. With none, the checks at the end would be
                // comparing a text that was never damaged.
                QCOMPARE(update.exec(), 1);
            }
        }
        if (step == u"merge") {
            wait(db().updateUserData(s("i"), s(R"({"Played":true})")));
        } else if (step == u"patch") {
            // The result names the series of the episodes that were changed. Nothing was changed
            // here, so the list is empty although the id exists.
            QCOMPARE(wait(db().patchUserData(s("i"), s(R"({"IsFavorite":true})"))), QStringList());
        } else {
            // Gives the number of changed entries, and the damaged entry is not among them.
            QCOMPARE(wait(db().patchListedUserData(s("i"), s(R"({"IsFavorite":true})"), s("u1"))),
                     0);
        }
        for (const std::string& row : rowsOf)
            QCOMPARE(storedBytes(row), bad);
    }

    // A change the server accepted goes into the stored user data, member by
    // member; a null member goes.
    void patchUserDataText_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("patched");
        // Unlike mergeUserData(), the members already stored stay beside the new one, and nothing
        // is copied to the top level.
        QTest::newRow("adds, keeps the rest")
            << R"({"Id":"i","UserData":{"PlaybackPositionTicks":500,"Played":false}})"
            << R"({"IsFavorite":true})"
            << R"({"Id":"i","UserData":{"PlaybackPositionTicks":500,"Played":false,"IsFavorite":true}})";
        QTest::newRow("null removes")
            << R"({"Id":"i","UserData":{"PlaybackPositionTicks":500,"PlayedPercentage":12.5}})"
            << R"({"Played":true,"PlaybackPositionTicks":null,"PlayedPercentage":null})"
            << R"({"Id":"i","UserData":{"Played":true}})";
        QTest::newRow("no user data yet") << R"({"Id":"i"})"
                                          << R"({"IsFavorite":true})"
                                          << R"({"Id":"i","UserData":{"IsFavorite":true}})";
        // A UserData that is not an object has no members to keep, so it gives way to a new object
        // holding just the patch.
        QTest::newRow("user data not an object") << R"({"Id":"i","UserData":7})"
                                                 << R"({"IsFavorite":true})"
                                                 << R"({"Id":"i","UserData":{"IsFavorite":true}})";
        QTest::newRow("stored not JSON") << "not json"
                                         << R"({"IsFavorite":true})"
                                         << "not json";
        // An array has no members to apply, so the stored text comes back as it was.
        QTest::newRow("patch not an object") << R"({"Id":"i"})"
                                             << "[true]"
                                             << R"({"Id":"i"})";
    }
    void patchUserDataText() {
        QFETCH(QString, stored);
        QFETCH(QString, patch);
        QFETCH(QString, patched);
        QCOMPARE(AppDatabaseQueries::patchUserDataText(stored, patch), patched);
    }

    // Both tables' rows of the current server change, nothing else of them;
    // the episode's series is named; another server's row stays.
    void patchUserDataTouchesTheCurrentServersRows() {
        db().sourceContext()->init(s("S"));
        wait(db().cacheMediaItem(s("i"), s(R"({"Id":"i","UserData":{"Played":true}})"), s("A"),
                                 s("S"), s("episode")));
        // The same id under another server, to be found unchanged at the end.
        wait(db().cacheMediaItem(s("i"), s(R"({"Id":"i"})"), s("A"), s("T"), s("episode")));
        wait(db().cacheEpisode(s("i"), 1, s(R"({"Id":"i"})"), s("A"), s("sr")));
        const auto before = wait(db().getMediaItem(s("i"), s("S")));
        _now = _now.addSecs(5);
        QCOMPARE(wait(db().patchUserData(s("i"), s(R"({"IsFavorite":true})"))),
                 QStringList{s("sr")});
        // An id that is cached nowhere gives an empty list and no error.
        QCOMPARE(wait(db().patchUserData(s("absent"), s(R"({"IsFavorite":true})"))), QStringList());
        const auto after = wait(db().getMediaItem(s("i"), s("S")));
        QCOMPARE(after->jsonData, s(R"({"Id":"i","UserData":{"Played":true,"IsFavorite":true}})"));
        QCOMPARE(after->expiresAt, before->expiresAt);
        // Both stamps are compared after the clock has moved five seconds: a patch neither renews
        // the row nor makes it look newly fetched.
        QCOMPARE(after->cachedAt, before->cachedAt);
        QCOMPARE(wait(db().getEpisodesBySeries(s("sr"))).first().jsonData,
                 s(R"({"Id":"i","UserData":{"IsFavorite":true}})"));
        QCOMPARE(wait(db().getMediaItem(s("i"), s("T")))->jsonData, s(R"({"Id":"i"})"));
    }

    // The same patch in a cached list: every object with the item's id, at
    // any depth, and nothing else.
    void patchListedUserDataText_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("patched");
        QTest::newRow("a list of items")
            << R"([{"Id":"a"},{"Id":"i","UserData":{"Played":true}}])"
            << R"([{"Id":"a"},{"Id":"i","UserData":{"Played":true,"IsFavorite":false}}])";
        // The search goes down through objects as well as arrays, and the members around the item,
        // such as the count, stay as they are.
        QTest::newRow("a page under Items")
            << R"({"Items":[{"Id":"i"}],"TotalRecordCount":1})"
            << R"({"Items":[{"Id":"i","UserData":{"IsFavorite":false}}],"TotalRecordCount":1})";
        QTest::newRow("listed twice")
            << R"([{"Id":"i"},[{"Id":"i"}]])"
            << R"([{"Id":"i","UserData":{"IsFavorite":false}},[{"Id":"i","UserData":{"IsFavorite":false}}]])";
        // Only Id decides. This object mentions the item as its series and is itself a different
        // one.
        QTest::newRow("another item naming it") << R"([{"Id":"a","SeriesId":"i"}])"
                                                << R"([{"Id":"a","SeriesId":"i"}])";
        QTest::newRow("an id that is no text") << R"([{"Id":7}])" << R"([{"Id":7}])";
        // The text breaks off half-way and so cannot be parsed; it is returned unchanged.
        QTest::newRow("not JSON") << "[{\"Id\":\"i\"" << "[{\"Id\":\"i\"";
    }
    void patchListedUserDataText() {
        QFETCH(QString, stored);
        QFETCH(QString, patched);
        QCOMPARE(AppDatabaseQueries::patchListedUserDataText(stored, s("i"),
                                                             s(R"({"IsFavorite":false})")),
                 patched);
    }

    // The lists of the current server and user (and those of nobody) take
    // it and keep their lifetimes; another user's and another server's stay.
    void patchListedUserDataTouchesTheUsersEntries() {
        db().sourceContext()->init(s("S"));
        const QString item = s(R"([{"Id":"i"}])");
        const QString patched = s(R"([{"Id":"i","UserData":{"IsFavorite":true}}])");
        // The part after "#" names the user, and "person_items_p" has none, so it is shared.
        // "other#u1" belongs to the right user but does not list the item. The comparison goes
        // through string_view because comparing two const char* would compare addresses and not
        // text.
        for (const char* key : {"next_up#u1", "person_items_p", "next_up#u2", "other#u1"})
            wait(db().cacheApiResponse(key == std::string_view("other#u1") ? s(R"([{"Id":"j"}])")
                                                                           : item,
                                       s(key)));
        db().sourceContext()->init(s("T"));
        // The same key again under server T, which the patch must not reach.
        wait(db().cacheApiResponse(item, s("next_up#u1")));
        db().sourceContext()->init(s("S"));
        const auto before = wait(db().getApiCache(s("next_up#u1")));
        _now = _now.addSecs(5);

        // The two are "next_up#u1" and "person_items_p". "other#u1" is not counted, as there was
        // nothing in it to change.
        QCOMPARE(wait(db().patchListedUserData(s("i"), s(R"({"IsFavorite":true})"), s("u1"))), 2);
        const auto after = wait(db().getApiCache(s("next_up#u1")));
        QCOMPARE(after->jsonData, patched);
        QCOMPARE(after->expiresAt, before->expiresAt);
        QCOMPARE(wait(db().getApiCache(s("person_items_p")))->jsonData, patched);
        QCOMPARE(wait(db().getApiCache(s("next_up#u2")))->jsonData, item);
        QCOMPARE(wait(db().getApiCache(s("other#u1")))->jsonData, s(R"([{"Id":"j"}])"));
        // Lookups go to the current server only, so the copy of T can be checked only after
        // switching to it.
        db().sourceContext()->init(s("T"));
        QCOMPARE(wait(db().getApiCache(s("next_up#u1")))->jsonData, item);
    }

    void clearExpiredKeepsFreshRowsAndAccounts() {
        wait(db().cacheMediaItem(s("old"), s("{}"), s("A"), s("S"), s("movie")));
        wait(db().cacheLibrary(s("lib"), s("{}"), s("L"), s("S"), s("")));
        wait(db().cacheApiResponse(s("{}"), s("short"), 10s));
        wait(db().setAuthData(s("active_server_id"), s("S")));
        _now = _now.addSecs(100);
        wait(db().cacheMediaItem(s("new"), s("{}"), s("A"), s("S"), s("movie")));
        // 604850 seconds after the start. "new" has 50 seconds left, while the item, the library
        // and the short entry written at the start are all past their expiry.
        _now = _now.addSecs(604800 - 50);
        wait(db().clearExpiredCache());
        QCOMPARE(rows("media_items"), 1);
        QCOMPARE(rows("libraries"), 0);
        QCOMPARE(rows("api_cache"), 0);
        // Rows of auth_data have no expiry, so the clean-up leaves them however old they are.
        QCOMPARE(rows("auth_data"), 1);
    }

    void clearAllKeepsAccounts() {
        wait(db().cacheMediaItem(s("i"), s("{}"), s("A"), s("S"), s("movie")));
        wait(db().cacheEpisode(s("e"), 1, s("{}"), s("E"), s("sr")));
        wait(db().cacheSeason(s("se"), 1, s("{}"), s("S"), s("sr")));
        wait(db().cacheLibrary(s("l"), s("{}"), s("L"), s("S"), s("movies")));
        wait(db().cacheApiResponse(s("{}"), s("k")));
        wait(db().setAuthData(s("a"), s("1")));
        wait(db().setAuthData(s("b"), s("2")));
        // The clock has not moved, so no row has expired; the tables end up empty only because
        // this call clears rows of any age.
        wait(db().clearAllCache());
        for (const char* t : {"media_items", "episodes", "seasons", "libraries", "api_cache"}) {
            QCOMPARE(rows(t), 0);
        }
        // Both entries outlive the clearing, as they are not cached data that could be fetched
        // again.
        const auto auth = wait(db().getAllAuthData());
        QCOMPARE(auth.size(), 2);
    }

    // The reading connection, idle between reads, does not keep the compaction
    // from running, and reads the emptied file afterwards.
    void clearAllAfterReads() {
        wait(db().cacheMediaItem(s("i"), s("{}"), s("A"), s("S"), s("movie")));
        wait(db().cacheSeason(s("se"), 1, s("{}"), s("S"), s("sr")));
        // These reads come first so that the reading connection is already open when the file is
        // cleared.
        QCOMPARE(wait(db().getMediaItems({"i"}, s("S"))).size(), 1);
        QCOMPARE(wait(db().getSeasonsBySeries(s("sr"))).size(), 1);
        wait(db().clearAllCache());
        QVERIFY(wait(db().getMediaItems({"i"}, s("S"))).isEmpty());
        QVERIFY(wait(db().getSeasonsBySeries(s("sr"))).isEmpty());
        QCOMPARE(rows("media_items"), 0);
    }

    void authData() {
        wait(db().setAuthData(s("k"), s("v1")));
        // The same key again. The single pair expected below shows that the value was replaced and
        // no second row added.
        wait(db().setAuthData(s("k"), s("v2")));
        QCOMPARE(wait(db().getAllAuthData()), (QList<cache::AuthDataData>{{"k", "v2"}}));
        wait(db().removeAuthData(s("k")));
        QVERIFY(wait(db().getAllAuthData()).isEmpty());
    }

    void insertWithoutRequiredColumnIsRefused() {
        // Only the key is given. The name, the type, the JSON and both stamps are not, and the
        // columns for them take no NULL.
        const cache::MediaItemsCompanion partial{.id = s("i"), .serverId = s("S")};
        bool refused = false;
        try {
            cache::validateInsert(db().mediaItems.info(), db().mediaItems.write(partial));
        } catch (const cache::ValidationError&) {
            refused = true;
        }
        QVERIFY(refused);
        // source_type may be left out: the column default applies.
        cache::MediaItemsCompanion full{s("i"),     s("S"),  std::nullopt, s("n"),
                                        s("movie"), s("{}"), _now,         _now};
        // Passing means not throwing here: an exception that leaves the test function fails it.
        cache::validateInsert(db().mediaItems.info(), db().mediaItems.write(full));
    }

    // A write the database refuses fails alone: the next use of the same statement
    // does not inherit its error.
    void refusedWriteDoesNotFailTheNextOne() {
        // The trigger refuses the id "bad" and lets all others through, so the same write can fail
        // once and then succeed without the schema changing in between.
        wait(db().customStatement(
            s("CREATE TRIGGER refuse_bad BEFORE INSERT ON media_items WHEN NEW.id = 'bad' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(db().cacheMediaItem(s("bad"), s("{}"), s("B"),
                                                                          s("S"), s("movie"))));
        // Differs from the refused call only in its values, so a failure here would be the error
        // of the first one carried over.
        wait(db().cacheMediaItem(s("good"), s("{}"), s("G"), s("S"), s("movie")));
        QVERIFY(wait(db().getMediaItem(s("good"), s("S"))));
        QCOMPARE(rows("media_items"), 1);
    }

    // A row that cannot be read is a miss and is deleted, whichever reader meets
    // it; the rows beside it are served, and the connection goes on writing.
    void anUnreadableRowIsAMissAndIsDeleted_data() {
        QTest::addColumn<QString>("damage");  // what the bad rows are set to
        QTest::addColumn<bool>("readable");
        // Builds the assignment for arrays nested to the given depth: two levels give json_data =
        // '[[]]'.
        const auto nested = [](int levels) -> QString {
            return u"json_data = '" + QString(u'[').repeated(levels) +
                   QString(u']').repeated(levels) + u'\'';
        };
        QTest::newRow("cached_at garbage") << "cached_at = 'garbage'" << false;
        QTest::newRow("expires_at garbage") << "expires_at = 'garbage'" << false;
        QTest::newRow("expires_at empty") << "expires_at = ''" << false;
        QTest::newRow("year past the type") << "expires_at = '+999999-01-01T00:00:00Z'" << false;
        // This row and the next stand on either side of the limit: 1024 levels are still read, one
        // more makes the row unreadable.
        QTest::newRow("json at the nesting limit") << nested(1024) << true;
        QTest::newRow("json one level deeper") << nested(1025) << false;
    }
    void anUnreadableRowIsAMissAndIsDeleted() {
        QFETCH(QString, damage);
        QFETCH(bool, readable);
        int64_t index = 0;
        // Both ids go into four tables. The growing index puts "good" ahead of "bad" in episodes
        // and seasons, which is the order the lists are compared in.
        for (const char* id : {"good", "bad"}) {
            ++index;
            wait(db().cacheMediaItem(s(id), s("{}"), s(id), s("S"), s("movie")));
            wait(db().cacheEpisode(s(id), index, s("{}"), s(id), s("sr")));
            wait(db().cacheSeason(s(id), index, s("{}"), s(id), s("sr")));
            wait(db().cacheApiResponse(s("{}"), s(id)));
        }
        {
            SQLite::Database raw(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
            for (const char* table : {"media_items", "episodes", "seasons"})
                raw.exec(std::string("UPDATE ") + table + " SET " + damage.toStdString() +
                         " WHERE id = 'bad'");
            // This table has no id column. Its key is the id with the default server in front, as
            // no source context is set.
            raw.exec("UPDATE api_cache SET " + damage.toStdString() +
                     " WHERE cache_key = 'default:bad'");
        }
        const QStringList both = readable ? QStringList{"good", "bad"} : QStringList{"good"};
        // Set up after the writing and the damage, so only lines of the reads below are counted.
        LogCapture log;
        // This read already deletes the bad media item, so the next one for both ids simply does
        // not find it.
        QCOMPARE(wait(db().getMediaItem(s("bad"), s("S"))).has_value(), readable);
        QCOMPARE(idsOf(wait(db().getMediaItems({"good", "bad"}, s("S")))), both);
        QStringList episodes, seasons;
        for (const auto& e : wait(db().getEpisodesBySeries(s("sr"))))
            episodes << e.id;
        for (const auto& e : wait(db().getSeasonsBySeries(s("sr"))))
            seasons << e.id;
        QCOMPARE(episodes, both);
        QCOMPARE(seasons, both);
        QCOMPARE(wait(db().getApiCache(s("bad"))).has_value(), readable);
        QVERIFY(wait(db().getApiCache(s("good"))));
        for (const char* table : {"media_items", "episodes", "seasons", "api_cache"})
            QCOMPARE(rows(table), readable ? 2 : 1);
        // One line for each table. media_items is read twice but adds a single line, because the
        // first read removed the row.
        QCOMPARE(log.linesContaining("[warning] [Emby] 缓存行无法读取，已删除: ").size(),
                 readable ? 0 : 4);
        // Shows that the connection can still write after meeting and deleting bad rows.
        wait(db().cacheMediaItem(s("after"), s("{}"), s("A"), s("S"), s("movie")));
        QVERIFY(wait(db().getMediaItem(s("after"), s("S"))));
    }

    void aNullInANotNullColumnIsAMiss() {
        wait(db().cacheSeason(s("se"), 1, s("{}"), s("S"), s("sr")));
        wait(db().cacheSeason(s("good"), 2, s("{}"), s("G"), s("sr")));
        {
            SQLite::Database raw(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
            raw.exec(
                "CREATE TABLE t AS SELECT * FROM seasons");  // keeps the data, not the constraint
            raw.exec("DROP TABLE seasons");
            // Copied back under the old name, since the readers ask for seasons. The new table has
            // the data without NOT NULL, and only that lets the next statement set a NULL.
            raw.exec("CREATE TABLE seasons AS SELECT * FROM t");
            raw.exec("UPDATE seasons SET name = NULL WHERE id = 'se'");
        }
        const auto seasons = wait(db().getSeasonsBySeries(s("sr")));
        QCOMPARE(seasons.size(), 1);
        QCOMPARE(seasons.first().id, s("good"));
        // The row with the NULL is left out of the result and also deleted from the table.
        QCOMPARE(rows("seasons"), 1);
    }
};

ZIRV_TEST_MAIN(CacheQueriesTest)
#include "tst_cache_queries.moc"
