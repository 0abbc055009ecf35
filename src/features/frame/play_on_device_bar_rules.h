#pragma once

#include <QString>
#include <optional>

class AppLocalizations;
struct PlayOnDeviceState;

// What the play-on-device bar shows of the controlled session. Every text,
// enabled state and slider position comes from here, so that a table of
// states checks them all; the server's values are taken as they come, the
// absurd ones (a position past the end or below zero, a volume out of range)
// drawn at the nearest sane value.
struct PlayOnDeviceBarView {
    // The target reports an item; without one every control but disconnect
    // is off.
    bool playing = false;
    // The series of an episode, else the item's name; the device's name when
    // nothing plays.
    QString title;
    // "S1:E2 - Name" for an episode, "" for another item, the "nothing
    // playing" line when nothing plays.
    QString subtitle;
    QString deviceName;
    // The picture: the series' poster for an episode that has one, else the
    // item's own primary image; no id, no picture.
    QString pictureItemId;
    std::optional<QString> pictureTag;
    // Whether the play button shows "play" (a paused target, or none).
    bool paused = true;
    // A known run time: the slider moves and seeks.
    bool canSeek = false;
    double fraction = 0;
    QString positionText;
    QString durationText;
    int volume = 100;
    bool muted = false;

    bool operator==(const PlayOnDeviceBarView&) const = default;
};

namespace play_on_device_bar {

// Positions past this are no position any player reports: shown as unknown.
inline constexpr qint64 kLongestTicks = 100LL * 36'000'000'000;
// Text of an unknown time.
inline constexpr const char* kUnknownTime = "--:--";

// `dragFraction` and `dragVolume` are where the user holds the sliders,
// shown instead of the target's values until the move is sent.
PlayOnDeviceBarView view(const PlayOnDeviceState& state, const AppLocalizations& texts,
                         std::optional<double> dragFraction = std::nullopt,
                         std::optional<double> dragVolume = std::nullopt);

// The position a fraction of the slider stands for; none without a run time.
std::optional<qint64> seekTicks(const PlayOnDeviceState& state, double fraction);
// A volume level as the target takes it: a whole number from 0 to 100.
int volumeLevel(double value);
// "Pause" for a playing target, "Unpause" for a paused one, and the toggle
// "PlayPause" when the target has not said which it is.
QString playPauseCommand(const PlayOnDeviceState& state);

}  // namespace play_on_device_bar
