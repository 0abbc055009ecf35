#pragma once

#include <memory>

#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_page_state_notifiers.h"
#include "core/providers/provider_scope.h"

// The player's state records. Each lives as long as the scope and outlives
// any one player page; the page resets them (fullscreenStateProvider and
// userAvatarRefreshProvider are in app_state_providers.h).

std::shared_ptr<PlaybackStateNotifier> createPlaybackStateNotifier(ProviderScope& scope);
inline const Provider<PlaybackStateNotifier> playbackStateProvider{"playbackStateProvider",
                                                                   &createPlaybackStateNotifier};

std::shared_ptr<PlayerUiStateNotifier> createPlayerUiStateNotifier(ProviderScope& scope);
inline const Provider<PlayerUiStateNotifier> playerUiStateProvider{"playerUiStateProvider",
                                                                   &createPlayerUiStateNotifier};

std::shared_ptr<PlayerControlsNotifier> createPlayerControlsNotifier(ProviderScope& scope);
inline const Provider<PlayerControlsNotifier> playerControlsProvider{"playerControlsProvider",
                                                                     &createPlayerControlsNotifier};

std::shared_ptr<PlayerErrorNotifier> createPlayerErrorNotifier(ProviderScope& scope);
inline const Provider<PlayerErrorNotifier> playerErrorProvider{"playerErrorProvider",
                                                               &createPlayerErrorNotifier};
