/*
 * Compares two ways of getting the same cached JPEGs at display size: plain QImageReader reads,
 * and a QML page that loads them by address. Both use one Posters fixture, which fills the disk
 * cache and writes the page when first asked for. The bare run leaves its mean seconds per pass in
 * g_bareSeconds and the page run divides its own mean by that, so the bare benchmark has to be
 * registered first. Both measure their own time, which keeps the view setup out of the figures.
 */
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/cache/app_image_cache_manager.h"
#include "core/utils/zirv_config.h"
#include "shared/widgets/zirv_image_provider.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

// 200 posters already in the disk cache, shown as network pictures 150 px
// wide (2:3), against reading the same files with a bare scaled QImageReader
// loop: what the provider, the cache lookup, the worker decode and the views
// add to the decoding itself.
namespace {

constexpr int kPosters = 200;
constexpr QSize kShown(150, 225);

// dir stands first because the other members' paths are made from it; it is therefore also
// destroyed last.
struct Posters {
    QTemporaryDir dir;
    std::unique_ptr<ZirvConfig> config;
    std::shared_ptr<AppImageCacheManager> images;
    QStringList addresses;
    QStringList files;
    QString qmlFile;

    Posters() {
        config = std::make_unique<ZirvConfig>(dir.filePath(QStringLiteral("settings.json")));
        AppImageCacheManager::Options options;
        // The callback owns a copy of the path, so it doesn't refer back to this object.
        options.folder = [folder = dir.filePath(QStringLiteral("cache"))] { return folder; };
        images = std::make_shared<AppImageCacheManager>(*config, options);
        AppImageCacheManager::setInstance(images);
        for (int i = 0; i < kPosters; ++i) {
            // A poster-sized JPEG with some detail, as a server sends it.
            QImage poster(400, 600, QImage::Format_RGB32);
            // The modulo keeps the hue within the 0 to 359 that fromHsv accepts: poster 60 gives
            // 420 % 360 = 60.
            poster.fill(QColor::fromHsv(i * 7 % 360, 160, 200));
            // White dots every 16 pixels on every eighth row, with odd rows shifted by 8: row 0
            // starts at x = 0, row 8 at x = 8, row 16 at 0 again.
            for (int y = 0; y < poster.height(); y += 8)
                for (int x = (y / 8) % 2 * 8; x < poster.width(); x += 16)
                    poster.setPixelColor(x, y, Qt::white);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            poster.save(&buffer, "JPEG", 85);
            // The .invalid domain is reserved and never resolves, so the network can't supply a
            // picture. The page must ask for exactly the address used here for putFile.
            const QString address =
                QStringLiteral("http://server.invalid/emby/Items/%1/Images/Primary?maxWidth=400")
                    .arg(i);
            files << images->manager()->putFile(address, bytes).filePath;
            addresses << address;
        }
        qmlFile = dir.filePath(QStringLiteral("Posters.qml"));
        QFile qml(qmlFile);
        qml.open(QIODevice::WriteOnly);
        // The page starts with no addresses, so the Repeater creates nothing until the benchmark
        // sets them. Each picture reaching Image.Ready adds one to ready, which the benchmark
        // polls.
        qml.write(
            "import QtQuick\n"
            "import Zirv.Ui\n"
            "Item {\n"
            "    width: 1280; height: 800\n"
            "    property var addresses: []\n"
            "    property int ready: 0\n"
            "    Flow {\n"
            "        anchors.fill: parent\n"
            "        Repeater {\n"
            "            model: parent.parent.addresses\n"
            "            AppNetworkImage {\n"
            "                width: 150; height: 225; memCacheWidth: 150\n"
            "                imageUrl: modelData\n"
            "                cache: false\n"
            "                onStatusChanged: if (status === Image.Ready) parent.parent.ready++\n"
            "            }\n"
            "        }\n"
            "    }\n"
            "}\n");
    }
};

// Built on the first call, which comes from a running benchmark and so after main has made the
// application. Later calls reuse the same files.
Posters& posters() {
    static Posters p;
    return p;
}

// Stays 0 when a filter leaves the bare benchmark out; the ratio is then not reported.
double g_bareSeconds = 0;

void BM_BareScaledReads(benchmark::State& state) {
    const Posters& p = posters();
    double total = 0;
    int passes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QString& file : p.files) {
            QImageReader reader(file);
            // Must be set before read(), so that the reader delivers the small size itself and no
            // full-size image has to be scaled afterwards.
            reader.setScaledSize(kShown);
            benchmark::DoNotOptimize(reader.read());
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        ++passes;
    }
    g_bareSeconds = total / passes;
}

void BM_NetworkImages(benchmark::State& state) {
    Posters& p = posters();
    double total = 0;
    int passes = 0;
    for (auto _ : state) {
        // Each pass gets a new view and engine, so its items are created afresh. Making and
        // destroying them falls outside the measured span.
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        // The import path and the provider have to be on the engine before setSource loads the
        // page that relies on them.
        ZirvImageProvider::install(*view.engine());
        view.setSource(QUrl::fromLocalFile(p.qmlFile));
        view.show();
        QQuickItem* root = view.rootObject();
        const auto start = std::chrono::steady_clock::now();
        root->setProperty("addresses", p.addresses);
        // Status changes reach the page through this thread's event loop, so waiting has to run
        // that loop; a plain sleep would leave ready unchanged.
        while (root->property("ready").toInt() < kPosters)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        ++passes;
    }
    if (g_bareSeconds > 0)
        state.counters["x_bare_reader"] = total / passes / g_bareSeconds;
}

}  // namespace

BENCHMARK(BM_BareScaledReads)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkImages)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // QGuiApplication picks its platform when constructed, so the default has to be set before it.
    // A value already in the environment is kept, for example to watch the page on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
