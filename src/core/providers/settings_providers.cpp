/*
 * Creates the settings stores, all through overSettings, which builds a store on the scope's
 * current settings and ties it to zirvConfigProvider.
 */
#include "core/providers/settings_providers.h"

#include "core/providers/core_providers.h"

namespace {

// A store keeps a reference to the settings; its value keeps them alive.
template <typename Store>
std::shared_ptr<Store> overSettings(ProviderScope& scope, const Provider<Store>& provider) {
    auto config = scope.readShared(zirvConfigProvider);
    scope.watch(provider, {&zirvConfigProvider});
    // The deleter owns a copy of config, so the settings outlive the store's destructor even if a
    // view holds the store after the scope has moved on to new settings. With a plain make_shared
    // the store's reference could dangle.
    return std::shared_ptr<Store>(new Store(*config), [config](Store* store) { delete store; });
}

}  // namespace

std::shared_ptr<PlaybackSettingsStore> createPlaybackSettingsStore(ProviderScope& scope) {
    return overSettings(scope, playbackSettingsStoreProvider);
}

std::shared_ptr<DisplaySettingsStore> createDisplaySettingsStore(ProviderScope& scope) {
    return overSettings(scope, displaySettingsStoreProvider);
}

std::shared_ptr<SubtitleSettingsStore> createSubtitleSettingsStore(ProviderScope& scope) {
    return overSettings(scope, subtitleSettingsStoreProvider);
}

std::shared_ptr<SearchHistoryStore> createSearchHistoryStore(ProviderScope& scope) {
    return overSettings(scope, searchHistoryStoreProvider);
}

std::shared_ptr<ExternalPlayerListNotifier> createExternalPlayerSettings(ProviderScope& scope) {
    return overSettings(scope, externalPlayerSettingsProvider);
}
