#include "features/detail/detail_selectors.h"

#include <QStringList>

#include "core/utils/app_localizations.h"
#include "core/utils/formatters.h"

namespace detail_selectors {

std::optional<QString> sourceDetailLine(const domain::MediaSource& source) {
    QStringList parts;
    if (source.videoStream && source.videoStream->width && source.videoStream->height) {
        parts << QString::number(*source.videoStream->width) + u'x' +
                     QString::number(*source.videoStream->height);
    }
    if (source.bitrate && *source.bitrate > 0)
        parts << formatBitrate(double(*source.bitrate));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> fileNameFromPath(const std::optional<QString>& path) {
    if (!path || path->isEmpty())
        return std::nullopt;
    const qsizetype slash = std::max(path->lastIndexOf(u'/'), path->lastIndexOf(u'\\'));
    QString name = path->mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString subtitleDisplayName(const domain::MediaStream& stream, const AppLocalizations& texts) {
    std::optional<QString> title = stream.title;
    if (!title || title->isEmpty())
        title = fileNameFromPath(stream.path);
    std::optional<QString> language = stream.displayLanguage;
    if (!language || language->isEmpty())
        language = stream.language;
    const bool hasTitle = title && !title->isEmpty();
    const bool hasLanguage = language && !language->isEmpty();
    const bool hasDisplayTitle = stream.displayTitle && !stream.displayTitle->isEmpty();
    if (hasTitle && hasLanguage)
        return *title + QStringLiteral(" (") + *language + u')';
    if (hasTitle)
        return *title;
    if (!hasLanguage) {
        if (hasDisplayTitle)
            return *stream.displayTitle;
        return texts.playerSubtitleFallback(stream.index);
    }
    if (hasDisplayTitle)
        return *language + QStringLiteral(" (") + *stream.displayTitle + u')';
    return *language;
}

QString selectedSubtitleLabel(const QList<domain::MediaStream>& streams, int selectedIndex,
                              const AppLocalizations& texts) {
    if (selectedIndex >= 0) {
        for (const domain::MediaStream& s : streams) {
            if (s.index == selectedIndex)
                return subtitleDisplayName(s, texts);
        }
    }
    return texts.playerCloseSubtitle();
}

bool isChosenSource(const domain::MediaSource& source, const std::optional<QString>& selectedId) {
    return selectedId && source.id == *selectedId;
}

bool isChosenSubtitle(int value, int selectedIndex) {
    return value < 0 ? selectedIndex < 0 : value == selectedIndex;
}

}  // namespace detail_selectors
