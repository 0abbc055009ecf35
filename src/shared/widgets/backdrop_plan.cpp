/*
 * Decides what is drawn behind a page from the active theme and two switches, one for loading
 * backdrops and one for enabling them. layersFor and veilFor depend on their arguments alone,
 * while the object caches the last theme and layers. A change of the theme flags or of a switch
 * leads to refresh, which recomputes both and signals when either differs.
 */
#include "shared/widgets/backdrop_plan.h"

#include "core/providers/app_theme_flags.h"
#include "shared/ui/app_theme.h"

namespace {

// These names must match the strings activeTheme returns.
bool hasOwnBackground(const QString& theme) {
    return theme == u"appletv" || theme == u"blueradiance" || theme == u"superman" ||
           theme == u"wmc";
}

QString kindOf(AppTheme::Background background) {
    switch (background) {
        case AppTheme::Background::skyGradient:
            return QStringLiteral("skyGradient");
        case AppTheme::Background::picture:
            return QStringLiteral("picture");
        case AppTheme::Background::redBlueGradient:
            return QStringLiteral("redBlueGradient");
        case AppTheme::Background::deepBlueGradient:
            return QStringLiteral("deepBlueGradient");
        case AppTheme::Background::none:
            break;
    }
    return QStringLiteral("none");
}

}  // namespace

BackdropPlan::BackdropPlan(QObject* parent) : QObject(parent) {
    connect(&AppThemeFlags::instance(), &AppThemeFlags::changed, this, &BackdropPlan::refresh);
    // Fills the cached theme and layers at once, without waiting for the first flag change.
    refresh();
}

BackdropPlan::Layers BackdropPlan::layersFor(const QString& theme, bool loadBackdrops,
                                             bool backdropsEnabled) {
    Layers layers;
    // For these themes loadBackdrops plays no part. Their background is slightly see-through at
    // 0.85 while backdrops are enabled and opaque otherwise.
    if (hasOwnBackground(theme)) {
        layers.themeBackground = kindOf(AppTheme::backgroundFor(theme));
        layers.showBackdrop = backdropsEnabled;
        layers.themeBackgroundOpacity = backdropsEnabled ? 0.85 : 1.0;
        return layers;
    }
    if (!loadBackdrops) {
        layers.pageAlone = true;
        return layers;
    }
    // Exactly one of the backdrop and the page fill is shown from here on.
    layers.showBackdrop = backdropsEnabled;
    layers.showPageFill = !backdropsEnabled;
    return layers;
}

BackdropPlan::Veil BackdropPlan::veilFor(const QString& theme) {
    Veil veil;
    const bool light = theme == u"light" || theme == u"appletv";
    veil.base = light ? QColor(Qt::white) : argb(0xFF151515);
    // The stops run from opaque down to 0.3 for "appletv" and the opposite way for the next three
    // themes. The remaining themes set no stops, only a stronger flat opacity.
    if (theme == u"appletv") {
        veil.stops = {{0.0, 1.0}, {0.3, 0.85}, {0.6, 0.6}, {1.0, 0.3}};
        veil.flatOpacity = 0.3;
    } else if (theme == u"blueradiance" || theme == u"superman" || theme == u"wmc") {
        veil.stops = {{0.0, 0.3}, {0.3, 0.6}, {0.6, 0.85}, {1.0, 1.0}};
        veil.flatOpacity = 0.3;
    } else {
        veil.flatOpacity = 0.7;
    }
    return veil;
}

QString BackdropPlan::activeTheme() {
    // "appletv" is tested before the light flag, which it sets too.
    const ThemeFlagValues& flags = AppThemeFlags::instance().values();
    // The first flag that is set wins, so the order of these tests matters; with none set the
    // theme is "dark".
    if (flags.isFrostedTheme)
        return QStringLiteral("appletv");
    if (flags.isPictureTheme)
        return QStringLiteral("blueradiance");
    if (flags.isRedBlueTheme)
        return QStringLiteral("superman");
    if (flags.isDeepBlueTheme)
        return QStringLiteral("wmc");
    if (flags.isLightTheme)
        return QStringLiteral("light");
    return QStringLiteral("dark");
}

void BackdropPlan::setLoadBackdrops(bool value) {
    if (value == _loadBackdrops)
        return;
    _loadBackdrops = value;
    refresh();
    Q_EMIT changed();
}

void BackdropPlan::setBackdropsEnabled(bool value) {
    if (value == _backdropsEnabled)
        return;
    _backdropsEnabled = value;
    refresh();
    // Signalled even if refresh found the same layers, because the switch itself has changed: with
    // loadBackdrops off, a theme such as "dark" gets the page alone whatever this switch says.
    Q_EMIT changed();
}

void BackdropPlan::refresh() {
    const QString theme = activeTheme();
    const Layers layers = layersFor(theme, _loadBackdrops, _backdropsEnabled);
    // The theme is compared as well as the layers: "light" and "dark" get equal layers but
    // different veils.
    if (theme == _theme && layers == _layers)
        return;
    _theme = theme;
    // Stored before the signal, so that listeners read the new values.
    _layers = layers;
    Q_EMIT changed();
}

#include "moc_backdrop_plan.cpp"
