#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QStringList>

// The visual vocabulary one theme-data builder makes: colour roles, surfaces,
// text levels, radii, spacing and the reaction of controls to focus, hover
// and press. The control style (Zirv.Style) draws from the installed value.
// Values the builders do not name keep the toolkit's defaults for the
// brightness, written out here so the style has one place to read them.

// A button kind: elevated, filled, text, outlined or icon. "Active" means
// focused, hovered or pressed.
struct ThemeButtonStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeButtonStyle)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor backgroundActive MEMBER backgroundActive)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(QColor foregroundActive MEMBER foregroundActive)
    Q_PROPERTY(QColor overlay MEMBER overlay)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(double outlineWidth MEMBER outlineWidth)
    Q_PROPERTY(double paddingH MEMBER paddingH)
    Q_PROPERTY(double paddingV MEMBER paddingV)
    Q_PROPERTY(double radius MEMBER radius)
public:
    QColor background = Qt::transparent;
    QColor backgroundActive = Qt::transparent;
    QColor foreground;
    QColor foregroundActive;
    QColor overlay = Qt::transparent;
    QColor outline = Qt::transparent;
    double outlineWidth = 0;
    double paddingH = 12;
    double paddingV = 8;
    double radius = 20;
    bool operator==(const ThemeButtonStyle&) const = default;
};

struct ThemeInputStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeInputStyle)
    Q_PROPERTY(bool filled MEMBER filled)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(double paddingH MEMBER paddingH)
    Q_PROPERTY(double paddingV MEMBER paddingV)
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(QColor focusedBorder MEMBER focusedBorder)
    Q_PROPERTY(double focusedBorderWidth MEMBER focusedBorderWidth)
    Q_PROPERTY(double idleBorderWidth MEMBER idleBorderWidth)
    Q_PROPERTY(QColor hint MEMBER hint)
    Q_PROPERTY(bool dense MEMBER dense)
public:
    bool filled = false;
    QColor fill = Qt::transparent;
    double paddingH = 12;
    double paddingV = 16;
    double radius = 4;
    QColor focusedBorder;
    double focusedBorderWidth = 2;
    // The builders draw no border while a field is idle or merely enabled.
    double idleBorderWidth = 0;
    QColor hint;
    bool dense = false;
    bool operator==(const ThemeInputStyle&) const = default;
};

struct ThemeChipStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeChipStyle)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor selected MEMBER selected)
    Q_PROPERTY(QColor label MEMBER label)
    Q_PROPERTY(double paddingH MEMBER paddingH)
    Q_PROPERTY(double paddingV MEMBER paddingV)
    Q_PROPERTY(double radius MEMBER radius)
public:
    QColor background = Qt::transparent;
    QColor selected;
    QColor label;
    double paddingH = 8;
    double paddingV = 6;
    double radius = 8;
    bool operator==(const ThemeChipStyle&) const = default;
};

// App bars, bottom navigation bars and navigation bars.
struct ThemeBarStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeBarStyle)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(double elevation MEMBER elevation)
    Q_PROPERTY(bool centerTitle MEMBER centerTitle)
    Q_PROPERTY(QColor title MEMBER title)
    Q_PROPERTY(double titleSize MEMBER titleSize)
    Q_PROPERTY(int titleWeight MEMBER titleWeight)
    Q_PROPERTY(QColor icon MEMBER icon)
    Q_PROPERTY(QColor indicator MEMBER indicator)
    Q_PROPERTY(QColor selected MEMBER selected)
    Q_PROPERTY(int selectedWeight MEMBER selectedWeight)
    Q_PROPERTY(QColor unselected MEMBER unselected)
    Q_PROPERTY(bool fixed MEMBER fixed)
public:
    QColor background = Qt::transparent;
    double elevation = 0;
    bool centerTitle = false;
    QColor title;
    double titleSize = 20;
    int titleWeight = 600;
    QColor icon;
    QColor indicator = Qt::transparent;
    QColor selected;
    int selectedWeight = 500;
    QColor unselected;
    bool fixed = true;
    bool operator==(const ThemeBarStyle&) const = default;
};

