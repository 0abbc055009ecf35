/*
 * Backs the user menu and the user-switch dialog with state read from a ProviderScope, and runs
 * their actions as coroutines handed to fireAndForget. The menu keeps no copy of the session: its
 * getters read the providers on each call, and a single changed() signal makes QML ask again. The
 * dialog fetches the public users once into its list model and derives its phase from a few flags,
 * so flags are set first and phaseChanged() comes after them. A view can be destroyed while a
 * request runs, so the coroutines check a guard or a QPointer after a wait before going on.
 */
#include "features/frame/user_menu_view_model.h"

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_connection_manager.h"
#include "core/providers/server_notifier.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/user_avatar_refresh_notifier.h"
#include "core/providers/user_notifier.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "features/frame/frame_rules.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/image_address.h"
#include "shared/widgets/toast_queue.h"

namespace {

// Needs an existing AppScope, because the instance is dereferenced as it is.
// UserSwitchViewModel::componentComplete() tests for one before it calls this.
ProviderScope& appScope() {
    return AppScope::instance()->scope();
}

}  // namespace

FrameToasts FrameToasts::app() {
    return FrameToasts{[](const QString& text) { ToastQueue::instance().showSuccess(text); },
                       [](const QString& text) { ToastQueue::instance().showError(text); }};
}

// --- the menu -------------------------------------------------------------------

UserMenuViewModel::UserMenuViewModel(QObject* parent)
    : UserMenuViewModel(appScope(), FrameToasts::app(), parent) {}

// Four providers feed the one changed() signal, so a getter that reads a further provider needs
// its own connection here or QML will show a stale value. Either function in `toasts` may be
// empty; chooseServerTask() tests each before calling it.
UserMenuViewModel::UserMenuViewModel(ProviderScope& scope, FrameToasts toasts, QObject* parent)
    : QObject(parent), _scope(&scope), _toasts(std::move(toasts)) {
    connect(&scope.read(userProvider), &NotifierBase::stateChanged, this,
            &UserMenuViewModel::changed);
    connect(&scope.read(activeServerProvider), &NotifierBase::stateChanged, this,
            &UserMenuViewModel::changed);
    connect(&scope.read(userAvatarRefreshProvider), &NotifierBase::stateChanged, this,
            &UserMenuViewModel::changed);
    connect(&scope.read(serverVersionProvider), &NotifierBase::stateChanged, this,
            &UserMenuViewModel::changed);
}

UserMenuViewModel::~UserMenuViewModel() = default;

// changed() notifies for six properties, so an equal name returns early instead of making QML read
// them all again.
void UserMenuViewModel::setFallbackName(const QString& name) {
    if (name == _fallbackName) {
        return;
    }
    _fallbackName = name;
    Q_EMIT changed();
}

QString UserMenuViewModel::userName() const {
    const QString signedIn = _scope ? _scope->read(userProvider).state().userName() : QString();
    return signedIn.isEmpty() ? _fallbackName : signedIn;
}

// The stamp is read on each call, so a state change of the avatar refresh provider leads QML to an
// address built with the new stamp. A signed-out user gets an empty address even if the api could
// still build one.
QString UserMenuViewModel::avatarUrl() const {
    if (!_scope || !_scope->read(userProvider).state().isLoggedIn) {
        return QString();
    }
    const QString address =
        ImageAddress::withoutAccessToken(_scope->read(embyApiProvider).getUserImageUrl());
    return frame::avatarAddress(address, _scope->read(userAvatarRefreshProvider).stamp());
}

QString UserMenuViewModel::serverName() const {
    return _scope ? _scope->read(activeServerProvider).state().displayName() : QString();
}

QString UserMenuViewModel::activeServerId() const {
    return _scope ? _scope->read(activeServerProvider).state().id() : QString();
}

QString UserMenuViewModel::serverVersion() const {
    if (!_scope) {
        return QString();
    }
    // There are two layers of "unknown": the state may hold no value yet, and the value it holds
    // may itself be empty. Both give "", and the double dereference below is reached only when
    // both are filled.
    const auto& state = _scope->read(serverVersionProvider).state();
    if (!state.value || !state.value->has_value()) {
        return QString();
    }
    return **state.value;
}

