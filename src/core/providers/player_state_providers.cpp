/*
 * Holds the create functions behind the player's providers. Each returns a new notifier built with
 * its default constructor and reads nothing from the scope, so creating one pulls in no other
 * provider.
 */
#include "core/providers/player_state_providers.h"

// The parameter is unnamed because it is unused, but Provider's Create signature requires it.
std::shared_ptr<PlaybackStateNotifier> createPlaybackStateNotifier(ProviderScope&) {
    return std::make_shared<PlaybackStateNotifier>();
}

std::shared_ptr<PlayerUiStateNotifier> createPlayerUiStateNotifier(ProviderScope&) {
    return std::make_shared<PlayerUiStateNotifier>();
}

std::shared_ptr<PlayerControlsNotifier> createPlayerControlsNotifier(ProviderScope&) {
    return std::make_shared<PlayerControlsNotifier>();
}

std::shared_ptr<PlayerErrorNotifier> createPlayerErrorNotifier(ProviderScope&) {
    return std::make_shared<PlayerErrorNotifier>();
}

std::shared_ptr<PlayerTrackNotifier> createPlayerTrackNotifier(ProviderScope&) {
    return std::make_shared<PlayerTrackNotifier>();
}

std::shared_ptr<PlayerSessionNotifier> createPlayerSessionNotifier(ProviderScope&) {
    return std::make_shared<PlayerSessionNotifier>();
}
