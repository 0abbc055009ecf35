/*
 * Runs the episodes page's view model, and the rule functions behind it, against a fake server. A
 * model test first sets the replies it needs, opens a page through a provider scope built on first
 * use, waits until a season and its episodes are there, and only then acts. Outcomes are read from
 * the model's getters, from the requests the server recorded and from the toasts a recorder
 * collected. A page lives in its test function, so it is gone before cleanup() drops the scope and
 * then the fixture underneath.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/series_detail_providers.h"
#include "core/utils/app_localizations.h"
#include "features/detail/episodes_page_view_model.h"
#include "shared/widgets/toast_queue.h"

#include "features/detail/detail_page_opening.h"
#include "support/fake_detail_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"
#include "support/toast_recorder.h"

using Json = nlohmann::ordered_json;

namespace {

// Id and name are fixed, so the two optional facts alone decide which chips appear. An absent
// count is distinct from a count of zero.
domain::Season season(std::optional<int64_t> year, std::optional<int64_t> count) {
    domain::Season s;
    s.id = QStringLiteral("s");
    s.name = QStringLiteral("Season 1");
    s.productionYear = year;
    s.childCount = count;
    return s;
}

}  // namespace

// The episodes page's model against the fake server: the season it opens
// on, the header facts, the scroll target, the toggles and their toasts.
class TestEpisodesPage : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    // Made over *_world, so it has to go first. cleanup() does that by hand, and the declaration
    // order gives the same result on destruction.
    std::unique_ptr<ProviderScope> _scope;

    // Tests of the plain rules never open a page and so never build a scope.
    ProviderScope& scope() {
        if (!_scope)
            _scope = detail_test::scopeOver(*_world);
        return *_scope;
    }
    // The season number is set before the series id, so it is already in place when the series
    // becomes known. The page returned is still loading; callers wait on ready() before they read
    // it.
    std::unique_ptr<EpisodesPageViewModel> open(int seasonNumber) {
        auto page = std::make_unique<EpisodesPageViewModel>(scope(), nullptr);
        page->setInitialSeasonNumber(seasonNumber);
        page->setSeriesId(fake_detail::kSeries);
        return page;
    }
    // Both halves are needed: the tests look up episodes by id right afterwards, and a season id
    // alone does not mean that its episodes have arrived.
    static bool ready(const EpisodesPageViewModel& page) {
        return !page.seasonId().isEmpty() && page.seasonData()->episodeCount() > 0;
    }
    // Takes the path with the ids filled in, not the route pattern. The count covers the whole
    // test so far, the page's opening included.
    int requests(const QString& method, const QString& path) const {
        return detail_test::requestCount(_world->server, method, path);
    }
    // Returns a copy out of the list as it stands now. A result taken before a toggle therefore
    // keeps the old marks, and a second call is needed to see the new ones. Empty when the id is
    // not listed.
    static std::optional<domain::Episode> shown(const EpisodesPageViewModel& page,
                                                const QString& id) {
        for (const QVariant& v : page.seasonData()->episodes()) {
            const domain::Episode e = v.value<domain::Episode>();
            if (e.id == id)
                return e;
        }
        return std::nullopt;
    }
    // Answers setting and clearing of both marks with one status. The 200 body reports both flags
    // as true whichever mark was sent, so it does not tell the two apart; the request path does.
    void markRoutes(int status) {
        for (const char* method : {"POST", "DELETE"}) {
            for (const char* path : {"/emby/Users/{userId}/PlayedItems/{itemId}",
                                     "/emby/Users/{userId}/FavoriteItems/{itemId}"}) {
                _world->server.on(method, QString::fromLatin1(path))
                    .reply(status, status == 200 ? Json{{"Played", true}, {"IsFavorite", true}}
                                                 : Json{{"message", "broken"}});
            }
        }
    }

private Q_SLOTS:
    // Qt Test calls this before each data row as well, so routes and cache rows changed by one row
    // do not reach the next.
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        fake_detail::installSeries(_world->server);
    }
    // Objects released with deleteLater() wait for an event loop, and none runs between these
    // lines. Sending the deferred deletions by hand destroys them while the fixture still exists.
    void cleanup() {
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _world.reset();
    }

    // Year 0 and count -1 mark an absent value in this table, because the columns are plain ints.
    // Using -1 leaves zero free as a real count.
    void headerChips_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("nothing") << 0 << -1 << QStringList{};
        QTest::newRow("year") << 2019 << -1 << QStringList{QStringLiteral("2019")};
        QTest::newRow("count") << 0 << 8 << QStringList{QStringLiteral("Total 8 episodes")};
        QTest::newRow("both") << 2019 << 8
                              << QStringList{QStringLiteral("2019"),
                                             QStringLiteral("Total 8 episodes")};
    }
    void headerChips() {
        QFETCH(int, year);
        QFETCH(int, count);
        QFETCH(QStringList, chips);
        // Turns the markers into empty optionals: the row "year" becomes 2019 and no count, which
        // gives the single chip "2019".
        const domain::Season s = season(year > 0 ? std::optional<int64_t>(year) : std::nullopt,
                                        count >= 0 ? std::optional<int64_t>(count) : std::nullopt);
        QCOMPARE(episodes_page_rules::headerChips(s, AppLocalizations::english()), chips);
    }

    // Targets count from zero, so the sixth card is 5. An expected -1 means no target: the first
    // card needs no scrolling, and a scroll made since the choice is not overridden.
    void pageScrollTarget_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("didScroll");
        QTest::addColumn<int>("expected");
        QTest::newRow("sixth card") << 5 << false << 5;
        QTest::newRow("scrolled since the choice") << 5 << true << -1;
        QTest::newRow("first card") << 0 << false << -1;
        QTest::newRow("none") << -1 << false << -1;
    }
    void pageScrollTarget() {
        QFETCH(int, target);
        QFETCH(bool, didScroll);
        QFETCH(int, expected);
        QCOMPARE(episodes_page_rules::pageScrollTarget(target, didScroll).value_or(-1), expected);
    }

    // An index outside the list falls back to the first season, not to the nearest valid one: 7 of
    // 3 gives 0, not 2. With one season left, index 1 is already outside.
    void clampedSeasonIndex_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 1 << 2 << 1;
        QTest::newRow("list shrank") << 1 << 1 << 0;
        QTest::newRow("far outside") << 7 << 3 << 0;
    }
    void clampedSeasonIndex() {
        QFETCH(int, selected);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(episodes_page_rules::clampedSeasonIndex(selected, count), expected);
    }

    // Opened on season 2: its header facts and its target (S2E2 in progress);
    // a query leaves nothing to scroll to.
    void opensOnTheChosenSeason() {
        auto page = open(2);
        QTRY_VERIFY(ready(*page));
        QCOMPARE(page->seasonId(), fake_detail::kSeries + QStringLiteral("-s2"));
        QCOMPARE(page->seasonName(), QStringLiteral("Season 2"));
        QCOMPARE(page->seriesName(), QStringLiteral("Harbour Lights"));
        QCOMPARE(page->headerChips(), QStringList{QStringLiteral("Total 3 episodes")});
        QVERIFY(page->hasPoster());
        QVERIFY(page->posterUrl(300).contains(QStringLiteral("season-prim-2")));
        // The second card has index 1. The argument says whether the list has been scrolled since
        // the choice, which removes the target.
        QCOMPARE(page->pageScrollTarget(false), 1);
        QCOMPARE(page->pageScrollTarget(true), -1);
        page->setQuery(QStringLiteral("episode"));
        QCOMPARE(page->pageScrollTarget(false), -1);
    }

    // A season list that shrinks below the chosen position shows the first season.
    void shrinkingSeasonsShowTheFirst() {
        auto page = open(2);
        QTRY_VERIFY(ready(*page));
        QCOMPARE(page->seasonData()->selectedIndex(), 1);
        Json one = fake_detail::seasonsOf(fake_detail::kSeries);
        // Drops the second season and lowers the total with it, so the reply stays consistent. The
        // page has already loaded the longer list by now, which is what makes this a shrink.
        one["Items"].erase(1);
        one["TotalRecordCount"] = 1;
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Seasons")).reply(200, one);
        // The cached rows go, so the entry asks the server again.
        QVERIFY(settle(finishedTask(_world->database->clearAllCache())).isDone());
        page->reloadSeasons();
        // Position 1 no longer exists in a list of one, so the selection falls to 0 and the page's
        // season id changes with it.
        QTRY_COMPARE(page->seasonId(), fake_detail::kSeries + QStringLiteral("-s1"));
        QCOMPARE(page->seasonData()->selectedIndex(), 0);
        QVERIFY(page->seasonData()->episodeCount() > 0);
    }

    // A saved edit of the season asks for the seasons again.
    void reloadAsksForTheSeasons() {
        auto page = open(1);
        QTRY_VERIFY(ready(*page));
        const QString path =
            QStringLiteral("/emby/Shows/") + fake_detail::kSeries + QStringLiteral("/Seasons");
        // Taken after loading, so the request made by opening the page is not mistaken for the
        // reload.
        const int before = requests("GET", path);
        page->reloadSeasons();
        QTRY_COMPARE(requests("GET", path), before + 1);
    }

    // Played: the mark is sent, the cached row shows it before the list's
    // next reply, and the toast says what was done; the favourite likewise.
    void toggleShowsTheNewMark_data() {
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::newRow("played") << false << QStringLiteral("PlayedItems")
                                << QStringLiteral("Mark as Played");
        QTest::newRow("favourite")
            << true << QStringLiteral("FavoriteItems") << QStringLiteral("Add to Favorites");
    }
    void toggleShowsTheNewMark() {
        QFETCH(bool, favorite);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        markRoutes(200);
        // Created before the page and so destroyed after it; a toast shown at any point of the
        // page's life is caught.
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        auto page = open(2);
        QTRY_VERIFY(ready(*page));
        const QString id = fake_detail::kSeries + QStringLiteral("-s2e3");
        const std::optional<domain::Episode> before = shown(*page, id);
        // Guards the test itself: an episode that already carried the mark would satisfy the later
        // checks without the toggle doing anything.
        QVERIFY(before && !before->played && !before->isFavorite);
        // The list's next reply comes late: the mark shows from the cache.
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(FakeReply::json(200, fake_detail::episodesOf(fake_detail::kSeries))
                       .withDelay(3000));
        if (favorite)
            page->toggleFavorite(QVariant::fromValue(*before));
        else
            page->togglePlayed(QVariant::fromValue(*before));
        QTRY_COMPARE(requests("POST", QStringLiteral("/emby/Users/user-1/") + path +
                                          QStringLiteral("/") + id),
                     1);
        // Looks the episode up afresh on each try. The fallback episode keeps the check from
        // dereferencing an empty result if the row is missing for a moment.
        QTRY_VERIFY(favorite ? shown(*page, id).value_or(domain::Episode{}).isFavorite
                             : shown(*page, id).value_or(domain::Episode{}).played);
        QTRY_VERIFY(toasts.allShown().contains(toast));
    }

    // A refused or unreachable server: "Load Failed: " and the label.
    void toggleFailure_data() {
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<QString>("toast");
        QTest::newRow("played") << false << QStringLiteral("Load Failed: Mark as Played");
        QTest::newRow("favourite") << true << QStringLiteral("Load Failed: Add to Favorites");
    }
    void toggleFailure() {
        QFETCH(bool, favorite);
        QFETCH(QString, toast);
        markRoutes(503);
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        auto page = open(2);
        QTRY_VERIFY(ready(*page));
        const QString id = fake_detail::kSeries + QStringLiteral("-s2e3");
        if (favorite)
            page->toggleFavorite(QVariant::fromValue(*shown(*page, id)));
        else
            page->togglePlayed(QVariant::fromValue(*shown(*page, id)));
        // Waiting for the toast first means the refusal has been handled by the time the next line
        // looks for a played mark.
        QTRY_VERIFY(toasts.allShown().contains(toast));
        QVERIFY(!shown(*page, id)->played);
    }

    // Closing the page while the mark is on its way cancels it: no toast.
    void closedMeanwhileShowsNoToast() {
        markRoutes(200);
        // Takes over the played route set just above: the request arrives but gets no answer, so
        // it is still open when the page closes.
        _world->server.on("POST", QStringLiteral("/emby/Users/{userId}/PlayedItems/{itemId}"))
            .hang();
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        auto page = open(2);
        QTRY_VERIFY(ready(*page));
        const QString id = fake_detail::kSeries + QStringLiteral("-s2e3");
        // Kept without the /emby prefix because the log lookup below wants it so, while the
        // server's count needs the prefix added.
        const QString path = QStringLiteral("/Users/user-1/PlayedItems/") + id;
        page->togglePlayed(QVariant::fromValue(*shown(*page, id)));
        // Closing is only meaningful once the request has reached the server; before that there
        // would be nothing under way to cancel.
        QTRY_COMPARE(requests("POST", QStringLiteral("/emby") + path), 1);
        // Starts capturing right before the close, so the one cancellation counted belongs to it.
        LogCapture log;
        page.reset();
        QTRY_COMPARE(HomeRowsFixture::cancelledRequestsTo(log, path), 1);
        // Checked after the cancellation has been logged, when the outcome of the mark is settled.
        QVERIFY2(toasts.allShown().isEmpty(), qPrintable(toasts.shown.join(u'|')));
    }
};

ZIRV_TEST_GUI_MAIN(TestEpisodesPage, zirv_test::Setup::PathsAndLogger)
#include "tst_episodes_page.moc"
