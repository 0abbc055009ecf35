#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/item_detail_provider.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/series_detail_providers.h"
#include "core/providers/settings_providers.h"
#include "core/providers/similar_provider.h"
#include "core/settings/external_player_list_notifier.h"
#include "core/utils/zirv_config.h"
#include "features/detail/detail_page_view_model.h"
#include "features/detail/external_links.h"
#include "platform/url_opener.h"
#include "shared/ui/route_depth_tracker.h"
#include "shared/widgets/toast_queue.h"

#include "features/detail/detail_page_opening.h"
#include "support/fake_detail_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"
#include "support/toast_recorder.h"

using Json = nlohmann::ordered_json;

namespace {

std::optional<domain::Episode> episodeOf(const QList<domain::Episode>& list, const QString& id) {
    for (const domain::Episode& e : list) {
        if (e.id == id)
            return e;
    }
    return std::nullopt;
}

}  // namespace

// The detail page's actions against the fake server: the episode toggles,
// the item's own buttons, the episode shown in place, the external player,
// the links, the similar list and the chapter cards.
class TestDetailActions : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    std::unique_ptr<ProviderScope> _scope;

    ProviderScope& scope() {
        if (!_scope)
            _scope = detail_test::scopeOver(*_world);
        return *_scope;
    }
    std::unique_ptr<DetailPageViewModel> open(const QString& id, double width = 1280) {
        return detail_test::openPage(scope(), id, width);
    }
    static bool loaded(const DetailPageViewModel& page) { return detail_test::loaded(page); }
    int requests(const QString& method, const QString& path) const {
        return detail_test::requestCount(_world->server, method, path);
    }
    // An episode's page with its series' episode list held and loaded.
    struct EpisodePage {
        std::unique_ptr<DetailPageViewModel> page;
        FamilyLease<QString, EpisodesSlot> list;
        std::optional<domain::Episode> episode(const QString& id) const {
            return episodeOf(list->state().value.value_or(QList<domain::Episode>{}), id);
        }
    };
    EpisodePage openEpisodePage() {
        EpisodePage opened;
        opened.page = open(fake_detail::kEpisode);
        opened.list = scope().lease(episodesProvider, fake_detail::kSeries);
        return opened;
    }
    static bool ready(const EpisodePage& opened) {
        return loaded(*opened.page) && opened.list->state().value.has_value();
    }
    // With 200 the server keeps the marks it is sent, answers each with the
    // item's user data and lists the episodes with them, as a real server
    // does; so a page that asks again after a change sees the change.
    void markRoutes(int status) {
        auto marks = std::make_shared<std::map<QString, Json>>();
        for (const char* method : {"POST", "DELETE"}) {
            for (const auto& [path, member] :
                 {std::pair{"/emby/Users/{userId}/PlayedItems/{itemId}", "Played"},
                  std::pair{"/emby/Users/{userId}/FavoriteItems/{itemId}", "IsFavorite"}}) {
                FakeRoute& route = _world->server.on(method, QString::fromLatin1(path));
                if (status != 200) {
                    route.reply(status, Json{{"message", "broken"}});
                    continue;
                }
                const bool set = QByteArrayView(method) == "POST";
                route.handle([marks, key = std::string(member), set](const RecordedRequest& r) {
                    Json& data = (*marks)[r.params.value(QStringLiteral("itemId"))];
                    data[key] = set;
                    Json reply = {{"Played", true}, {"IsFavorite", true}};
                    reply.update(data);
                    return FakeReply::json(200, reply);
                });
            }
        }
        if (status != 200)
            return;
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .handle([marks](const RecordedRequest& r) {
                Json list = fake_detail::episodesOf(r.params.value(QStringLiteral("seriesId")));
                for (Json& episode : list["Items"]) {
                    const auto mark = marks->find(
                        QString::fromStdString(episode["Id"].get<std::string>()));
                    if (mark != marks->end())
                        episode["UserData"].update(mark->second);
                }
                return FakeReply::json(200, list);
            });
    }