void UserMenuViewModel::menuOpened() {
    if (_scope) {
        _scope->invalidate(serverVersionProvider);
    }
}

void UserMenuViewModel::chooseServer(const QString& serverId, const QString& activeIdWhenChosen) {
    fireAndForget(chooseServerTask(serverId, activeIdWhenChosen), AppLogger::ui(),
                  QStringLiteral("server switch failed"));
}

// Both ids are taken by value, since the caller's strings may be gone once the coroutine suspends.
// The test uses the id that was active when the entry was chosen, not the present one: chosen with
// A active, picking A does nothing even if B has become active since.
QCoro::Task<> UserMenuViewModel::chooseServerTask(QString serverId, QString activeIdWhenChosen) {
    if (!_scope || serverId.isEmpty() || serverId == activeIdWhenChosen) {
        co_return;
    }
    const LifetimeGuard alive = guardOf(this);
    ServerConnectionManager& manager = _scope->read(serverConnectionManagerProvider);
    // The name as saved, before the switch rewrites the entry.
    QString name;
    // An id that matches no saved entry leaves the name empty; the switch is still asked for.
    for (const domain::ServerConfig& config : _scope->read(serverConfigsProvider).servers()) {
        if (config.id == serverId) {
            name = config.displayName();
        }
    }
    _switching = true;
    Q_EMIT switchingChanged();
    bool switched = false;
    // An exception and a plain false end alike: `switched` stays false and the error toast is
    // shown.
    try {
        auto switching = manager.switchServer(serverId);
        switched = co_await std::move(switching);
    } catch (const std::exception& error) {
        AppLogger::ui().warning(QStringLiteral("切换服务器失败"), error);
        switched = false;
    }
    // From here on members are used again. If the view model went away during the switch, neither
    // a signal nor a toast follows.
    if (!alive) {
        co_return;
    }
    _switching = false;
    Q_EMIT switchingChanged();
    if (switched) {
        if (_toasts.success) {
            _toasts.success(AppLocalizations::fill(qtTrId("userSwitchedServer"), {name}));
        }
    } else if (_toasts.error) {
        _toasts.error(qtTrId("userSwitchServerFailed"));
    }
}

void UserMenuViewModel::addServer() {
    fireAndForget(addServerTask(), AppLogger::ui(), QStringLiteral("add server failed"));
}

QCoro::Task<> UserMenuViewModel::addServerTask() {
    if (!_scope) {
        co_return;
    }
    // A local QPointer takes the place of a guard on `this`: past the first wait the task uses
    // only this local, so it can finish after the menu itself is gone.
    QPointer<ProviderScope> scope = _scope;
    // Add-server mode goes on before the server and the session are cleared, so whoever reacts to
    // those two changes already finds it set.
    scope->read(addServerModeProvider).enable();
    auto clearServer = scope->read(activeServerProvider).clearActiveServer();
    co_await std::move(clearServer);
    if (!scope) {
        co_return;
    }
    auto clearSession = scope->read(userProvider).clearSession();
    co_await std::move(clearSession);
}

void UserMenuViewModel::logout() {
    if (_scope) {
        fireAndForget(_scope->read(userProvider).logout(), AppLogger::ui(),
                      QStringLiteral("logout failed"), LogLevel::Warning);
    }
}

// --- the users of the switch dialog ----------------------------------------------

int SwitchUserModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(_users.size());
}

QVariant SwitchUserModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _users.size()) {
        return {};
    }
    const api::PublicUser& user = _users.at(index.row());
    switch (role) {
        case UserIdRole:
            return user.id;
        case NameRole:
            return user.name;
        case HasPasswordRole:
            return user.hasPassword;
        case ImageUrlRole:
            // value() gives an empty string when the address list is shorter than the user list,
            // where at() would assert.
            return _imageUrls.value(index.row());
        case InitialRole:
            return frame::initialOf(user.name);
        case IsCurrentRole:
            // Without a signed-in id no row is current, not even one whose own id is empty.
            return !_currentId.isEmpty() && user.id == _currentId;
    }
    return {};
}

