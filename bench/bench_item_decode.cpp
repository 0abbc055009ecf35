// Decoding an item list reply the way the app does: parse, read into the API
// models, map to domain items and write the cache's JSON text. The bare parse
// of the same bytes is the floor the reading stands on, so the end of the run
// prints each path as a multiple of it, measured side by side in this run, and
// the time the UI thread spends when a reply goes through the worker.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/api/models/media_item.h"
#include "core/domain/media_item.h"
#include "core/foundation/ordered_json.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/media_server/emby_items_decoder.h"
#include "core/utils/json_parse.h"
#include "support/fake_items_routes.h"

namespace {

constexpr int kLarge = 10000;

// What a library list reads: the parts its default fields ask for
// (ItemsApiMixin::itemsQuery), that is none of the sources, people and
// chapters the reply carries all the same.
QStringList listFields() {
    return QStringLiteral("PrimaryImageAspectRatio,ProductionYear,Status,UserData").split(u',');
}

api::ItemParts listParts() {
    return api::ItemParts::of(listFields());
}

// The fixture's movies share their cast, genres and streams word for word; a
// real library's do not, so each item gets its own people, a genre set out
// of a few, and streams of its own bit rate and title. A reader that saved
// work on repeated lists would otherwise look faster than it is.
nlohmann::ordered_json varied(nlohmann::ordered_json list) {
    static const char* const genres[] = {"Action",   "Crime",   "Drama",     "Comedy",
                                         "Thriller", "Romance", "Animation", "Documentary"};
    int i = 0;
    for (auto& item : list["Items"]) {
        const std::string n = std::to_string(i);
        int k = 0;
        for (auto& person : item["People"]) {
            const std::string id = std::to_string(i * 5 + k++);
            person["Id"] = "p" + id;
            person["Name"] = "Person " + id;
            if (person.contains("Role"))
                person["Role"] = "Role " + id;
        }
        item["Genres"] = nlohmann::ordered_json::array({genres[i % 8], genres[(i / 8) % 8]});
        for (auto& source : item["MediaSources"]) {
            for (auto& stream : source["MediaStreams"]) {
                if (stream.contains("BitRate"))
                    stream["BitRate"] = stream["BitRate"].get<int64_t>() + i;
                if (stream.contains("DisplayTitle"))
                    stream["DisplayTitle"] = stream["DisplayTitle"].get<std::string>() + " " + n;
            }
        }
        ++i;
    }
    return list;
}

const std::string& reply(int count) {
    static std::map<int, std::string> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, varied(fake_items::movieList(count)).dump()).first;
    return it->second;
}

// The members a server sends only when the query's "Fields" name them (the
// Items endpoints' optional fields, and the media sources, which the app asks
// for on detail reads only).
constexpr const char* kOptionalFields[] = {"Chapters",
                                           "DateCreated",
                                           "Genres",
                                           "MediaSources",
                                           "MediaStreams",
                                           "Overview",
                                           "ParentId",
                                           "Path",
                                           "People",
                                           "ProviderIds",
                                           "PrimaryImageAspectRatio",
                                           "SortName",
                                           "Studios",
                                           "Taglines"};

// The same items as a server answers a list query (listParts()'s fields): the
// optional members the query does not name are not in the reply at all, so
// the reader reads every member there is.
const std::string& listReply(int count) {
    static std::map<int, std::string> cache;
    auto it = cache.find(count);
    if (it == cache.end()) {
        const QStringList asked = listFields();
        nlohmann::ordered_json list = varied(fake_items::movieList(count));
        for (auto& item : list["Items"]) {
            for (const char* field : kOptionalFields) {
                if (!asked.contains(QLatin1String(field)))
                    item.erase(field);
            }
        }
        it = cache.emplace(count, list.dump()).first;
    }
    return it->second;
}

// The body as the API host reads it off the network reply.
QByteArray replyBytes(int count) {
    const std::string& bytes = reply(count);
    QBuffer device;
    device.setData(bytes.data(), qsizetype(bytes.size()));
    device.open(QIODevice::ReadOnly);
    return JsonRead::readBody(device);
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

// Parse and read into the API models, the models freed in the loop.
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

// The same read as a list query reads it (listParts()), the models freed in the loop.
void BM_ParseListToApiModels(benchmark::State& state) {
    const std::string& bytes = reply(int(state.range(0)));
    simdjson::dom::parser parser;
    simdjson::padded_string padded(bytes);
    const api::ItemParts parts = listParts();
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(padded);
        api::ItemsResult result =
            api::ItemsResult::fromJson(json::Object(root.get_object()), parts);
        benchmark::DoNotOptimize(result);
    }
    setBytes(state, bytes);
}

