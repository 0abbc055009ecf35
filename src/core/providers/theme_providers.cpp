/*
 * Decides the arguments each theme is built with, and whether the app counts as light. Every
 * factory hands its notifier a callback that reads the display settings through a weak pointer, so
 * rebuild() works from the values of that moment. Rebuilds have two triggers: the watch on the
 * display settings provider and the modeChanged signal of the process-wide layout mode.
 */
#include "core/providers/theme_providers.h"

#include "core/providers/app_theme_flags.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/layout_mode.h"
#include "core/providers/provider_scope.h"

namespace {

// The display record the theme providers read: the loaded one, or the
// default record (theme "dark", accent "emby") while there is none.
DisplaySettingsState displayOf(const std::weak_ptr<DisplaySettingsNotifier>& display) {
    auto d = display.lock();
    return d ? d->valueOrDefault() : DisplaySettingsState{};
}

// Accent, TV flag and wallpaper flag are filled in for every variant; the switch then sets only
// what differs. For wallpaper that gives dark and transparentScaffold true, while frosted keeps
// its default of false.
ThemeBuildArgs decide(ThemeDataNotifier::Variant variant, const DisplaySettingsState& display) {
    ThemeBuildArgs args;
    args.accent = accentColorFromName(display.accentColor);
    // The layout mode of the process changes together with layoutModeProvider
    // (the display settings page sets both), so it alone says TV here.
    args.isTV = ProcessLayoutMode::instance().isTVMode();
    args.wallpaperFlag = AppThemeFlags::instance().values().isWallpaperTheme();
    switch (variant) {
        case ThemeDataNotifier::Variant::dark:
            args.dark = true;
            break;
        case ThemeDataNotifier::Variant::light:
            args.dark = false;
            break;
        case ThemeDataNotifier::Variant::wallpaper:
            args.dark = true;
            args.transparentScaffold = true;
            break;
        case ThemeDataNotifier::Variant::frosted:
            args.frosted = true;
            args.dark = false;
            break;
    }
    return args;
}

// The notifier is the connection's context object, so Qt drops the connection when it is destroyed
// and the raw pointer is not used after that. Capturing the shared pointer instead would make the
// notifier keep itself alive.
template <typename Notifier>
void followLayoutMode(const std::shared_ptr<Notifier>& notifier) {
    QObject::connect(&ProcessLayoutMode::instance(), &ProcessLayoutMode::modeChanged,
                     notifier.get(), [raw = notifier.get()] { raw->rebuild(); });
}

std::shared_ptr<ThemeDataNotifier> createTheme(ProviderScope& scope, const ProviderBase& provider,
                                               ThemeDataNotifier::Variant variant) {
    std::weak_ptr<DisplaySettingsNotifier> display = scope.readShared(displaySettingsProvider);
    scope.watch(provider, {&displaySettingsProvider});
    auto notifier = std::make_shared<ThemeDataNotifier>(
        variant, [display](ThemeDataNotifier::Variant v) { return decide(v, displayOf(display)); });
    followLayoutMode(notifier);
    return notifier;
}

}  // namespace

// The base class is initialised before the members, so decide is called for the first value before
// it is moved into _decide.
ThemeDataNotifier::ThemeDataNotifier(Variant variant, std::function<ThemeBuildArgs(Variant)> decide,
                                     QObject* parent)
    : Notifier(decide(variant), parent), _variant(variant), _decide(std::move(decide)) {}

ThemeModeNotifier::ThemeModeNotifier(std::function<QString()> theme, QObject* parent)
    : Notifier(parent), _theme(std::move(theme)) {
    // Has to come after _theme is set, since rebuild() calls it at once.
    rebuild();
}

// The flag is written before the state is set, so code that reacts to the state change already
// reads the matching flag. A stored theme "appletv" gives true for both.
void ThemeModeNotifier::rebuild() {
    const QString theme = _theme();
    const bool light = theme == QLatin1String("light") || theme == QLatin1String("appletv");
    AppThemeFlags::instance().setLightTheme(light);
    setState(ThemeModeState{light});
}

std::shared_ptr<ThemeModeNotifier> createThemeMode(ProviderScope& scope) {
    std::weak_ptr<DisplaySettingsNotifier> display = scope.readShared(displaySettingsProvider);
    scope.watch(themeModeProvider, {&displaySettingsProvider});
    auto notifier =
        std::make_shared<ThemeModeNotifier>([display] { return displayOf(display).theme; });
    followLayoutMode(notifier);
    return notifier;
}

std::shared_ptr<ThemeDataNotifier> createDarkTheme(ProviderScope& scope) {
    return createTheme(scope, darkThemeProvider, ThemeDataNotifier::Variant::dark);
}

std::shared_ptr<ThemeDataNotifier> createLightTheme(ProviderScope& scope) {
    return createTheme(scope, lightThemeProvider, ThemeDataNotifier::Variant::light);
}

std::shared_ptr<ThemeDataNotifier> createWmcTheme(ProviderScope& scope) {
    return createTheme(scope, wmcThemeProvider, ThemeDataNotifier::Variant::wallpaper);
}

std::shared_ptr<ThemeDataNotifier> createSupermanTheme(ProviderScope& scope) {
    return createTheme(scope, supermanThemeProvider, ThemeDataNotifier::Variant::wallpaper);
}

std::shared_ptr<ThemeDataNotifier> createBlueRadianceTheme(ProviderScope& scope) {
    return createTheme(scope, blueRadianceThemeProvider, ThemeDataNotifier::Variant::wallpaper);
}

std::shared_ptr<ThemeDataNotifier> createAppleTVTheme(ProviderScope& scope) {
    return createTheme(scope, appleTVThemeProvider, ThemeDataNotifier::Variant::frosted);
}

#include "moc_theme_providers.cpp"
