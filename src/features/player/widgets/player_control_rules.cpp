/*
 * Computes what the player's controls show from plain values, without keeping any state.
 * rowButtons and menuRows turn a ControlsInput into ControlButton lists, mostly through
 * iconButton, and choose a Tint that tintColor later resolves to a colour. On TV the dim and faint
 * tints look alike, so controlOpacity marks an unusable control there. The slider functions come
 * in opposite pairs, fractionOf with positionAt and volumeFraction with volumeAt, and a change to
 * one side's range must be made on the other. Times are in microseconds throughout.
 */
#include "features/player/widgets/player_control_rules.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/utils/formatters.h"

namespace player_controls {

namespace {

// 1000 µs. A shorter duration counts as not known, which also keeps fractionOf from dividing by
// zero.
constexpr Duration kOneMs{1000};

// Leaves text, labelKey, weight and gapAfter at their defaults; callers that need them set them on
// the returned button.
ControlButton iconButton(QString id, QString icon, double size, Tint tint, bool enabled = true,
                         QString tooltip = {}) {
    ControlButton button;
    button.id = std::move(id);
    button.icon = std::move(icon);
    button.iconSize = size;
    button.tint = tint;
    button.enabled = enabled;
    button.tooltipKey = std::move(tooltip);
    return button;
}

}  // namespace

QString speedLabel(double speed) {
    QString text = QString::number(speed, 'g', QLocale::FloatingPointShortest);
    // A whole number gets its decimal here: 2 becomes "2" and then "2.0x". Exponent forms are left
    // alone, and the "n" catches both "nan" and "inf".
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"n"))
        text += QStringLiteral(".0");
    return text + u'x';
}

// The tolerance affects just the highlighting, not the label: 1.005 counts as normal but is still
// written "1.005x".
bool isNormalSpeed(double speed) {
    return std::abs(speed - 1.0) <= 0.01;
}