// Parse and read into the API models, the models freed outside the timing.
void BM_ReadIntoApiModels(benchmark::State& state) {
    const std::string& bytes = reply(int(state.range(0)));
    simdjson::dom::parser parser;
    simdjson::padded_string padded(bytes);
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(padded);
        auto result = std::make_unique<api::ItemsResult>(
            api::ItemsResult::fromJson(json::Object(root.get_object())));
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    setBytes(state, bytes);
}

// From the reply's bytes to domain items: the step the worker runs, as the
// app calls it (JsonRead::parse with a lent parser, the API models read,
// mapped and freed item by item). The domain items are what the UI thread
// receives and keeps, so they are freed outside the timing.
void BM_BytesToDomain(benchmark::State& state) {
    const QByteArray body = replyBytes(int(state.range(0)));
    for (auto _ : state) {
        auto result =
            std::make_unique<domain::ItemsResult>(JsonRead::parse(body, [](json::Element root) {
                return EmbyItemsDecoder::itemsResult(json::Object(root.get_object()));
            }));
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    setBytes(state, reply(int(state.range(0))));
}

// The same as a list query reads it (listParts()).
void BM_ListBytesToDomain(benchmark::State& state) {
    const QByteArray body = replyBytes(int(state.range(0)));
    const api::ItemParts parts = listParts();
    for (auto _ : state) {
        auto result = std::make_unique<domain::ItemsResult>(
            JsonRead::parse(body, [parts](json::Element root) {
                return EmbyItemsDecoder::itemsResult(json::Object(root.get_object()), parts);
            }));
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    setBytes(state, reply(int(state.range(0))));
}

// The domain items written as the cache's JSON text, one text per item as the
// media-items table stores them.
void BM_DomainToCacheJson(benchmark::State& state) {
    const QByteArray body = replyBytes(int(state.range(0)));
    const domain::ItemsResult result = JsonRead::parse(body, [](json::Element root) {
        return EmbyItemsDecoder::itemsResult(json::Object(root.get_object()));
    });
    for (auto _ : state) {
        size_t size = 0;
        for (const domain::MediaItem& item : result.items)
            size += size_t(item.toJsonText().size());
        benchmark::DoNotOptimize(size);
    }
    setBytes(state, reply(int(state.range(0))));
}

// The same through the ordered_json tree the text writer replaced.
void BM_DomainToCacheJsonTree(benchmark::State& state) {
    const QByteArray body = replyBytes(int(state.range(0)));
    const domain::ItemsResult result = JsonRead::parse(body, [](json::Element root) {
        return EmbyItemsDecoder::itemsResult(json::Object(root.get_object()));
    });
    for (auto _ : state) {
        size_t size = 0;
        for (const domain::MediaItem& item : result.items)
            size += size_t(QString::fromStdString(item.toJson().dump()).size());
        benchmark::DoNotOptimize(size);
    }
    setBytes(state, reply(int(state.range(0))));
}

}  // namespace

BENCHMARK(BM_BareParse)->Arg(500)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseToApiModels)->Arg(500)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseListToApiModels)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIntoApiModels)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BytesToDomain)->Arg(500)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBytesToDomain)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomainToCacheJson)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomainToCacheJsonTree)->Arg(kLarge)->Unit(benchmark::kMillisecond);

