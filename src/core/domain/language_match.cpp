/*
 * Decides whether a stream is in a chosen language and which subtitle stream to start with. Two
 * constant tables turn a language key into accepted codes and into words to search for;
 * resolveDefaultSubtitle looks up both and hands them to matchesLanguage for one stream after
 * another. The special settings for no subtitle and for automatic choice are settled before the
 * tables are consulted.
 */
#include "core/domain/language_match.h"

namespace domain {

const QMap<QString, QStringList>& languageCodes() {
    // Built on the first call and kept until the program ends, so pointers to its lists stay
    // valid. Both Chinese keys accept "chi", "zho" and "zh"; between such streams the list order
    // decides, not the script.
    static const QMap<QString, QStringList> codes{
        {QStringLiteral("zh"),
         {QStringLiteral("chi"), QStringLiteral("zho"), QStringLiteral("zh"), QStringLiteral("cn"),
          QStringLiteral("chs"), QStringLiteral("cht"), QStringLiteral("zh-hans"),
          QStringLiteral("zh-hant"), QStringLiteral("zh-cn"), QStringLiteral("zh-tw")}},
        {QStringLiteral("zh_TW"),
         {QStringLiteral("chi"), QStringLiteral("zho"), QStringLiteral("zh"), QStringLiteral("cht"),
          QStringLiteral("zh-hant"), QStringLiteral("zh-tw")}},
        {QStringLiteral("en"), {QStringLiteral("eng"), QStringLiteral("en")}},
        {QStringLiteral("ja"), {QStringLiteral("jpn"), QStringLiteral("ja")}},
        {QStringLiteral("ko"), {QStringLiteral("kor"), QStringLiteral("ko")}},
    };
    return codes;
}

const QMap<QString, QStringList>& languageKeywords() {
    static const QMap<QString, QStringList> keywords{
        {QStringLiteral("zh"),
         {QStringLiteral("chinese"), QStringLiteral("中文"), QStringLiteral("简体"),
          QStringLiteral("简体中文"), QStringLiteral("华")}},
        {QStringLiteral("zh_TW"),
         {QStringLiteral("chinese"), QStringLiteral("中文"), QStringLiteral("繁体"),
          QStringLiteral("繁体中文"), QStringLiteral("華")}},
        {QStringLiteral("en"), {QStringLiteral("english")}},
        {QStringLiteral("ja"),
         {QStringLiteral("japanese"), QStringLiteral("日本語"), QStringLiteral("日語")}},
        {QStringLiteral("ko"), {QStringLiteral("korean"), QStringLiteral("한국어")}},
    };
    return keywords;
}

namespace {

std::optional<QString> lowered(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    return text->toLower();
}

bool contains(const std::optional<QString>& text, const QString& word) {
    return text && text->contains(word);
}

}  // namespace

bool matchesLanguage(const MediaStream& stream, const QStringList* codes,
                     const QStringList* keywords) {
    const std::optional<QString> language = lowered(stream.language);
    const std::optional<QString> displayLanguage = lowered(stream.displayLanguage);
    const std::optional<QString> displayTitle = lowered(stream.displayTitle);
    if (codes) {
        for (const QString& c : *codes) {
            const QString code = c.toLower();
            // The separator keeps a short code from matching a longer one: "en" accepts "en-us"
            // and "en_gb" but not "enm".
            if (language && (*language == code || language->startsWith(code + u'-') ||
                             language->startsWith(code + u'_')))
                return true;
            if (displayLanguage && *displayLanguage == code)
                return true;
        }
    }
    if (keywords) {
        for (const QString& k : *keywords) {
            const QString keyword = k.toLower();
            // Keywords match anywhere in the text, so the title "English (SDH)" is found by
            // "english". A missing field simply does not match.
            if (contains(language, keyword) || contains(displayLanguage, keyword) ||
                contains(displayTitle, keyword))
                return true;
        }
    }
    return false;
}

int resolveDefaultSubtitle(const QList<MediaStream>& streams, const QString& subtitleLanguage) {
    if (subtitleLanguage == u"none" || streams.isEmpty())
        return -1;
    if (subtitleLanguage == u"auto") {
        for (const MediaStream& s : streams) {
            if (s.isDefault)
                return int(s.index);
        }
        // Without a flagged stream the first one is taken; the list is known not to be empty here.
        return int(streams.first().index);
    }
    const auto codes = languageCodes().constFind(subtitleLanguage);
    const auto keywords = languageKeywords().constFind(subtitleLanguage);
    // A key may be in one table only; a null list tells matchesLanguage to skip that half of the
    // test.
    const QStringList* codeList = codes != languageCodes().constEnd() ? &*codes : nullptr;
    const QStringList* keywordList =
        keywords != languageKeywords().constEnd() ? &*keywords : nullptr;
    if (!codeList && !keywordList)
        return -1;
    // Codes and keywords are both tried on one stream before the next, so an early stream matched
    // by its title wins over a later one matched by its code.
    for (const MediaStream& s : streams) {
        if (matchesLanguage(s, codeList, keywordList))
            return int(s.index);
    }
    return -1;
}

}  // namespace domain