// Builds the left group, the spacer, then the side group and, off TV, the fullscreen button. The
// order of the appends is the order on screen.
QList<ControlButton> rowButtons(const ControlsInput& in) {
    const double s = Scale::of(in.tv);
    QList<ControlButton> row;

    // Play has its own TV size of 36 instead of the scaled 32 × 1.25 = 40 that the next button
    // gets.
    ControlButton play = iconButton(QStringLiteral("playPause"),
                                    in.playing ? QStringLiteral("pause") : QStringLiteral("play"),
                                    in.tv ? 36 : 32, Tint::white);
    play.gapAfter = 12 * s;
    row.append(play);

    ControlButton next = iconButton(QStringLiteral("next"), QStringLiteral("skipNext"), 32 * s,
                                    in.hasNextEpisode ? Tint::dim : Tint::faint, in.hasNextEpisode);
    next.gapAfter = 16 * s;
    row.append(next);

    // On mobile these two move to the menu built by menuRows; TV keeps them in the row even if
    // mobile is set too.
    if (in.tv || !in.mobile) {
        const Tint available = in.commentsAvailable ? Tint::dim : Tint::faint;
        // The icon shows the present state, while the tooltip names what a press does, hence the
        // "Off" key while comments are on. Without available comments both states are faint and
        // disabled.
        ControlButton toggle =
            in.commentsOn
                ? iconButton(QStringLiteral("comments"), QStringLiteral("commentsOn"), 24 * s,
                             in.commentsAvailable ? Tint::own : Tint::faint, in.commentsAvailable,
                             QStringLiteral("playerDanmakuOff"))
                : iconButton(QStringLiteral("comments"), QStringLiteral("commentsOff"), 24 * s,
                             available, in.commentsAvailable, QStringLiteral("playerDanmakuOn"));
        toggle.gapAfter = 8 * s;
        row.append(toggle);
        row.append(iconButton(QStringLiteral("commentSettings"), QStringLiteral("commentSettings"),
                              24 * s, available, in.commentsAvailable,
                              QStringLiteral("playerDanmakuSettings")));
    }

    ControlButton spacer;
    // PlaybackControlsModel splits its left and right ids at this exact name. If it were renamed
    // here alone, both groups would hold the whole row.
    spacer.id = QStringLiteral("spacer");
    row.append(spacer);

    QList<ControlButton> side;
    if (in.mobile) {
        side.append(iconButton(QStringLiteral("more"), QStringLiteral("moreVert"), 26, Tint::dim));
    } else {
        side.append(iconButton(QStringLiteral("subtitle"), QStringLiteral("closedCaption"), 26 * s,
                               in.selectedSubtitleIndex >= 0 ? Tint::accent : Tint::dim, true,
                               QStringLiteral("playerSubtitle")));
        // With one track there is nothing to choose, so the button is left out and not just
        // disabled; this changes the row's ids.
        if (in.audioTrackCount > 1)
            side.append(iconButton(QStringLiteral("audio"), QStringLiteral("audioTrack"), 26 * s,
                                   in.selectedAudioIndex >= 0 ? Tint::accent : Tint::dim,
                                   in.initialized, QStringLiteral("playerAudioTrack")));
        side.append(iconButton(QStringLiteral("playlist"), QStringLiteral("playlist"), 28 * s,
                               Tint::dim, true, QStringLiteral("playerPlaylist")));
        ControlButton speed;
        speed.id = QStringLiteral("speed");
        speed.text = speedLabel(in.speed);
        speed.iconSize = 14 * s;
        const bool normal = isNormalSpeed(in.speed);
        speed.tint = normal ? Tint::dim : Tint::accent;
        speed.weight = normal ? 400 : 600;
        side.append(speed);
        side.append(iconButton(QStringLiteral("settings"), QStringLiteral("tune"), 26 * s,
                               Tint::dim, in.initialized, QStringLiteral("settingsTitle")));
    }
    // Sets gaps between neighbours only, whichever buttons the branches above added.
    for (qsizetype i = 0; i + 1 < side.size(); ++i)
        side[i].gapAfter = 12 * s;
    // The last one needs a gap only where the fullscreen button follows, which is off TV. last()
    // needs a non-empty list, and both branches above append at least one button.
    if (!in.tv)
        side.last().gapAfter = 12 * s;
    row.append(side);

    if (!in.tv)
        row.append(iconButton(
            QStringLiteral("fullscreen"),
            in.fullscreen ? QStringLiteral("fullscreenExit") : QStringLiteral("fullscreen"), 28,
            Tint::dim));
    return row;
}

// Uses the same ids as rowButtons for the same controls, but fixed sizes without the TV scale and
// a labelKey in place of a tooltip. A selected subtitle is tinted with the brand green here, where
// the row uses the accent.
QList<ControlButton> menuRows(const ControlsInput& in) {
    QList<ControlButton> rows;
    ControlButton comments =
        iconButton(QStringLiteral("comments"),
                   in.commentsOn ? QStringLiteral("commentsOn") : QStringLiteral("commentsOff"), 20,
                   in.commentsOn ? Tint::own : Tint::secondary);
    comments.labelKey =
        in.commentsOn ? QStringLiteral("playerDanmakuOff") : QStringLiteral("playerDanmakuOn");
    rows.append(comments);

    ControlButton settings =
        iconButton(QStringLiteral("commentSettings"), QStringLiteral("commentSettings"), 20,
                   Tint::secondary, in.commentsAvailable);
    settings.labelKey = QStringLiteral("playerDanmakuSettings");
    rows.append(settings);

    ControlButton subtitle =
        iconButton(QStringLiteral("subtitle"), QStringLiteral("closedCaption"), 20,
                   in.selectedSubtitleIndex >= 0 ? Tint::brand : Tint::secondary);
    subtitle.labelKey = QStringLiteral("playerSubtitle");
    rows.append(subtitle);

    ControlButton speed = iconButton(QStringLiteral("speed"), QStringLiteral("speed"), 20,
                                     isNormalSpeed(in.speed) ? Tint::secondary : Tint::accent);
    speed.labelKey = QStringLiteral("playerPlaybackSpeed");
    speed.text = speedLabel(in.speed);
    rows.append(speed);

    ControlButton playlist =
        iconButton(QStringLiteral("playlist"), QStringLiteral("playlist"), 20, Tint::secondary);
    playlist.labelKey = QStringLiteral("playerPlaylist");
    rows.append(playlist);
    return rows;
}

