#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class AppLocalizations;

// A locale as the message catalogue sees it: a language code and an optional
// region code, both in canonical form, in which outdated codes are replaced by
// their current ones (language "iw" is "he", region "BU" is "MM").
struct LocaleCode {
    QString language;  // lower case
    QString region;    // upper case, or empty

    // "zh_TW", "zh-Hant-TW", "en-US", "iw": the first part is the language, a
    // two-letter or three-digit part after it the region; a script is dropped.
    static LocaleCode parse(QStringView code);
    // The language, or the language, "_" and the region ("zh_TW").
    QString toString() const;

    bool operator==(const LocaleCode&) const = default;
};

QString canonicalLanguageCode(QStringView language);
QString canonicalRegionCode(QStringView region);

// The catalogue's locales in the order a locale resolves against them:
// English, Simplified Chinese, Traditional Chinese (zh_TW), Japanese, Korean.
const QList<LocaleCode>& supportedAppLocales();

// Whether the locale's language has a catalogue ("en", "ja", "ko", "zh").
bool isSupported(const LocaleCode& locale);

// What lookupAppLocalizations throws for a language without a catalogue.
class UnsupportedLocaleError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The catalogue of a supported locale: Chinese with region TW gives "zh_TW",
// Chinese with any other region or none "zh", any other language its own
// catalogue whatever the region. Throws UnsupportedLocaleError otherwise.
AppLocalizations lookupAppLocalizations(const LocaleCode& locale);

// The locale the interface shows, one of supportedAppLocales(): the chosen
// locale when there is one, else the system's preferred locales in their order.
// For each in turn a catalogue of the same language and region wins, then one
// of the same language; when none matches, English.
LocaleCode resolveAppLocale(const std::optional<LocaleCode>& chosen,
                            const QList<LocaleCode>& systemPreferred);

// The system's preferred interface locales, most preferred first.
QList<LocaleCode> systemPreferredLocales();
