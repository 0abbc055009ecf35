/*
 * Turns a file name into media facts by trying the most specific reading first: episode, then
 * season, then a plain title taken as a movie. parse() drops a known video extension or stops at a
 * side file, cuts the matched tag out of the name and cleans the rest into a title. Cleaning
 * removes years, turns separators into spaces and then removes release words. Each pattern is
 * built on its first use and shared by later calls.
 */
#include "core/media_storage/scraper/file_name_parser.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The white space of JavaScript's \s (PCRE's \s without Unicode properties
// would miss the no-break and ideographic spaces that Asian file names carry).
#define ZIRV_WS                                                                           \
    "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}" \
    "\\x{205F}\\x{3000}\\x{FEFF}]"

// Accepts S01E02, S01.E02, s1xe2 and Season.1.Episode.2. A dot may join the parts, a space may
// not; the season takes up to two digits, the episode up to three.
const QRegularExpression& episodePattern() {
    static const QRegularExpression re(
        QStringLiteral("[Ss](?:eason)?\\.?(\\d{1,2})\\.?[xX]?[Ee](?:pisode)?\\.?(\\d{1,3})"));
    return re;
}

// The closing \b demands that the number ends there: S02 gives 2, while S2019 gives no match
// instead of season 20.
const QRegularExpression& seasonPattern() {
    static const QRegularExpression re(QStringLiteral("[Ss](?:eason)?\\.?(\\d{1,2})\\b"));
    return re;
}

const QRegularExpression& yearPattern() {
    static const QRegularExpression re(QStringLiteral("\\b(19\\d{2}|20\\d{2})\\b"));
    return re;
}

// The hyphen is left out on purpose of matching: names like Spider-Man keep it, and the release
// words blu-ray and web-dl are still recognised.
const QRegularExpression& separatorPattern() {
    static const QRegularExpression re(QStringLiteral("[._\\[\\]()]"));
    return re;
}

const QRegularExpression& spacePattern() {
    static const QRegularExpression re(QStringLiteral(ZIRV_WS "+"));
    return re;
}

