/*
 * Keeps the app's session: signs in, restores and signs out using one EmbyApi client, the account
 * store and the WebSocket, and publishes the result as UserState. Operations that change the
 * session take a generation from beginSession() and test it with isCurrent() after suspending, so
 * an overtaken one stops instead of overwriting its successor. _installed records the credentials
 * the current session wants on the client, which lets an overtaken operation put them back.
 * rebuild() and restoreAuth() start from stored keys, login() from a password, and a token check
 * answered with 401 or 403 ends the session.
 */
#include "core/providers/user_notifier.h"

#include <QPointer>
#include <exception>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/cache/auth_storage.h"
#include "core/cache/source_context.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_refresh_providers.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/core_providers.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_config_service.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/zirv_config.h"
#include "core/websocket/websocket_manager.h"

namespace {

Logger& log() {
    return AppLogger::storage();
}

QString key(const QString& serverId, const char* field) {
    return ServerConfigService::authKey(serverId, QString::fromLatin1(field));
}

// The text a failure is logged with: an ApiException's detail, else its own.
QString failureText(const std::exception_ptr& error) {
    // The type inside an exception_ptr can only be told by rethrowing it. Something that is not a
    // std::exception falls through to the fixed text below.
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.detail().isEmpty() ? e.toString() : e.detail();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// An empty status means that no answer came and compares unequal to both numbers, so a network
// failure never counts as a refusal. Neither does a 500.
bool isRefusal(const std::optional<int>& status) {
    return status == 401 || status == 403;
}

bool hasText(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

}  // namespace

UserState UserState::signedIn(api::ServerUser user, bool isAdmin) {
    UserState state;
    state.user = std::move(user);
    state.isLoggedIn = true;
    state.isAdmin = isAdmin;
    return state;
}

// Changes the loading flag alone, so login() can show progress while the previous user stays
// visible.
UserState UserState::copyWith(bool loading) const {
    UserState state = *this;
    state.isLoading = loading;
    return state;
}

// rebuild() runs last: it uses _s and may start a WebSocket connection, whose state changes should
// already find the slot connected.
UserNotifier::UserNotifier(Services services, QObject* parent)
    : Notifier<UserState>(parent), _s(std::move(services)) {
    QObject::connect(&_s.webSocket, &websocket::WebSocketManager::connectionState, this,
                     [this](websocket::ConnectionState state) { onSocketState(int(state)); });
    rebuild();
}

// Fetches the client on first use and keeps it. Merely calling this creates the client, which is
// why runSessionCheck() looks at _api directly.
EmbyApi& UserNotifier::api() const {
    if (!_api) {
        _api = _s.api();
        const_cast<UserNotifier*>(this)->watchClient(*_api);
        // What the client held before this notifier touched it.
        if (!_installedByUs) {
            // These credentials carry no saved server id, so holdsTokenFor() answers false until a
            // sign-in or restore records one.
            _installed = ClientCredentials{_api->accessToken, _api->userId, std::nullopt};
        }
    }
    return *_api;
}

// Client and _installed are changed together, as holdsTokenFor() compares the two. The parameter
// is taken by value, so callers may pass _installed itself to put the recorded credentials back on
// the client.
void UserNotifier::installCredentials(ClientCredentials credentials) {
    EmbyApi& client = api();
    client.accessToken = credentials.accessToken;
    client.userId = credentials.userId;
    _installed = std::move(credentials);
    _installedByUs = true;
}

// Clears the loading flag only for the login that set it last. If login 5 is overtaken by login 6,
// _loadingGeneration is 6 and endLoading(5) leaves the flag on; if a restore overtook it, the
// number is still 5 and the flag goes off.
void UserNotifier::endLoading(quint64 generation) {
    if (_loadingGeneration == generation && state().isLoading) {
        setState(state().copyWith(false));
    }
}

// --- restore at build ------------------------------------------------------------

void UserNotifier::rebuild() {
    // Taken before anything is read, so operations still suspended from an earlier session find
    // themselves outdated.
    const quint64 generation = beginSession();
    try {
        const UserState restored = _checkSavedAuth(generation);
        _s.refreshes.forgetPreviousSession();
        setState(restored);
    } catch (const std::exception& error) {
        AppLogger::storage().error(QStringLiteral("UserNotifier.build() 失败"), error);
        setState(UserState::signedOut());
    }
}

// Signs in from the stored record without waiting for the server; the token is checked in the
// background and a refusal ends the session later. The active server id, token, user id and a
// non-empty address are all required. A missing name becomes empty and a missing admin flag
// becomes false.
UserState UserNotifier::_checkSavedAuth(quint64 generation) {
    try {
        const std::optional<QString> id =
            _s.storage.getString(ServerConfigService::activeServerKey());
        if (!id) {
            return UserState::signedOut();
        }
        const std::optional<QString> token = _s.storage.getString(key(*id, "access_token"));
        const std::optional<QString> userId = _s.storage.getString(key(*id, "user_id"));
        if (!token || !userId) {
            return UserState::signedOut();
        }
        const QString userName = _s.storage.getString(key(*id, "user_name")).value_or(QString());
        const bool isAdmin = _s.storage.getBool(key(*id, "is_admin")).value_or(false);
        const std::optional<QString> url = _getActiveServerUrl(*id);
        if (!url || url->isEmpty()) {
            return UserState::signedOut();
        }
        // The address is set before the credentials and before the two background tasks, because
        // both tasks work with the client as it stands here.
        api().updateServerUrl(*url);
        installCredentials(ClientCredentials{token, userId, id});
        _tokenAnswered = false;
        fireAndForget(_verifyTokenInBackground(generation, *id), log(),
                      QStringLiteral("后台验证 token 失败"));
        fireAndForget(_reconnectWebSocket(generation), AppLogger::network(),
                      QStringLiteral("WebSocket 连接失败"));
        return UserState::signedIn(api::ServerUser{*userId, userName, isAdmin}, isAdmin);
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("恢复登录状态失败"), error);
    }
    return UserState::signedOut();
}

// The server id is taken by value, since the coroutine outlives the call that started it and a
// reference to the caller's string could dangle.
QCoro::Task<> UserNotifier::_verifyTokenInBackground(quint64 generation, QString serverId) {
    QPointer<UserNotifier> self(this);
    ++_checksRunning;
    // Lowers the counter on every way out, exceptions included; otherwise runSessionCheck() would
    // see a check as running for good and never start another. The notifier may be gone by then,
    // hence the guarded pointer.
    struct Running {
        QPointer<UserNotifier> self;
        ~Running() {
            if (self) {
                --self->_checksRunning;
            }
        }
    } running{self};
    try {
        QCoro::Task<AuthCheckResult> checking = api().checkAuth();
        const AuthCheckResult check = co_await std::move(checking);
        // Any status counts as an answer, a 500 as well as a 200, and stops further checks until
        // _tokenAnswered is reset. Without a status the question stays open and a later
        // checkSession() asks again.
        if (self && check.statusCode && isCurrent(generation)) {
            _tokenAnswered = true;
        }
        if (!self || !isRefusal(check.statusCode)) {
            co_return;
        }
        // A verdict on the token of an older session says nothing about this one.
        if (!isCurrent(generation)) {
            log().info(QStringLiteral("后台验证结果已过期，忽略（serverId=") + serverId +
                       QStringLiteral("）"));
            co_return;
        }
        log().warning(QStringLiteral("后台验证 token 无效（serverId=") + serverId +
                      QStringLiteral(", statusCode=") + QString::number(*check.statusCode) +
                      QStringLiteral("），清除凭证"));
        // Starting a new session outdates whatever still works with the refused token. Its number
        // is tested again after the stored keys are removed, so a login begun during the removal
        // is not replaced by the signed-out state.
        const quint64 ended = beginSession();
        installCredentials(ClientCredentials{});
        // The id is empty when runSessionCheck() found no saved server for the token; there are no
        // stored keys to remove then.
        if (!serverId.isEmpty()) {
            QCoro::Task<> removing = clearStoredAuth(serverId);
            co_await std::move(removing);
        }
        if (self && isCurrent(ended)) {
            _s.errors.emit(QStringLiteral("authExpired"));
            setState(UserState::signedOut());
        }
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("后台验证 token 失败"), error);
    }
}

