#include "shared/ui/episode_labels.h"

#include "core/utils/app_localizations.h"

namespace episode_labels {

bool nameAddsToLabel(const QString& name) {
    if (name.isEmpty())
        return false;
    if (name.startsWith(QStringLiteral("第")))
        return false;
    for (const QChar c : name) {
        if (!c.isDigit())
            return true;
    }
    return false;
}

QString seasonEpisodeName(const AppLocalizations& texts, std::optional<qint64> season,
                          std::optional<qint64> episode, const QString& name) {
    QString line;
    if (season && episode) {
        line = texts.episodeSxEy(*season, *episode);
    } else if (episode) {
        line = texts.episodeNumber(*episode);
    }
    if (nameAddsToLabel(name))
        line = line.isEmpty() ? name : line + QStringLiteral(" - ") + name;
    return line;
}

}  // namespace episode_labels
