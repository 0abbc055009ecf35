/*
 * Pure rules that turn a saved server, its sign-in and its item counts into what a picker card
 * shows, and decide whether the card passes the search. They keep no state between calls; absent
 * data gives an empty string or list instead of an error.
 */
#include "features/auth/server_picker_rules.h"

#include <QRegularExpression>
#include <exception>

#include "core/api/emby_api_host.h"
#include "core/utils/app_localizations.h"

namespace server_picker {

QString addressWithoutScheme(const QString& url) {
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    QString shown = url;
    return shown.remove(scheme);
}

bool matches(const domain::ServerConfig& config, const QString& query) {
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty()) {
        return true;
    }
    // Searches the full address, scheme included, so "https" finds servers although their cards
    // hide that part.
    return config.displayName().toLower().contains(wanted) || config.url.toLower().contains(wanted);
}

QList<CountEntry> countEntries(const std::optional<domain::ItemCounts>& counts) {
    QList<CountEntry> entries;
    if (!counts) {
        return entries;
    }
    if (counts->movieCount > 0) {
        entries.append(
            {QStringLiteral("movies"), QStringLiteral("libraryStatsMovies"), counts->movieCount});
    }
    if (counts->seriesCount > 0) {
        entries.append(
            {QStringLiteral("series"), QStringLiteral("libraryStatsSeries"), counts->seriesCount});
    }
    if (counts->episodeCount > 0) {
        entries.append({QStringLiteral("episodes"), QStringLiteral("libraryStatsEpisodes"),
                        counts->episodeCount});
    }
    // With 3 movies, 2 series and 40 episodes the total is 5; with episodes alone there is no
    // total entry.
    const qint64 total = counts->movieCount + counts->seriesCount;
    if (total > 0) {
        entries.append({QStringLiteral("total"), QStringLiteral("libraryStatsTotal"), total});
    }
    return entries;
}

QString label(const CountEntry& entry, const AppLocalizations& texts) {
    // Kept in a local because the string_view below only points into its bytes.
    const QByteArray key = entry.key.toLatin1();
    return texts.text(std::string_view(key.constData(), size_t(key.size())),
                      {QString::number(entry.count)});
}

QString avatarUrl(const domain::ServerConfig& config, const domain::ServerAuthInfo& auth) {
    if (!auth.isLoggedIn || !auth.userId || auth.userId->isEmpty()) {
        return QString();
    }
    QString base;
    // An address that cannot be normalised costs the card its picture; uncaught, the exception
    // would end the caller's whole rebuild.
    try {
        base = EmbyApiHost::normalizeServerUrl(config.url);
    } catch (const std::exception&) {
        return QString();
    }
    return base + QStringLiteral("/Users/") + *auth.userId +
           QStringLiteral("/Images/Primary?maxWidth=200&quality=90");
}

}  // namespace server_picker