QHash<int, QByteArray> SwitchUserModel::roleNames() const {
    return {{UserIdRole, "userId"},     {NameRole, "name"},       {HasPasswordRole, "hasPassword"},
            {ImageUrlRole, "imageUrl"}, {InitialRole, "initial"}, {IsCurrentRole, "isCurrent"}};
}

// `imageUrls` runs parallel to `users`: entry n belongs to row n. The sizes are compared before
// the move replaces the old list, and countChanged() waits until the reset has ended so that its
// handlers see the new rows. Replacing three users by three others resets the rows but emits no
// countChanged().
void SwitchUserModel::setUsers(QList<api::PublicUser> users, QStringList imageUrls,
                               QString currentId) {
    beginResetModel();
    const bool countChanges = users.size() != _users.size();
    _users = std::move(users);
    _imageUrls = std::move(imageUrls);
    _currentId = std::move(currentId);
    endResetModel();
    if (countChanges) {
        Q_EMIT countChanged();
    }
}

void SwitchUserModel::setCurrentId(const QString& id) {
    if (id == _currentId) {
        return;
    }
    _currentId = id;
    // The whole range is announced because one row may lose the mark while another gains it. An
    // empty list has no valid first or last index, so nothing is emitted for it.
    if (!_users.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(_users.size()) - 1), {IsCurrentRole});
    }
}

// --- the switch dialog -------------------------------------------------------------

UserSwitchViewModel::UserSwitchViewModel(QObject* parent) : QObject(parent) {}

UserSwitchViewModel::UserSwitchViewModel(ProviderScope& scope, QObject* parent) : QObject(parent) {
    start(scope);
}

UserSwitchViewModel::~UserSwitchViewModel() = default;

// Serves objects made by QML, whose constructor takes no scope. `_started` keeps an object that
// was given a scope from fetching a second time; without an AppScope the phase stays "loading".
void UserSwitchViewModel::componentComplete() {
    if (!_started && AppScope::instance()) {
        start(appScope());
    }
}

void UserSwitchViewModel::start(ProviderScope& scope) {
    _started = true;
    _scope = &scope;
    _api = scope.readShared(embyApiProvider);
    UserNotifier& user = scope.read(userProvider);
    // Moves the current-user mark when the session changes while the dialog is open. With `this`
    // as context the connection ends when either side is destroyed, so the captured notifier is
    // not used after its end.
    connect(&user, &NotifierBase::stateChanged, this,
            [this, &user] { _users.setCurrentId(user.state().userId()); });
    fireAndForget(fetchUsers(), AppLogger::ui(), QStringLiteral("获取公开用户列表失败"));
}

// The order of the tests is the priority: loading hides everything else, and a selected account
// hides the list. `_fetchFailed` counts only while there are no rows: 0 rows with the flag set is
// "error", 0 rows without it is "empty".
QString UserSwitchViewModel::phase() const {
    if (_loading) {
        return QStringLiteral("loading");
    }
    if (_selected) {
        return QStringLiteral("password");
    }
    if (_users.count() == 0) {
        return _fetchFailed ? QStringLiteral("error") : QStringLiteral("empty");
    }
    return QStringLiteral("list");
}

QCoro::Task<> UserSwitchViewModel::fetchUsers() {
    const LifetimeGuard alive = guardOf(this);
    // This copy keeps the api alive through the wait, even if the view model and its own pointer
    // are destroyed meanwhile.
    std::shared_ptr<EmbyApi> api = _api;
    try {
        auto request = api->getPublicUsers();
        QList<api::PublicUser> users = co_await std::move(request);
        if (!alive) {
            co_return;
        }
        QStringList images;
        for (const api::PublicUser& user : users) {
            // A user without an image tag adds an empty string instead of being skipped, which
            // keeps the addresses aligned with the rows.
            images << (user.primaryImageTag && !user.primaryImageTag->isEmpty()
                           ? ImageAddress::withoutAccessToken(api->getPublicUserImageUrl(user.id))
                           : QString());
        }
        const QString current = _scope ? _scope->read(userProvider).state().userId() : QString();
        // The model is filled before `_loading` drops and the phase is announced; the other way
        // round, listeners would be told of "empty" first.
        _users.setUsers(std::move(users), std::move(images), current);
        _loading = false;
        Q_EMIT phaseChanged();
    } catch (const std::exception& error) {
        // Logging touches no member, so it may come before the lifetime test and the failure is
        // recorded even when the dialog is gone.
        AppLogger::ui().warning(QStringLiteral("获取公开用户列表失败"), error);
        if (!alive) {
            co_return;
        }
        _loading = false;
        _fetchFailed = true;
        setErrorText(qtTrId("userGetUsersFailed"));
        Q_EMIT phaseChanged();
    }
}

