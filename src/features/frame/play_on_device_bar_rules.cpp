/*
 * Turns a play-on-device state into the finished values the bar draws, and slider positions or
 * play states into what is sent to the target. These are free functions that keep no state, so the
 * same input gives the same result. The view and the seek share one run time check and one
 * fraction clamp, which keeps the position shown during a drag equal to the position sent.
 */
#include "features/frame/play_on_device_bar_rules.h"

#include <QtGlobal>
#include <algorithm>

#include "core/providers/play_on_device_notifier.h"
#include "core/utils/app_localizations.h"
#include "core/utils/formatters.h"
#include "shared/ui/episode_labels.h"

namespace play_on_device_bar {

namespace {

// A run time counts only from 1 to kLongestTicks (3,600,000,000,000); zero, negative and larger
// values are treated like a missing one, which turns seeking off.
std::optional<qint64> runTime(const PlayOnDeviceState& state) {
    if (!state.remoteMediaItem || !state.remoteMediaItem->runTimeTicks)
        return std::nullopt;
    const qint64 ticks = *state.remoteMediaItem->runTimeTicks;
    if (ticks <= 0 || ticks > kLongestTicks)
        return std::nullopt;
    return ticks;
}

double clampedFraction(double fraction) {
    // NaN compares false with both bounds, so it would pass through the clamp and reach the
    // integer rounding; it is caught first.
    return qIsNaN(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

QString unknownTime() {
    return QString::fromLatin1(kUnknownTime);
}

}  // namespace

int volumeLevel(double value) {
    if (qIsNaN(value))
        return 0;
    return int(qRound64(std::clamp(value, 0.0, 100.0)));
}

std::optional<qint64> seekTicks(const PlayOnDeviceState& state, double fraction) {
    const std::optional<qint64> duration = runTime(state);
    if (!state.remoteMediaItem || !duration)
        return std::nullopt;
    // With a run time of 36,000,000,000 ticks, 0.25 gives 9,000,000,000 and 1.7 is clamped to the
    // end.
    return qRound64(clampedFraction(fraction) * double(*duration));
}

QString playPauseCommand(const PlayOnDeviceState& state) {
    const std::optional<bool> paused =
        state.remotePlayState ? state.remotePlayState->isPaused : std::nullopt;
    if (!paused)
        return QStringLiteral("PlayPause");
    return *paused ? QStringLiteral("Unpause") : QStringLiteral("Pause");
}

PlayOnDeviceBarView view(const PlayOnDeviceState& state, const AppLocalizations& texts,
                         std::optional<double> dragFraction, std::optional<double> dragVolume) {
    PlayOnDeviceBarView v;
    v.deviceName =
        state.selectedSession ? state.selectedSession->deviceName.value_or(QString()) : QString();
    const api::PlayerStateInfo play = state.remotePlayState.value_or(api::PlayerStateInfo{});
    v.muted = play.isMuted.value_or(false);
    // A target that reports no level is taken at full volume, as players start.
    v.volume = dragVolume         ? volumeLevel(*dragVolume)
               : play.volumeLevel ? volumeLevel(double(*play.volumeLevel))
                                  : 100;
    // Set before the early return below, so that an idle target shows unknown times too.
    v.positionText = unknownTime();
    v.durationText = unknownTime();

    // The fields not yet set keep their defaults from here: not playing, paused, no seeking,
    // fraction 0 and no picture.
    if (!state.remoteMediaItem) {
        v.title = v.deviceName;
        v.subtitle = texts.playOnDeviceNothingPlaying();
        return v;
    }
    const api::BaseItemDto& item = *state.remoteMediaItem;
    v.playing = true;
    // An unreported pause state is drawn as playing, while playPauseCommand answers the same gap
    // with the toggle.
    v.paused = play.isPaused.value_or(false);

    const QString name = item.name.value_or(QString());
    const QString series = item.seriesName.value_or(QString());
    if (!series.isEmpty()) {
        v.title = series;
        v.subtitle = episode_labels::seasonEpisodeName(texts, item.parentIndexNumber,
                                                       item.indexNumber, name);
    } else {
        v.title = name;
    }
    if (v.title.isEmpty())
        v.title = v.deviceName;

    // Id and tag are always taken from the same item, since a tag names an image of the item it
    // came with.
    if (item.seriesId && !item.seriesId->isEmpty() && item.seriesPrimaryImageTag) {
        v.pictureItemId = *item.seriesId;
        v.pictureTag = item.seriesPrimaryImageTag;
    } else if (item.id && !item.id->isEmpty()) {
        v.pictureItemId = *item.id;
        v.pictureTag = item.primaryImageTag;
    }

    const std::optional<qint64> duration = runTime(state);
    const qint64 reported = play.positionTicks.value_or(0);
    if (duration) {
        v.canSeek = true;
        v.durationText = formatTicks(*duration);
        const qint64 position = dragFraction
                                    ? qRound64(clampedFraction(*dragFraction) * double(*duration))
                                    : std::clamp<qint64>(reported, 0, *duration);
        // runTime lets no zero through, so the division is defined. A reported 40 of 30 ticks was
        // clamped to 30 and gives 1.0.
        v.fraction = double(position) / double(*duration);
        v.positionText = formatTicks(position);
    } else if (reported >= 0 && reported <= kLongestTicks) {
        // Without a run time there is no end to clamp to, so a position out of range stays
        // unknown. A missing one counts as 0.
        v.positionText = formatTicks(reported);
    }
    return v;
}

}  // namespace play_on_device_bar
