/*
 * Plays a generated clip through the QML player page and checks real pixels in the window. The
 * clip is made once, served by the fixture's fake server, and opened by a page built from a launch
 * record. The test then follows the page in order: the layer becomes "player", the grabbed window
 * shows the clip's first quarter colour, and the log holds the opening and first frame lines. The
 * page is released and destroyed while the fixture that owns its scope is still alive.
 */
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include <QtQml/qqmlextensionplugin.h>

#include "features/player/launch/launch_record.h"
#include "features/player/page/player_page_view_model.h"
#include "playback_fixture.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/opengl_test_main.h"
#include "support/test_main.h"

// A statically linked QML module needs this reference, or the linker may drop it and the import of
// Zirv.Player fails.
Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

namespace {

// Used for both clip and window, so the picture fills the window without bars and the sampled
// point falls inside a quarter, at (80, 60) for a grab of this size.
constexpr QSize kClipSize(320, 240);

// The centre of the picture's top left quarter (the window has its aspect).
QRgb topLeftQuarter(const QImage& image) {
    return image.pixel(image.width() / 4, image.height() / 4);
}

}  // namespace

// The player page in a real OpenGL window (a private Xvfb): a launch record's
// item from the fake server plays, and its picture is on screen.
class TestPlayerPicture : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _clip;

private Q_SLOTS:
    // Qt Test runs this once before the tests and skips them if it fails. The 40 s clip outlasts
    // the 20 s and 10 s waits made after playback starts.
    void initTestCase() {
        QString error;
        _clip = _dir.filePath("quarters.mkv");
        QVERIFY2(media_clip::make(_clip,
                                  {.seconds = 40,
                                   .size = kClipSize,
                                   .picture = media_clip::Picture::quarters,
                                   .subtitles = false},
                                  &error),
                 qPrintable(error));
    }

    void aLaunchRecordsItemIsOnScreen() {
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, _clip);
        f.item.install();
        // The page creates its own view model, so the scope has to be in place before the
        // component is instantiated.
        PlayerPageViewModel::setScopeForTesting(f.scope.get());
        LogCapture log;

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(kClipSize);
        QQmlComponent component(&engine);
        component.setData("import Zirv.Player\nPlayerPage {}", QUrl());
        LaunchRecord record;
        record.itemId = "item-1";
        // The caller owns the created object, and setParentItem sets only the visual parent, so
        // the unique_ptr stays the sole owner.
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"record", record.toMap()}})));
        QVERIFY2(page, qPrintable(component.errorString()));
        page->setParentItem(window.contentItem());
        page->setSize(kClipSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* controller = page->findChild<PlayerPageViewModel*>();
        QVERIFY(controller);
        (void)QTest::qWaitFor([&] { return controller->layer() == u"player"; }, 30000);
        // Why not, when it is not: the page's last log lines.
        if (controller->layer() != u"player") {
            // At most the last 60 lines: with 200 captured, printing starts at index 140; with 45,
            // at 0.
            const QStringList lines = log.lines();
            for (const QString& line : lines.mid(qMax(0, lines.size() - 60)))
                std::fprintf(stderr, "%s\n", qPrintable(line));
        }
        QCOMPARE(controller->layer(), QStringLiteral("player"));
        QImage shot;
        // Each try grabs a new frame into shot, so a failure message names the colour last seen.
        // The mask drops alpha: 0xFF00FF00 prints as #00ff00.
        QTRY_VERIFY2_WITH_TIMEOUT(zirv_test::nearColour(topLeftQuarter(shot = window.grabWindow()),
                                                        media_clip::kQuarterColours[0]),
                                  qPrintable(QStringLiteral("#%1").arg(
                                      topLeftQuarter(shot) & 0xFFFFFF, 6, 16, QLatin1Char('0'))),
                                  20000);
        QCOMPARE(log.linesContaining("打开播放器: itemId=item-1").size(), 1);
        // The time varies by run, so only the line's form is matched; it is polled because it may
        // be logged after the picture shows.
        static const QRegularExpression ttft(QStringLiteral("首帧渲染时间 \\(TTFT\\): \\d+ms"));
        QTRY_VERIFY_WITH_TIMEOUT(!log.lines().filter(ttft).isEmpty(), 10000);

        // Leaving releases the engine before the page goes.
        QSignalSpy closes(page.get(), SIGNAL(closeRequested()));
        // Called by name through the meta-object; the spy is already listening, so a close request
        // made during the call is counted too.
        QMetaObject::invokeMethod(controller, "release");
        QTRY_COMPARE_WITH_TIMEOUT(closes.size(), 1, 20000);
        page.reset();
        PlayerPageViewModel::setScopeForTesting(nullptr);
    }
};

ZIRV_TEST_OPENGL_MAIN(TestPlayerPicture)

#include "tst_player_picture.moc"
