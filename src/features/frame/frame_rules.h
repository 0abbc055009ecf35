#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include "core/providers/app_theme_flags.h"

// The frame's choices of what shows, in which order and in which colour, as
// plain functions of their inputs; the QML face (FrameRules) answers for the
// process's theme flags and re-announces itself when they change.
namespace frame {

// Icons, the product word and the play-on-device menu of the header: white
// at 70 % over dark content; else 0x99000000 (frosted), 0xFF666666 (another
// light theme), white at 70 % (dark themes).
QColor headerIconColor(const ThemeFlagValues& flags, bool transparent);
QColor headerTitleColor(const ThemeFlagValues& flags);
// Unselected drawer entries and the drawer's close icon; the drawer's fill.
QColor drawerTextColor(const ThemeFlagValues& flags);
QColor drawerBackground(const ThemeFlagValues& flags);
// The window buttons: icon colour and hover fill.
QColor titleBarIconColor(const ThemeFlagValues& flags, bool overDarkContent);
QColor titleBarHoverColor(const ThemeFlagValues& flags, bool overDarkContent);
// The bottom navigation's unselected items; its fill and top line, where a
// colour of the active theme (an invalid colour) is not meant.
QColor bottomNavUnselectedColor(const ThemeFlagValues& flags);
QColor bottomNavBackground(const ThemeFlagValues& flags, const QColor& themeBackground);
QColor bottomNavBorder(const ThemeFlagValues& flags, const QColor& themeDivider);

// The header's back button: allowed, and deeper than a page pushed directly
// over the first route (a local drill-down counts at once).
bool showsBackButton(bool allowed, int routeDepth, int localDepth);
// The header's fill: "own" (the header's own page colour), "band" (the page
// colour behind the title bar and the header as one band) or "none". The
// mobile shell's header has none. A header that is transparent at the start
// of the page (floating over an extended body, transparent by choice, or
// over backdrops) has none there and takes the band once the page's body is
// scrolled away from its start, so that what scrolls up to it or under it
// never runs into the logo and the buttons; any other header has its own.
QString headerFill(bool mobileShell, bool extendBody, bool transparentHeader, bool backdrops,
                   bool bodyScrolled);
// Which of the shown left buttons takes the TV focus: "back", "home",
// "menu" or "" for none.
QString tvAutofocusTarget(bool back, bool home, bool menu);
// The header's right section, left to right: "clock", "playOnDevice",
// "search", "avatar", "settings", "fullscreen".
QStringList headerRightSection(bool tv, bool showSearch, bool hasSearch, bool hasSettings);
// The drawer's entries from the top: "home", "search", "settings", "media".
QStringList drawerEntries(bool tv);
// The icon of a library by its collection type (case ignored).
QString libraryIcon(const QString& collectionType);
// "HH:mm" of the 24-hour clock.
QString clockText(const QTime& time);
// The picture address of an avatar: "" stays "", else the stamp is appended
// so that a new stamp loads every avatar again.
QString avatarAddress(const QString& imageUrl, qint64 stamp);
// The letter an avatar shows without its picture.
QString initialOf(const QString& name);
// The bottom navigation's index: the mobile page in the mobile shell, else
// from the route ("search" 1, "settings" 2, anything else 0).
int navigationIndex(bool mobileMode, int mobilePage, const QString& currentRoute);
// The drawer entry the mobile shell's page marks.
QString routeOfMobilePage(int page);

}  // namespace frame

class FrameRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor headerIcon READ headerIcon NOTIFY changed)
    Q_PROPERTY(QColor headerIconOverDark READ headerIconOverDark CONSTANT)
    Q_PROPERTY(QColor headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QColor drawerText READ drawerText NOTIFY changed)
    Q_PROPERTY(QColor drawerBackground READ drawerBackground NOTIFY changed)
    Q_PROPERTY(QColor bottomNavUnselected READ bottomNavUnselected NOTIFY changed)
    Q_PROPERTY(QColor bottomNavBackground READ bottomNavBackground NOTIFY changed)
    Q_PROPERTY(QColor bottomNavBorder READ bottomNavBorder NOTIFY changed)
    Q_PROPERTY(QColor titleBarIconPlain READ titleBarIconPlain NOTIFY changed)
    Q_PROPERTY(QColor titleBarHoverPlain READ titleBarHoverPlain NOTIFY changed)
    Q_PROPERTY(QColor titleBarHoverOverDark READ titleBarHoverOverDark CONSTANT)
    // The fixed colours: a focused TV control's ink, the red of sign-out and
    // close, the grey behind the drawer's avatar.
    Q_PROPERTY(QColor focusedInk READ focusedInk CONSTANT)
    Q_PROPERTY(QColor focusedInkMuted READ focusedInkMuted CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor closeHover READ closeHover CONSTANT)
    Q_PROPERTY(QColor avatarGrey READ avatarGrey CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    // The extended body's top gradient: black at 50 % at the top edge, at
    // 20 % at 0.6 of its height; the thin green ring of the user card.
    Q_PROPERTY(QColor topShadeTop READ topShadeTop CONSTANT)
    Q_PROPERTY(QColor topShadeMiddle READ topShadeMiddle CONSTANT)
    Q_PROPERTY(QColor avatarRing READ avatarRing CONSTANT)
    // The line of the user switch's password field while it is focused.
    Q_PROPERTY(QColor passwordFocusLine READ passwordFocusLine CONSTANT)
    // The device menu's section label grey and its white lines at 10 %.
    Q_PROPERTY(QColor sectionLabel READ sectionLabel CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    // The update dialog's failure red and its paused bar's grey.
    Q_PROPERTY(QColor updateError READ updateError CONSTANT)
    Q_PROPERTY(QColor pausedBar READ pausedBar NOTIFY changed)
public:
    explicit FrameRules(QObject* parent = nullptr);

    QColor headerIcon() const;
    QColor headerIconOverDark() const;
    QColor headerTitle() const;
    QColor drawerText() const;
    QColor drawerBackground() const;
    QColor bottomNavUnselected() const;
    QColor bottomNavBackground() const;
    QColor bottomNavBorder() const;
    QColor titleBarIconPlain() const { return titleBarIcon(false); }
    QColor titleBarHoverPlain() const { return titleBarHover(false); }
    QColor titleBarHoverOverDark() const { return titleBarHover(true); }
    static QColor focusedInk();
    static QColor focusedInkMuted();
    static QColor danger();
    static QColor closeHover();
    static QColor avatarGrey();
    static QColor onAccent();
    static QColor topShadeTop();
    static QColor topShadeMiddle();
    static QColor avatarRing();
    static QColor passwordFocusLine();
    static QColor sectionLabel();
    static QColor hairline();
    static QColor updateError();
    QColor pausedBar() const;

    Q_INVOKABLE QColor titleBarIcon(bool overDarkContent) const;
    Q_INVOKABLE QColor titleBarHover(bool overDarkContent) const;
    Q_INVOKABLE bool showsBackButton(bool allowed, int routeDepth, int localDepth) const {
        return frame::showsBackButton(allowed, routeDepth, localDepth);
    }
    Q_INVOKABLE QString headerFill(bool mobileShell, bool extendBody, bool transparentHeader,
                                   bool backdrops, bool bodyScrolled) const {
        return frame::headerFill(mobileShell, extendBody, transparentHeader, backdrops,
                                 bodyScrolled);
    }
    Q_INVOKABLE QString tvAutofocusTarget(bool back, bool home, bool menu) const {
        return frame::tvAutofocusTarget(back, home, menu);
    }
    Q_INVOKABLE QStringList headerRightSection(bool tv, bool showSearch, bool hasSearch,
                                               bool hasSettings) const {
        return frame::headerRightSection(tv, showSearch, hasSearch, hasSettings);
    }
    Q_INVOKABLE QStringList drawerEntries(bool tv) const { return frame::drawerEntries(tv); }
    Q_INVOKABLE QString libraryIcon(const QString& collectionType) const {
        return frame::libraryIcon(collectionType);
    }
    Q_INVOKABLE QString initialOf(const QString& name) const { return frame::initialOf(name); }
    Q_INVOKABLE QString avatarAddress(const QString& imageUrl, double stamp) const {
        return frame::avatarAddress(imageUrl, qint64(stamp));
    }

Q_SIGNALS:
    void changed();
};
