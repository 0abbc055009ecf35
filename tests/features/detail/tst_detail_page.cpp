#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include <QCoro/QCoroTimer>
#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/item_detail_provider.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/series_detail_providers.h"
#include "core/utils/zirv_config.h"
#include "features/detail/detail_page_view_model.h"
#include "features/detail/dominant_color.h"
#include "features/detail/library_resolver.h"
#include "features/detail/poster_background.h"
#include "features/detail/selector_models.h"
#include "shared/ui/route_depth_tracker.h"
#include "shared/widgets/toast_queue.h"

#include "features/detail/detail_page_opening.h"
#include "support/fake_detail_routes.h"
#include "support/fake_items_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;

namespace {

// What reached the player: every request, in order.
class RecordingLauncher final : public PlaybackLauncher {
public:
    QList<PlaybackOpenRequest> opened;
    QStringList prefetched;

    std::optional<QFuture<domain::PlaybackInfo>> prefetch(const QString& itemId) override {
        prefetched << itemId;
        return std::nullopt;
    }
    // Each open takes this long (the player window's start).
    int openMs = 0;

    QCoro::Task<> open(PlaybackOpenRequest request) override {
        opened << request;
        if (openMs > 0) {
            QTimer starting;
            starting.setSingleShot(true);
            starting.start(openMs);
            co_await starting;
        }
    }
};

Json views() {
    const auto view = [](const char* id, const char* name, const char* type) {
        return Json{{"Name", name},
                    {"ServerId", "fake-server-id"},
                    {"Id", id},
                    {"Type", "CollectionFolder"},
                    {"CollectionType", type},
                    {"IsFolder", true},
                    {"ImageTags", Json::object()}};
    };
    return Json{{"Items", Json::array({view("view-1", "Movies", "movies"),
                                       view("view-2", "Shows", "tvshows")})},
                {"TotalRecordCount", 2}};
}

// A poster whose lower half is mostly `lower`.
QByteArray posterPng(const QColor& lower) {
    QImage image(400, 600, QImage::Format_RGB32);
    image.fill(QColor(220, 220, 40));
    QPainter p(&image);
    p.fillRect(0, 300, 400, 300, lower);
    p.fillRect(0, 300, 60, 300, QColor(10, 200, 90));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int imageRequests(const FakeEmbyServer& server) {
    int n = 0;
    for (const RecordedRequest& r : server.requests()) {
        if (r.path().contains(QStringLiteral("/Images/Primary")))
            ++n;
    }
    return n;
}

}  // namespace

class TestDetailPage : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    std::shared_ptr<RecordingLauncher> _launcher;
    std::unique_ptr<ProviderScope> _scope;

    ProviderScope& scope() {
        if (!_scope) {
            _scope = _world->base.makeScope({databaseProvider.overrideWith(_world->database),
                                             serverIdContextProvider.overrideWith(_world->context),
                                             embyApiProvider.overrideWith(_world->api),
                                             playbackLauncherProvider.overrideWith(_launcher)});
        }
        return *_scope;
    }
    ZirvConfig& config() { return _world->base.settings.config(); }

    std::unique_ptr<DetailPageViewModel> open(const QString& id, double width = 1280) {
        return detail_test::openPage(scope(), id, width);
    }
    static bool loaded(const DetailPageViewModel& page) { return detail_test::loaded(page); }
    static QString etagOf(const DetailPageViewModel& page) {
        return page.hasItem() ? page.shown()->etag.value_or(QString()) : QString();
    }
    QByteArray settingsFile() {
        QFile file(_world->base.settings.file());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void setDisplay(bool poster, bool logo, bool posterBackground) {
        DisplaySettingsNotifier& display = scope().read(displaySettingsProvider);
        resultOf(display.setShowPoster(poster));
        resultOf(display.setShowLogoAsTitle(logo));
        resultOf(display.setUsePosterAsDetailBackground(posterBackground));
    }

private Q_SLOTS:
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        _launcher = std::make_shared<RecordingLauncher>();
        fake_detail::installDetail(_world->server);
        _world->server.on("GET", QStringLiteral("/emby/Users/{userId}/Views")).reply(200, views());
    }
    void cleanup() {
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _world.reset();
    }

