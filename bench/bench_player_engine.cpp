// The player engine on a real OpenGL context (a private Xvfb, Mesa in
// software): the time from an open to the first playback restart with the
// picture going to the app's render context, against Debian's mpv command
// line on the same clip; and what drawing one frame costs at 720p and 1080p
// when the render call draws at once (the player's way) and when it waits for
// the frame's display time (libmpv's default).
//
// Like for like: both sides have their picture's target before the clock
// starts (the engine its render context and framebuffer, mpv its window, made
// at once with --force-window=yes and drawn by Mesa with --gpu-sw=yes), so
// only the open of the clip up to its first frame is timed.
//
//     bench_player_engine [--benchmark_filter=...]
//
// The clips are made by ffmpeg at start. Without the mpv command line (the
// Debian package "mpv") its benchmark is skipped.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "bench_wait.h"
#include "core/utils/zirv_paths.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/engine/mpv_render_context.h"
#include "features/player/playback/player_initialization_helper.h"
#include "support/media_clip.h"
#include "support/pending_task.h"
#include "support/private_display.h"

namespace {

struct Clips {
    QString firstFrame;  // 320x240, as the tests use
    QString hd;          // 1280x720
    QString fullHd;      // 1920x1080
};

Clips g_clips;
std::unique_ptr<QOpenGLContext> g_gl;
std::unique_ptr<QOffscreenSurface> g_surface;
// Medians of the two first-frame benchmarks, in milliseconds.
std::map<std::string, double> g_firstFrameMs;

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One engine drawing into an offscreen framebuffer of `size`.
struct DrawingEngine {
    std::unique_ptr<MpvController> engine;
    std::unique_ptr<MpvRenderContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    std::atomic_bool frameWaiting{false};
    bool ok = false;

    DrawingEngine(QSize size, MpvRenderContext::Timing timing) {
        MpvController::Options options;
        options.extraOptions = {{QStringLiteral("ao"), QStringLiteral("null")}};
        engine = std::make_unique<MpvController>(options);
        fbo = std::make_unique<QOpenGLFramebufferObject>(size);
        context = MpvRenderContext::create(
            engine->sharedHandle(),
            [this] {
                frameWaiting = true;
                // Wakes the event loop below from libmpv's thread.
                QMetaObject::invokeMethod(
                    qApp, [] {}, Qt::QueuedConnection);
            },
            timing);
        if (!context)
            return;
        ok = resultOf(engine->attachVideoOutput()).ok();
        PlayerInitializationHelper helper(*engine, {});
        resultOf(helper.configurePlayerNetwork(true));
    }
    ~DrawingEngine() {
        context.reset();
        resultOf(engine->release(), 30000);
    }

