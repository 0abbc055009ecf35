/*
 * Turns the process's theme flags and an accent colour into the colours and sizes that views draw
 * with. There are two routes. The builders fill a whole ThemeData in a fixed order: the colour
 * roles, then toolkitDefaults(), which derives component styles from those roles, then the values
 * particular to the theme. The named colours instead go through column(), which reads the live
 * flags, and pick(), which takes one of four values. Since nothing is cached here, a colour
 * fetched before a theme change stays as it was until the caller asks again.
 */
#include "shared/ui/app_theme.h"

#include "core/providers/app_theme_flags.h"

// The top byte is kept as alpha, so an opaque colour must be written with a leading FF: 0x80FFFFFF
// is white at 128/255, about half opacity, and 0x00FFFFFF would be invisible.
QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

// The opacity replaces the colour's own alpha and is not multiplied into it: half-transparent
// white given 0.5 stays at 0.5 and does not drop to 0.25. It must lie between 0 and 1.
QColor withOpacity(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlphaF(opacity);
    return c;
}

namespace {

const ThemeFlagValues& flags() {
    return AppThemeFlags::instance().values();
}

// Which column of the colour table the active theme reads.
enum class Column { frosted, wallpaper, light, dark };

// The order of the tests decides when several flags are set: a theme that is both frosted and
// light takes the frosted column, and a wallpaper theme does not reach the light test. Dark is
// what remains when no flag matches.
Column column() {
    const ThemeFlagValues& f = flags();
    if (f.isFrostedTheme) {
        return Column::frosted;
    }
    if (f.isWallpaperTheme()) {
        return Column::wallpaper;
    }
    if (f.isLightTheme) {
        return Column::light;
    }
    return Column::dark;
}

// The four colours are told apart by position alone, so two swapped arguments still compile and
// show up only as wrong colours under one kind of theme. All four are computed before one is
// chosen.
QColor pick(QColor frosted, QColor wallpaper, QColor light, QColor dark) {
    switch (column()) {
        case Column::frosted:
            return frosted;
        case Column::wallpaper:
            return wallpaper;
        case Column::light:
            return light;
        // Dark leaves the switch to reach the return below it, which gives the function a result
        // on every path. With no default case, the compiler can warn when a new column is left out
        // here.
        case Column::dark:
            break;
    }
    return dark;
}

const QColor kWhite = Qt::white;
const QColor kBlack = Qt::black;
const QColor kTransparent = Qt::transparent;

// The frosted theme's own values.
const QColor kFrostedPanel = argb(0x80FFFFFF);
// Full alpha, for surfaces that lie over other content, such as menus, dialogs and sheets; the
// half-transparent panel colour would let that content show through their text.
const QColor kFrostedOpaque = argb(0xFFEFF0EF);
const QColor kFrostedNeutral = argb(0xFF2C2C2C);
// Black at three strengths: 0xDE is 222/255, about 0.87, for main text; 0x99 is 0.6 for secondary
// text; 0x26 is about 0.15 for outlines. The last two are written out again as literals in
// darkTextSecondary() and darkDivider(), so a change here has to be made there as well.
const QColor kFrostedPrimaryText = argb(0xDE000000);
const QColor kFrostedSecondaryText = argb(0x99000000);
const QColor kFrostedOutline = argb(0x26000000);

// The toolkit's defaults for what neither builder names, read from the
// colours already decided.
void toolkitDefaults(ThemeData& t) {
    // Everything read here must already be set: primary, onPrimary, surface, divider, icon, the
    // primary and secondary text colours and the unselected checkbox fill. Everything written here
    // replaces what was there, so a builder's own component values have to come after the call.
    t.filledButton.background = t.primary;
    t.filledButton.backgroundActive = t.primary;
    t.filledButton.foreground = t.onPrimary;
    t.filledButton.foregroundActive = t.onPrimary;
    t.filledButton.paddingH = 24;
    t.filledButton.paddingV = 10;
    t.outlinedButton.foreground = t.primary;
    t.outlinedButton.foregroundActive = t.primary;
    t.outlinedButton.outline = t.divider;
    t.outlinedButton.outlineWidth = 1;
    t.outlinedButton.paddingH = 24;
    t.outlinedButton.paddingV = 10;
    t.iconButton.foreground = t.icon;
    t.iconButton.foregroundActive = t.icon;
    t.iconButton.paddingH = 8;
    t.iconButton.paddingV = 8;
    t.listTile.radius = 0;
    t.listTile.background = kTransparent;
    t.listTile.icon = t.icon;
    t.listTile.text = t.textPrimary;
    t.switchTrack.thumbSelected = t.onPrimary;
    t.switchTrack.trackSelected = t.primary;
    // The unselected checkbox fill comes from the builder itself, not from commonRoles(), so
    // calling this straight after commonRoles() would give the switch an unset colour.
    t.switchTrack.thumbUnselected = t.checkbox.fillUnselected;
    t.switchTrack.trackUnselected = withOpacity(t.checkbox.fillUnselected, 0.5);
    t.slider.thumbSelected = t.primary;
    t.slider.trackSelected = t.primary;
    t.slider.thumbUnselected = t.primary;
    t.slider.trackUnselected = withOpacity(t.primary, 0.24);
    // The list holds addresses so that the loop writes into the theme itself and not into copies.
    // The dialog is not in it; each builder styles that one on its own.
    for (ThemeSurfaceStyle* panel : {&t.popupMenu, &t.dropdownMenu, &t.drawer, &t.datePicker}) {
        panel->background = t.surface;
        panel->radius = 4;
        panel->bottomRadius = 4;
        panel->text = t.textPrimary;
    }
    t.bottomSheet.background = t.surface;
    t.bottomSheet.radius = 28;
    t.bottomSheet.bottomRadius = 0;
    // Fixed colours, not derived from the roles: the standard builder keeps this dark bar with
    // white text in its light theme too.
    t.snackBar.background = argb(0xFF323232);
    t.snackBar.text = kWhite;
    t.snackBar.radius = 4;
    t.tabBar.indicator = t.primary;
    t.tabBar.divider = t.divider;
    t.tabBar.selected = t.primary;
    t.tabBar.unselected = t.textSecondary;
    t.tabBar.progress = t.primary;
    t.tabBar.progressTrack = withOpacity(t.primary, 0.24);
}

// Has to run before toolkitDefaults(), which reads primary. It leaves the unselected checkbox fill
// to the builder, because that grey depends on the theme's brightness.
void commonRoles(ThemeData& t, const QColor& accent) {
    t.primary = accent;
    t.secondary = accent;
    t.checkbox.fillSelected = accent;
    t.checkbox.check = kWhite;
    QColor overlay = accent;
    // This setter counts from 0 to 255, unlike withOpacity(): 48 is about 0.19 opacity.
    overlay.setAlpha(48);
    t.checkbox.overlaySelected = overlay;
    t.checkbox.overlayUnselected = kTransparent;
}

}  // namespace

