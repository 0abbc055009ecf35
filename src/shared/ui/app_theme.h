#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include "core/providers/theme_providers.h"
#include "shared/ui/theme_data.h"

// The theme facade every view colours itself with: the five theme flags of
// the process, the accent lookup, the named colours of the active theme, the
// content colours that turn dark inside a DarkContentScope, and the two
// theme-data builders. Never instantiated; the QML face is the Theme singleton.
class AppTheme {
public:
    AppTheme() = delete;

    static bool isLightTheme();
    static bool isFrostedTheme();
    static bool isPictureTheme();
    static bool isRedBlueTheme();
    static bool isDeepBlueTheme();

    static QColor accentColorFromName(const QString& name);

    // The standard builder ("dark", "light" and the wallpaper themes); reads
    // the wallpaper flags as they are now.
    static ThemeData buildTheme(const QColor& accent, bool dark, bool isTV,
                                bool transparentScaffold = false);
    // The frosted builder ("appletv"); always light.
    static ThemeData buildAppleTVTheme(const QColor& accent, bool isTV);
    // A theme provider's call, with the wallpaper flag it saw.
    static ThemeData build(const ThemeBuildArgs& args);

    // Named colours of the active theme, computed from the flags on every call.
    static QColor darkBackground();
    static QColor pageContentBackground();
    static QColor darkTextSecondary();
    static QColor darkDivider();
    static QColor darkElevatedSurface();
    static QColor dropdownFieldFill();
    static QColor dropdownMenuFill();
    static QColor selectedTabBackground();
    static QColor capsuleToggleOffBackground();
    static QColor darkGradientTop();
    static QColor darkGradientBottom();

    // Content colours at a place of the view tree: their dark values inside a
    // DarkContentScope, else the active theme's.
    static QColor contentSurface(bool insideDarkContentScope);
    static QColor contentTextSecondary(bool insideDarkContentScope);
    static QColor contentTextMuted(bool insideDarkContentScope);

    // The pointer over a control: forbidden while it is disabled, else the
    // pointing hand.
    static Qt::CursorShape cursorFor(bool enabled);

    // What is drawn behind every page for a stored theme.
    enum class Background { none, skyGradient, picture, redBlueGradient, deepBlueGradient };
    static Background backgroundFor(const QString& theme);
    // (position 0..1, colour) from top to bottom, or left to right for the
    // red-blue wallpaper.
    using GradientStops = QList<QPair<double, QColor>>;
    static GradientStops skyGradientStops();
    static GradientStops redBlueGradientStops();
    static GradientStops deepBlueGradientStops();
    // The picture wallpaper, among the app's resources.
    static QString pictureWallpaperUrl();
};

// 0xAARRGGBB as a colour.
QColor argb(quint32 value);
// Pure white or black, or any colour, with the given opacity.
QColor withOpacity(const QColor& color, double opacity);
