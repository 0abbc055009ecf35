// A pick of an audio or subtitle track, from the controller's call to the
// engine's change, against a bare write of the same property: the cost the
// track logic adds (stream lookups, the state record, the track list, an
// external stream's address) on the real libmpv engine, null outputs,
// playing a clip from the fake server.
//
//     bench_track_switch [--benchmark_filter=...]
//
// Each benchmark alternates between two choices so every iteration changes
// the engine; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "core/providers/player_session_state.h"
#include "core/providers/player_track_state.h"
#include "core/providers/settings_providers.h"
#include "core/settings/subtitle_settings_store.h"
#include "core/utils/zirv_paths.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/playback_fixture.h"
#include "features/player/playback/player_progress_controller.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "support/fake_stream_routes.h"
#include "support/media_clip.h"
#include "support/pending_task.h"

namespace {

// Members are destroyed in reverse order, so the track controller goes before the progress,
// subtitle and engine objects it was given, and the fixture goes last.
struct Player {
    PlaybackFixture f{true};
    std::unique_ptr<MpvController> engine;
    std::unique_ptr<SubtitleService> subtitles;
    std::unique_ptr<PlayerProgressController> progress;
    std::unique_ptr<PlayerTrackController> tracks;
};

// Benchmark functions receive only their state, so they reach the player through this pointer. It
// must be filled by start() before the benchmarks run.
std::unique_ptr<Player> g_player;
// Mean microseconds per iteration of each benchmark.
std::map<std::string, double> g_meanUs;

// Builds the player and opens the clip with its default audio track. Returns false if the open
// fails, if the file is not loaded in time, or if the engine lists fewer than two subtitle tracks,
// which the subtitle benchmarks need to switch between.
bool start(const QString& clip) {
    g_player = std::make_unique<Player>();
    // The credential lambdas below keep this reference after start() returns. It stays valid
    // because the Player sits on the heap until g_player is reset.
    Player& p = *g_player;
    fake_stream::serveStaticStream(p.f.server, clip);
    p.f.item.streams = FakePlaybackItem::clipStreams();
    // Index 5 is the number BM_ExternalSubtitlePick asks for, so the two must change together.
    p.f.item.streams.append({.index = 5,
                             .type = "Subtitle",
                             .codec = "subrip",
                             .language = "chi",
                             .isExternal = true,
                             .file = "sample.srt"});
    p.f.item.install();
    p.f.scope->read(subtitleSettingsStoreProvider).setSubtitleLanguage(QStringLiteral("none"));
    MpvController::Options options;
    options.extraOptions = {{"vo", "null"}, {"ao", "null"}};
    p.engine = std::make_unique<MpvController>(options);
    SubtitleService::Options subtitleOptions;
    subtitleOptions.itemId = p.f.item.itemId;
    subtitleOptions.credentials = [&p] { return p.f.credentials(); };
    p.subtitles =
        std::make_unique<SubtitleService>(*p.engine, *p.f.scope, Clock::system(), subtitleOptions);
    p.progress = std::make_unique<PlayerProgressController>(*p.f.scope, *p.f.api, Clock::system(),
                                                            p.f.item.itemId);
    PlayerTrackController::Options trackOptions;
    trackOptions.itemId = p.f.item.itemId;
    trackOptions.credentials = [&p] { return p.f.credentials(); };
    p.tracks = std::make_unique<PlayerTrackController>(*p.engine, *p.f.scope, p.subtitles.get(),
                                                       p.progress.get(), trackOptions);
    const domain::MediaSource source = p.f.source();
    p.f.play(source);
    p.f.session().setPlaySessionId(QStringLiteral("bench"));
    // Must come before openMedia, which is passed the selected audio index read from the track
    // state.
    resultOf(p.tracks->selectDefaultAudioTrack(source));
    QSignalSpy loaded(p.engine.get(), &PlayerEngine::fileLoaded);
    if (!resultOf(p.tracks->openMedia(source, p.f.tracks().state().selectedAudioIndex)))
        return false;
    if (!loaded.wait(20000))
        return false;
    resultOf(p.subtitles->onMediaSourceChanged(source), 20000);
    // The engine's track list is in.
    return SubtitleService::realTracks(p.engine->tracks(), QStringLiteral("sub")).size() >= 2;
}

// `prepare` runs before each timed step, outside the time.
template <typename Step, typename Prepare = void (*)(int)>
void timed(
    benchmark::State& state, const char* name, Step step, Prepare prepare = [](int) {}) {
    // The sum is kept beside the library's own figures because main needs the means for its ratios
    // once the runs are over.
    qint64 totalUs = 0;
    int n = 0;
    for (auto _ : state) {
        // Keeps prepare() out of the library's CPU time. The reported time leaves it out anyway,
        // as the timer below starts only after prepare() has returned.
        state.PauseTiming();
        prepare(n);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        step(n);
        // Whole microseconds, rounded down: 1,999 ns counts as 1. SetIterationTime takes seconds,
        // so 1500 us is passed as 0.0015.
        const qint64 us = timer.nsecsElapsed() / 1000;
        state.SetIterationTime(double(us) / 1e6);
        totalUs += us;
        ++n;
    }
    // The name is the key that main looks up, so both spellings must match. A repeated run of the
    // same benchmark replaces the earlier mean.
    g_meanUs[name] = n ? double(totalUs) / n : 0;
}

// Step 0 writes "2", step 1 writes "1", and so on, so neighbouring steps never write the same
// value. The engine numbers tracks separately for each type, starting from 1.
void BM_BareAudioWrite(benchmark::State& state) {
    timed(state, "bare aid", [](int n) {
        resultOf(g_player->engine->writeProperty(
            QStringLiteral("aid"), n % 2 ? QStringLiteral("1") : QStringLiteral("2")));
    });
}
void BM_AudioPick(benchmark::State& state) {
    timed(state, "audio pick",
          [](int n) { resultOf(g_player->tracks->changeAudioTrack(n % 2 ? 1 : 2)); });
}
void BM_BareSubtitleWrite(benchmark::State& state) {
    timed(state, "bare sid", [](int n) {
        resultOf(g_player->engine->writeProperty(
            QStringLiteral("sid"), n % 2 ? QStringLiteral("1") : QStringLiteral("2")));
    });
}
// Picks go by stream index, here 3 and 4, while the bare write above uses the engine's own
// subtitle numbers 1 and 2.
void BM_EmbeddedSubtitlePick(benchmark::State& state) {
    timed(state, "embedded pick",
          [](int n) { resultOf(g_player->subtitles->changeSubtitle(n % 2 ? 3 : 4)); });
}
// Both steps ignore the iteration number: the change comes from going between -1 (off) and stream
// 5, not from alternating two streams.
void BM_ExternalSubtitlePick(benchmark::State& state) {
    // Subtitles off first (not timed), so every timed pick adds the external
    // stream again.
    timed(
        state, "external pick",
        [](int) { resultOf(g_player->subtitles->changeSubtitle(5), 20000); },
        [](int) { resultOf(g_player->subtitles->changeSubtitle(-1), 20000); });
}

}  // namespace

