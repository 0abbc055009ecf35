#pragma once

#include <memory>

#include "core/providers/provider_scope.h"
#include "core/settings/display_settings_store.h"
#include "core/settings/external_player_list_notifier.h"
#include "core/settings/playback_settings_store.h"
#include "core/settings/search_history_store.h"
#include "core/settings/subtitle_settings_store.h"

// The settings stores, one of each per scope, over the settings of
// zirvConfigProvider (each watches it: new settings give new stores). Views
// bind their properties; services are handed the store they need.
std::shared_ptr<PlaybackSettingsStore> createPlaybackSettingsStore(ProviderScope& scope);
inline const Provider<PlaybackSettingsStore> playbackSettingsStoreProvider{
    "playbackSettingsStoreProvider", &createPlaybackSettingsStore};

std::shared_ptr<DisplaySettingsStore> createDisplaySettingsStore(ProviderScope& scope);
inline const Provider<DisplaySettingsStore> displaySettingsStoreProvider{
    "displaySettingsStoreProvider", &createDisplaySettingsStore};

std::shared_ptr<SubtitleSettingsStore> createSubtitleSettingsStore(ProviderScope& scope);
inline const Provider<SubtitleSettingsStore> subtitleSettingsStoreProvider{
    "subtitleSettingsStoreProvider", &createSubtitleSettingsStore};

std::shared_ptr<SearchHistoryStore> createSearchHistoryStore(ProviderScope& scope);
inline const Provider<SearchHistoryStore> searchHistoryStoreProvider{"searchHistoryStoreProvider",
                                                                     &createSearchHistoryStore};

// The external-player list, loaded from the settings on first read and kept
// for the scope's life.
std::shared_ptr<ExternalPlayerListNotifier> createExternalPlayerSettings(ProviderScope& scope);
inline const Provider<ExternalPlayerListNotifier> externalPlayerSettingsProvider{
    "externalPlayerSettingsProvider", &createExternalPlayerSettings};