namespace {

// Keeps the fastest real time of every benchmark run, so the ratios at the end
// come from this run and a run slowed by another process counts least.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double ms = run.GetAdjustedRealTime();  // in the benchmark's unit, ms
            auto [it, fresh] = best.emplace(run.benchmark_name(), ms);
            if (!fresh)
                it->second = std::min(it->second, ms);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> ms(const std::string& name) const {
        auto it = best.find(name);
        return it == best.end() ? std::nullopt : std::optional<double>(it->second);
    }

private:
    std::map<std::string, double> best;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct UiTime {
    double cpuMs = 0;   // what this thread worked
    double wallMs = 0;  // from the hand-over to the items in hand
};

template <typename T>
QCoro::Task<void> receive(QCoro::Task<T> task, std::optional<T>& out, QEventLoop& loop) {
    out.emplace(co_await std::move(task));
    loop.quit();
}

// Runs `start` (which hands the reply over and gives a task) on this thread's
// event loop and measures this thread until the domain items are in hand. The
// items are freed after the measurement: the screens keep them.
template <typename Start>
UiTime uiTime(Start start) {
    using T = typename decltype(start())::value_type;
    std::optional<T> result;
    QEventLoop loop;
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuMs();
    {
        auto runner = receive(start(), result, loop);
        if (!result)
            loop.exec();
    }
    const double cpu1 = threadCpuMs();
    const auto wall1 = std::chrono::steady_clock::now();
    if (!result || result->items.size() != kLarge)
        std::fprintf(stderr, "the reply did not arrive whole\n");
    // Freed on a worker, as a screen's list would be freed long after.
    QtConcurrent::run([r = std::move(result)]() mutable { r.reset(); }).waitForFinished();
    return {cpu1 - cpu0, std::chrono::duration<double, std::milli>(wall1 - wall0).count()};
}

// The fastest of a few rounds, as for the benchmarks.
template <typename Start>
UiTime bestUiTime(Start start) {
    UiTime best{1e300, 1e300};
    for (int i = 0; i < 5; ++i) {
        const UiTime t = uiTime(start);
        best.cpuMs = std::min(best.cpuMs, t.cpuMs);
        best.wallMs = std::min(best.wallMs, t.wallMs);
    }
    return best;
}

// The path the app took before the worker step: the models read on the worker,
// then mapped and freed on the UI thread.
QCoro::Task<domain::ItemsResult> modelsToTheUiThread(QByteArray body) {
    auto read = [](json::Element root) {
        return api::ItemsResult::fromJson(json::Object(root.get_object()));
    };
    auto parsed = JsonRead::parseInBackground(std::move(body), read);
    api::ItemsResult models = co_await std::move(parsed);
    domain::ItemsResult out;
    out.items.reserve(models.items.size());
    for (const api::MediaItem& item : models.items)
        out.items.append(EmbyItemMapper::toDomain(item));
    out.totalRecordCount = models.totalRecordCount;
    co_return out;
}

// Each path once a round, right after a bare parse of the same bytes, so that
// both sides of a ratio meet the same machine: on a shared machine the speed
// changes by whole factors from one second to the next, which a ratio of two
// benchmarks run seconds apart takes in whole. The median of the rounds'
// ratios is the steady figure.
class Rounds {
public:
    using Clock = std::chrono::steady_clock;
    explicit Rounds(int count) : _count(count) {}

    // `pass(start, stop)` does the path once and notes when its timed part
    // starts and stops.
    template <typename Pass>
    void add(std::string label, Pass pass) {
        _paths.push_back({std::move(label), [pass](Clock::time_point& a,
                                                   Clock::time_point& b) mutable { pass(a, b); }});
    }

