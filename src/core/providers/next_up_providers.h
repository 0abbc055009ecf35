#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <stop_token>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/providers/future_items_row.h"
#include "core/providers/future_slot.h"
#include "core/providers/provider.h"

class ProviderScope;

// The self-refreshing home rows: next up and the three resumable lists. Each
// build shows the stored entry and starts one silent background refresh; a
// reply that differs (an empty one too) is stored and rebuilds the row once,
// and the flag of its key keeps that rebuild from refreshing again. Without a
// stored entry the build asks the server and stores the reply (7 days). They
// watch mediaServerProvider; without a signed-in user they are empty.
//
// Entries (per user, rowKey): "next_up", "resume_movies_12",
// "resume_episodes_12", "resume_audio_12".
QCoro::Task<QList<domain::MediaItem>> buildNextUp(ProviderScope& scope, std::stop_token cancel);
QCoro::Task<QList<domain::MediaItem>> buildResumeMovies(ProviderScope& scope,
                                                        std::stop_token cancel);
QCoro::Task<QList<domain::MediaItem>> buildResumeEpisodes(ProviderScope& scope,
                                                          std::stop_token cancel);
QCoro::Task<QList<domain::MediaItem>> buildResumeAudio(ProviderScope& scope,
                                                       std::stop_token cancel);

inline const FutureProvider<QList<domain::MediaItem>> nextUpProvider{"nextUpProvider",
                                                                     &buildNextUp};
inline const FutureProvider<QList<domain::MediaItem>> resumeMoviesProvider{"resumeMoviesProvider",
                                                                           &buildResumeMovies};
inline const FutureProvider<QList<domain::MediaItem>> resumeEpisodesProvider{
    "resumeEpisodesProvider", &buildResumeEpisodes};
inline const FutureProvider<QList<domain::MediaItem>> resumeAudioProvider{"resumeAudioProvider",
                                                                          &buildResumeAudio};

// The same rows as the views see them (FutureItemsRow over each slot).
std::shared_ptr<FutureItemsRow> createNextUpRow(ProviderScope& scope);
std::shared_ptr<FutureItemsRow> createResumeMoviesRow(ProviderScope& scope);
std::shared_ptr<FutureItemsRow> createResumeEpisodesRow(ProviderScope& scope);
std::shared_ptr<FutureItemsRow> createResumeAudioRow(ProviderScope& scope);
inline const Provider<FutureItemsRow> nextUpRowProvider{"nextUpRowProvider", &createNextUpRow};
inline const Provider<FutureItemsRow> resumeMoviesRowProvider{"resumeMoviesRowProvider",
                                                              &createResumeMoviesRow};
inline const Provider<FutureItemsRow> resumeEpisodesRowProvider{"resumeEpisodesRowProvider",
                                                                &createResumeEpisodesRow};
inline const Provider<FutureItemsRow> resumeAudioRowProvider{"resumeAudioRowProvider",
                                                             &createResumeAudioRow};
