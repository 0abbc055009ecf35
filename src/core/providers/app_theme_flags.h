#pragma once

#include <QObject>
#include <QString>

// Which of the six themes is active, as the five flags views test while they
// draw. "dark" and every value outside the catalogue leave all of them off.
struct ThemeFlagValues {
    bool isLightTheme = false;
    bool isFrostedTheme = false;
    bool isPictureTheme = false;
    bool isRedBlueTheme = false;
    bool isDeepBlueTheme = false;

    // The flags a stored theme value sets ("light", "appletv", "blueradiance",
    // "superman", "wmc"; anything else: none).
    static ThemeFlagValues forTheme(const QString& theme);
    // One of the three themes drawn over a wallpaper.
    bool isWallpaperTheme() const { return isPictureTheme || isRedBlueTheme || isDeepBlueTheme; }

    bool operator==(const ThemeFlagValues&) const = default;
};

// The process's theme flags. Only the display settings state sets them (when
// it loads and in setTheme, before the new theme is published) and the theme
// mode rewrites the light flag; everything else reads them synchronously, so
// a view being rebuilt for a new theme already sees the new flags. All off at
// process start.
class AppThemeFlags : public QObject {
    Q_OBJECT
public:
    static AppThemeFlags& instance();

    const ThemeFlagValues& values() const { return _values; }

    void setForTheme(const QString& theme);
    void setLightTheme(bool light);
    // Back to the start values (all off).
    void reset();

Q_SIGNALS:
    void changed();

private:
    AppThemeFlags() = default;
    void assign(const ThemeFlagValues& values);

    ThemeFlagValues _values;
};

// The accent colour (0xAARRGGBB) of a stored accent name: "blue", "pink",
// "purple", "red"; "emby" and any other name give 0xFF52B54B.
quint32 accentColorFromName(const QString& name);
