/*
 * Checks how an asked window size is scaled down to a display and how the result reaches a real
 * window. The table tries fitWindowSize by itself; the next test resizes a shown window through
 * PlayerLauncher and compares it with what fitWindowSize gives for the display under the pointer.
 * The tests share the one WindowFacility and depend on their order: the last needs the window of
 * the one before it to be gone.
 */
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include "features/player/launch/player_launcher.h"
#include "shared/ui/window_facility.h"
#include "support/log_capture.h"
#include "support/view_test_main.h"

// A player window's own window: its size is kept within the display under
// the pointer, aspect and all, and it is centred there.
class TestPlayerWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSizeFitsTheDisplay_data() {
        QTest::addColumn<QSizeF>("asked");
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QSize>("size");
        // The factor is 1920 / 1987, about 0.966, and 720 times that is 695.7, rounded to 696.
        QTest::newRow("too wide") << QSizeF(1987, 720) << QSize(1920, 1080) << QSize(1920, 696);
        // 1080 / 1920 is 0.5625, which makes the width 607.5, rounded up to 608.
        QTest::newRow("too tall") << QSizeF(1080, 1920) << QSize(1920, 1080) << QSize(608, 1080);
        // The width asks for a factor of 0.5 and the height for 0.45; the smaller one applies to
        // both sides, so 3840 becomes 1728.
        QTest::newRow("both, the tighter side wins")
            << QSizeF(3840, 2400) << QSize(1920, 1080) << QSize(1728, 1080);
        QTest::newRow("fits: kept") << QSizeF(1280, 720) << QSize(1920, 1080) << QSize(1280, 720);
        QTest::newRow("never grown") << QSizeF(640, 360) << QSize(3840, 2160) << QSize(640, 360);
        QTest::newRow("fractions round")
            << QSizeF(1280.4, 719.6) << QSize(1920, 1080) << QSize(1280, 720);
        QTest::newRow("no display: as asked") << QSizeF(1987, 720) << QSize() << QSize(1987, 720);
        // A zero side gives the invalid QSize(), which is -1 by -1 and not an empty 0 by 0.
        QTest::newRow("no size") << QSizeF(0, 720) << QSize(1920, 1080) << QSize();
    }
    void theSizeFitsTheDisplay() {
        QFETCH(QSizeF, asked);
        QFETCH(QSize, display);
        QFETCH(QSize, size);
        QCOMPARE(PlayerLauncher::fitWindowSize(asked.width(), asked.height(), display), size);
    }

    void aResizeIsClampedAndCentred() {
        QQuickWindow window;
        WindowFacility::instance().prepare(window, {});
        WindowFacility::instance().showAndFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = WindowFacility::instance().displayAreaUnderPointer();
        QVERIFY(!area.isEmpty());
        LogCapture log;
        // Wider than the display by the same share as 1987 is wider than 1920.
        const double width = area.width() * 1987.0 / 1920.0;
        // Both sides scale with the display, so on one 1920 wide this asks for 1987 by 720, the
        // first row of the table.
        PlayerLauncher::resizeDesktopPlayerWindow(width, 720.0 * area.width() / 1920.0);
        const QSize expected =
            PlayerLauncher::fitWindowSize(width, 720.0 * area.width() / 1920.0, area.size());
        QCOMPARE(expected.width(), area.width());
        // The window system may apply a resize later, so the size is polled for.
        QTRY_COMPARE(window.size(), expected);
        // The width fills the display, so x is its left edge. Half the spare height goes above:
        // for 696 of 1080 that is 192.
        QCOMPARE(window.position(),
                 QPoint(area.x(), area.y() + (area.height() - expected.height()) / 2));
        QVERIFY(log.linesContaining("调整播放器窗口尺寸失败").isEmpty());

        // A zero width gives one warning and leaves the window at its last size.
        PlayerLauncher::resizeDesktopPlayerWindow(0, 720);
        QCOMPARE(log.linesContaining("[warning] [Player] 调整播放器窗口尺寸失败: ").size(), 1);
        QCOMPARE(window.size(), expected);
    }

    // Once the window has gone (the last test's), both steps only warn.
    void withoutAWindowBothWarn() {
        // The window was a local of the test before, so this fails if the tests are reordered or
        // the facility keeps a stale pointer.
        QVERIFY(!WindowFacility::instance().window());
        LogCapture log;
        PlayerLauncher::resizeDesktopPlayerWindow(1280, 720);
        PlayerLauncher::finishDesktopPlayer();
        QCOMPARE(log.linesContaining("[warning] [Player] 调整播放器窗口尺寸失败: no window").size(),
                 1);
        QCOMPARE(log.linesContaining("[warning] [Player] 关闭桌面播放器窗口失败: no window").size(),
                 1);
        QVERIFY(log.linesContaining("冲刷播放器日志失败").isEmpty());
    }
};

ZIRV_TEST_VIEW_MAIN(TestPlayerWindow, zirv_test::Setup::PathsAndLogger)
#include "tst_player_window.moc"