QColor tintColor(Tint tint, const QColor& accent, const QColor& secondary, bool tv, bool focused) {
    // Tested before the tint, so focus on TV overrides each of them, including own.
    if (tv && focused)
        return QColor::fromRgbF(0, 0, 0, 0.87f);
    switch (tint) {
        case Tint::accent:
            return accent;
        case Tint::brand:
            // The same green is written in PlayerControlRulesQml::brand(); the two must change
            // together.
            return QColor::fromRgba(0xFF52B54B);
        case Tint::secondary:
            return secondary;
        case Tint::own:
            // An invalid colour meaning that the caller has to supply one, as
            // PlayerControlRulesQml::tint does with the accent.
            return QColor();
        case Tint::dim:
            return tv ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.7f);
        case Tint::faint:
            return tv ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.3f);
        case Tint::white:
            break;
    }
    return QColor(Qt::white);
}

double controlOpacity(bool tv, bool enabled) {
    return tv && !enabled ? 0.3 : 1.0;
}

bool playPauseTakesFocus(bool tv, bool controlsShown, bool promptShown) {
    return tv && controlsShown && !promptShown;
}

// 30 s of 120 s gives 0.25. A position before the start gives 0 and one past the end gives 1, so
// the bar never overflows.
double fractionOf(Duration position, Duration duration) {
    if (duration < kOneMs)
        return 0;
    return std::clamp(double(position.count()) / double(duration.count()), 0.0, 1.0);
}

QString positionText(Duration position) {
    return formatDuration(std::max(position, Duration(0)));
}

QString remainingText(Duration position, Duration duration) {
    // The missing duration is tested first; otherwise any position above 0 would count as past the
    // end and get the other text.
    if (duration < kOneMs)
        return QStringLiteral("-0:00");
    if (position > duration)
        return QStringLiteral("-00:00");
    // Raising a negative position to 0 keeps the rest within the duration: at -5 s of 60 s it is
    // 60 s left, not 65.
    return u'-' + formatDuration(duration - std::max(position, Duration(0)));
}

QString durationText(Duration duration) {
    return QStringLiteral(" / ") + formatDuration(std::max(duration, Duration(0)));
}

Duration positionAt(double fraction, Duration duration) {
    // The duration is cut to whole milliseconds before it is multiplied, so the end of the bar
    // never lands beyond it: of 10500700 µs, fraction 0.25 gives 2625 ms and fraction 1 gives
    // 10500 ms.
    const qint64 ms =
        std::llround(std::clamp(fraction, 0.0, 1.0) * double(duration.count() / 1000));
    return Duration(ms * 1000);
}

double seekTrackHeight(bool mobile) {
    return mobile ? 4 : 3;
}

double seekThumbRadius(bool tv, bool mobile) {
    return tv ? 10 : mobile ? 8 : 6;
}

double seekBarHeight(bool tv, bool mobile) {
    // Three times the radius, within limits: 30 on TV, 24 on mobile, and on desktop 18 raised to
    // 20.
    return std::clamp(3 * seekThumbRadius(tv, mobile), 20.0, 44.0);
}

double seekMarker(bool desktop, bool dragging, double dragFraction, double hoverFraction) {
    if (dragging)
        return dragFraction;
    return desktop ? hoverFraction : -1;
}

