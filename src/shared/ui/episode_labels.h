#pragma once

#include <QString>
#include <optional>

class AppLocalizations;

// The forms of an episode's label, in one place for every screen that names
// an episode (the home cards, the detail page's episode line, ...), so that
// one table of cases holds them all.
namespace episode_labels {

// Whether an episode's own name adds anything to its label: not empty, not
// beginning with "第" (a name like "第3集" only repeats the number) and not
// made of digits only.
bool nameAddsToLabel(const QString& name);

// "S1:E3 - Name": "S{season}:E{episode}" when both numbers are set, else
// "Episode {episode}" when only the episode number is, else nothing; then
// the name when it adds, after " - " when there is text before it. Empty
// when there is nothing to say.
QString seasonEpisodeName(const AppLocalizations& texts, std::optional<qint64> season,
                          std::optional<qint64> episode, const QString& name);

}  // namespace episode_labels
