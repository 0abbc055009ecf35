#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <cstdint>

// The decisions of the player's controls: which buttons the row shows, how
// each is tinted and whether it works, the time texts of the progress bar,
// the seek bar's and the volume slider's geometry, the tooltips' offsets and
// the indicators' percentages and icons. The QML only binds to them.
namespace player_controls {

using Duration = std::chrono::microseconds;

// How a control's icon or label is tinted.
enum class Tint {
    white,      // white
    dim,        // white at 70 %
    faint,      // white at 30 %
    accent,     // the theme's accent colour
    brand,      // the fixed selection green 0xFF52B54B
    own,        // the icon's own colour
    secondary,  // the theme's secondary text on dark surfaces
};

// What the button row is built from.
struct ControlsInput {
    bool mobile = false;
    bool tv = false;
    bool playing = false;
    double speed = 1.0;
    bool hasNextEpisode = false;
    int audioTrackCount = 0;
    int selectedSubtitleIndex = -1;
    int selectedAudioIndex = -1;
    bool commentsOn = false;
    bool commentsAvailable = false;
    bool fullscreen = false;
    bool initialized = false;
};

// One control of the row or one row of the mobile menu.
struct ControlButton {
    // "playPause", "next", "comments", "commentSettings", "subtitle", "audio",
    // "playlist", "speed", "settings", "more", "fullscreen".
    QString id;
    QString icon;
    double iconSize = 0;
    Tint tint = Tint::dim;
    bool enabled = true;
    // The message key of the tooltip; empty: none.
    QString tooltipKey;
    // The text of a text button or a menu row (empty for an icon button).
    QString text;
    // The message key of a menu row's label, before any value appended to it.
    QString labelKey;
    int weight = 400;
    // The gap after it, before the next control.
    double gapAfter = 0;
};

struct Scale {
    static double of(bool tv) { return tv ? 1.25 : 1.0; }
};

// The speed as the shortest text that reads back as the same number, with at
// least one decimal, and "x": 0.5x, 1.0x, 1.25x.
QString speedLabel(double speed);
// Within 0.01 of 1.0.
bool isNormalSpeed(double speed);

// The row, left to right, as the layout (desktop, mobile or TV) shows it.
QList<ControlButton> rowButtons(const ControlsInput& input);
// The mobile more-options menu, top to bottom.
QList<ControlButton> menuRows(const ControlsInput& input);

// A tint as a colour: in TV mode a focused control is black at 87 %, an
// unfocused one white (or the accent where the desktop shows the accent).
QColor tintColor(Tint tint, const QColor& accent, const QColor& secondary, bool tv = false,
                 bool focused = false);

// How opaque a control is drawn. In TV mode an unfocused control is white
// whatever its tint, so an unusable one is dimmed as a whole to the
// desktop's 30 %; elsewhere its tint already says so.
double controlOpacity(bool tv, bool enabled);
// Whether the play/pause button takes the TV focus as the controls show: a
// prompt on screen keeps the focus it has, so a remote's Return answers it.
bool playPauseTakesFocus(bool tv, bool controlsShown, bool promptShown);

// Position over duration in 0..1; 0 when the duration is under 1 ms.
double fractionOf(Duration position, Duration duration);
QString positionText(Duration position);
// "-" and what is left; "-0:00" without a duration, "-00:00" past its end.
QString remainingText(Duration position, Duration duration);
// " / " and the duration.
QString durationText(Duration duration);
// A whole millisecond of the duration at a fraction of the bar.
Duration positionAt(double fraction, Duration duration);

// The seek bar's track height, thumb radius and height.
double seekTrackHeight(bool mobile);
double seekThumbRadius(bool tv, bool mobile);
double seekBarHeight(bool tv, bool mobile);
// The painter's marker: the drag fraction while dragging, else on desktop
// the hover fraction (-1 without one), elsewhere none (-1).
double seekMarker(bool desktop, bool dragging, double dragFraction, double hoverFraction);
// The fraction a TV arrow moves to: ± 0.02, kept in 0..1.
double arrowFraction(double current, int direction);
// The hover tooltip's left offset over a bar `width` wide.
double seekTooltipLeft(double fraction, double width);

// The volume slider: its filled fraction of a volume 0..2, its tooltip's
// offset and percentage at a fraction, the volume a fraction sets.
double volumeFraction(double volume);
double volumeTooltipLeft(double fraction, double width);
int volumeTooltipPercent(double fraction);
double volumeAt(double fraction);

// The indicators: the percentage (half away from zero), the bar's fill and
// the icon ("volumeOff", "volumeUp", "volumeDown"; "brightnessLow",
// "brightnessMedium", "brightnessHigh").
int percentOf(double value);
double indicatorFill(double value);
QString volumeIcon(double volume, bool muted);
QString brightnessIcon(double brightness);

// The countdown bar of a prompt: what is left of it at an animation value.
double countdownFill(double animationValue);
// The skip overlay's label key: the intro wins over the credits; empty when
// neither is offered.
QString skipLabelKey(bool intro, bool credits);

// The title logo of an item (a map of the server's item fields): the first
// of its logo, light logo and light colour logo tags, which are its own
// images, else the parent logo tag under `ParentLogoItemId`. Empty when
// there is none or no id owns it.
struct LogoChoice {
    QString tag;
    QString itemId;
};
LogoChoice logoChoiceOf(const QVariantMap& item);

}  // namespace player_controls
