#pragma once

#include <QObject>
#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/provider.h"

// What a theme-data builder is called with. The builders themselves draw with
// the view toolkit's colours and live with the views (shared/ui); the theme
// providers decide the call, so that a change of accent, theme or layout mode
// reaches whoever installs the theme as one new value.
struct ThemeBuildArgs {
    Q_GADGET
    Q_PROPERTY(bool frosted MEMBER frosted)
    Q_PROPERTY(quint32 accent MEMBER accent)
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(bool isTV MEMBER isTV)
    Q_PROPERTY(bool transparentScaffold MEMBER transparentScaffold)
    Q_PROPERTY(bool wallpaperFlag MEMBER wallpaperFlag)
public:
    // The frosted builder ("appletv"), else the standard one.
    bool frosted = false;
    // 0xAARRGGBB
    quint32 accent = 0xFF52B54B;
    // Brightness of the standard builder; the frosted one is always light.
    bool dark = true;
    bool isTV = false;
    bool transparentScaffold = false;
    // A wallpaper theme's flag was on when the call was decided (the standard
    // builder then gives translucent white secondary and tertiary text).
    bool wallpaperFlag = false;

    bool operator==(const ThemeBuildArgs&) const = default;
};

// One theme provider's value: its builder call for the current display
// settings and layout mode, decided again in place whenever either changes.
class ThemeDataNotifier : public Notifier<ThemeBuildArgs>, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(ThemeBuildArgs state READ state NOTIFY stateChanged)
public:
    enum class Variant { dark, light, wallpaper, frosted };

    ThemeDataNotifier(Variant variant, std::function<ThemeBuildArgs(Variant)> decide,
                      QObject* parent = nullptr);

    Variant variant() const { return _variant; }
    void rebuild() override { setState(_decide(_variant)); }

private:
    Variant _variant;
    std::function<ThemeBuildArgs(Variant)> _decide;
};

struct ThemeModeState {
    Q_GADGET
    Q_PROPERTY(bool light MEMBER light)
public:
    bool light = false;
    bool operator==(const ThemeModeState&) const = default;
};

// Light for the stored themes "light" and "appletv", dark otherwise (also
// before the display settings have loaded). Each decision also writes the
// light theme flag.
class ThemeModeNotifier : public Notifier<ThemeModeState>, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(bool light READ isLight NOTIFY stateChanged)
public:
    explicit ThemeModeNotifier(std::function<QString()> theme, QObject* parent = nullptr);

    bool isLight() const { return state().light; }
    void rebuild() override;

private:
    std::function<QString()> _theme;
};

class ProviderScope;

std::shared_ptr<ThemeModeNotifier> createThemeMode(ProviderScope& scope);
std::shared_ptr<ThemeDataNotifier> createDarkTheme(ProviderScope& scope);
std::shared_ptr<ThemeDataNotifier> createLightTheme(ProviderScope& scope);
std::shared_ptr<ThemeDataNotifier> createWmcTheme(ProviderScope& scope);
std::shared_ptr<ThemeDataNotifier> createSupermanTheme(ProviderScope& scope);
std::shared_ptr<ThemeDataNotifier> createBlueRadianceTheme(ProviderScope& scope);
std::shared_ptr<ThemeDataNotifier> createAppleTVTheme(ProviderScope& scope);

inline const Provider<ThemeModeNotifier> themeModeProvider{"themeModeProvider", &createThemeMode};
// The standard builder with the accent, dark brightness and the TV flag.
inline const Provider<ThemeDataNotifier> darkThemeProvider{"darkThemeProvider", &createDarkTheme};
// The standard builder, light brightness.
inline const Provider<ThemeDataNotifier> lightThemeProvider{"lightThemeProvider",
                                                            &createLightTheme};
// The three wallpaper themes share one call: dark, with a transparent scaffold.
inline const Provider<ThemeDataNotifier> wmcThemeProvider{"wmcThemeProvider", &createWmcTheme};
inline const Provider<ThemeDataNotifier> supermanThemeProvider{"supermanThemeProvider",
                                                               &createSupermanTheme};
inline const Provider<ThemeDataNotifier> blueRadianceThemeProvider{"blueRadianceThemeProvider",
                                                                   &createBlueRadianceTheme};
// The frosted builder with the accent and the TV flag.
inline const Provider<ThemeDataNotifier> appleTVThemeProvider{"appleTVThemeProvider",
                                                              &createAppleTVTheme};
