#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

#include "shared/ui/window_facility.h"
#include "support/view_test_main.h"

// The main window's full-screen switch: leaving full screen gives back the
// state the window had before, and a switch to the state the window is in
// already changes nothing.
class TestWindowFacility : public QObject {
    Q_OBJECT

    QQuickWindow _window;

private Q_SLOTS:
    void initTestCase() {
        WindowFacility::Options options;
        options.size = QSize(800, 600);
        WindowFacility::instance().prepare(_window, options);
        WindowFacility::instance().showAndFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&_window));
    }

    void leavingFullScreenRestoresTheStateBefore_data() {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("maximized before") << true;
        QTest::newRow("normal before") << false;
    }
    void leavingFullScreenRestoresTheStateBefore() {
        QFETCH(bool, maximized);
        WindowFacility& facility = WindowFacility::instance();
        if (maximized)
            facility.maximize();
        else
            facility.restore();
        facility.setFullScreen(true);
        QVERIFY(facility.isFullScreen());
        // Asked twice, as the player's leaving may: the second changes nothing.
        facility.setFullScreen(true);
        facility.setFullScreen(false);
        QVERIFY(!facility.isFullScreen());
        QCOMPARE(facility.isMaximized(), maximized);
        facility.setFullScreen(false);
        QVERIFY(!facility.isFullScreen());
        QCOMPARE(facility.isMaximized(), maximized);
    }
};

ZIRV_TEST_VIEW_MAIN(TestWindowFacility)
#include "tst_window_facility.moc"
