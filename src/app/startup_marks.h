#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <atomic>

class QQuickItem;
class QQuickWindow;

// What the first screen of the home page shows at one moment, read from the
// window's visible items (not fully transparent) within their clipped area: shimmers (a page still
// waiting for its data), cards ("...Card<n>": the rows' cards, the hero's
// compact row) and pictures on their way (a network picture's placeholder or
// an Image still loading).
struct HomeScene {
    bool homeShown = false;
    int cards = 0;
    int shimmers = 0;
    int picturesLoading = 0;

    // The home page with its rows drawn: cards and no shimmer.
    bool rowsDrawn() const { return homeShown && cards > 0 && shimmers == 0; }
    // And no picture of theirs still coming.
    bool picturesDrawn() const { return rowsDrawn() && picturesLoading == 0; }
};

HomeScene readHomeScene(QQuickItem* root, const QRectF& area);

// Test-only marks of how far a window got on the way to its first useful
// frame, one log line each, with the time of the frame swap that showed it on
// the monotonic clock (ms): "Startup mark: <name> at <ms>". The main window
// marks "first frame", "home rows" and "home pictures"; a player or
// local-file window "first frame" and "first video frame". On only under the
// automation channel (the start-up benchmark drives the app through it); the
// scene is read once per frame until the last mark.
class StartupMarks : public QObject {
    Q_OBJECT
public:
    static void startIfRequested(QQuickWindow& window, bool mainWindow);

private:
    StartupMarks(QQuickWindow& window, bool mainWindow);
    // GUI thread, before each frame's sync: how far the scene has come.
    void readScene();
    // The frame's sync and swap (the render thread under the threaded loop).
    void onSync();
    void onSwapped();
    void log(int level, qint64 nsecs);
    void watchVideo(QQuickItem* root);

    QQuickWindow& _window;
    const bool _mainWindow;
    // The level the scene has reached, the one the frame being drawn was
    // synced at, and the last level logged.
    std::atomic_int _sceneLevel{1};
    std::atomic_int _syncedLevel{0};
    std::atomic_int _swappedLevel{0};
    bool _videoWatched = false;
};
