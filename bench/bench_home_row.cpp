/*
 * Fills one temporary cache database, then times 2,000 reads of a single stored entry, each a
 * blocking round trip from the main thread. homeItem builds both the filler rows and the row under
 * test, so the two have the same shape and size. The samples end up as percentile counters beside
 * the target. Missing the target only changes a counter; the exit code stays 0.
 */
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

#include "core/cache/app_database.h"
#include "core/cache/blocking_wait.h"
#include "core/cache/source_context.h"
#include "core/domain/media_item.h"

// A home row as the rows show it at start: its API-cache entry of 20 items
// read and turned back into domain items on the database's worker, in a
// database that holds 20,000 cached items besides. The row is on screen
// before its request goes out, so this read is the row's whole wait.
namespace {

constexpr int kCachedItems = 20'000;
constexpr int kRowItems = 20;
constexpr int kReads = 2'000;
constexpr double kTargetP99Ms = 2.0;

// Depends on i alone, so the same index gives the same item again. For i = 997 that is an episode
// of 2013, number 2 of season 3, in "series-47" under "season-197".
domain::MediaItem homeItem(int i) {
    domain::MediaItem item;
    item.id = QStringLiteral("item-%1").arg(i);
    item.name = QStringLiteral("Episode %1 of a series with a longer title").arg(i);
    item.type = i % 2 ? domain::MediaType::episode : domain::MediaType::movie;
    item.overview = QStringLiteral(
        "An overview of a typical length: two or three sentences that say what happens, who is "
        "in it and why it matters, as the metadata providers usually deliver it.");
    item.year = 2000 + i % 24;
    item.productionYear = item.year;
    item.genres =
        QStringList{QStringLiteral("Drama"), QStringLiteral("Crime"), QStringLiteral("Thriller")};
    item.communityRating = 7.4;
    item.officialRating = QStringLiteral("TV-14");
    item.runtime = 47;
    item.imageTag = QStringLiteral("4f8e1b2c9a7d6e5f%1").arg(i);
    item.backdropImageTag = QStringLiteral("a1b2c3d4e5f60718%1").arg(i);
    item.seriesId = QStringLiteral("series-%1").arg(i % 50);
    item.seriesName = QStringLiteral("A Series Name");
    item.seriesBackdropImageTag = QStringLiteral("0f1e2d3c4b5a6978");
    item.indexNumber = i % 12 + 1;
    item.parentIndexNumber = i % 5 + 1;
    // Widened before multiplying: from i = 215 on the product no longer fits in 32 bits.
    item.playbackPositionTicks = int64_t(i) * 10'000'000;
    item.playedPercentage = 37.5;
    item.etag = QStringLiteral("etag%1").arg(i);
    item.serverId = QStringLiteral("srv-a");
    item.parentId = QStringLiteral("season-%1").arg(i % 200);
    item.premiereDate = ZirvDateTime::fromMillisecondsSinceEpoch(1'500'000'000'000 + i, true);
    return item;
}

// Works on its own sorted copy and rounds the index down: 2,000 samples at 0.99 give index 1980,
// so 19 slower reads lie above the reported value. An empty list gives 0.
double percentile(std::vector<double> samples, double p) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, size_t(p * double(samples.size())));
    return samples[at];
}

// The directory is declared before the database, so the database closes before its files are
// removed.
void BM_HomeRowFromTheApiCache(benchmark::State& state) {
    QTemporaryDir dir;
    auto context = std::make_shared<cache::SourceContext>(QStringLiteral("srv-a"));
    AppDatabase db(context, dir.filePath(QStringLiteral("zirv_cache.sqlite")));
    // Runs a first statement now, so that anything it sets off stays out of the samples.
    cache::blockingWait(db.customStatement(QStringLiteral("SELECT 1")));

    QList<AppDatabaseQueries::MediaItemInput> cached;
    cached.reserve(kCachedItems);
    for (int i = 0; i < kCachedItems; ++i) {
        const domain::MediaItem item = homeItem(i);
        cached.append({item.id, item.toJsonText(), item.name, QStringLiteral("srv-a"),
                       domain::mediaTypeName(item.type)});
    }
    cache::blockingWait(db.cacheMediaItems(cached));

    QList<domain::MediaItem> row;
    // Steps of 997 spread the row over the cached range: 0, 997, 1994 and so on up to 18,943,
    // twenty different items.
    for (int i = 0; i < kRowItems; ++i)
        row << homeItem(i * 997 % kCachedItems);
    const QString key = QStringLiteral("resume_items_limit=12#user-1");
    // The entry may live 604,800 s, or seven days, so it does not expire between the reads. The
    // reads must use this same key.
    cache::blockingWait(
        db.cacheApiResponse(domain::mediaItemsToJsonText(row), key, std::chrono::seconds(604'800)));

    std::vector<double> samples;
    // Room for all samples up front keeps the vector from reallocating between reads.
    samples.reserve(kReads);
    for (auto _ : state) {
        for (int i = 0; i < kReads; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const auto read = cache::blockingWait(db.getApiCacheItems(key));
            // The time is taken before the checks, so they are not part of the sample.
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            // The order matters: the entry and then its values must exist before the size can be
            // read. A failed read returns early, so no counters are set.
            if (!read || !read->values || read->values->size() != kRowItems) {
                state.SkipWithError("the row did not read back");
                return;
            }
            samples.push_back(ms);
        }
    }
    const double p99 = percentile(samples, 0.99);
    state.counters["p50_ms"] = percentile(samples, 0.50);
    state.counters["p99_ms"] = p99;
    state.counters["target_p99_ms"] = kTargetP99Ms;
    state.counters["within_target"] = p99 <= kTargetP99Ms ? 1 : 0;
}

}  // namespace

// One iteration already holds all 2,000 reads.
BENCHMARK(BM_HomeRowFromTheApiCache)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
