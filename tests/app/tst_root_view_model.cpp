/*
 * Checks how the root of the app reacts to network failures, keys, socket frames, opened files,
 * sign-ins and records of player windows. The fixture rebuilds its parts for each test from the
 * bottom up: settings, clock, account storage and fake server, then a provider scope over them,
 * then the root over the scope. A test acts on the root, on a notifier read from the same scope or
 * on the fake server, then looks at the root's signals, its page or the calls its window services
 * recorded. A stored sign-in has to be written before the scope and root that read it, so those
 * tests rebuild both. Where something must not happen, a test waits a fixed short time before it
 * counts.
 */
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/network_error_toast.h"
#include "app/root_view_model.h"
#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/auth_storage.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/core_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/layout_mode.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/user_notifier.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/app_localizations.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/websocket_manager.h"
#include "features/player/page/player_page_host.h"
#include "platform/data_protector.h"
#include "support/fake_auth_routes.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/settle_void.h"
#include "support/sign_in_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using websocket::Json;

namespace {

// Lets a provider override take an object that someone else owns: the shared pointer's deleter
// does nothing. The object must therefore outlive every copy of the pointer, which is why the
// clock goes after the scope in cleanup().
template <typename T>
std::shared_ptr<T> unowned(T& value) {
    return std::shared_ptr<T>(&value, [](T*) {});
}

// Builds a message as if it had come off the socket. The sequence is set by hand because it is the
// number a command on the bus repeats as its sourceMessage.
websocket::WebSocketMessage frame(websocket::SessionMessageType type, Json data, quint64 sequence) {
    websocket::WebSocketMessage message(type, std::move(data));
    message.sequence = sequence;
    return message;
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no row sees
// the throttle, storage or counters of another. The members are declared from the bottom layer up,
// so their destruction in reverse order also takes the root first.
class TestRootViewModel : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    std::unique_ptr<TestClock> _clock;
    std::unique_ptr<QTemporaryDir> _dir;
    // The account storage is made from a reference to the database, so the database has to be
    // released after it.
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<AuthStorage> _storage;
    std::unique_ptr<FakeEmbyServer> _server;
    // Tests reach the same notifiers as the root by reading them from this scope. A reference read
    // from it is dead after restart(), so read it again afterwards.
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<RootViewModel> _root;
    // The requests the root handed to openPlayer since init(), in order. makeRoot() does not clear
    // them, nor the counters below.
    QList<PlayerOpenRequest> _opened;
    int _released = 0;
    int _minimized = 0;
    bool _fullscreen = false;

    // Without a record the root is that of the main window; with one it is that of a player
    // window. The old root goes first, so two roots never listen to the same scope and answer one
    // frame twice.
    void makeRoot(std::optional<QVariantMap> record = std::nullopt) {
        _root.reset();
        RootViewModel::Services services;
        services.openPlayer = [this](const PlayerOpenRequest& request,
                                     std::function<void()> finished) {
            _opened << request;
            // The player ends the moment it opens, so the root hears of the end before openPlayer
            // returns. The check is needed because calling an empty std::function throws.
            if (finished)
                finished();
        };
        services.releaseOpenFiles = [this] { ++_released; };
        services.minimizeWindow = [this] { ++_minimized; };
        // Flips the flag and returns its new value, which is what the fullscreen provider is
        // expected to show afterwards.
        services.toggleFullscreen = [this] { return _fullscreen = !_fullscreen; };
        _root = std::make_unique<RootViewModel>(*_scope, std::move(record), std::move(services));
    }

    // A new scope (and root) over the same settings and account storage, as
    // the next start would make.
    void restart() {
        // The root was built on a reference to the old scope, so it has to go before the
        // assignment below destroys that scope.
        _root.reset();
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared()),
                                          clockProvider.overrideWith(unowned<Clock>(*_clock)),
                                          authStorageProvider.overrideWith(_storage)});
        makeRoot();
    }
    // Saved servers "a" and "b" on the fake server, "a" active and signed in.
    void storeSignIn() {
        QStringList entries;
        // Both servers share one address, so a switch from "a" to "b" changes the active id and
        // nothing about where requests go.
        for (const char* id : {"a", "b"}) {
            entries << QString::fromStdString(nlohmann::ordered_json{
                {"id", id},
                {"name", id},
                {"url", _server->origin().toStdString()},
                {"isActive", false},
                {"lastUsedAt",
                 "2026-01-01T10:00:00.000Z"}}.dump());
        }
        resultOf(_storage->setStringList("server_configs", entries));
        // Both entries above say isActive false; the active server is named by this key instead.
        resultOf(_storage->setString("active_server_id", "a"));
        // The token and user keys carry the server's id. None are stored for "b". The scope from
        // init() already exists at this point, so callers follow with restart() to have the
        // sign-in read at a start.
        resultOf(_storage->setString("server_auth_a_access_token", "token-1"));
        resultOf(_storage->setString("server_auth_a_user_id", "user-1"));
    }
    // These accessors go through _scope on each call, so they remain right after restart() has
    // replaced it.
    UserNotifier& user() { return _scope->read(userProvider); }

    websocket::WebSocketManager& manager() { return _scope->read(webSocketManagerProvider); }
    websocket::RemoteCommandBus& bus() { return _scope->read(remoteCommandBusProvider); }

