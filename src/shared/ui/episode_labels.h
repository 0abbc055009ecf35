#pragma once

#include <QString>
#include <optional>

class AppLocalizations;
namespace domain {
struct Episode;
}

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

// The one display title of an episode (buildEpisodeDisplayTitle): season
// (the parent index number, 1 when missing) and episode number, then the
// name. Outside Chinese "S2:E5 · Rain"; in Chinese the name alone when it
// already says "第5集" (spaces ignored, any number), else "第 5 集 · Rain".
// An empty name leaves no dangling separator: "S1:E7", "第 7 集".
QString buildEpisodeDisplayTitle(const AppLocalizations& texts, const domain::Episode& episode);

}  // namespace episode_labels
