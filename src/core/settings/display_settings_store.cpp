/*
 * Reads and writes the display settings in a shared ZirvConfig and keeps no copy of any value.
 * Getters go through text or flag, which supply a default when the config has no value; lists are
 * kept as JSON text in one string. Setters only write and emit nothing themselves: the config's
 * changed signal comes back to settingChanged, which looks the key up in a table and emits the
 * matching property signal. Per-library settings use keys built from the library id and have no
 * signal.
 */
#include "core/settings/display_settings_store.h"

#include "core/settings/settings_json_text.h"
#include "core/utils/zirv_config.h"

namespace {

// Stored names of the app-wide settings. Renaming one leaves values saved under the old name
// unread, and the getter returns its default instead.
const QString kTheme = QStringLiteral("display_theme");
const QString kAccentColor = QStringLiteral("display_accent_color");
const QString kDateTimeLocale = QStringLiteral("display_date_time_locale");
const QString kLayoutMode = QStringLiteral("layout_mode");
const QString kHeroCarouselAlgorithm = QStringLiteral("hero_carousel_algorithm");
const QString kEnableHomeHero = QStringLiteral("enable_home_hero");
const QString kEnableBackdrops = QStringLiteral("enable_backdrops");
const QString kShowPoster = QStringLiteral("show_poster");
const QString kShowLogoAsTitle = QStringLiteral("show_logo_as_title");
const QString kUsePosterAsDetailBackground = QStringLiteral("use_poster_as_detail_background");
const QString kHidePlayedInLatest = QStringLiteral("hide_played_in_latest");
const QString kCustomBackdropPaths = QStringLiteral("custom_backdrop_paths");

// Gives each library its own entry: "library_sort_by_" with id "42" makes "library_sort_by_42".
// The getter and the setter each spell the prefix out, so the two must stay identical.
QString libraryKey(const char* prefix, const QString& libraryId) {
    return QLatin1String(prefix) + libraryId;
}

// Visible fields are kept per library and per view: id "42" with view "episodes" makes
// "library_visible_fields_42_episodes".
QString visibleFieldsKey(const QString& libraryId, const QString& view) {
    return QStringLiteral("library_visible_fields_") + libraryId + QLatin1Char('_') + view;
}

using Signal = void (DisplaySettingsStore::*)();

struct Announced {
    const QString& key;
    Signal signal;
};

// A new app-wide property needs a row here as well. Without one its value is still saved, but its
// signal is not emitted and bound views keep showing the old value.
const Announced kAnnounced[] = {
    {kTheme, &DisplaySettingsStore::themeChanged},
    {kAccentColor, &DisplaySettingsStore::accentColorChanged},
    {kDateTimeLocale, &DisplaySettingsStore::dateTimeLocaleChanged},
    {kLayoutMode, &DisplaySettingsStore::layoutModeChanged},
    {kHeroCarouselAlgorithm, &DisplaySettingsStore::heroCarouselAlgorithmChanged},
    {kEnableHomeHero, &DisplaySettingsStore::enableHomeHeroChanged},
    {kEnableBackdrops, &DisplaySettingsStore::enableBackdropsChanged},
    {kShowPoster, &DisplaySettingsStore::showPosterChanged},
    {kShowLogoAsTitle, &DisplaySettingsStore::showLogoAsTitleChanged},
    {kUsePosterAsDetailBackground, &DisplaySettingsStore::usePosterAsDetailBackgroundChanged},
    {kHidePlayedInLatest, &DisplaySettingsStore::hidePlayedInLatestChanged},
    {kCustomBackdropPaths, &DisplaySettingsStore::customBackdropPathsChanged},
};

}  // namespace

DisplaySettingsStore::DisplaySettingsStore(ZirvConfig& config, QObject* parent)
    : QObject(parent), _config(config) {
    // With this as the receiver, Qt drops the connection when the store is destroyed, so the
    // config cannot call into a dead object.
    QObject::connect(&_config, &ZirvConfig::changed, this, &DisplaySettingsStore::settingChanged);
}