private Q_SLOTS:
    // Each layer is built from the ones before it, so the order matters: the storage needs the
    // database and the settings, the scope needs the storage and the clock, and the root needs the
    // scope.
    void init() {
        _settings.emplace();
        _clock = std::make_unique<TestClock>();
        _dir = std::make_unique<QTemporaryDir>();
        _database = std::make_shared<AppDatabase>(nullptr, _dir->filePath("zirv_cache.sqlite"));
        _storage = resultOf(
            AuthStorage::init(*_database, _settings->config(),
                              std::make_shared<DataProtector>(_dir->filePath("keys/key"))));
        _server = std::make_unique<FakeEmbyServer>();
        fake_routes::installSignIn(*_server);
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared()),
                                          clockProvider.overrideWith(unowned<Clock>(*_clock)),
                                          authStorageProvider.overrideWith(_storage)});
        _opened.clear();
        _released = _minimized = 0;
        _fullscreen = false;
        // This mode belongs to the process, not to the scope. Without the reset, the "tv" one test
        // sets would carry over into the next.
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
        makeRoot();
    }
    // Takes the layers down in the reverse order of init(), so nothing outlives what it was built
    // on: the root before its scope, the scope before the storage and clock, the settings last.
    void cleanup() {
        _root.reset();
        _scope.reset();
        _server.reset();
        _storage.reset();
        _database.reset();
        _dir.reset();
        _clock.reset();
        _settings.reset();
    }

    void theToastTextFollowsTheKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("maintenanceMessage");  // "-" for none
        QTest::addColumn<QString>("text");
        QTest::newRow("server error") << "serverError"
                                      << "-"
                                      << "Server error, please try again later";
        QTest::newRow("timeout") << "timeout"
                                 << "-"
                                 << "Request timed out, please check your network";
        QTest::newRow("auth expired") << "authExpired"
                                      << "-"
                                      << "Session expired, please sign in again";
        QTest::newRow("maintenance, server text") << "maintenance"
                                                  << "Back at 5"
                                                  << "Back at 5";
        QTest::newRow("maintenance, no text")
            << "maintenance"
            << "-"
            << "Server is in maintenance mode. Please try again later.";
        // An empty server text counts as none, so the toast falls back to the built-in sentence
        // instead of showing blank.
        QTest::newRow("maintenance, empty text")
            << "maintenance"
            << ""
            << "Server is in maintenance mode. Please try again later.";
        QTest::newRow("network") << "networkUnavailable"
                                 << "-"
                                 << "Network unavailable";
        QTest::newRow("unknown") << "unknown"
                                 << "-"
                                 << "Network unavailable";
        // A kind without a text of its own still gives a toast, with the same words as a lost
        // network.
        QTest::newRow("a kind nobody knows") << "somethingNew"
                                             << "-"
                                             << "Network unavailable";
    }
    void theToastTextFollowsTheKind() {
        QFETCH(QString, kind);
        QFETCH(QString, maintenanceMessage);
        QFETCH(QString, text);
        MaintenanceModeState maintenance;
        maintenance.active = kind == u"maintenance";
        // For "-" the message stays as constructed, which keeps "no text" apart from the empty
        // text of the row above.
        if (maintenanceMessage != u"-")
            maintenance.message = maintenanceMessage;
        QCOMPARE(NetworkErrorToast::textFor(kind, maintenance, AppLocalizations::english()), text);
    }

    // Once every three seconds: the microsecond before the end of the window
    // still counts as inside it.
    void theToastIsThrottledForThreeSeconds() {
        NetworkErrorToast toast(*_clock);
        const MaintenanceModeState none;
        const auto& en = AppLocalizations::english();
        const QString kind = QStringLiteral("timeout");
        // The first post shows at once, although the clock has not moved since the toast was made.
        QVERIFY(toast.onPosted(kind, true, none, en));
        _clock->advance(1000);
        // A refused post must not restart the window. If it did, the post at exactly three seconds
        // would come just two seconds after this one and be refused too.
        QVERIFY(!toast.onPosted(kind, true, none, en));
        // advance() counts milliseconds, so 1,000,000 microseconds have passed; adding 1,999,999
        // gives 2,999,999, one short of the window. The next step reaches 3,000,000, and the toast
        // shows again.
        _clock->advanceMicroseconds(2'999'999 - 1'000'000);
        QVERIFY(!toast.onPosted(kind, true, none, en));
        _clock->advanceMicroseconds(1);
        QVERIFY(toast.onPosted(kind, true, none, en));
        // Nothing to show it on, and no kind: nothing, and the window stays.
        _clock->advance(5000);
        // The window is over by now, so these two posts fail for their own reasons. Neither starts
        // a new window: the third succeeds with the clock unmoved.
        QVERIFY(!toast.onPosted(kind, false, none, en));
        QVERIFY(!toast.onPosted(std::nullopt, true, none, en));
        QVERIFY(toast.onPosted(kind, true, none, en));
    }

    void postedFailuresReachTheToastOnlyWithAHomePage() {
        QSignalSpy toasts(_root.get(), &RootViewModel::toastRequested);
        NetworkErrorNotifier& errors = _scope->read(networkErrorProvider);
        // A method named emit can be called only where Qt's keyword macros are off, since the emit
        // macro would erase the name. That is why signals here are sent with Q_EMIT.
        errors.emit(QStringLiteral("serverError"));
        QCOMPARE(toasts.size(), 0);
        _root->setHomeContextReady(true);
        // Shown at once although the clock has not moved: the failure posted before the home page
        // was ready used up no window and is not shown late.
        errors.emit(QStringLiteral("serverError"));
        // A different kind within the same window is held back too; the throttle is shared by all
        // kinds.
        errors.emit(QStringLiteral("timeout"));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(),
                 QStringLiteral("Server error, please try again later"));
        _clock->advance(3000);
        // The report comes before the post because the toast takes the maintenance text from the
        // provider when the failure arrives.
        _scope->read(maintenanceModeProvider).report(QStringLiteral("Upgrading"));
        errors.emit(QStringLiteral("maintenance"));
        QCOMPARE(toasts.size(), 2);
        QCOMPARE(toasts.at(1).at(0).toString(), QStringLiteral("Upgrading"));
    }

    // The toast speaks the interface language the user chose, not English.
    void theToastFollowsTheChosenLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("ja, timeout")
            << "ja" << "timeout"
            << QStringLiteral("リクエストがタイムアウトしました。ネットワークを確認してください");
        QTest::newRow("zh, serverError")
            << "zh" << "serverError" << QStringLiteral("服务器错误，请稍后重试");
        QTest::newRow("zh_TW, networkUnavailable")
            << "zh_TW" << "networkUnavailable" << QStringLiteral("網路無法使用");
        QTest::newRow("ko, authExpired")
            << "ko" << "authExpired" << QStringLiteral("세션이 만료되었습니다. 다시 로그인하세요");
        QTest::newRow("en, maintenance")
            << "en" << "maintenance"
            << QStringLiteral("Server is in maintenance mode. Please try again later.");
    }
    void theToastFollowsTheChosenLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        // The locale changes after the root was built, so the text has to be looked up when the
        // toast is shown, not kept from the start.
        resultOf(_scope->read(localeProvider).setLocaleByCode(locale));
        QSignalSpy toasts(_root.get(), &RootViewModel::toastRequested);
        _root->setHomeContextReady(true);
        _scope->read(networkErrorProvider).emit(kind);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), text);
    }

    void aPlayerWindowShowsNoToast() {
        makeRoot(QVariantMap{{"itemId", "42"}});
        QSignalSpy toasts(_root.get(), &RootViewModel::toastRequested);
        _root->setHomeContextReady(true);
        // With a record the root refuses to become ready, even when told to.
        QVERIFY(!_root->homeContextReady());
        _scope->read(networkErrorProvider).emit(QStringLiteral("timeout"));
        QCOMPARE(toasts.size(), 0);
    }

    void keysDoTheirEffects() {
        // The last argument tells whether there is a page to go back from. The answer "pop" or
        // "search" leaves the action to the caller, "consume" means the key is dealt with, and an
        // empty string means it is not the root's key.
        QCOMPARE(_root->handleKey(Qt::Key_Escape, Qt::NoModifier, true), QStringLiteral("pop"));
        QCOMPARE(_root->handleKey(Qt::Key_Escape, Qt::NoModifier, false),
                 QStringLiteral("consume"));
        QCOMPARE(_minimized, 1);
        QCOMPARE(_root->handleKey(Qt::Key_F, Qt::ControlModifier, false), QStringLiteral("search"));
        FullscreenNotifier& fullscreen = _scope->read(fullscreenStateProvider);
        // The root toggles the window through its service and the provider follows the state that
        // came back, so two presses give true and then false.
        QCOMPARE(_root->handleKey(Qt::Key_F11, Qt::NoModifier, false), QStringLiteral("consume"));
        QCOMPARE(fullscreen.isFullscreen(), true);
        _root->handleKey(Qt::Key_F11, Qt::NoModifier, false);
        QCOMPARE(fullscreen.isFullscreen(), false);

        QSignalSpy tvChanged(_root.get(), &RootViewModel::tvLayoutChanged);
        _scope->read(layoutModeProvider).setMode(QStringLiteral("tv"));
        QVERIFY(_root->tvLayout());
        QCOMPARE(tvChanged.size(), 1);
        // In TV layout Escape on the root page does nothing, and F11 is no key of ours.
        QCOMPARE(_root->handleKey(Qt::Key_Escape, Qt::NoModifier, false),
                 QStringLiteral("consume"));
        // Still 1 from the desktop layout: the TV layout swallows the key without minimizing a
        // second time.
        QCOMPARE(_minimized, 1);
        QCOMPARE(_root->handleKey(Qt::Key_F11, Qt::NoModifier, false), QString());
        QCOMPARE(_root->handleKey(Qt::Key_Escape, Qt::NoModifier, true), QStringLiteral("pop"));
        QCOMPARE(_root->handleKey(Qt::Key_A, Qt::NoModifier, true), QString());
    }

    // A stored "tv" counts from the first frame, whatever the provider says.
    void theStoredLayoutModeCountsFromTheStart() {
        QVERIFY(!_root->tvLayout());
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        // The provider still says "auto" here, so the TV layout below can come only from the mode
        // of the process.
        QCOMPARE(_scope->read(layoutModeProvider).mode(), QStringLiteral("auto"));
        QVERIFY(_root->tvLayout());
    }

    void itemIds_data() {
        QTest::addColumn<QString>("itemIds");  // JSON text of "ItemIds"
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("list") << R"(["a1", "b2"])" << QStringList{"a1", "b2"};
        QTest::newRow("list of numbers") << "[12, 34]" << QStringList{"12", "34"};
        // The text is split at commas, trimmed, and emptied parts are dropped: " a ", " " and "b"
        // become "a" and "b".
        QTest::newRow("comma string") << R"(" a , ,b")" << QStringList{"a", "b"};
        QTest::newRow("number") << "123" << QStringList{"123"};
        QTest::newRow("empty string") << R"("")" << QStringList{};
        QTest::newRow("empty list") << "[]" << QStringList{};
        // Values that are not a list, text or number give no ids instead of an error, so a
        // malformed frame ends as one without ids.
        QTest::newRow("object") << R"({"a": 1})" << QStringList{};
        QTest::newRow("null") << "null" << QStringList{};
    }
    void itemIds() {
        QFETCH(QString, itemIds);
        QFETCH(QStringList, ids);
        const Json value = Json::parse(itemIds.toStdString());
        QCOMPARE(RootViewModel::itemIdsFrom(&value), ids);
    }

    // The same "Play" frame reaches the root view from the server messages and,
    // after a sign-in, from the session event handler through the bus: it
    // opens the player once.
    void aPlayFrameOpensThePlayerOnceByEitherRoute() {
        _root->setHomeContextReady(true);
        LogCapture log;
        const auto message =
            frame(websocket::SessionMessageType::play,
                  Json::parse(R"({"ItemIds": " x1 , ,y2", "StartPositionTicks": 500})"), 7);
        // Sends the manager's own signal, so the frame takes the root's normal path without any
        // socket connection.
        Q_EMIT manager().messages(message);
        websocket::RemotePlayCommand fromHandler;
        fromHandler.itemIds = {"x1", "y2"};
        fromHandler.startPositionTicks = 500;
        // The same number as the frame's sequence above, which marks both as one command. With a
        // different number this would stand for a second order to play.
        fromHandler.sourceMessage = 7;
        bus().emitPlayCommand(fromHandler);
        QTRY_COMPARE(_opened.size(), 1);
        // Gives a second opening, if there were one, time to arrive; the wait above stops at the
        // first.
        QTest::qWait(20);
        QCOMPARE(_opened.size(), 1);
        // Of the ids x1 and y2 the player is opened with the first, while the log line below names
        // both.
        QCOMPARE(_opened[0].itemId, QStringLiteral("x1"));
        QCOMPARE(_opened[0].startPositionTicks, std::optional<qint64>(500));
        QVERIFY(_opened[0].forceLandscape);
        QVERIFY(_opened[0].isRemotePlayed);
        QCOMPARE(log.linesContaining("[RemotePlay] 导航到播放器: itemId=x1, ticks=500").size(), 1);
        QCOMPARE(log.linesContaining("[RemotePlay] 收到远程播放指令: itemIds=[x1, y2]").size(), 1);
    }

    void aPlayFrameWithoutIdsDoesNothing_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("empty list") << R"({"ItemIds": []})";
        QTest::newRow("empty string") << R"({"ItemIds": ""})";
        QTest::newRow("no ids") << R"({"StartPositionTicks": 5})";
        // The data need not be an object. An array at the top has no "ItemIds" to read and has to
        // be passed over quietly.
        QTest::newRow("not a map") << R"(["a"])";
    }
    void aPlayFrameWithoutIdsDoesNothing() {
        QFETCH(QString, data);
        _root->setHomeContextReady(true);
        LogCapture log;
        Q_EMIT manager().messages(
            frame(websocket::SessionMessageType::play, Json::parse(data.toStdString()), 3));
        QTest::qWait(20);
        QVERIFY(_opened.isEmpty());
        // Such a frame must not even be logged as a remote play command.
        QVERIFY(log.linesContaining("[RemotePlay]").isEmpty());
    }

    void aPlaystateFrameIsRelayedWithItsSequence() {
        QSignalSpy relayed(&bus(), &websocket::RemoteCommandBus::playstateCommands);
        LogCapture log;
        Q_EMIT manager().messages(
            frame(websocket::SessionMessageType::playstate,
                  Json::parse(R"({"Command": "Seek", "SeekPositionTicks": 90})"), 11));
        Q_EMIT manager().messages(
            frame(websocket::SessionMessageType::playstate, Json::parse(R"({"Command": 5})"), 12));
        // The second frame has a number where the command's name belongs, so it is dropped. The
        // relay happens within the signal itself, hence no waiting.
        QCOMPARE(relayed.size(), 1);
        const auto command = relayed.at(0).at(0).value<websocket::RemotePlaystateCommand>();
        QCOMPARE(command.command, QStringLiteral("Seek"));
        QCOMPARE(command.seekPositionTicks, std::optional<qint64>(90));
        // The frame's sequence travels along, so a listener on the bus can tell which message the
        // command came from.
        QCOMPARE(command.sourceMessage, quint64(11));
        QCOMPARE(log.linesContaining("[RemotePlay] 收到播放状态命令: Seek").size(), 1);
    }

    void playBeforeThePageIsBuiltIsDropped() {
        // The home context was never set ready in this test; that alone keeps the player shut, as
        // the same kind of frame opens it elsewhere.
        Q_EMIT manager().messages(
            frame(websocket::SessionMessageType::play, Json::parse(R"({"ItemIds": ["a"]})"), 4));
        QTest::qWait(20);
        QVERIFY(_opened.isEmpty());
    }

    void aPlayerWindowListensToNothingOutside() {
        makeRoot(QVariantMap{{"itemId", "42"}});
        _root->setHomeContextReady(true);
        Q_EMIT manager().messages(
            frame(websocket::SessionMessageType::play, Json::parse(R"({"ItemIds": ["a"]})"), 4));
        QTest::qWait(20);
        QVERIFY(_opened.isEmpty());
    }

    // The routes of the pages other pages open: a detail page, the library
    // page, and the settings tab of the first page.
    void pageRoutes() {
        QSignalSpy detail(_root.get(), &RootViewModel::detailPageRequested);
        QSignalSpy library(_root.get(), &RootViewModel::libraryPageRequested);
        QSignalSpy popped(_root.get(), &RootViewModel::popToRootRequested);
        // An empty id asks for no page at all.
        _root->openDetail(QString());
        QCOMPARE(detail.size(), 0);
        _root->openDetail(QStringLiteral("m1"));
        QCOMPARE(detail.size(), 1);
        QCOMPARE(detail.at(0).at(0).toString(), "m1");
        _root->openLibrary({{"title", "Drama"}});
        QCOMPARE(library.at(0).at(0).toMap().value("title").toString(), "Drama");

        ShellCommandNotifier& shell = _scope->read(shellCommandProvider);
        // Two things have to happen: the pages above the first one are popped, and the shell is
        // told which tab to show. Without the pop the tab would change out of sight.
        _root->openSettingsTab();
        QCOMPARE(popped.size(), 1);
        QCOMPARE(shell.state().page(), ShellCommand::kSettingsPage);
    }

    void anOpenedFileIsPlayedAndReleased() {
        _root->setHomeContextReady(true);
        LogCapture log;
        _root->navigateToLocalFile(QStringLiteral("/films/a b.mkv"));
        QCOMPARE(log.linesContaining("[OpenFile] 系统打开本地文件: /films/a b.mkv").size(), 1);
        QCOMPARE(_opened.size(), 1);
        // The path serves both as the item's id and as the file to play, with its space kept as it
        // is.
        QCOMPARE(_opened[0].itemId, QStringLiteral("/films/a b.mkv"));
        QCOMPARE(_opened[0].localFilePath, QStringLiteral("/films/a b.mkv"));
        // The recorded player finished at once, so the open files have already been released,
        // exactly once.
        QCOMPARE(_released, 1);
    }

    void theHostsCallsAreRead() {
        LogCapture log;
        _root->handleHostCall(QStringLiteral("onPlayerFinished"),
                              {{"itemId", "abc"}, {"positionTicks", 1234.0}});
        // An id that is not text is read as none and a missing position as 0. The call still
        // counts as a player's end and releases the files.
        _root->handleHostCall(QStringLiteral("onPlayerFinished"), {{"itemId", 5}});
        _root->handleHostCall(QStringLiteral("somethingElse"), {{"itemId", "x"}});
        QCOMPARE(log.linesContaining("[PlayerEngine] 返回: itemId=abc ticks=1234").size(), 1);
        QCOMPARE(log.linesContaining("[PlayerEngine] 返回: itemId=null ticks=0").size(), 1);
        // Two ends, two releases: the call with the unknown name does nothing.
        QCOMPARE(_released, 2);
    }

    // A player window is a process of its own over the same settings file;
    // once it reports its end, this window's comment settings show what its
    // comment sheet wrote.
    void theCommentSettingsAPlayerWindowWroteShow() {
        DanmakuSettings& settings = _scope->read(danmakuSettingsProvider);
        // Reading the old value first makes sure these settings are already loaded, so the 0.5
        // below proves that they were read again.
        QCOMPARE(settings.getOpacity(), 0.8);
        // A second config over the same file plays the part of the other process; it shares no
        // memory with the settings of the scope.
        ZirvConfig playerConfig(_settings->file());
        DanmakuSettings playerSettings(playerConfig);
        playerSettings.init();
        playerSettings.setOpacity(0.5);
        playerSettings.setBlockTop(true);
        _root->handleHostCall(QStringLiteral("onPlayerFinished"), {{"itemId", "abc"}});
        QCOMPARE(settings.getOpacity(), 0.5);
        QCOMPARE(settings.getBlockTop(), true);
    }

    void theRootPage_data() {
        QTest::addColumn<QVariantMap>("record");
        // Kept as a column of its own because an empty map cannot say whether there was no record
        // or a record with nothing in it.
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<QString>("page");
        QTest::newRow("main window") << QVariantMap{} << false << "login";
        QTest::newRow("an item") << QVariantMap{{"itemId", "9"}} << true << "player";
        QTest::newRow("a file") << QVariantMap{{"localFilePath", "/a.mkv"}} << true << "player";
        // A record needs an item id or a file to make a player page; a series alone does not do,
        // and an empty id counts as missing.
        QTest::newRow("neither") << QVariantMap{{"itemId", ""}, {"seriesId", "s"}} << true
                                 << "login";
        QTest::newRow("an id that is no text") << QVariantMap{{"itemId", 9}} << true << "login";
    }
    void theRootPage() {
        QFETCH(QVariantMap, record);
        QFETCH(bool, hasRecord);
        QFETCH(QString, page);
        makeRoot(hasRecord ? std::optional<QVariantMap>(record) : std::nullopt);
        QCOMPARE(_root->rootPage(), page);
    }

    // A stored sign-in is the home page from the first read: no login page
    // flashes while the session is checked.
    void aStoredSignInStartsOnTheHomePage() {
        storeSignIn();
        restart();
        // Read straight after the restart, without turning the event loop, so the answer rests on
        // the storage and not on a reply.
        QCOMPARE(_root->rootPage(), QStringLiteral("home"));
    }

    // Restarted while the server is down, the stored sign-in keeps the home
    // page: no answer says anything about the token. Once the server answers
    // again and refuses the token, one check ends the session: the stored
    // sign-in goes, the login page and the toast of an expired session show,
    // and later refusals ask nothing more.
    void aRevokedTokenIsNoticedOnceTheServerIsBack() {
        storeSignIn();
        // Down before the restart, so that the requests made at the start already fail without an
        // answer.
        _server->setDown(true);
        restart();
        _root->setHomeContextReady(true);
        QSignalSpy toasts(_root.get(), &RootViewModel::toastRequested);
        LibrariesNotifier& libraries = _scope->read(librariesProvider);
        // The home rows fail without a reply; the session stays.
        QTRY_VERIFY(!libraries.isLoading());
        QTest::qWait(50);
        QCOMPARE(_root->rootPage(), QStringLiteral("home"));
        QCOMPARE(_storage->getString("server_auth_a_access_token"), QStringLiteral("token-1"));

        // The token is revoked before the server comes back; in the other order a request in
        // between could still succeed with it.
        _server->revokeToken(QStringLiteral("token-1"));
        _server->setDown(false);
        // The user asks again (a pull to refresh): the server answers, with a 401.
        QVERIFY(startVoid(libraries.refresh()).wait());
        QTRY_COMPARE(_root->rootPage(), QStringLiteral("login"));
        // A start with the server up makes one such request of its own. Here the server was down
        // then, so this 1 is the check that followed the refusal.
        QCOMPARE(_server->requestsTo(QStringLiteral("/emby/Users/user-1")).size(), 1);
        QTRY_VERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().at(0).toString(),
                 QStringLiteral("Session expired, please sign in again"));
        const qsizetype shown = toasts.size();
        // The page changes before the stored keys are sure to be gone, so this waits for them.
        QTRY_VERIFY(!_storage->getString("server_auth_a_access_token"));
        QVERIFY(!_storage->getString("server_auth_a_user_id"));

        // Signed out, nothing is checked again.
        EmbyApi& api = _scope->read(embyApiProvider);
        // Puts the refused token back into the API by hand, so the refresh below is refused once
        // more while the user is signed out. The count of checks and of toasts must stay as it
        // was.
        api.accessToken = QStringLiteral("token-1");
        api.userId = QStringLiteral("user-1");
        QVERIFY(startVoid(libraries.refresh()).wait());
        QTest::qWait(50);
        QCOMPARE(_server->requestsTo(QStringLiteral("/emby/Users/user-1")).size(), 1);
        QCOMPARE(toasts.size(), shown);
    }

    // Many refused requests at once make one check.
    void refusalsTogetherMakeOneCheck() {
        storeSignIn();
        restart();
        // Waits for the check the start itself makes, so that it cannot run into the refusals
        // below or blur their count.
        QTRY_COMPARE(_server->requestsTo(QStringLiteral("/emby/Users/user-1")).size(), 1);
        QCOMPARE(_root->rootPage(), QStringLiteral("home"));
        _server->revokeToken(QStringLiteral("token-1"));
        EmbyApi& api = _scope->read(embyApiProvider);
        // All three requests are started before the first is waited for, so their refusals
        // overlap.
        PendingTask<api::ItemsResult> first(api.getNextUp());
        PendingTask<QList<api::MediaLibrary>> second(api.getUserViews());
        PendingTask<api::ItemsResult> third(api.getResumableItems({QStringLiteral("Movie")}));
        QVERIFY(first.wait() && second.wait() && third.wait());
        // wait() is also true for a call that ended in failure, so the refusal needs this check of
        // its own.
        QVERIFY(first.failed() && second.failed() && third.failed());
        QTRY_COMPARE(_root->rootPage(), QStringLiteral("login"));
        // One check from the start and one for the three refusals together; a check for each would
        // make 4.
        QCOMPARE(_server->requestsTo(QStringLiteral("/emby/Users/user-1")).size(), 2);
    }

    void theRootPageFollowsTheSignIn() {
        storeSignIn();
        restart();
        QSignalSpy changed(_root.get(), &RootViewModel::rootPageChanged);
        QSignalSpy popped(_root.get(), &RootViewModel::popToRootRequested);
        resultOf(user().clearSession());
        QCOMPARE(_root->rootPage(), QStringLiteral("login"));
        QCOMPARE(changed.size(), 1);
        // A sign-out, from whatever page, returns to the root.
        QCOMPARE(popped.size(), 1);

        // Signing in: the login page stays while it loads (it keeps what was
        // typed), then the home page.
        pointApiAt(*_scope, _server->origin());
        QSignalSpy states(&user(), &UserNotifier::stateChanged);
        QVERIFY(resultOf(user().login("alice", "secret")));
        // Loading and then signed in. The root page changes only with the second, so its count
        // goes from 1 to 2, and signing in pops nothing.
        QCOMPARE(states.size(), 2);
        QCOMPARE(_root->rootPage(), QStringLiteral("home"));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(popped.size(), 1);
    }

    // A failed sign-in while signed out is no sign-out.
    void aFailedSignInFromTheLoginPageDoesNotPop() {
        QSignalSpy popped(_root.get(), &RootViewModel::popToRootRequested);
        QSignalSpy changed(_root.get(), &RootViewModel::rootPageChanged);
        pointApiAt(*_scope, _server->origin());
        auto signingIn = settle(user().login("alice", "wrong"));
        QVERIFY(signingIn.failed());
        QCOMPARE(popped.size(), 0);
        // The state does pass through a sign-in attempt, but the page is "login" before and after,
        // so nothing is announced.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(_root->rootPage(), QStringLiteral("login"));
    }

    // The home page belongs to its server; the login page keeps its progress
    // while it activates the server it signs in to.
    void anotherActiveServerGivesANewHomePage() {
        storeSignIn();
        restart();
        QSignalSpy changed(_root.get(), &RootViewModel::rootPageChanged);
        ActiveServerNotifier& active = _scope->read(activeServerProvider);
        resultOf(active.setActiveServer("b"));
        // The signal comes although the page's name stays "home": it is what tells the view to
        // build the page anew for the other server.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(_root->rootPage(), QStringLiteral("home"));

        resultOf(user().clearSession());
        QCOMPARE(changed.size(), 2);
        resultOf(active.setActiveServer("a"));
        // Signed out, a change of server is not announced, as a rebuilt login page would lose what
        // it was doing.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(_root->rootPage(), QStringLiteral("login"));
    }

    void aPlayerWindowKeepsThePlayerPage() {
        storeSignIn();
        restart();
        // Replaces the main window's root from restart() while the sign-in stays, so the sign-out
        // below is a real change that the player page has to survive.
        makeRoot(QVariantMap{{"itemId", "42"}});
        QSignalSpy changed(_root.get(), &RootViewModel::rootPageChanged);
        resultOf(user().clearSession());
        QCOMPARE(_root->rootPage(), QStringLiteral("player"));
        QCOMPARE(changed.size(), 0);
    }

    void thePlayerPageArgsComeFromTheRecord() {
        makeRoot(QVariantMap{{"itemId", "ep1"},
                             {"startPositionTicks", 12.7},
                             {"seasonNumber", 2},
                             {"isRemotePlayed", true},
                             {"orientationHint", "sideways"}});
        const QVariantMap args = _root->playerPageArgs();
        QCOMPARE(args.value("itemId").toString(), QStringLiteral("ep1"));
        // A fraction of a tick is cut off, not rounded: 12.7 gives 12.
        QCOMPARE(args.value("startPositionTicks").toLongLong(), 12);
        QCOMPARE(args.value("seasonNumber").toLongLong(), 2);
        QCOMPARE(args.value("isRemotePlayed").toBool(), true);
        QCOMPARE(args.value("forceLandscape").toBool(), false);
        // A hint the page does not know is left out of the map instead of being passed on.
        QVERIFY(!args.value("orientationHint").isValid());
    }

    // Another server's token reaches the page's session in C++ only: the
    // page's map holds none, the request it takes by its id holds it.
    void thePlayerPageArgsHoldNoToken() {
        makeRoot(QVariantMap{{"itemId", "ep1"},
                             {"serverUrl", "http://127.0.0.1:1"},
                             {"accessToken", "token-of-b"},
                             {"userId", "user-b"}});
        const QVariantMap args = _root->playerPageArgs();
        QVERIFY(!args.value("accessToken").isValid());
        // Searches the whole map as text, so the token would also be found under another key or
        // inside a nested value.
        QVERIFY(!QString::fromUtf8(QJsonDocument::fromVariant(args).toJson())
                     .contains(QStringLiteral("token-of-b")));
        // The map carries an id in place of the secret; the C++ side uses it to fetch the full
        // request, token included.
        const std::optional<PlayerPageRequest> request =
            PlayerPageRequests::take(args.value("pageRequestId").toLongLong());
        QVERIFY(request);
        QCOMPARE(request->record.accessToken, std::optional<QString>(QStringLiteral("token-of-b")));
        QCOMPARE(request->record.itemId, QStringLiteral("ep1"));
    }

    // The in-app player page: pushed through QML, its task ends when QML
    // reports the page closed.
    void theInAppPlayerPageEndsWhenClosed() {
        // There is no host to push pages through until the home page is ready; from then on the
        // root itself is the host.
        QCOMPARE(_root->hostObject(), nullptr);
        _root->setHomeContextReady(true);
        QCOMPARE(_root->hostObject(), _root.get());
        QSignalSpy pushed(_root.get(), &RootViewModel::openPlayerPageRequested);
        PlayerPageRequest request;
        request.record.itemId = QStringLiteral("m1");
        request.forceLandscape = true;
        PendingTask<bool> page = startVoid(_root->pushPlayerPage(request));
        // The request for the page goes out as soon as the task starts, before anything is waited
        // for. The task then stays open until playerPageClosed(), so a view that never reports the
        // close would leave it pending.
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.at(0).at(0).toMap().value("itemId").toString(), QStringLiteral("m1"));
        QCOMPARE(pushed.at(0).at(0).toMap().value("forceLandscape").toBool(), true);
        QVERIFY(!page.isDone());
        _root->playerPageClosed();
        QVERIFY(page.wait());
    }
};

// The test class is declared in a .cpp file, so the moc output included below has to come after
// it; without that include its meta object would be missing at link time.
ZIRV_TEST_MAIN(TestRootViewModel, zirv_test::Setup::PathsAndLogger)
#include "tst_root_view_model.moc"
