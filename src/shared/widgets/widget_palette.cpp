/*
 * Works out each colour from the theme flags at the moment it is asked for and stores none. pick()
 * chooses among three ARGB values; the other colours are fixed or depend on the light flag alone.
 * WidgetPaletteQml passes the flags' change on as its own signal, and QML bindings then read the
 * getters again.
 */
#include "shared/widgets/widget_palette.h"

#include "core/providers/app_theme_flags.h"
#include "shared/ui/app_theme.h"

namespace {

const ThemeFlagValues& flags() {
    return AppThemeFlags::instance().values();
}

// "appletv", "light", every other theme.
QColor pick(quint32 frosted, quint32 light, quint32 other) {
    if (flags().isFrostedTheme)
        return argb(frosted);
    return argb(flags().isLightTheme ? light : other);
}

}  // namespace

QColor WidgetPalette::surface() {
    return pick(0xFFEFF0EF, 0xFFF5F5F5, 0xFF1A1A1A);
}

QColor WidgetPalette::surfaceBorder() {
    // The frosted theme has no value of its own here; it gets black or white by its light flag.
    return withOpacity(flags().isLightTheme ? Qt::black : Qt::white, 0.08);
}

QColor WidgetPalette::strongText() {
    // 0xDE is 222 of 255, so the frosted text is black at about 87 %.
    return pick(0xDE000000, 0xFF212121, 0xFFFFFFFF);
}

QColor WidgetPalette::mutedText() {
    return pick(0x99000000, 0xFF757575, 0xFFBDBDBD);
}

QColor WidgetPalette::barrier() {
    return withOpacity(Qt::black, 0.54);
}

QColor WidgetPalette::dragHandle() {
    return argb(0xFF757575);
}

QColor WidgetPalette::menuHover() {
    return flags().isLightTheme ? withOpacity(Qt::black, 0.08) : withOpacity(Qt::white, 0.10);
}

QColor WidgetPalette::menuFocusedText() {
    return withOpacity(Qt::black, 0.87);
}

QColor WidgetPalette::menuFocusedIcon() {
    return withOpacity(Qt::black, 0.54);
}

QColor WidgetPalette::toastBackground() {
    return pick(0xFFEFF0EF, 0xFFFAFAFA, 0xFF2B2B2B);
}

QColor WidgetPalette::toastIconColor(const QString& icon) {
    if (icon == QLatin1String("success"))
        return argb(0xFF52B54B);
    if (icon == QLatin1String("error"))
        return argb(0xFFE53935);
    if (icon == QLatin1String("warning"))
        return argb(0xFFFFA726);
    if (icon == QLatin1String("info"))
        return argb(0xFF29B6F6);
    // Also reached by an empty name, and by "Success", since the comparison is case-sensitive.
    return strongText();
}

QColor WidgetPalette::actionGreen() {
    return argb(0xFF52B54B);
}

WidgetPaletteQml::WidgetPaletteQml(QObject* parent) : QObject(parent) {
    // One connection serves every colour declared with NOTIFY changed; the CONSTANT ones do not
    // depend on the flags.
    connect(&AppThemeFlags::instance(), &AppThemeFlags::changed, this, &WidgetPaletteQml::changed);
}

QColor WidgetPaletteQml::shadowNear() const {
    return withOpacity(Qt::black, 0.12);
}

QColor WidgetPaletteQml::shadowFar() const {
    return withOpacity(Qt::black, 0.25);
}

QColor WidgetPaletteQml::toastShadow() const {
    return argb(0x66000000);
}

QColor WidgetPaletteQml::arrowDisc() const {
    return Qt::white;
}

QColor WidgetPaletteQml::arrowChevron() const {
    return Qt::black;
}

QColor WidgetPaletteQml::onFilled() const {
    return Qt::white;
}

#include "moc_widget_palette.cpp"
