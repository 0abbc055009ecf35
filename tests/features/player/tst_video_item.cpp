/*
 * Plays a generated clip through a real mpv engine into a PlayerVideoItem and checks when the item
 * attaches, which pixels it shows and which keep-awake calls it makes. The clip is made once,
 * before the tests, and the tests that open it share its path. A test builds its own window, item
 * and engine, gives the engine to the item, and waits for the item to attach before it opens the
 * file. Attaching depends on the window being shown, so it is polled; letting go of an engine is
 * expected to be complete at once.
 */
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "features/player/engine/mpv_controller.h"
#include "features/player/engine/player_video_item.h"
#include "features/player/recording_keep_awake.h"
#include "platform/screen_keep_awake.h"
#include "support/media_clip.h"
#include "support/opengl_test_main.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

// The window and the item take this size too, so the picture fills the grabbed image and a quarter
// of the image is a quarter of the clip.
constexpr QSize kClipSize(320, 240);

// The centre of each quarter of the picture, in reading order.
QList<QRgb> quarterCentres(const QImage& image) {
    // At 320 x 240 the samples are (80, 60), (240, 60), (80, 180) and (240, 180), far from the
    // borders where neighbouring colours blend. The positions are fractions of the image, so a
    // grab scaled by the screen's pixel ratio still hits the same quarters.
    const int w = image.width();
    const int h = image.height();
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4),
            image.pixel(3 * w / 4, 3 * h / 4)};
}

// The colours are compared index by index, so kQuarterColours must keep the reading order of
// quarterCentres. A picture shown upside down swaps the first pair with the second and fails.
bool showsTheQuarters(const QImage& image) {
    const QList<QRgb> centres = quarterCentres(image);
    for (int i = 0; i < 4; ++i) {
        if (!zirv_test::nearColour(centres[i], media_clip::kQuarterColours[i]))
            return false;
    }
    return true;
}

QString describe(const QImage& image) {
    QStringList out;
    // The mask drops the alpha byte, and the padding keeps six digits: 0xFF00FF00 prints as
    // #00ff00.
    for (QRgb p : quarterCentres(image))
        out << QStringLiteral("#%1").arg(p & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return out.join(' ');
}

}  // namespace

// The video item on a real OpenGL window (a private Xvfb: the offscreen
// platform has no OpenGL context): it makes its render context, has the
// engine send the picture to it, and shows the clip's pixels the right way up.
class TestVideoItem : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _clip;