// Handles every key the config announces. Keys without a row, such as the per-library ones, run
// through the loop and emit nothing.
void DisplaySettingsStore::settingChanged(const QString& key) {
    for (const Announced& announced : kAnnounced) {
        if (announced.key == key) {
            Q_EMIT(this->*announced.signal)();
            return;
        }
    }
}

// The fallback replaces only a missing value. An empty string returned by the config is passed on
// as it is, so callers that treat empty as unset test for it themselves.
QString DisplaySettingsStore::text(const QString& key, const QString& fallback) const {
    return _config.getString(key).value_or(fallback);
}

// A stored false counts as a value and wins over a fallback of true, as for enable_home_hero.
bool DisplaySettingsStore::flag(const QString& key, bool fallback) const {
    return _config.getBool(key).value_or(fallback);
}

QString DisplaySettingsStore::getTheme() const {
    return text(kTheme, QStringLiteral("dark"));
}
QString DisplaySettingsStore::getAccentColor() const {
    return text(kAccentColor, QStringLiteral("emby"));
}
QString DisplaySettingsStore::getDateTimeLocale() const {
    return text(kDateTimeLocale, QStringLiteral("auto"));
}
QString DisplaySettingsStore::getLayoutMode() const {
    return text(kLayoutMode, QStringLiteral("auto"));
}
QString DisplaySettingsStore::getHeroCarouselAlgorithm() const {
    return text(kHeroCarouselAlgorithm, QStringLiteral("latest"));
}
bool DisplaySettingsStore::getEnableHomeHero() const {
    return flag(kEnableHomeHero, true);
}
bool DisplaySettingsStore::getEnableBackdrops() const {
    return flag(kEnableBackdrops, false);
}
bool DisplaySettingsStore::getShowPoster() const {
    return flag(kShowPoster, true);
}
bool DisplaySettingsStore::getShowLogoAsTitle() const {
    return flag(kShowLogoAsTitle, false);
}
bool DisplaySettingsStore::getUsePosterAsDetailBackground() const {
    return flag(kUsePosterAsDetailBackground, false);
}
bool DisplaySettingsStore::getHidePlayedInLatest() const {
    return flag(kHidePlayedInLatest, false);
}
// Tells a stored false from no entry at all; getHidePlayedInLatest returns false for both.
bool DisplaySettingsStore::hasHidePlayedInLatest() const {
    return _config.containsKey(kHidePlayedInLatest);
}

// Nothing stored, an empty string and text that does not decode all give an empty list.
QStringList DisplaySettingsStore::getCustomBackdropPaths() const {
    const QString stored = text(kCustomBackdropPaths, QString());
    if (stored.isEmpty()) {
        return {};
    }
    return settings_json::decodeStringArray(stored).value_or(QStringList());
}

// The text is stored as given, with no check against a set of known values. The same holds for the
// other plain string setters.
void DisplaySettingsStore::setTheme(const QString& theme) {
    _config.setString(kTheme, theme);
}
void DisplaySettingsStore::setAccentColor(const QString& color) {
    _config.setString(kAccentColor, color);
}
void DisplaySettingsStore::setDateTimeLocale(const QString& locale) {
    _config.setString(kDateTimeLocale, locale);
}
void DisplaySettingsStore::setLayoutMode(const QString& mode) {
    _config.setString(kLayoutMode, mode);
}
void DisplaySettingsStore::setHeroCarouselAlgorithm(const QString& algorithm) {
    _config.setString(kHeroCarouselAlgorithm, algorithm);
}
void DisplaySettingsStore::setEnableHomeHero(bool value) {
    _config.setBool(kEnableHomeHero, value);
}
void DisplaySettingsStore::setEnableBackdrops(bool value) {
    _config.setBool(kEnableBackdrops, value);
}
void DisplaySettingsStore::setShowPoster(bool value) {
    _config.setBool(kShowPoster, value);
}
void DisplaySettingsStore::setShowLogoAsTitle(bool value) {
    _config.setBool(kShowLogoAsTitle, value);
}
void DisplaySettingsStore::setUsePosterAsDetailBackground(bool value) {
    _config.setBool(kUsePosterAsDetailBackground, value);
}
void DisplaySettingsStore::setHidePlayedInLatest(bool value) {
    _config.setBool(kHidePlayedInLatest, value);
}
// Removes the entry rather than storing false, so hasHidePlayedInLatest can report that no choice
// is stored.
void DisplaySettingsStore::clearHidePlayedInLatest() {
    _config.remove(kHidePlayedInLatest);
}
void DisplaySettingsStore::setCustomBackdropPaths(const QStringList& paths) {
    _config.setString(kCustomBackdropPaths, settings_json::encodeStringArray(paths));
}

