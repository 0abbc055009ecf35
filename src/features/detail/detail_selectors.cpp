/*
 * Builds the texts of the version and subtitle selectors and tells which entry is the chosen one.
 * Labels are put together from whatever the server's data offers, falling back step by step when a
 * field is missing or empty. To avoid saying something twice, names are compared as sets of
 * lower-cased words: compactSourceName looks for the part that sets one version apart, and
 * subtitleDisplayName adds a language only when the title lacks it.
 */
#include "features/detail/detail_selectors.h"

#include <algorithm>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "core/utils/app_localizations.h"
#include "core/utils/formatters.h"

namespace detail_selectors {

std::optional<QString> sourceDetailLine(const domain::MediaSource& source) {
    QStringList parts;
    // A resolution needs both numbers; with only one of them known the line consists of the
    // bitrate alone, or is none.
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
    // lastIndexOf gives -1 when a separator is absent, so the larger value is the last separator
    // of either kind, and a bare file name starts at 0. "/subs/Film.en.srt" becomes "Film.en.srt"
    // and then, cut at its last dot, "Film.en".
    const qsizetype slash = std::max(path->lastIndexOf(u'/'), path->lastIndexOf(u'\\'));
    QString name = path->mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place is kept, otherwise a name such as ".srt" would be cut down to nothing.
    if (dot > 0)
        name.truncate(dot);
    // Reached by a path that ends in a separator.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

namespace {

// The lower-cased words of a text, split at blanks and punctuation that
// carries no meaning of its own ("Director's" stays one word, "Film.English"
// is two).
QSet<QString> wordsOf(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[\\s·|/()\\[\\].,_+-]+"));
    QSet<QString> words;
    for (const QString& word : text.toLower().split(separators, Qt::SkipEmptyParts))
        words.insert(word);
    return words;
}

// Whether `title` already says `language`: every word of the language is one
// of the title's.
bool namesLanguage(const QString& title, const QString& language) {
    const QSet<QString> languageWords = wordsOf(language);
    // The empty set is contained in every set, so a language made of punctuation alone has to be
    // ruled out first. "English (SDH)" gives the words "english" and "sdh" and therefore names
    // "English".
    return !languageWords.isEmpty() && wordsOf(title).contains(languageWords);
}

}  // namespace

QString compactSourceName(const domain::MediaSource& source,
                          const QList<domain::MediaSource>& sources) {
    const QString name = source.name.value_or(QString());
    // A hyphen separates only with blanks on both sides, so "Blu-ray" stays whole, while a slash
    // separates even without blanks.
    static const QRegularExpression partSeparator(QStringLiteral("\\s+[·|/-]\\s+|\\s*/\\s*"));
    const QStringList parts = name.split(partSeparator, Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return name;
    QList<QSet<QString>> others;
    for (const domain::MediaSource& other : sources) {
        if (other.id != source.id)
            others << wordsOf(other.name.value_or(QString()));
    }
    if (others.isEmpty())
        return name;
    // Returns the first part whose words no single other version has in full. For "Film - 1080p"
    // beside "Film - 4K", "Film" is shared and "1080p" is returned. Each part is compared with the
    // other's whole name, so the order of the parts there does not matter. If every part is
    // shared, the full name is used.
    for (const QString& part : parts) {
        const QSet<QString> words = wordsOf(part);
        if (words.isEmpty())
            continue;
        const bool shared = std::any_of(others.cbegin(), others.cend(),
                                        [&](const QSet<QString>& o) { return o.contains(words); });
        if (!shared)
            return part.trimmed();
    }
    return name;
}

QString subtitleDisplayName(const domain::MediaStream& stream, const AppLocalizations& texts) {
    std::optional<QString> title = stream.title;
    // The file name stands in for a missing title and from here on is treated like one, including
    // the language check.
    if (!title || title->isEmpty())
        title = fileNameFromPath(stream.path);
    std::optional<QString> language = stream.displayLanguage;
    if (!language || language->isEmpty())
        language = stream.language;
    const bool hasTitle = title && !title->isEmpty();
    const bool hasLanguage = language && !language->isEmpty();
    const bool hasDisplayTitle = stream.displayTitle && !stream.displayTitle->isEmpty();
    // "Commentary" in English becomes "Commentary (English)", while "English SDH" stays as it is.
    if (hasTitle && hasLanguage && !namesLanguage(*title, *language))
        return *title + QStringLiteral(" (") + *language + u')';
    if (hasTitle)
        return *title;
    if (!hasLanguage) {
        if (hasDisplayTitle)
            return *stream.displayTitle;
        return texts.playerSubtitleFallback(stream.index);
    }
    if (hasDisplayTitle && namesLanguage(*stream.displayTitle, *language))
        return *stream.displayTitle;
    if (hasDisplayTitle)
        return *language + QStringLiteral(" (") + *stream.displayTitle + u')';
    return *language;
}

QString selectedSubtitleLabel(const QList<domain::MediaStream>& streams, int selectedIndex,
                              const AppLocalizations& texts) {
    // A negative index means no subtitle. An index that none of the streams has ends at the same
    // label.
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
    // All negative values mean the same entry, so -1 and -2 match here although they are not
    // equal.
    return value < 0 ? selectedIndex < 0 : value == selectedIndex;
}

}  // namespace detail_selectors
