#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QCoro/QCoroTask>

#include "core/api/models/auth_models.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class AuthStorage;
class EmbyApi;
class MaintenanceModeNotifier;
class NetworkErrorNotifier;
class ProviderScope;
class ServerConfigService;
class ZirvConfig;
namespace api {
struct AuthResult;
}
namespace cache {
class SourceContext;
}
namespace websocket {
class WebSocketManager;
}

// Who is signed in to the active server. The signed-out state has no user and
// all three flags false.
struct UserState {
    Q_GADGET
    Q_PROPERTY(bool isLoggedIn MEMBER isLoggedIn)
    // A sign-in with name and password is running.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(bool isAdmin MEMBER isAdmin)
    Q_PROPERTY(QString userId READ userId)
    Q_PROPERTY(QString userName READ userName)
public:
    std::optional<api::ServerUser> user;
    bool isLoggedIn = false;
    bool isLoading = false;
    bool isAdmin = false;

    static UserState signedOut() { return UserState{}; }
    static UserState signedIn(api::ServerUser user, bool isAdmin);
    // The same state with only `isLoading` changed.
    UserState copyWith(bool loading) const;

    QString userId() const { return user ? user->id : QString(); }
    QString userName() const { return user ? user->name : QString(); }
    bool operator==(const UserState&) const = default;
};

// What a sign-in refreshes beyond the session itself. The scope's own
// (signInRefreshesProvider) reaches the home rows; tests hand in theirs.
class SignInRefreshes {
public:
    virtual ~SignInRefreshes() = default;
    // The libraries, resume and hero rows refreshed together, then the item
    // lists and the library pages invalidated.
    virtual QCoro::Task<> refreshHomeData() = 0;
    // The signed-in user's hide-played-in-latest choice, read from the server.
    virtual QCoro::Task<> loadHidePlayedInLatest() = 0;
    // The client's sign-in has just changed (another user, another server,
    // nobody): what is held for the previous one (the home rows, the home
    // layout, the library pages' rows) goes before the new state is
    // published, so no view shows it under the new one.
    virtual void forgetPreviousSession() {}
};

// The app-wide client's sign-in as a session set it: token, user id and the
// saved server (its entry id) the token was issued for.
struct ClientCredentials {
    std::optional<QString> accessToken;
    std::optional<QString> userId;
    std::optional<QString> savedServerId;

    bool operator==(const ClientCredentials&) const = default;
};

