/*
 * Runs a three-step sign-in page on notifiers read from a ProviderScope. A connection attempt goes
 * through the server notifier, adds or updates the saved entry, makes it active and then loads the
 * public users, and their number decides between the user cards and the manual form. Signing in
 * goes through the user notifier; picking a server clears the page and connects again. Each
 * coroutine takes shared notifiers before it suspends, and looks at a QPointer to the page before
 * it touches the page's members afterwards. Setters emit only on a real change, so property
 * bindings follow the state without extra refreshes.
 */
#include "features/auth/login_view_model.h"

#include <QHash>
#include <exception>
#include <memory>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_notifier.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/sync_import.h"
#include "core/providers/user_notifier.h"
#include "core/sync/backup_service.h"
#include "core/sync/sync_payload.h"
#include "core/utils/app_localizations.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "shared/ui/app_scope.h"

namespace {

// Page messages go to the UI log; applying a received document logs its failure to the storage log
// instead.
Logger& log() {
    return AppLogger::ui();
}

// The failure's detail for a log line: a server failure's detail text, else
// its text form.
QString detailOf(const std::exception_ptr& error) {
    // Rethrowing is the way to reach the type inside an exception_ptr. The pointer must not be
    // null, which callers ensure by testing it first. Anything that is neither an ApiException nor
    // a std::exception falls out of the empty handler to the fixed text below.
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

// The address the client talks to for a saved or typed one, for telling
// whether two spellings are the same server.
QString sameServerKey(const QString& url) {
    // The whole normalised address is lower-cased, path included, so two spellings that differ
    // only in letter case give one key. The key serves comparison alone; what gets saved is the
    // address itself.
    return EmbyApiHost::normalizeServerUrl(url, true).toLower();
}

QString textOf(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Builds the catalogue of a locale on first use and keeps it until the process ends. The returned
// reference survives later insertions because the catalogue sits on the heap behind a shared_ptr,
// while the hash moves only the pointers. The hash has no lock, so calls belong on one thread.
const AppLocalizations& catalogueFor(const QString& localeName) {
    static QHash<QString, std::shared_ptr<AppLocalizations>> catalogues;
    // Indexing inserts a null pointer for a new name, which the next test then fills in place
    // through this reference.
    std::shared_ptr<AppLocalizations>& texts = catalogues[localeName];
    if (!texts) {
        texts = std::make_shared<AppLocalizations>(localeName);
    }
    return *texts;
}

}  // namespace

// --- the users' model ----------------------------------------------------------

int PublicUserModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent asks for the children of a row, and rows have none.
    return parent.isValid() ? 0 : int(_users.size());
}

QVariant PublicUserModel::data(const QModelIndex& index, int role) const {
    // An index outside the list gives an invalid QVariant, so at() below is reached only with a
    // row that exists.
    if (!index.isValid() || index.row() < 0 || index.row() >= _users.size()) {
        return {};
    }
    const api::PublicUser& user = _users.at(index.row());
    switch (role) {
        case UserIdRole:
            return user.id;
        // The name also answers the display role, so a plain Qt view can show the rows without
        // knowing the custom roles.
        case Qt::DisplayRole:
        case NameRole:
            return user.name;
        case HasPasswordRole:
            return user.hasPassword;
        case ImageUrlRole:
            // value() yields an empty string if the URL list is shorter than the user list, where
            // at() would assert.
            return _imageUrls.value(index.row());
        case InitialRole:
            return initialOf(user.name);
        default:
            return {};
    }
}

// These are the names QML delegates bind to. The map replaces the base class's one, so the display
// role has no name here and delegates use "name".
QHash<int, QByteArray> PublicUserModel::roleNames() const {
    return {{UserIdRole, "userId"},
            {NameRole, "name"},
            {HasPasswordRole, "hasPassword"},
            {ImageUrlRole, "imageUrl"},
            {InitialRole, "initial"}};
}

// Identical input returns early, which spares attached views a reset that would rebuild their
// delegates.
void PublicUserModel::setUsers(QList<api::PublicUser> users, QStringList imageUrls) {
    if (users == _users && imageUrls == _imageUrls) {
        return;
    }
    const int before = count();
    // Both lists change inside one reset, so no view can read a new user beside an old picture.
    beginResetModel();
    _users = std::move(users);
    _imageUrls = std::move(imageUrls);
    endResetModel();
    // Replacing three users by three others resets the model but leaves count at 3, so
    // countChanged stays quiet.
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

QString PublicUserModel::initialOf(const QString& name) {
    if (name.isEmpty()) {
        return QStringLiteral("?");
    }
    // A letter outside the basic plane is two UTF-16 units.
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // "anna" gives "A". A lone high surrogate as the entire name counts as one unit, thanks to the
    // size test above.
    return name.left(length).toUpper();
}

// --- the page's state ------------------------------------------------------------

LoginViewModel::LoginViewModel(QObject* parent) : QObject(parent) {}

LoginViewModel::LoginViewModel(ProviderScope& scope, QObject* parent) : QObject(parent) {
    setUp(scope);
}

// QObject would cut these connections too, but only in its own destructor, after this class's
// members are gone. Doing it here ends the notifications while the members still exist.
LoginViewModel::~LoginViewModel() {
    for (const QMetaObject::Connection& connection : std::as_const(_subscriptions)) {
        QObject::disconnect(connection);
    }
}

void LoginViewModel::componentComplete() {
    // The constructor that takes a scope has already run the set-up. Running it again would
    // connect savedServersChanged a second time and emit it twice per change.
    if (_scope) {
        return;
    }
    if (AppScope* app = AppScope::instance()) {
        setUp(app->scope());
    } else {
        // The scope stays null in this case, and the asynchronous actions return at once when they
        // find it so.
        log().error(QStringLiteral("登录页面没有可用的 AppScope"));
    }
}

void LoginViewModel::setUp(ProviderScope& scope) {
    // Stored before anything else, since followServer, initializeServer and the property getters
    // all read the scope from this member.
    _scope = &scope;
    ServerConfigNotifier& configs = scope.read(serverConfigsProvider);
    _subscriptions << QObject::connect(&configs, &NotifierBase::stateChanged, this,
                                       &LoginViewModel::savedServersChanged);
    // The connection state (and with it the app-wide client, which writes
    // the device id) is made only once the page connects somewhere.
    if (scope.has(serverProvider)) {
        followServer();
    }
    initializeServer();
    // Bindings made before the scope was known read again.
    Q_EMIT savedServersChanged();
}

// Reached from the set-up and again from each connection attempt that has an address; the flag
// makes the subscription happen once.
void LoginViewModel::followServer() {
    if (_followsServer || !_scope) {
        return;
    }
    // Set before the signal below: the connected-server getters return an empty string while this
    // is false, so bindings that re-read on the signal would otherwise still get nothing.
    _followsServer = true;
    _subscriptions << QObject::connect(&_scope->read(serverProvider), &NotifierBase::stateChanged,
                                       this, &LoginViewModel::connectedServerChanged);
    Q_EMIT connectedServerChanged();
}

void LoginViewModel::initializeServer() {
    log().info(QStringLiteral("登录页面初始化"));
    AddServerModeNotifier& addServerMode = _scope->read(addServerModeProvider);
    ActiveServerNotifier& active = _scope->read(activeServerProvider);
    const QList<domain::ServerConfig>& servers = _scope->read(serverConfigsProvider).servers();
    // Add-server mode works once: it is switched off as it is seen, and the address stays empty
    // for a new server. The next page made starts from the active server again.
    if (addServerMode.isEnabled()) {
        addServerMode.disable();
        return;
    }
    std::optional<domain::ServerConfig> server = active.server();
    // The active server wins, then the first saved one. With neither, the address field and the
    // current server stay empty.
    if (!server && !servers.isEmpty()) {
        server = servers.first();
    }
    if (server) {
        // The address is copied out first because the next line moves the server away.
        setServerAddress(server->url);
        setCurrentServer(std::move(server));
    }
}

// The invokable controls cannot await, so they hand their task over here. `what` is turned into a
// QString during the call and names the action in the failure message.
void LoginViewModel::start(QCoro::Task<> task, const char* what) {
    fireAndForget(std::move(task), log(),
                  QStringLiteral("登录页面操作失败: ") + QLatin1String(what));
}

// --- fields -------------------------------------------------------------------------

void LoginViewModel::setServerAddress(const QString& address) {
    // Stopping at an equal value also ends the round trip of a two-way binding between this
    // property and a text field. The other setters follow the same pattern.
    if (address == _serverAddress) {
        return;
    }
    _serverAddress = address;
    Q_EMIT serverAddressChanged();
}

void LoginViewModel::setUsername(const QString& username) {
    if (username == _username) {
        return;
    }
    _username = username;
    Q_EMIT usernameChanged();
}

void LoginViewModel::setPassword(const QString& password) {
    if (password == _password) {
        return;
    }
    _password = password;
    Q_EMIT passwordChanged();
}

void LoginViewModel::setLocaleName(const QString& name) {
    // An empty name is ignored and the previous locale stays. A change affects texts looked up
    // from now on; an error already on the card is a stored string and keeps its old language.
    if (name == _localeName || name.isEmpty()) {
        return;
    }
    _localeName = name;
    Q_EMIT localeNameChanged();
}

void LoginViewModel::setStep(int step) {
    if (step == _step) {
        return;
    }
    _step = step;
    Q_EMIT stepChanged();
}

void LoginViewModel::setLoading(bool loading) {
    if (loading == _isLoading) {
        return;
    }
    _isLoading = loading;
    Q_EMIT isLoadingChanged();
}

// nullopt clears the error, and the property then reads as an empty string.
void LoginViewModel::setError(std::optional<QString> message) {
    if (message == _errorMessage) {
        return;
    }
    _errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

void LoginViewModel::setCurrentServer(std::optional<domain::ServerConfig> server) {
    if (server == _currentServer) {
        return;
    }
    // showServerCard depends on the current server but notifies through savedServersChanged, so
    // its value is compared before and after. With nothing saved, gaining a current server flips
    // it from false to true and emits; with one saved server it is true both times and only
    // currentServerChanged goes out.
    const bool had = showServerCard();
    _currentServer = std::move(server);
    Q_EMIT currentServerChanged();
    if (had != showServerCard()) {
        Q_EMIT savedServersChanged();
    }
}

void LoginViewModel::setSelectedUser(std::optional<api::PublicUser> user) {
    if (user == _selectedUser) {
        return;
    }
    _selectedUser = std::move(user);
    Q_EMIT selectedUserChanged();
}

// Builds the picture URLs in the order of the users, so row 2 of one list belongs to row 2 of the
// other. The loop has to finish before the users are moved into the model.
void LoginViewModel::setPublicUsers(QList<api::PublicUser> users) {
    QStringList urls;
    urls.reserve(users.size());
    for (const api::PublicUser& user : users) {
        urls.append(imageUrlOf(user));
    }
    _users.setUsers(std::move(users), std::move(urls));
}

void LoginViewModel::setUsernameError(const QString& message) {
    if (message == _usernameError) {
        return;
    }
    _usernameError = message;
    Q_EMIT usernameErrorChanged();
}

QString LoginViewModel::currentServerId() const {
    return _currentServer ? _currentServer->id : QString();
}

QString LoginViewModel::currentServerTitle() const {
    return _currentServer ? _currentServer->displayName() : QString();
}

QString LoginViewModel::currentServerUrl() const {
    return _currentServer ? _currentServer->url : QString();
}

bool LoginViewModel::hasSavedServers() const {
    return _scope && !_scope->read(serverConfigsProvider).servers().isEmpty();
}

QString LoginViewModel::connectedServerName() const {
    // The flag keeps a mere property read from creating the connection state before the page has a
    // reason to connect. The version getter below does the same.
    return _followsServer && _scope
               ? _scope->read(serverProvider).state().serverName.value_or(QString())
               : QString();
}

QString LoginViewModel::connectedServerVersion() const {
    return _followsServer && _scope
               ? _scope->read(serverProvider).state().serverVersion.value_or(QString())
               : QString();
}

QString LoginViewModel::selectedUserName() const {
    return _selectedUser ? _selectedUser->name : QString();
}

QString LoginViewModel::selectedUserInitial() const {
    return _selectedUser ? PublicUserModel::initialOf(_selectedUser->name) : QString();
}

QString LoginViewModel::selectedUserImageUrl() const {
    return _selectedUser ? imageUrlOf(*_selectedUser) : QString();
}

QString LoginViewModel::imageUrlOf(const api::PublicUser& user) const {
    // A missing tag and an empty one both mean no picture. The tag only decides whether there is a
    // URL; the URL itself is asked for by user id.
    if (!_scope || !user.primaryImageTag || user.primaryImageTag->isEmpty()) {
        return QString();
    }
    return _scope->read(embyApiProvider).getPublicUserImageUrl(user.id);
}

QString LoginViewModel::text(std::string_view key) const {
    return catalogueFor(_localeName).text(key);
}

QString LoginViewModel::text(std::string_view key, const QStringList& args) const {
    return catalogueFor(_localeName).text(key, args);
}

QString LoginViewModel::localized(const std::exception_ptr& error) const {
    return localizeError(catalogueFor(_localeName), error);
}

// --- step 0: the server ------------------------------------------------------------

QString LoginViewModel::cannotConnectText(const std::exception_ptr& failure) const {
    // A server that answers 503 is there, in maintenance: its own message
    // says more than "cannot connect".
    if (failure) {
        // The exception is rethrown only to look at its kind. Other kinds, and exceptions of other
        // types, are swallowed here and end in the general text, as does a null failure.
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& e) {
            if (e.kind() == NetworkErrorType::maintenance) {
                return localized(failure);
            }
        } catch (...) {
        }
    }
    return text("authCannotConnect");
}

// Connects, saves or refreshes the server's entry, makes it active and loads its users. Callers
// put the address into the field first, as it is read from there and not passed in.
QCoro::Task<> LoginViewModel::connectToServer(bool silent) {
    if (!_scope || (!silent && _isLoading)) {
        co_return;
    }
    const QString address = _serverAddress.trimmed();
    if (address.isEmpty()) {
        if (!silent) {
            setError(text("validationEnterServerAddress"));
        }
        co_return;
    }
    // Turns null when the page is destroyed. After every co_await below it must be tested before a
    // member or setter is used.
    QPointer<LoginViewModel> self(this);
    followServer();
    if (!silent) {
        setLoading(true);
        setError(std::nullopt);
    }
    // Held across the suspensions: the work goes on when the page is gone.
    std::shared_ptr<ServerNotifier> server = _scope->readShared(serverProvider);
    std::shared_ptr<ServerConfigNotifier> configs = _scope->readShared(serverConfigsProvider);
    std::shared_ptr<ActiveServerNotifier> active = _scope->readShared(activeServerProvider);
    std::shared_ptr<Clock> clock = _scope->readShared(clockProvider);
    std::exception_ptr failure;
    bool answered = false;
    try {
        QCoro::Task<bool> connecting = server->connectToServer(address);
        answered = co_await std::move(connecting);
        if (answered) {
            log().info(QStringLiteral("服务器连接成功: ") + address);
            // A copy, because the notifier's state may change while the entry is being saved, and
            // the matching and the saved fields should describe the same answer.
            const ServerState state = server->state();
            // The address that answered carries the scheme that worked; the
            // same server typed again (as typed, as saved, or spelt another
            // way that the client reaches at the same place: a trailing "/",
            // the "/emby" suffix) reuses its entry.
            const QString reached =
                sameServerKey(state.serverUrl.isEmpty() ? address : state.serverUrl);
            std::optional<domain::ServerConfig> saved;
            for (const domain::ServerConfig& entry : configs->servers()) {
                if (entry.url == address || entry.url == state.serverUrl ||
                    sameServerKey(entry.url) == reached) {
                    // Copied out of the list, which may change during the updates below. The first
                    // matching entry wins.
                    saved = entry;
                    break;
                }
            }
            domain::ServerConfig current;
            if (!saved) {
                const ZirvDateTime now =
                    ZirvDateTime::fromMicrosecondsSinceEpoch(clock->microsecondsSinceEpoch());
                // The id is the clock's time in milliseconds as text: 1700000000123456
                // microseconds become "1700000000123".
                current.id = QString::number(clock->microsecondsSinceEpoch() / 1000);
                // A missing name and an empty one both fall back to the fixed name, so the entry
                // has something to display.
                current.name = state.serverName && !state.serverName->isEmpty()
                                   ? *state.serverName
                                   : QStringLiteral("Emby Server");
                current.url = state.serverUrl.isEmpty() ? address : state.serverUrl;
                current.serverName = state.serverName;
                current.serverVersion = state.serverVersion;
                current.serverId = state.serverId;
                // Stored as inactive; setActiveServer below does the activating, for new and known
                // entries alike.
                current.isActive = false;
                current.lastUsedAt = now;
                QCoro::Task<domain::ServerConfig> adding = configs->addServer(current);
                // The entry handed back by addServer replaces the local one, so the id activated
                // below is that of the stored entry.
                current = co_await std::move(adding);
            } else {
                // What the server did not report keeps the saved value.
                current = saved->copyWith(
                    state.serverUrl.isEmpty() ? std::nullopt : std::optional(state.serverUrl),
                    state.serverName, state.serverVersion, state.serverId);
                // Reconnecting to a server that reports the same address, name, version and id
                // writes nothing.
                if (current != *saved) {
                    QCoro::Task<domain::ServerConfig> updating = configs->updateServer(current);
                    co_await std::move(updating);
                }
            }
            // Comes after the add or update because it refers to the entry by id, and runs even
            // when the page has gone.
            QCoro::Task<> activating = active->setActiveServer(current.id);
            co_await std::move(activating);
            if (self) {
                setCurrentServer(current);
                // Busy until the users have arrived.
                QCoro::Task<> users = fetchPublicUsers();
                co_await std::move(users);
            }
        }
    } catch (...) {
        // Also catches a failure to save or activate the entry, which is then reported as a failed
        // connection although the server answered. A failed user list does not arrive here, since
        // fetchPublicUsers handles its own.
        failure = std::current_exception();
    }
    // There are two ways to fail: an exception, and a plain false whose reason is asked from
    // lastFailure. A silent run logs the first and shows neither on the page.
    if (failure) {
        log().warning(QStringLiteral("服务器连接失败: ") + detailOf(failure));
        if (self && !silent) {
            setError(text("authConnectionFailed", {localized(failure)}));
        }
    } else if (!answered && self && !silent) {
        setError(cannotConnectText(server->lastFailure()));
    }
    // A silent run never set the flag, so it must not clear one that belongs to another action.
    if (self && !silent) {
        setLoading(false);
    }
}

// Loads the user cards and chooses the next step. Errors end here: without a list the page goes to
// the manual form, so the connection still counts as made. It needs a live page and a scope when
// called, as it reads both before its first suspension.
QCoro::Task<> LoginViewModel::fetchPublicUsers() {
    QPointer<LoginViewModel> self(this);
    std::shared_ptr<EmbyApi> api = _scope->readShared(embyApiProvider);
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<api::PublicUser>> reading = api->getPublicUsers();
        QList<api::PublicUser> users = co_await std::move(reading);
        log().info(QStringLiteral("获取到 ") + QString::number(users.size()) +
                   QStringLiteral(" 个公开用户"));
        if (self) {
            // Read before the move empties the list. No users leads to step 2, one or more to step
            // 1.
            const bool none = users.isEmpty();
            setPublicUsers(std::move(users));
            setStep(none ? 2 : 1);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log().warning(QStringLiteral("获取公开用户失败: ") + detailOf(failure));
        if (self) {
            // Drops any earlier users, so going back from the form leads to the address step and
            // not to outdated cards.
            setPublicUsers({});
            setStep(2);
        }
    }
}

// --- step 1: the users -------------------------------------------------------------

QCoro::Task<> LoginViewModel::selectPublicUser(int row) {
    // The row comes from QML, so it is checked against the present list before it is used as an
    // index.
    if (!_scope || _isLoading || row < 0 || row >= _users.count()) {
        co_return;
    }
    // A copy, independent of the model, whose list can be replaced while the sign-in runs.
    const api::PublicUser user = _users.users().at(row);
    setSelectedUser(user);
    setUsername(user.name);
    // A user with a password gets the form with the name filled in; one without signs in straight
    // from the card.
    if (user.hasPassword) {
        setStep(2);
        co_return;
    }
    QCoro::Task<> signingIn = loginWithNoPassword(user.name);
    co_await std::move(signingIn);
}

// The name is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the function suspends.
QCoro::Task<> LoginViewModel::loginWithNoPassword(QString name) {
    // Tests the busy flag again, so selectPublicUser must leave it unset before calling; setting
    // it there would make this return without signing in.
    if (!_scope || _isLoading) {
        co_return;
    }
    QPointer<LoginViewModel> self(this);
    setLoading(true);
    setError(std::nullopt);
    std::shared_ptr<UserNotifier> user = _scope->readShared(userProvider);
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> signingIn = user->login(name, QString());
        co_await std::move(signingIn);
        log().info(QStringLiteral("免密登录成功: ") + name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log().warning(QStringLiteral("免密登录失败: ") + name, detailOf(failure));
        if (self) {
            setError(localized(failure));
            // The selected user and the name are still set, so the form opens for that user and a
            // password can be typed.
            setStep(2);
        }
    }
    if (self) {
        setLoading(false);
    }
}

void LoginViewModel::showManualLogin() {
    // With no selected user, login() goes back to requiring a typed name. The step changes last,
    // so the form appears with its fields already cleared.
    setSelectedUser(std::nullopt);
    setUsername(QString());
    setPassword(QString());
    setUsernameError(QString());
    setStep(2);
}

void LoginViewModel::changeServer() {
    setStep(0);
    setError(std::nullopt);
    // With the list empty, goBackToUserSelection cannot return to the former server's users. The
    // user name and the current server are left as they are.
    setPublicUsers({});
    setSelectedUser(std::nullopt);
    // A password is never carried over to another server.
    setPassword(QString());
}

// --- step 2: signing in --------------------------------------------------------------

QCoro::Task<> LoginViewModel::login() {
    if (!_scope || _isLoading) {
        co_return;
    }
    // Only the user-name field has a check, and only while it is shown; a
    // name of spaces passes it.
    if (!_selectedUser && _username.isEmpty()) {
        setUsernameError(text("validationEnterUsername"));
        co_return;
    }
    setUsernameError(QString());
    QPointer<LoginViewModel> self(this);
    setLoading(true);
    setError(std::nullopt);
    // Both fields are read once, before the first suspension, so typing during the request alters
    // neither the request nor the log line. Only the name is trimmed; spaces in a password are
    // part of it.
    const QString name = _username.trimmed();
    const QString password = _password;
    std::shared_ptr<UserNotifier> user = _scope->readShared(userProvider);
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> signingIn = user->login(name, password);
        co_await std::move(signingIn);
        log().info(QStringLiteral("登录成功: ") + name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log().warning(QStringLiteral("登录失败: ") + detailOf(failure));
        // The step and the typed password stay, so the entry can be corrected and sent again.
        if (self) {
            setError(localized(failure));
        }
    }
    if (self) {
        setLoading(false);
    }
}

void LoginViewModel::goBackToUserSelection() {
    // Three loaded users lead back to step 1; an empty list, as after a failed fetch, leads to
    // step 0.
    setStep(_users.count() > 0 ? 1 : 0);
    setError(std::nullopt);
    setSelectedUser(std::nullopt);
    setPassword(QString());
}

// --- the picker's results --------------------------------------------------------------

QCoro::Task<> LoginViewModel::serverPicked(QString id) {
    if (!_scope) {
        co_return;
    }
    std::optional<domain::ServerConfig> picked;
    for (const domain::ServerConfig& entry : _scope->read(serverConfigsProvider).servers()) {
        if (entry.id == id) {
            picked = entry;
            break;
        }
    }
    // An unknown id leaves the page untouched.
    if (!picked) {
        co_return;
    }
    QPointer<LoginViewModel> self(this);
    // The page is reset before the first suspension, so the former server's users, selection and
    // password are gone while the new connection is made. The address must be in place by then,
    // because connectToServer reads it.
    setCurrentServer(picked);
    setServerAddress(picked->url);
    setStep(0);
    setError(std::nullopt);
    setPublicUsers({});
    setSelectedUser(std::nullopt);
    setPassword(QString());
    std::shared_ptr<ActiveServerNotifier> active = _scope->readShared(activeServerProvider);
    try {
        QCoro::Task<> activating = active->setActiveServer(id);
        co_await std::move(activating);
    } catch (const std::exception& error) {
        // Failing to mark the server active is only logged, and the connection is still tried.
        log().warning(QStringLiteral("设置活跃服务器失败"), error);
    }
    if (self) {
        // Silent, so a failure leaves the page on step 0 with the address filled in and no error
        // card; success moves on to the users or the form.
        QCoro::Task<> connecting = connectToServer(true);
        co_await std::move(connecting);
    }
}

// Empties the page for a new server, then clears the active one. Nothing of the page is used after
// the await, so no QPointer is needed.
QCoro::Task<> LoginViewModel::addServerPicked() {
    if (!_scope) {
        co_return;
    }
    setCurrentServer(std::nullopt);
    setServerAddress(QString());
    setStep(0);
    setError(std::nullopt);
    setPublicUsers({});
    setSelectedUser(std::nullopt);
    setPassword(QString());
    std::shared_ptr<ActiveServerNotifier> active = _scope->readShared(activeServerProvider);
    QCoro::Task<> clearing = active->clearActiveServer();
    co_await std::move(clearing);
}

// --- backups and the LAN transfer --------------------------------------------------------

void LoginViewModel::importBackupFile(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    start(importBackup(path), "importBackup");
}

// Reads a backup file and applies it to the scope, restoring the sign-in if it can. The page and
// the scope are watched separately, since either may disappear while the file is read.
QCoro::Task<> LoginViewModel::importBackup(QString path) {
    if (!_scope) {
        co_return;
    }
    QPointer<LoginViewModel> self(this);
    QPointer<ProviderScope> scope(_scope);
    std::optional<QString> failure;
    bool signedIn = false;
    try {
        QCoro::Task<SyncPayload> reading = BackupService::importFromFile(path);
        SyncPayload payload = co_await std::move(reading);
        // Applying needs the scope itself, so without it the import ends quietly. A vanished page
        // does not stop the import, only the toast.
        if (!scope) {
            co_return;
        }
        QCoro::Task<SyncImportOutcome> applying =
            applySyncPayload(*scope, std::move(payload), /*restoreSignIn=*/true);
        signedIn = co_await std::move(applying) == SyncImportOutcome::signedIn;
    } catch (const std::exception& error) {
        failure = textOf(error);
    }
    if (!self) {
        co_return;
    }
    // An error shows its own text, an import without a sign-in shows the success toast, and one
    // that signed in shows none.
    if (failure) {
        Q_EMIT toastRequested(QStringLiteral("error"), *failure);
    } else if (!signedIn) {
        Q_EMIT toastRequested(QStringLiteral("success"), text("syncBackupImported"));
    }
}

// Applies a received document much like a backup, but there is no file to read first, so the scope
// is used before any suspension and needs no watching.
QCoro::Task<> LoginViewModel::receiveSyncPayload(SyncPayload payload) {
    if (!_scope) {
        co_return;
    }
    QPointer<LoginViewModel> self(this);
    std::optional<QString> failure;
    bool signedIn = false;
    try {
        QCoro::Task<SyncImportOutcome> applying =
            applySyncPayload(*_scope, std::move(payload), /*restoreSignIn=*/true);
        signedIn = co_await std::move(applying) == SyncImportOutcome::signedIn;
    } catch (const std::exception& error) {
        AppLogger::storage().error(QStringLiteral("应用 SyncPayload 失败"), error);
        failure = textOf(error);
    }
    if (!self) {
        co_return;
    }
    // On failure the function returns before syncDialogDone, so the dialog is told it has finished
    // only after the document was applied, with or without a sign-in.
    if (failure) {
        Q_EMIT toastRequested(QStringLiteral("error"), text("syncQrSyncFailed", {*failure}));
        co_return;
    }
    if (!signedIn) {
        Q_EMIT toastRequested(QStringLiteral("success"), text("syncQrSyncSuccess"));
    }
    Q_EMIT syncDialogDone();
}

#include "moc_login_view_model.cpp"
