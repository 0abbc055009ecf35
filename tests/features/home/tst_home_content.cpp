/*
 * Drives HomeContentViewModel against a fake server and checks which view it chooses, which toasts
 * it raises and what it hands to the playback launcher. A test usually sets the server's replies
 * and the settings first, then builds the view model with make() and waits for the asynchronous
 * result. Maintenance state, libraries and hero items live in the fixture's provider scope, so
 * tests read, report to or invalidate them there and watch the view model follow. Play taps go
 * through handlePlayTap(), which opens an episode for a series and passes a movie on by signal.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "features/home/home_content_view_model.h"
#include "features/home/home_fixture.h"
#include "features/home/home_refresh.h"
#include "features/home/home_types.h"
#include "support/log_capture.h"
#include "support/test_main.h"

// Lets a list of episodes travel through a test data column, which stores its values by meta type.
// The macro has to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(QList<HomeFixture::Episode>)

// The home tab's choice of view, its maintenance handling, the hero failure
// toast and the series play, over the real rows and the fake server.
class TestHomeContent : public QObject {
    Q_OBJECT

    std::optional<HomeFixture> _f;

    // Call it after the replies and settings are in place, so that the first requests already meet
    // them. The caller owns the result: as a local it dies before cleanup() drops the scope it
    // works in, and a test can also end it early with reset().
    std::unique_ptr<HomeContentViewModel> make() {
        return std::make_unique<HomeContentViewModel>(_f->scope());
    }
    // The error view counts as settled too, so callers still have to check which view came.
    static bool settled(HomeContentViewModel& vm) {
        return HomeFixture::waitUntil([&] { return vm.view() != u"shimmer"; });
    }

private Q_SLOTS:
    void init() { _f.emplace(); }
    // Dropping the fixture is itself checked, so a test whose own checks passed can still fail
    // here.
    void cleanup() { QVERIFY(dropHomeFixture(_f)); }

    // The 800 ms delay holds the libraries back, so the placeholder can be read straight after
    // construction, before any reply is handled.
    void showsThePagePlaceholderWhileTheLibrariesLoad() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .reply(HomeFixture::viewsReply({"a"}).withDelay(800));
        auto vm = make();
        QCOMPARE(vm->view(), QStringLiteral("shimmer"));
        QVERIFY(HomeFixture::waitUntil([&] { return vm->view() == u"standard"; }));
    }

    void aMaintenanceReplyShowsTheServersMessageAndReportsOnce() {
        // The order matters: the first request gets the maintenance reply, and the one made by
        // retry() gets the libraries.
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .sequence({emby_replies::maintenance(QStringLiteral("Upgrading the library")),
                       HomeFixture::viewsReply({"a"})});
        MaintenanceModeNotifier& maintenance = _f->scope().read(maintenanceModeProvider);
        // Connected before the view model exists, so the very first report is counted.
        QSignalSpy reported(&maintenance, &MaintenanceModeNotifier::stateChanged);
        auto vm = make();
        QVERIFY(settled(*vm));
        QCOMPARE(vm->view(), QStringLiteral("error"));
        QVERIFY(vm->errorIsMaintenance());
        QCOMPARE(vm->errorMessage(), QStringLiteral("Upgrading the library"));
        QVERIFY(maintenance.state().active);
        // More rebuilds of the same error view report nothing more.
        _f->scope().invalidate(heroItemsProvider);
        // Gives a wrong second report time to arrive; the count after it would prove little
        // without the pause.
        QTest::qWait(50);
        QCOMPARE(reported.count(), 1);

        // Retry leaves maintenance mode first, so its request reaches the server.
        const int asked = _f->requestsTo(_f->userPath(QStringLiteral("/Views")));
        vm->retry();
        QVERIFY(HomeFixture::waitUntil([&] { return vm->view() == u"standard"; }));
        // Exactly one more request: the retry neither stops short of the server nor asks twice.
        QCOMPARE(_f->requestsTo(_f->userPath(QStringLiteral("/Views"))), asked + 1);
        QVERIFY(!maintenance.state().active);
    }

    // An ordinary server failure shares the error view with maintenance, but must neither set the
    // maintenance flag nor enter the shared maintenance state.
    void anotherLibraryErrorShowsTheErrorText() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .reply(FakeReply::text(500, QStringLiteral("boom")));
        auto vm = make();
        QVERIFY(settled(*vm));
        QCOMPARE(vm->view(), QStringLiteral("error"));
        QVERIFY(!vm->errorIsMaintenance());
        // The failure in the screen's words, not the exception's own text.
        QVERIFY(vm->errorMessage().startsWith(QStringLiteral("Error: ")));
        QVERIFY2(!vm->errorMessage().contains(QStringLiteral("ApiException")),
                 qPrintable(vm->errorMessage()));
        QVERIFY(!_f->scope().read(maintenanceModeProvider).state().active);
    }

    void maintenanceWithLibrariesShowsTheMaintenanceViewAndItsRetryLeavesIt() {
        auto vm = make();
        QVERIFY(settled(*vm));
        QCOMPARE(vm->view(), QStringLiteral("standard"));
        // Reported without a message, so the view shows its default text. The view is read on the
        // next line with no wait, so the change has to take effect at once.
        _f->scope().read(maintenanceModeProvider).report(std::nullopt);
        QCOMPARE(vm->view(), QStringLiteral("maintenance"));
        QCOMPARE(vm->maintenanceMessage(),
                 QStringLiteral("Server is in maintenance mode. Please try again later."));
        // The client keeps a flag of its own beside the notifier's state. The report above was
        // made by hand, so the test sets this flag too, and then requires the refresh to clear it.
        _f->api->inMaintenance = true;
        const int resumeAsked = _f->requestsTo(_f->userPath(QStringLiteral("/Items/Resume")));
        vm->refresh();
        QVERIFY(HomeFixture::waitUntil([&] { return !vm->refreshing(); }));
        QCOMPARE(vm->view(), QStringLiteral("standard"));
        QVERIFY(!_f->api->inMaintenance);
        // Asking for the resume row again shows that the refresh reached the rows and did not
        // merely switch the view back.
        QVERIFY(_f->requestsTo(_f->userPath(QStringLiteral("/Items/Resume"))) > resumeAsked);
    }

    void theMaintenanceViewMakesRoomForTheHeroHeader_data() {
        QTest::addColumn<bool>("hero");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("space");
        // The limit includes 1024 itself, as the next row at 1023 shows. With the hero off no
        // width earns the space.
        QTest::newRow("hero on, desktop") << true << 1024.0 << 88.0;
        QTest::newRow("hero on, narrower") << true << 1023.0 << 0.0;
        QTest::newRow("hero off") << false << 1280.0 << 0.0;
    }
    void theMaintenanceViewMakesRoomForTheHeroHeader() {
        QFETCH(bool, hero);
        QFETCH(double, width);
        QFETCH(double, space);
        QCOMPARE(HomeContentViewModel::maintenanceTopSpaceFor(hero, width), space);
    }

    // The hero's first list still on its way: the placeholder stays after
    // the libraries came, and the showcase follows; no standard rows between.
    void theHeroOnItsWayKeepsThePlaceholder() {
        // Set before make(), so that the view model starts with the hero wanted. The libraries
        // answer without a delay while the hero items take 800 ms, which opens the gap under test.
        _f->base.settings.config().setBool(QStringLiteral("enable_home_hero"), true);
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(HomeFixture::itemsOfTypeReply({QStringLiteral("m1")}, QStringLiteral("Movie"))
                       .withDelay(800));
        auto vm = make();
        // Keeps every view in order, starting with the present one. Polling alone could miss a
        // short flash of the standard rows, whereas this list would hold it. Signals that repeat
        // the same view are dropped.
        QStringList views{vm->view()};
        connect(vm.get(), &HomeContentViewModel::viewChanged, vm.get(), [&] {
            if (views.last() != vm->view())
                views << vm->view();
        });
        // Waits for the libraries alone. The hero reply is still held back at this point, so the
        // placeholder now depends only on the hero.
        QVERIFY(HomeFixture::waitUntil(
            [&] { return _f->scope().read(librariesProvider).state().value.has_value(); }));
        QCOMPARE(vm->view(), QStringLiteral("shimmer"));
        QVERIFY(HomeFixture::waitUntil([&] { return vm->view() == u"hero"; }));
        QCOMPARE(views, (QStringList{QStringLiteral("shimmer"), QStringLiteral("hero")}));
    }

    void theHeroSettingWithoutHeroItemsGivesTheStandardLayout() {
        _f->base.settings.config().setBool(QStringLiteral("enable_home_hero"), true);
        auto vm = make();
        QVERIFY(settled(*vm));
        // The setting counts as on and the view is standard all the same: wanting the hero is not
        // enough, there must be items to show.
        QVERIFY(HomeFixture::waitUntil([&] { return vm->heroEnabled(); }));
        QCOMPARE(vm->view(), QStringLiteral("standard"));
    }

    // One failure gives one toast however often the tab is drawn; a later failure another.
    void aHeroFailureIsToldOncePerFailure() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items"))
            .reply(FakeReply::text(500, QStringLiteral("hero down")));
        auto vm = make();
        QSignalSpy toasts(vm.get(), &HomeContentViewModel::errorToast);
        // Waits for the provider's failure, not for a toast, so the count after it also catches a
        // toast that is missing or doubled.
        QVERIFY(HomeFixture::waitUntil(
            [&] { return _f->scope().read(heroItemsProvider).state().hasError(); }));
        QCOMPARE(toasts.count(), 1);
        QVERIFY(toasts.first().first().toString().startsWith(QStringLiteral("Error: ")));
        // Each pass enters maintenance and leaves it again, which redraws the tab twice while the
        // hero error stays the same: twenty changes and no new toast.
        for (int i = 0; i < 10; ++i) {
            _f->scope().read(maintenanceModeProvider).report(std::nullopt);
            _f->scope().read(maintenanceModeProvider).clear();
        }
        QCOMPARE(toasts.count(), 1);
        // Makes the provider ask again. The reply is still the 500, so this is a new failure and
        // earns the second toast.
        _f->scope().invalidate(heroItemsProvider);
        QVERIFY(HomeFixture::waitUntil([&] { return toasts.count() == 2; }));
    }

    // An episode is given as id, season, number, percent watched and played. The expected ticks
    // follow from a run time of 40 minutes: 10 % is 4 minutes and 20 % is 8.
    void playsTheLikelyEpisodeOfASeries_data() {
        QTest::addColumn<QList<HomeFixture::Episode>>("episodes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qint64>("ticks");
        const qint64 minute = 600'000'000;
        // The furthest started episode wins, not the one watched the most: episode 6 at 10 % comes
        // before episode 4 at 50 %.
        QTest::newRow("1-3 played, 4 at 50 %, 6 at 10 %: 6 from its position")
            << QList<HomeFixture::Episode>{{"e1", 1, 1, 0, true}, {"e2", 1, 2, 0, true},
                                           {"e3", 1, 3, 0, true}, {"e4", 1, 4, 50},
                                           {"e5", 1, 5},          {"e6", 1, 6, 10}}
            << "e6" << qint64(4 * minute);
        QTest::newRow("none started: the first unplayed")
            << QList<HomeFixture::Episode>{{"e1", 1, 1, 0, true}, {"e2", 1, 2}, {"e3", 1, 3}}
            << "e2" << qint64(0);
        // The reply lists episode 2 first, yet episode 1 is expected, so "first" means by number
        // and not by place in the reply.
        QTest::newRow("all played: the first, from its position")
            << QList<HomeFixture::Episode>{{"e2", 1, 2, 0, true}, {"e1", 1, 1, 0, true}} << "e1"
            << qint64(0);
        // The season outranks both the episode number and the progress. The later episode stands
        // first in the reply, so taking the last started entry as it comes would wrongly give
        // S1E3.
        QTest::newRow("S1E3 at 50 % and S2E1 at 20 %: S2E1")
            << QList<HomeFixture::Episode>{{"s2e1", 2, 1, 20}, {"s1e3", 1, 3, 50}} << "s2e1"
            << qint64(8 * minute);
    }
    void playsTheLikelyEpisodeOfASeries() {
        QFETCH(QList<HomeFixture::Episode>, episodes);
        QFETCH(QString, expected);
        QFETCH(qint64, ticks);
        _f->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(HomeFixture::episodesReply(episodes));
        auto vm = make();
        QVERIFY(settled(*vm));
        QSignalSpy playTaps(vm.get(), &HomeContentViewModel::playTap);
        vm->handlePlayTap(HomeFixture::variantOf(HomeFixture::seriesItem()));
        QVERIFY(HomeFixture::waitUntil([&] { return !_f->launcher->opened.isEmpty(); }));
        const PlaybackOpenRequest& opened = _f->launcher->opened.first();
        QCOMPARE(opened.itemId, expected);
        // The same episode is prefetched, once, and no other candidate is.
        QCOMPARE(_f->launcher->prefetched, QStringList{expected});
        // A missing start position and a position of 0 count as the same here.
        QCOMPARE(opened.startPositionTicks.value_or(0), ticks);
        QVERIFY(opened.mediaItem);
        QCOMPARE(opened.mediaItem->type, domain::MediaType::episode);
        // A series is resolved and opened by the view model itself, so the page gets no play
        // signal and cannot open it a second time.
        QCOMPARE(playTaps.count(), 0);
        // This tab's own refresh follows the playback.
        QVERIFY(HomeFixture::waitUntil([&] { return vm->refreshSchedule()->isPending(); }));
    }

    // An empty list is a successful reply, so the toast is a fixed sentence without the prefix of
    // a failed load.
    void aSeriesWithoutEpisodesSaysSo() {
        _f->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(HomeFixture::episodesReply({}));
        auto vm = make();
        QSignalSpy toasts(vm.get(), &HomeContentViewModel::errorToast);
        vm->handlePlayTap(HomeFixture::variantOf(HomeFixture::seriesItem()));
        QVERIFY(HomeFixture::waitUntil([&] { return toasts.count() == 1; }));
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Unable to get episode list"));
        QVERIFY(_f->launcher->opened.isEmpty());
    }

    void aFailedEpisodeRequestIsLoggedAndToasted() {
        _f->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(FakeReply::text(500, QStringLiteral("broken")));
        LogCapture log;
        auto vm = make();
        QSignalSpy toasts(vm.get(), &HomeContentViewModel::errorToast);
        vm->handlePlayTap(HomeFixture::variantOf(HomeFixture::seriesItem()));
        // Other toasts may come as well, and those starting with "Error: " are passed over until
        // the one for the episode request arrives.
        QVERIFY(HomeFixture::waitUntil([&] {
            return !toasts.isEmpty() &&
                   !toasts.last().first().toString().startsWith(QStringLiteral("Error: "));
        }));
        const QString text = toasts.last().first().toString();
        QVERIFY2(text.startsWith(QStringLiteral("Load Failed: ")), qPrintable(text));
        QVERIFY(_f->launcher->opened.isEmpty());
        // The log line is matched by its exact text. If it is reworded, this check fails, but the
        // opposite check in the next test would go on passing without testing anything.
        QVERIFY(!log.linesContaining(QStringLiteral("获取剧集列表失败")).isEmpty());
    }

    void leavingDuringTheRequestOpensNothing() {
        _f->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(HomeFixture::episodesReply({{"e1", 1, 1}}).withDelay(300));
        LogCapture log;
        auto vm = make();
        int toasts = 0;
        connect(vm.get(), &HomeContentViewModel::errorToast, this, [&] { ++toasts; });
        vm->handlePlayTap(HomeFixture::variantOf(HomeFixture::seriesItem()));
        // The request must have reached the server before the view model goes, or the test would
        // not cover leaving in the middle of it.
        QVERIFY(HomeFixture::waitUntil(
            [&] { return _f->requestsTo(QStringLiteral("/emby/Shows/series-1/Episodes")) == 1; }));
        vm.reset();
        // Twice the reply's 300 ms delay, so a late reply has had its chance to open something,
        // raise a toast or log a failure.
        QTest::qWait(600);
        QVERIFY(_f->launcher->opened.isEmpty());
        QCOMPARE(toasts, 0);
        QVERIFY(log.linesContaining(QStringLiteral("获取剧集列表失败")).isEmpty());
    }

    // The counterpart of the series tests: a movie is handed on by one signal, within the call
    // itself, and the launcher stays untouched.
    void anItemThatIsNoSeriesGoesToThePage() {
        auto vm = make();
        QSignalSpy playTaps(vm.get(), &HomeContentViewModel::playTap);
        vm->handlePlayTap(HomeFixture::variantOf(HomeFixture::cachedItem(QStringLiteral("m1"))));
        QCOMPARE(playTaps.count(), 1);
        QVERIFY(_f->launcher->opened.isEmpty());
    }
};

// As the class with its slots is declared in this source file, moc's output is included below it.
ZIRV_TEST_MAIN(TestHomeContent, zirv_test::Setup::PathsAndLogger)
#include "tst_home_content.moc"
