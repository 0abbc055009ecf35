#pragma once

#include <QHash>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/cache/image_disk_cache.h"

// The image index's reading, with simdjson's on-demand parser, apart from the
// rest of the cache (its network code above all) so that no file compiles both.

// The bytes past the text that the buffer handed to readImageIndex must have.
inline constexpr size_t kImageIndexPadding = 64;

// Reads the entries of an index text into `index`: whether a key had to be
// cleaned, or nothing when the text is not an index (then `index` is partly filled).
// `capacity` is the buffer's size, at least length + kImageIndexPadding.
std::optional<bool> readImageIndex(const char* json, size_t length, size_t capacity,
                                   QHash<QString, ImageCacheEntry>& index);
// The entries of an index text that readImageIndex refused, each read on its
// own: a fault (a cut end, a bad key, a broken member) costs the entry it sits
// in, not the whole index. Nothing when the text is no list at all. `lost`
// counts the elements that could not be read.
std::optional<bool> salvageImageIndex(const char* json, size_t length,
                                      QHash<QString, ImageCacheEntry>& index, int& lost);
