/*
 * Checks the path of a screenshot: a raw frame from the engine becomes PNG bytes, a popup opens
 * for eight seconds, and the image is copied to the clipboard or saved in a picked folder. Fixture
 * joins the controller to a fake engine, a scripted folder picker, a settings store and a clock
 * that the tests move by hand. With the fake engine, a test takes a shot through shoot(), runs an
 * action, then reads back the toast, the popup, the settings and the picker's records. One test
 * uses the libmpv engine and a generated clip instead.
 */
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings/playback_settings_store.h"
#include "fake_player_engine.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/widgets/screenshot_controller.h"
#include "features/player/widgets/system_screenshot_services.h"
#include "shared/widgets/toast_queue.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// A picker that answers what the test set, and records how it was opened.
class ScriptedPicker : public FolderPicker {
public:
    // Unset at first, which stands for a user who cancels the picker. A test that wants a folder
    // sets it before it saves.
    std::optional<QString> answer;
    int opened = 0;
    QString title;
    // The folder the controller proposed. It is also empty before the first call, so a test that
    // expects no start folder has to check opened as well.
    std::optional<QString> start;
    QCoro::Task<std::optional<QString>> pickFolder(QString t, std::optional<QString> s) override {
        ++opened;
        title = t;
        start = s;
        co_return answer;
    }
};

// A raw frame as the engine answers "screenshot-raw": bgr0, one colour.
QVariantMap rawFrame(int w, int h, QRgb colour) {
    // The width is widened to qsizetype before the multiplications, so a large frame does not
    // overflow int. The zero fill also sets the fourth byte of each pixel, which the loop leaves
    // alone.
    QByteArray data(qsizetype(w) * h * 4, '\0');
    for (qsizetype i = 0; i < qsizetype(w) * h; ++i) {
        // The bytes go blue, green, red: 0xFF336699 is stored as 99 66 33 00, with its alpha
        // dropped.
        data[i * 4] = char(qBlue(colour));
        data[i * 4 + 1] = char(qGreen(colour));
        data[i * 4 + 2] = char(qRed(colour));
    }
    // The rows have no padding, so the stride is four bytes per pixel: 1280 for a width of 320.
    return {{"w", w}, {"h", h}, {"stride", w * 4}, {"format", "bgr0"}, {"data", data}};
}

// The controller gets pointers to the members above it, so it is declared last: members are
// destroyed in reverse order, and it goes first. In the same way settings follows settingsFile,
// and toasts follows clock.
struct Fixture {
    TestClock clock;
    SettingsFixture settingsFile;
    PlaybackSettingsStore settings{settingsFile.config()};
    ScriptedPicker picker;
    GuiClipboardService clipboard;
    ToastQueue toasts{clock};
    FakePlayerEngine engine;
    std::unique_ptr<ScreenshotController> controller;

    // With no argument the controller runs on the fake engine. A real engine is held by reference,
    // so it must be created before the fixture and outlive it.
    explicit Fixture(PlayerEngine* real = nullptr) {
        ScreenshotController::Options o;
        o.clock = &clock;
        o.settings = &settings;
        o.folderPicker = &picker;
        o.clipboard = &clipboard;
        o.toasts = &toasts;
        controller = std::make_unique<ScreenshotController>(real ? *real : engine, o);
    }
    // An empty string means that no toast is showing, so one comparison covers both the text and
    // its absence.
    QString toast() const { return toasts.showing() ? toasts.message() : QString(); }
    // The answer stays in commandResults after the shot, so later shots succeed too until a test
    // removes it.
    void shoot(QRgb colour = 0xFF336699) {
        engine.commandResults.insert("screenshot-raw", rawFrame(320, 240, colour));
        resultOf(controller->takeScreenshot());
    }
};

}  // namespace

// All tests share one temporary folder, so each uses its own file or folder names in it. It is
// removed when the test object is destroyed.
class TestScreenshotController : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;

