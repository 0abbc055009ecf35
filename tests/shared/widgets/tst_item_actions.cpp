/*
 * Runs the actions behind the shared buttons and menus against a local fake server and checks what
 * they leave behind. init builds a new server, client, toast queue, error channel and set of
 * recording helpers for each test, and services() bundles them for the action. A test sets up its
 * replies first, then either runs the returned task to its end with finish() or holds it in a
 * PendingTask while it destroys the page or button. Only then does it read the requests, toasts,
 * log lines and change counters.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/external_player_stream_source.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/settings/external_player_list_notifier.h"
#include "shared/widgets/item_actions.h"
#include "shared/widgets/toast_queue.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;
using item_actions::Mark;

namespace {

// The player as the menu reaches it, recording what it was asked to play.
class RecordingStarter final : public PlaybackLauncher {
public:
    // Requests in the order they were asked for, including those whose start then failed.
    QList<PlaybackOpenRequest> opens;
    // When set, open() throws after recording, which lets a test reach the error path that follows
    // a successful search.
    bool fails = false;

    // Reports that nothing was fetched in advance, so a caller has to carry on without a prepared
    // result.
    std::optional<QFuture<domain::PlaybackInfo>> prefetch(const QString&) override {
        return std::nullopt;
    }
    // The request is taken by value so that the coroutine owns it. Because the body is a
    // coroutine, the throw is stored in the task and reaches whoever awaits it, not the code that
    // merely makes the call.
    QCoro::Task<> open(PlaybackOpenRequest request) override {
        opens.append(request);
        if (fails)
            throw std::runtime_error("the player window would not start");
        co_return;
    }
};

// One episode of a season, as GET /Users/{id}/Items/{id} and the season's list give it.
Json episode(const QString& id, int index, const QString& name) {
    // The JSON library knows std::string but not QString, hence the conversions. Season and series
    // are the same for all episodes, so only id, number and name tell them apart.
    return Json{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", "Episode"},
                {"IndexNumber", index},   {"ParentIndexNumber", 1},     {"ParentId", "season-1"},
                {"SeasonId", "season-1"}, {"SeriesId", "series-1"},     {"SeriesName", "The Show"}};
}

}  // namespace

// What the shared buttons and menus do once pressed, against the fake server:
// the requests sent, the change actions run, the toasts, the log and the
// error channel, and their silence once the page that asked has gone.
class TestItemActions : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeEmbyServer> _server;
    // Shared, because the service bundle and running actions hold the client too and may outlast
    // the fixture's own reference.
    std::shared_ptr<EmbyApi> _api;
    // Declared before the toast queue that is built on it, so on destruction of the test object
    // the queue goes first.
    std::unique_ptr<TestClock> _clock;
    std::unique_ptr<ToastQueue> _toasts;
    // The error channel is built from this object, so it is declared, and in init created, ahead
    // of it.
    std::unique_ptr<ConnectivityNotifier> _connectivity;
    std::shared_ptr<NetworkErrorNotifier> _errors;
    std::unique_ptr<SettingsFixture> _settings;
    std::shared_ptr<ExternalPlayerListNotifier> _players;
    std::shared_ptr<RecordingStarter> _starter;
    std::shared_ptr<ScriptedMetadataDialogs> _dialogs;
    std::shared_ptr<LibraryInvalidationNotifier> _libraries;
    // One entry per attempted start: the program and its arguments.
    QList<std::pair<QString, QStringList>> _started;
    // Read by the process hook at the moment of a start, so a test may set it after init has
    // installed the hook.
    bool _startFails = false;
    QStringList _shown;

    // Builds a new bundle from the current members on every call. The toast queue goes in as a
    // plain pointer that the fixture owns; the other helpers are shared.
    ItemActionServices services() {
        ItemActionServices s;
        std::shared_ptr<EmbyApi> api = _api;
        // The closure holds its own reference to the client and does not go through the fixture,
        // so a bundle still yields the same client after cleanup has reset the member.
        s.api = [api] { return api; };
        s.errors = _errors;
        s.toasts = _toasts.get();
        s.players = _players;
        s.playback = _starter;
        s.dialogs = _dialogs;
        s.libraryInvalidation = _libraries;
        std::shared_ptr<ExternalPlayerListNotifier> players = _players;
        // Forwards to the global launchPlayer with the fixture's player list, so a launch ends in
        // the process hook set in init and no real program starts.
        s.launchPlayer = [players](ExternalPlayer player, QString itemId,
                                   std::shared_ptr<EmbyApi> client) {
            return ::launchPlayer(*players, std::move(player), std::move(itemId),
                                  std::move(client));
        };
        return s;
    }
    // The path with the real user id, for looking up recorded requests. Replies are registered
    // with {userId} and {itemId} patterns instead.
    QString userPath(const char* kind, const QString& id) const {
        return QStringLiteral("/emby/Users/user-1/") + QLatin1String(kind) + QLatin1Char('/') + id;
    }
    // The toast on show now, with its duration.
    QString toast() const { return _toasts->showing() ? _toasts->message() : QString(); }
    // Runs the task until it has settled and requires it to be done. A failing QVERIFY returns
    // only from this helper, so the calling test goes on and may report further failures.
    void finish(QCoro::Task<> task) { QVERIFY(settle(finishedTask(std::move(task))).isDone()); }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<FakeEmbyServer>();
        EmbyApiOptions options;
        options.deviceId = QStringLiteral("device-1");
        // Without retries a refused call is one request and one error, which the tests below rely
        // on when they count.
        options.maxRetries = 0;
        _api = std::make_shared<EmbyApi>(_server->url(), options);
        _api->accessToken = QStringLiteral("token-1");
        // This id appears in the user paths; a test that needs nobody signed in clears it again.
        _api->userId = QStringLiteral("user-1");
        _clock = std::make_unique<TestClock>();
        _toasts = std::make_unique<ToastQueue>(*_clock);
        _shown.clear();
        connect(_toasts.get(), &ToastQueue::currentChanged, this, [this] {
            if (_toasts->showing())
                _shown << _toasts->message();
        });
        _connectivity = std::make_unique<ConnectivityNotifier>();
        _errors = std::make_shared<NetworkErrorNotifier>(*_connectivity);
        _settings = std::make_unique<SettingsFixture>();
        _players = std::make_shared<ExternalPlayerListNotifier>(_settings->config());
        _started.clear();
        _startFails = false;
        // Replaces the real process start. The attempt is recorded before the result is decided,
        // so a failed start is counted as well.
        _players->setStartProcess([this](const QString& program, const QStringList& args) {
            _started.append({program, args});
            ProcessStartResult result;
            result.started = !_startFails;
            if (_startFails)
                result.error = QStringLiteral("no such program");
            return result;
        });
        _starter = std::make_shared<RecordingStarter>();
        _dialogs = std::make_shared<ScriptedMetadataDialogs>();
        _libraries = std::make_shared<LibraryInvalidationNotifier>();
    }
    void cleanup() {
        // The fixture lets go of the client before the server it talks to. The remaining members
        // stay until the next init replaces them.
        _api.reset();
        _server.reset();
    }

    // A press sends the opposite of the mark the caller passed, runs the
    // change action once after the reply, then shows its toast.
    void toggleSendsTheOppositeMark_data() {
        QTest::addColumn<int>("mark");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("toast");
        // The expected toast names the action just done: the mark was off, so the press adds it,
        // and the text is "Add to Favorites".
        QTest::newRow("not a favourite: POST") << int(Mark::favorite) << false << "POST"
                                               << "FavoriteItems"
                                               << "Add to Favorites";
        QTest::newRow("a favourite: DELETE") << int(Mark::favorite) << true << "DELETE"
                                             << "FavoriteItems"
                                             << "Remove from Favorites";
        QTest::newRow("not played: POST") << int(Mark::played) << false << "POST"
                                          << "PlayedItems"
                                          << "Mark as Played";
        QTest::newRow("played: DELETE") << int(Mark::played) << true << "DELETE"
                                        << "PlayedItems"
                                        << "Mark as Unplayed";
    }
    void toggleSendsTheOppositeMark() {
        QFETCH(int, mark);
        QFETCH(bool, current);
        QFETCH(QString, method);
        QFETCH(QString, kind);
        // This local hides the helper toast(), which is why the helper is called through this->
        // further down.
        QFETCH(QString, toast);
        const QString expectedToast = toast;
        // Setting and clearing a mark use the same path; only the verb, POST or DELETE, carries
        // the direction.
        const QString path = QStringLiteral("/emby/Users/{userId}/") + kind + "/{itemId}";
        _server->on(method.toLatin1(), path).reply(200, Json{{"IsFavorite", true}});
        QObject button;
        int changes = 0;
        finish(item_actions::toggleMark(services(), &button, Mark(mark), QStringLiteral("m1"),
                                        current, [&] {
                                            ++changes;
                                            // Pins the order: the change action runs while no
                                            // toast is up yet. Showing the toast first would fail
                                            // here.
                                            QVERIFY(!_toasts->showing());
                                        }));
        QCOMPARE(_server->requestCount(), 1);
        QCOMPARE(QString::fromLatin1(_server->requests().first().method), method);
        QCOMPARE(_server->requests().first().path(),
                 QStringLiteral("/emby/Users/user-1/") + kind + "/m1");
        QCOMPARE(changes, 1);
        QCOMPARE(this->toast(), expectedToast);
        QCOMPARE(_toasts->icon(), QStringLiteral("success"));
    }

    // Two presses before the caller reloaded send the same request twice.
    void aSecondPressSendsTheSameRequest() {
        _server->on("POST", "/emby/Users/{userId}/FavoriteItems/{itemId}")
            .reply(200, Json::object());
        QObject button;
        // The empty braces pass no change action, which the toggle has to accept.
        finish(item_actions::toggleMark(services(), &button, Mark::favorite, "m1", false, {}));
        finish(item_actions::toggleMark(services(), &button, Mark::favorite, "m1", false, {}));
        // Both calls were told the mark is off, so both send a POST. The toggle keeps no state of
        // its own, and the second press does not turn into a DELETE.
        QCOMPARE(_server->requestsTo(userPath("FavoriteItems", "m1")).size(), 2);
        QCOMPARE(_server->requests().last().method, QByteArray("POST"));
    }

    void refusedToggle_data() {
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning");
        // Each mark has its own log text, so a row also shows that the failure was reported for
        // the right one.
        QTest::newRow("favourite") << int(Mark::favorite) << "FavoriteItems"
                                   << "收藏操作失败";
        QTest::newRow("played") << int(Mark::played) << "PlayedItems"
                                << "标记已看操作失败";
    }
    // A 500: one warning on "UI", the error on the channel, no change action, no toast.
    void refusedToggle() {
        QFETCH(int, mark);
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        _server->on("POST", QStringLiteral("/emby/Users/{userId}/") + kind + "/{itemId}")
            .reply(500, Json{{"error", "boom"}});
        // The spy and the log capture see only what happens while they exist, so both are set up
        // before the action runs.
        QSignalSpy posted(_errors.get(), &NetworkErrorNotifier::posted);
        LogCapture log;
        QObject button;
        int changes = 0;
        finish(item_actions::toggleMark(services(), &button, Mark(mark), "m1", false,
                                        [&] { ++changes; }));
        QCOMPARE(changes, 0);
        QVERIFY(!_toasts->showing());
        // Not showing is not enough: a toast could still be queued, so the waiting count has to be
        // 0 as well.
        QCOMPARE(_toasts->waiting(), 0);
        QCOMPARE(posted.count(), 1);
        QCOMPARE(posted.first().first().toString(), QStringLiteral("requestFailed"));
        const QStringList lines = log.linesContaining(warning);
        QCOMPARE(lines.size(), 1);
        // The level and tag must stand directly before the text, which fixes both the severity and
        // the category of the line.
        QVERIFY2(lines.first().contains(QStringLiteral("[warning] [UI] ") + warning),
                 qPrintable(lines.first()));
    }

    // Without a signed-in user the plain "User not authenticated" error is
    // handled the same way.
    void toggleWithoutAUser() {
        // The bundle shares this client, so clearing the id here is what the action sees.
        _api->userId.reset();
        QSignalSpy posted(_errors.get(), &NetworkErrorNotifier::posted);
        QObject button;
        finish(item_actions::toggleMark(services(), &button, Mark::favorite, "m1", false, {}));
        QCOMPARE(posted.count(), 1);
        // The error is raised before anything is sent, so the channel has one entry while the
        // server has none.
        QCOMPARE(_server->requestCount(), 0);
        QVERIFY(!_toasts->showing());
    }

    // The change action runs when the button has gone; its toast does not show.
    void toastOnlyWhileTheButtonIsThere() {
        // The 100 ms delay keeps the request open while the button is destroyed below.
        _server->on("POST", "/emby/Users/{userId}/FavoriteItems/{itemId}")
            .reply(FakeReply::json(200, Json::object()).withDelay(100));
        auto button = std::make_unique<QObject>();
        int changes = 0;
        // Starts the toggle without waiting for it. The counter is captured by reference and
        // declared earlier, so it outlives the pending task.
        PendingTask<bool> pending(finishedTask(item_actions::toggleMark(
            services(), button.get(), Mark::favorite, "m1", false, [&] { ++changes; })));
        // Destroys the button while the reply is still outstanding. The action was given a plain
        // pointer, so it must notice the loss and not touch the object afterwards.
        button.reset();
        QVERIFY(pending.wait());
        // The server has accepted the change by now, so the data must be refreshed even though
        // nobody is left to see a toast.
        QCOMPARE(changes, 1);
        QVERIFY(!_toasts->showing());
    }

    void menuFavourite() {
        _server->on("DELETE", "/emby/Users/{userId}/FavoriteItems/{itemId}")
            .reply(200, Json::object());
        QObject page;
        int changes = 0;
        // The mark is passed as true, already a favourite, so the request must be a DELETE and the
        // toast the one for removing.
        finish(item_actions::toggleFavoriteFromMenu(services(), PageGuard(&page), "m1", true,
                                                    [&] { ++changes; }));
        QCOMPARE(_server->lastRequest(userPath("FavoriteItems", "m1"))->method,
                 QByteArray("DELETE"));
        QCOMPARE(changes, 1);
        QCOMPARE(toast(), QStringLiteral("Remove from Favorites"));
    }

    void menuFavouriteRefused() {
        _server->on("POST", "/emby/Users/{userId}/FavoriteItems/{itemId}").reply(500, Json());
        QSignalSpy posted(_errors.get(), &NetworkErrorNotifier::posted);
        LogCapture log;
        QObject page;
        int changes = 0;
        finish(item_actions::toggleFavoriteFromMenu(services(), PageGuard(&page), "m1", false,
                                                    [&] { ++changes; }));
        QCOMPARE(changes, 0);
        QCOMPARE(posted.count(), 1);
        // The menu has its own log text. It contains the button's "收藏操作失败" as a part, so the
        // longer text is searched for to tell the two apart.
        QCOMPARE(log.linesContaining(QStringLiteral("菜单收藏操作失败")).size(), 1);
        QVERIFY(!_toasts->showing());
    }

    // The next episode in the season goes to the player with its numbers.
    void nextEpisodePlays() {
        // The episode itself is read first, since its season id is needed to ask for the season's
        // list.
        _server->on("GET", "/emby/Users/{userId}/Items/{itemId}")
            .reply(200, episode("ep-1", 1, "Pilot"));
        // The list is deliberately out of order. After ep-1 nothing follows by position, so ep-2
        // is found only when the choice goes by episode number.
        _server->on("GET", "/emby/Shows/{seriesId}/Episodes")
            .reply(200, Json{{"Items", Json::array({episode("ep-2", 2, "Second"),
                                                    episode("ep-1", 1, "Pilot")})}});
        QObject page;
        // The second id is the episode to continue from. The last argument is the id written to
        // the log on a failure, as the failing rows further down show.
        finish(item_actions::playNextEpisode(services(), PageGuard(&page), "series-1", "ep-1",
                                             QStringLiteral("ep-1")));
        QCOMPARE(_starter->opens.size(), 1);
        const PlaybackOpenRequest& open = _starter->opens.first();
        QCOMPARE(open.itemId, QStringLiteral("ep-2"));
        QCOMPARE(open.seriesId, std::optional<QString>("series-1"));
        QCOMPARE(open.seasonNumber, std::optional<qint64>(1));
        QCOMPARE(open.episodeNumber, std::optional<qint64>(2));
        QVERIFY(open.mediaItem);
        QCOMPARE(open.mediaItem->name, QStringLiteral("Second"));
        QCOMPARE(open.mediaItem->type, domain::MediaType::episode);
        // No start position, version or subtitle.
        QVERIFY(!open.startPositionTicks);
        // With no version chosen here, the player is left to decide on one for the new episode.
        QVERIFY(!open.mediaSourceId);
        QVERIFY(!open.subtitleStreamIndex);
        const RecordedRequest list = *_server->lastRequest("/emby/Shows/series-1/Episodes");
        // The season id comes from the episode's own record, not from the call, which passes only
        // series and episode.
        QCOMPARE(list.queryValue("SeasonId"), std::optional<QString>("season-1"));
        QVERIFY(!_toasts->showing());
    }

    void lastEpisode() {
        _server->on("GET", "/emby/Users/{userId}/Items/{itemId}")
            .reply(200, episode("ep-2", 2, "Second"));
        // ep-2 has the highest number in the season, so there is no next one. That is an ordinary
        // outcome with its own toast, not an error.
        _server->on("GET", "/emby/Shows/{seriesId}/Episodes")
            .reply(200, Json{{"Items", Json::array({episode("ep-1", 1, "Pilot"),
                                                    episode("ep-2", 2, "Second")})}});
        QObject page;
        finish(item_actions::playNextEpisode(services(), PageGuard(&page), "series-1", "ep-2",
                                             std::nullopt));
        QVERIFY(_starter->opens.isEmpty());
        QCOMPARE(toast(), QStringLiteral("No more episodes"));
        QCOMPARE(_toasts->durationMs(), 2000);
    }

    void nextEpisodeFails_data() {
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<QString>("ownId");
        QTest::addColumn<QString>("logged");
        // The two rows fail at different stages, the first while fetching the list and the second
        // in the player after a successful search. Both must end in the same toast and kind of log
        // line.
        QTest::newRow("a 500 on the search") << true << "ep-1"
                                             << "播放下一集失败: ep-1";
        QTest::newRow("the player fails, no item") << false << ""
                                                   << "播放下一集失败: null";
    }
    void nextEpisodeFails() {
        QFETCH(bool, serverFails);
        QFETCH(QString, ownId);
        QFETCH(QString, logged);
        _server->on("GET", "/emby/Users/{userId}/Items/{itemId}")
            .reply(200, episode("ep-1", 1, "Pilot"));
        if (serverFails) {
            _server->on("GET", "/emby/Shows/{seriesId}/Episodes").reply(500, Json());
        } else {
            _server->on("GET", "/emby/Shows/{seriesId}/Episodes")
                .reply(200, Json{{"Items", Json::array({episode("ep-1", 1, "Pilot"),
                                                        episode("ep-2", 2, "Second")})}});
            // The search now finds ep-2, and the exception comes from open().
            _starter->fails = true;
        }
        LogCapture log;
        QObject page;
        // A row without an id passes no value, and the log line then ends in "null".
        std::optional<QString> own;
        if (!ownId.isEmpty())
            own = ownId;
        finish(
            item_actions::playNextEpisode(services(), PageGuard(&page), "series-1", "ep-1", own));
        const QStringList lines = log.linesContaining(logged);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("[error] [UI] ") + logged),
                 qPrintable(lines.first()));
        QVERIFY2(toast().startsWith(QStringLiteral("Failed to get next episode: ")),
                 qPrintable(toast()));
        // Something must follow the prefix. The wording of the error itself is left open, so a
        // changed message does not break the test.
        QVERIFY(toast().size() > QStringLiteral("Failed to get next episode: ").size());
        QCOMPARE(_toasts->durationMs(), 2000);
    }

    // A page closed before the reply: no toast, nothing played.
    void pageClosedBeforeTheReply_data() {
        QTest::addColumn<bool>("lastEpisode");
        // With the page open, both rows would show a toast, as the two tests above prove. The
        // silence here therefore comes from the closed page.
        QTest::newRow("no more episodes") << true;
        QTest::newRow("a failure") << false;
    }
    void pageClosedBeforeTheReply() {
        QFETCH(bool, lastEpisode);
        _server->on("GET", "/emby/Users/{userId}/Items/{itemId}")
            .reply(200, episode("ep-1", 1, "Pilot"));
        if (lastEpisode) {
            _server->on("GET", "/emby/Shows/{seriesId}/Episodes")
                .reply(FakeReply::json(200, Json{{"Items", Json::array({episode("ep-1", 1, "P")})}})
                           .withDelay(150));
        } else {
            // The delay sits on the second request, the list, so the task is still running when
            // the page goes away.
            _server->on("GET", "/emby/Shows/{seriesId}/Episodes")
                .reply(FakeReply::json(500, Json()).withDelay(150));
        }
        LogCapture log;
        auto page = std::make_unique<QObject>();
        PendingTask<bool> pending(finishedTask(item_actions::playNextEpisode(
            services(), PageGuard(page.get()), "series-1", "ep-1", std::nullopt)));
        // Closes the page right after the call has started. The task is still awaited to its end,
        // so a late toast would be caught.
        page.reset();
        QVERIFY(pending.wait());
        QVERIFY(!_toasts->showing());
        QVERIFY(_starter->opens.isEmpty());
        // A failure after closing is not logged either, unlike one with the page open.
        QVERIFY(log.linesContaining(QStringLiteral("播放下一集失败")).isEmpty());
    }

    // The toast of a "Play with" row shows at once, also when the player's
    // program cannot be started.
    void playWithShowsItsToastWhateverTheLaunch_data() {
        QTest::addColumn<bool>("startFails");
        QTest::newRow("started") << false;
        QTest::newRow("the start fails") << true;
    }
    void playWithShowsItsToastWhateverTheLaunch() {
        QFETCH(bool, startFails);
        _startFails = startFails;
        // The reply supplies the media source id, ms-1, which must turn up in the address handed
        // to the player.
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .reply(200,
                   Json{{"MediaSources", Json::array({{{"Id", "ms-1"}, {"Container", "mkv"}}})},
                        {"PlaySessionId", "ps"}});
        ExternalPlayer vlc;
        vlc.id = QStringLiteral("vlc");
        vlc.name = QStringLiteral("VLC");
        // The test's own program is a path that exists on every machine. It is not run, because
        // the hook from init takes the start.
        vlc.executablePath = QCoreApplication::applicationFilePath();
        // The template splits into two arguments, --play and the text with {url} filled in, which
        // are checked separately below.
        vlc.arguments = QStringLiteral("--play \"{url}\"");
        LogCapture log;
        item_actions::playWith(services(), vlc, QStringLiteral("m1"));
        // Read straight after the call with no wait between, so the toast cannot depend on how the
        // launch turns out.
        QCOMPARE(toast(), QStringLiteral("Play with VLC"));
        QCOMPARE(_toasts->durationMs(), 2000);
        // The start comes later, after the playback request has been answered, so it has to be
        // waited for.
        QTRY_COMPARE(_started.size(), 1);
        QCOMPARE(_started.first().first, vlc.executablePath);
        QCOMPARE(_started.first().second.first(), QStringLiteral("--play"));
        QVERIFY2(_started.first().second.at(1).contains(
                     QStringLiteral("/Videos/m1/stream?Static=true&MediaSourceId=ms-1")),
                 qPrintable(_started.first().second.at(1)));
        // The log line follows the failed attempt, hence another wait. The toast already shown is
        // not taken back.
        if (startFails)
            QTRY_COMPARE(log.linesContaining(QStringLiteral("外部播放器启动失败")).size(), 1);
    }

    void scanLibrary_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("duration");
        QTest::newRow("submitted") << 204 << "Library scan submitted" << 3000;
        // Only the prefix is expected here; the check on the length below makes sure that an error
        // text follows it.
        QTest::newRow("refused") << 500 << "Error: " << 3000;
    }
    void scanLibrary() {
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(int, duration);
        _server->on("POST", "/emby/Library/Refresh").reply(FakeReply::empty(status));
        QObject anchor;
        finish(item_actions::scanLibraryFiles(services(), PageGuard(&anchor)));
        const RecordedRequest scan = *_server->lastRequest("/emby/Library/Refresh");
        // The request carries an empty JSON object, not an empty body.
        QCOMPARE(scan.body, QByteArray("{}"));
        QVERIFY2(this->toast().startsWith(toast), qPrintable(this->toast()));
        if (status >= 400)
            QVERIFY(this->toast().size() > toast.size());
        QCOMPARE(_toasts->durationMs(), duration);
    }

    void scanWithTheAnchorGone() {
        _server->on("POST", "/emby/Library/Refresh").reply(FakeReply::empty(204).withDelay(100));
        auto anchor = std::make_unique<QObject>();
        PendingTask<bool> pending(
            finishedTask(item_actions::scanLibraryFiles(services(), PageGuard(anchor.get()))));
        // The 204 would show the "submitted" toast if the anchor still existed; with it gone the
        // scan ends in silence.
        anchor.reset();
        QVERIFY(pending.wait());
        QVERIFY(!_toasts->showing());
    }

    void libraryImages_data() {
        QTest::addColumn<int>("status");
        // A QVariant gives three answers in one column: true, false, and an invalid one for a
        // dialog closed without an answer.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("invalidations");
        QTest::addColumn<QString>("toast");
        QTest::newRow("changed: the library pages reload") << 200 << QVariant(true) << 1 << "";
        QTest::newRow("nothing changed") << 200 << QVariant() << 0 << "";
        // The dialog is scripted to answer true here as well, so 0 invalidations show that the
        // failed read stopped the action before that answer could count.
        QTest::newRow("the item cannot be read")
            << 500 << QVariant(true) << 0 << "Unable to get item info";
    }
    void libraryImages() {
        QFETCH(int, status);
        QFETCH(QVariant, answer);
        QFETCH(int, invalidations);
        QFETCH(QString, toast);
        _server->on("GET", "/emby/Users/{userId}/Items/{itemId}")
            .reply(status, Json{{"Id", "lib-1"}, {"Name", "Movies"}, {"Type", "CollectionFolder"}});
        _dialogs->script("imageEdit",
                         answer.isValid() ? std::optional<bool>(answer.toBool()) : std::nullopt);
        QObject anchor;
        finish(item_actions::editLibraryImages(services(), PageGuard(&anchor), "lib-1"));
        // init makes a new notifier for every row and its value starts at 0, so the value equals
        // the number of invalidations.
        QCOMPARE(_libraries->value(), invalidations);
        QCOMPARE(this->toast(), toast);
        if (!toast.isEmpty())
            QCOMPARE(_toasts->durationMs(), 2000);
        // Only the id was passed to the action, so the type seen by the dialog must come from the
        // item the server returned.
        if (status == 200) {
            QCOMPARE(_dialogs->calls().size(), 1);
            QCOMPARE(_dialogs->calls().first().itemId, QStringLiteral("lib-1"));
            QCOMPARE(_dialogs->calls().first().type, QStringLiteral("CollectionFolder"));
        }
    }

    void libraryImagesAfterTheAnchorWent() {
        // A 500 would show "Unable to get item info" with the anchor present, as the table above
        // has it.
        _server->on("GET", "/emby/Users/{userId}/Items/{itemId}")
            .reply(FakeReply::json(500, Json()).withDelay(100));
        auto anchor = std::make_unique<QObject>();
        PendingTask<bool> pending(finishedTask(
            item_actions::editLibraryImages(services(), PageGuard(anchor.get()), "lib-1")));
        anchor.reset();
        QVERIFY(pending.wait());
        QVERIFY(!_toasts->showing());
        // Nothing opens over a page that has gone, and a failed read gives the dialog nothing to
        // work on.
        QVERIFY(_dialogs->calls().isEmpty());
    }

    // Each dialog opens over the page with what it needs; only a true answer
    // runs the change action.
    void metadataDialogs_data() {
        QTest::addColumn<int>("dialog");
        // The name under which the scripted dialogs store an answer and record a call; it must
        // match the enum value in the same row.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("changes");
        using D = item_actions::MetadataDialog;
        QTest::newRow("refresh, true") << int(D::refresh) << "refresh" << QVariant(true) << 1;
        QTest::newRow("refresh, none") << int(D::refresh) << "refresh" << QVariant() << 0;
        QTest::newRow("edit, true") << int(D::edit) << "edit" << QVariant(true) << 1;
        // An answer of false counts like no answer: the change action does not run.
        QTest::newRow("images, false") << int(D::imageEdit) << "imageEdit" << QVariant(false) << 0;
        QTest::newRow("identify, true") << int(D::identify) << "identify" << QVariant(true) << 1;
    }
    void metadataDialogs() {
        QFETCH(int, dialog);
        QFETCH(QString, name);
        QFETCH(QVariant, answer);
        QFETCH(int, changes);
        _dialogs->script(name,
                         answer.isValid() ? std::optional<bool>(answer.toBool()) : std::nullopt);
        const domain::MediaItem item{
            .id = "m1", .name = "Heat", .type = domain::MediaType::movie, .productionYear = 1995};
        QObject page;
        // Counts the runs of the change action, while changes holds the expected number from the
        // row.
        int changed = 0;
        finish(item_actions::openMetadataDialog(services(), PageGuard(&page),
                                                item_actions::MetadataDialog(dialog), "m1", "Heat",
                                                "Movie", item, [&] { ++changed; }));
        QCOMPARE(changed, changes);
        QCOMPARE(_dialogs->calls().size(), 1);
        const ScriptedMetadataDialogs::Call call = _dialogs->calls().first();
        QCOMPARE(call.dialog, name);
        QCOMPARE(call.itemId, QStringLiteral("m1"));
        QVERIFY(call.withContext);
        // The year is required of the dialogs that work on the item's details; the refresh row is
        // left out of this check.
        if (name != QLatin1String("refresh"))
            QCOMPARE(call.year, std::optional<int64_t>(1995));
    }

    // The editors take the item's own record read back as the server's, or
    // without one a record of the id, name and type.
    void editorItem() {
        const domain::MediaItem item{.id = "e1",
                                     .name = "Pilot",
                                     .type = domain::MediaType::episode,
                                     .seriesId = "s1",
                                     .indexNumber = 3,
                                     .productionYear = 2020};
        // When an item is given it wins: the name "ignored" and the type "Movie" passed beside it
        // must not show up in the result.
        const api::MediaItem fromItem = item_actions::editorItem(item, "e1", "ignored", "Movie");
        QCOMPARE(fromItem.id, QStringLiteral("e1"));
        QCOMPARE(fromItem.name, QStringLiteral("Pilot"));
        // The type comes back in the server's spelling, "Episode", converted from the enum value.
        QCOMPARE(fromItem.type, QStringLiteral("Episode"));
        QCOMPARE(fromItem.seriesId, std::optional<QString>("s1"));
        QCOMPARE(fromItem.indexNumber, std::optional<int64_t>(3));
        // Without an item the three texts are all there is, so they must be carried over
        // unchanged.
        const api::MediaItem made = item_actions::editorItem(std::nullopt, "p1", "Ann", "Person");
        QCOMPARE(made.id, QStringLiteral("p1"));
        QCOMPARE(made.name, QStringLiteral("Ann"));
        QCOMPARE(made.type, QStringLiteral("Person"));
    }

    // The toggle target is the opposite of the mark passed.
    void toggleTarget() {
        // Both directions are pinned, since the choice between POST and DELETE in the toggles
        // above follows from this value.
        QCOMPARE(item_actions::toggleTarget(false), true);
        QCOMPARE(item_actions::toggleTarget(true), false);
    }
};

ZIRV_TEST_MAIN(TestItemActions)
#include "tst_item_actions.moc"