// Checkboxes and radios.
struct ThemeToggleStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeToggleStyle)
    Q_PROPERTY(QColor fillSelected MEMBER fillSelected)
    Q_PROPERTY(QColor fillUnselected MEMBER fillUnselected)
    Q_PROPERTY(QColor check MEMBER check)
    Q_PROPERTY(QColor overlaySelected MEMBER overlaySelected)
    Q_PROPERTY(QColor overlayUnselected MEMBER overlayUnselected)
public:
    QColor fillSelected;
    QColor fillUnselected;
    QColor check = Qt::white;
    QColor overlaySelected;
    QColor overlayUnselected = Qt::transparent;
    bool operator==(const ThemeToggleStyle&) const = default;
};

// Switches and sliders: thumb and track, selected (active) and not.
struct ThemeTrackStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeTrackStyle)
    Q_PROPERTY(QColor thumbSelected MEMBER thumbSelected)
    Q_PROPERTY(QColor thumbUnselected MEMBER thumbUnselected)
    Q_PROPERTY(QColor trackSelected MEMBER trackSelected)
    Q_PROPERTY(QColor trackUnselected MEMBER trackUnselected)
public:
    QColor thumbSelected;
    QColor thumbUnselected;
    QColor trackSelected;
    QColor trackUnselected;
    bool operator==(const ThemeTrackStyle&) const = default;
};

// Popup and dropdown menus, dialogs, bottom sheets, drawer, date picker,
// snack bars, cards and list tiles: a fill, corners and their text.
struct ThemeSurfaceStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeSurfaceStyle)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(double bottomRadius MEMBER bottomRadius)
    Q_PROPERTY(double elevation MEMBER elevation)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor icon MEMBER icon)
    Q_PROPERTY(QColor selectedFill MEMBER selectedFill)
    Q_PROPERTY(bool floating MEMBER floating)
public:
    QColor background;
    double radius = 4;
    // Differs from radius only for bottom sheets (square bottom corners).
    double bottomRadius = 4;
    double elevation = 0;
    QColor text;
    QColor icon;
    QColor selectedFill = Qt::transparent;
    bool floating = false;
    bool operator==(const ThemeSurfaceStyle&) const = default;
};

struct ThemeTabStyle {
    Q_GADGET
    QML_VALUE_TYPE(themeTabStyle)
    Q_PROPERTY(QColor indicator MEMBER indicator)
    Q_PROPERTY(QColor divider MEMBER divider)
    Q_PROPERTY(QColor selected MEMBER selected)
    Q_PROPERTY(QColor unselected MEMBER unselected)
    Q_PROPERTY(QColor progress MEMBER progress)
    Q_PROPERTY(QColor progressTrack MEMBER progressTrack)
public:
    QColor indicator;
    QColor divider;
    QColor selected;
    QColor unselected;
    // Progress indicators: the bar and its linear track.
    QColor progress;
    QColor progressTrack;
    bool operator==(const ThemeTabStyle&) const = default;
};