void UserSwitchViewModel::setPassword(const QString& password) {
    if (password == _password) {
        return;
    }
    _password = password;
    Q_EMIT passwordChanged();
}

void UserSwitchViewModel::setErrorText(const QString& text) {
    if (text == _errorText) {
        return;
    }
    _errorText = text;
    Q_EMIT errorTextChanged();
}

void UserSwitchViewModel::setSigningIn(bool on) {
    if (on == _signingIn) {
        return;
    }
    _signingIn = on;
    Q_EMIT signingInChanged();
}

// Two ways on from a valid row: an account with a password only opens the password view, while one
// without signs in at once with an empty password and stays on the list.
void UserSwitchViewModel::selectUser(int row) {
    if (_signingIn || _loading || row < 0 || row >= _users.count()) {
        return;
    }
    const api::PublicUser user = _users.users().at(row);
    const QString current = _scope ? _scope->read(userProvider).state().userId() : QString();
    if (!current.isEmpty() && user.id == current) {
        return;
    }
    if (user.hasPassword) {
        _selected = user;
        setErrorText(QString());
        Q_EMIT phaseChanged();
        return;
    }
    // Set before the task starts, so a second click is turned away by the test at the top.
    setSigningIn(true);
    fireAndForget(performLogin(user.name, QString(), false), AppLogger::ui(),
                  QStringLiteral("无密码登录失败"));
}

void UserSwitchViewModel::back() {
    if (!_selected) {
        return;
    }
    // The selection and the typed password go together, so the next account chosen starts with an
    // empty field.
    _selected.reset();
    setPassword(QString());
    setErrorText(QString());
    Q_EMIT phaseChanged();
}

void UserSwitchViewModel::submitPassword() {
    if (!_selected || _signingIn) {
        return;
    }
    setSigningIn(true);
    setErrorText(QString());
    // Name and password are copied into the coroutine's parameters, so a later back() or edit does
    // not alter the running sign-in.
    fireAndForget(performLogin(_selected->name, _password, true), AppLogger::ui(),
                  QStringLiteral("密码登录失败"));
}

// Serves both sign-in paths; `withPassword` changes only the log text, not the login call. The
// caller has already set `_signingIn`, and both outcomes of the login clear it here.
QCoro::Task<> UserSwitchViewModel::performLogin(QString name, QString password, bool withPassword) {
    ++_signInsStarted;
    const LifetimeGuard alive = guardOf(this);
    QPointer<ProviderScope> scope = _scope;
    if (!scope) {
        co_return;
    }
    try {
        auto login = scope->read(userProvider).login(name, password);
        co_await std::move(login);
        if (!alive) {
            co_return;
        }
        setSigningIn(false);
        // A handler may close the dialog and destroy this object, so after the signal only the
        // local `scope` is used.
        Q_EMIT signedIn();
        if (scope) {
            scope->invalidate(publicUsersProvider);
        }
    } catch (const std::exception& error) {
        AppLogger::ui().warning(
            (withPassword ? QStringLiteral("密码登录失败: ") : QStringLiteral("无密码登录失败: ")) +
                name,
            error);
        if (!alive) {
            co_return;
        }
        setSigningIn(false);
        // Built when the failure arrives, so the text follows the locale name set at that moment.
        const AppLocalizations texts(_localeName);
        setErrorText(localizeError(texts, error));
    }
}

#include "moc_user_menu_view_model.cpp"
