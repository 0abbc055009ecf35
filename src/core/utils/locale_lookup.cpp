/*
 * Reduces locale names, from the system or chosen, to one of a fixed list of message catalogues.
 * Parsing splits a name into language and region and replaces withdrawn codes, so matching
 * compares current codes only. A single matching routine serves the support check, the loading and
 * the resolving, so the three agree on what is supported. Loading throws when no catalogue has the
 * language, while resolving falls back to the first catalogue.
 */
#include "core/utils/locale_lookup.h"

#include <QLocale>
#include <QRegularExpression>

#include "core/utils/app_localizations.h"

namespace {

struct Replacement {
    QLatin1StringView outdated;
    QLatin1StringView current;
};

// Codes withdrawn from the registries and the ones that replaced them.
constexpr Replacement kLanguages[] = {
    {QLatin1StringView("in"), QLatin1StringView("id")},
    {QLatin1StringView("iw"), QLatin1StringView("he")},
    {QLatin1StringView("ji"), QLatin1StringView("yi")},
    {QLatin1StringView("jw"), QLatin1StringView("jv")},
    {QLatin1StringView("mo"), QLatin1StringView("ro")},
};
constexpr Replacement kRegions[] = {
    {QLatin1StringView("BU"), QLatin1StringView("MM")},
    {QLatin1StringView("DD"), QLatin1StringView("DE")},
    {QLatin1StringView("FX"), QLatin1StringView("FR")},
    {QLatin1StringView("TP"), QLatin1StringView("TL")},
    {QLatin1StringView("YD"), QLatin1StringView("YE")},
    {QLatin1StringView("ZR"), QLatin1StringView("CD")},
};

// The comparison is case-sensitive, so callers bring the code into the table's case first. A code
// that is not listed comes back unchanged.
template <std::size_t N>
QString replaced(const QString& code, const Replacement (&table)[N]) {
    for (const Replacement& r : table) {
        if (code == r.outdated) {
            return QString(r.current);
        }
    }
    return code;
}

// The catalogues, in resolution order. Every language has an entry without a
// region, so a supported language always finds one.
struct Catalogue {
    QLatin1StringView language;
    QLatin1StringView region;
};
// The first entry is also the last resort of resolveAppLocale, so moving English from the top
// changes the fallback language.
constexpr Catalogue kCatalogues[] = {
    {QLatin1StringView("en"), QLatin1StringView()},
    {QLatin1StringView("zh"), QLatin1StringView()},
    {QLatin1StringView("zh"), QLatin1StringView("TW")},
    {QLatin1StringView("ja"), QLatin1StringView()},
    {QLatin1StringView("ko"), QLatin1StringView()},
};

LocaleCode codeOf(const Catalogue& c) {
    return {QString(c.language), QString(c.region)};
}

// The catalogue of the same language and region, else the first of the same
// language.
std::optional<LocaleCode> matchCatalogue(const LocaleCode& locale) {
    // Two passes, so that a match by region wins over the entry without one, which stands earlier
    // in the table. "zh_TW" finds its own catalogue, while "zh_HK" and "en_GB" fall through to
    // "zh" and "en".
    for (const Catalogue& c : kCatalogues) {
        if (c.language == locale.language && !c.region.isEmpty() && c.region == locale.region) {
            return codeOf(c);
        }
    }
    for (const Catalogue& c : kCatalogues) {
        if (c.language == locale.language && c.region.isEmpty()) {
            return codeOf(c);
        }
    }
    return std::nullopt;
}

}  // namespace

// Lowering the case first lets "IW" match the table and become "he".
QString canonicalLanguageCode(QStringView language) {
    return replaced(language.toString().toLower(), kLanguages);
}

QString canonicalRegionCode(QStringView region) {
    return replaced(region.toString().toUpper(), kRegions);
}

// Reads both "zh-TW" and "zh_TW". Input without any part, such as an empty string, gives a locale
// with empty language and region, which matches no catalogue.
LocaleCode LocaleCode::parse(QStringView code) {
    static const QRegularExpression separator(QStringLiteral("[-_]"));
    // An encoding or modifier ("zh_TW.UTF-8", "de_DE@euro") is no part of the locale.
    static const QRegularExpression suffix(QStringLiteral("[.@]"));
    const qsizetype end = code.indexOf(suffix);
    const QStringList parts =
        (end < 0 ? code : code.left(end)).toString().split(separator, Qt::SkipEmptyParts);
    LocaleCode locale;
    if (parts.isEmpty()) {
        return locale;
    }
    locale.language = canonicalLanguageCode(parts.first());
    static const QRegularExpression regionShape(QStringLiteral("^(?:[A-Za-z]{2}|[0-9]{3})$"));
    // Takes the first later part shaped like a region, two letters or three digits. In
    // "zh-Hant-TW" the four letters of "Hant" do not fit and are passed over, so the region is
    // "TW". Starting at 1 keeps the language itself from being read as a region.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (regionShape.match(parts[i]).hasMatch()) {
            locale.region = canonicalRegionCode(parts[i]);
            break;
        }
    }
    return locale;
}

QString LocaleCode::toString() const {
    return region.isEmpty() ? language : language + QLatin1Char('_') + region;
}

const QList<LocaleCode>& supportedAppLocales() {
    static const QList<LocaleCode> list = [] {
        QList<LocaleCode> codes;
        for (const Catalogue& c : kCatalogues) {
            codes << codeOf(c);
        }
        return codes;
    }();
    return list;
}

bool isSupported(const LocaleCode& locale) {
    return matchCatalogue(locale).has_value();
}

// Loads under the catalogue's own name and not the one asked for: "en_GB" loads "en". Callers that
// cannot rule out an unsupported language check isSupported() or go through resolveAppLocale()
// first, or handle the exception.
AppLocalizations lookupAppLocalizations(const LocaleCode& locale) {
    const std::optional<LocaleCode> catalogue = matchCatalogue(locale);
    if (!catalogue) {
        const QString text =
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"") +
            locale.toString() +
            QStringLiteral(
                "\". The app asked for a locale its catalogue does not declare as supported; "
                "please report this together with the list of locales the message catalogue "
                "was generated for.");
        throw UnsupportedLocaleError(text.toStdString());
    }
    return AppLocalizations(catalogue->toString());
}

// A chosen locale replaces the system's list altogether. If "fr" is chosen, the result is English
// even when the system also prefers "ja". Without a choice, a system list of "fr_FR", "ja_JP"
// gives "ja".
LocaleCode resolveAppLocale(const std::optional<LocaleCode>& chosen,
                            const QList<LocaleCode>& systemPreferred) {
    const QList<LocaleCode> preferred = chosen ? QList<LocaleCode>{*chosen} : systemPreferred;
    for (const LocaleCode& locale : preferred) {
        if (std::optional<LocaleCode> catalogue = matchCatalogue(locale)) {
            return *catalogue;
        }
    }
    return supportedAppLocales().first();
}

// Keeps the system's order of preference, which resolveAppLocale relies on to take the first
// supported language.
QList<LocaleCode> systemPreferredLocales() {
    QList<LocaleCode> locales;
    for (const QString& name : QLocale::system().uiLanguages()) {
        locales << LocaleCode::parse(name);
    }
    return locales;
}