bool AppTheme::isLightTheme() {
    return flags().isLightTheme;
}
bool AppTheme::isFrostedTheme() {
    return flags().isFrostedTheme;
}
bool AppTheme::isPictureTheme() {
    return flags().isPictureTheme;
}
bool AppTheme::isRedBlueTheme() {
    return flags().isRedBlueTheme;
}
bool AppTheme::isDeepBlueTheme() {
    return flags().isDeepBlueTheme;
}

QColor AppTheme::accentColorFromName(const QString& name) {
    // The leading :: selects the free function of the same name; without it the lookup would stop
    // at this member. The packed value it returns is unpacked with its alpha.
    return argb(::accentColorFromName(name));
}

// A frosted request is handed over at once, and then only the accent and isTV count: dark,
// wallpaperFlag and transparentScaffold have no effect. Otherwise the steps are the roles by
// brightness, the toolkit defaults, the component styles and last the TV adjustments, each able to
// overwrite the one before.
ThemeData AppTheme::build(const ThemeBuildArgs& args) {
    const QColor accent = argb(args.accent);
    if (args.frosted) {
        return buildAppleTVTheme(accent, args.isTV);
    }
    ThemeData t;
    t.dark = args.dark;
    t.isTV = args.isTV;
    commonRoles(t, accent);
    // Matters only together with dark, where it chooses the secondary and tertiary text colours;
    // the light branch does not look at it.
    const bool wallpaper = args.wallpaperFlag;

    if (args.dark) {
        t.surface = argb(0xFF1A1A1A);
        t.card.background = argb(0xFF1E1E1E);
        t.textPrimary = kWhite;
        // Over black both choices give the same grey, as 0.6 × 255 = 153 = 0x99. Over a wallpaper
        // the translucent white blends with the picture behind it, where the opaque grey would
        // not.
        t.textSecondary = wallpaper ? withOpacity(kWhite, 0.6) : argb(0xFF999999);
        t.textTertiary = wallpaper ? withOpacity(kWhite, 0.45) : argb(0xFF666666);
        t.divider = argb(0xFF2A2A2A);
        // A transparent scaffold lets whatever is drawn behind the page show through; the opaque
        // colour would cover it.
        t.scaffoldBackground = args.transparentScaffold ? kTransparent : argb(0xFF151515);
        t.onPrimary = kBlack;
        t.onSecondary = kBlack;
        t.error = argb(0xFFCF6679);
        t.onError = kBlack;
        t.onSurface = kWhite;
        t.background = argb(0xFF121212);
        t.onBackground = kWhite;
        t.checkbox.fillUnselected = argb(0xFF616161);
        t.focusHighlight = kWhite;
    } else {
        t.surface = argb(0xFFF5F5F5);
        t.card.background = argb(0xFFF0F0F0);
        t.textPrimary = argb(0xFF212121);
        t.textSecondary = argb(0xFF666666);
        t.textTertiary = argb(0xFF999999);
        t.divider = argb(0xFFE0E0E0);
        t.scaffoldBackground = args.transparentScaffold ? kTransparent : kWhite;
        t.onPrimary = kWhite;
        t.onSecondary = kBlack;
        t.error = argb(0xFFB00020);
        t.onError = kWhite;
        t.onSurface = kBlack;
        t.background = kWhite;
        t.onBackground = kBlack;
        t.checkbox.fillUnselected = argb(0xFFBDBDBD);
        t.focusHighlight = argb(0xFFE0E0E0);
    }
    t.surfaceContainerHighest = t.surface;
    t.focus = withOpacity(kWhite, 0.1);
    t.hover = withOpacity(kWhite, 0.1);
    // Set before toolkitDefaults(), which copies it into the icon buttons and list tiles.
    t.icon = t.textSecondary;
    t.iconSize = 24;

    t.appBar.background = kTransparent;
    t.appBar.elevation = 0;
    t.appBar.centerTitle = false;
    t.appBar.title = t.textPrimary;
    t.appBar.titleSize = 20;
    t.appBar.titleWeight = 600;
    t.appBar.icon = t.textPrimary;

    t.bottomNavigationBar.background = t.surface;
    t.bottomNavigationBar.elevation = 0;
    t.bottomNavigationBar.fixed = true;
    t.bottomNavigationBar.selected = accent;
    t.bottomNavigationBar.unselected = t.textSecondary;

    t.navigationBar.background = t.surface;
    t.navigationBar.indicator = withOpacity(accent, 0.2);
    t.navigationBar.selected = accent;
    t.navigationBar.selectedWeight = 500;
    t.navigationBar.unselected = t.textSecondary;

    t.card.elevation = 0;
    t.card.radius = 4;
    t.card.bottomRadius = 4;

    // Placed after the last colour role it reads. The elevated and text buttons, input, chip,
    // radio and dialog are not covered by it and are filled in below.
    toolkitDefaults(t);

    t.elevatedButton.background = accent;
    t.elevatedButton.backgroundActive = accent;
    // White in both brightnesses, not onPrimary: in the dark theme a filled button carries black
    // text on the accent while an elevated one carries white.
    t.elevatedButton.foreground = kWhite;
    t.elevatedButton.foregroundActive = kWhite;
    t.elevatedButton.paddingH = 24;
    t.elevatedButton.paddingV = 12;
    t.elevatedButton.radius = 4;
    t.textButton.foreground = accent;
    t.textButton.foregroundActive = accent;

    t.input.filled = true;
    t.input.fill = t.surface;
    t.input.paddingH = 16;
    t.input.paddingV = 14;
    t.input.radius = 4;
    t.input.idleBorderWidth = 0;
    t.input.focusedBorder = accent;
    t.input.focusedBorderWidth = 2;
    t.input.hint = t.textTertiary;
    t.input.dense = false;

    t.chip.background = t.surface;
    t.chip.selected = accent;
    t.chip.paddingH = 12;
    t.chip.paddingV = 8;
    t.chip.radius = 16;
    t.chip.label = t.textPrimary;

    // A copy made once the checkbox is complete; a checkbox colour changed after this line would
    // not reach the radio button.
    t.radio = t.checkbox;

    t.dialog.background = t.surface;
    t.dialog.radius = 8;
    t.dialog.bottomRadius = 8;
    t.dialog.text = t.textPrimary;

    // Comes last so that it can overwrite the values above. Only what is named here changes: an
    // elevated button grows from 24 by 12 to 36 by 20 of padding but keeps its colours and its
    // radius of 4.
    if (args.isTV) {
        t.focus = withOpacity(kWhite, 0.1);
        t.hover = withOpacity(kWhite, 0.1);
        t.elevatedButton.paddingH = 36;
        t.elevatedButton.paddingV = 20;
        t.textButton.paddingH = 24;
        t.textButton.paddingV = 16;
        // An unfilled field of the toolkit's own look, only roomier.
        t.input = ThemeInputStyle{};
        // The reset has dropped the earlier radius, focused border width and dense setting, so
        // those are back at the struct's initial values; a field wanted on TV must be set again
        // below.
        t.input.filled = false;
        t.input.fill = kTransparent;
        t.input.paddingH = 24;
        t.input.paddingV = 22;
        t.input.idleBorderWidth = 1;
        t.input.focusedBorder = accent;
        t.input.hint = t.textSecondary;
        // Chips keep only their spacing and corners; the colours are the toolkit's.
        t.chip = ThemeChipStyle{};
        t.chip.paddingH = 18;
        t.chip.paddingV = 12;
        t.chip.radius = 16;
        // The accent is thinned to 0.24 here, while off TV a selected chip gets it in full. The
        // background set earlier went with the reset.
        t.chip.selected = withOpacity(accent, 0.24);
        t.chip.label = t.textPrimary;
        t.iconSize = 36;
        // The same value as before the defaults ran, so the icon colours already copied into
        // buttons and tiles still agree with it.
        t.icon = t.textSecondary;
    }
    return t;
}

