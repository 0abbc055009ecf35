#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "core/providers/app_state_providers.h"
#include "core/providers/shell_notifiers.h"
#include "features/frame/app_header_view_model.h"
#include "features/frame/window_controls.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"
#include "support/sign_in_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// A window that takes a moment to report a new state: a request shows only
// once `settled` says so, as a window manager answers later.
class FakeWindow : public WindowControls {
public:
    bool fullScreen = false;
    bool maximized = false;
    bool failing = false;
    QStringList calls;

    bool isFullScreen() const override {
        if (failing)
            throw std::runtime_error("no window");
        return fullScreen;
    }
    void setFullScreen(bool on) override {
        calls << (on ? QStringLiteral("fullscreen") : QStringLiteral("windowed"));
        fullScreen = on;
    }
    bool isMaximized() const override { return maximized; }
    void maximize() override {
        calls << QStringLiteral("maximize");
        maximized = true;
    }
    void restore() override {
        calls << QStringLiteral("restore");
        maximized = false;
    }
    void minimize() override { calls << QStringLiteral("minimize"); }
    void close() override { calls << QStringLiteral("close"); }
};

QDateTime localMidnightPlus(int minutes, int seconds = 0) {
    return QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime)
        .addSecs(minutes * 60 + seconds)
        .toUTC();
}

}  // namespace

class TestWindowControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The toggle asks for the opposite of the flag, waits 50 ms and stores
    // what the window then says.
    void toggleAsksTheWindowAndReadsItBack() {
        SignInFixture base;
        ProviderScope* scope = &base.scope();
        FakeWindow window;
        AppHeaderViewModel header(*scope, window);
        QSignalSpy changes(&header, &AppHeaderViewModel::fullscreenChanged);
        QVERIFY(!header.isFullscreen());
        resultOf(header.toggleFullscreenTask());
        QCOMPARE(window.calls, QStringList{QStringLiteral("fullscreen")});
        QCOMPARE(base.clock.sleeps(), QList<qint64>{50});
        QVERIFY(header.isFullscreen());
        QVERIFY(scope->read(fullscreenStateProvider).isFullscreen());
        QCOMPARE(changes.count(), 1);
    }

    // F11 sets the app-wide flag: the header shows it and its toggle leaves
    // full screen from there.
    void theKeyAndTheToggleShareOneFlag() {
        SignInFixture base;
        ProviderScope* scope = &base.scope();
        FakeWindow window;
        AppHeaderViewModel header(*scope, window);
        window.fullScreen = true;  // what the key did to the window
        scope->read(fullscreenStateProvider).setFullscreen(true);
        QVERIFY(header.isFullscreen());
        resultOf(header.toggleFullscreenTask());
        QCOMPARE(window.calls, QStringList{QStringLiteral("windowed")});
        QVERIFY(!scope->read(fullscreenStateProvider).isFullscreen());
    }

    // A window that cannot be asked leaves the flag as it was.
    void aFailingWindowLeavesTheFlag() {
        SignInFixture base;
        ProviderScope* scope = &base.scope();
        FakeWindow window;
        AppHeaderViewModel header(*scope, window);
        window.failing = true;
        LogCapture logs;
        resultOf(header.toggleFullscreenTask());
        QVERIFY(!header.isFullscreen());
        header.syncFullscreen();
        QVERIFY(!header.isFullscreen());
        QVERIFY(!logs.linesContaining(QStringLiteral("全屏切换失败")).isEmpty());
        QVERIFY(!logs.linesContaining(QStringLiteral("同步全屏状态失败")).isEmpty());
    }

    // The header reads the window's state when it is made.
    void theHeaderSyncsAtCreation() {
        SignInFixture base;
        ProviderScope* scope = &base.scope();
        FakeWindow window;
        window.fullScreen = true;
        AppHeaderViewModel header(*scope, window);
        QVERIFY(header.isFullscreen());
    }

    // The maximise button: the icon turns to restore once the window reports
    // the new state, 50 ms after the request.
    void maximiseSwitchesToRestore() {
        TestClock clock;
        FakeWindow window;
        TitleBarViewModel bar(clock, window);
        QSignalSpy changes(&bar, &TitleBarViewModel::maximizedChanged);
        QVERIFY(!bar.isMaximized());
        resultOf(bar.toggleMaximizedTask());
        QVERIFY(bar.isMaximized());
        QCOMPARE(clock.sleeps(), QList<qint64>{50});
        resultOf(bar.toggleMaximizedTask());
        QVERIFY(!bar.isMaximized());
        QCOMPARE(window.calls,
                 (QStringList{QStringLiteral("maximize"), QStringLiteral("restore")}));
        QCOMPARE(changes.count(), 2);
        bar.minimize();
        bar.close();
        QCOMPARE(window.calls.mid(2),
                 (QStringList{QStringLiteral("minimize"), QStringLiteral("close")}));
    }

    // Seven minutes after midnight: "00:07".
    void clockShowsSevenPastMidnight() {
        TestClock clock(localMidnightPlus(7));
        TvClock tv(clock);
        QCOMPARE(tv.text(), QStringLiteral("00:07"));
    }

    // The clock moves on at the minute boundary, however far into the
    // minute it was made: never behind.
    void clockTicksOnEachMinuteBoundary() {
        TestClock clock(localMidnightPlus(7, 50));
        TvClock tv(clock);
        QSignalSpy changes(&tv, &TvClock::textChanged);
        QCOMPARE(tv.text(), QStringLiteral("00:07"));
        clock.advance(9'999);
        QCOMPARE(tv.text(), QStringLiteral("00:07"));
        clock.advance(1);
        QCOMPARE(tv.text(), QStringLiteral("00:08"));
        clock.advance(60'000);
        QCOMPARE(tv.text(), QStringLiteral("00:09"));
        QCOMPARE(changes.count(), 2);
    }
};

ZIRV_TEST_MAIN(TestWindowControls, zirv_test::Setup::PathsAndLogger)
#include "tst_window_controls.moc"