private Q_SLOTS:
    // QtTest runs this once before the tests and runs none of them if it fails, so a missing
    // encoder shows up here with its error text.
    void initTestCase() {
        QString error;
        _clip = _dir.filePath("quarters.mkv");
        QVERIFY2(media_clip::make(_clip,
                                  {.seconds = 4,
                                   .size = kClipSize,
                                   .picture = media_clip::Picture::quarters,
                                   .subtitles = false},
                                  &error),
                 qPrintable(error));
    }

    void theItemShowsTheFixturesPixels() {
        // The engine is declared after the window, so it is destroyed first; by then its release
        // below has made the item let go of it.
        QQuickWindow window;
        window.resize(kClipSize);
        auto* video = new PlayerVideoItem(window.contentItem());
        video->setSize(kClipSize);
        MpvController::Options options;
        // The null audio output lets the clip play on a machine without a sound device.
        options.extraOptions = {{"ao", "null"}};
        MpvController engine(options);
        QVERIFY(engine.isReady());
        video->setEngine(&engine);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(video->isAttached(), 10000);
        // These values show that mpv hands its frames to the render API instead of opening a
        // window of its own, and that it decodes in software.
        QCOMPARE(resultOf(engine.readProperty("vo", true)).toString(), QStringLiteral("libmpv"));
        QCOMPARE(resultOf(engine.readProperty("hwdec", true)).toString(), QStringLiteral("no"));

        QSignalSpy restarted(&engine, &PlayerEngine::playbackRestarted);
        QVERIFY(resultOf(engine.open(_clip, {})).ok());
        QVERIFY(restarted.wait(20000));
        QImage shot;
        // The first frame may reach the window after playback has restarted, so a new grab is
        // taken on each try. The assignment keeps the last one, whose four colours are printed on
        // failure.
        QTRY_VERIFY2_WITH_TIMEOUT(showsTheQuarters(shot = window.grabWindow()),
                                  qPrintable(describe(shot)), 10000);

        // A released engine is let go of; nothing is drawn from it again.
        QSignalSpy detached(video, &PlayerVideoItem::attachedChanged);
        resultOf(engine.release(), 20000);
        // Checked without polling: the item must already be detached when the release task ends,
        // with a single change signal.
        QVERIFY(!video->isAttached());
        QCOMPARE(detached.size(), 1);
    }

    // The item keeps the screen awake through the platform while its engine
    // plays, and lets it sleep on a pause and when the item goes.
    void theScreenStaysAwakeWhileThePictureRuns() {
        RecordingKeepAwake platform;
        platform::setScreenKeepAwakeForTesting(&platform);
        QQuickWindow window;
        window.resize(kClipSize);
        auto* video = new PlayerVideoItem(window.contentItem());
        video->setSize(kClipSize);
        MpvController::Options options;
        // Looping keeps the four-second clip running, so reaching its end cannot stop playback
        // while the calls are being awaited.
        options.extraOptions = {{"ao", "null"}, {"loop-file", "inf"}};
        MpvController engine(options);
        video->setEngine(&engine);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(video->isAttached(), 10000);
        QSignalSpy restarted(&engine, &PlayerEngine::playbackRestarted);
        QVERIFY(resultOf(engine.open(_clip, {})).ok());
        QVERIFY(restarted.wait(20000));
        QVERIFY(platform.calls.isEmpty());  // the engine opens paused

        QVERIFY(resultOf(engine.writeProperty("pause", "no")).ok());
        // The whole call history is compared, so a repeated request or release fails as surely as
        // a missing one.
        QTRY_COMPARE_WITH_TIMEOUT(platform.calls, QStringList{"request"}, 10000);
        QVERIFY(resultOf(engine.writeProperty("pause", "yes")).ok());
        QTRY_COMPARE_WITH_TIMEOUT(platform.calls, (QStringList{"request", "release"}), 10000);
        QVERIFY(resultOf(engine.writeProperty("pause", "no")).ok());
        QTRY_COMPARE_WITH_TIMEOUT(platform.calls, (QStringList{"request", "release", "request"}),
                                  10000);
        // The engine is still playing here, so the last release can only come from the item's own
        // destruction, and it must come before delete returns.
        delete video;
        QCOMPARE(platform.calls, (QStringList{"request", "release", "request", "release"}));
        // The recorder is a local of this test, so the hook is cleared before it goes out of
        // scope.
        platform::setScreenKeepAwakeForTesting(nullptr);
        resultOf(engine.release(), 20000);
    }

    // Another engine takes the item over.
    void aNewEngineAttachesAgain() {
        QQuickWindow window;
        window.resize(kClipSize);
        auto* video = new PlayerVideoItem(window.contentItem());
        video->setSize(kClipSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The same item serves both rounds while the engine lives for one. Setting null before the
        // round ends keeps the item from pointing at a destroyed engine, and no file has to be
        // open for it to attach.
        for (int round = 0; round < 2; ++round) {
            MpvController::Options options;
            options.extraOptions = {{"ao", "null"}};
            MpvController engine(options);
            video->setEngine(&engine);
            QTRY_VERIFY_WITH_TIMEOUT(video->isAttached(), 10000);
            video->setEngine(nullptr);
            QVERIFY(!video->isAttached());
            resultOf(engine.release(), 20000);
        }
    }
};

ZIRV_TEST_OPENGL_MAIN(TestVideoItem)

#include "tst_video_item.moc"
