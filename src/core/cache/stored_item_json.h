#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The queries' reading and writing of the stored items' JSON
// (AppDatabaseQueries::mergeUserData is there too).
namespace cache::query_steps {

// The episode's season as the cached JSON gives it; the same rule the upgrade
// uses to fill the column of older rows: an integer "ParentIndexNumber" (the
// last one, should the key repeat) or none.
std::optional<int64_t> seasonNumberOf(const QString& episodeJson);
// The texts as a JSON array, for json_each().
QString jsonArrayOfTexts(const QStringList& texts);

}  // namespace cache::query_steps
