/*
 * Calls the control functions with plain values and compares what they return, with no window or
 * QML scene involved. Button rows come from rowButtons or menuRows, given a ControlsInput; shape
 * flattens a row into one string so that a whole row reads as text, and find picks out one button
 * when its other fields matter. Table-driven tests come in pairs: QtTest runs the _data slot, then
 * calls its partner once per table row, and QFETCH must name a column with its exact type. The
 * window tests hold a PlayerWindowSizer, which remembers earlier calls, so the order of calls
 * matters there.
 */
#include <QTest>

#include "features/player/launch/player_launcher.h"
#include "features/player/page/player_window_sizer.h"
#include "features/player/widgets/player_control_rules.h"
#include "support/test_main.h"

using namespace player_controls;
using std::chrono::microseconds;
using std::chrono::seconds;

// Test tables keep their cells by meta type, and theWindowSize has a column of this enum.
Q_DECLARE_METATYPE(domain::PlayerDisplayMode)

namespace {

// The row as "id:tint:enabled" words, the spacer as "|".
QString shape(const QList<ControlButton>& row) {
    QStringList words;
    for (const ControlButton& b : row) {
        // The spacer's tint and enabled flag are left out of the text, so a change to them would
        // not show up in theRow.
        if (b.id == u"spacer") {
            words.append(QStringLiteral("|"));
            continue;
        }
        // Indexed by the numeric value of Tint, so the words must stand in the enum's order. A new
        // enumerator needs its word here too, or the lookup below reads past the seven entries.
        static const char* tints[] = {"white", "dim", "faint",    "accent",
                                      "brand", "own", "secondary"};
        // Enabled is the unmarked case: "next:dim" can be pressed, "next:faint:off" cannot. Tint
        // and enabled are written separately because they vary separately.
        words.append(b.id + u':' + QLatin1String(tints[int(b.tint)]) +
                     (b.enabled ? QString() : QStringLiteral(":off")));
    }
    return words.join(u' ');
}

// The result points into the row passed in, so it is good for as long as that list lives
// unchanged. Calling it on a temporary row works within one full expression, such as a single
// QCOMPARE, but the pointer must not be kept after it. An unknown id gives null.
const ControlButton* find(const QList<ControlButton>& row, const QString& id) {
    for (const ControlButton& b : row) {
        if (b.id == id)
            return &b;
    }
    return nullptr;
}

}  // namespace

