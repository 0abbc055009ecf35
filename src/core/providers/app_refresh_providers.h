#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/providers/home_row_keys.h"
#include "core/providers/provider_scope.h"
#include "core/providers/user_notifier.h"
#include "core/providers/websocket_providers.h"

// The app's refreshes of its own state, for the server events and the
// sign-in. It reaches the home rows, lists and library pages through the
// scope it belongs to; the refreshes nobody waits for log their failures.
class ScopeRefreshActions final : public AppRefreshActions, public SignInRefreshes {
public:
    explicit ScopeRefreshActions(ProviderScope& scope) : _scope(scope) {}

    void refreshLibraries() override;
    void refreshResumeItems() override;
    void refreshHeroItems() override;
    void invalidateItemLists() override;
    void invalidateLibraryPages() override;
    void invalidateUser() override;
    void emitItemRemoved(const QString& itemId) override;

    // The libraries, continue-watching and hero refreshes together; once all
    // three are done (also when one failed), every latest row, next up, the
    // resumable rows and the six favourite lists are invalidated, the library
    // pages told to reload and the home layout loaded again when it belongs
    // to another user or server. The first refresh failure is then thrown.
    QCoro::Task<> refreshHomeData() override;
    QCoro::Task<> loadHidePlayedInLatest() override;
    // The home layout loaded anew when it belongs to another user or server,
    // then the libraries, continue-watching and hero rows emptied of another
    // owner's list; when the previous owner was a signed-in user, the item
    // lists, the resumable rows and the library pages' rows are rebuilt for
    // the new one too (the refresh after the sign-in then leaves them be).
    void forgetPreviousSession() override;

private:
    // The user and server the client is signed in to now; none while nobody
    // is (or no client has been made yet).
    std::optional<RowOwner> sessionOwner() const;
    void rebuildItemLists();

    ProviderScope& _scope;
    // The owner the last forgetPreviousSession() found, once it ran.
    std::optional<std::optional<RowOwner>> _lastOwner;
    // The owner the item lists were just rebuilt for by it.
    std::optional<RowOwner> _listsRebuiltFor;
};

// What the server events start (tests hand in their own).
std::shared_ptr<AppRefreshActions> createAppRefreshActions(ProviderScope& scope);
inline const Provider<AppRefreshActions> appRefreshActionsProvider{"appRefreshActionsProvider",
                                                                   &createAppRefreshActions};

// What a sign-in refreshes (tests hand in their own).
std::shared_ptr<SignInRefreshes> createSignInRefreshes(ProviderScope& scope);
inline const Provider<SignInRefreshes> signInRefreshesProvider{"signInRefreshesProvider",
                                                               &createSignInRefreshes};

// The session event handler over the scope's manager, media cache,
// reconciliation, clock, refresh actions and command bus. Its first read
// creates it and starts the periodic reconciliation; it listens once
// startListening() is called.
std::shared_ptr<WebSocketEventHandlerProvider> createWebSocketEventHandler(ProviderScope& scope);
inline const Provider<WebSocketEventHandlerProvider> webSocketEventHandlerProvider{
    "webSocketEventHandlerProvider", &createWebSocketEventHandler};
