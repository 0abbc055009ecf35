#pragma once

#include <QString>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/providers/provider_scope.h"
#include "core/providers/user_notifier.h"
#include "core/providers/websocket_providers.h"

// The app's refreshes of its own state, for the server events and the
// sign-in. It reaches the providers through the scope it belongs to; the home
// rows, lists and library pages are not providers of their own yet, so only
// the sign-in state is rebuilt for now.
class ScopeRefreshActions final : public AppRefreshActions, public SignInRefreshes {
public:
    explicit ScopeRefreshActions(ProviderScope& scope) : _scope(scope) {}

    void refreshLibraries() override {}
    void refreshResumeItems() override {}
    void refreshHeroItems() override {}
    void invalidateItemLists() override {}
    void invalidateLibraryPages() override {}
    void invalidateUser() override;
    void emitItemRemoved(const QString&) override {}

    QCoro::Task<> refreshHomeData() override;
    QCoro::Task<> loadHidePlayedInLatest() override;

private:
    ProviderScope& _scope;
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