// A library with no entry gets this built-in default; no value is shared between libraries.
QString DisplaySettingsStore::getLibraryViewMode(const QString& libraryId) const {
    return text(libraryKey("library_view_mode_", libraryId), QStringLiteral("poster"));
}
QString DisplaySettingsStore::getLibraryImageSize(const QString& libraryId) const {
    return text(libraryKey("library_image_size_", libraryId), QStringLiteral("default"));
}
QString DisplaySettingsStore::getLibrarySortBy(const QString& libraryId) const {
    return text(libraryKey("library_sort_by_", libraryId), QStringLiteral("SortName"));
}
QString DisplaySettingsStore::getLibrarySortOrder(const QString& libraryId) const {
    return text(libraryKey("library_sort_order_", libraryId), QStringLiteral("Ascending"));
}
bool DisplaySettingsStore::getLibraryGroupBySeries(const QString& libraryId) const {
    return flag(libraryKey("library_group_by_series_", libraryId), false);
}

// The match is exact and case-sensitive. Any name other than these two, even an empty one, gets
// title and year.
QStringList DisplaySettingsStore::defaultVisibleFields(const QString& view) {
    if (view == QLatin1String("episodes") || view == QLatin1String("genres")) {
        return {QStringLiteral("title")};
    }
    return {QStringLiteral("title"), QStringLiteral("year")};
}

// Uses the view's default when the entry is absent, empty or does not decode. A list that decodes
// to no names is returned empty, which keeps "show no fields" apart from "nothing chosen".
QStringList DisplaySettingsStore::getLibraryVisibleFields(const QString& libraryId,
                                                          const QString& view) const {
    const QStringList fallback = defaultVisibleFields(view);
    const QString stored = text(visibleFieldsKey(libraryId, view), QString());
    if (stored.isEmpty()) {
        return fallback;
    }
    const auto decoded = settings_json::decodeStringArray(stored);
    if (!decoded) {
        return fallback;
    }
    QStringList fields = *decoded;
    // Keeps the first of equal names and the order of the rest: title, year, title becomes title,
    // year. The setter does the same, but the stored text need not have come from it.
    fields.removeDuplicates();
    return fields;
}

// No signal of this class follows a library write, so a view that shows the value has to read it
// again.
void DisplaySettingsStore::setLibraryViewMode(const QString& libraryId, const QString& mode) {
    _config.setString(libraryKey("library_view_mode_", libraryId), mode);
}
void DisplaySettingsStore::setLibraryImageSize(const QString& libraryId, const QString& size) {
    _config.setString(libraryKey("library_image_size_", libraryId), size);
}
void DisplaySettingsStore::setLibrarySortBy(const QString& libraryId, const QString& sortBy) {
    _config.setString(libraryKey("library_sort_by_", libraryId), sortBy);
}
void DisplaySettingsStore::setLibrarySortOrder(const QString& libraryId, const QString& order) {
    _config.setString(libraryKey("library_sort_order_", libraryId), order);
}
void DisplaySettingsStore::setLibraryGroupBySeries(const QString& libraryId, bool value) {
    _config.setBool(libraryKey("library_group_by_series_", libraryId), value);
}
void DisplaySettingsStore::setLibraryVisibleFields(const QString& libraryId,
                                                   const QStringList& fields, const QString& view) {
    // removeDuplicates edits in place and the argument is const, so the work is done on a copy.
    QStringList unique = fields;
    unique.removeDuplicates();
    _config.setString(visibleFieldsKey(libraryId, view), settings_json::encodeStringArray(unique));
}

#include "moc_display_settings_store.cpp"