    void drawIfWaiting() {
        if (frameWaiting.exchange(false))
            context->render(fbo->handle(), fbo->size());
    }
};

void BM_FirstFrame_Engine(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        DrawingEngine drawing(QSize(1280, 720), MpvRenderContext::Timing::drawAtOnce);
        if (!drawing.ok) {
            state.SkipWithError("no render context");
            return;
        }
        bool restarted = false;
        QObject::connect(drawing.engine.get(), &PlayerEngine::playbackRestarted,
                         drawing.engine.get(), [&restarted] { restarted = true; });
        QElapsedTimer timer;
        timer.start();
        auto opening = drawing.engine->open(g_clips.firstFrame, {});
        const bool done = waitUntil(
            [&] {
                drawing.drawIfWaiting();
                return restarted;
            },
            20000);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!done) {
            state.SkipWithError("no playback restart within 20 s");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    g_firstFrameMs["engine"] = median(times);
}

// The reply to one command on mpv's input socket (events on the way are skipped).
std::optional<QJsonObject> mpvRequest(QLocalSocket& socket, const QJsonArray& command) {
    static int requestId = 0;
    const int id = ++requestId;
    socket.write(QJsonDocument(QJsonObject{{QStringLiteral("command"), command},
                                           {QStringLiteral("request_id"), id}})
                     .toJson(QJsonDocument::Compact) +
                 '\n');
    socket.flush();
    std::optional<QJsonObject> reply;
    waitUntil(
        [&] {
            socket.waitForReadyRead(5);
            while (socket.canReadLine()) {
                const QJsonObject line = QJsonDocument::fromJson(socket.readLine()).object();
                if (line.value(QStringLiteral("request_id")).toInt() == id)
                    reply = line;
            }
            return reply.has_value();
        },
        5000);
    return reply;
}

// Whether mpv's video output (its window with its OpenGL context) is up.
bool waitForVideoOutput(QLocalSocket& socket) {
    return waitUntil(
        [&] {
            const std::optional<QJsonObject> reply =
                mpvRequest(socket, {QStringLiteral("get_property"), QStringLiteral("current-vo")});
            return reply && reply->value(QStringLiteral("error")).toString() == u"success" &&
                   !reply->value(QStringLiteral("data")).toString().isEmpty();
        },
        20000);
}

// Debian's mpv on the same clip, driven through its input socket the same
// way: open, then its first "playback-restart".
void BM_FirstFrame_MpvCommandLine(benchmark::State& state) {
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) {
        state.SkipWithError("the mpv command line is not installed (Debian package \"mpv\")");
        return;
    }
    std::vector<double> times;
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString socketPath = dir.filePath(QStringLiteral("mpv.sock"));
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(mpv, {QStringLiteral("--no-config"), QStringLiteral("--idle=yes"),
                            QStringLiteral("--pause"), QStringLiteral("--ao=null"),
                            QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-sw=yes"),
                            QStringLiteral("--force-window=yes"), QStringLiteral("--hwdec=no"),
                            QStringLiteral("--really-quiet"),
                            QStringLiteral("--input-ipc-server=") + socketPath});
        QLocalSocket socket;
        const bool connected = waitUntil(
            [&] {
                socket.connectToServer(socketPath);
                return socket.waitForConnected(100);
            },
            20000);
        if (!connected) {
            state.SkipWithError("the mpv command line opened no input socket");
            return;
        }
        // Its window and video output exist before the clock starts, as the
        // engine's render context does.
        if (!waitForVideoOutput(socket)) {
            state.SkipWithError("the mpv command line made no video output within 20 s");
            process.kill();
            process.waitForFinished(10000);
            return;
        }
        QElapsedTimer timer;
        timer.start();
        socket.write(
            QJsonDocument(QJsonObject{{QStringLiteral("command"),
                                       QJsonArray{QStringLiteral("loadfile"), g_clips.firstFrame}}})
                .toJson(QJsonDocument::Compact) +
            '\n');
        socket.flush();
        bool restarted = false;
        waitUntil(
            [&] {
                socket.waitForReadyRead(5);
                while (socket.canReadLine()) {
                    const QJsonObject event = QJsonDocument::fromJson(socket.readLine()).object();
                    if (event.value(QStringLiteral("event")).toString() ==
                        QStringLiteral("playback-restart"))
                        restarted = true;
                }
                return restarted;
            },
            20000);
        const double ms = timer.nsecsElapsed() / 1e6;
        socket.write("{\"command\":[\"quit\"]}\n");
        socket.flush();
        if (!process.waitForFinished(10000))
            process.kill();
        if (!restarted) {
            state.SkipWithError("no playback restart within 20 s");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    g_firstFrameMs["mpv"] = median(times);
}

// The cost of one frame's render call while the clip plays.
void renderCost(benchmark::State& state, const QString& clip, QSize size,
                MpvRenderContext::Timing timing) {
    DrawingEngine drawing(size, timing);
    if (!drawing.ok) {
        state.SkipWithError("no render context");
        return;
    }
    bool restarted = false;
    QObject::connect(drawing.engine.get(), &PlayerEngine::playbackRestarted, drawing.engine.get(),
                     [&restarted] { restarted = true; });
    auto opening = drawing.engine->open(clip, {});
    auto playing = drawing.engine->writeProperty(QStringLiteral("pause"), QStringLiteral("no"));
    if (!waitUntil(
            [&] {
                drawing.drawIfWaiting();
                return restarted;
            },
            20000)) {
        state.SkipWithError("no playback restart within 20 s");
        return;
    }
    QOpenGLFunctions* gl = g_gl->functions();
    for (auto _ : state) {
        if (!waitUntil([&] { return drawing.frameWaiting.load(); }, 5000)) {
            state.SkipWithError("no new frame within 5 s");
            return;
        }
        drawing.frameWaiting = false;
        QElapsedTimer timer;
        timer.start();
        drawing.context->render(drawing.fbo->handle(), drawing.fbo->size());
        gl->glFinish();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void BM_Render720_DrawAtOnce(benchmark::State& state) {
    renderCost(state, g_clips.hd, {1280, 720}, MpvRenderContext::Timing::drawAtOnce);
}
void BM_Render720_WaitForTargetTime(benchmark::State& state) {
    renderCost(state, g_clips.hd, {1280, 720}, MpvRenderContext::Timing::waitForTargetTime);
}
void BM_Render1080_DrawAtOnce(benchmark::State& state) {
    renderCost(state, g_clips.fullHd, {1920, 1080}, MpvRenderContext::Timing::drawAtOnce);
}
void BM_Render1080_WaitForTargetTime(benchmark::State& state) {
    renderCost(state, g_clips.fullHd, {1920, 1080}, MpvRenderContext::Timing::waitForTargetTime);
}

}  // namespace

BENCHMARK(BM_FirstFrame_Engine)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame_MpvCommandLine)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render720_DrawAtOnce)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render720_WaitForTargetTime)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render1080_DrawAtOnce)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render1080_WaitForTargetTime)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsSet("ZIRV_TEST_MODE"))
        qputenv("ZIRV_TEST_MODE", "1");  // a fresh data folder, never the user's
    PrivateDisplay display;
    QString error;
    if (!display.start(&error)) {
        std::fprintf(stderr, "bench_player_engine: %s\n", qPrintable(error));
        return 1;
    }
    display.useForThisProcess();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    ZirvPaths::init().ensureDirs();

    QTemporaryDir dir;
    g_clips = {dir.filePath("first-frame.mkv"), dir.filePath("hd.mkv"),
               dir.filePath("full-hd.mkv")};
    const bool made =
        media_clip::make(g_clips.firstFrame, {.subtitles = false}, &error) &&
        media_clip::make(g_clips.hd, {.seconds = 8, .size = {1280, 720}, .subtitles = false},
                         &error) &&
        media_clip::make(g_clips.fullHd, {.seconds = 8, .size = {1920, 1080}, .subtitles = false},
                         &error);
    if (!made) {
        std::fprintf(stderr, "bench_player_engine: %s\n", qPrintable(error));
        return 1;
    }

    g_surface = std::make_unique<QOffscreenSurface>();
    g_surface->create();
    g_gl = std::make_unique<QOpenGLContext>();
    if (!g_gl->create() || !g_gl->makeCurrent(g_surface.get())) {
        std::fprintf(stderr, "bench_player_engine: no OpenGL context on %s\n",
                     qPrintable(display.name()));
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_firstFrameMs.count("engine") && g_firstFrameMs.count("mpv")) {
        const double ratio = g_firstFrameMs["engine"] / g_firstFrameMs["mpv"];
        std::printf(
            "first frame: engine %.1f ms, mpv command line %.1f ms: the engine takes %.2f x "
            "mpv's\n",
            g_firstFrameMs["engine"], g_firstFrameMs["mpv"], ratio);
    }
    g_gl->doneCurrent();
    g_gl.reset();
    g_surface.reset();
    return 0;
}
