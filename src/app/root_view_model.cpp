/*
 * Decides which root page a window shows (player, home or login) and turns state changes, remote
 * play commands and key presses into signals or calls to the services it was given. The
 * constructor subscribes to the notifiers of the scope and keeps each connection so that the
 * destructor can drop it. Sign-in and server changes meet in decideRootPage(), which announces a
 * page only when it has to be built anew. Remote play, local files and toasts all depend on the
 * home context flag and are dropped, not queued, while it is off. The first instance made is the
 * one create() hands to QML, so it must exist before QML asks for it.
 */
#include "app/root_view_model.h"

#include <QQmlEngine>

#include <QCoro/QCoroSignal>
#include <stdexcept>

#include "core/cache/media_cache_service.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/layout_mode.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/settings_providers.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/user_notifier.h"
#include "core/providers/websocket_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/signal_wait.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/websocket_manager.h"
#include "features/player/launch/launch_record.h"
#include "features/player/page/player_page_host.h"
#include "shared/ui/app_key_intents.h"

namespace {

// Becomes null by itself when the instance is destroyed, so create() then throws instead of
// returning a dangling pointer, and a later instance can take the place.
QPointer<RootViewModel> g_instance;

Logger& playerLog() {
    return AppLogger::player();
}

// The list as the log lines show it: "[a, b]".
QString listText(const QStringList& ids) {
    return QStringLiteral("[") + ids.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// Only a real string counts: a missing key or a number gives an empty string, so 5 does not turn
// into the id "5".
QString recordString(const QVariantMap& record, const QString& key) {
    const QVariant value = record.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

RootViewModel::RootViewModel(ProviderScope& scope, std::optional<QVariantMap> launchRecord,
                             Services services, QObject* parent)
    : QObject(parent),
      _scope(scope),
      _launchRecord(std::move(launchRecord)),
      _services(std::move(services)),
      _toast(scope.read(clockProvider)) {
    if (_launchRecord && LaunchRecord::showsPlayerPage(*_launchRecord)) {
        // The page gets the record without its token (QML never holds one);
        // its session takes the whole request, token included, by its id.
        PlayerPageRequest request;
        request.record = LaunchRecord::fromMap(*_launchRecord);
        request.orientationHint = request.record.orientationHint;
        // A player window's page is never forced to landscape.
        request.forceLandscape = false;
        // Only the waiting copy gets the file path as its item id. For a record with no item id
        // and the file /v/a.mkv, the session sees /v/a.mkv as the id, while the map for QML is
        // made from the request whose id is still empty.
        PlayerPageRequest waiting = request;
        if (waiting.record.itemId.isEmpty() && waiting.record.localFilePath)
            waiting.record.itemId = *waiting.record.localFilePath;
        // The id has to be set before toMap(), so that the arguments are made from a request that
        // can already be matched with the waiting one.
        request.pageRequestId = PlayerPageRequests::put(waiting);
        _playerPageArgs = request.toMap();
    }
    // The toast and the connectivity flag follow the scope in every window;
    // the toast itself needs a home context, which only the main window has.
    NetworkErrorNotifier& errors = scope.read(networkErrorProvider);
    _subscriptions << connect(&errors, &NetworkErrorNotifier::posted, this,
                              [this](const QString& kind) { onNetworkErrorPosted(kind); });
    ConnectionStateNotifier& connection = scope.read(webSocketConnectionStateProvider);
    _subscriptions << connect(&connection, &ConnectionStateNotifier::stateChanged, this, [this] {
        // Only a working connection changes the flag: losing the socket does not by itself mark
        // the app offline here.
        if (_scope.read(webSocketConnectionStateProvider).state().isConnected()) {
            _scope.read(connectivityProvider).setOnline();
        }
    });
    // The root page follows the sign-in state, and the home page belongs to
    // the active server: either change decides it afresh.
    UserNotifier& user = scope.read(userProvider);
    // Read before connecting, so that the first change is compared with the real state and a user
    // already signed in is noticed when signing out.
    _signedIn = user.state().isLoggedIn;
    _subscriptions << connect(&user, &UserNotifier::stateChanged, this, [this] {
        const UserState& now = _scope.read(userProvider).state();
        // A sign-out, from any page, returns to the root page.
        if (_signedIn && !now.isLoggedIn && !now.isLoading) {
            // Emitted before decideRootPage() runs, so the stack is asked to return to its root
            // before the root page itself changes.
            Q_EMIT popToRootRequested();
        }
        // Updated after the comparison; further changes while signed out then find false here and
        // do not pop the stack again.
        _signedIn = now.isLoggedIn;
        decideRootPage(false);
    });
    ActiveServerNotifier& active = scope.read(activeServerProvider);
    _activeServerId = active.state().id();
    _subscriptions << connect(&active, &ActiveServerNotifier::stateChanged, this, [this] {
        const QString id = _scope.read(activeServerProvider).state().id();
        // The notifier can report a change that leaves the id as it was; comparing ids keeps such
        // a change from replacing the home page.
        const bool changed = id != _activeServerId;
        _activeServerId = id;
        decideRootPage(changed);
    });
    // The starting page is recorded without a signal, as the baseline for decideRootPage().
    _shownPage = rootPage();
    LayoutModeNotifier& layout = scope.read(layoutModeProvider);
    // tvLayout() combines two sources, so both are forwarded. The signal may arrive while the
    // combined value is unchanged, for example when one source turns on and the other already was.
    _subscriptions << connect(&layout, &LayoutModeNotifier::stateChanged, this,
                              &RootViewModel::tvLayoutChanged);
    _subscriptions << connect(&ProcessLayoutMode::instance(), &ProcessLayoutMode::modeChanged, this,
                              &RootViewModel::tvLayoutChanged);
    if (isMainWindow()) {
        listenInMainWindow();
    }
    // The first instance wins: one made later while it lives does not replace what QML gets.
    if (!g_instance) {
        g_instance = this;
    }
}

RootViewModel::~RootViewModel() {
    // QObject's own destructor would disconnect too, but only after the members are gone. Doing it
    // here ends the callbacks while the fields they use still exist.
    for (const auto& subscription : _subscriptions) {
        disconnect(subscription);
    }
}

RootViewModel* RootViewModel::create(QQmlEngine*, QJSEngine*) {
    if (!g_instance) {
        throw std::logic_error(
            "RootViewModel: QML asked for the root view before start-up made it");
    }
    // Without this the engine would take the singleton as its own and delete it, although C++ code
    // made it.
    QQmlEngine::setObjectOwnership(g_instance.data(), QQmlEngine::CppOwnership);
    return g_instance.data();
}

QString RootViewModel::rootPage() const {
    if (_launchRecord && LaunchRecord::showsPlayerPage(*_launchRecord)) {
        return QStringLiteral("player");
    }
    // Home only while signed in; the login page also while the sign-in state
    // is still being decided.
    return _scope.read(userProvider).state().isLoggedIn ? QStringLiteral("home")
                                                        : QStringLiteral("login");
}

// A player window never changes its root page. Otherwise, home to home with another server emits,
// login to login with another server does not, and login to home emits whether or not the server
// changed.
void RootViewModel::decideRootPage(bool activeServerChanged) {
    const QString page = rootPage();
    if (page == u"player") {
        return;
    }
    // Another server's home page is a new page; the login page keeps its
    // progress while it activates the server it signs in to.
    if (page != _shownPage || (activeServerChanged && page == u"home")) {
        // Stored before the signal, so that a handler causing another decision is compared with
        // the new page.
        _shownPage = page;
        Q_EMIT rootPageChanged();
    }
}

bool RootViewModel::tvLayout() const {
    return _scope.read(layoutModeProvider).mode() == u"tv" ||
           ProcessLayoutMode::instance().isTVMode();
}

void RootViewModel::setHomeContextReady(bool ready) {
    // A player or local-file window never has a home context.
    ready = ready && isMainWindow();
    if (ready == _homeContextReady) {
        return;
    }
    _homeContextReady = ready;
    Q_EMIT homeContextReadyChanged();
}

// The result tells QML what is left to do: empty means the key was not handled, "pop" and "search"
// are for QML to carry out, and "consume" means the key is used up with nothing more to do. The
// actions capture locals by reference, so they must not outlive this call.
QString RootViewModel::handleKey(int key, int modifiers, bool canPop) {
    const bool tv = tvLayout();
    QString rest;
    AppIntentActions actions;
    actions.goBack = [&] {
        if (canPop) {
            rest = QStringLiteral("pop");
        } else if (!tv && isMainWindow() && _services.minimizeWindow) {
            // Only the main window minimises on its first page: a player
            // window's Back is its page's (it leaves the playback).
            _services.minimizeWindow();
        }
    };
    // The player takes the media keys through the shortcut manager; here the
    // key is only kept from the pages.
    actions.playPause = [] {};
    actions.openSearch = [&] { rest = QStringLiteral("search"); };
    actions.toggleWindowFullscreen = [&] {
        // Without a toggle service the state is recorded as not fullscreen.
        const bool fullscreen = _services.toggleFullscreen ? _services.toggleFullscreen() : false;
        _scope.read(fullscreenStateProvider).setFullscreen(fullscreen);
    };
    if (!actions.invoke(intentForKey(key, Qt::KeyboardModifiers(modifiers), tv))) {
        return QString();
    }
    return rest.isEmpty() ? QStringLiteral("consume") : rest;
}

void RootViewModel::listenInMainWindow() {
    websocket::RemoteCommandBus& bus = _scope.read(remoteCommandBusProvider);
    _subscriptions << bus.onPlayCommand(
        this, [this](const websocket::RemotePlayCommand& command) { onPlayCommand(command); });
    websocket::WebSocketManager& manager = _scope.read(webSocketManagerProvider);
    _subscriptions << connect(
        &manager, &websocket::WebSocketManager::messages, this,
        [this](const websocket::WebSocketMessage& message) { onServerMessage(message); });
}

void RootViewModel::onPlayCommand(const websocket::RemotePlayCommand& command) {
    playerLog().info(QStringLiteral("[RemotePlay] 收到远程播放指令: itemIds=") +
                     listText(command.itemIds));
    if (!command.itemIds.isEmpty()) {
        // Only the first item is opened: a command for [7, 8, 9] plays 7. An empty list is logged
        // and nothing else happens.
        navigateToPlayer(command.itemIds.first(), command.startPositionTicks);
    }
}

void RootViewModel::navigateToPlayer(const QString& itemId, std::optional<qint64> ticks) {
    playerLog().info(QStringLiteral("[RemotePlay] 导航到播放器: itemId=") + itemId +
                     QStringLiteral(", ticks=") +
                     (ticks ? QString::number(*ticks) : QStringLiteral("null")));
    if (!_homeContextReady || !_services.openPlayer) {
        return;  // no navigator yet: dropped
    }
    PlayerOpenRequest request;
    request.itemId = itemId;
    // Passed on as an optional, so that no position stays distinct from position 0.
    request.startPositionTicks = ticks;
    request.forceLandscape = true;
    request.isRemotePlayed = true;
    _services.openPlayer(request, {});
}

void RootViewModel::navigateToLocalFile(const QString& path) {
    playerLog().info(QStringLiteral("[OpenFile] 系统打开本地文件: ") + path);
    if (!_homeContextReady || !_services.openPlayer) {
        return;
    }
    PlayerOpenRequest request;
    // A local file has no server id, so its path also serves as the item id.
    request.itemId = path;
    request.localFilePath = path;
    request.forceLandscape = _scope.read(playbackSettingsStoreProvider).getOrientationMode() ==
                             domain::PlaybackOrientationMode::landscape;
    // The callback holds its own copy of the release function and does not use this object, so it
    // does not depend on the view model still being there.
    _services.openPlayer(request, [release = _services.releaseOpenFiles] {
        if (release) {
            release();
        }
    });
}

QObject* RootViewModel::hostObject() {
    return _homeContextReady ? this : nullptr;
}

QCoro::Task<> RootViewModel::pushPlayerPage(PlayerPageRequest request) {
    QVariantMap args = request.toMap();
    // Set explicitly, replacing any value that toMap() may have put under this key.
    args.insert(QStringLiteral("forceLandscape"), request.forceLandscape);
    Q_EMIT openPlayerPageRequested(args);
    // playerPageClosed() emits this signal; until then the task, and whatever awaits it, stays
    // suspended.
    co_await waitForSignal(this, &RootViewModel::playerPageFinished);
}

void RootViewModel::openDetail(const QString& itemId, const QVariant& item) {
    if (itemId.isEmpty())
        return;
    Q_EMIT detailPageRequested(itemId, item);
}

void RootViewModel::openPerson(const QString& personId) {
    if (personId.isEmpty())
        return;
    Q_EMIT personPageRequested(personId);
}

void RootViewModel::openEpisodes(const QString& seriesId, int seasonNumber) {
    if (seriesId.isEmpty())
        return;
    Q_EMIT episodesPageRequested(seriesId, seasonNumber);
}

void RootViewModel::openLibrary(const QVariantMap& args) {
    Q_EMIT libraryPageRequested(args);
}

void RootViewModel::openSearch() {
    Q_EMIT searchPageRequested();
}

void RootViewModel::popToFirstPage() {
    Q_EMIT popToRootRequested();
}

void RootViewModel::openSettingsTab() {
    // The pop comes first, so that the tab switch is not requested while other pages still cover
    // the root.
    Q_EMIT popToRootRequested();
    _scope.read(shellCommandProvider).switchToTab();
}

void RootViewModel::playerPageClosed() {
    Q_EMIT playerPageFinished();
}

void RootViewModel::handleHostCall(const QString& method, const QVariantMap& arguments) {
    if (method == u"onPlayerFinished") {
        const QString itemId = recordString(arguments, QStringLiteral("itemId"));
        const QVariant position = arguments.value(QStringLiteral("positionTicks"));
        // Strings and booleans also convert to double, so they are ruled out by type. A position
        // of 1500.7 becomes 1500, while "1500", true or a missing value becomes 0.
        const qint64 ticks = position.canConvert<double>() &&
                                     position.typeId() != QMetaType::QString &&
                                     position.typeId() != QMetaType::Bool
                                 ? qint64(position.toDouble())
                                 : 0;
        playerLog().info(QStringLiteral("[PlayerEngine] 返回: itemId=") +
                         (itemId.isEmpty() ? QStringLiteral("null") : itemId) +
                         QStringLiteral(" ticks=") + QString::number(ticks));
        invalidatePlayerItem(itemId);
        // The player window wrote the settings file (its comment sheet among
        // them): this window reads it again before it saves anything.
        _scope.read(zirvConfigProvider).reload();
        // Runs after the reload, so that it cannot start from the configuration held before it.
        _scope.read(danmakuSettingsProvider).init();
        if (_services.releaseOpenFiles) {
            _services.releaseOpenFiles();
        }
    } else if (method == u"onPlayerLog") {
        const QString line = recordString(arguments, QStringLiteral("line"));
        if (!line.isEmpty()) {
            AppLogger::writeRawLine(line);
        }
    }
}

// Does the cache and open-file part of onPlayerFinished, so that both also happen when the process
// ends without that call.
void RootViewModel::onPlayerProcessExited(const QString& itemId) {
    invalidatePlayerItem(itemId);
    if (_services.releaseOpenFiles) {
        _services.releaseOpenFiles();
    }
}

void RootViewModel::invalidatePlayerItem(const QString& itemId) {
    if (itemId.isEmpty()) {
        return;
    }
    // Not awaited: the caller goes on before the entry is cleared, and the log and message are
    // handed over for a failure.
    fireAndForget(_scope.read(cacheServiceProvider).invalidateMediaItem(itemId),
                  AppLogger::player(), QStringLiteral("[PlayerEngine] 清除条目缓存失败"));
}

void RootViewModel::onNetworkErrorPosted(const std::optional<QString>& kind) {
    // Built anew for each failure, so the toast follows the interface language in use at that
    // moment.
    const AppLocalizations texts(_scope.read(localeProvider).interfaceLocaleCode());
    // After a toast at 10.0 s, a timeout posted at 12.0 s gives no text and one at 13.0 s is shown
    // again. A failure posted without a home context does not start that interval.
    const auto text = _toast.onPosted(kind, _homeContextReady,
                                      _scope.read(maintenanceModeProvider).state(), texts);
    if (text) {
        Q_EMIT toastRequested(*text);
    }
}

void RootViewModel::finishPlayerWindow() {
    if (_services.finishPlayerWindow)
        _services.finishPlayerWindow();
}

#include "moc_root_view_model.cpp"
