#include <QTcpServer>
#include <QTest>
#include <memory>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/player_state_providers.h"
#include "features/player/playback/player_progress_controller.h"
#include "shared/widgets/item_actions.h"
#include "shared/widgets/toast_queue.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

using Json = HomeRowsFixture::Json;
using item_actions::Mark;

const QString kMovie = QStringLiteral("m1");
// The rows of the home screen that hold the movie, as the cache keeps them.
const QStringList kRows{QStringLiteral("resume_items_limit=12"), QStringLiteral("next_up"),
                        QStringLiteral("latest_items_all")};

constexpr int64_t kTicksPerMinute = 600'000'000;

// The movie as the cache knows it before the change: a favourite, not
// played, stopped 5 minutes into its 100.
domain::MediaItem movieBefore() {
    domain::MediaItem item = HomeRowsFixture::cachedItem(kMovie, QStringLiteral("e1"));
    item.runtime = 100;
    item.isFavorite = true;
    item.playbackPositionTicks = 5 * kTicksPerMinute;
    item.playedPercentage = 5.0;
    return item;
}

// The marks a reader of the cache sees.
struct Marks {
    bool favorite = false;
    bool played = false;
    std::optional<int64_t> position;
    std::optional<double> percentage;

    static Marks of(const domain::MediaItem& item) {
        return Marks{item.isFavorite, item.isPlayed, item.playbackPositionTicks,
                     item.playedPercentage};
    }
    QString text() const {
        return QStringLiteral("favorite=%1 played=%2 position=%3 percentage=%4")
            .arg(favorite)
            .arg(played)
            .arg(position ? QString::number(*position) : QStringLiteral("none"))
            .arg(percentage ? QString::number(*percentage) : QStringLiteral("none"));
    }
};

// An address where nothing listens.
QString deadAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/emby").arg(port);
}

}  // namespace

// A mark changed in the app (the favourite and played buttons, the menu's
// favourite row, the player's stop report) stays in the cache file once the
// server has it: after a restart with the server gone, the cached item and
// the cached home rows show it. A mark the server refused leaves the cache
// as it was.
class TestKeptMarks : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    std::unique_ptr<TestClock> _toastClock;
    std::unique_ptr<ToastQueue> _toasts;

    ProviderScope& scope() { return _world->scope(); }

    void seed() {
        const domain::MediaItem movie = movieBefore();
        resultOf(_world->database->cacheMediaItem(movie.id, movie.toJsonText(), movie.name,
                                                  QStringLiteral("srv-a"),
                                                  domain::mediaTypeName(movie.type)));
        for (const QString& row : kRows)
            _world->storeItems(row, {HomeRowsFixture::cachedItem(QStringLiteral("other")), movie});
    }

    // What the app does when the user makes the change; the server answers `status`.
    void change(const QString& kind, int status) {
        FakeEmbyServer& server = _world->server;
        const Json answer = Json{{"IsFavorite", kind != u"played"}, {"Played", kind == u"played"}};
        server.on("DELETE", "/emby/Users/{userId}/FavoriteItems/{itemId}").reply(status, answer);
        server.on("POST", "/emby/Users/{userId}/PlayedItems/{itemId}").reply(status, answer);
        server.on("POST", "/emby/Sessions/Playing/Stopped").reply(FakeReply::empty(status));
        const ItemActionServices services = ItemActionServices::fromScope(scope(), *_toasts);
        QObject button;
        if (kind == u"favourite button") {
            resultOf(item_actions::toggleMark(services, &button, Mark::favorite, kMovie, true, {}));
        } else if (kind == u"menu favourite") {
            resultOf(item_actions::toggleFavoriteFromMenu(services, PageGuard(&button), kMovie,
                                                          true, {}));
        } else if (kind == u"played button") {
            resultOf(item_actions::toggleMark(services, &button, Mark::played, kMovie, false, {}));
        } else {
            // Stopped 60 minutes into the 100.
            scope().read(playbackStateProvider).updateDuration(std::chrono::minutes(100));
            PlayerProgressController progress(scope(), *_world->api, _world->base.clock, kMovie);
            resultOf(progress.reportPlaybackStoppedToApi(QStringLiteral("source-1"),
                                                         QStringLiteral("session-1"),
                                                         60 * kTicksPerMinute));
        }
    }

    // The app again, over the same file, with the server gone.
    void restartWithoutServer() {
        _world->endScope();
        const QString file = _world->database->filePath();
        _world->database = std::make_shared<AppDatabase>(_world->context, file);
        _world->database->setClock([now = _world->databaseNow] {
            return ZirvDateTime::fromMillisecondsSinceEpoch(*now, true);
        });
        EmbyApiOptions options;
        options.deviceId = QStringLiteral("device-1");
        options.clock = &_world->base.clock;
        options.random = &_world->base.random;
        options.maxRetries = 0;
        _world->api = std::make_shared<EmbyApi>(deadAddress(), options);
        _world->signIn(QStringLiteral("user-1"));
    }