// Packs its arguments for build(), reading the wallpaper flag at the moment of the call, whereas a
// caller of build() supplies the flag itself. The frosted field is not set here and keeps its
// initial value. The accent passes through rgba() and back through argb(), which keeps its alpha.
ThemeData AppTheme::buildTheme(const QColor& accent, bool dark, bool isTV,
                               bool transparentScaffold) {
    ThemeBuildArgs args;
    args.accent = accent.rgba();
    args.dark = dark;
    args.isTV = isTV;
    args.transparentScaffold = transparentScaffold;
    args.wallpaperFlag = flags().isWallpaperTheme();
    return build(args);
}

// Reads no flags, so the result depends on the two arguments alone. TV sizes are chosen in place
// with isTV, not in a closing block as in build(), and the scaffold is transparent in every case.
ThemeData AppTheme::buildAppleTVTheme(const QColor& accent, bool isTV) {
    ThemeData t;
    t.dark = false;
    t.isTV = isTV;
    commonRoles(t, accent);

    // Half-transparent white. toolkitDefaults() copies surface into the menus, drawer, date picker
    // and bottom sheet, which is why their backgrounds are replaced with the opaque colour further
    // down.
    t.surface = kFrostedPanel;
    t.surfaceContainerHighest = kFrostedPanel;
    t.card.background = kFrostedPanel;
    t.textPrimary = kFrostedPrimaryText;
    t.textSecondary = kFrostedSecondaryText;
    t.textTertiary = withOpacity(kBlack, 0.38);
    t.divider = kFrostedOutline;
    t.dividerThickness = 1;
    t.scaffoldBackground = kTransparent;
    t.onPrimary = kWhite;
    t.onSecondary = kBlack;
    t.error = argb(0xFFB00020);
    t.onError = kWhite;
    t.onSurface = kBlack;
    t.background = kWhite;
    t.onBackground = kBlack;
    t.focus = withOpacity(kFrostedNeutral, 0.2);
    t.hover = withOpacity(kFrostedNeutral, 0.1);
    t.focusHighlight = argb(0xFFE0E0E0);
    t.checkbox.fillUnselected = argb(0xFFBDBDBD);
    t.icon = kFrostedSecondaryText;
    t.iconSize = isTV ? 36 : 24;

    t.appBar.background = kTransparent;
    t.appBar.elevation = 0;
    t.appBar.centerTitle = false;
    t.appBar.icon = kFrostedPrimaryText;
    t.appBar.title = kFrostedPrimaryText;
    t.appBar.titleSize = 20;
    t.appBar.titleWeight = 600;

    t.bottomNavigationBar.background = kFrostedPanel;
    t.bottomNavigationBar.elevation = 0;
    t.bottomNavigationBar.fixed = true;
    t.bottomNavigationBar.selected = accent;
    t.bottomNavigationBar.unselected = kFrostedSecondaryText;
    t.navigationBar.background = kFrostedPanel;
    t.navigationBar.indicator = withOpacity(accent, 0.2);
    t.navigationBar.selected = accent;
    t.navigationBar.selectedWeight = 500;
    t.navigationBar.unselected = kFrostedSecondaryText;

    t.card.elevation = 0;
    t.card.radius = 4;
    t.card.bottomRadius = 4;

    // Many of the lines below replace what this call writes. Moved to the end, it would turn the
    // filled button's background back to the accent and the menus back to the see-through panel.
    toolkitDefaults(t);

    t.elevatedButton.background = kFrostedPanel;
    // Background and foreground change as a pair: dark text on the pale panel when idle, white
    // text on the dark neutral when active. Changing just one of them would leave text and
    // background too close to read.
    t.elevatedButton.backgroundActive = kFrostedNeutral;
    t.elevatedButton.foreground = kFrostedPrimaryText;
    t.elevatedButton.foregroundActive = kWhite;
    t.elevatedButton.paddingH = isTV ? 36 : 24;
    t.elevatedButton.paddingV = isTV ? 20 : 12;
    t.elevatedButton.radius = 4;
    // The padding is not touched, so it stays at the default 24 by 10 on TV as well.
    t.filledButton.background = kFrostedPanel;
    t.filledButton.backgroundActive = kFrostedNeutral;
    t.filledButton.foreground = kFrostedPrimaryText;
    t.filledButton.foregroundActive = kWhite;
    t.filledButton.radius = 4;

    t.textButton.foreground = kFrostedPrimaryText;
    t.textButton.foregroundActive = accent;
    t.textButton.overlay = withOpacity(kFrostedNeutral, 0.1);
    t.textButton.paddingH = isTV ? 24 : 16;
    t.textButton.paddingV = isTV ? 16 : 12;

    t.outlinedButton.foreground = kFrostedPrimaryText;
    t.outlinedButton.foregroundActive = kFrostedPrimaryText;
    t.outlinedButton.overlay = withOpacity(kFrostedNeutral, 0.1);
    t.outlinedButton.outline = kFrostedOutline;
    t.outlinedButton.outlineWidth = 1;
    t.iconButton.foreground = kFrostedPrimaryText;
    t.iconButton.foregroundActive = kFrostedPrimaryText;
    t.iconButton.overlay = withOpacity(kFrostedNeutral, 0.1);

    t.input.filled = true;
    t.input.fill = kFrostedPanel;
    t.input.paddingH = isTV ? 24 : 16;
    t.input.paddingV = isTV ? 22 : 14;
    t.input.radius = 4;
    t.input.idleBorderWidth = 0;
    t.input.focusedBorder = accent;
    t.input.focusedBorderWidth = 2;
    t.input.hint = withOpacity(kBlack, 0.38);
    t.input.dense = false;

    t.chip.background = kFrostedPanel;
    t.chip.selected = accent;
    t.chip.paddingH = isTV ? 18 : 12;
    t.chip.paddingV = isTV ? 12 : 8;
    t.chip.radius = 16;
    t.chip.label = kFrostedPrimaryText;

    t.listTile.radius = 4;
    t.listTile.icon = kFrostedSecondaryText;
    t.listTile.text = kFrostedPrimaryText;
    // Only this builder gives a selected tile a fill; the standard one leaves the field at its
    // initial value.
    t.listTile.selectedFill = withOpacity(accent, 0.15);

    t.radio = t.checkbox;
    // The reverse of the toolkit's default: the thumb carries the accent and the track a
    // half-strength version of it, instead of an onPrimary thumb on a full accent track.
    t.switchTrack.thumbSelected = accent;
    t.switchTrack.thumbUnselected = argb(0xFFBDBDBD);
    t.switchTrack.trackSelected = withOpacity(accent, 0.5);
    t.switchTrack.trackUnselected = withOpacity(argb(0xFFBDBDBD), 0.5);
    t.slider.trackSelected = accent;
    t.slider.thumbSelected = accent;
    t.slider.thumbUnselected = accent;
    t.slider.trackUnselected = kFrostedOutline;

    // The dialog belongs in this list because nothing else in this builder sets it.
    for (ThemeSurfaceStyle* panel : {&t.popupMenu, &t.dropdownMenu, &t.dialog}) {
        panel->background = kFrostedOpaque;
        panel->radius = 8;
        panel->bottomRadius = 8;
        panel->text = kFrostedPrimaryText;
    }
    t.bottomSheet.background = kFrostedOpaque;
    t.bottomSheet.radius = 16;
    t.bottomSheet.bottomRadius = 0;
    // For the drawer and the date picker only the background is replaced; their radius of 4 and
    // text colour remain from toolkitDefaults().
    t.drawer.background = kFrostedOpaque;
    t.datePicker.background = kFrostedOpaque;

    t.snackBar.floating = true;
    // The frosted neutral at 0xE6, or 230/255, about 0.9 opacity.
    t.snackBar.background = argb(0xE62C2C2C);
    t.snackBar.radius = 4;
    t.snackBar.text = kWhite;

    t.tabBar.indicator = accent;
    t.tabBar.divider = kFrostedOutline;
    t.tabBar.selected = kFrostedPrimaryText;
    t.tabBar.unselected = kFrostedSecondaryText;
    t.tabBar.progress = accent;
    t.tabBar.progressTrack = kFrostedOutline;
    return t;
}

