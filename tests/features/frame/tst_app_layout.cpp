#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/providers/shell_notifiers.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "features/frame/app_layout_view_model.h"
#include "support/scope_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// The frame's world: the clock, the toasts shown, the settings category.
struct World {
    TestClock clock;
    QStringList toasts;
    bool category = false;
    int refreshes = 0;
    bool catalogue = true;

    std::unique_ptr<AppLayoutViewModel> frame(bool mobile = true) {
        auto vm = std::make_unique<AppLayoutViewModel>(AppLayoutViewModel::Services{
            clock,
            [this](const QString& message) {
                if (!catalogue)
                    return false;
                toasts << message;
                return true;
            },
            [this] { return category; },
            [this] { category = false; },
            [this] { ++refreshes; }});
        vm->setMobileMode(mobile);
        return vm;
    }
};

}  // namespace

class TestAppLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Settings with a category open: back closes the category, then goes
    // home, then asks "Press again to exit", and a fourth press within 2 s
    // leaves the app.
    void settingsCategoryThenHomeThenExit() {
        World w;
        auto vm = w.frame();
        QSignalSpy exits(vm.get(), &AppLayoutViewModel::exitRequested);
        vm->setMobilePage(2);
        w.category = true;

        QCOMPARE(vm->backPressed(), QString());
        QVERIFY(!w.category);
        QCOMPARE(vm->mobilePage(), 2);

        QCOMPARE(vm->backPressed(), QString());
        QCOMPARE(vm->mobilePage(), 0);
        QVERIFY(w.toasts.isEmpty());

        vm->backPressed();
        QCOMPARE(w.toasts.size(), 1);
        QCOMPARE(exits.count(), 0);

        w.clock.advance(1999);
        vm->backPressed();
        QCOMPARE(exits.count(), 1);
        QCOMPARE(w.toasts.size(), 1);
    }

    // A press exactly 2 s after the remembered one shows the toast again.
    void aPressExactlyTwoSecondsLaterShowsTheToastAgain() {
        World w;
        auto vm = w.frame();
        QSignalSpy exits(vm.get(), &AppLayoutViewModel::exitRequested);
        vm->backPressed();
        w.clock.advanceMicroseconds(2'000'000);
        vm->backPressed();
        QCOMPARE(w.toasts.size(), 2);
        QCOMPARE(exits.count(), 0);
        // ... and that press is the one remembered now.
        w.clock.advanceMicroseconds(1'999'999);
        vm->backPressed();
        QCOMPARE(exits.count(), 1);
    }

    // The drawer open: back only closes it, the remembered press stays.
    void anOpenDrawerOnlyCloses() {
        World w;
        auto vm = w.frame();
        QSignalSpy exits(vm.get(), &AppLayoutViewModel::exitRequested);
        vm->backPressed();
        QVERIFY(vm->remembersBackPress());
        vm->setDrawerOpen(true);
        w.clock.advance(500);
        QCOMPARE(vm->backPressed(), QStringLiteral("closeDrawer"));
        QCOMPARE(exits.count(), 0);
        QVERIFY(vm->remembersBackPress());
        vm->setDrawerOpen(false);
        vm->backPressed();
        QCOMPARE(exits.count(), 1);
    }

    // On the search page one back goes home and forgets the remembered
    // press: the next one shows the toast.
    void searchPageBackForgetsThePress() {
        World w;
        auto vm = w.frame();
        QSignalSpy exits(vm.get(), &AppLayoutViewModel::exitRequested);
        vm->backPressed();
        vm->navigationTapped(1);
        vm->backPressed();
        QCOMPARE(vm->mobilePage(), 0);
        QVERIFY(!vm->remembersBackPress());
        vm->backPressed();
        QCOMPARE(w.toasts.size(), 2);
        QCOMPARE(exits.count(), 0);
    }

    // Without the catalogue the press is remembered and nothing is shown.
    void withoutTheCatalogueThePressIsStillRemembered() {
        World w;
        w.catalogue = false;
        auto vm = w.frame();
        QSignalSpy exits(vm.get(), &AppLayoutViewModel::exitRequested);
        vm->backPressed();
        QVERIFY(vm->remembersBackPress());
        vm->backPressed();
        QCOMPARE(exits.count(), 1);
    }

    // A tap on the page shown calls nothing; another page switches and says so.
    void tapOnTheCurrentTabCallsNothing() {
        World w;
        auto vm = w.frame();
        QSignalSpy switched(vm.get(), &AppLayoutViewModel::mobilePageSwitched);
        vm->navigationTapped(0);
        QCOMPARE(switched.count(), 0);
        vm->navigationTapped(2);
        QCOMPARE(switched.count(), 1);
        QCOMPARE(switched.at(0).at(0).toInt(), 2);
        vm->navigationTapped(2);
        QCOMPARE(switched.count(), 1);
        // Outside the mobile shell the bar does nothing.
        vm->setMobileMode(false);
        vm->navigationTapped(1);
        QCOMPARE(switched.count(), 1);
    }

    // Wider windows: the drawer closes first, else the page pops when it can.
    void wideBackRequests() {
        World w;
        auto vm = w.frame(false);
        QCOMPARE(vm->wideBackRequested(true), QStringLiteral("pop"));
        QCOMPARE(vm->wideBackRequested(false), QString());
        vm->setDrawerOpen(true);
        QCOMPARE(vm->wideBackRequested(true), QStringLiteral("closeDrawer"));
    }

    // The marked drawer entry and the navigation index follow the mobile
    // page in the shell and the route elsewhere; leaving the shell keeps the page.
    void routesOfTheDrawer() {
        World w;
        auto vm = w.frame();
        vm->setCurrentRoute(QStringLiteral("home"));
        vm->setMobilePage(1);
        QCOMPARE(vm->drawerRoute(), QStringLiteral("search"));
        QCOMPARE(vm->navigationIndex(), 1);
        vm->setMobileMode(false);
        QCOMPARE(vm->drawerRoute(), QStringLiteral("home"));
        QCOMPARE(vm->navigationIndex(), 0);
        QCOMPARE(vm->mobilePage(), 1);
        vm->setCurrentRoute(QString());
        QCOMPARE(vm->drawerRoute(), QStringLiteral("home"));
    }

    // Back in the foreground: the shell refreshes; a wider frame only logs.
    void resumeRefreshesOnlyTheMobileShell() {
        World w;
        auto mobile = w.frame(true);
        mobile->lifecycleChanged(QStringLiteral("inactive"));
        QCOMPARE(w.refreshes, 0);
        mobile->lifecycleChanged(QStringLiteral("resumed"));
        QCOMPARE(w.refreshes, 1);
        auto wide = w.frame(false);
        wide->lifecycleChanged(QStringLiteral("resumed"));
        QCOMPARE(w.refreshes, 1);
        QCOMPARE(AppLayoutViewModel::lifecycleName(Qt::ApplicationActive), QStringLiteral("resumed"));
        QCOMPARE(AppLayoutViewModel::lifecycleName(Qt::ApplicationSuspended), QStringLiteral("paused"));
    }

    // A shell command switches the shell to its settings page and is taken at once.
    void shellCommandOpensSettings() {
        ScopeFixture base;
        auto scope = base.makeScope();
        AppLayoutViewModel vm(*scope);
        vm.setMobileMode(true);
        ShellCommandNotifier& commands = scope->read(shellCommandProvider);
        commands.switchToTab();
        QCOMPARE(vm.mobilePage(), 2);
        QVERIFY(!commands.state().hasCommand());
        // Whatever the category state, the settings page is shown.
        vm.setMobilePage(0);
        commands.switchToTab();
        QCOMPARE(vm.mobilePage(), 2);
    }

    // With a category selected on the scope, the frame's back clears it.
    void backClearsTheScopesCategory() {
        ScopeFixture base;
        auto scope = base.makeScope();
        AppLayoutViewModel vm(*scope);
        vm.setMobileMode(true);
        vm.setMobilePage(2);
        scope->read(settingsSelectedCategoryProvider).select(QStringLiteral("display"),
                                                             QStringLiteral("Display"));
        vm.backPressed();
        QVERIFY(!scope->read(settingsSelectedCategoryProvider).state().hasSelection);
        QCOMPARE(vm.mobilePage(), 2);
    }
};

ZIRV_TEST_MAIN(TestAppLayout, zirv_test::Setup::PathsAndLogger)
#include "tst_app_layout.moc"
