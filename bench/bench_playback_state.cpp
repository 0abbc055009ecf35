// How often the playback state, which every player view rebuilds from, is
// published while the real engine plays a 25 fps clip: with the controls
// shown the position may reach it at most 10 times a second, with them
// hidden 5 times; the engine itself reports the position on every frame.
// One run of each, printed beside those limits (not a timed test).
//
//     bench_playback_state [--benchmark_filter=...]
//
// The clip is made by ffmpeg at start.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_page_state_notifiers.h"
#include "core/utils/clock.h"
#include "core/utils/zirv_paths.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/playback/player_stream_listener_manager.h"
#include "support/media_clip.h"
#include "support/pending_task.h"

namespace {

constexpr double kMeasuredSeconds = 5.0;

QString g_clip;

struct Rates {
    double publications = 0;  // position publications of the playback state per second
    double states = 0;        // every publication of the playback state per second
    double events = 0;        // the engine's position events per second
};
std::map<std::string, Rates> g_rates;

// Plays the clip with the controls shown or hidden and counts for
// kMeasuredSeconds, from the first frame on.
std::optional<Rates> measure(bool controlsShown) {
    MpvController::Options options;
    options.extraOptions = {{QStringLiteral("vo"), QStringLiteral("null")},
                            {QStringLiteral("ao"), QStringLiteral("null")}};
    auto engine = std::make_unique<MpvController>(options);
    PlaybackStateNotifier playback;
    PlayerStreamListenerManager::Wiring wiring;
    wiring.clock = &Clock::system();
    wiring.playback = &playback;
    wiring.lifetime = PlayerPageLifetime([] { return false; }, [] { return true; });
    wiring.uiState = [] { return PlayerUiState{}; };
    wiring.controlsShown = [controlsShown] { return controlsShown; };
    PlayerStreamListenerManager manager(*engine, std::move(wiring));
    manager.setup();

    bool restarted = false;
    QObject context;
    QObject::connect(engine.get(), &PlayerEngine::playbackRestarted, &context,
                     [&restarted] { restarted = true; });
    int publications = 0;
    int states = 0;
    int events = 0;
    QObject::connect(&playback, &PlaybackStateNotifier::positionChanged, &context,
                     [&publications] { ++publications; });
    QObject::connect(&playback, &PlaybackStateNotifier::stateChanged, &context,
                     [&states] { ++states; });
    QObject::connect(engine.get(), &PlayerEngine::positionChanged, &context,
                     [&events] { ++events; });

    const EngineStatus opened = resultOf(engine->open(g_clip, {}), 10000);
    const EngineStatus played =
        resultOf(engine->writeProperty(QStringLiteral("pause"), QStringLiteral("no")), 10000);
    if (!opened.ok() || !played.ok() || !QTest::qWaitFor([&] { return restarted; }, 10000))
        return std::nullopt;
    publications = states = events = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::qWait(int(kMeasuredSeconds * 1000));
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    Rates rates{publications / seconds, states / seconds, events / seconds};
    manager.dispose();
    resultOf(engine->release(), 10000);
    return rates;
}

void publications(benchmark::State& state, bool controlsShown, const char* name) {
    for (auto _ : state) {
        const std::optional<Rates> rates = measure(controlsShown);
        if (!rates) {
            state.SkipWithError("the clip did not play");
            return;
        }
        g_rates[name] = *rates;
        state.counters["publications_per_s"] = rates->publications;
        state.counters["limit_per_s"] = controlsShown ? 10 : 5;
        state.counters["engine_events_per_s"] = rates->events;
    }
}

void BM_PlaybackStateControlsShown(benchmark::State& state) {
    publications(state, true, "controls shown");
}
void BM_PlaybackStateControlsHidden(benchmark::State& state) {
    publications(state, false, "controls hidden");
}

BENCHMARK(BM_PlaybackStateControlsShown)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackStateControlsHidden)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsSet("ZIRV_TEST_MODE"))
        qputenv("ZIRV_TEST_MODE", "1");  // a fresh data folder, never the user's
    QCoreApplication app(argc, argv);
    ZirvPaths::init().ensureDirs();
    QTemporaryDir dir;
    QString error;
    g_clip = dir.filePath("clip.mkv");
    if (!media_clip::make(g_clip, {.seconds = 20, .fps = 25}, &error)) {
        std::fprintf(stderr, "bench_playback_state: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto line = [](const char* name, double limit) {
        if (!g_rates.count(name))
            return;
        const Rates& r = g_rates[name];
        std::printf(
            "%-16s %5.1f position publications/s (limit %2.0f), %5.1f state publications/s, "
            "%5.1f engine position events/s\n",
            name, r.publications, limit, r.states, r.events);
    };
    line("controls shown", 10);
    line("controls hidden", 5);
    return 0;
}