// Names are matched exactly, including case. Any other name, such as "bodyLarge", a title style or
// a misspelling, gets the primary colour without a warning.
QColor ThemeData::textColor(const QString& style) const {
    if (style == QLatin1String("bodyMedium") || style == QLatin1String("labelMedium")) {
        return textSecondary;
    }
    if (style == QLatin1String("bodySmall") || style == QLatin1String("labelSmall")) {
        return textTertiary;
    }
    return textPrimary;
}

// Only the two larger title styles are heavier; "titleSmall" falls through to 400 like body text.
int ThemeData::textWeight(const QString& style) const {
    if (style == QLatin1String("titleLarge")) {
        return 600;
    }
    if (style == QLatin1String("titleMedium")) {
        return 500;
    }
    return 400;
}

// In spite of its name this is white under a light theme. Frosted and wallpaper themes get
// transparent so that the background drawn behind the page stays visible.
QColor AppTheme::darkBackground() {
    return pick(kTransparent, kTransparent, kWhite, argb(0xFF151515));
}
QColor AppTheme::pageContentBackground() {
    return pick(kTransparent, kTransparent, argb(0xFFF5F5F5), argb(0xFF1A1A1A));
}
QColor AppTheme::darkTextSecondary() {
    return pick(argb(0x99000000), withOpacity(kWhite, 0.6), argb(0xFF666666), argb(0xFF999999));
}
QColor AppTheme::darkDivider() {
    return pick(argb(0x26000000), withOpacity(kWhite, 0.15), argb(0xFFE0E0E0),
                withOpacity(kWhite, 0.15));
}
QColor AppTheme::darkElevatedSurface() {
    return pick(argb(0x80FFFFFF), withOpacity(kBlack, 0.16), argb(0xFFFAFAFA), argb(0xFF2B2B2B));
}
QColor AppTheme::dropdownFieldFill() {
    return pick(argb(0xFFF5F5F5), withOpacity(kBlack, 0.16), argb(0xFFE0E0E0), argb(0xFF2B2B2B));
}
// Opaque in all four columns, unlike the field fill above, which is translucent on a wallpaper:
// the menu opens over other content.
QColor AppTheme::dropdownMenuFill() {
    return pick(argb(0xFFEEEEEE), argb(0xFF272727), argb(0xFFEEEEEE), argb(0xFF272727));
}
QColor AppTheme::selectedTabBackground() {
    return pick(argb(0xFF787878), withOpacity(kWhite, 0.3), argb(0xFF787878), argb(0xFF787878));
}
QColor AppTheme::capsuleToggleOffBackground() {
    return pick(argb(0xFFBDBDBD), withOpacity(kWhite, 0.45), argb(0xFFBDBDBD), argb(0xFF616161));
}
// The frosted values here and in darkGradientBottom() equal the first and last colours of
// skyGradientStops(), so the three should be changed together.
QColor AppTheme::darkGradientTop() {
    return pick(argb(0xFFC5D8E2), argb(0xFF141414), argb(0xFFFAFAFA), argb(0xFF141414));
}
QColor AppTheme::darkGradientBottom() {
    return pick(argb(0xFFC2D2DA), argb(0xFF0A0A0A), argb(0xFFECECEC), argb(0xFF0A0A0A));
}

