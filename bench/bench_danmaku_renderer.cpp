// The comment renderer with 1,000 scrolling comments on screen against a bare
// QQuickItem that draws the same comments as 1,000 pre-rendered textures, one
// texture node each, on a real OpenGL window (a private Xvfb, Mesa's llvmpipe
// in software). Each run adds the comments in ten waves of 100, 400 ms apart,
// waits until every one is drawn, then measures 4 s: frames per second, the
// frame time (between swaps) and the CPU time the UI thread and the render
// thread spend per frame, median and 95th percentile. The renderer's 95th
// percentile frame time should stay within 1.5 × the bare item's. After the
// renderer's run the comments are cleared and its texture bytes reported
// (0 expected).
//
//     bench_danmaku_renderer [--benchmark_filter=...]
//
// One run of each, about 10 s each.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "bench_wait.h"
#include "danmaku_renderer/danmaku_screen.h"
#include "danmaku_renderer/danmaku_screen_model.h"
#include "danmaku_renderer/dm_utils.h"
#include "danmaku_renderer/frame_ticker.h"
#include "support/private_display.h"

namespace {

constexpr QSize kWindow(1280, 720);
constexpr int kComments = 1000;
constexpr int kWaves = 10;
constexpr int kWaveMs = 400;
constexpr int kRunMs = 4000;
// Long enough for the first wave to stay on screen through the run.
constexpr double kDurationS = 14.0;

std::map<std::string, double> g_p95;
qint64 g_bytesAfterClear = -1;
pthread_t g_uiThread;

DanmakuOption benchOption() {
    DanmakuOption option;
    option.fontSize = 1.2 * 25;
    option.fontFamily = QStringLiteral("MiSans");
    option.duration = kDurationS;
    option.area = 1.0;
    option.lineHeight = 1.2;
    // A thousand comments at once need more than the free tracks.
    option.massiveMode = true;
    return option;
}

DanmakuContentItem comment(int i) {
    static const QStringList phrases = {QStringLiteral("前方高能预警"),
                                        QStringLiteral("Best opening of the season"),
                                        QStringLiteral("这段 BGM 叫什么？"),
                                        QStringLiteral("名场面"),
                                        QStringLiteral("hhhhhhh"),
                                        QStringLiteral("泪目了"),
                                        QStringLiteral("See you next week 下周见"),
                                        QStringLiteral("第一次看这部，好看")};
    static const quint32 colours[] = {0xFFFFFFFF, 0xFFFF6B6B, 0xFF4FC3F7,
                                      0xFFFFD54F, 0xFF81C784, 0xFFCE93D8};
    return {phrases[i % phrases.size()] + QStringLiteral(" #%1").arg(i), colours[i % 6],
            DanmakuItemType::scroll};
}

qint64 threadCpuNs(pthread_t thread) {
    clockid_t id;
    if (pthread_getcpuclockid(thread, &id) != 0) {
        return 0;
    }
    timespec t{};
    clock_gettime(id, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size())));
    return values[index];
}

// Frame times and the two threads' CPU time per frame, read at every swap.
class FrameRecorder {
public:
    explicit FrameRecorder(QQuickWindow& window) {
        _connection = QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window, [this] { onSwap(); },
            Qt::DirectConnection);
        _clock.start();
    }
    ~FrameRecorder() { QObject::disconnect(_connection); }

    void report(benchmark::State& state, const char* name) {
        std::lock_guard lock(_mutex);
        const double seconds = double(_clock.elapsed()) / 1000.0;
        state.counters["fps"] = double(_frames.size()) / seconds;
        state.counters["frame_p50_ms"] = percentile(_frames, 0.5);
        state.counters["frame_p95_ms"] = percentile(_frames, 0.95);
        state.counters["ui_cpu_p50_ms"] = percentile(_ui, 0.5);
        state.counters["ui_cpu_p95_ms"] = percentile(_ui, 0.95);
        state.counters["render_cpu_p50_ms"] = percentile(_render, 0.5);
        state.counters["render_cpu_p95_ms"] = percentile(_render, 0.95);
        state.counters["same_thread"] = _sameThread ? 1 : 0;
        g_p95[name] = percentile(_frames, 0.95);
    }

private:
    void onSwap() {
        const qint64 now = _clock.nsecsElapsed();
        const pthread_t render = pthread_self();
        const qint64 ui = threadCpuNs(g_uiThread);
        const qint64 rendered = threadCpuNs(render);
        std::lock_guard lock(_mutex);
        _sameThread = pthread_equal(render, g_uiThread);
        if (_last >= 0) {
            _frames.push_back(double(now - _last) / 1e6);
            _ui.push_back(double(ui - _lastUi) / 1e6);
            if (!_sameThread) {
                _render.push_back(double(rendered - _lastRender) / 1e6);
            }
        }
        _last = now;
        _lastUi = ui;
        _lastRender = rendered;
    }

    QMetaObject::Connection _connection;
    QElapsedTimer _clock;
    std::mutex _mutex;
    qint64 _last = -1;
    qint64 _lastUi = 0;
    qint64 _lastRender = 0;
    bool _sameThread = false;
    std::vector<double> _frames;
    std::vector<double> _ui;
    std::vector<double> _render;
};

