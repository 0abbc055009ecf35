#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/providers/app_state_providers.h"
#include "core/providers/shell_notifiers.h"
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
            [this] { return category; }, [this] { category = false; }, [this] { ++refreshes; }});
        vm->setMobileMode(mobile);
        return vm;
    }
};

}  // namespace

class TestAppLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The back rule on the test clock. Each step of a script is one of:
    // "back" (a back request), "page:N" (the shell shows page N), "tap:N"
    // (the bottom navigation's button N), "category" (a settings category
    // is selected), "drawer:open" / "drawer:closed", "ms:N" and "us:N" (the
    // clock moves on). Each back request says what it did: "closeDrawer",
    // "category" (cleared), "home" (page 0 shown), "toast" ("Press again to
    // exit" shown), "silent" (remembered without a toast), "exit".
    void backRule_data() {
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<bool>("remembered");
        const auto list = [](const char* text) {
            return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        };
        QTest::newRow("settings with a category: category, home, toast, exit within 2 s")
            << true << list("page:2 category back back back ms:1999 back")
            << list("category home toast exit") << true;
        QTest::newRow("a press exactly 2 s later shows the toast again")
            << true << list("back us:2000000 back us:1999999 back") << list("toast toast exit")
            << true;
        QTest::newRow("an open drawer only closes, the remembered press stays")
            << true << list("back drawer:open ms:500 back drawer:closed back")
            << list("toast closeDrawer exit") << true;
        QTest::newRow("the search page goes home and forgets the press")
            << true << list("back tap:1 back back") << list("toast home toast") << true;
        QTest::newRow("clearing a category forgets the press")
            << true << list("back tap:2 category back back back")
            << list("toast category home toast") << true;
        QTest::newRow("settings without a category goes home")
            << true << list("page:2 back") << list("home") << false;
        QTest::newRow("without the catalogue the press is remembered silently")
            << false << list("back back") << list("silent exit") << true;
    }
    void backRule() {
        QFETCH(bool, catalogue);
        QFETCH(QStringList, script);
        QFETCH(QStringList, outcomes);
        QFETCH(bool, remembered);
        World w;
        w.catalogue = catalogue;
        auto vm = w.frame();
        QSignalSpy exits(vm.get(), &AppLayoutViewModel::exitRequested);
        QStringList seen;
        for (const QString& step : script) {
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (step == QLatin1String("back")) {
                const bool hadCategory = w.category;
                const int page = vm->mobilePage();
                const qsizetype toasts = w.toasts.size();
                const int exited = exits.count();
                const bool rememberedBefore = vm->remembersBackPress();
                const QString action = vm->backPressed();
                if (action == QLatin1String(AppLayoutViewModel::kCloseDrawer))
                    seen << action;
                else if (hadCategory && !w.category)
                    seen << QStringLiteral("category");
                else if (page != 0 && vm->mobilePage() == 0)
                    seen << QStringLiteral("home");
                else if (exits.count() > exited)
                    seen << QStringLiteral("exit");
                else if (w.toasts.size() > toasts)
                    seen << QStringLiteral("toast");
                else if (vm->remembersBackPress() && !rememberedBefore)
                    seen << QStringLiteral("silent");
                else
                    seen << QStringLiteral("nothing");
            } else if (step.startsWith(QLatin1String("page:"))) {
                vm->setMobilePage(arg.toInt());
            } else if (step.startsWith(QLatin1String("tap:"))) {
                vm->navigationTapped(arg.toInt());
            } else if (step == QLatin1String("category")) {
                w.category = true;
            } else if (step.startsWith(QLatin1String("drawer:"))) {
                vm->setDrawerOpen(arg == QLatin1String("open"));
            } else if (step.startsWith(QLatin1String("ms:"))) {
                w.clock.advance(arg.toLongLong());
            } else if (step.startsWith(QLatin1String("us:"))) {
                w.clock.advanceMicroseconds(arg.toLongLong());
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
        QCOMPARE(seen, outcomes);
        QCOMPARE(vm->remembersBackPress(), remembered);
        // "Press again to exit" is the one toast of the rule.
        for (const QString& toast : std::as_const(w.toasts))
            QCOMPARE(toast, QStringLiteral("commonPressAgainToExit"));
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
        QCOMPARE(AppLayoutViewModel::lifecycleName(Qt::ApplicationActive),
                 QStringLiteral("resumed"));
        QCOMPARE(AppLayoutViewModel::lifecycleName(Qt::ApplicationSuspended),
                 QStringLiteral("paused"));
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
        scope->read(settingsSelectedCategoryProvider)
            .select(QStringLiteral("display"), QStringLiteral("Display"));
        vm.backPressed();
        QVERIFY(!scope->read(settingsSelectedCategoryProvider).state().hasSelection);
        QCOMPARE(vm.mobilePage(), 2);
    }
};

ZIRV_TEST_MAIN(TestAppLayout, zirv_test::Setup::PathsAndLogger)
#include "tst_app_layout.moc"