    // After the first frame the first version is chosen, not stored; a pick
    // is stored and shown before the first frame of the next visit.
    void versions() {
        const QString key = QStringLiteral("media_source_") + fake_detail::kMovie;
        auto page = open(fake_detail::kMovie);
        QTRY_VERIFY(loaded(*page));
        QTRY_COMPARE(page->chosenMediaSourceId(), "ms-a");
        QVERIFY(page->showVersionSelector());
        QVERIFY(!config().containsKey(key));
        QVERIFY(!settingsFile().contains(key.toUtf8()));

        page->chooseMediaSource(QStringLiteral("ms-b"));
        QCOMPARE(config().getString(key), "ms-b");
        QVERIFY(settingsFile().contains(QByteArray("\"" + key.toUtf8() + "\": \"ms-b\"")));
        // The subtitle decided again for that version: its default stream.
        QCOMPARE(page->selectedSubtitleIndex(), 5);
        page.reset();

        auto again = std::make_unique<DetailPageViewModel>(scope());
        again->setItemId(fake_detail::kMovie);
        again->start();
        QCOMPARE(again->chosenMediaSourceId(), "ms-b");
        QTRY_VERIFY(loaded(*again));
        QCOMPARE(again->selectedSource().value<domain::MediaSource>().id, "ms-b");
    }

