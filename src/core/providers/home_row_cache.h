#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <exception>

#include "core/api/models/media_item.h"
#include "core/domain/media_item.h"

// What the cache-first rows share about their entries in the API cache.
namespace home_rows {

// Lifetime of a written row entry (the hero row's is the cache's default day).
inline constexpr std::chrono::seconds kWeek{604'800};
inline constexpr std::chrono::seconds kDay{86'400};

// Whether a failure to read an entry back is its text not being JSON at all
// (the entry is then treated as absent), rather than JSON of another shape.
bool isUnparsable(const std::exception_ptr& error);

// The text of an error for a log line.
QString describe(const std::exception_ptr& error);

// Next up and the resumable rows (and the latest rows): the same count, and at
// every position the same id, the same entity tag when both carry one, the
// same primary and backdrop image tags (two absent tags are equal).
bool mediaItemsUnchanged(const QList<domain::MediaItem>& stored,
                         const QList<domain::MediaItem>& fresh);
// The same test over the server's own item records (the library rows).
bool mediaItemsUnchanged(const QList<api::MediaItem>& stored, const QList<api::MediaItem>& fresh);

// Continue watching and the resume history: the same count, and at every
// position the same id and, when both carry one, the same entity tag.
bool idsAndTagsUnchanged(const QList<domain::MediaItem>& current,
                         const QList<domain::MediaItem>& next);
bool idsAndTagsUnchanged(const QList<api::MediaItem>& current, const QList<api::MediaItem>& next);

}  // namespace home_rows
