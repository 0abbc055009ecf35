/*
 * Gives each test a new fixture, puts a HomePageViewModel on its scope and judges it from outside:
 * by signals, request counts, provider generations and what the launcher recorded. Two kinds of
 * time are in play. The refresh delay is moved by hand through base.clock.advance, while replies
 * and coroutines need the real event loop and are waited for with waitUntil. The view model lives
 * inside the test body, so it is gone before cleanup drops the fixture whose scope it uses. The
 * layout mode belongs to the process, not to the fixture, so init and cleanup both put it back to
 * auto.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "core/providers/display_settings_notifier.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/layout_mode.h"
#include "core/providers/next_up_providers.h"
#include "features/home/home_fixture.h"
#include "features/home/home_page_view_model.h"
#include "features/home/home_refresh.h"
#include "features/home/home_types.h"
#include "shared/widgets/backdrops.h"
#include "support/log_capture.h"
#include "support/test_main.h"

// The home page's frame choice, its playback and the refresh after the user
// comes back, on the test clock.
class TestHomePage : public QObject {
    Q_OBJECT

    std::optional<HomeFixture> _f;

    // Requests that the refresh sends: continue watching and next up.
    int resumeAsked() const {
        return _f->requestsTo(_f->userPath(QStringLiteral("/Items/Resume")));
    }
    // Next up is asked for at a path without the user's part, so userPath has no place here.
    int nextUpAsked() const { return _f->requestsTo(QStringLiteral("/emby/Shows/NextUp")); }
    // The hero items come from the user's item query.
    int heroAsked() const { return _f->requestsTo(_f->userPath(QStringLiteral("/Items"))); }
    // The home tab watches next up; the page's invalidations rebuild it.
    void settle() {
        // The read makes sure the provider exists, so that a later invalidation has something to
        // rebuild.
        _f->scope().read(nextUpProvider);
        // Both first loads must have asked before a test notes its counts; a late first request
        // would otherwise pass for a refresh.
        QVERIFY(HomeFixture::waitUntil([&] { return nextUpAsked() > 0 && resumeAsked() > 0; }));
        // Gives the replies to those requests some turns of the event loop before the test goes
        // on.
        QTest::qWait(50);
    }

private Q_SLOTS:
    void init() {
        _f.emplace();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }
    void cleanup() {
        // The drop is a check of its own: a false result fails the test that has just run.
        QVERIFY(dropHomeFixture(_f));
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    // The width decides in auto mode: 500 gives the phone frame, 800 the desktop one. TV mode
    // gives the desktop frame even at 500. The hero extends the content in the desktop frame only,
    // so the second row has the hero on and still expects no extension.
    void choosesTheFrame_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("hero");
        QTest::addColumn<bool>("phone");
        // The content runs under the header, and the background then loads no backdrops.
        QTest::addColumn<bool>("extended");
        QTest::newRow("500 px: the phone frame") << 500.0 << "auto" << false << true << false;
        QTest::newRow("500 px, hero on: the phone frame, not extended")
            << 500.0 << "auto" << true << true << false;
        QTest::newRow("800 px: the desktop frame") << 800.0 << "auto" << false << false << false;
        QTest::newRow("800 px, hero on: the desktop frame under the header")
            << 800.0 << "auto" << true << false << true;
        QTest::newRow("500 px in TV mode: the desktop frame")
            << 500.0 << "tv" << true << false << true;
    }
    void choosesTheFrame() {
        QFETCH(double, width);
        QFETCH(QString, mode);
        QFETCH(bool, hero);
        QFETCH(bool, phone);
        QFETCH(bool, extended);
        // Set before the view model is built, so this covers the value found at the start; a
        // switch while the page is shown has its own test.
        _f->base.settings.config().setBool(QStringLiteral("enable_home_hero"), hero);
        ProcessLayoutMode::instance().setMode(mode);
        HomePageViewModel vm(_f->scope());
        vm.setWidth(width);
        QCOMPARE(vm.phoneFrame(), phone);
        // The static rule gets the TV flag as an argument, the view model finds the mode in the
        // process-wide object. Both must give the same frame.
        QCOMPARE(HomePageViewModel::usesPhoneFrame(width, mode == u"tv"), phone);
        QVERIFY(HomeFixture::waitUntil([&] { return vm.extendBody() == extended; }));
        QCOMPARE(vm.scaffoldLoadsBackdrops(), !extended);
    }

    // Switching the hero on and off while the page is shown.
    void theHeroSwitchMovesTheContentUnderTheHeader() {
        HomePageViewModel vm(_f->scope());
        // A desktop width, since the phone frame does not extend for the hero and the switch would
        // show nothing.
        vm.setWidth(1280);
        QSignalSpy changes(&vm, &HomePageViewModel::frameChanged);
        auto& display = _f->scope().read(displaySettingsProvider);
        QCoro::Task<> on = display.setEnableHomeHero(true);
        resultOf(std::move(on));
        QVERIFY(HomeFixture::waitUntil([&] { return vm.extendBody(); }));
        QVERIFY(!vm.scaffoldLoadsBackdrops());
        QCoro::Task<> off = display.setEnableHomeHero(false);
        resultOf(std::move(off));
        QVERIFY(HomeFixture::waitUntil([&] { return !vm.extendBody(); }));
        QVERIFY(vm.scaffoldLoadsBackdrops());
        // One change for each switch at least; further signals are allowed, as the count of
        // repaints is not the point.
        QVERIFY(changes.count() >= 2);
    }

    // The refresh: continue watching and the hero asked again, every latest
    // row and next up rebuilt.
    void twoReturnsWithinTenSecondsGiveOneRefresh() {
        HomePageViewModel vm(_f->scope());
        settle();
        auto& hero = _f->scope().read(heroItemsProvider);
        // Held to the end of the test, so that the generations before and after are read from the
        // same entry.
        auto latest = _f->scope().lease(latestItemsProvider, QStringLiteral("a"));
        auto& nextUp = _f->scope().read(nextUpProvider);
        // The first loads have to be over, or their late requests and states would be counted as
        // the refresh.
        QVERIFY(HomeFixture::waitUntil([&] {
            return !hero.state().isLoading() && !latest.get().isLoading() && heroAsked() > 0;
        }));
        QSignalSpy fired(vm.refreshSchedule(), &HomeRefreshSchedule::fired);
        // The returns come at 0 s and 6 s. Had the first one's ten seconds kept running, the
        // signal would come at 10 s; at 6 + 9.999 = 15.999 s there is still none, so the second
        // return started the wait anew.
        vm.pageReturned();
        _f->base.clock.advance(6'000);
        vm.pageReturned();
        _f->base.clock.advance(9'999);
        QCOMPARE(fired.count(), 0);
        // Noted in the last millisecond before the signal, so that whatever grows afterwards
        // belongs to the refresh.
        const int resume = resumeAsked();
        const int heroes = heroAsked();
        const quint64 latestBuild = latest.get().generation();
        const quint64 nextUpBuild = nextUp.generation();
        _f->base.clock.advance(1);
        QCOMPARE(fired.count(), 1);
        // The generations are compared without a wait, because the rebuild happens within advance;
        // the requests go out through the event loop and are waited for. Exactly one more build
        // also rules out a double invalidation.
        QCOMPARE(latest.get().generation(), latestBuild + 1);
        QCOMPARE(nextUp.generation(), nextUpBuild + 1);
        QVERIFY(HomeFixture::waitUntil([&] { return resumeAsked() > resume; }));
        QVERIFY(HomeFixture::waitUntil([&] { return heroAsked() > heroes; }));
        // Twice the delay once more: neither return has left a second timer behind.
        _f->base.clock.advance(20'000);
        QCOMPARE(fired.count(), 1);
    }

    void closingThePageCancelsTheRefresh() {
        auto vm = std::make_unique<HomePageViewModel>(_f->scope());
        vm->pageReturned();
        QCOMPARE(_f->base.clock.activeTimers() > 0, true);
        // Other parts of the fixture may hold timers too, so the difference counts and not the
        // total.
        const int timers = _f->base.clock.activeTimers();
        vm.reset();
        QCOMPARE(_f->base.clock.activeTimers(), timers - 1);
    }

    void aFinishedPlaybackInvalidatesResumeAndNextUpAtOnce() {
        HomePageViewModel vm(_f->scope());
        settle();
        const int resume = resumeAsked();
        const int nextUp = nextUpAsked();
        domain::MediaItem item = HomeFixture::cachedItem(QStringLiteral("m1"));
        item.playbackPositionTicks = 1234;
        // The clock stands still in this test. The new requests therefore come from the end of the
        // playback itself, while the scheduled refresh is still pending.
        vm.navigateToPlayer(HomeFixture::variantOf(item));
        QVERIFY(HomeFixture::waitUntil([&] { return vm.refreshSchedule()->isPending(); }));
        QVERIFY(HomeFixture::waitUntil([&] { return resumeAsked() > resume; }));
        QVERIFY(HomeFixture::waitUntil([&] { return nextUpAsked() > nextUp; }));
        QCOMPARE(_f->launcher->opened.size(), 1);
        QCOMPARE(_f->launcher->opened.first().itemId, QStringLiteral("m1"));
        QCOMPARE(_f->launcher->opened.first().startPositionTicks, std::optional<qint64>(1234));
        QCOMPARE(_f->launcher->prefetched, QStringList{QStringLiteral("m1")});
    }

    void anItemWithoutUserDataOpensWithoutStartTicks() {
        HomePageViewModel vm(_f->scope());
        vm.navigateToPlayer(HomeFixture::variantOf(HomeFixture::cachedItem(QStringLiteral("m2"))));
        QVERIFY(HomeFixture::waitUntil([&] { return !_f->launcher->opened.isEmpty(); }));
        // An empty optional is expected, not a zero: a stored 0 would make this check fail.
        QVERIFY(!_f->launcher->opened.first().startPositionTicks);
    }

    void aFailedLaunchIsLoggedAndSchedulesNothing() {
        _f->launcher->failOpen = true;
        LogCapture log;
        HomePageViewModel vm(_f->scope());
        vm.navigateToPlayer(HomeFixture::variantOf(HomeFixture::cachedItem(QStringLiteral("m3"))));
        // The log line is the sign that the failed launch has come to its end. Looking at the
        // schedule earlier would prove nothing.
        QVERIFY(HomeFixture::waitUntil([&] {
            return !log.linesContaining(QStringLiteral("HomePage navigate to player failed"))
                        .isEmpty();
        }));
        QVERIFY(log.linesContaining(QStringLiteral("HomePage navigate to player failed"))
                    .first()
                    .contains(QStringLiteral("[UI]")));
        QVERIFY(!vm.refreshSchedule()->isPending());
    }

    void thePageLoadsItsBackdropsOnce() {
        HomePageViewModel vm(_f->scope());
        Backdrops backdrops(&_f->scope());
        vm.loadStartBackdrops(&backdrops);
        QCOMPARE(backdrops.loadCount(), 1);
    }

    void aFailedBackdropLoadIsLoggedAndToldOnce() {
        LogCapture log;
        HomePageViewModel vm(_f->scope());
        QSignalSpy toasts(&vm, &HomePageViewModel::errorToast);
        // The work is handed in as a callable, so the failure can be thrown right here. The
        // exception must not leave the call, and the toast is there as soon as it returns.
        vm.runStartBackdrops([] { throw std::runtime_error("no pictures"); });
        QCOMPARE(toasts.count(), 1);
        // The user gets a fixed short text; the words of the exception go to the log, as checked
        // below.
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Load Failed"));
        const QStringList lines = log.linesContaining(QStringLiteral("背景图加载失败"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral("[UI]")));
        QVERIFY(lines.first().contains(QStringLiteral("no pictures")));
    }

    void theDetailAndLibraryActionsAskTheView() {
        HomePageViewModel vm(_f->scope());
        QSignalSpy details(&vm, &HomePageViewModel::detailRequested);
        QSignalSpy libraries(&vm, &HomePageViewModel::libraryRequested);
        vm.navigateToDetail(HomeFixture::variantOf(HomeFixture::cachedItem(QStringLiteral("m4"))));
        domain::MediaLibrary library;
        library.id = QStringLiteral("a");
        vm.navigateToLibrary(QVariant::fromValue(library));
        QCOMPARE(details.count(), 1);
        QCOMPARE(libraries.count(), 1);
        // Asking for another page starts no refresh; that is left to pageReturned.
        QVERIFY(!vm.refreshSchedule()->isPending());
    }
};

ZIRV_TEST_MAIN(TestHomePage, zirv_test::Setup::PathsAndLogger)
#include "tst_home_page.moc"
