#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include "core/cache/app_database.h"
#include "core/cache/blocking_wait.h"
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

std::unique_ptr<AppDatabase> freshDatabase(QTemporaryDir& dir) {
    static int n = 0;
    auto db =
        std::make_unique<AppDatabase>(nullptr, dir.filePath(QStringLiteral("b%1.sqlite").arg(++n)));
    cache::blockingWait(db->customStatement(QStringLiteral("SELECT 1")));
    return db;
}

QCoro::Task<void> writeOneByOne(AppDatabase& db, const QStringList& json) {
    for (int i = 0; i < json.size(); ++i) {
        co_await db.cacheMediaItem(QString::number(i), json[i], QStringLiteral("n"),
                                   QStringLiteral("S"), QStringLiteral("movie"));
    }
}

QCoro::Task<int> readBack(AppDatabase& db, int count) {
    int found = 0;
    for (int i = 0; i < count; ++i) {
        if (co_await db.getMediaItem(QString::number(i), QStringLiteral("S")))
            ++found;
    }
    co_return found;
}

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
        db->setClock([&now] { return now; });
        QList<AppDatabaseQueries::MediaItemInput> items;
        for (int i = 0; i < expired; ++i) {
            items.append({QStringLiteral("old%1").arg(i), QStringLiteral("{}"), QStringLiteral("n"),
                          QStringLiteral("S"), QStringLiteral("movie")});
        }
        cache::blockingWait(db->cacheMediaItems(items));
        now = now.addSecs(5 * 86400);
        for (auto& item : items)
            item.itemId.replace(0, 3, QStringLiteral("new"));
        cache::blockingWait(db->cacheMediaItems(items));
        now = now.addSecs(3 * 86400);  // the first rows expired, the second ones not
        state.ResumeTiming();
        cache::blockingWait(db->clearExpiredCache());
        state.PauseTiming();
        const auto left = cache::blockingWait(
            db->selectInteger(QStringLiteral("SELECT count(*) FROM media_items")));
        if (left != int64_t(expired))
            state.SkipWithError("wrong rows left");
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * expired);
}

}  // namespace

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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