struct ThemeData {
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(bool isTV MEMBER isTV)
    Q_PROPERTY(QStringList fontFamilies MEMBER fontFamilies)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor onSurface MEMBER onSurface)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor onBackground MEMBER onBackground)
    Q_PROPERTY(QColor scaffoldBackground MEMBER scaffoldBackground)
    Q_PROPERTY(QColor divider MEMBER divider)
    Q_PROPERTY(double dividerThickness MEMBER dividerThickness)
    Q_PROPERTY(QColor focus MEMBER focus)
    Q_PROPERTY(QColor hover MEMBER hover)
    Q_PROPERTY(QColor focusHighlight MEMBER focusHighlight)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary)
    Q_PROPERTY(QColor textTertiary MEMBER textTertiary)
    Q_PROPERTY(QColor icon MEMBER icon)
    Q_PROPERTY(double iconSize MEMBER iconSize)
    Q_PROPERTY(ThemeBarStyle appBar MEMBER appBar)
    Q_PROPERTY(ThemeBarStyle bottomNavigationBar MEMBER bottomNavigationBar)
    Q_PROPERTY(ThemeBarStyle navigationBar MEMBER navigationBar)
    Q_PROPERTY(ThemeSurfaceStyle card MEMBER card)
    Q_PROPERTY(ThemeButtonStyle elevatedButton MEMBER elevatedButton)
    Q_PROPERTY(ThemeButtonStyle filledButton MEMBER filledButton)
    Q_PROPERTY(ThemeButtonStyle textButton MEMBER textButton)
    Q_PROPERTY(ThemeButtonStyle outlinedButton MEMBER outlinedButton)
    Q_PROPERTY(ThemeButtonStyle iconButton MEMBER iconButton)
    Q_PROPERTY(ThemeInputStyle input MEMBER input)
    Q_PROPERTY(ThemeChipStyle chip MEMBER chip)
    Q_PROPERTY(ThemeSurfaceStyle listTile MEMBER listTile)
    Q_PROPERTY(ThemeToggleStyle checkbox MEMBER checkbox)
    Q_PROPERTY(ThemeToggleStyle radio MEMBER radio)
    Q_PROPERTY(ThemeTrackStyle switchTrack MEMBER switchTrack)
    Q_PROPERTY(ThemeTrackStyle slider MEMBER slider)
    Q_PROPERTY(ThemeSurfaceStyle popupMenu MEMBER popupMenu)
    Q_PROPERTY(ThemeSurfaceStyle dropdownMenu MEMBER dropdownMenu)
    Q_PROPERTY(ThemeSurfaceStyle dialog MEMBER dialog)
    Q_PROPERTY(ThemeSurfaceStyle bottomSheet MEMBER bottomSheet)
    Q_PROPERTY(ThemeSurfaceStyle drawer MEMBER drawer)
    Q_PROPERTY(ThemeSurfaceStyle datePicker MEMBER datePicker)
    Q_PROPERTY(ThemeSurfaceStyle snackBar MEMBER snackBar)
    Q_PROPERTY(ThemeTabStyle tabBar MEMBER tabBar)
    Q_PROPERTY(int tooltipWaitMs MEMBER tooltipWaitMs)
public:
    bool dark = true;
    bool isTV = false;
    QStringList fontFamilies{QStringLiteral("MiSans"), QStringLiteral("sans-serif")};

    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerHighest;
    QColor background;
    QColor onBackground;
    QColor scaffoldBackground;
    QColor divider;
    double dividerThickness = 1;
    QColor focus;
    QColor hover;
    // The fill of a focused TV highlight.
    QColor focusHighlight;

    // The three text levels (Algorithms: text styles).
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor icon;
    double iconSize = 24;

    ThemeBarStyle appBar;
    ThemeBarStyle bottomNavigationBar;
    ThemeBarStyle navigationBar;
    ThemeSurfaceStyle card;
    ThemeButtonStyle elevatedButton;
    ThemeButtonStyle filledButton;
    ThemeButtonStyle textButton;
    ThemeButtonStyle outlinedButton;
    ThemeButtonStyle iconButton;
    ThemeInputStyle input;
    ThemeChipStyle chip;
    ThemeSurfaceStyle listTile;
    ThemeToggleStyle checkbox;
    ThemeToggleStyle radio;
    ThemeTrackStyle switchTrack;
    ThemeTrackStyle slider;
    ThemeSurfaceStyle popupMenu;
    ThemeSurfaceStyle dropdownMenu;
    ThemeSurfaceStyle dialog;
    ThemeSurfaceStyle bottomSheet;
    ThemeSurfaceStyle drawer;
    ThemeSurfaceStyle datePicker;
    ThemeSurfaceStyle snackBar;
    ThemeTabStyle tabBar;
    int tooltipWaitMs = 500;

    // The colour of a text style by its name ("displayLarge" ... "labelSmall"):
    // the primary level for display, headline, title large to small, body
    // large and label large; secondary for body and label medium; tertiary
    // for body and label small. An unknown name gives the primary level.
    Q_INVOKABLE QColor textColor(const QString& style) const;
    // 600 for title large, 500 for title medium, else the regular 400.
    Q_INVOKABLE int textWeight(const QString& style) const;

    bool operator==(const ThemeData&) const = default;
};
