/*
 * Times cache writes and reads on an AppDatabase over temporary SQLite files. The benchmarks
 * prepare JSON texts, open a database through freshDatabase and drive its coroutines from the main
 * thread with cache::blockingWait. Most pause the framework's clock while they open and close the
 * file, so that a new database for each iteration costs no measured time. homeRowRead instead
 * keeps one database, times its reads itself and reports percentiles as counters.
 */
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

#include "core/cache/app_database.h"
#include "core/cache/blocking_wait.h"
#include "core/domain/episode.h"
#include "core/domain/media_item.h"

// Cache writes and reads through the database worker, on real files.
namespace {

QString itemJson(int i) {
    return domain::MediaItem{
        .id = QString::number(i),
        .name = QStringLiteral("Item %1").arg(i),
        .type = domain::MediaType::movie,
        .overview = QStringLiteral("An overview of a typical length for a film."),
        .runtime = 95,
        .imageTag = QStringLiteral("a1b2c3d4"),
        .communityRating = 7.2,
        .productionYear = 2000 + i % 20}
        .toJsonText();
}

// The static counter goes up on each call, so no two calls in the process get the same file name,
// whichever benchmark makes them. It has no lock: call this from one thread. The directory must
// outlive the database, which is why callers declare it first.
std::unique_ptr<AppDatabase> freshDatabase(QTemporaryDir& dir) {
    static int n = 0;
    auto db =
        std::make_unique<AppDatabase>(nullptr, dir.filePath(QStringLiteral("b%1.sqlite").arg(++n)));
    // Whatever the first statement sets off is paid for here, while the callers' clocks are
    // stopped or not yet started.
    cache::blockingWait(db->customStatement(QStringLiteral("SELECT 1")));
    return db;
}

// Each write is awaited before the next is issued, so 500 items make 500 separate calls. The task
// holds references only, so the database and the list must live until it ends.
QCoro::Task<void> writeOneByOne(AppDatabase& db, const QStringList& json) {
    for (int i = 0; i < json.size(); ++i) {
        co_await db.cacheMediaItem(QString::number(i), json[i], QStringLiteral("n"),
                                   QStringLiteral("S"), QStringLiteral("movie"));
    }
}

// Looks up the ids "0" to count - 1 under the same "S" that the writers use; a missing row lowers
// the count.
QCoro::Task<int> readBack(AppDatabase& db, int count) {
    int found = 0;
    for (int i = 0; i < count; ++i) {
        if (co_await db.getMediaItem(QString::number(i), QStringLiteral("S")))
            ++found;
    }
    co_return found;
}

// The timed part covers the write and the read back of every row; only the way of writing differs
// between the two callers.
void upsertAndRead(benchmark::State& state, bool oneTransaction) {
    const int count = int(state.range(0));
    QStringList json;
    for (int i = 0; i < count; ++i)
        json << itemJson(i);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDatabase(dir);
        state.ResumeTiming();
        if (oneTransaction) {
            // Building this list counts toward the measured time, as building each call's
            // arguments does in the other branch.
            QList<AppDatabaseQueries::MediaItemInput> items;
            for (int i = 0; i < count; ++i) {
                items.append({QString::number(i), json[i], QStringLiteral("n"), QStringLiteral("S"),
                              QStringLiteral("movie")});
            }
            cache::blockingWait(db->cacheMediaItems(items));
        } else {
            cache::blockingWait(writeOneByOne(*db, json));
        }
        const int found = cache::blockingWait(readBack(*db, count));
        if (found != count)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    // The cast comes before the multiplication, so the product is computed in 64 bits.
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void BM_UpsertOneByOneAndRead(benchmark::State& state) {
    upsertAndRead(state, false);
}
void BM_UpsertInOneTransactionAndRead(benchmark::State& state) {
    upsertAndRead(state, true);
}

// 50,000 expired rows spread over the tables, beside as many fresh ones.
void BM_ClearExpiredRows(benchmark::State& state) {
    const int expired = int(state.range(0));
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDatabase(dir);
        ZirvDateTime now = ZirvDateTime::nowLocal();
        // The database's clock reads this local by reference, so assigning to now moves the
        // database's time. It is changed only between blocking waits, when no call from here is
        // pending.
        db->setClock([&now] { return now; });
        QList<AppDatabaseQueries::MediaItemInput> items;
        for (int i = 0; i < expired; ++i) {
            items.append({QStringLiteral("old%1").arg(i), QStringLiteral("{}"), QStringLiteral("n"),
                          QStringLiteral("S"), QStringLiteral("movie")});
        }
        cache::blockingWait(db->cacheMediaItems(items));
        // The first batch is written on day 0, the second on day 5, and the clearing runs on day
        // 8. The rows are then 8 and 3 days old, and the check below needs the age limit to lie
        // between the two.
        now = now.addSecs(5 * 86400);
        // Turns "old17" into "new17", so the second batch has ids of its own and does not
        // overwrite the first.
        for (auto& item : items)
            item.itemId.replace(0, 3, QStringLiteral("new"));
        cache::blockingWait(db->cacheMediaItems(items));
        now = now.addSecs(3 * 86400);  // the first rows expired, the second ones not
        state.ResumeTiming();
        cache::blockingWait(db->clearExpiredCache());
        state.PauseTiming();
        const auto left = cache::blockingWait(
            db->selectInteger(QStringLiteral("SELECT count(*) FROM media_items")));
        // Of 100,000 rows exactly 50,000 must stay: a higher count means expired rows survived, a
        // lower one that fresh rows went too.
        if (left != int64_t(expired))
            state.SkipWithError("wrong rows left");
        // The clock callback refers to now, so the database is closed before that local goes out
        // of scope.
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * expired);
}

// Wraps around the end of json: with 20,000 texts, index 20,005 gives item 5 again. The list must
// not be empty, since its size is the divisor, and a count above its size repeats ids.
QList<AppDatabaseQueries::MediaItemInput> itemInputs(const QStringList& json, int first,
                                                     int count) {
    QList<AppDatabaseQueries::MediaItemInput> items;
    items.reserve(count);
    for (int i = first; i < first + count; ++i) {
        const int n = i % int(json.size());
        items.append({QString::number(n), json[n], QStringLiteral("Item %1").arg(n),
                      QStringLiteral("S"), QStringLiteral("movie")});
    }
    return items;
}

// CPU time of all the process's threads, in milliseconds: the worker's share of
// a write, which waiting for a busy machine's cores does not inflate.
double processCpuMs() {
    // Starts at zero; 2 s and 500,000,000 ns come out as 2500 ms.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The write alone: 1,000 items in one call, into a fresh file.
void BM_CacheWriteItems(benchmark::State& state) {
    const int count = int(state.range(0));
    QStringList json;
    for (int i = 0; i < count; ++i)
        json << itemJson(i);
    // Built once before the loop, so the timed part holds the database call and not the making of
    // its input.
    const auto items = itemInputs(json, 0, count);
    QTemporaryDir dir;
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDatabase(dir);
        state.ResumeTiming();
        // Both readings sit right around the call, so opening and closing the file stay out of the
        // sum. The counter below is the mean per iteration.
        const double cpuBefore = processCpuMs();
        cache::blockingWait(db->cacheMediaItems(items));
        cpuMs += processCpuMs() - cpuBefore;
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["process_cpu_ms"] = cpuMs / double(state.iterations());
}

// A series' episodes written one by one, as the episode list stores them.
void BM_CacheWriteEpisodes(benchmark::State& state) {
    const int count = int(state.range(0));
    QStringList json;
    for (int i = 0; i < count; ++i) {
        domain::Episode e;
        e.id = QStringLiteral("e%1").arg(i);
        e.name = QStringLiteral("Episode %1").arg(i);
        // Seasons of 24: i = 25 becomes episode 2 of season 2, and the last of 1,000 (i = 999)
        // episode 16 of season 42.
        e.indexNumber = i % 24 + 1;
        e.parentIndexNumber = i / 24 + 1;
        e.seriesId = QStringLiteral("series");
        e.overview = QStringLiteral("An overview of a typical length for an episode of a show.");
        e.runtime = 45;
        json << e.toJsonText();
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDatabase(dir);
        state.ResumeTiming();
        // The lambda captures nothing and takes its data as parameters, because a coroutine's
        // captures live in the lambda object and not in its frame. The references stay valid
        // because blockingWait returns only when the task is done.
        cache::blockingWait([](AppDatabase& db, const QStringList& json) -> QCoro::Task<void> {
            for (int i = 0; i < json.size(); ++i) {
                auto write = db.cacheEpisode(QStringLiteral("e%1").arg(i), i % 24 + 1, json[i],
                                             QStringLiteral("Episode"), QStringLiteral("series"));
                co_await write;
            }
        }(*db, json));
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

// A home row: 20 items picked from the cached ones, read back in the row's order.
QCoro::Task<int> readRowOneByOne(AppDatabase& db, QStringList ids) {
    // The ids were taken by value, so the coroutine's frame owns the list across each suspension.
    int found = 0;
    for (const QString& id : ids) {
        auto read = db.getMediaItem(id, QStringLiteral("S"));
        if (co_await read)
            ++found;
    }
    co_return found;
}

// Sends all ids in one call and returns the size of the result, which homeRowRead compares with
// the 20 it asked for.
QCoro::Task<int> readRowInOneQuery(AppDatabase& db, QStringList ids) {
    auto read = db.getMediaItems(ids, QStringLiteral("S"));
    co_return int((co_await read).size());
}

// Sorts its own copy, so the caller's samples keep their order. The index is p times the size,
// rounded down and held to the last element: 200 samples at 0.99 give index 198. No samples give
// 0.
double percentile(std::vector<double> samples, double p) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, size_t(p * double(samples.size())));
    return samples[at];
}

// The home row's read latency over 20,000 cached items: idle, and while a
// 1,000-item write runs on the same database (only reads issued while the write
// was still pending count). Reported in milliseconds.
void homeRowRead(benchmark::State& state, bool oneQuery) {
    constexpr int kCached = 20'000;
    constexpr int kRow = 20;
    constexpr int kWrite = 1'000;
    QStringList json;
    for (int i = 0; i < kCached; ++i)
        json << itemJson(i);
    QTemporaryDir dir;
    auto db = freshDatabase(dir);
    cache::blockingWait(db->cacheMediaItems(itemInputs(json, 0, kCached)));
    // A fixed seed makes the sequence of rows the same on each run.
    std::mt19937 random(7);
    auto rowIds = [&] {
        QStringList ids;
        while (ids.size() < kRow) {
            const QString id = QString::number(int(random() % kCached));
            // Repeats are drawn again, so a row has 20 different ids and a full read finds exactly
            // kRow.
            if (!ids.contains(id))
                ids << id;
        }
        return ids;
    };
    auto timedRead = [&] {
        const auto start = std::chrono::steady_clock::now();
        const int found = cache::blockingWait(oneQuery ? readRowInOneQuery(*db, rowIds())
                                                       : readRowOneByOne(*db, rowIds()));
        if (found != kRow)
            state.SkipWithError("rows missing");
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    std::vector<double> idle, duringWrite;
    int writes = 0;
    for (auto _ : state) {
        // These run before any round has started a write.
        for (int i = 0; i < 200; ++i)
            idle.push_back(timedRead());
        for (int round = 0; round < 30; ++round) {
            bool written = false;
            // A QCoro task starts running when it is called, so the write is already issued when
            // the reads below begin. The flag is set once the write's await has returned.
            auto write = [](AppDatabase& db, QList<AppDatabaseQueries::MediaItemInput> items,
                            bool& written) -> QCoro::Task<void> {
                auto task = db.cacheMediaItems(std::move(items));
                co_await task;
                written = true;
            }(*db, itemInputs(json, (round * kWrite) % kCached, kWrite), written);
            // Round 3 rewrites items 3,000 to 3,999; round 20 begins at 0 again. The ids and texts
            // are those of the first fill.
            ++writes;
            // The flag is tested before a read, so one that starts during the write and ends after
            // it still counts. If no read gets in, the percentiles report 0.
            while (!written) {
                const double ms = timedRead();
                duringWrite.push_back(ms);
            }
            // The coroutine writes to the local flag, so it must have finished before the round's
            // scope ends; the next round also starts with no write pending.
            cache::blockingWait(std::move(write));
        }
    }
    state.counters["idle_p50_ms"] = percentile(idle, 0.50);
    state.counters["idle_p99_ms"] = percentile(idle, 0.99);
    state.counters["during_write_p50_ms"] = percentile(duringWrite, 0.50);
    state.counters["during_write_p99_ms"] = percentile(duringWrite, 0.99);
    state.counters["reads_per_write"] = double(duringWrite.size()) / double(std::max(writes, 1));
}

void BM_HomeRowReadOneByOne(benchmark::State& state) {
    homeRowRead(state, false);
}
void BM_HomeRowReadInOneQuery(benchmark::State& state) {
    homeRowRead(state, true);
}

}  // namespace

// UseRealTime bases the items per second on wall time; the main thread's CPU time would leave out
// the time it sleeps while the worker writes.
BENCHMARK(BM_CacheWriteItems)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();
BENCHMARK(BM_CacheWriteEpisodes)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
// One iteration is enough, since it holds 200 idle reads and 30 write rounds. The latencies are in
// the counters; the time column covers the whole loop.
BENCHMARK(BM_HomeRowReadOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HomeRowReadInOneQuery)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpsertOneByOneAndRead)
    ->Arg(500)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_UpsertInOneTransactionAndRead)
    ->Arg(500)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ClearExpiredRows)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Qt's event handling needs the application object, so it exists before any benchmark opens a
    // database and is destroyed last.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
