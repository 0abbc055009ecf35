/*
 * Maps theme flags, navigation depth and window mode to the colours, entry lists and names the
 * frame shows. The functions in namespace frame get everything as arguments and keep no state. The
 * theme-dependent getters of FrameRules fetch the current flags at each call and hand them on,
 * while its fixed colours ignore them. Where both matter, the frosted flag is tested before the
 * light one, so it wins if both are set. A theme change reaches QML through the single changed
 * signal.
 */
#include "features/frame/frame_rules.h"

#include "shared/ui/app_theme.h"

namespace frame {

namespace {

QColor white(double opacity) {
    return withOpacity(QColor(Qt::white), opacity);
}

}  // namespace

QColor headerIconColor(const ThemeFlagValues& flags, bool transparent) {
    // Tested before any flag, so the result over dark content is the same in every theme;
    // headerIconOverDark can be a constant property for that reason.
    if (transparent) {
        return white(0.7);
    }
    if (flags.isFrostedTheme) {
        return argb(0x99000000);
    }
    if (flags.isLightTheme) {
        return argb(0xFF666666);
    }
    return white(0.7);
}

QColor headerTitleColor(const ThemeFlagValues& flags) {
    if (flags.isFrostedTheme) {
        // With the alpha in the top byte, 0xDE is 222 of 255, about 87 % black; the other two
        // colours are opaque.
        return argb(0xDE000000);
    }
    return flags.isLightTheme ? argb(0xFF424242) : argb(0xFFE2E2E2);
}

QColor drawerTextColor(const ThemeFlagValues& flags) {
    // Passing false makes the drawer follow the theme, since it has its own fill behind the text.
    return headerIconColor(flags, false);
}

QColor drawerBackground(const ThemeFlagValues& flags) {
    if (flags.isFrostedTheme) {
        return argb(0xFFEFF0EF);
    }
    return flags.isLightTheme ? argb(0xFFF0F0F0) : argb(0xFF1E1E1E);
}

QColor titleBarIconColor(const ThemeFlagValues& flags, bool overDarkContent) {
    return headerIconColor(flags, overDarkContent);
}

QColor titleBarHoverColor(const ThemeFlagValues& flags, bool overDarkContent) {
    // Does not look at the flags, which lets titleBarHoverOverDark be constant. The colour equals
    // the dark theme's hover below.
    if (overDarkContent) {
        return argb(0xFF272727);
    }
    if (flags.isFrostedTheme) {
        return argb(0x80FFFFFF);
    }
    return flags.isLightTheme ? argb(0xFFEEEEEE) : argb(0xFF272727);
}

QColor bottomNavUnselectedColor(const ThemeFlagValues& flags) {
    return headerTitleColor(flags);
}

QColor bottomNavBackground(const ThemeFlagValues& flags, const QColor& themeBackground) {
    // Frosted uses white at about half opacity so that what lies behind shows through; otherwise
    // the caller's colour passes unchanged.
    return flags.isFrostedTheme ? argb(0x80FFFFFF) : themeBackground;
}

QColor bottomNavBorder(const ThemeFlagValues& flags, const QColor& themeDivider) {
    return flags.isFrostedTheme ? argb(0x26000000) : themeDivider;
}

bool showsBackButton(bool allowed, int routeDepth, int localDepth) {
    // Route depth 2 without a drill-down hides the button, as 2 is not above 2; depth 3 shows it.
    // Route depth 1 with local depth 1 shows it through the first test, although the sum is just
    // 2.
    return allowed && (localDepth > 0 || routeDepth + localDepth > 2);
}

QString headerFill(bool mobileShell, bool extendBody, bool transparentHeader, bool backdrops,
                   bool bodyScrolled) {
    // Comes first, so the mobile shell overrides the other flags. Scrolling matters just for the
    // next case; a header with its own fill ignores it.
    if (mobileShell)
        return QStringLiteral("none");
    if (extendBody || transparentHeader || backdrops)
        return bodyScrolled ? QStringLiteral("band") : QStringLiteral("none");
    return QStringLiteral("own");
}

QString tvAutofocusTarget(bool back, bool home, bool menu) {
    // The first shown button wins in the order back, home, menu, so focus goes to one target at
    // most.
    if (back) {
        return QStringLiteral("back");
    }
    if (home) {
        return QStringLiteral("home");
    }
    return menu ? QStringLiteral("menu") : QString();
}

QStringList headerRightSection(bool tv, bool showSearch, bool hasSearch, bool hasSettings) {
    QStringList items;
    if (tv) {
        items << QStringLiteral("clock");
    }
    items << QStringLiteral("playOnDevice");
    // Needs both the wish to show it and something to open. Off TV with settings but no search,
    // the list is playOnDevice, avatar, settings, fullscreen.
    if (showSearch && hasSearch) {
        items << QStringLiteral("search");
    }
    items << QStringLiteral("avatar");
    if (!tv) {
        if (hasSettings) {
            items << QStringLiteral("settings");
        }
        items << QStringLiteral("fullscreen");
    }
    return items;
}

QStringList drawerEntries(bool tv) {
    // Both lists hold the same entries; on TV settings stands before media instead of after it.
    if (tv) {
        return {QStringLiteral("home"), QStringLiteral("search"), QStringLiteral("settings"),
                QStringLiteral("media")};
    }
    return {QStringLiteral("home"), QStringLiteral("search"), QStringLiteral("media"),
            QStringLiteral("settings")};
}

QString libraryIcon(const QString& collectionType) {
    // Lower-cased once, so "TvShows" matches and the names below must stay in lower case.
    const QString type = collectionType.toLower();
    if (type == QLatin1String("movies")) {
        return QStringLiteral("movie");
    }
    if (type == QLatin1String("tvshows")) {
        return QStringLiteral("tv");
    }
    if (type == QLatin1String("music")) {
        return QStringLiteral("music_note");
    }
    if (type == QLatin1String("books")) {
        return QStringLiteral("book");
    }
    if (type == QLatin1String("photos")) {
        return QStringLiteral("photo");
    }
    if (type == QLatin1String("games")) {
        return QStringLiteral("games");
    }
    if (type == QLatin1String("playlists")) {
        return QStringLiteral("playlist_play");
    }
    if (type == QLatin1String("boxsets")) {
        return QStringLiteral("collections_bookmark");
    }
    if (type == QLatin1String("folders")) {
        return QStringLiteral("folder");
    }
    // Also the answer for an empty or unknown type.
    return QStringLiteral("video_library");
}

QString clockText(const QTime& time) {
    // Pads each number to two decimal digits with zeros: 9:05 gives "09:05".
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString avatarAddress(const QString& imageUrl, qint64 stamp) {
    if (imageUrl.isEmpty()) {
        return QString();
    }
    // Joined with "&", so the address must already carry a query: one ending in "?a=1" with stamp
    // 5 ends in "?a=1&t=5".
    return imageUrl + QStringLiteral("&t=") + QString::number(stamp);
}

QString initialOf(const QString& name) {
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

int navigationIndex(bool mobileMode, int mobilePage, const QString& currentRoute) {
    // The route is ignored here, as the mobile shell changes pages without it.
    if (mobileMode) {
        return mobilePage;
    }
    if (currentRoute == QLatin1String("search")) {
        return 1;
    }
    return currentRoute == QLatin1String("settings") ? 2 : 0;
}

QString routeOfMobilePage(int page) {
    if (page == 1) {
        return QStringLiteral("search");
    }
    // The reverse of the route mapping above for 1 and 2; any other number falls back to "home".
    return page == 2 ? QStringLiteral("settings") : QStringLiteral("home");
}

}  // namespace frame

FrameRules::FrameRules(QObject* parent) : QObject(parent) {
    // Relays the theme's signal, on which QML reads the notifying properties again.
    connect(&AppThemeFlags::instance(), &AppThemeFlags::changed, this, &FrameRules::changed);
}

namespace {
// Read at each call and not cached, so a getter run after the signal sees the new flags.
const ThemeFlagValues& flags() {
    return AppThemeFlags::instance().values();
}
}  // namespace

QColor FrameRules::headerIcon() const {
    return frame::headerIconColor(flags(), false);
}
QColor FrameRules::headerIconOverDark() const {
    return frame::headerIconColor(flags(), true);
}
QColor FrameRules::headerTitle() const {
    return frame::headerTitleColor(flags());
}
QColor FrameRules::drawerText() const {
    return frame::drawerTextColor(flags());
}
QColor FrameRules::drawerBackground() const {
    return frame::drawerBackground(flags());
}
QColor FrameRules::bottomNavUnselected() const {
    return frame::bottomNavUnselectedColor(flags());
}
QColor FrameRules::bottomNavBackground() const {
    // The theme's own colour is fetched now but used just when the theme is not frosted.
    return frame::bottomNavBackground(flags(), AppTheme::darkBackground());
}
QColor FrameRules::bottomNavBorder() const {
    return frame::bottomNavBorder(flags(), AppTheme::darkDivider());
}
QColor FrameRules::focusedInk() {
    return withOpacity(QColor(Qt::black), 0.87);
}
QColor FrameRules::focusedInkMuted() {
    return withOpacity(QColor(Qt::black), 0.54);
}
QColor FrameRules::danger() {
    return argb(0xFFEF5350);
}
QColor FrameRules::closeHover() {
    return argb(0xFFE81123);
}
QColor FrameRules::avatarGrey() {
    return argb(0xFF616161);
}
QColor FrameRules::onAccent() {
    return QColor(Qt::white);
}
QColor FrameRules::topShadeTop() {
    return withOpacity(QColor(Qt::black), 0.5);
}
QColor FrameRules::topShadeMiddle() {
    return withOpacity(QColor(Qt::black), 0.2);
}
QColor FrameRules::avatarRing() {
    // The green of passwordFocusLine() at 40 %; change the two together to keep them matched.
    return withOpacity(argb(0xFF52B54B), 0.4);
}
QColor FrameRules::passwordFocusLine() {
    return argb(0xFF52B54B);
}
// A QML binding that calls this directly is not rerun by the changed signal; titleBarIconPlain and
// titleBarHoverPlain are the notifying forms.
QColor FrameRules::titleBarIcon(bool overDarkContent) const {
    return frame::titleBarIconColor(flags(), overDarkContent);
}
QColor FrameRules::titleBarHover(bool overDarkContent) const {
    return frame::titleBarHoverColor(flags(), overDarkContent);
}
QColor FrameRules::sectionLabel() {
    return argb(0xFF9E9E9E);
}
QColor FrameRules::hairline() {
    return withOpacity(QColor(Qt::white), 0.1);
}
QColor FrameRules::updateError() {
    return argb(0xFFFF5252);
}
QColor FrameRules::pausedBar() const {
    // Frosted gets black at about 38 % (0x61 is 97 of 255); the other two greys are opaque.
    if (flags().isFrostedTheme)
        return argb(0x61000000);
    return argb(flags().isLightTheme ? 0xFF999999 : 0xFF666666);
}

#include "moc_frame_rules.cpp"