// UseManualTime makes the library report the times that timed() sets. The fixed count avoids trial
// runs with growing counts, and being even it gives each choice 20 turns.
BENCHMARK(BM_BareAudioWrite)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioPick)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSubtitleWrite)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmbeddedSubtitlePick)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExternalSubtitlePick)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// Prepares a data folder and a clip, opens the player, runs the benchmarks and prints the ratios.
// Returns 1 if the clip cannot be made or opened.
int main(int argc, char** argv) {
    // Takes the benchmark flags out of argv before the Qt application sees the rest.
    benchmark::Initialize(&argc, argv);
    // Has to be set before the paths are initialised below. A value already in the environment is
    // kept.
    if (!qEnvironmentVariableIsSet("ZIRV_TEST_MODE"))
        qputenv("ZIRV_TEST_MODE", "1");  // a fresh data folder, never the user's
    QCoreApplication app(argc, argv);
    ZirvPaths::init().ensureDirs();
    QTemporaryDir dir;
    QString error;
    const QString clip = dir.filePath("clip.mkv");
    if (!media_clip::make(clip, {}, &error)) {
        std::fprintf(stderr, "bench_track_switch: %s\n", qPrintable(error));
        return 1;
    }
    if (!start(clip)) {
        std::fprintf(stderr, "bench_track_switch: the clip did not open\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter on the command line can leave either benchmark out, and then no line is printed.
    // count() is checked first because operator[] would insert a missing name. The bare name must
    // start with the five characters "bare ", which substr(5) cuts off: "bare aid" prints as
    // "aid".
    const auto ratio = [](const char* pick, const char* bare) {
        if (g_meanUs.count(pick) && g_meanUs.count(bare) && g_meanUs[bare] > 0)
            std::printf("%-14s %8.0f us  = %.2f x a bare %s write (%.0f us)\n", pick,
                        g_meanUs[pick], g_meanUs[pick] / g_meanUs[bare],
                        std::string(bare).substr(5).c_str(), g_meanUs[bare]);
    };
    ratio("audio pick", "bare aid");
    ratio("embedded pick", "bare sid");
    ratio("external pick", "bare sid");
    // The engine is released while the player and its event loop still exist. The reset then
    // destroys the player before the application object and the temporary folder holding the clip
    // go away at return.
    resultOf(g_player->engine->release(), 10000);
    g_player.reset();
    return 0;
}