// Queues one check for the event loop. Several triggers arriving before it runs, such as a
// reachable server and a connected socket, are merged into one, and the check starts outside the
// callback that asked for it.
void UserNotifier::checkSession() {
    if (_checkQueued) {
        return;
    }
    _checkQueued = true;
    QMetaObject::invokeMethod(this, &UserNotifier::runSessionCheck, Qt::QueuedConnection);
}

// Skips the request when one is already running, the token has had its answer, or there is no
// signed-in session with a token. The check runs under the current generation, as it examines the
// session and does not start a new one.
void UserNotifier::runSessionCheck() {
    _checkQueued = false;
    if (_checksRunning > 0 || _tokenAnswered || !state().isLoggedIn || !_api ||
        !hasText(_api->accessToken)) {
        return;
    }
    fireAndForget(
        _verifyTokenInBackground(generation(), _installed.savedServerId.value_or(QString())), log(),
        QStringLiteral("后台验证 token 失败"));
}

// The client is shared and can outlive this notifier, so its callbacks hold a guarded pointer. An
// unauthorized answer withdraws the earlier verdict first; with _tokenAnswered still true the
// queued check would return without asking.
void UserNotifier::watchClient(EmbyApi& client) {
    QPointer<UserNotifier> self(this);
    client.onUnauthorized = [self] {
        if (self) {
            self->_tokenAnswered = false;
            self->checkSession();
        }
    };
    client.onReachabilityChanged = [self](bool reachable) {
        if (!self) {
            return;
        }
        if (reachable) {
            self->checkSession();
        } else {
            // What the server said before it became unreachable no longer counts, so the next
            // reachable report leads to a new check.
            self->_tokenAnswered = false;
        }
    };
}