    // A remembered version that is gone: no check mark, both selectors use
    // the first source.
    void rememberedVersionGone() {
        config().setString(QStringLiteral("media_source_") + fake_detail::kMovie,
                           QStringLiteral("ms-gone"));
        auto page = open(fake_detail::kMovie);
        QTRY_VERIFY(loaded(*page));
        QCOMPARE(page->chosenMediaSourceId(), "ms-gone");
        QCOMPARE(page->selectedSource().value<domain::MediaSource>().id, "ms-a");
        const auto streams = page->subtitleStreams().value<MediaStreamList>().items;
        QCOMPARE(streams.size(), 2);
        QCOMPARE(streams.at(1).index, 4);

        MediaSourceMenuModel menu;
        menu.setMediaSourcesVariant(page->mediaSources());
        menu.setSelectedSourceVariant(page->selectedSource());
        menu.setSelectedId(page->chosenMediaSourceId());
        QCOMPARE(menu.rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QVERIFY(!menu.data(menu.index(row), MediaSourceMenuModel::CheckedRole).toBool());
        QCOMPARE(menu.currentText(), "1080p");
    }

    // A pick survives the server's second reply for the same item, on the
    // desktop panel and on the phone's action row alike.
    void subtitlePickSurvivesSecondReply_data() {
        QTest::addColumn<double>("width");
        QTest::newRow("desktop") << 1280.0;
        QTest::newRow("phone") << 400.0;
    }
    void subtitlePickSurvivesSecondReply() {
        QFETCH(double, width);
        {
            auto first = open(fake_detail::kMovie);
            QTRY_COMPARE(etagOf(*first), "v1");  // fetched and cached
        }
        // The entry goes with its last page; the next visit reads the cache,
        // and the refresh's reply comes after the pick.
        QTRY_VERIFY(!scope().read(itemDetailProvider).has(fake_detail::kMovie));
        _world->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .reply(FakeReply::json(200, fake_detail::movieWithVersions(fake_detail::kMovie,
                                                                       QStringLiteral("v2")))
                       .withDelay(300));
        auto page = open(fake_detail::kMovie, width);
        QTRY_COMPARE(etagOf(*page), "v1");  // from the cache
        QCOMPARE(page->selectedSubtitleIndex(), 3);
        page->chooseSubtitle(4);
        QTRY_COMPARE(etagOf(*page), "v2");  // the background refresh's reply
        QCOMPARE(page->selectedSubtitleIndex(), 4);
    }

    // "Close Subtitle" survives a rebuild; a new version, or a reply without
    // the chosen stream, applies the default rule.
    void subtitleRebuilds() {
        auto page = open(fake_detail::kMovie);
        QTRY_COMPARE(etagOf(*page), "v1");
        page->chooseSubtitle(-1);
        ItemDetailSlot& slot = scope().read(itemDetailProvider).read(fake_detail::kMovie);
        const quint64 before = slot.generation();
        scope().read(itemDetailProvider).invalidate(fake_detail::kMovie);
        QCOMPARE(slot.generation(), before + 1);
        QTRY_VERIFY(!slot.isLoading());
        QTRY_COMPARE(etagOf(*page), "v2");
        QCOMPARE(page->selectedSubtitleIndex(), -1);

        page->chooseSubtitle(4);
        page->chooseMediaSource(QStringLiteral("ms-b"));
        QCOMPARE(page->selectedSubtitleIndex(), 5);
        page->chooseMediaSource(QStringLiteral("ms-a"));
        QCOMPARE(page->selectedSubtitleIndex(), 3);

        // The next reply's first version lacks the English stream chosen.
        _world->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .reply(200, fake_detail::movieWithVersions(fake_detail::kMovie, "v9", false));
        scope().read(detailRefreshGateProvider).reset();
        scope().read(itemDetailProvider).invalidate(fake_detail::kMovie);
        QTRY_COMPARE(etagOf(*page), "v9");
        // "auto" without a default stream: the first one, Chinese.
        QCOMPARE(page->selectedSubtitleIndex(), 4);
    }

    // An episode: the 480 x 270 panel, the series name over the episode
    // line, the run-time chip only and no logo even with the setting on.
    void episode() {
        setDisplay(true, true, false);
        auto page = open(fake_detail::kEpisode);
        QTRY_VERIFY(loaded(*page));
        QCOMPARE(page->posterWidth(), 480);
        QCOMPARE(page->posterHeight(), 270);
        QCOMPARE(page->titleText(), "Harbour Lights");
        QCOMPARE(page->episodeLine(), "S2E5 · The Crossing");
        QVERIFY(page->runtimeOnlyMeta());
        QVERIFY(page->showLogoAsTitle());
        QVERIFY(!page->showsLogo());
        QCOMPARE(page->ownerId(), fake_detail::kSeries);
        QCOMPARE(page->seasonNumber(), 2);

        auto seasonless = open(fake_detail::kSeasonless);
        QTRY_VERIFY(loaded(*seasonless));
        QCOMPARE(seasonless->episodeLine(), "E5 · The Crossing");
    }

    // 12 chapters give 8 chips; the one without a start shows 00:00 and
    // plays from 0.
    void chapters() {
        auto page = open(fake_detail::kEpisode);
        QTRY_VERIFY(loaded(*page));
        const QVariantList chips = page->chapterChips();
        QCOMPARE(chips.size(), 8);
        const QVariantMap fourth = chips.at(3).toMap();
        QCOMPARE(fourth.value("time").toString(), "00:00");
        QCOMPARE(fourth.value("ticks").toLongLong(), 0);
        page->tapChapter(fourth.value("ticks").toLongLong());
        QTRY_COMPARE(_launcher->opened.size(), 1);
        QCOMPARE(_launcher->opened.first().itemId, fake_detail::kEpisode);
        QCOMPARE(_launcher->opened.first().startPositionTicks, 0);
        // The playback information is asked for ahead, by the scope's prefetcher.
        QVERIFY(_launcher->opened.first().prefetchFuture);
        QTRY_COMPARE(_world->requestsTo(QStringLiteral("/emby/Items/") + fake_detail::kEpisode +
                                        QStringLiteral("/PlaybackInfo")),
                     1);
    }

    // Play hands the chosen source and a subtitle index of 0 or more over.
    void play() {
        auto page = open(fake_detail::kMovie);
        QTRY_VERIFY(loaded(*page));
        page->chooseMediaSource(QStringLiteral("ms-b"));
        page->play();
        QTRY_COMPARE(_launcher->opened.size(), 1);
        const PlaybackOpenRequest& first = _launcher->opened.at(0);
        QCOMPARE(first.itemId, fake_detail::kMovie);
        QCOMPARE(first.mediaSourceId, "ms-b");
        QCOMPARE(first.subtitleStreamIndex, 5);
        QVERIFY(first.mediaItem);

        page->chooseSubtitle(-1);
        page->play();
        QTRY_COMPARE(_launcher->opened.size(), 2);
        QVERIFY(!_launcher->opened.at(1).subtitleStreamIndex);
    }

    // A series plays the episode selectLikelyEpisode picks, from its own
    // position, without the page's choices; presses while the launch is
    // under way are dropped; a series without episodes plays nothing.
    void seriesPlay() {
        Json list = Json::object();
        list["Items"] = Json::array({fake_items::episode(3, QStringLiteral("ep-3")),
                                     fake_items::episode(1, QStringLiteral("ep-1")),
                                     fake_items::episode(2, QStringLiteral("ep-2"))});
        list["TotalRecordCount"] = 3;
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, list);
        _launcher->openMs = 200;
        auto page = open(fake_detail::kSeries);
        QTRY_VERIFY(loaded(*page));
        page->play();
        QTRY_COMPARE(_launcher->opened.size(), 1);
        page->play();  // while the first launch is under way
        QVERIFY(page->isPlayBusy());
        QTRY_VERIFY(!page->isPlayBusy());
        QCOMPARE(_launcher->opened.size(), 1);
        const PlaybackOpenRequest& request = _launcher->opened.first();
        QCOMPARE(request.itemId, "ep-3");  // in progress
        QCOMPARE(request.startPositionTicks, 30'000'000);
        QCOMPARE(request.seriesId, "series-1");
        QCOMPARE(request.episodeNumber, 3);
        QVERIFY(!request.mediaSourceId && !request.subtitleStreamIndex);

        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, Json{{"Items", Json::array()}, {"TotalRecordCount", 0}});
        LogCapture log;
        page->play();
        QTRY_COMPARE(
            log.linesContaining(QStringLiteral("系列无可用剧集: ") + fake_detail::kSeries).size(),
            1);
        QTRY_VERIFY(!page->isPlayBusy());
        QCOMPARE(_launcher->opened.size(), 1);
    }

    // A series without episodes shows the error toast.
    void seriesWithoutEpisodesToast() {
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, Json{{"Items", Json::array()}, {"TotalRecordCount", 0}});
        auto page = open(fake_detail::kSeries);
        QTRY_VERIFY(loaded(*page));
        page->play();
        QTRY_COMPARE(ToastQueue::instance().message(), "Unable to get episode list");
        QVERIFY(_launcher->opened.isEmpty());
    }

    // The page closed while its play asked for the episodes: the request
    // is cancelled, nothing plays, nothing is shown or logged as a failure.
    void seriesPlayOfAClosedPage() {
        const QString episodes =
            QStringLiteral("/emby/Shows/") + fake_detail::kSeries + QStringLiteral("/Episodes");
        auto page = open(fake_detail::kSeries);
        QTRY_VERIFY(loaded(*page));
        // The play label's list first.
        QTRY_COMPARE(_world->requestsTo(episodes), 1);
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(FakeReply::hanging());
        const int asked = _world->requestsTo(episodes);
        LogCapture log;
        QSignalSpy toasts(&ToastQueue::instance(), &ToastQueue::waitingChanged);
        const int shownBefore = ToastQueue::instance().serial();
        page->play();
        QTRY_COMPARE(_world->requestsTo(QStringLiteral("/emby/Shows/") + fake_detail::kSeries +
                                        QStringLiteral("/Episodes")),
                     asked + 1);
        page.reset();
        QTRY_COMPARE(HomeRowsFixture::cancelledRequestsTo(log, QStringLiteral("/Shows/") +
                                                                   fake_detail::kSeries +
                                                                   QStringLiteral("/Episodes")),
                     1);
        QTest::qWait(50);
        QVERIFY(_launcher->opened.isEmpty());
        QVERIFY(log.linesContaining(QStringLiteral("播放失败")).isEmpty());
        QCOMPARE(ToastQueue::instance().serial(), shownBefore);
        QCOMPARE(toasts.size(), 0);
    }

    // A series' play label resumes while one of its episodes is in progress.
    void seriesPlayLabel() {
        fake_detail::installSeries(_world->server);
        auto page = open(fake_detail::kSeries);
        QTRY_VERIFY(loaded(*page));
        QTRY_COMPARE(page->playTextId(), "detailResume");

        page.reset();
        QTRY_VERIFY(!scope().read(episodesProvider).has(fake_detail::kSeries));

        // Watched to the end elsewhere: the next visit shows the rows, then
        // the refreshed list, and the label follows.
        Json list = fake_detail::episodesOf(fake_detail::kSeries);
        for (Json& episode : list["Items"]) {
            episode["UserData"]["Played"] = true;
            episode["UserData"]["PlaybackPositionTicks"] = 0;
        }
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, list);
        _world->base.clock.advance(15'000);
        auto again = open(fake_detail::kSeries);
        QTRY_COMPARE(again->playTextId(), "shortcutSpecialPlay");
    }

    // An item whose parent is a library opens it at once; one in a folder
    // opens the fallback and the resolver answers the first ancestor with a
    // collection type; a failed ancestors request ends in the fallback.
    void genreTaps() {
        LibrariesNotifier& libraries = scope().read(librariesProvider);
        QTRY_VERIFY(libraries.currentList() && libraries.currentList()->size() == 2);
        LogCapture log;

        auto movie = open(fake_detail::kMovie);
        QTRY_VERIFY(loaded(*movie));
        QSignalSpy direct(movie.get(), &DetailPageViewModel::filteredLibraryRequested);
        movie->tapGenre(QStringLiteral("Drama"));
        QCOMPARE(direct.size(), 1);
        QCOMPARE(direct.at(0).at(0).toMap().value("id").toString(), "view-1");
        QCOMPARE(direct.at(0).at(1).toString(), "Drama");
        QCOMPARE(direct.at(0).at(2).toStringList(), QStringList{"Drama"});
        QVERIFY(!direct.at(0).at(4).value<QObject*>());

        auto inFolder = open(fake_detail::kFolderItem);
        QTRY_VERIFY(loaded(*inFolder));
        QSignalSpy folder(inFolder.get(), &DetailPageViewModel::filteredLibraryRequested);
        inFolder->tapStudio(QStringLiteral("Warner Bros."));
        QCOMPARE(folder.size(), 1);
        QCOMPARE(folder.at(0).at(0).toMap().value("id").toString(), "folder-1");
        QCOMPARE(folder.at(0).at(0).toMap().value("collectionType").toString(), "movies");
        QCOMPARE(folder.at(0).at(3).toStringList(), QStringList{"Warner Bros."});
        auto* resolver = qobject_cast<LibraryResolver*>(folder.at(0).at(4).value<QObject*>());
        QVERIFY(resolver);
        QSignalSpy resolved(resolver, &LibraryResolver::resolved);
        resolver->resolve();
        QTRY_COMPARE(resolved.size(), 1);
        QCOMPARE(resolver->library().value("id").toString(), "lib-films");
        QCOMPARE(log.linesContaining(QStringLiteral("类型/出品跳转: Ancestors 定位 item=") +
                                     fake_detail::kFolderItem +
                                     QStringLiteral(", parentId=folder-1, lib=lib-films Films "
                                                    "(movies)"))
                     .size(),
                 1);

        auto broken = open(fake_detail::kBrokenItem);
        QTRY_VERIFY(loaded(*broken));
        QSignalSpy failing(broken.get(), &DetailPageViewModel::filteredLibraryRequested);
        broken->tapGenre(QStringLiteral("Drama"));
        auto* fallback = qobject_cast<LibraryResolver*>(failing.at(0).at(4).value<QObject*>());
        QVERIFY(fallback);
        QSignalSpy answered(fallback, &LibraryResolver::resolved);
        fallback->resolve();
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(fallback->library().value("id").toString(), "folder-2");
        QCOMPARE(log.linesContaining(QStringLiteral("类型/出品跳转: Ancestors 查询失败 ") +
                                     fake_detail::kBrokenItem)
                     .size(),
                 1);
        QCOMPARE(log.linesContaining(
                        QStringLiteral("类型/出品跳转: 兜底 parentId=folder-2 collectionName=null"))
                     .size(),
                 1);
    }

    // The poster colour at phone width with the setting on: clamped,
    // stored under id_tag as an integer, read back without the poster.
    void posterColour_data() {
        QTest::addColumn<double>("lightness");
        QTest::addColumn<double>("expected");
        QTest::newRow("dark poster") << 0.05 << 0.15;
        QTest::newRow("light poster") << 0.8 << 0.35;
    }
    void posterColour() {
        QFETCH(double, lightness);
        QFETCH(double, expected);
        const QColor lower = QColor::fromHslF(0.08f, 0.7f, float(lightness));
        _world->server.on("GET", QStringLiteral("/emby/Items/{itemId}/Images/Primary"))
            .reply(FakeReply::raw(200, posterPng(lower), "image/png"));
        config().setString(QStringLiteral("dominant_colors"), QStringLiteral("{\"a\":\"x\"}"));
        const domain::MediaItem item{.id = QStringLiteral("m1"),
                                     .name = QStringLiteral("M"),
                                     .type = domain::MediaType::movie,
                                     .imageTag = QStringLiteral("t1")};

        auto state = std::make_unique<PosterBackgroundState>(scope());
        QSignalSpy reported(state.get(), &PosterBackgroundState::colorReported);
        state->setMediaItem(item);
        QTRY_COMPARE(state->finishedAttempts(), 1);
        QCOMPARE(reported.size(), 1);
        const QColor colour = state->backgroundColor();
        QVERIFY(qAbs(colour.lightnessF() - expected) < 0.005);
        QVERIFY(qAbs(colour.hslHueF() - lower.toRgb().hslHueF()) < 0.01);
        QVERIFY(qAbs(colour.hslSaturationF() - lower.toRgb().hslSaturationF()) < 0.02);
        // The cache that held a text value now holds only the new key.
        const QString stored = config().getString(QStringLiteral("dominant_colors")).value();
        QCOMPARE(stored, QStringLiteral("{\"m1_t1\":%1}").arg(quint32(colour.rgba())));

        // A reopen reads the cache and asks for no poster.
        _world->server.clearRequests();
        auto reopened = std::make_unique<PosterBackgroundState>(scope());
        QSignalSpy again(reopened.get(), &PosterBackgroundState::colorReported);
        reopened->setMediaItem(item);
        QCOMPARE(again.size(), 1);
        QCOMPARE(reopened->backgroundColor().rgba(), colour.rgba());
        QTest::qWait(50);
        QCOMPARE(imageRequests(_world->server), 0);

        // A new tag adds a key and keeps the old one.
        reopened->setMediaItem(item.copyWith([](auto& i) { i.imageTag = QStringLiteral("t2"); }));
        QTRY_COMPARE(reopened->finishedAttempts(), 2);
        const QHash<QString, qint64> map =
            dominant_color::readCache(config().getString(QStringLiteral("dominant_colors")));
        QVERIFY(map.contains(QStringLiteral("m1_t1")));
        QVERIFY(map.contains(QStringLiteral("m1_t2")));
    }

    // A colour that arrives after the section moved on to another item, or
    // after it went, is neither applied nor stored.
    void lateColourDropped() {
        _world->server.on("GET", QStringLiteral("/emby/Items/{itemId}/Images/Primary"))
            .reply(FakeReply::raw(200, posterPng(QColor(40, 90, 160)), "image/png").withDelay(300));
        auto state = std::make_unique<PosterBackgroundState>(scope());
        QSignalSpy reported(state.get(), &PosterBackgroundState::colorReported);
        state->setMediaItem(
            domain::MediaItem{.id = QStringLiteral("slow"), .imageTag = QStringLiteral("t1")});
        state->setMediaItem(domain::MediaItem{.id = QStringLiteral("next")});
        QTRY_COMPARE(state->finishedAttempts(), 1);
        QCOMPARE(reported.size(), 0);
        QCOMPARE(state->backgroundColor().rgba(), 0xFF151515u);
        QVERIFY(!config().containsKey(QStringLiteral("dominant_colors")));

        auto gone = std::make_unique<PosterBackgroundState>(scope());
        gone->setMediaItem(
            domain::MediaItem{.id = QStringLiteral("slow2"), .imageTag = QStringLiteral("t1")});
        QTRY_COMPARE(imageRequests(_world->server), 2);
        gone.reset();
        QTest::qWait(500);
        QVERIFY(!config().containsKey(QStringLiteral("dominant_colors")));
    }

    // Without a primary tag nothing is asked and the colour stays.
    void posterWithoutTag() {
        auto state = std::make_unique<PosterBackgroundState>(scope());
        QSignalSpy reported(state.get(), &PosterBackgroundState::colorReported);
        state->setMediaItem(domain::MediaItem{.id = QStringLiteral("m2")});
        QTest::qWait(50);
        QCOMPARE(reported.size(), 0);
        QCOMPARE(state->backgroundColor().rgba(), 0xFF151515u);
        QCOMPARE(imageRequests(_world->server), 0);
    }

    // A colour the poster gives goes back to 0xFF151515 after the frame that
    // follows switching the setting off; while it is off, reports are ignored.
    void backgroundSettingOff() {
        setDisplay(true, false, true);
        auto page = open(fake_detail::kMovie, 400);
        QTRY_VERIFY(loaded(*page));
        QVERIFY(page->phoneFrame());
        page->reportBackdropColor(QColor(0xFF203040));
        QCOMPARE(page->backgroundColor().rgba(), 0xFF203040u);

        DisplaySettingsNotifier& display = scope().read(displaySettingsProvider);
        resultOf(display.setUsePosterAsDetailBackground(false));
        QCOMPARE(page->backgroundColor().rgba(), 0xFF203040u);  // not within the frame
        QTRY_COMPARE(page->backgroundColor().rgba(), 0xFF151515u);
        page->reportBackdropColor(QColor(0xFF506070));
        QCOMPARE(page->backgroundColor().rgba(), 0xFF151515u);
    }

    // An episode tapped on a series page shows in place; back shows the
    // series again, a second back closes the page. A second episode replaces
    // the first at the same depth.
    void episodeInPlace() {
        RouteDepthTracker::instance().reset();
        auto page = open(fake_detail::kSeries);
        QTRY_VERIFY(loaded(*page));
        QSignalSpy top(page.get(), &DetailPageViewModel::scrollToTopRequested);
        QSignalSpy closing(page.get(), &DetailPageViewModel::closeRequested);
        page->tapEpisode(fake_detail::kEpisode);
        QTRY_VERIFY(page->isInPlace());
        QCOMPARE(page->shownItemId(), fake_detail::kEpisode);
        QCOMPARE(page->itemId(), fake_detail::kSeries);
        QCOMPARE(top.size(), 1);
        QCOMPARE(RouteDepthTracker::instance().localDepth(), 1);

        page->tapEpisode(fake_detail::kSeasonless);
        QTRY_COMPARE(page->shownItemId(), fake_detail::kSeasonless);
        QCOMPARE(RouteDepthTracker::instance().localDepth(), 1);

        page->back();
        QVERIFY(!page->isInPlace());
        QCOMPARE(page->shownItemId(), fake_detail::kSeries);
        QCOMPARE(RouteDepthTracker::instance().localDepth(), 0);
        QCOMPARE(closing.size(), 0);
        page->back();
        QCOMPARE(closing.size(), 1);
    }

    // The server's removal of this item reloads it; of another, nothing.
    void removal() {
        auto page = open(fake_detail::kMovie);
        QTRY_COMPARE(etagOf(*page), "v1");
        scope().read(itemRemovedProvider).emit(QStringLiteral("another"));
        QTest::qWait(30);
        QCOMPARE(etagOf(*page), "v1");
        resultOf(_world->database->deleteMediaItemById(fake_detail::kMovie));
        scope().read(itemRemovedProvider).emit(fake_detail::kMovie);
        QTRY_COMPARE(etagOf(*page), "v2");
    }
};

ZIRV_TEST_GUI_MAIN(TestDetailPage, zirv_test::Setup::PathsAndLogger)
#include "tst_detail_page.moc"
