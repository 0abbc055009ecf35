#pragma once

#include <memory>

#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_page_state_notifiers.h"
#include "core/providers/player_session_state.h"
#include "core/providers/player_track_state.h"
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

// The chosen version, audio and subtitle streams and the subtitle overlay's
// style of the open player.
std::shared_ptr<PlayerTrackNotifier> createPlayerTrackNotifier(ProviderScope& scope);
inline const Provider<PlayerTrackNotifier> playerTrackProvider{"playerTrackProvider",
                                                               &createPlayerTrackNotifier};

// The play session of the open player.
std::shared_ptr<PlayerSessionNotifier> createPlayerSessionNotifier(ProviderScope& scope);
inline const Provider<PlayerSessionNotifier> playerSessionProvider{"playerSessionProvider",
                                                                   &createPlayerSessionNotifier};
