#pragma once

#include <memory>
#include <optional>

#include "core/danmu_api/danmu_api_service.h"
#include "core/domain/item_counts.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/user_avatar_refresh_notifier.h"
#include "core/settings/danmaku_settings.h"

// The app-wide values beside the core services. Each lives as long as the
// scope.

// "auto" at start.
std::shared_ptr<LayoutModeNotifier> createLayoutModeNotifier(ProviderScope& scope);
inline const Provider<LayoutModeNotifier> layoutModeProvider{"layoutModeProvider",
                                                             &createLayoutModeNotifier};

// Off at start.
std::shared_ptr<AddServerModeNotifier> createAddServerModeNotifier(ProviderScope& scope);
inline const Provider<AddServerModeNotifier> addServerModeProvider{"addServerModeProvider",
                                                                   &createAddServerModeNotifier};

// No command at start.
std::shared_ptr<ShellCommandNotifier> createShellCommandNotifier(ProviderScope& scope);
inline const Provider<ShellCommandNotifier> shellCommandProvider{"shellCommandProvider",
                                                                 &createShellCommandNotifier};

// Not in full screen at start.
std::shared_ptr<FullscreenNotifier> createFullscreenNotifier(ProviderScope& scope);
inline const Provider<FullscreenNotifier> fullscreenStateProvider{"fullscreenStateProvider",
                                                                  &createFullscreenNotifier};

// The picture stamp of "avatar_refresh" in the settings of zirvConfigProvider,
// made from the time of clockProvider when absent.
std::shared_ptr<UserAvatarRefreshNotifier> createUserAvatarRefreshNotifier(ProviderScope& scope);
inline const Provider<UserAvatarRefreshNotifier> userAvatarRefreshProvider{
    "userAvatarRefreshProvider", &createUserAvatarRefreshNotifier};

// Believed online at start.
std::shared_ptr<ConnectivityNotifier> createConnectivityNotifier(ProviderScope& scope);
inline const Provider<ConnectivityNotifier> connectivityProvider{"connectivityProvider",
                                                                 &createConnectivityNotifier};

// The network-error channel; its posts set connectivityProvider offline.
std::shared_ptr<NetworkErrorNotifier> createNetworkErrorNotifier(ProviderScope& scope);
inline const Provider<NetworkErrorNotifier> networkErrorProvider{"networkErrorProvider",
                                                                 &createNetworkErrorNotifier};

// The item counts of the active media server (watches mediaServerProvider):
// none, without a request, while its client holds no access token. A failed
// count request is the slot's error; it is not posted to the network-error
// channel.
QCoro::Task<std::optional<domain::ItemCounts>> buildItemCounts(ProviderScope& scope,
                                                               std::stop_token cancel);
inline const FutureProvider<std::optional<domain::ItemCounts>> itemCountsProvider{
    "itemCountsProvider", &buildItemCounts};

// The comment-source registry, with its thirteen sources registered.
std::shared_ptr<DanmuApiService> createDanmuApiService(ProviderScope& scope);
inline const Provider<DanmuApiService> danmuApiServiceProvider{"danmuApiServiceProvider",
                                                               &createDanmuApiService};

// The comment settings. Start-up hands over the instance it made and loaded
// right after the settings file; without one, a new instance over the
// settings of zirvConfigProvider, loaded.
std::shared_ptr<DanmakuSettings> createDanmakuSettings(ProviderScope& scope);
inline const Provider<DanmakuSettings> danmakuSettingsProvider{"danmakuSettingsProvider",
                                                               &createDanmakuSettings};
