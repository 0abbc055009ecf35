/*
 * Builds episode titles in two forms: one drops names that merely repeat the number, the other
 * chooses its layout by locale and keeps a Chinese name that already carries an episode label.
 */
#include "shared/ui/episode_labels.h"

#include <QRegularExpression>

#include "core/domain/episode.h"
#include "core/utils/app_localizations.h"

namespace episode_labels {

bool nameAddsToLabel(const QString& name) {
    if (name.isEmpty())
        return false;
    if (name.startsWith(QStringLiteral("第")))
        return false;
    for (const QChar c : name) {
        // One non-digit is enough: "Rain 2" adds to the label, "12" does not. isDigit() accepts
        // decimal digits of other scripts too, so a full-width "１２" also counts as a bare number.
        if (!c.isDigit())
            return true;
    }
    return false;
}

QString seasonEpisodeName(const AppLocalizations& texts, std::optional<qint64> season,
                          std::optional<qint64> episode, const QString& name) {
    QString line;
    // A season without an episode number matches neither branch, which leaves only the name.
    if (season && episode) {
        line = texts.episodeSxEy(*season, *episode);
    } else if (episode) {
        line = texts.episodeNumber(*episode);
    }
    if (nameAddsToLabel(name))
        line = line.isEmpty() ? name : line + QStringLiteral(" - ") + name;
    return line;
}

namespace {

QString joined(const QString& head, const QString& name) {
    return name.isEmpty() ? head : head + QStringLiteral(" · ") + name;
}

// The name already names the episode: "第3集…" once its spaces are gone, or
// "第 12 集…" with any number.
bool nameIsChineseEpisodeLabel(const QString& name, qint64 episode) {
    // The two tests differ: " 第 3 集" passes the first for episode 3, although its leading space
    // defeats the anchored pattern. "第03集" fails the first but passes the pattern, which takes any
    // number.
    QString compact = name;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    if (compact.startsWith(QStringLiteral("第%1集").arg(episode)))
        return true;
    static const QRegularExpression pattern(QStringLiteral("^第\\s*\\d+\\s*集"));
    return pattern.match(name).hasMatch();
}

}  // namespace

QString buildEpisodeDisplayTitle(const AppLocalizations& texts, const domain::Episode& episode) {
    const qint64 season = episode.parentIndexNumber.value_or(1);
    const qint64 number = episode.indexNumber;
    // The prefix test covers both "zh" and "zh_TW".
    if (!texts.localeName().startsWith(QStringLiteral("zh"))) {
        return joined(QStringLiteral("S%1:E%2").arg(season).arg(number), episode.name);
    }
    if (!episode.name.isEmpty() && nameIsChineseEpisodeLabel(episode.name, number))
        return episode.name;
    return joined(texts.detailEpisodeFormat(number), episode.name);
}

}  // namespace episode_labels
