#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "core/domain/episode.h"
#include "core/domain/season.h"
#include "core/providers/family.h"
#include "core/providers/future_slot.h"

class ProviderScope;

using SeasonsSlot = FutureSlot<QList<domain::Season>>;
using EpisodesSlot = FutureSlot<QList<domain::Episode>>;

// The seasons of a series, by series id: the cached rows of the active
// server (or "default") at once, in index order, then a background refresh
// from the server at most once per series every 15 seconds, which rewrites
// the rows and rebuilds the entry. Without cached rows the seasons are
// fetched, each one stored for 7 days in the order received, and answered as
// the server gave them. The request is not cancelled when the member goes:
// what it brings is stored all the same. A failed refresh leaves no trace.
std::shared_ptr<SeasonsSlot> createSeasons(ProviderScope& scope, const QString& seriesId);
inline const Family<QString, SeasonsSlot> seasonsProvider{"seasonsProvider", &createSeasons,
                                                          Disposal::autoDispose};

// Every episode of a series (all its seasons in one list), by series id, the
// same way as the seasons; the cached rows come in season and episode order
// (expired ones left out), and the request is cancelled when the member goes.
std::shared_ptr<EpisodesSlot> createEpisodes(ProviderScope& scope, const QString& seriesId);
inline const Family<QString, EpisodesSlot> episodesProvider{"episodesProvider", &createEpisodes,
                                                            Disposal::autoDispose};