// The scope is tested before the theme, so inside it the flags do not matter. Outside, the default
// case serves both wallpaper and dark with the same opaque colour, while pageContentBackground()
// is transparent on a wallpaper.
QColor AppTheme::contentSurface(bool inside) {
    if (inside) {
        return argb(0xFF1A1A1A);
    }
    switch (column()) {
        case Column::frosted:
            return argb(0x80FFFFFF);
        case Column::light:
            return argb(0xFFF5F5F5);
        default:
            return argb(0xFF1A1A1A);
    }
}

// On a plain dark theme both branches give the same grey. On a wallpaper they differ: opaque
// 0xFF999999 inside the scope, white at 0.6 outside.
QColor AppTheme::contentTextSecondary(bool inside) {
    return inside ? argb(0xFF999999) : darkTextSecondary();
}

QColor AppTheme::contentTextMuted(bool inside) {
    if (inside) {
        return argb(0xFFBDBDBD);
    }
    switch (column()) {
        case Column::frosted:
            return argb(0x99000000);
        case Column::light:
            return argb(0xFF757575);
        default:
            return argb(0xFFBDBDBD);
    }
}

Qt::CursorShape AppTheme::cursorFor(bool enabled) {
    return enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor;
}

// Works from the name it is given, not from the flags, so it can answer for a theme that is not
// active. The match is exact, and a name not listed, such as "dark" or "light", draws nothing
// behind the page.
AppTheme::Background AppTheme::backgroundFor(const QString& theme) {
    if (theme == QLatin1String("appletv")) {
        return Background::skyGradient;
    }
    if (theme == QLatin1String("blueradiance")) {
        return Background::picture;
    }
    if (theme == QLatin1String("superman")) {
        return Background::redBlueGradient;
    }
    if (theme == QLatin1String("wmc")) {
        return Background::deepBlueGradient;
    }
    return Background::none;
}