// Reconnecting or failing only withdraws the verdict; the check waits until the socket is
// connected again. A connection without a loss before it finds the token already answered and
// sends nothing.
void UserNotifier::onSocketState(int state) {
    switch (websocket::ConnectionState(state)) {
        case websocket::ConnectionState::connected:
            checkSession();
            break;
        case websocket::ConnectionState::reconnecting:
        case websocket::ConnectionState::error:
            // The connection was lost: the server may have changed meanwhile.
            _tokenAnswered = false;
            break;
        default:
            break;
    }
}

// --- sign-in -------------------------------------------------------------------------

QCoro::Task<bool> UserNotifier::login(QString username, QString password) {
    // Returns true once the signed-in state has been shown, even if a newer session takes over
    // during the refreshes that follow. False means it was overtaken before that, and a failure is
    // thrown to the caller after the previous session has been put back.
    QPointer<UserNotifier> self(this);
    const quint64 generation = beginSession();
    log().info(QStringLiteral("Login: ") + username);
    const UserState previous = state();
    // Read from the client before authenticate() replaces its token, so that a failed attempt can
    // restore exactly what was in use.
    const ClientCredentials previousCredentials{api().accessToken, api().userId,
                                                _installed.savedServerId};
    _loadingGeneration = generation;
    setState(previous.copyWith(true));

    std::exception_ptr failure;
    try {
        QCoro::Task<api::AuthResult> signing = api().authenticate(username, password);
        const api::AuthResult result = co_await std::move(signing);
        if (!self) {
            co_return false;
        }
        if (!isCurrent(generation)) {
            // authenticate() left its token on the client: the newer session's go back.
            installCredentials(_installed);
            endLoading(generation);
            co_return false;
        }
        // Only the record needs updating, as authenticate() has already put the token on the
        // client. Without an active server the id stays empty and the sign-in is not tied to a
        // saved entry.
        _installed =
            ClientCredentials{result.accessToken, result.user.id,
                              _s.storage.getString(ServerConfigService::activeServerKey())};
        // The server has just issued this token, so a socket that connects later need not trigger
        // another check.
        _tokenAnswered = true;
        QCoro::Task<std::optional<QString>> saving = _saveAuthInfo(result);
        co_await std::move(saving);
        if (!self) {
            co_return false;
        }
        if (!isCurrent(generation)) {
            installCredentials(_installed);
            endLoading(generation);
            co_return false;
        }
        _s.refreshes.forgetPreviousSession();
        setState(UserState::signedIn(result.user, result.user.isAdministrator));
        log().info(QStringLiteral("Login successful: ") + username);
        leaveMaintenanceMode(api(), _s.maintenance);

        QCoro::Task<> refreshing = _refreshHomeDataAfterLogin();
        co_await std::move(refreshing);
        if (!self || !isCurrent(generation)) {
            co_return true;
        }
        QCoro::Task<> connecting = _reconnectWebSocket(generation);
        co_await std::move(connecting);
        if (!self || !isCurrent(generation)) {
            co_return true;
        }
        QCoro::Task<> loading = _s.refreshes.loadHidePlayedInLatest();
        co_await std::move(loading);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }

    log().error(QStringLiteral("Login failed: ") + username, failureText(failure));
    if (self) {
        // The rollback is for the session that still owns the client. An overtaken login touches
        // only its own loading flag, otherwise it would replace the newer session's credentials
        // with older ones.
        if (isCurrent(generation)) {
            installCredentials(previousCredentials);
            setState(previous.copyWith(false));
        } else {
            endLoading(generation);
        }
    }
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<QString>> UserNotifier::_saveAuthInfo(api::AuthResult result) {
    QPointer<UserNotifier> self(this);
    AuthStorage& storage = _s.storage;
    const std::optional<QString> id = storage.getString(ServerConfigService::activeServerKey());
    if (!id) {
        co_return std::nullopt;  // the sign-in lasts for this run only
    }
    const QList<std::pair<QString, QString>> writes{
        {key(*id, "access_token"), result.accessToken},
        {key(*id, "user_id"), result.user.id},
        {key(*id, "user_name"), result.user.name},
        {key(*id, "is_admin"),
         result.user.isAdministrator ? QStringLiteral("true") : QStringLiteral("false")}};
    // The old values are all read before the first write. An empty entry means that the key did
    // not exist, and undoing then removes it instead of storing an empty text.
    QList<std::optional<QString>> before;
    for (const auto& write : writes) {
        before.append(storage.getString(write.first));
    }

    std::exception_ptr failure;
    qsizetype written = 0;
    try {
        for (; written < writes.size(); ++written) {
            if (!self) {
                throw std::runtime_error("the sign-in state went while its keys were written");
            }
            QCoro::Task<> writing =
                storage.setString(writes[written].first, writes[written].second);
            co_await std::move(writing);
        }
        co_return id;
    } catch (...) {
        // The exception is kept and handled after the block, because co_await is not allowed
        // inside a catch handler and the undo has to suspend.
        failure = std::current_exception();
    }
    // A half-written sign-in would pair the new token with an old user id:
    // what was there before goes back (as far as the store still takes it).
    for (qsizetype i = std::min(written, writes.size() - 1); i >= 0 && self; --i) {
        try {
            QCoro::Task<> undoing = before[i] ? storage.setString(writes[i].first, *before[i])
                                              : storage.remove(writes[i].first);
            co_await std::move(undoing);
        } catch (...) {
        }
    }
    std::rethrow_exception(failure);
}

// A failed refresh is logged and not passed on. Thrown into login(), it would reach the catch
// block there and roll back a sign-in that has already succeeded.
QCoro::Task<> UserNotifier::_refreshHomeDataAfterLogin() {
    try {
        QCoro::Task<> refreshing = _s.refreshes.refreshHomeData();
        co_await std::move(refreshing);
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("登录后刷新首页数据失败"), error);
    }
}