    template <typename Bare>
    void run(Bare bare) {
        auto timed = [](auto& pass) {
            Clock::time_point a, b;
            pass(a, b);
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        for (Path& path : _paths)
            timed(path.pass);  // warm
        for (int round = 0; round < _count; ++round) {
            for (Path& path : _paths) {
                const double floor = timed(bare);
                path.ratios.push_back(timed(path.pass) / floor);
            }
        }
        for (Path& path : _paths) {
            std::sort(path.ratios.begin(), path.ratios.end());
            const size_t n = path.ratios.size();
            std::printf("%s, side by side: %.2f (median of %zu rounds, %.2f to %.2f)\n",
                        path.label.c_str(), path.ratios[n / 2], n, path.ratios.front(),
                        path.ratios.back());
        }
    }

private:
    struct Path {
        std::string label;
        std::function<void(Clock::time_point&, Clock::time_point&)> pass;
        std::vector<double> ratios;
    };
    int _count;
    std::vector<Path> _paths;
};

// `bytes` and `body` hold one reply. The reply with every optional member is
// also read as a list query reads it; the list reply as the server answers
// that query holds only what the list asked for, so all of it is read.
void sideBySide(const std::string& bytes, const QByteArray& body, bool everyMember) {
    using Clock = Rounds::Clock;
    const simdjson::padded_string padded(bytes);
    simdjson::dom::parser bareParser;
    simdjson::dom::parser modelsParser;
    const api::ItemParts parts = listParts();
    auto models = [&](std::optional<api::ItemParts> only, bool freeTimed) {
        return [&, only, freeTimed](Clock::time_point& a, Clock::time_point& b) {
            a = Clock::now();
            simdjson::dom::element root = modelsParser.parse(padded);
            auto result = std::make_unique<api::ItemsResult>(
                only ? api::ItemsResult::fromJson(json::Object(root.get_object()), *only)
                     : api::ItemsResult::fromJson(json::Object(root.get_object())));
            benchmark::DoNotOptimize(result);
            if (!freeTimed)
                b = Clock::now();
            result.reset();
            if (freeTimed)
                b = Clock::now();
        };
    };
    auto domainItems = [&](std::optional<api::ItemParts> only) {
        return [&, only](Clock::time_point& a, Clock::time_point& b) {
            a = Clock::now();
            auto result = std::make_unique<domain::ItemsResult>(
                JsonRead::parse(body, [&](json::Element root) {
                    const json::Object o(root.get_object());
                    return only ? EmbyItemsDecoder::itemsResult(o, *only)
                                : EmbyItemsDecoder::itemsResult(o);
                }));
            benchmark::DoNotOptimize(result);
            b = Clock::now();
        };
    };
    const std::string items = everyMember ? "10000 items" : "10000-item list reply as answered";
    Rounds rounds(21);
    rounds.add("models/bare-parse, " + items + ", read and freed", models(std::nullopt, true));
    if (everyMember)
        rounds.add("models/bare-parse, " + items + ", as a list query reads them, read and freed",
                   models(parts, true));
    rounds.add("models/bare-parse, " + items + ", read (freed outside the timing)",
               models(std::nullopt, false));
    rounds.add("domain/bare-parse, " + items, domainItems(std::nullopt));
    if (everyMember)
        rounds.add("domain/bare-parse, " + items + ", as a list query reads them",
                   domainItems(parts));
    rounds.run([&](Clock::time_point& a, Clock::time_point& b) {
        a = Clock::now();
        simdjson::dom::element root;
        if (bareParser.parse(padded).get(root))
            std::fprintf(stderr, "the bare parse failed\n");
        benchmark::DoNotOptimize(root);
        b = Clock::now();
    });
}

void printRatio(const RatioReporter& r, const char* label, const std::string& name,
                const std::string& floor) {
    const auto a = r.ms(name);
    const auto b = r.ms(floor);
    if (a && b)
        std::printf("%s: %.2f (%.1f ms / %.1f ms)\n", label, *a / *b, *a, *b);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::string n = "/" + std::to_string(kLarge);
    std::printf("\n");
    printRatio(reporter, "models/bare-parse, 10000 items, read and freed",
               "BM_ParseToApiModels" + n, "BM_BareParse" + n);
    printRatio(reporter,
               "models/bare-parse, 10000 items, as a list query reads them (no sources, people, "
               "chapters asked), read and freed",
               "BM_ParseListToApiModels" + n, "BM_BareParse" + n);
    printRatio(reporter, "models/bare-parse, 10000 items, read (freed outside the timing)",
               "BM_ReadIntoApiModels" + n, "BM_BareParse" + n);
    printRatio(reporter, "domain/bare-parse, 10000 items", "BM_BytesToDomain" + n,
               "BM_BareParse" + n);
    printRatio(reporter, "domain/bare-parse, 10000 items, as a list query reads them",
               "BM_ListBytesToDomain" + n, "BM_BareParse" + n);
    printRatio(reporter, "cache JSON text/bare-parse, 10000 items", "BM_DomainToCacheJson" + n,
               "BM_BareParse" + n);
    printRatio(reporter, "cache JSON text/tree writer, 10000 items", "BM_DomainToCacheJson" + n,
               "BM_DomainToCacheJsonTree" + n);

    if (!reporter.ms("BM_BareParse" + n)) {
        benchmark::Shutdown();
        return 0;
    }
    std::printf("\n");
    const QByteArray body = replyBytes(kLarge);
    sideBySide(reply(kLarge), body, true);
    const std::string& answered = listReply(kLarge);
    std::printf("\nThe list reply as the server answers the list query: %.1f MB\n",
                double(answered.size()) / 1e6);
    sideBySide(answered, QByteArray::fromStdString(answered), false);
    std::printf("\n");
    // The worker threads exist before anything is measured.
    QtConcurrent::run([] {}).waitForFinished();
    const UiTime worker =
        bestUiTime([&body] { return EmbyItemsDecoder::itemsResultInBackground(body); });
    const UiTime before = bestUiTime([&body] { return modelsToTheUiThread(body); });
    std::printf(
        "UI-thread time, 10000-item reply through the worker: %.2f ms (%.0f ms until "
        "the items are in hand)\n",
        worker.cpuMs, worker.wallMs);
    std::printf(
        "UI-thread time, 10000-item reply mapped on the UI thread: %.2f ms (%.0f ms "
        "until the items are in hand)\n",
        before.cpuMs, before.wallMs);
    benchmark::Shutdown();
    return 0;
}
