#include "core/settings/display_settings_store.h"

#include "core/settings/settings_json_text.h"
#include "core/utils/zirv_config.h"

namespace {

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

QString libraryKey(const char* prefix, const QString& libraryId) {
    return QLatin1String(prefix) + libraryId;
}

QString visibleFieldsKey(const QString& libraryId, const QString& view) {
    return QStringLiteral("library_visible_fields_") + libraryId + QLatin1Char('_') + view;
}

QString text(const QString& key, const QString& fallback) {
    return ZirvConfig::instance().getString(key).value_or(fallback);
}

bool flag(const QString& key, bool fallback) {
    return ZirvConfig::instance().getBool(key).value_or(fallback);
}

}  // namespace

QString DisplaySettingsStore::getTheme() {
    return text(kTheme, QStringLiteral("dark"));
}
QString DisplaySettingsStore::getAccentColor() {
    return text(kAccentColor, QStringLiteral("emby"));
}
QString DisplaySettingsStore::getDateTimeLocale() {
    return text(kDateTimeLocale, QStringLiteral("auto"));
}
QString DisplaySettingsStore::getLayoutMode() {
    return text(kLayoutMode, QStringLiteral("auto"));
}
QString DisplaySettingsStore::getHeroCarouselAlgorithm() {
    return text(kHeroCarouselAlgorithm, QStringLiteral("latest"));
}
bool DisplaySettingsStore::getEnableHomeHero() {
    return flag(kEnableHomeHero, true);
}
bool DisplaySettingsStore::getEnableBackdrops() {
    return flag(kEnableBackdrops, false);
}
bool DisplaySettingsStore::getShowPoster() {
    return flag(kShowPoster, true);
}
bool DisplaySettingsStore::getShowLogoAsTitle() {
    return flag(kShowLogoAsTitle, false);
}
bool DisplaySettingsStore::getUsePosterAsDetailBackground() {
    return flag(kUsePosterAsDetailBackground, false);
}
bool DisplaySettingsStore::getHidePlayedInLatest() {
    return flag(kHidePlayedInLatest, false);
}
bool DisplaySettingsStore::hasHidePlayedInLatest() {
    return ZirvConfig::instance().containsKey(kHidePlayedInLatest);
}

QStringList DisplaySettingsStore::getCustomBackdropPaths() {
    const QString stored = text(kCustomBackdropPaths, QString());
    if (stored.isEmpty()) {
        return {};
    }
    return settings_json::decodeStringArray(stored).value_or(QStringList());
}

void DisplaySettingsStore::setTheme(const QString& theme) {
    ZirvConfig::instance().setString(kTheme, theme);
}
void DisplaySettingsStore::setAccentColor(const QString& color) {
    ZirvConfig::instance().setString(kAccentColor, color);
}
void DisplaySettingsStore::setDateTimeLocale(const QString& locale) {
    ZirvConfig::instance().setString(kDateTimeLocale, locale);
}
void DisplaySettingsStore::setLayoutMode(const QString& mode) {
    ZirvConfig::instance().setString(kLayoutMode, mode);
}
void DisplaySettingsStore::setHeroCarouselAlgorithm(const QString& algorithm) {
    ZirvConfig::instance().setString(kHeroCarouselAlgorithm, algorithm);
}
void DisplaySettingsStore::setEnableHomeHero(bool value) {
    ZirvConfig::instance().setBool(kEnableHomeHero, value);
}
void DisplaySettingsStore::setEnableBackdrops(bool value) {
    ZirvConfig::instance().setBool(kEnableBackdrops, value);
}
void DisplaySettingsStore::setShowPoster(bool value) {
    ZirvConfig::instance().setBool(kShowPoster, value);
}
void DisplaySettingsStore::setShowLogoAsTitle(bool value) {
    ZirvConfig::instance().setBool(kShowLogoAsTitle, value);
}
void DisplaySettingsStore::setUsePosterAsDetailBackground(bool value) {
    ZirvConfig::instance().setBool(kUsePosterAsDetailBackground, value);
}
void DisplaySettingsStore::setHidePlayedInLatest(bool value) {
    ZirvConfig::instance().setBool(kHidePlayedInLatest, value);
}
void DisplaySettingsStore::setCustomBackdropPaths(const QStringList& paths) {
    ZirvConfig::instance().setString(kCustomBackdropPaths, settings_json::encodeStringArray(paths));
}

QString DisplaySettingsStore::getLibraryViewMode(const QString& libraryId) {
    return text(libraryKey("library_view_mode_", libraryId), QStringLiteral("poster"));
}
QString DisplaySettingsStore::getLibraryImageSize(const QString& libraryId) {
    return text(libraryKey("library_image_size_", libraryId), QStringLiteral("default"));
}
QString DisplaySettingsStore::getLibrarySortBy(const QString& libraryId) {
    return text(libraryKey("library_sort_by_", libraryId), QStringLiteral("SortName"));
}
QString DisplaySettingsStore::getLibrarySortOrder(const QString& libraryId) {
    return text(libraryKey("library_sort_order_", libraryId), QStringLiteral("Ascending"));
}
bool DisplaySettingsStore::getLibraryGroupBySeries(const QString& libraryId) {
    return flag(libraryKey("library_group_by_series_", libraryId), false);
}

QStringList DisplaySettingsStore::defaultVisibleFields(const QString& view) {
    if (view == QLatin1String("episodes") || view == QLatin1String("genres")) {
        return {QStringLiteral("title")};
    }
    return {QStringLiteral("title"), QStringLiteral("year")};
}

QStringList DisplaySettingsStore::getLibraryVisibleFields(const QString& libraryId,
                                                          const QString& view) {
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
    fields.removeDuplicates();
    return fields;
}

void DisplaySettingsStore::setLibraryViewMode(const QString& libraryId, const QString& mode) {
    ZirvConfig::instance().setString(libraryKey("library_view_mode_", libraryId), mode);
}
void DisplaySettingsStore::setLibraryImageSize(const QString& libraryId, const QString& size) {
    ZirvConfig::instance().setString(libraryKey("library_image_size_", libraryId), size);
}
void DisplaySettingsStore::setLibrarySortBy(const QString& libraryId, const QString& sortBy) {
    ZirvConfig::instance().setString(libraryKey("library_sort_by_", libraryId), sortBy);
}
void DisplaySettingsStore::setLibrarySortOrder(const QString& libraryId, const QString& order) {
    ZirvConfig::instance().setString(libraryKey("library_sort_order_", libraryId), order);
}
void DisplaySettingsStore::setLibraryGroupBySeries(const QString& libraryId, bool value) {
    ZirvConfig::instance().setBool(libraryKey("library_group_by_series_", libraryId), value);
}
void DisplaySettingsStore::setLibraryVisibleFields(const QString& libraryId,
                                                   const QStringList& fields, const QString& view) {
    QStringList unique = fields;
    unique.removeDuplicates();
    ZirvConfig::instance().setString(visibleFieldsKey(libraryId, view),
                                     settings_json::encodeStringArray(unique));
}