// Both addresses start as the client's base address and are replaced one by one. An entry with
// only a remote address therefore yields the base address as local and its own as remote. An
// unreadable server list leaves the defaults in place.
std::pair<QString, QString> UserNotifier::socketAddresses() const {
    const QString base = api().baseUrl();
    QString local = base;
    QString remote = base;
    const std::optional<QString> activeId =
        _s.storage.getString(ServerConfigService::activeServerKey());
    if (activeId) {
        try {
            for (const domain::ServerConfig& entry : _s.servers.getAllServers()) {
                if (entry.id != *activeId) {
                    continue;
                }
                if (hasText(entry.localAddress)) {
                    local = *entry.localAddress;
                }
                if (hasText(entry.remoteAddress)) {
                    remote = *entry.remoteAddress;
                }
                break;
            }
        } catch (const std::exception& error) {
            log().warning(QStringLiteral("服务器配置解析失败"), error);
        }
    }
    return {local, remote};
}

// An empty stored id is treated like a missing one, and the client's own id is used.
QString UserNotifier::socketDeviceId() const {
    const QString stored = _s.config.getString(QStringLiteral("device_id")).value_or(QString());
    return stored.isEmpty() ? api().deviceId() : stored;
}

QCoro::Task<> UserNotifier::_reconnectWebSocket(quint64 generation) {
    QPointer<UserNotifier> self(this);
    Logger& general = AppLogger::general();
    // Copied before the first suspension, so the socket is opened with the token this call started
    // with.
    const std::optional<QString> token = api().accessToken;
    if (!hasText(token)) {
        general.warning(QStringLiteral("WebSocket 连接跳过(未登录)"));
        co_return;
    }
    general.info(QStringLiteral("WebSocket 开始连接"));
    websocket::WebSocketManager& manager = _s.webSocket;
    // The old connection is closed first. Closing suspends, so the addresses are read only
    // afterwards, once it is known that the session is still current.
    QCoro::Task<> closing = manager.close();
    co_await std::move(closing);
    // A newer session connects (or stays disconnected) on its own.
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    const auto [local, remote] = socketAddresses();
    try {
        QCoro::Task<> opening = manager.open(*token, socketDeviceId(), local, remote);
        co_await std::move(opening);
    } catch (const std::exception& error) {
        if (self) {
            AppLogger::network().warning(QStringLiteral("WebSocket 连接失败(状态: ") +
                                             websocket::logText(manager.state()) +
                                             QStringLiteral(")"),
                                         error);
        }
        co_return;
    }
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    // open() can return without an exception and without a connection, so the manager's state
    // decides which message is logged.
    if (manager.state() == websocket::ConnectionState::connected) {
        general.info(QStringLiteral("WebSocket 连接成功"));
    } else {
        AppLogger::network().warning(QStringLiteral("WebSocket 连接失败(状态: ") +
                                     websocket::logText(manager.state()) + QStringLiteral(")"));
    }
}