private Q_SLOTS:
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        _toastClock = std::make_unique<TestClock>();
        _toasts = std::make_unique<ToastQueue>(*_toastClock);
    }
    void cleanup() {
        _world.reset();
        _toasts.reset();
    }

    void marksHoldAfterARestartWithoutTheServer_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("played");
        QTest::addColumn<qint64>("position");  // -1: none
        QTest::addColumn<double>("percentage");  // -1: none
        const qint64 before = 5 * kTicksPerMinute;
        QTest::newRow("favourite button, accepted")
            << "favourite button" << 200 << false << false << before << 5.0;
        QTest::newRow("menu favourite, accepted")
            << "menu favourite" << 200 << false << false << before << 5.0;
        // Marked played, the item starts again from its beginning.
        QTest::newRow("played button, accepted")
            << "played button" << 200 << true << true << qint64(-1) << -1.0;
        QTest::newRow("stop position, accepted")
            << "stop" << 204 << true << false << qint64(60 * kTicksPerMinute) << 60.0;
        QTest::newRow("favourite button, refused")
            << "favourite button" << 500 << true << false << before << 5.0;
        QTest::newRow("menu favourite, refused")
            << "menu favourite" << 500 << true << false << before << 5.0;
        QTest::newRow("played button, refused")
            << "played button" << 500 << true << false << before << 5.0;
        QTest::newRow("stop position, refused")
            << "stop" << 500 << true << false << before << 5.0;
    }
    void marksHoldAfterARestartWithoutTheServer() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, favorite);
        QFETCH(bool, played);
        QFETCH(qint64, position);
        QFETCH(double, percentage);
        const Marks expected{favorite, played,
                             position < 0 ? std::nullopt : std::optional<int64_t>(position),
                             percentage < 0 ? std::nullopt : std::optional<double>(percentage)};
        seed();
        change(kind, status);
        QCOMPARE(_world->server.requestCount(), 1);

        restartWithoutServer();
        const std::optional<cache::MediaItem> row =
            resultOf(_world->database->getMediaItem(kMovie, QStringLiteral("srv-a")));
        QVERIFY(row);
        QCOMPARE(Marks::of(domain::MediaItem::fromJsonText(row->jsonData.toStdString())).text(),
                 expected.text());
        for (const QString& rowBase : kRows) {
            const QList<domain::MediaItem> items = _world->storedItems(rowBase);
            QCOMPARE(HomeRowsFixture::idsOf(items), QStringList({"other", kMovie}));
            QCOMPARE(Marks::of(items.at(1)).text(), expected.text());
            // The other item of the row is as it was.
            QCOMPARE(Marks::of(items.at(0)).text(), Marks{}.text());
        }
        // The continue-watching row shows it from the cache, the server being gone.
        ResumeItemsNotifier& resume = scope().read(resumeItemsProvider);
        QVERIFY(HomeRowsFixture::waitUntil([&] { return !resume.isLoading(); }));
        QVERIFY(resume.currentList());
        QCOMPARE(HomeRowsFixture::idsOf(*resume.currentList()), QStringList({"other", kMovie}));
        QCOMPARE(Marks::of(resume.currentList()->at(1)).text(), expected.text());
    }
};

ZIRV_TEST_MAIN(TestKeptMarks)
#include "tst_kept_marks.moc"