// The bare way: every comment a texture of its own, made from an image
// rendered beforehand, in a texture node of its own, moved on each frame as
// the renderer moves its comments (across the view in the duration, on a
// random track).
class BareComments : public QQuickItem {
public:
    explicit BareComments(QQuickItem* parent) : QQuickItem(parent) {
        setFlag(ItemHasContents);
        setClip(true);
        _ticker.setFrameCallback([this](double elapsedMs) {
            _now = elapsedMs;
            update();
        });
    }

    void add(QImage image, double y) {
        _comments.push_back({std::move(image), y, _now});
        if (!_ticker.isActive()) {
            _ticker.start();
        }
        update();
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
        QSGNode* root = old ? old : new QSGNode;
        while (root->childCount() < int(_comments.size())) {
            const Comment& c = _comments[size_t(root->childCount())];
            auto* node = new QSGSimpleTextureNode;
            node->setTexture(window()->createTextureFromImage(c.image));
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
            root->appendChildNode(node);
        }
        const double w = width();
        QSGNode* child = root->firstChild();
        for (const Comment& c : _comments) {
            const double cw = c.image.width();
            const double x = w - (_now - c.startMs) / (kDurationS * 1000) * (w + cw);
            static_cast<QSGSimpleTextureNode*>(child)->setRect(
                QRectF(std::round(x), c.y, cw, c.image.height()));
            child = child->nextSibling();
        }
        return root;
    }

private:
    struct Comment {
        QImage image;
        double y;
        double startMs;
    };
    FrameTicker _ticker;
    std::vector<Comment> _comments;
    double _now = 0;
};

void addInWaves(const std::function<void(int)>& addOne) {
    for (int wave = 0; wave < kWaves; ++wave) {
        for (int i = 0; i < kComments / kWaves; ++i) {
            addOne(wave * (kComments / kWaves) + i);
        }
        waitUntil([] { return false; }, kWaveMs);
    }
}

void BM_DanmakuRenderer(benchmark::State& state) {
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(kWindow);
    auto* screen = new DanmakuScreen(benchOption(), window.contentItem());
    screen->setSize(kWindow);
    window.show();
    if (!waitUntil([&] { return window.isExposed(); }, 10000)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    const auto controller = screen->controller();
    for (auto _ : state) {
        addInWaves([&](int i) { controller->add(comment(i)); });
        if (!waitUntil([&] { return screen->drawnCount() >= kComments; }, 20000)) {
            state.SkipWithError("not every comment was drawn within 20 s");
            return;
        }
        FrameRecorder recorder(window);
        waitUntil([] { return false; }, kRunMs);
        recorder.report(state, "renderer");
        state.SetIterationTime(kRunMs / 1000.0);
    }
    state.counters["comments"] = double(screen->drawnCount());
    state.counters["texture_mib"] = double(screen->textureBytes()) / (1024.0 * 1024.0);
    controller->clear();
    waitUntil([&] { return screen->textureBytes() == 0 && screen->drawnCount() == 0; }, 5000);
    g_bytesAfterClear = screen->textureBytes();
    state.counters["texture_bytes_after_clear"] = double(g_bytesAfterClear);
}

void BM_BareTextureNodes(benchmark::State& state) {
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(kWindow);
    auto* bare = new BareComments(window.contentItem());
    bare->setSize(kWindow);
    window.show();
    if (!waitUntil([&] { return window.isExposed(); }, 10000)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    // The same images and tracks as the renderer's, rendered beforehand.
    const DanmakuOption option = benchOption();
    const double track = option.fontSize * option.lineHeight;
    const int tracks = danmaku_tracks::trackCount(kWindow.height(), option.area, track);
    std::mt19937 random(7);
    std::vector<QImage> images;
    for (int i = 0; i < kComments; ++i) {
        images.push_back(DmUtils::recordDanmakuImage(comment(i), 1.0, option.fontSize,
                                                     option.fontFamily, option.strokeWidth));
    }
    for (auto _ : state) {
        addInWaves([&](int i) {
            bare->add(images[size_t(i)], track * double(random() % unsigned(tracks)));
        });
        FrameRecorder recorder(window);
        waitUntil([] { return false; }, kRunMs);
        recorder.report(state, "bare");
        state.SetIterationTime(kRunMs / 1000.0);
    }
}

BENCHMARK(BM_DanmakuRenderer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTextureNodes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    PrivateDisplay display;
    QString error;
    if (!display.start(&error)) {
        std::fprintf(stderr, "bench_danmaku_renderer: %s\n", qPrintable(error));
        return 1;
    }
    display.useForThisProcess();
    qputenv("ZIRV_TEST_MODE", "true");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    g_uiThread = pthread_self();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_p95.count("renderer") && g_p95.count("bare") && g_p95["bare"] > 0) {
        std::printf("p95 frame time renderer / bare: %.2f (target at most 1.5)\n",
                    g_p95["renderer"] / g_p95["bare"]);
    }
    if (g_bytesAfterClear >= 0) {
        std::printf("texture bytes after clear: %lld (target 0)\n", (long long)g_bytesAfterClear);
    }
    return 0;
}