AppTheme::GradientStops AppTheme::skyGradientStops() {
    static const quint32 kSky[] = {0xFFC5D8E2, 0xFFCCE0EA, 0xFFD8ECF4, 0xFFE4F5FC, 0xFFE7F7FE,
                                   0xFFECFAFD, 0xFFF1FAF7, 0xFFF0F3EC, 0xFFE9EAE3, 0xFFDEDEDA,
                                   0xFFD6D7D6, 0xFFD2D5D5, 0xFFCED7D9, 0xFFC4D2D8, 0xFFC2D2DA};
    constexpr int count = int(std::size(kSky));
    GradientStops stops;
    for (int i = 0; i < count; ++i) {
        // With 15 colours the divisor is 14, so the first stop lies at 0, the eighth (i = 7) at
        // 0.5 and the last at exactly 1. Without the cast, integer division would put every stop
        // but the last at 0. The list needs at least two colours, or the divisor would be zero.
        stops.append({double(i) / (count - 1), argb(kSky[i])});  // evenly spaced
    }
    return stops;
}

AppTheme::GradientStops AppTheme::redBlueGradientStops() {
    return {{0.0, argb(0xFF780206)}, {1.0, argb(0xFF061161)}};
}

AppTheme::GradientStops AppTheme::deepBlueGradientStops() {
    // The positions are written out because the stops are unevenly spaced, with several crowded
    // between 0.28 and 0.40. Keep them rising from 0 to 1 when adding one.
    return {
        {0.0, argb(0xFF071942)},      {0.140811, argb(0xFF041B4B)}, {0.286396, argb(0xFF05204F)},
        {0.312649, argb(0xFF052152)}, {0.329356, argb(0xFF052353)}, {0.346062, argb(0xFF062456)},
        {0.393795, argb(0xFF062B5E)}, {0.470167, argb(0xFF08366E)}, {0.589499, argb(0xFF084686)},
        {0.665871, argb(0xFF085697)}, {0.689737, argb(0xFF08589B)}, {0.811456, argb(0xFF0E5A9C)},
        {0.878282, argb(0xFF0C4E93)}, {0.928401, argb(0xFF0C458A)}, {1.0, argb(0xFF09357B)}};
}

QString AppTheme::pictureWallpaperUrl() {
    // The qrc: form is for code that takes a URL, such as a QML image source; QFile and QImage
    // expect a resource path starting with ":/" instead.
    return QStringLiteral("qrc:/assets/images/blueradiance.jpg");
}