private Q_SLOTS:
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        fake_detail::installDetail(_world->server);
        fake_detail::installSeries(_world->server);
        RouteDepthTracker::instance().reset();
    }
    void cleanup() {
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _world.reset();
        UrlOpener::resetOpen();
    }

    // On an episode's page: played posts the mark, the cached row changes
    // the series' list at once (before the server is asked again), and the
    // toast says what was done.
    void episodePlayedToggle() {
        markRoutes(200);
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        EpisodePage opened = openEpisodePage();
        QTRY_VERIFY(ready(opened));
        const QString id = fake_detail::kSeries + QStringLiteral("-s2e3");
        const std::optional<domain::Episode> before = opened.episode(id);
        QVERIFY(before && !before->played);
        const QString episodesPath =
            QStringLiteral("/emby/Shows/") + fake_detail::kSeries + QStringLiteral("/Episodes");
        // The next list reply comes late: what shows before it is the cache's.
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(FakeReply::json(200, fake_detail::episodesOf(fake_detail::kSeries))
                       .withDelay(2000));
        const int listRequests = requests("GET", episodesPath);

        opened.page->toggleEpisodePlayed(QVariant::fromValue(*before));
        QTRY_COMPARE(requests("POST", QStringLiteral("/emby/Users/user-1/PlayedItems/") + id), 1);
        QTRY_VERIFY(opened.episode(id).value_or(domain::Episode{}).played);
        QVERIFY(requests("GET", episodesPath) <= listRequests + 1);
        QTRY_VERIFY(toasts.allShown().contains(QStringLiteral("Mark as Played")));
    }

    // A favourite: the mark is sent and kept, the favourites lists reload
    // and "Add to Favorites" shows.
    void episodeFavoriteToggle() {
        markRoutes(200);
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        EpisodePage opened = openEpisodePage();
        QTRY_VERIFY(ready(opened));
        const QString id = fake_detail::kSeries + QStringLiteral("-s1e2");
        auto favourites = scope().lease(favoriteEpisodesProvider, FavoriteKey{});
        QTRY_VERIFY(!favourites->isLoading());
        const quint64 before = favourites->generation();
        const QString episodesPath =
            QStringLiteral("/emby/Shows/") + fake_detail::kSeries + QStringLiteral("/Episodes");
        const int listRequests = requests("GET", episodesPath);
        // The list's build under way when the server is asked again: a later
        // one is built from that reply.
        std::optional<quint64> buildAsked;
        QObject watching;
        connect(&_world->server, &FakeEmbyServer::requestReceived, &watching,
                [&](const RecordedRequest& r) {
                    if (r.method == "GET" && r.path() == episodesPath)
                        buildAsked = opened.list->generation();
                });
        opened.page->toggleEpisodeFavorite(*opened.episode(id));
        QTRY_COMPARE(requests("POST", QStringLiteral("/emby/Users/user-1/FavoriteItems/") + id), 1);
        QTRY_VERIFY(opened.episode(id).value_or(domain::Episode{}).isFavorite);
        // The favourites lists are asked again.
        QTRY_VERIFY(favourites->generation() > before);
        QTRY_VERIFY(toasts.allShown().contains(QStringLiteral("Add to Favorites")));
        // The list asked again carries the server's mark; the episode keeps it
        // once that reply is in.
        QTRY_VERIFY(requests("GET", episodesPath) > listRequests);
        QVERIFY(buildAsked);
        QTRY_VERIFY(opened.list->generation() > *buildAsked && !opened.list->isLoading());
        QVERIFY(opened.episode(id).value_or(domain::Episode{}).isFavorite);
    }

    // A refusal: the error toast with what would have been done; nothing
    // logged, nothing on the error channel, the list unchanged.
    void episodeToggleRefused() {
        markRoutes(500);
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        EpisodePage opened = openEpisodePage();
        QTRY_VERIFY(ready(opened));
        QSignalSpy posted(&scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture logs;
        const QString id = fake_detail::kSeries + QStringLiteral("-s2e3");
        opened.page->toggleEpisodePlayed(*opened.episode(id));
        QTRY_VERIFY(toasts.allShown().contains(QStringLiteral("Load Failed: Mark as Played")));
        QCOMPARE(posted.size(), 0);
        // The client's own request line aside, the page logs nothing.
        QVERIFY2(!logs.lines().join(u'\n').contains(QStringLiteral("[UI]")),
                 qPrintable(logs.lines().join(u'\n')));
        QVERIFY(!opened.episode(id)->played);
    }

    // The item's own favourite button, or the more menu's entry: the cached
    // item takes the mark before the entry is rebuilt, so the page shows it
    // without waiting for the server's next reply.
    void itemMarkPatchesCache_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("favourite button") << false;
        QTest::newRow("more menu") << true;
    }
    void itemMarkPatchesCache() {
        QFETCH(bool, fromMenu);
        auto page = open(fake_detail::kMovie);
        QTRY_VERIFY(loaded(*page));
        QVERIFY(!page->shown()->isFavorite);
        _world->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .reply(FakeReply::json(200, fake_detail::movieWithVersions(fake_detail::kMovie,
                                                                       QStringLiteral("v5")))
                       .withDelay(1500));
        if (fromMenu)
            page->toggleFavorite();
        else
            page->itemFavoriteChanged();
        QTRY_VERIFY(page->shown()->isFavorite);
        QCOMPARE(page->shown()->etag, "v1");
    }

    // In place: one GET per tap, depth 1; a second episode replaces it;
    // the item's change shows the series again at depth 0; a 500 logs and
    // keeps the series.
    void episodeInPlace() {
        auto page = open(fake_detail::kSeries);
        QTRY_VERIFY(loaded(*page));
        const QString path = QStringLiteral("/emby/Users/user-1/Items/") + fake_detail::kEpisode;
        page->tapEpisode(fake_detail::kEpisode);
        QTRY_VERIFY(page->isInPlace());
        QCOMPARE(requests("GET", path), 1);
        QCOMPARE(RouteDepthTracker::instance().localDepth(), 1);
        page->tapEpisode(fake_detail::kSeasonless);
        QTRY_COMPARE(page->shownItemId(), fake_detail::kSeasonless);
        QCOMPARE(RouteDepthTracker::instance().localDepth(), 1);

        page->itemChanged();
        QVERIFY(!page->isInPlace());
        QCOMPARE(page->shownItemId(), fake_detail::kSeries);
        QCOMPARE(RouteDepthTracker::instance().localDepth(), 0);

        _world->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .reply(500, Json{{"message", "broken"}});
        LogCapture logs;
        page->tapEpisode(QStringLiteral("ep-broken"));
        QTRY_VERIFY(
            logs.lines().join(u'\n').contains(QStringLiteral("获取剧集详情失败: ep-broken")));
        QVERIFY(!page->isInPlace());
        QCOMPARE(page->shownItemId(), fake_detail::kSeries);
        QCOMPARE(RouteDepthTracker::instance().localDepth(), 0);
    }

    // With an episode in place a version is stored under the page's item id.
    void versionInPlace() {
        auto page = open(fake_detail::kSeries);
        QTRY_VERIFY(loaded(*page));
        page->tapEpisode(fake_detail::kMovie);
        QTRY_VERIFY(page->isInPlace());
        page->chooseMediaSource(QStringLiteral("ms-b"));
        ZirvConfig& config = _world->base.settings.config();
        QCOMPARE(config.getString(QStringLiteral("media_source_") + fake_detail::kSeries), "ms-b");
        QVERIFY(!config.containsKey(QStringLiteral("media_source_") + fake_detail::kMovie));
        QCOMPARE(page->selectedSubtitleIndex(), 5);
        // An id the item lacks: the first version's streams decide.
        page->chooseMediaSource(QStringLiteral("ms-unknown"));
        QCOMPARE(page->selectedSubtitleIndex(), 3);
    }

    // The log line names the player and the item; the stored version is
    // the one the player gets.
    void externalPlayer() {
        ExternalPlayerListNotifier& players = scope().read(externalPlayerSettingsProvider);
        ExternalPlayer vlc;
        vlc.id = QStringLiteral("p1");
        vlc.name = QStringLiteral("VLC");
        // A program that exists: the launcher checks.
        vlc.executablePath = QCoreApplication::applicationFilePath();
        players.addPlayer(vlc);
        QStringList started;
        players.setStartProcess([&started](const QString&, const QStringList& args) {
            started << args.join(u' ');
            return ProcessStartResult{true, 1, QString()};
        });
        _world->server.on("POST", QStringLiteral("/emby/Items/{itemId}/PlaybackInfo"))
            .handle([](const RecordedRequest& r) {
                Json body = Json::object();
                Json sources =
                    fake_detail::movieWithVersions(r.params.value("itemId"), "v1")["MediaSources"];
                body["MediaSources"] = sources;
                return FakeReply::json(200, body);
            });
        auto page = open(fake_detail::kMovie);
        QTRY_VERIFY(loaded(*page));
        page->chooseMediaSource(QStringLiteral("ms-b"));
        LogCapture logs;
        page->playExternal(QStringLiteral("p1"));
        QVERIFY(
            logs.lines().join(u'\n').contains(QStringLiteral("外部播放: VLC - The Long Voyage (") +
                                              fake_detail::kMovie + QStringLiteral(")")));
        QTRY_COMPARE(started.size(), 1);
        QVERIFY2(started.first().contains(QStringLiteral("ms-b")), qPrintable(started.first()));
    }

    // Copy puts the link on the clipboard and says so; a web link reaches
    // the opener, another scheme toasts the refusal (the schemes' table is
    // the opener's own test).
    void links() {
        QList<QUrl> opened;
        UrlOpener::setOpen([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        DetailLinkActions actions;
        const QString web = QStringLiteral("https://www.imdb.com/title/tt0000001");
        actions.copy(web);
        QCOMPARE(QGuiApplication::clipboard()->text(), web);
        QCOMPARE(toasts.shown, QStringList{QStringLiteral("Copied")});
        QVERIFY(actions.open(web));
        QCOMPARE(opened, QList<QUrl>{QUrl(web)});
        QVERIFY(!actions.open(QStringLiteral("smb://h/x")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(toasts.allShown(),
                 (QStringList{QStringLiteral("Copied"),
                              QStringLiteral("Failed to open link: Cannot open link: smb://h/x")}));
    }

    // The similar list follows the series of an episode; a change on a card
    // asks the server again; an empty list gives no cards.
    void similar() {
        auto page = open(fake_detail::kEpisode);
        QTRY_VERIFY(loaded(*page));
        QCOMPARE(page->similarId(), fake_detail::kSeries);
        QTRY_COMPARE(page->similarItems().size(), 2);
        const QString path =
            QStringLiteral("/emby/Items/") + fake_detail::kSeries + QStringLiteral("/Similar");
        QCOMPARE(requests("GET", path), 1);
        _world->server.on("GET", QStringLiteral("/emby/Items/{itemId}/Similar"))
            .reply(200, Json{{"Items", Json::array()}, {"TotalRecordCount", 0}});
        page->similarChanged();
        QTRY_COMPARE(requests("GET", path), 2);
        QTRY_COMPARE(page->similarItems().size(), 0);
    }

    // Chapter cards: named ones, at most five, under the count of all the
    // item's named chapters; the picture is the chapter's own with its tag,
    // the placeholder without one; a card plays from its start.
    void chapterCards() {
        auto page = open(fake_detail::kEpisode, 400);
        QTRY_VERIFY(loaded(*page));
        const QVariantList cards = page->chapterCards();
        QCOMPARE(cards.size(), 5);
        QCOMPARE(page->chapterCountText(), "12 chapters");
        const QString first = cards.at(0).toMap().value("imageUrl").toString();
        QVERIFY2(first.contains(QStringLiteral("/Items/") + fake_detail::kEpisode +
                                QStringLiteral("/Images/Chapter/0?")),
                 qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("tag=chap-tag-0")));
        QVERIFY(first.contains(QStringLiteral("maxWidth=160")));
        QCOMPARE(cards.at(1).toMap().value("imageUrl").toString(), QString());
        QCOMPARE(cards.at(2).toMap().value("ticks").toLongLong(), 4'000'000'000);
    }
};

ZIRV_TEST_GUI_MAIN(TestDetailActions, zirv_test::Setup::PathsAndLogger)
#include "tst_detail_actions.moc"
