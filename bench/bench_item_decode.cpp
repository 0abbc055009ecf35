// Decoding an item list reply the way the app does: parse, read into the API
// models, convert to domain items and write the cache's JSON text. The bare
// parse of the same bytes is the floor the reading stands on.
#include <benchmark/benchmark.h>

#include <string>

#include "core/api/models/media_item.h"
#include "core/domain/media_item.h"
#include "support/fake_items_routes.h"

namespace {

const std::string& reply(int count) {
    static std::map<int, std::string> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, fake_items::movieList(count).dump()).first;
    return it->second;
}

void setBytes(benchmark::State& state, const std::string& bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["items"] = double(state.range(0));
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void BM_BareParse(benchmark::State& state) {
    const std::string& bytes = reply(int(state.range(0)));
    simdjson::dom::parser parser;
    simdjson::padded_string padded(bytes);
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    setBytes(state, bytes);
}

void BM_ParseToApiModels(benchmark::State& state) {
    const std::string& bytes = reply(int(state.range(0)));
    simdjson::dom::parser parser;
    simdjson::padded_string padded(bytes);
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(padded);
        api::ItemsResult result = api::ItemsResult::fromJson(json::Object(root.get_object()));
        benchmark::DoNotOptimize(result);
    }
    setBytes(state, bytes);
}

void BM_ParseToDomainToCacheJson(benchmark::State& state) {
    const std::string& bytes = reply(int(state.range(0)));
    simdjson::dom::parser parser;
    simdjson::padded_string padded(bytes);
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(padded);
        const api::ItemsResult result = api::ItemsResult::fromJson(json::Object(root.get_object()));
        QList<domain::MediaItem> items;
        items.reserve(result.items.size());
        for (const api::MediaItem& item : result.items)
            items.append(item.toDomain());
        const std::string cached = domain::mediaItemsToJson(items).dump();
        benchmark::DoNotOptimize(cached.data());
    }
    setBytes(state, bytes);
}

}  // namespace

BENCHMARK(BM_BareParse)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseToApiModels)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseToDomainToCacheJson)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
