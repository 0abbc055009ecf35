#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <memory>

#include "core/api/models/media_item.h"
#include "core/api/models/recommendation_dto.h"
#include "core/providers/family.h"
#include "core/providers/future_slot.h"

class ProviderScope;

using LibraryItemsSlot = FutureSlot<QList<api::MediaItem>>;
using LibraryRecommendationsSlot = FutureSlot<QList<api::RecommendationDto>>;
using LibraryItemsFamily = Family<QString, LibraryItemsSlot>;
using LibraryRecommendationsFamily = Family<QString, LibraryRecommendationsSlot>;

// The rows of a library page, keyed by the library's id: the stored entry at
// once and one silent background refresh per build, which stores a reply that
// differs and rebuilds the member once (a flag of the entry's key keeps that
// rebuild from refreshing again). Without a stored entry the build asks the
// server and stores the reply without waiting for the write. Without a
// signed-in user a row is empty and reads nothing. A member lives while a
// lease holds it and goes one turn after the last one, its requests cancelled.
//
// Entries (per user, rowKey), lifetimes and requests:
//   "lib_preview_" + id          1 day   the upcoming episodes of the library
//   "lib_recent_episodes_" + id  1 day   its 20 newest episodes by premiere date
//   "lib_latest_" + id           1 day   its latest items
//   "lib_resume_" + id           300 s   its 12 items in progress
//   "lib_recommend_" + id        1 day   the server's movie recommendations
std::shared_ptr<LibraryItemsSlot> createLibraryPreviewEpisodes(ProviderScope& scope,
                                                               const QString& libraryId);
std::shared_ptr<LibraryItemsSlot> createLibraryRecentEpisodes(ProviderScope& scope,
                                                              const QString& libraryId);
std::shared_ptr<LibraryItemsSlot> createLibraryLatestItems(ProviderScope& scope,
                                                           const QString& libraryId);
std::shared_ptr<LibraryItemsSlot> createLibraryResumeItems(ProviderScope& scope,
                                                           const QString& libraryId);
std::shared_ptr<LibraryRecommendationsSlot> createLibraryMovieRecommendations(
    ProviderScope& scope, const QString& libraryId);

inline const LibraryItemsFamily libraryPreviewEpisodesProvider{
    "libraryPreviewEpisodesProvider", &createLibraryPreviewEpisodes, Disposal::autoDispose};
inline const LibraryItemsFamily libraryRecentEpisodesProvider{
    "libraryRecentEpisodesProvider", &createLibraryRecentEpisodes, Disposal::autoDispose};
inline const LibraryItemsFamily libraryLatestItemsProvider{
    "libraryLatestItemsProvider", &createLibraryLatestItems, Disposal::autoDispose};
inline const LibraryItemsFamily libraryResumeItemsProvider{
    "libraryResumeItemsProvider", &createLibraryResumeItems, Disposal::autoDispose};
inline const LibraryRecommendationsFamily libraryMovieRecommendationsProvider{
    "libraryMovieRecommendationsProvider", &createLibraryMovieRecommendations,
    Disposal::autoDispose};

namespace library_rows {

inline constexpr std::chrono::seconds kResumeLifetime{300};

// The own part of each row's key, before the library id.
inline constexpr const char* kPreviewPrefix = "lib_preview_";
inline constexpr const char* kRecentEpisodesPrefix = "lib_recent_episodes_";
inline constexpr const char* kLatestPrefix = "lib_latest_";
inline constexpr const char* kResumePrefix = "lib_resume_";
inline constexpr const char* kRecommendPrefix = "lib_recommend_";

// The same count and, at every position, the same category id, type and
// baseline item name, with items unchanged by the item rows' comparison.
bool recommendationsUnchanged(const QList<api::RecommendationDto>& stored,
                              const QList<api::RecommendationDto>& fresh);

}  // namespace library_rows
