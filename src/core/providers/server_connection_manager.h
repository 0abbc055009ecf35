#pragma once

#include <QString>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/providers/provider.h"
#include "core/utils/lifetime_guard.h"

class ActiveServerNotifier;
class AuthStorage;
class EmbyServer;
class MaintenanceModeNotifier;
class ProviderScope;
class ServerConfigService;
class ServerProbe;
class ServerRegistryNotifier;
class UserNotifier;
namespace cache {
class SourceContext;
}

// serverConnectionManagerProvider: connects the app to a saved server by its
// id, for the user menu's server switch.
//
// The saved address is probed first with a throw-away client; nothing of the
// app moves before the server has answered. Then, in one session of the
// sign-in state: the entry is activated (the stored active id and the flags
// of the list, the cache's source context, the registry's active server),
// the app-wide client is re-pointed without its token, the entry takes what
// the server reported (and the scheme that worked), and the stored sign-in of
// the server is restored, or the session ends. When one of these steps fails,
// all of them are rolled back: the stored list and active id, the source
// context, the registry, the client and the published sign-in state are as
// they were before the switch.
class ServerConnectionManager {
public:
    struct Services {
        ServerConfigService& servers;
        AuthStorage& storage;
        ActiveServerNotifier& activeServer;
        ServerRegistryNotifier& registry;
        cache::SourceContext& sourceContext;
        UserNotifier& user;
        MaintenanceModeNotifier& maintenance;
        ServerProbe& probe;
        // The facade over the app-wide client that the registry is given.
        std::shared_ptr<EmbyServer> server;
    };

    explicit ServerConnectionManager(Services services);
    ~ServerConnectionManager();

    // Probes and activates the saved server and re-points the client there
    // (signed out). True when it answered and is now the active server.
    // Throws ServerConfigError("服务器不存在") for an id that is not saved.
    QCoro::Task<bool> connectToServer(QString serverId);
    // connectToServer, then the stored sign-in of the server restored (a
    // refused one removed), or the session ended. True when the server is
    // connected, signed in or not; false (nothing changed) when it did not
    // answer, when a step failed, or when a newer session took over.
    QCoro::Task<bool> switchServer(QString serverId);

private:
    QCoro::Task<bool> switchTo(QString serverId, bool restoreSignIn);

    Services _s;
    // A switch still running when the manager goes stops at its next step.
    Lifetime _lifetime;
};

std::shared_ptr<ServerConnectionManager> createServerConnectionManager(ProviderScope& scope);
inline const Provider<ServerConnectionManager> serverConnectionManagerProvider{
    "serverConnectionManagerProvider", &createServerConnectionManager};
