/*
 * Builds the app-wide values a ProviderScope hands out, with one creating function per provider.
 * Notifiers without dependencies are plain make_shared calls. Those built over another provider's
 * object fetch it with readShared and capture that shared pointer in their own deleter, so the
 * borrowed object outlives the borrower. Values made from the settings or the media server also
 * name that provider in scope.watch. The item counts are the one asynchronous value, and their
 * coroutine finishes with the scope before it first waits.
 */
#include "core/providers/app_state_providers.h"

#include "core/api/emby_api.h"
#include "core/media_server/emby_server.h"
#include "core/providers/core_providers.h"
#include "core/providers/media_server_providers.h"

namespace {

// Whether asking the server can work: an Emby facade's client needs a token.
// A server of another kind is asked and answers for itself.
bool canAsk(const MediaServer& server) {
    if (const auto* emby = dynamic_cast<const EmbyServer*>(&server)) {
        const std::optional<QString>& token = emby->api->accessToken;
        // A token that is set but empty counts as missing, so both nullopt and "" give false.
        return token && !token->isEmpty();
    }
    return true;
}

}  // namespace

std::shared_ptr<LayoutModeNotifier> createLayoutModeNotifier(ProviderScope&) {
    return std::make_shared<LayoutModeNotifier>();
}

std::shared_ptr<AddServerModeNotifier> createAddServerModeNotifier(ProviderScope&) {
    return std::make_shared<AddServerModeNotifier>();
}

std::shared_ptr<ShellCommandNotifier> createShellCommandNotifier(ProviderScope&) {
    return std::make_shared<ShellCommandNotifier>();
}

std::shared_ptr<FullscreenNotifier> createFullscreenNotifier(ProviderScope&) {
    return std::make_shared<FullscreenNotifier>();
}

std::shared_ptr<UserAvatarRefreshNotifier> createUserAvatarRefreshNotifier(ProviderScope& scope) {
    // The notifier keeps references; its value keeps what they point to alive.
    auto config = scope.readShared(zirvConfigProvider);
    auto clock = scope.readShared(clockProvider);
    // Only the settings are named as a dependency; the clock is read but not watched.
    scope.watch(userAvatarRefreshProvider, {&zirvConfigProvider});
    return std::shared_ptr<UserAvatarRefreshNotifier>(
        new UserAvatarRefreshNotifier(*config, *clock),
        [config, clock](UserAvatarRefreshNotifier* n) { delete n; });
}

std::shared_ptr<ConnectivityNotifier> createConnectivityNotifier(ProviderScope&) {
    return std::make_shared<ConnectivityNotifier>();
}

std::shared_ptr<NetworkErrorNotifier> createNetworkErrorNotifier(ProviderScope& scope) {
    auto connectivity = scope.readShared(connectivityProvider);
    // The notifier takes the connectivity object by reference, so the deleter's capture has to
    // hold it until the delete has run.
    return std::shared_ptr<NetworkErrorNotifier>(
        new NetworkErrorNotifier(*connectivity),
        [connectivity](NetworkErrorNotifier* n) { delete n; });
}

QCoro::Task<std::optional<domain::ItemCounts>> buildItemCounts(ProviderScope& scope,
                                                               std::stop_token cancel) {
    // The scope is used before the first suspension only; the server is held
    // across it.
    std::shared_ptr<MediaServer> server = scope.readShared(mediaServerProvider);
    scope.watch(itemCountsProvider, {&mediaServerProvider});
    if (!canAsk(*server)) {
        co_return std::nullopt;
    }
    QCoro::Task<domain::ItemCounts> request = server->getItemCounts();
    // Nothing here catches a failed request: its exception leaves the coroutine at this co_await.
    domain::ItemCounts counts = co_await std::move(request);
    if (cancel.stop_requested()) {
        co_return std::nullopt;  // stale: the slot drops it
    }
    co_return counts;
}

std::shared_ptr<DanmuApiService> createDanmuApiService(ProviderScope&) {
    auto service = std::make_shared<DanmuApiService>();
    // Registered before the pointer is returned, so the first reader already finds the sources.
    service->registerSources();
    return service;
}

std::shared_ptr<DanmakuSettings> createDanmakuSettings(ProviderScope& scope) {
    auto config = scope.readShared(zirvConfigProvider);
    auto clock = scope.readShared(clockProvider);
    scope.watch(danmakuSettingsProvider, {&zirvConfigProvider});
    std::shared_ptr<DanmakuSettings> settings(new DanmakuSettings(*config, *clock),
                                              [config, clock](DanmakuSettings* s) { delete s; });
    // The shared pointer owns the settings by now, so an exception from init() would still run the
    // deleter. Readers get the object only after this call.
    settings->init();
    return settings;
}