// userProvider's notifier. It keeps the one app-wide client pointed at the
// active server with the right token and user id, writes and removes the
// per-server sign-in keys ("server_auth_<id>_access_token", "_user_id",
// "_user_name", "_is_admin"), refreshes the home data after a sign-in and
// connects the session WebSocket.
//
// Sessions: every sign-in, restore, sign-out or server switch starts a new
// session generation. An operation looks at its generation after each
// suspension; once a newer one has started, its late results change nothing
// (no state, no keys, no client credentials, no connection).
class UserNotifier : public Notifier<UserState>, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(UserState state READ state NOTIFY stateChanged)
public:
    struct Services {
        // The app-wide client, asked for when first needed.
        std::function<std::shared_ptr<EmbyApi>()> api;
        AuthStorage& storage;
        ServerConfigService& servers;
        websocket::WebSocketManager& webSocket;
        NetworkErrorNotifier& errors;
        MaintenanceModeNotifier& maintenance;
        cache::SourceContext& sourceContext;
        ZirvConfig& config;
        SignInRefreshes& refreshes;
    };

    // Runs the restore at build: from memory only, it completes before the
    // constructor returns.
    explicit UserNotifier(Services services, QObject* parent = nullptr);

    // The restore at build, again (an invalidation of userProvider).
    void rebuild() override;

    // Signs in on the app-wide client and stores the sign-in under the active
    // server. True when signed in; false when a newer session took over
    // meanwhile. A failure restores the client's previous token and user id
    // and the previous state (not loading), and is thrown on.
    QCoro::Task<bool> login(QString username, QString password);
    // Makes the stored sign-in of `serverId` the session, pointing the client
    // at `serverUrl` when given. A token the server refuses (401 or 403) is
    // removed with the rest of that sign-in and gives false; a check without
    // a verdict (no reply, another status) signs in from the stored record.
    QCoro::Task<bool> restoreAuth(QString serverId,
                                  std::optional<QString> serverUrl = std::nullopt);
    // Ends the session on the server and here, and removes the active
    // server's stored sign-in (also when the server cannot be reached).
    QCoro::Task<> logout();
    // Ends the local session; the stored keys stay.
    QCoro::Task<> clearSession();
    // Removes the four sign-in keys of `serverId`.
    QCoro::Task<> clearStoredAuth(QString serverId);

    // Asks the server once more whether the session's token still holds (the
    // background token check), on the next turn of the event loop. The app-wide
    // client asks for it when a request's token is refused (401) and when the
    // server answers again after requests went unanswered; the session socket
    // when it connects while the token has had no answer since the server was
    // last out of reach. Many asks make one check: none while one runs, none
    // once the token has been answered since, none while signed out.
    void checkSession();

    // --- for the server connection code ------------------------------------
    quint64 generation() const { return _generation; }
    quint64 beginSession() { return ++_generation; }
    bool isCurrent(quint64 generation) const { return generation == _generation; }
    const ClientCredentials& credentials() const { return _installed; }
    // Whether the client holds a token issued for a saved entry that the
    // server with id `serverId` (its own id, from its public information)
    // stands behind.
    bool holdsTokenFor(const QString& serverId) const;
    // Points the app-wide client at `address`, and with it its token and user
    // id: kept, or cleared. False (nothing done) when `generation` is over.
    bool repoint(quint64 generation, const QString& address, bool keepCredentials);
    // restoreAuth and clearSession inside a session the caller started.
    QCoro::Task<bool> restoreAuthWithin(quint64 generation, QString serverId,
                                        std::optional<QString> serverUrl);
    QCoro::Task<> clearSessionWithin(quint64 generation);

    // The session as it stands, and putting one back (a failed switch): a new
    // generation with the client's address, credentials and the published
    // state of the snapshot. With `reconnect` (the WebSocket was touched) a
    // signed-in snapshot connects it again, a signed-out one closes it.
    struct Snapshot {
        QString baseUrl;
        ClientCredentials credentials;
        UserState state;
    };
    Snapshot snapshot() const;
    void restoreSnapshot(const Snapshot& snapshot, bool reconnect);

    // What the session WebSocket is given: the active saved entry's local and
    // remote addresses, each else the client's base address; the device id
    // of the setting "device_id", else the client's.
    std::pair<QString, QString> socketAddresses() const;
    QString socketDeviceId() const;

private:
    UserState _checkSavedAuth(quint64 generation);
    std::optional<QString> _getActiveServerUrl(const QString& serverId) const;
    QCoro::Task<> _verifyTokenInBackground(quint64 generation, QString serverId);
    void runSessionCheck();
    // Hooks the client's refusals and reachability (once, when first asked for).
    void watchClient(EmbyApi& client);
    void onSocketState(int state);
    // The id the keys were stored under; none without an active server.
    QCoro::Task<std::optional<QString>> _saveAuthInfo(api::AuthResult result);
    QCoro::Task<> _refreshHomeDataAfterLogin();
    QCoro::Task<> _reconnectWebSocket(quint64 generation);
    EmbyApi& api() const;
    void installCredentials(ClientCredentials credentials);
    // Drops the loading flag a superseded sign-in of `generation` set.
    void endLoading(quint64 generation);

    Services _s;
    mutable std::shared_ptr<EmbyApi> _api;
    quint64 _generation = 0;
    quint64 _loadingGeneration = 0;
    mutable ClientCredentials _installed;
    bool _installedByUs = false;
    // Token checks under way, and whether one is asked for on the next turn.
    int _checksRunning = 0;
    bool _checkQueued = false;
    // The server has answered on the session's token (a check or the sign-in
    // itself) since it was last out of reach or last refused a request.
    bool _tokenAnswered = false;
};

// The sign-in state (restored at first read and after every invalidation).
std::shared_ptr<UserNotifier> createUserNotifier(ProviderScope& scope);
inline const Provider<UserNotifier> userProvider{"userProvider", &createUserNotifier};