private Q_SLOTS:
    // The libmpv engine's frame of a real clip becomes a PNG of its size.
    void aRealFrameBecomesAPng() {
        QString error;
        const QString clip = _dir.filePath("quarters.mkv");
        QVERIFY2(media_clip::make(clip,
                                  {.seconds = 5,
                                   .picture = media_clip::Picture::quarters,
                                   .audio = false,
                                   .subtitles = false},
                                  &error),
                 qPrintable(error));
        MpvController::Options options;
        options.extraOptions = {{"vo", "null"}, {"ao", "null"}};
        MpvController engine(options);
        QVERIFY2(engine.isReady(), qPrintable(engine.creationError()));
        // The spy is connected before the clip is opened, so the signal cannot pass unseen.
        QSignalSpy restarted(&engine, &PlayerEngine::playbackRestarted);
        // No video view here: the engine decodes the picture only when asked.
        QVERIFY(resultOf(engine.writeProperty("vid", "auto")).ok());
        EngineOpenOptions open;
        QVERIFY(resultOf(engine.open(clip, open)).ok());
        QVERIFY(restarted.wait(20000));

        LogCapture log;
        Fixture f(&engine);
        resultOf(f.controller->takeScreenshot());
        QVERIFY(f.controller->imageBytes());
        const QImage image = QImage::fromData(*f.controller->imageBytes(), "PNG");
        // 320 by 240 is the size of the clip's picture, so the PNG was not scaled. Pixel (40, 40)
        // lies well inside the top left quarter, which is 160 by 120.
        QCOMPARE(image.size(), QSize(320, 240));
        // The top left quarter is red (within the colour conversion's rounding).
        const QRgb topLeft = image.pixel(40, 40);
        QVERIFY(qRed(topLeft) > 240 && qGreen(topLeft) < 16 && qBlue(topLeft) < 16);
        QVERIFY(f.controller->isPopupVisible());
        const QString line =
            QStringLiteral("截图成功: %1 字节").arg(f.controller->imageBytes()->size());
        QCOMPARE(log.linesContaining(line).size(), 1);
        resultOf(engine.release());
    }

    void twoShotsKeepThePopupEightSecondsAfterTheSecond() {
        Fixture f;
        QSignalSpy changed(f.controller.get(), &ScreenshotController::changed);
        f.shoot();
        f.clock.advance(5000);
        f.shoot(0xFF00FF00);
        // The second shot was at 5000 ms, so this is 12999 ms. The first shot's eight seconds
        // ended at 8000, so a popup still open here shows that the second shot restarted the time.
        f.clock.advance(7999);
        QVERIFY(f.controller->isPopupVisible());
        f.clock.advance(1);
        QVERIFY(!f.controller->isPopupVisible());
        // One change for each of the two shots and one for the popup closing. The image outlives
        // the popup, so it can still be read below.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(QImage::fromData(*f.controller->imageBytes()).pixel(0, 0), QRgb(0xFF00FF00));
    }

    void anEmptyFrameKeepsTheEarlierPopup() {
        Fixture f;
        f.shoot();
        // A copy, as the next call could replace the controller's own bytes.
        const QByteArray earlier = *f.controller->imageBytes();
        // Without an entry for the command the fake engine has no frame to give, which makes the
        // next shot fail.
        f.engine.commandResults.remove("screenshot-raw");
        resultOf(f.controller->takeScreenshot());
        QCOMPARE(f.toast(), QStringLiteral("Screenshot Failed"));
        QVERIFY(f.controller->isPopupVisible());
        QCOMPARE(*f.controller->imageBytes(), earlier);
        // The clock has not moved since the good shot, so its popup ends here on time in spite of
        // the failure.
        f.clock.advance(8000);
        QVERIFY(!f.controller->isPopupVisible());
    }

    void copyPutsTheImageOnTheClipboard() {
        Fixture f;
        f.shoot(0xFF0000FF);
        // Cleared first, so that an image left by something else cannot satisfy the checks.
        QGuiApplication::clipboard()->clear();
        resultOf(f.controller->copyToClipboard());
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(320, 240));
        // The mask drops the alpha byte and compares red, green and blue alone.
        QCOMPARE(copied.pixel(5, 5) & 0xFFFFFF, QRgb(0x0000FF));
        QVERIFY(!f.controller->isPopupVisible());
        QCOMPARE(f.toast(), QStringLiteral("Screenshot copied to clipboard"));
    }

    // A colon or slash in the name becomes an underscore, and one more underscore separates the
    // name from the time stamp: "A:B" gives "A_B_". Without a name the file starts with
    // "screenshot_".
    void save_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("colon") << "A:B"
                               << "A_B_";
        QTest::newRow("slash") << "A/B"
                               << "A_B_";
        QTest::newRow("no name") << ""
                                 << "screenshot_";
    }
    void save() {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        Fixture f;
        f.shoot();
        const QString folder =
            _dir.filePath("shots-" + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        f.picker.answer = folder;
        // The data column is a plain QString, so an empty string stands for no name and is turned
        // into nullopt here.
        resultOf(f.controller->saveScreenshot(name.isEmpty() ? std::nullopt
                                                             : std::optional<QString>(name)));
        // The clock has not been advanced since the save, so it yields the same stamp as the one
        // in the file name.
        const QString expected =
            prefix + ScreenshotController::stamp(f.clock.microsecondsSinceEpoch()) + ".png";
        const QFileInfo file(QDir(folder).filePath(expected));
        QVERIFY2(file.exists(), qPrintable(expected));
        QCOMPARE(file.size(), f.controller->imageBytes()->size());
        QCOMPARE(f.settings.getLastScreenshotDirectory(), std::optional<QString>(folder));
        QCOMPARE(f.picker.title, QStringLiteral("Select Save Directory"));
        QVERIFY(!f.controller->isPopupVisible());
        QCOMPARE(f.toast(), QStringLiteral("Screenshot Saved"));
        QCOMPARE(f.toasts.secondaryText(), expected);

        // The next save starts in the remembered folder.
        f.picker.answer.reset();
        resultOf(f.controller->saveScreenshot(std::nullopt));
        QCOMPARE(f.picker.start, std::optional<QString>(folder));
    }

    void aCancelledPickerChangesNothing() {
        Fixture f;
        f.shoot();
        resultOf(f.controller->saveScreenshot(QStringLiteral("A")));
        // Shows that the picker was asked, so the unchanged state below comes from its empty
        // answer.
        QCOMPARE(f.picker.opened, 1);
        QVERIFY(f.controller->isPopupVisible());
        QCOMPARE(f.settings.getLastScreenshotDirectory(), std::nullopt);
        QCOMPARE(f.toast(), QString());
    }

    void aDeletedFolderGivesNoStartFolder() {
        Fixture f;
        f.shoot();
        // Nothing creates this folder, so the settings remember a path that does not exist.
        f.settings.setLastScreenshotDirectory(_dir.filePath("gone"));
        resultOf(f.controller->saveScreenshot(QStringLiteral("A")));
        QCOMPARE(f.picker.opened, 1);
        QCOMPARE(f.picker.start, std::nullopt);
    }

    void anUnwritableFolderReportsAFailedSave() {
        Fixture f;
        f.shoot();
        // This path is not created either, so the file cannot be written there. The popup stays
        // open and the image can be saved elsewhere.
        f.picker.answer = _dir.filePath("not-a-folder");
        resultOf(f.controller->saveScreenshot(QStringLiteral("A")));
        QCOMPARE(f.toast(), QStringLiteral("Failed to save screenshot"));
        QVERIFY(f.controller->isPopupVisible());
    }

    void stamps_data() {
        QTest::addColumn<qint64>("extraMicroseconds");
        QTest::addColumn<QString>("suffix");
        // QTest wants a value of exactly the column's type, so the zero is made a qint64.
        QTest::newRow("milliseconds") << qint64(0) << "-123";
        QTest::newRow("microseconds") << qint64(456) << "-123456";
    }
    void stamps() {
        QFETCH(qint64, extraMicroseconds);
        QFETCH(QString, suffix);
        const QDateTime local(QDate(2026, 12, 13), QTime(21, 5, 9, 123), Qt::LocalTime);
        // 123 ms and 456 extra microseconds make a fraction of 123456. With no extra microseconds
        // the stamp keeps three digits, 123. The time is built as local time, so the test passes
        // in any time zone.
        const qint64 us = local.toMSecsSinceEpoch() * 1000 + extraMicroseconds;
        QCOMPARE(ScreenshotController::stamp(us), "2026-12-13T21-05-09" + suffix);
    }
};

// The clipboard needs a QGuiApplication, hence the GUI form of the main macro.
ZIRV_TEST_GUI_MAIN(TestScreenshotController, zirv_test::Setup::PathsAndLogger)
#include "tst_screenshot_controller.moc"