// The player controls' decisions: the button row and the phone menu, the
// time texts, the bars' geometry and tooltips, the indicators, the prompts,
// and the size a player window takes for its video.
class TestPlayerControlRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theRow_data() {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<int>("audioTracks");
        QTest::addColumn<bool>("initialized");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<QString>("expected");
        // One stream leaves nothing to choose between, so the button is absent rather than
        // disabled. The rows below with 0 streams expect the same.
        QTest::newRow("one audio stream: no audio button")
            << false << false << 1 << true << true << true
            << "playPause:white next:dim comments:dim commentSettings:dim | subtitle:dim "
               "playlist:dim speed:dim settings:dim fullscreen:dim";
        QTest::newRow("two: between subtitle and playlist")
            << false << false << 2 << true << true << true
            << "playPause:white next:dim comments:dim commentSettings:dim | subtitle:dim "
               "audio:dim playlist:dim speed:dim settings:dim fullscreen:dim";
        // Here the disabled buttons keep the dim tint, unlike the faint next button of the
        // following row. Being off does not by itself change the tint.
        QTest::newRow("before initialisation: audio and settings off")
            << false << false << 2 << false << true << true
            << "playPause:white next:dim comments:dim commentSettings:dim | subtitle:dim "
               "audio:dim:off playlist:dim speed:dim settings:dim:off fullscreen:dim";
        QTest::newRow("no next episode: dimmed, off")
            << false << false << 0 << true << false << true
            << "playPause:white next:faint:off comments:dim commentSettings:dim | subtitle:dim "
               "playlist:dim speed:dim settings:dim fullscreen:dim";
        // The settings button goes off together with the toggle, and both keep their places so the
        // row does not shift.
        QTest::newRow("no comment controller: both comment buttons off")
            << false << false << 0 << true << true << false
            << "playPause:white next:dim comments:faint:off commentSettings:faint:off | "
               "subtitle:dim playlist:dim speed:dim settings:dim fullscreen:dim";
        QTest::newRow("tv: no fullscreen button")
            << false << true << 0 << true << true << true
            << "playPause:white next:dim comments:dim commentSettings:dim | subtitle:dim "
               "playlist:dim speed:dim settings:dim";
        // Three audio streams still give no audio button here, since the phone row has no side
        // buttons apart from more and fullscreen. thePhoneMenu checks where the others go.
        QTest::newRow("phone: the comments and side buttons move into the menu")
            << true << false << 3 << true << true << true
            << "playPause:white next:dim | more:dim fullscreen:dim";
    }
    void theRow() {
        QFETCH(bool, mobile);
        QFETCH(bool, tv);
        QFETCH(int, audioTracks);
        QFETCH(bool, initialized);
        QFETCH(bool, hasNext);
        QFETCH(bool, comments);
        QFETCH(QString, expected);
        // Fields not set here keep their defaults, and the expected rows rely on them: the default
        // speed reads as normal and the default subtitle index as nothing chosen, hence speed:dim
        // and subtitle:dim.
        ControlsInput in;
        in.mobile = mobile;
        in.tv = tv;
        in.audioTrackCount = audioTracks;
        in.initialized = initialized;
        in.hasNextEpisode = hasNext;
        in.commentsAvailable = comments;
        QCOMPARE(shape(rowButtons(in)), expected);
    }

    void commentsOnAreTintedOnlyWhenUnavailable() {
        ControlsInput in;
        in.commentsOn = true;
        // On but unavailable is the conflict under test. The icon and the tooltip still follow the
        // on state, while the tint follows availability, so faint wins over own.
        in.commentsAvailable = false;
        const QList<ControlButton> row = rowButtons(in);
        const ControlButton* toggle = find(row, QStringLiteral("comments"));
        QCOMPARE(toggle->icon, QStringLiteral("commentsOn"));
        QCOMPARE(toggle->tint, Tint::faint);
        QCOMPARE(toggle->tooltipKey, QStringLiteral("playerDanmakuOff"));
        // A row is a snapshot of its input: changing the input leaves the row above as it was, so
        // it has to be built again.
        in.commentsAvailable = true;
        QCOMPARE(find(rowButtons(in), QStringLiteral("comments"))->tint, Tint::own);
    }

    void chosenTracksShowTheAccent() {
        ControlsInput in;
        in.audioTrackCount = 2;
        // Index 0 is a real choice and must give the accent. A check for "greater than 0" would
        // lose the first subtitle track.
        in.selectedSubtitleIndex = 0;
        in.selectedAudioIndex = 3;
        const QList<ControlButton> row = rowButtons(in);
        QCOMPARE(find(row, QStringLiteral("subtitle"))->tint, Tint::accent);
        QCOMPARE(find(row, QStringLiteral("audio"))->tint, Tint::accent);
        // Gaps scale in TV mode.
        in.tv = true;
        // The row is rebuilt because its sizes are worked out when it is made. The gap and the
        // icon size are read from the same button, so both are shown to follow the TV flag.
        QCOMPARE(find(rowButtons(in), QStringLiteral("subtitle"))->gapAfter, 15.0);
        QCOMPARE(find(rowButtons(in), QStringLiteral("subtitle"))->iconSize, 32.5);
    }

    void theSpeedButton_data() {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("accent");
        QTest::addColumn<int>("weight");
        QTest::newRow("normal") << 1.0 << "1.0x" << false << 400;
        // The tolerance around normal speed applies to the tint and the weight but not to the
        // label: 1.005 stays dim at weight 400 and yet reads "1.005x".
        QTest::newRow("1.005 still normal") << 1.005 << "1.005x" << false << 400;
        QTest::newRow("1.25 accent, semi-bold") << 1.25 << "1.25x" << true << 600;
        QTest::newRow("half") << 0.5 << "0.5x" << true << 600;
        QTest::newRow("0.75") << 0.75 << "0.75x" << true << 600;
        // Whole speeds keep one decimal, so 2 becomes "2.0x", while 1.25 is written without
        // padding or rounding.
        QTest::newRow("double") << 2.0 << "2.0x" << true << 600;
    }
    void theSpeedButton() {
        QFETCH(double, speed);
        QFETCH(QString, label);
        QFETCH(bool, accent);
        QFETCH(int, weight);
        ControlsInput in;
        in.speed = speed;
        const QList<ControlButton> row = rowButtons(in);
        const ControlButton* button = find(row, QStringLiteral("speed"));
        QCOMPARE(button->text, label);
        // Tint and weight are checked together because an unusual speed changes both: 1.25 gives
        // accent and 600, 1.0 gives dim and 400.
        QCOMPARE(button->tint, accent ? Tint::accent : Tint::dim);
        QCOMPARE(button->weight, weight);
    }

    void tvFocusTurnsContentDark_data() {
        // The tint travels through the table as an int and is cast back in the test, so the enum
        // needs no meta type declaration here.
        QTest::addColumn<int>("tint");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QColor>("expected");
        const QColor accent(0x33, 0x99, 0xff);
        // Built from the same fraction the function is expected to use, because QColor holds 16
        // bits per channel and compares RGB values exactly. Alpha 0.87 is stored as 57015, while
        // an 8-bit 0xde would be stored as 57054 and not compare equal.
        const QColor dark = QColor::fromRgbF(0, 0, 0, 0.87f);
        QTest::newRow("focused") << int(Tint::dim) << true << dark;
        QTest::newRow("focused accent") << int(Tint::accent) << true << dark;
        QTest::newRow("unfocused: white") << int(Tint::dim) << false << QColor(Qt::white);
        // The faint tint loses its transparency on TV. Dimming is done there by controlOpacity
        // instead, which gives a disabled control 0.3, so the two do not multiply.
        QTest::newRow("unfocused dimmed: white") << int(Tint::faint) << false << QColor(Qt::white);
        QTest::newRow("unfocused accent") << int(Tint::accent) << false << accent;
    }
    void tvFocusTurnsContentDark() {
        QFETCH(int, tint);
        QFETCH(bool, focused);
        QFETCH(QColor, expected);
        // Focus outranks the tint: with the last flag set, dim and accent give the same dark
        // colour. desktopTints leaves out both trailing flags and gets the translucent whites
        // instead.
        QCOMPARE(tintColor(Tint(tint), QColor(0x33, 0x99, 0xff), Qt::gray, true, focused),
                 expected);
    }

    void desktopTints() {
        QCOMPARE(tintColor(Tint::dim, Qt::red, Qt::gray), QColor::fromRgbF(1, 1, 1, 0.7f));
        QCOMPARE(tintColor(Tint::faint, Qt::red, Qt::gray), QColor::fromRgbF(1, 1, 1, 0.3f));
        // The accent is whatever colour the caller passes in, here red, while the brand colour on
        // the next line is fixed and ignores it.
        QCOMPARE(tintColor(Tint::accent, Qt::red, Qt::gray), QColor(Qt::red));
        QCOMPARE(tintColor(Tint::brand, Qt::red, Qt::gray), QColor::fromRgba(0xFF52B54B));
    }

    void anUnusableControlIsDimmed_data() {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("opacity");
        QTest::newRow("tv, disabled: dimmed") << true << false << 0.3;
        QTest::newRow("tv, enabled") << true << true << 1.0;
        // A faint tint already draws at alpha 0.3 on the desktop. A further opacity of 0.3 would
        // leave 0.09, so the opacity stays at 1.
        QTest::newRow("desktop, disabled: its tint dims it") << false << false << 1.0;
    }
    void anUnusableControlIsDimmed() {
        QFETCH(bool, tv);
        QFETCH(bool, enabled);
        QFETCH(double, opacity);
        QCOMPARE(controlOpacity(tv, enabled), opacity);
    }

    void playPauseTakesTheFocusAsTheControlsShow_data() {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("controlsShown");
        QTest::addColumn<bool>("promptShown");
        QTest::addColumn<bool>("takes");
        QTest::newRow("tv, controls show") << true << true << false << true;
        // Without this exception the controls appearing behind a prompt would pull the focus off
        // the prompt's button.
        QTest::newRow("tv, a prompt keeps its focus") << true << true << true << false;
        // The focus is taken as the controls show, not as they hide, when the button would be on
        // its way out.
        QTest::newRow("tv, controls hide") << true << false << false << false;
        QTest::newRow("desktop") << false << true << false << false;
    }
    void playPauseTakesTheFocusAsTheControlsShow() {
        QFETCH(bool, tv);
        QFETCH(bool, controlsShown);
        QFETCH(bool, promptShown);
        QFETCH(bool, takes);
        QCOMPARE(playPauseTakesFocus(tv, controlsShown, promptShown), takes);
    }

    void thePhoneMenu() {
        ControlsInput in;
        in.mobile = true;
        in.commentsOn = true;
        // The same state as in commentsOnAreTintedOnlyWhenUnavailable, with another outcome: the
        // menu's toggle keeps the own tint where the button row turns it faint.
        in.commentsAvailable = false;
        in.selectedSubtitleIndex = 1;
        in.speed = 1.25;
        const QList<ControlButton> rows = menuRows(in);
        QStringList keys;
        for (const ControlButton& row : rows)
            keys.append(row.labelKey);
        // The order is part of the check. A failed QCOMPARE leaves the function, so the indexes 0
        // to 4 below are in range and belong to these labels.
        QCOMPARE(keys, (QStringList{"playerDanmakuOff", "playerDanmakuSettings", "playerSubtitle",
                                    "playerPlaybackSpeed", "playerPlaylist"}));
        QCOMPARE(rows[0].tint, Tint::own);
        QVERIFY(!rows[1].enabled);
        // A chosen subtitle shows the brand tint in the menu, while the button row uses the accent
        // for it. The speed below has the accent in both places.
        QCOMPARE(rows[2].tint, Tint::brand);
        QCOMPARE(rows[3].text, QStringLiteral("1.25x"));
        QCOMPARE(rows[3].tint, Tint::accent);
    }

    void timeTexts_data() {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<double>("fraction");
        // Without a duration the remaining time is the short "-0:00", which differs from the
        // "-00:00" of a finished video below. The LL suffixes matter, as a cell's type must equal
        // the qint64 of its column.
        QTest::newRow("zero duration") << 0LL << 0LL << "00:00"
                                       << "-0:00"
                                       << " / 00:00" << 0.0;
        QTest::newRow("under a millisecond") << 0LL << 0LL << "00:00"
                                             << "-0:00"
                                             << " / 00:00" << 0.0;
        // 3,723 s is 1 h 2 min 3 s, and 7,200 - 3,723 = 3,477 s is 57 min 57 s. Hours are written
        // when there are some, so the remaining time has two parts beside a duration with three.
        QTest::newRow("3,723 s of 2 h") << 3'723'000LL << 7'200'000LL << "01:02:03"
                                        << "-57:57"
                                        << " / 02:00:00" << 3723.0 / 7200;
        QTest::newRow("5 min 7 s") << 307'000LL << 600'000LL << "05:07"
                                   << "-04:53"
                                   << " / 10:00" << 307.0 / 600;
        // The position is shown as it is, 01:10 of 01:00, while the remaining time stops at zero
        // and the fraction at 1.
        QTest::newRow("past the duration") << 70'000LL << 60'000LL << "01:10"
                                           << "-00:00"
                                           << " / 01:00" << 1.0;
    }
    void timeTexts() {
        QFETCH(qint64, positionMs);
        QFETCH(qint64, durationMs);
        QFETCH(QString, position);
        QFETCH(QString, remaining);
        QFETCH(QString, duration);
        QFETCH(double, fraction);
        // The table is in milliseconds and the functions take microseconds. 7,200,000 ms becomes
        // 7,200,000,000, which does not fit in 32 bits, so the product relies on the columns being
        // qint64.
        const microseconds p(positionMs * 1000), d(durationMs * 1000);
        QCOMPARE(positionText(p), position);
        QCOMPARE(remainingText(p, d), remaining);
        QCOMPARE(durationText(d), duration);
        // QCOMPARE allows doubles a tiny relative difference. Next to an expected 0.0 that
        // allowance vanishes, so the zero rows need an exact zero.
        QCOMPARE(fractionOf(p, d), fraction);
    }

    void aDurationUnderOneMillisecondHasNoFraction() {
        // 999 microseconds is 0 whole milliseconds, so it counts as no duration. The fraction is
        // 0, not 500 / 999, which would be about a half.
        QCOMPARE(fractionOf(microseconds(500), microseconds(999)), 0.0);
        QCOMPARE(remainingText(microseconds(0), microseconds(999)), QStringLiteral("-0:00"));
    }

    void seekBarGeometry_data() {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<double>("track");
        QTest::addColumn<double>("thumb");
        QTest::addColumn<double>("height");
        QTest::newRow("desktop") << false << false << 3.0 << 6.0 << 20.0;
        QTest::newRow("phone") << false << true << 4.0 << 8.0 << 24.0;
        // The TV bar has the desktop's track of 3 but the largest thumb and height, so its extra
        // room goes to the thumb and the focusable area.
        QTest::newRow("tv") << true << false << 3.0 << 10.0 << 30.0;
    }
    void seekBarGeometry() {
        QFETCH(bool, tv);
        QFETCH(bool, mobile);
        QFETCH(double, track);
        QFETCH(double, thumb);
        QFETCH(double, height);
        // The track height takes no TV flag, which is why the desktop and TV rows must expect the
        // same value.
        QCOMPARE(seekTrackHeight(mobile), track);
        QCOMPARE(seekThumbRadius(tv, mobile), thumb);
        QCOMPARE(seekBarHeight(tv, mobile), height);
    }

    void seekMarkerAndArrows() {
        // The second flag wins: with it set the marker is the third argument, 0.2, whatever the
        // first flag says. The first flag alone gives the fourth argument, 0.7. With neither the
        // result is -1, a value outside the bar's range of 0 to 1.
        QCOMPARE(seekMarker(true, false, 0.2, 0.7), 0.7);
        QCOMPARE(seekMarker(true, true, 0.2, 0.7), 0.2);
        QCOMPARE(seekMarker(false, false, 0.2, 0.7), -1.0);
        QCOMPARE(seekMarker(false, true, 0.2, 0.7), 0.2);
        // One arrow step is 0.02 of the bar, signed by the direction. The next two lines would
        // reach -0.01 and 1.01 and are held at the ends.
        QCOMPARE(arrowFraction(0.5, 1), 0.52);
        QCOMPARE(arrowFraction(0.01, -1), 0.0);
        QCOMPARE(arrowFraction(0.99, 1), 1.0);
        // Whole milliseconds of the duration.
        QCOMPARE(positionAt(0.3333, seconds(10)), microseconds(3'333'000));
        // A fraction past the end is clamped before it becomes a position: 1.5 of 10 s gives 10 s,
        // not 15 s.
        QCOMPARE(positionAt(1.5, seconds(10)), microseconds(10'000'000));
    }

    void tooltipsStayInsideTheBar_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("seekLeft");
        QTest::addColumn<double>("volumeLeft");
        QTest::addColumn<int>("percent");
        // A seek bar 400 wide, a volume slider 110 wide.
        QTest::newRow("left edge") << 0.0 << 0.0 << 0.0 << 0;
        // The centre of the bar is 200 and the tooltip starts at 175, so it is 50 wide. On the
        // slider the centre is 55 and the start 31, so that tooltip is 48 wide.
        QTest::newRow("middle") << 0.5 << 175.0 << 31.0 << 100;
        // Centred on the right end, the tooltips would start at 375 and 86 and stick out by half
        // their width. They are held at 400 - 50 = 350 and 110 - 48 = 62.
        QTest::newRow("right edge") << 1.0 << 350.0 << 62.0 << 200;
    }
    void tooltipsStayInsideTheBar() {
        QFETCH(double, fraction);
        QFETCH(double, seekLeft);
        QFETCH(double, volumeLeft);
        QFETCH(int, percent);
        QCOMPARE(seekTooltipLeft(fraction, 400), seekLeft);
        QCOMPARE(volumeTooltipLeft(fraction, 110), volumeLeft);
        // The slider spans volumes from 0 to 2, so its middle reads 100 % and its right end 200 %.
        QCOMPARE(volumeTooltipPercent(fraction), percent);
    }

    void theVolumeSlider() {
        QCOMPARE(volumeFraction(1.5), 0.75);
        // 2.5 / 2 would be 1.25, so the fraction is held at 1. volumeAt clamps the other way
        // round, 1.2 * 2 = 2.4 becoming 2, so the two functions undo one another just within the
        // range.
        QCOMPARE(volumeFraction(2.5), 1.0);
        QCOMPARE(volumeAt(0.25), 0.5);
        QCOMPARE(volumeAt(1.2), 2.0);
    }

    void theVolumeIndicator_data() {
        QTest::addColumn<double>("volume");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<double>("fill");
        // The text goes past 100 % but the bar does not: it is full at volume 1 and stays full
        // above.
        QTest::newRow("150 %") << 1.5 << false << "150%"
                               << "volumeUp" << 1.0;
        QTest::newRow("49 %") << 0.49 << false << "49%"
                              << "volumeDown" << 0.49;
        // The limit belongs to the louder icon: 0.5 is already "volumeUp" and 0.49 still
        // "volumeDown".
        QTest::newRow("half: up") << 0.5 << false << "50%"
                                  << "volumeUp" << 0.5;
        QTest::newRow("0") << 0.0 << false << "0%"
                           << "volumeOff" << 0.0;
        // Muting changes the icon alone. Text and fill keep showing the volume that comes back
        // after unmuting.
        QTest::newRow("muted at 0.8") << 0.8 << true << "80%"
                                      << "volumeOff" << 0.8;
    }
    void theVolumeIndicator() {
        QFETCH(double, volume);
        QFETCH(bool, muted);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(double, fill);
        QCOMPARE(QString::number(percentOf(volume)) + u'%', text);
        QCOMPARE(volumeIcon(volume, muted), icon);
        QCOMPARE(indicatorFill(volume), fill);
    }

    void theBrightnessIndicator_data() {
        QTest::addColumn<double>("brightness");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("icon");
        // 0.125 has an exact binary form, so 12.5 is a true tie and shows the rounding direction.
        // Truncation would give 12.
        QTest::newRow("0.125: half rounds up") << 0.125 << 13 << "brightnessLow";
        QTest::newRow("0.3: medium") << 0.3 << 30 << "brightnessMedium";
        QTest::newRow("0.7: high") << 0.7 << 70 << "brightnessHigh";
    }
    void theBrightnessIndicator() {
        QFETCH(double, brightness);
        QFETCH(int, percent);
        QFETCH(QString, icon);
        QCOMPARE(percentOf(brightness), percent);
        QCOMPARE(brightnessIcon(brightness), icon);
    }

    void prompts() {
        QCOMPARE(countdownFill(0.5), 0.5);
        // The bar fills as the countdown falls: 1 - 1.0 = 0 here and 1 - 0.0 = 1 below. The 0.5
        // above would pass in either direction, so the two ends are what settle it.
        QCOMPARE(countdownFill(1.0), 0.0);
        QCOMPARE(countdownFill(0.0), 1.0);
        // When intro and credits are both offered the intro wins, so credits get their label just
        // when no intro is offered.
        QCOMPARE(skipLabelKey(true, true), QStringLiteral("playbackSkipIntro"));
        QCOMPARE(skipLabelKey(false, true), QStringLiteral("playbackSkipCredits"));
        QCOMPARE(skipLabelKey(false, false), QString());
    }

    void theWindowSize_data() {
        QTest::addColumn<domain::PlayerDisplayMode>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("playerWindow");
        QTest::addColumn<bool>("tv");
        // A default QSize is -1 x -1 and so invalid, which lets one column hold both a size and
        // "the callback must not run".
        QTest::addColumn<QSize>("expected");  // invalid: no resize
        // The height becomes 720 and the width follows the video: 1920 / 800 = 2.4 and 2.4 * 720 =
        // 1728.
        QTest::newRow("auto") << domain::PlayerDisplayMode::auto_ << 1920 << 800 << true << false
                              << QSize(1728, 720);
        QTest::newRow("original") << domain::PlayerDisplayMode::original << 1920 << 800 << true
                                  << false << QSize(1728, 720);
        // The mode's ratio replaces the video's: 720 * 16 / 9 = 1280 here and 720 * 4 / 3 = 960
        // for the 4:3 mode.
        QTest::newRow("wide16x9") << domain::PlayerDisplayMode::wide16x9 << 1920 << 800 << true
                                  << false << QSize(1280, 720);
        QTest::newRow("classic4x3") << domain::PlayerDisplayMode::classic4x3 << 1920 << 800 << true
                                    << false << QSize(960, 720);
        QTest::newRow("fill: unchanged")
            << domain::PlayerDisplayMode::fill << 1920 << 800 << true << false << QSize();
        QTest::newRow("stretch: unchanged")
            << domain::PlayerDisplayMode::stretch << 1920 << 800 << true << false << QSize();
        // 2.76 * 720 = 1987 is wider than the display, so the size is scaled down in proportion:
        // 1920 / 2.76 = 695.7, rounded to 696. Clamping the width alone would change the ratio.
        QTest::newRow("2.76:1 kept on a 1920 x 1080 display")
            << domain::PlayerDisplayMode::auto_ << 2760 << 1000 << true << false
            << QSize(1920, 696);
        QTest::newRow("height 0: none")
            << domain::PlayerDisplayMode::auto_ << 1920 << 0 << true << false << QSize();
        QTest::newRow("the main window: none")
            << domain::PlayerDisplayMode::auto_ << 1920 << 800 << false << false << QSize();
        QTest::newRow("a player window in the TV layout: none")
            << domain::PlayerDisplayMode::auto_ << 640 << 480 << true << true << QSize();
        QTest::newRow("4:3 in the TV layout: none")
            << domain::PlayerDisplayMode::classic4x3 << 640 << 480 << true << true << QSize();
    }
    void theWindowSize() {
        QFETCH(domain::PlayerDisplayMode, mode);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, playerWindow);
        QFETCH(bool, tv);
        QFETCH(QSize, expected);
        // The window service's resize keeps the window on a 1920 x 1080 display.
        QList<QSize> resized;
        // Applies the launcher's own fitting to what the sizer asks for, so the table expects the
        // size after both steps.
        const auto resize = [&](double w, double h) {
            resized.append(PlayerLauncher::fitWindowSize(w, h, QSize(1920, 1080)));
        };
        PlayerWindowSizer sizer;
        // A page starts without a video size, so reporting 0 x 0 changes nothing and returns
        // false. The rows that expect a resize afterwards also show that this call does not use up
        // the page's one resize.
        QVERIFY(sizer.onVideoGeometryChanged(0, 0, mode, playerWindow, tv, resize) == false);
        sizer.onVideoGeometryChanged(width, height, mode, playerWindow, tv, resize);
        // Comparing whole lists also catches a second resize or an unwanted one, which a check of
        // the last size would let through.
        QCOMPARE(resized, expected.isValid() ? QList<QSize>{expected} : QList<QSize>{});
        // The sizer still records the video size when it does not resize, as in the fill, TV and
        // main window rows.
        QCOMPARE(sizer.hasVideoGeometry(), height > 0);
    }

    void oncePerPage() {
        // Records the sizes as requested, without fitting them to a display, so the check at the
        // end sees the sizer's own numbers.
        QList<QSizeF> resized;
        const auto resize = [&](double w, double h) { resized.append(QSizeF(w, h)); };
        PlayerWindowSizer sizer;
        // True means that a video size has appeared or vanished. Going from 1920 x 800 to 1280 x
        // 720 below does neither, so that call returns false.
        QVERIFY(sizer.onVideoGeometryChanged(1920, 800, domain::PlayerDisplayMode::auto_, true,
                                             false, resize));
        QVERIFY(!sizer.onVideoGeometryChanged(1280, 720, domain::PlayerDisplayMode::auto_, true,
                                              false, resize));
        // Losing the size and finding it again redraws but does not resize.
        QVERIFY(sizer.onVideoGeometryChanged(0, 0, domain::PlayerDisplayMode::auto_, true, false,
                                             resize));
        // The size is back, so the result is true again, yet 640 x 480 would ask for 960 x 720 and
        // no such entry follows. The resize is spent for the life of this sizer.
        QVERIFY(sizer.onVideoGeometryChanged(640, 480, domain::PlayerDisplayMode::auto_, true,
                                             false, resize));
        QCOMPARE(resized, QList<QSizeF>{QSizeF(1728, 720)});
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it.
// Without that include the members Q_OBJECT declares would have no definition.
ZIRV_TEST_MAIN(TestPlayerControlRules)
#include "tst_player_control_rules.moc"
