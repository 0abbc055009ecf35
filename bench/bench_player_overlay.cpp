// The player page's overlays over the picture, on a real OpenGL window (a
// private Xvfb, Mesa in software): the UI frame time, median and 95th
// percentile, while an overlay layer fades in and out with the controls'
// 300 ms animation, once during playback and once over the paused picture.
// The playing run's 95th percentile should stay within 1.25 × the paused one.
//
//     bench_player_overlay [--benchmark_filter=...]
//
// The clip is made by ffmpeg at start. One run of each, about 4 s each.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <QCoro/QCoroTask>

#include "bench_wait.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/engine/player_video_item.h"
#include "support/media_clip.h"
#include "support/pending_task.h"
#include "support/private_display.h"

namespace {

// Length of one measured run. A fade in and out takes 600 ms, so 4000 ms covers six whole cycles
// and part of a seventh.
constexpr int kRunMs = 4000;

QString g_clip;
// 95th percentile frame time in ms, keyed "playing" or "paused". A run that is skipped with an
// error leaves no entry, which main() checks before it compares the two.
std::map<std::string, double> g_p95;

// Nearest-rank percentile without interpolation. It sorts its own copy, so the caller's order
// stays. With 10 values, p = 0.5 picks index 5 (the sixth smallest) and p = 0.95 picks index 9;
// the clamp keeps p = 1 inside the vector. No values give 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size())));
    return values[index];
}

void runFade(benchmark::State& state, bool playing) {
    QQuickWindow window;
    window.resize(1280, 720);
    auto* video = new PlayerVideoItem(window.contentItem());
    video->setSize(QSizeF(1280, 720));
    // The overlay layer: the controls' scrims and a bar of text over the
    // picture, fading in and out as the controls do.
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData(R"(
import QtQuick
Item {
    id: layer
    property bool fading: false
    width: 1280; height: 720
    opacity: 0
    Rectangle { width: parent.width; height: 120; color: "#99000000" }
    Rectangle { y: parent.height - 160; width: parent.width; height: 160; color: "#99000000" }
    Text { x: 24; y: parent.height - 120; text: "S1:E3  00:12:34 / 00:40:00"; color: "white"; font.pixelSize: 18 }
    SequentialAnimation on opacity {
        running: layer.fading
        loops: Animation.Infinite
        NumberAnimation { to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { to: 0; duration: 300; easing.type: Easing.OutCubic }
    }
}
)",
                      QUrl());
    // create() hands ownership to the caller and returns null if the QML fails to compile.
    auto* overlay = qobject_cast<QQuickItem*>(component.create());
    if (!overlay) {
        state.SkipWithError("the overlay did not build");
        return;
    }
    // Sets only the visual parent, so the overlay still has to be deleted below. As a later
    // sibling of the video item it is drawn on top of it.
    overlay->setParentItem(window.contentItem());
    MpvController::Options options;
    options.extraOptions = {{QStringLiteral("ao"), QStringLiteral("null")}};
    MpvController engine(options);
    video->setEngine(&engine);
    window.show();
    // The clip is opened only once the item has its render context, which needs the shown window.
    if (!waitUntil([&] { return video->isAttached(); }, 10000)) {
        state.SkipWithError("the video item made no render context");
        return;
    }
    // Connected before the open so that an early restart is not missed.
    bool restarted = false;
    QObject::connect(&engine, &PlayerEngine::playbackRestarted, &engine,
                     [&restarted] { restarted = true; });
    resultOf(engine.open(g_clip, {}));
    if (!waitUntil([&] { return restarted; }, 20000)) {
        state.SkipWithError("no playback restart within 20 s");
        return;
    }
    // Pausing waits for the restart, so the paused run fades over a decoded picture.
    if (!playing)
        resultOf(engine.writeProperty(QStringLiteral("pause"), QStringLiteral("yes")));

    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        QElapsedTimer clock;
        clock.start();
        // -1 means no swap seen yet: the first swap only sets the start. Swaps at 10, 26 and 43 ms
        // give two intervals, 16 and 17 ms.
        qint64 last = -1;
        // With the threaded render loop this signal comes from the render thread. The direct
        // connection reads the clock there at the swap, not later when the UI thread gets round to
        // it.
        const QMetaObject::Connection swapped = QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [&] {
                const qint64 now = clock.nsecsElapsed();
                if (last >= 0)
                    frames.push_back(double(now - last) / 1e6);
                last = now;
            },
            Qt::DirectConnection);
        // The running fade keeps the scene changing, so the window has new frames to draw even
        // over a paused picture.
        overlay->setProperty("fading", true);
        // The timeout is a second longer than the run, so normally the elapsed time ends the wait.
        waitUntil([&] { return clock.elapsed() >= kRunMs; }, kRunMs + 1000);
        overlay->setProperty("fading", false);
        QObject::disconnect(swapped);
        // The reported time is the length of the run, about 4 s; the frame times are in the
        // counters.
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
    }
    const double p50 = percentile(frames, 0.5);
    const double p95 = percentile(frames, 0.95);
    state.counters["frames"] = double(frames.size());
    state.counters["p50_ms"] = p50;
    state.counters["p95_ms"] = p95;
    g_p95[playing ? "playing" : "paused"] = p95;
    // The item lets go of the engine before the release, since the engine, declared after the
    // window, is destroyed first.
    delete overlay;
    video->setEngine(nullptr);
    resultOf(engine.release(), 30000);
}

void BM_OverlayFade_Playing(benchmark::State& state) {
    runFade(state, true);
}
void BM_OverlayFade_Paused(benchmark::State& state) {
    runFade(state, false);
}

BENCHMARK(BM_OverlayFade_Playing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayFade_Paused)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The display must be in the environment before QGuiApplication connects to it, and the graphics
// API chosen before the first window is drawn.
int main(int argc, char** argv) {
    PrivateDisplay display;
    QString error;
    if (!display.start(&error)) {
        std::fprintf(stderr, "bench_player_overlay: %s\n", qPrintable(error));
        return 1;
    }
    display.useForThisProcess();
    qputenv("ZIRV_TEST_MODE", "true");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_clip = dir.filePath(QStringLiteral("clip.mkv"));
    if (!media_clip::make(g_clip, {.seconds = 20, .size = QSize(1280, 720), .subtitles = false},
                          &error)) {
        std::fprintf(stderr, "bench_player_overlay: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter may have run only one case, and a paused run without intervals gives 0, which must
    // not become the divisor. For example, 20 ms against 16 ms prints 1.25.
    if (g_p95.count("playing") && g_p95.count("paused") && g_p95["paused"] > 0) {
        const double ratio = g_p95["playing"] / g_p95["paused"];
        std::printf("p95 playing / paused: %.2f (target at most 1.25)\n", ratio);
    }
    return 0;
}