// --- restoring one server's sign-in ---------------------------------------------------------

QCoro::Task<bool> UserNotifier::restoreAuth(QString serverId, std::optional<QString> serverUrl) {
    // Begins a session of its own; restoreAuthWithin() takes the generation as a parameter, so a
    // restore can also run inside a session that has already begun.
    QCoro::Task<bool> restoring = restoreAuthWithin(beginSession(), serverId, serverUrl);
    co_return co_await std::move(restoring);
}

QCoro::Task<bool> UserNotifier::restoreAuthWithin(quint64 generation, QString serverId,
                                                  std::optional<QString> serverUrl) {
    // False means no stored token or user id, overtaken by a newer session, or refused by the
    // server. Missing credentials are noticed before the client is touched, so its address and
    // token stay as they were.
    QPointer<UserNotifier> self(this);
    log().info(QStringLiteral("Restore auth: serverId=") + serverId);
    const std::optional<QString> token = _s.storage.getString(key(serverId, "access_token"));
    const std::optional<QString> userId = _s.storage.getString(key(serverId, "user_id"));
    if (!token || !userId) {
        log().warning(QStringLiteral("Restore auth: no stored credentials"));
        co_return false;
    }
    if (!isCurrent(generation)) {
        co_return false;
    }
    const QString userName = _s.storage.getString(key(serverId, "user_name")).value_or(QString());
    // Without an address the client keeps the one it has.
    if (serverUrl) {
        api().updateServerUrl(*serverUrl);
    }
    installCredentials(ClientCredentials{token, userId, serverId});

    QCoro::Task<AuthCheckResult> checking = api().checkAuth(*userId);
    const AuthCheckResult check = co_await std::move(checking);
    if (!self || !isCurrent(generation)) {
        co_return false;
    }
    // With no status this becomes false and the restore goes on offline, leaving the check to a
    // later checkSession(). A 500 counts as an answer but not as a refusal, so the user is signed
    // in then too.
    _tokenAnswered = check.statusCode.has_value();
    if (isRefusal(check.statusCode)) {
        log().warning(QStringLiteral("恢复登录失败：token 无效 (") +
                      QString::number(*check.statusCode) + QStringLiteral(")"));
        installCredentials(ClientCredentials{});
        QCoro::Task<> removing = clearStoredAuth(serverId);
        co_await std::move(removing);
        co_return false;
    }
    if (!check.statusCode) {
        // No verdict on the token: signed in from the stored record, as at
        // start, with what the cache holds; the WebSocket keeps trying.
        log().warning(QStringLiteral("恢复登录：网络异常，使用保存的凭证离线登录"));
    }

    // The server's word on admin rights goes before the stored flag, and false is used when
    // neither exists. The result is written back, so that a later restore without an answer starts
    // from it.
    const bool isAdmin = check.authUser
                             ? check.authUser->isAdministrator
                             : _s.storage.getBool(key(serverId, "is_admin")).value_or(false);
    QCoro::Task<> storing = _s.storage.setString(
        key(serverId, "is_admin"), isAdmin ? QStringLiteral("true") : QStringLiteral("false"));
    co_await std::move(storing);
    if (!self || !isCurrent(generation)) {
        co_return false;
    }
    const api::ServerUser user =
        check.authUser.value_or(api::ServerUser{*userId, userName, isAdmin});
    // The cache works under this server's id before its user is shown.
    _s.sourceContext.init(serverId);
    _s.refreshes.forgetPreviousSession();
    setState(UserState::signedIn(user, isAdmin));

    QCoro::Task<> refreshing = _refreshHomeDataAfterLogin();
    co_await std::move(refreshing);
    // From here on the result is true, because the signed-in state has already been shown; a newer
    // session only cuts the remaining steps short.
    if (!self || !isCurrent(generation)) {
        co_return true;
    }
    QCoro::Task<> connecting = _reconnectWebSocket(generation);
    co_await std::move(connecting);
    if (!self || !isCurrent(generation)) {
        co_return true;
    }
    QCoro::Task<> loading = _s.refreshes.loadHidePlayedInLatest();
    co_await std::move(loading);
    co_return true;
}