double arrowFraction(double current, int direction) {
    return std::clamp(current + 0.02 * direction, 0.0, 1.0);
}

double seekTooltipLeft(double fraction, double width) {
    // Centres a tooltip counted as 50 wide, half of it being 25, and keeps it inside the bar: at
    // width 400, fraction 0.5 gives 175 and fraction 1 gives 350 instead of 375. The inner max
    // matters for bars narrower than 50, since std::clamp is undefined when its upper bound is
    // below the lower.
    return std::clamp(fraction * width - 25, 0.0, std::max(0.0, width - 50));
}

// The slider spans volumes 0 to 2, so normal volume 1.0 sits at its middle.
double volumeFraction(double volume) {
    return std::clamp(volume / 2.0, 0.0, 1.0);
}

double volumeTooltipLeft(double fraction, double width) {
    // Works as seekTooltipLeft does, for a width of 48: on a slider 120 wide, fraction 1 gives 72
    // instead of 96.
    return std::clamp(fraction * width - 24, 0.0, std::max(0.0, width - 48));
}

int volumeTooltipPercent(double fraction) {
    // Doubles the fraction as volumeAt does, so the tooltip announces the volume a click would
    // set: 0.75 reads 150.
    return int(std::lround(std::clamp(fraction * 2, 0.0, 2.0) * 100));
}

double volumeAt(double fraction) {
    return std::clamp(fraction * 2, 0.0, 2.0);
}

int percentOf(double value) {
    // Deliberately unlimited range, unlike indicatorFill; halves round away from zero, so 0.125
    // gives 13.
    return int(std::lround(value * 100));
}

double indicatorFill(double value) {
    return std::clamp(value, 0.0, 1.0);
}

QString volumeIcon(double volume, bool muted) {
    // Mute wins over the level, so a muted player at full volume still shows the off icon. From
    // 0.5 upwards the loud icon is used.
    if (muted || volume == 0)
        return QStringLiteral("volumeOff");
    return volume >= 0.5 ? QStringLiteral("volumeUp") : QStringLiteral("volumeDown");
}

QString brightnessIcon(double brightness) {
    // Each limit belongs to the step above it: 0.3 is already medium and 0.7 already high.
    if (brightness < 0.3)
        return QStringLiteral("brightnessLow");
    return brightness < 0.7 ? QStringLiteral("brightnessMedium") : QStringLiteral("brightnessHigh");
}

double countdownFill(double animationValue) {
    // Runs against the animation: at 0.25 the bar is still 0.75 full.
    return std::clamp(1.0 - animationValue, 0.0, 1.0);
}

QString skipLabelKey(bool intro, bool credits) {
    if (intro)
        return QStringLiteral("playbackSkipIntro");
    return credits ? QStringLiteral("playbackSkipCredits") : QString();
}

LogoChoice logoChoiceOf(const QVariantMap& item) {
    // Absent fields turn into an empty map or empty strings, so an item without any image data
    // passes through to the empty result.
    const QVariantMap tags = item.value(QStringLiteral("ImageTags")).toMap();
    for (const char* type : {"Logo", "LogoLight", "LogoLightColor"}) {
        const QString tag = tags.value(QLatin1String(type)).toString();
        if (!tag.isEmpty()) {
            const QString id = item.value(QStringLiteral("Id")).toString();
            // The first tag found settles the choice. If the item has no id, the result is empty
            // and the parent's logo is not tried, because the tag belongs to the item itself.
            return id.isEmpty() ? LogoChoice{} : LogoChoice{tag, id};
        }
    }
    const QString parentTag = item.value(QStringLiteral("ParentLogoImageTag")).toString();
    const QString parentId = item.value(QStringLiteral("ParentLogoItemId")).toString();
    if (parentTag.isEmpty() || parentId.isEmpty())
        return {};
    return {parentTag, parentId};
}

}  // namespace player_controls