// Longer forms stand before their own beginnings: with web ahead of web.?dl, WEB-DL would lose
// only WEB and leave -DL behind. The word boundaries protect longer words, such as the eng in
// Avengers.
const QRegularExpression& releaseTokenPattern() {
    static const QRegularExpression re(
        QStringLiteral(
            "\\b(1080p|720p|2160p|4k|uhd|bluray|blu-ray|web.?dl|webrip|hdtv|dvdrip|h264|x264|h265|"
            "x265|hevc|aac|ac3|dts|hdr|dolby|atmos|proper|remux|imax|extended|directors?.cut|"
            "unrated|repack|complete|multi.?audio|multi.?sub|chinese|eng|chs|cht|gb|jp|amzn|amazon|"
            "netflix|disney|hbo|iplayer|blu|web)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

#undef ZIRV_WS

QString trimmedWs(const QString& s) {
    // QString::trimmed knows the Unicode spaces, as the patterns above do.
    return s.trimmed();
}

// The last match wins, because a title may itself hold a year: Blade.Runner.2049.2017 gives 2017.
// No match gives an empty optional.
std::optional<int> lastYear(const QString& text) {
    std::optional<int> year;
    auto it = yearPattern().globalMatch(text);
    while (it.hasNext()) {
        year = it.next().captured(1).toInt();
    }
    return year;
}

QString removeYears(QString text) {
    return text.remove(yearPattern());
}

QString stripTokens(QString text) {
    // Must come before the release words: an underscore counts as a word character, so \b would
    // not find 1080p in Movie_1080p.
    text.replace(separatorPattern(), QStringLiteral(" "));
    text = trimmedWs(text);
    text.replace(spacePattern(), QStringLiteral(" "));
    text.replace(releaseTokenPattern(), QStringLiteral(" "));
    // Each removed word leaves a space between the spaces around it, so runs have to be collapsed
    // a second time.
    text.replace(spacePattern(), QStringLiteral(" "));
    return trimmedWs(text);
}

QString cleanTitle(const QString& text) {
    return stripTokens(removeYears(text));
}

// Takes out one occurrence and keeps the separators on both sides, so Show.S01E02.Pilot becomes
// Show..Pilot and later Show Pilot.
QString withoutFirst(const QString& name, const QString& matched) {
    QString out = name;
    const qsizetype at = out.indexOf(matched);
    if (at >= 0) {
        out.remove(at, matched.size());
    }
    return out;
}

}  // namespace

bool FileNameParser::isVideoExtension(const QString& ext) {
    static const QSet<QString> videos = {
        QStringLiteral("mkv"), QStringLiteral("mp4"),  QStringLiteral("avi"),
        QStringLiteral("ts"),  QStringLiteral("m2ts"), QStringLiteral("mov"),
        QStringLiteral("wmv"), QStringLiteral("flv"),  QStringLiteral("webm"),
        QStringLiteral("m4v"), QStringLiteral("rmvb"), QStringLiteral("rm"),
        QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("vob")};
    return videos.contains(ext);
}

bool FileNameParser::isSideFileExtension(const QString& ext) {
    static const QSet<QString> sideFiles = {
        QStringLiteral("srt"),     QStringLiteral("ass"),  QStringLiteral("ssa"),
        QStringLiteral("sub"),     QStringLiteral("idx"),  QStringLiteral("txt"),
        QStringLiteral("nfo"),     QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("png"),     QStringLiteral("gif"),  QStringLiteral("bmp"),
        QStringLiteral("webp"),    QStringLiteral("json"), QStringLiteral("xml"),
        QStringLiteral("torrent"), QStringLiteral("ac3"),  QStringLiteral("dts"),
        QStringLiteral("mka"),     QStringLiteral("flac"), QStringLiteral("mp3"),
        QStringLiteral("aac"),     QStringLiteral("ogg"),  QStringLiteral("opus"),
        QStringLiteral("wav"),     QStringLiteral("cue"),  QStringLiteral("iso"),
        QStringLiteral("md5"),     QStringLiteral("sfv"),  QStringLiteral("rar"),
        QStringLiteral("zip"),     QStringLiteral("7z"),   QStringLiteral("exe"),
        QStringLiteral("pdf")};
    return sideFiles.contains(ext);
}

ScrapedMediaInfo FileNameParser::parse(const QString& fileName) {
    using Type = domain::MediaType;
    QString name = fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts a name rather than an extension, and -1 means there is no dot;
    // both leave the name whole.
    if (dot > 0) {
        const QString ext = fileName.mid(dot + 1).toLower();
        if (isSideFileExtension(ext)) {
            return {};
        }
        // An unknown ending stays part of the name: in Movie.2019 the text after the dot is the
        // year, which is still needed below.
        if (isVideoExtension(ext)) {
            name = fileName.left(dot);
        }
    }

    // Has to run before the season test, since S01.E02 also satisfies the season pattern.
    const QRegularExpressionMatch episode = episodePattern().match(name);
    if (episode.hasMatch()) {
        ScrapedMediaInfo info;
        info.type = Type::episode;
        info.season = episode.captured(1).toInt();
        info.episode = episode.captured(2).toInt();
        info.title = cleanTitle(withoutFirst(name, episode.captured(0)));
        info.year = lastYear(name);
        return info;
    }

    const QRegularExpressionMatch season = seasonPattern().match(name);
    if (season.hasMatch()) {
        ScrapedMediaInfo info;
        info.type = Type::season;
        info.season = season.captured(1).toInt();
        info.title = cleanTitle(withoutFirst(name, season.captured(0)));
        return info;
    }

    const std::optional<int> year = lastYear(name);
    const QString title = cleanTitle(name);
    // 1080p.mkv leaves neither title nor year and gives the empty result; 2012.mkv leaves no title
    // but is still a movie, with only its year set.
    if (title.isEmpty() && !year) {
        return {};
    }
    ScrapedMediaInfo info;
    info.type = Type::movie;
    if (!title.isEmpty()) {
        info.title = title;
    }
    info.year = year;
    return info;
}