// --- signing out ------------------------------------------------------------------------------

QCoro::Task<> UserNotifier::logout() {
    QPointer<UserNotifier> self(this);
    const quint64 generation = beginSession();
    // The client signs out while it still holds its token; the local credentials are cleared
    // afterwards by clearSessionWithin().
    QCoro::Task<> out = api().logout();
    co_await std::move(out);
    if (!self) {
        co_return;
    }
    if (!isCurrent(generation)) {
        // logout() cleared the client: the newer session's credentials go back.
        installCredentials(_installed);
        co_return;
    }
    QCoro::Task<> ending = clearSessionWithin(generation);
    co_await std::move(ending);
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    // The stored keys go last. If they stayed, the next rebuild() would find them and sign the
    // user in again.
    if (const auto id = _s.storage.getString(ServerConfigService::activeServerKey())) {
        QCoro::Task<> removing = clearStoredAuth(*id);
        co_await std::move(removing);
    }
}

// Ends the session in memory and on the socket but keeps the stored keys, so the server's sign-in
// can be restored later. logout() removes them as well.
QCoro::Task<> UserNotifier::clearSession() {
    QCoro::Task<> ending = clearSessionWithin(beginSession());
    co_await std::move(ending);
}

QCoro::Task<> UserNotifier::clearSessionWithin(quint64 generation) {
    QPointer<UserNotifier> self(this);
    if (!isCurrent(generation)) {
        co_return;
    }
    // The token leaves the client before the first suspension, so requests made while the socket
    // closes no longer carry it. The signed-out state follows only if no newer session has begun
    // meanwhile.
    installCredentials(ClientCredentials{});
    _s.refreshes.forgetPreviousSession();
    QCoro::Task<> closing = _s.webSocket.close();
    co_await std::move(closing);
    if (self && isCurrent(generation)) {
        setState(UserState::signedOut());
    }
}

QCoro::Task<> UserNotifier::clearStoredAuth(QString serverId) {
    QPointer<UserNotifier> self(this);
    // These names have to match the fields _saveAuthInfo() writes; a field added there and not
    // here would survive signing out.
    for (const char* field : {"access_token", "user_id", "user_name", "is_admin"}) {
        if (!self) {
            co_return;
        }
        QCoro::Task<> removing = _s.storage.remove(key(serverId, field));
        co_await std::move(removing);
    }
}

// --- the server connection's hooks ---------------------------------------------------------------

bool UserNotifier::holdsTokenFor(const QString& serverId) const {
    // The token must be the one recorded in _installed, because one put on the client by other
    // code cannot be tied to a saved server.
    if (!hasText(api().accessToken) || api().accessToken != _installed.accessToken ||
        !_installed.savedServerId || serverId.isEmpty()) {
        return false;
    }
    try {
        for (const domain::ServerConfig& entry : _s.servers.getAllServers()) {
            // The record holds the id of the saved entry, while the argument is compared with the
            // entry's serverId. With entry "a" recorded and its serverId "S1", asking for "S1"
            // gives true and "S2" gives false.
            if (entry.id == *_installed.savedServerId) {
                return entry.serverId == serverId;
            }
        }
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("服务器配置解析失败"), error);
    }
    return false;
}

