/*
 * Rates how far a window's picture has come and logs the moment each new level reached the screen.
 * Before a frame the item tree is read into a level; the frame's sync copies that level, and its
 * swap compares the copy with the highest level swapped so far. The levels are atomics because
 * sync and swap may run on the render thread, while the scene is read and the log written on the
 * GUI thread.
 */
#include "app/startup_marks.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <ctime>

#include "app/automation.h"
#include "core/logging/app_logger.h"
#include "features/player/engine/player_video_item.h"

namespace {

constexpr int kFirstFrame = 1;
constexpr int kRowsOrVideo = 2;
constexpr int kPictures = 3;
// Image.Loading
constexpr int kImageLoading = 2;

qint64 monotonicNsecs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool covers(const QRectF& area) {
    return area.width() > 0 && area.height() > 0;
}

void readItem(QQuickItem* item, const QRectF& clip, HomeScene& scene) {
    static const QRegularExpression card(QStringLiteral("Card\\d+$"));
    const QRectF area =
        clip.intersected(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    // A network picture hides its Image until the picture is ready: an Image
    // still loading counts whatever its own visibility.
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == kImageLoading &&
        covers(area))
        ++scene.picturesLoading;
    // Leaving here skips the whole subtree, so nothing below a hidden or fully transparent item is
    // counted.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QString& name = item->objectName();
    if (name == QLatin1String("homePage"))
        scene.homeShown = true;
    if (covers(area)) {
        if (name == QLatin1String("networkPicturePlaceholder") && item->property("active").toBool())
            ++scene.picturesLoading;
        else if (!name.isEmpty() && card.match(name).hasMatch())
            ++scene.cards;
        // QML may append a generated suffix to a type's class name, so the name is searched rather
        // than compared.
        if (QByteArray(item->metaObject()->className()).contains("Shimmer"))
            ++scene.shimmers;
    }
    // Only a clipping item narrows the area for its children; children of other items may draw
    // outside their parent and are still counted there.
    const QRectF inner = item->clip() ? area : clip;
    for (QQuickItem* child : item->childItems())
        readItem(child, inner, scene);
}

}  // namespace

HomeScene readHomeScene(QQuickItem* root, const QRectF& area) {
    HomeScene scene;
    if (root)
        readItem(root, area, scene);
    return scene;
}

void StartupMarks::startIfRequested(QQuickWindow& window, bool mainWindow) {
    if (!qEnvironmentVariableIsSet(Automation::kVariable))
        return;
    // The window is the QObject parent and deletes the marks with itself.
    new StartupMarks(window, mainWindow);
}

StartupMarks::StartupMarks(QQuickWindow& window, bool mainWindow)
    : QObject(&window), _window(window), _mainWindow(mainWindow) {
    connect(&window, &QQuickWindow::afterAnimating, this, &StartupMarks::readScene);
    // Direct, so the slot runs inside the sync or swap itself; a queued call could pick up the
    // level of a later frame.
    connect(
        &window, &QQuickWindow::beforeSynchronizing, this, [this] { onSync(); },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::frameSwapped, this, [this] { onSwapped(); }, Qt::DirectConnection);
}

void StartupMarks::readScene() {
    const int last = _mainWindow ? kPictures : kRowsOrVideo;
    if (_sceneLevel >= last)
        return;
    if (!_mainWindow) {
        watchVideo(_window.contentItem());
        return;
    }
    const HomeScene scene =
        readHomeScene(_window.contentItem(), QRectF(QPointF(0, 0), _window.size()));
    // The level can fall again, for example from 2 to 1 when a shimmer returns; onSwapped() keeps
    // the maximum, so no mark is logged twice.
    _sceneLevel = scene.picturesDrawn() ? kPictures
                  : scene.rowsDrawn()   ? kRowsOrVideo
                                        : kFirstFrame;
}

// Searches depth first on each frame until a video item turns up, then stays connected to that one
// alone.
void StartupMarks::watchVideo(QQuickItem* root) {
    if (_videoWatched || !root)
        return;
    if (auto* video = qobject_cast<PlayerVideoItem*>(root)) {
        _videoWatched = true;
        connect(video, &PlayerVideoItem::firstFrameDrawn, this,
                [this] { _sceneLevel = kRowsOrVideo; });
        return;
    }
    for (QQuickItem* child : root->childItems())
        watchVideo(child);
}

void StartupMarks::onSync() {
    _syncedLevel = _sceneLevel.load();
}

void StartupMarks::onSwapped() {
    const int level = _syncedLevel;
    // With 1 swapped before and 3 synced now, from is 1 and steps 2 and 3 are logged with the same
    // time; a lower level leaves the stored 3 in place.
    const int from = _swappedLevel.exchange(std::max(level, _swappedLevel.load()));
    if (level <= from)
        return;
    // Taken before the queued call, so a busy GUI thread delays the log line but not the time in
    // it.
    const qint64 at = monotonicNsecs();
    QMetaObject::invokeMethod(
        this,
        [this, from, level, at] {
            // A frame may show more than one step at once: each gets its line.
            for (int step = from + 1; step <= level; ++step)
                log(step, at);
        },
        Qt::QueuedConnection);
}

void StartupMarks::log(int level, qint64 nsecs) {
    static const char* const mainNames[] = {"", "first frame", "home rows", "home pictures"};
    static const char* const playerNames[] = {"", "first frame", "first video frame"};
    // A player window's level stops at 2, which keeps the index inside the shorter table.
    const char* name = _mainWindow ? mainNames[level] : playerNames[level];
    AppLogger::general().info(QStringLiteral("Startup mark: %1 at %2")
                                  .arg(QLatin1String(name))
                                  .arg(double(nsecs) / 1e6, 0, 'f', 3));
}

#include "moc_startup_marks.cpp"
