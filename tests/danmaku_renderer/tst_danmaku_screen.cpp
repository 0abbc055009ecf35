#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

#include "danmaku_renderer/danmaku_screen.h"
#include "danmaku_renderer/danmaku_screen_model.h"
#include "support/opengl_test_main.h"
#include "support/test_main.h"

namespace {

constexpr QSize kWindow(640, 360);

DanmakuOption option() {
    DanmakuOption o;
    o.fontSize = 30;
    o.fontFamily = QStringLiteral("MiSans");
    o.lineHeight = 1.2;
    o.area = 1.0;
    o.duration = 8.0;
    return o;
}

// Pixels of a colour (within the software rasteriser's tolerance) in a
// band of the picture.
int pixelsOf(const QImage& image, unsigned colour, QRect band) {
    band = band.intersected(image.rect());
    int n = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            n += zirv_test::nearColour(image.pixel(x, y), colour, 40) ? 1 : 0;
        }
    }
    return n;
}

// Pixels that are not the black background.
int litPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += (qRed(p) > 24 || qGreen(p) > 24 || qBlue(p) > 24) ? 1 : 0;
        }
    }
    return n;
}

}  // namespace

// The view on a real OpenGL window (a private Xvfb; the offscreen platform
// draws no custom geometry node): what it shows, that a paused view stands
// still, and that a cleared one is empty.
class TestDanmakuScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickWindow> _window;
    DanmakuScreen* _screen = nullptr;

    std::shared_ptr<renderer::DanmakuController> controller() const {
        return _screen->controller();
    }
    QImage grab() const { return _window->grabWindow().convertToFormat(QImage::Format_RGB32); }

private Q_SLOTS:
    void init() {
        _window = std::make_unique<QQuickWindow>();
        _window->setColor(Qt::black);
        _window->resize(kWindow);
        _screen = new DanmakuScreen(option(), _window->contentItem());
        _screen->setSize(kWindow);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    void cleanup() {
        _screen = nullptr;
        _window.reset();
    }

    // A red comment at the top, a green one scrolling in on the first track
    // and a blue one at the bottom: each where its kind is drawn.
    void aGrabShowsTheAddedComments() {
        QVERIFY(controller());
        controller()->add({QStringLiteral("顶部 TOP 顶部"), 0xFFFF0000, DanmakuItemType::top});
        controller()->add({QStringLiteral("滚动 SCROLL"), 0xFF00FF00, DanmakuItemType::scroll});
        controller()->add(
            {QStringLiteral("底部 BOTTOM 底部"), 0xFF0000FF, DanmakuItemType::bottom});
        QTRY_COMPARE(_screen->drawnCount(), 3);
        // Let the scrolling one come well into the view.
        QTRY_VERIFY(_screen->model()->scrollItems().front().xPos < kWindow.width() - 250);
        const QImage shot = grab();
        const int track = int(_screen->model()->trackHeight());
        // An item is its text's line (and the outline) high, a little more than a track.
        const int line = int(std::ceil(_screen->model()->staticItems().front().height));
        const int w = kWindow.width();
        const int h = kWindow.height();
        // Top, centred in the first track.
        QVERIFY(pixelsOf(shot, 0xFF0000, QRect(w / 4, 0, w / 2, line)) > 50);
        QCOMPARE(pixelsOf(shot, 0xFF0000, QRect(0, line, w, h - line)), 0);
        // Scrolling, on the first track (the top item's track is its own).
        QVERIFY(pixelsOf(shot, 0x00FF00, QRect(0, 0, w, line)) > 50);
        QCOMPARE(pixelsOf(shot, 0x00FF00, QRect(0, line, w, h - line)), 0);
        // Bottom, on the third track from the bottom edge.
        QVERIFY(pixelsOf(shot, 0x0000FF, QRect(w / 4, h - 4 * track, w / 2, 2 * track)) > 50);
        QCOMPARE(pixelsOf(shot, 0x0000FF, QRect(0, 0, w, h / 2)), 0);
        QVERIFY(_screen->textureBytes() > 0);
    }

    // Paused, the view stands still and asks for no frame: two grabs a
    // second apart are the same picture.
    void whilePausedTwoGrabsAreEqual() {
        for (int i = 0; i < 6; ++i) {
            controller()->add(
                {QStringLiteral("第 %1 条 comment").arg(i), 0xFFFFFFFF, DanmakuItemType::scroll});
        }
        controller()->add({QStringLiteral("置顶"), 0xFFFFFF00, DanmakuItemType::top});
        QTRY_COMPARE(_screen->drawnCount(), 7);
        QTRY_VERIFY(_screen->model()->tick() > 500);
        controller()->pause();
        const qint64 tick = _screen->model()->tick();
        const QImage first = grab();
        // The frames already asked for (the grab's among them) end; then none comes.
        QSignalSpy frames(_window.get(), &QQuickWindow::frameSwapped);
        for (int i = 0; i < 20 && frames.wait(300); ++i) {
            frames.clear();
        }
        frames.clear();
        QTest::qWait(1000);
        QCOMPARE(frames.count(), 0);
        const QImage second = grab();
        QCOMPARE(_screen->model()->tick(), tick);
        QVERIFY(litPixels(first) > 500);
        QVERIFY(first == second);
        // Resumed, the comments move on.
        controller()->resume();
        QTRY_VERIFY(_screen->model()->tick() > tick + 100);
        QVERIFY(grab() != second);
    }

    // Cleared, the grab has no comment pixels and the textures are gone.
    void afterClearTheGrabHasNoCommentPixels() {
        controller()->add({QStringLiteral("清屏之前"), 0xFFFFFFFF, DanmakuItemType::scroll});
        controller()->add({QStringLiteral("底部"), 0xFFFF00FF, DanmakuItemType::bottom});
        controller()->add({QStringLiteral("顶部"), 0xFF00FFFF, DanmakuItemType::top});
        QTRY_COMPARE(_screen->drawnCount(), 3);
        QVERIFY(litPixels(grab()) > 100);
        controller()->clear();
        QTRY_COMPARE(_screen->drawnCount(), 0);
        QTRY_COMPARE(_screen->textureBytes(), qint64(0));
        QCOMPARE(litPixels(grab()), 0);
    }

    // The option's opacity is the view's, at once.
    void theOpacityIsTheOptions() {
        QCOMPARE(_screen->opacity(), 1.0);
        controller()->updateOption(controller()->option().copyWith({.opacity = 0.3}));
        QTRY_COMPARE(_screen->opacity(), 0.3);
        QCOMPARE(_screen->acceptedMouseButtons(), Qt::NoButton);
        QVERIFY(_screen->clip());
    }
};

ZIRV_TEST_OPENGL_MAIN(TestDanmakuScreen)
#include "tst_danmaku_screen.moc"