// Changes the address within a running session, so no new generation is taken. An overtaken caller
// gets false and the client is left alone.
bool UserNotifier::repoint(quint64 generation, const QString& address, bool keepCredentials) {
    if (!isCurrent(generation)) {
        return false;
    }
    api().updateServerUrl(address);
    if (!keepCredentials) {
        installCredentials(ClientCredentials{});
    }
    return true;
}

// Token and user id come from the client, which may hold others than the record; only the saved
// server id has to come from _installed.
UserNotifier::Snapshot UserNotifier::snapshot() const {
    return Snapshot{api().baseUrl(),
                    ClientCredentials{api().accessToken, api().userId, _installed.savedServerId},
                    state()};
}

void UserNotifier::restoreSnapshot(const Snapshot& snapshot, bool reconnect) {
    // Going back counts as a new session, so whatever was started since the snapshot cannot change
    // the restored state.
    const quint64 generation = beginSession();
    // A client that pointed nowhere before keeps the new address (there is
    // no pointing it back at none); the credentials are the snapshot's.
    if (!snapshot.baseUrl.isEmpty()) {
        api().updateServerUrl(snapshot.baseUrl);
    }
    installCredentials(snapshot.credentials);
    _s.refreshes.forgetPreviousSession();
    setState(snapshot.state);
    if (!reconnect) {
        return;
    }
    // The socket follows the restored state: it is reconnected for a signed-in user and closed for
    // a signed-out one. Both run in the background, so the caller does not wait and failures are
    // only logged.
    if (snapshot.state.isLoggedIn) {
        fireAndForget(_reconnectWebSocket(generation), AppLogger::network(),
                      QStringLiteral("WebSocket 连接失败"));
    } else {
        fireAndForget(_s.webSocket.close(), AppLogger::network(),
                      QStringLiteral("WebSocket 断开失败"));
    }
}

// --- provider
// ---------------------------------------------------------------------------------------

std::shared_ptr<UserNotifier> createUserNotifier(ProviderScope& scope) {
    // The notifier keeps references; its value keeps what they point at alive.
    struct Held {
        std::shared_ptr<AuthStorage> storage;
        std::shared_ptr<ServerConfigService> servers;
        std::shared_ptr<websocket::WebSocketManager> webSocket;
        std::shared_ptr<NetworkErrorNotifier> errors;
        std::shared_ptr<MaintenanceModeNotifier> maintenance;
        std::shared_ptr<cache::SourceContext> context;
        std::shared_ptr<ZirvConfig> config;
        std::shared_ptr<SignInRefreshes> refreshes;
    };
    // Filled by position, so the order must follow the members of Held.
    Held held{
        scope.readShared(authStorageProvider),      scope.readShared(serverConfigServiceProvider),
        scope.readShared(webSocketManagerProvider), scope.readShared(networkErrorProvider),
        scope.readShared(maintenanceModeProvider),  scope.readShared(serverIdContextProvider),
        scope.readShared(zirvConfigProvider),       scope.readShared(signInRefreshesProvider)};
    // The client is created when a session first needs it: a start without a
    // stored sign-in leaves it (and the device id it would store) unmade.
    QPointer<ProviderScope> owner(&scope);
    // Holds the scope by guarded pointer because the call may come long after this factory has
    // returned. A vanished scope becomes an exception instead of an access to a destroyed object.
    auto client = [owner]() -> std::shared_ptr<EmbyApi> {
        if (!owner) {
            throw std::logic_error("the app-wide client was asked for after its scope");
        }
        return owner->readShared(embyApiProvider);
    };
    UserNotifier::Services services{client,          *held.storage, *held.servers,
                                    *held.webSocket, *held.errors,  *held.maintenance,
                                    *held.context,   *held.config,  *held.refreshes};
    // The deleter owns a copy of held, so the services live at least as long as the notifier. They
    // are released only after delete has run, which keeps the references valid in its destructor
    // too.
    return std::shared_ptr<UserNotifier>(new UserNotifier(std::move(services)),
                                         [held](UserNotifier* notifier) { delete notifier; });
}

#include "moc_user_notifier.cpp"
