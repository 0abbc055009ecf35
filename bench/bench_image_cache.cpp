/*
 * Times the index work of an image disk cache: evicting down to a size limit, rewriting the index
 * file and loading it again. Entries are only registered through seed, with no image files behind
 * them, so image data plays no part in the figures. Each benchmark works in its own temporary
 * directory.
 */
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include "core/cache/size_limited_cache_manager.h"
#include "support/test_clock.h"

namespace {

constexpr qint64 kEntryBytes = 64 * 1024;

ImageCacheConfig configFor(const QTemporaryDir& dir, Clock* clock) {
    ImageCacheConfig config;
    config.folder = dir.filePath(QStringLiteral("cache"));
    // The config keeps a plain pointer, so callers declare the clock before the cache to make it
    // outlive it.
    config.clock = clock;
    return config;
}

// Keys depend only on i, so seeding again brings back entries evicted earlier. Times rise by 1 ms
// per entry, which gives the eviction a definite order.
void seed(ImageDiskCache& cache, int count) {
    for (int i = 0; i < count; ++i) {
        const QString key =
            QStringLiteral(
                "https://emby.example.com/emby/Items/%1/Images/Primary?tag=%2&maxWidth=400")
                .arg(i)
                .arg(i * 7919);
        cache.addEntry({key, QStringLiteral("%1.jpg").arg(i), kEntryBytes, 1'700'000'000'000 + i,
                        std::numeric_limits<qint64>::max()});
    }
}

// A forced enforcement over an index twice the limit: sort by touch time,
// evict half the entries (their files are absent, so each costs one stat)
// and rewrite the index.
void BM_ImageCacheEviction(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir dir;
    TestClock clock;
    // Half the seeded size: 10,000 entries of 64 KiB leave room for 5,000.
    auto cache = std::make_shared<SizeLimitedCacheManager>(configFor(dir, &clock),
                                                           qint64(count) * kEntryBytes / 2);
    for (auto _ : state) {
        state.PauseTiming();
        seed(*cache, count);
        // Writes the seeded index while the clock is stopped, so that this write is not charged to
        // the eviction.
        cache->flush();
        state.ResumeTiming();
        QCoro::waitFor(cache->triggerEnforce());
    }
    state.counters["entries_left"] = double(cache->entryCount());
}

// Writing the whole index file after a change.
void BM_ImageCacheIndexRewrite(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir dir;
    TestClock clock;
    ImageDiskCache cache(configFor(dir, &clock));
    seed(cache, count);
    int i = 0;
    for (auto _ : state) {
        // The values change on each pass, so the flush has a real change to write, while the
        // reused key keeps the index at count + 1 entries. Braced lists are evaluated left to
        // right, so both fields get the raised i.
        cache.addEntry({QStringLiteral("https://h/extra.jpg"), QStringLiteral("extra.jpg"), ++i, i,
                        std::numeric_limits<qint64>::max()});
        benchmark::DoNotOptimize(cache.flush());
    }
}

// Opening a cache over an existing index file.
void BM_ImageCacheIndexLoad(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir dir;
    TestClock clock;
    {
        // The scope closes this cache before the loop opens others on the same folder.
        ImageDiskCache cache(configFor(dir, &clock));
        seed(cache, count);
        cache.flush();
    }
    for (auto _ : state) {
        ImageDiskCache cache(configFor(dir, &clock));
        benchmark::DoNotOptimize(cache.entryCount());
    }
}

}  // namespace

BENCHMARK(BM_ImageCacheEviction)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageCacheIndexRewrite)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageCacheIndexLoad)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
