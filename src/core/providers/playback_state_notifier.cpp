/*
 * Turns each setter call into a new playback record and announces just the fields that differ. A
 * setter fills in a Changes value, apply merges it into the current record, and publish stores the
 * result and compares old with new. reset goes through publish as well, so it follows the same
 * signal rules.
 */
#include "core/providers/playback_state_notifier.h"

namespace {

template <typename T>
void replace(T& field, const std::optional<T>& change) {
    if (change)
        field = *change;
}

}  // namespace

PlaybackState PlaybackState::copyWith(const Changes& changes) const {
    PlaybackState next = *this;
    replace(next.isPlaying, changes.isPlaying);
    replace(next.position, changes.position);
    replace(next.duration, changes.duration);
    replace(next.bufferedPosition, changes.bufferedPosition);
    replace(next.isBuffering, changes.isBuffering);
    replace(next.showBufferingUI, changes.showBufferingUI);
    replace(next.bufferingPercentage, changes.bufferingPercentage);
    replace(next.cacheSpeed, changes.cacheSpeed);
    replace(next.playbackSpeed, changes.playbackSpeed);
    replace(next.displayMode, changes.displayMode);
    // The field is itself optional, so the helper's single type T cannot match both arguments and
    // the value is assigned by hand. An unset change keeps the old position.
    if (changes.hoverPosition)
        next.hoverPosition = changes.hoverPosition;
    replace(next.isHovering, changes.isHovering);
    replace(next.frozenPlayProgress, changes.frozenPlayProgress);
    replace(next.progressSyncFailed, changes.progressSyncFailed);
    return next;
}

const PlaybackState& PlaybackStateNotifier::initialState() {
    static const PlaybackState initial;
    return initial;
}

void PlaybackStateNotifier::setPlaying(bool playing) {
    // Fields not named in the braces stay unset and are therefore copied. Here and in the other
    // setters, named fields have to follow the declaration order in Changes.
    apply({.isPlaying = playing});
}

void PlaybackStateNotifier::updatePosition(Duration position) {
    apply({.position = position});
}

void PlaybackStateNotifier::updateDuration(Duration duration) {
    apply({.duration = duration});
}

void PlaybackStateNotifier::updateBufferedPosition(Duration position) {
    apply({.bufferedPosition = position});
}

void PlaybackStateNotifier::setBufferingInfo(bool isBuffering, bool showBufferingUI,
                                             double percentage) {
    // All three go into one record, so a reader never sees the buffering flag changed with the old
    // percentage still in place.
    apply({.isBuffering = isBuffering,
           .showBufferingUI = showBufferingUI,
           .bufferingPercentage = percentage});
}

void PlaybackStateNotifier::setBufferingPercentage(double percentage) {
    apply({.bufferingPercentage = percentage});
}

void PlaybackStateNotifier::setCacheSpeed(qint64 bytesPerSecond) {
    apply({.cacheSpeed = bytesPerSecond});
}

void PlaybackStateNotifier::setPlaybackSpeed(double speed) {
    apply({.playbackSpeed = speed});
}

void PlaybackStateNotifier::setDisplayMode(domain::PlayerDisplayMode mode) {
    apply({.displayMode = mode});
}

void PlaybackStateNotifier::setHovering(bool hovering) {
    // The hover position is kept when hovering ends; only the flag tells whether the pointer is
    // there.
    apply({.isHovering = hovering});
}

void PlaybackStateNotifier::setHoverPosition(Duration position) {
    apply({.hoverPosition = position});
}

void PlaybackStateNotifier::setFrozenPlayProgress(double progress) {
    apply({.frozenPlayProgress = progress});
}

void PlaybackStateNotifier::setProgressSyncFailed(bool failed) {
    apply({.progressSyncFailed = failed});
}

void PlaybackStateNotifier::reset() {
    // Replaces the record without copyWith, which is the one way to clear a hover position. Fields
    // already at their defaults send no signal.
    publish(initialState());
}

void PlaybackStateNotifier::apply(const PlaybackState::Changes& changes) {
    publish(state().copyWith(changes));
}

void PlaybackStateNotifier::publish(PlaybackState next) {
    // A copy is needed, as setState replaces the record the comparisons below have to look back
    // at.
    const PlaybackState previous = state();
    if (!setState(std::move(next)))
        return;
    // The record is in place before any field's signal: a reader woken by
    // one field sees every field of the new record.
    const PlaybackState& now = state();
    if (now.isPlaying != previous.isPlaying)
        Q_EMIT isPlayingChanged();
    // Compared in microseconds although the property reads in milliseconds: going from 1,000,400
    // to 1,000,900 sends the signal while positionMs stays 1000. Duration, buffered position and
    // hover position behave the same way.
    if (now.position != previous.position)
        Q_EMIT positionChanged();
    if (now.duration != previous.duration)
        Q_EMIT durationChanged();
    if (now.bufferedPosition != previous.bufferedPosition)
        Q_EMIT bufferedPositionChanged();
    if (now.isBuffering != previous.isBuffering)
        Q_EMIT isBufferingChanged();
    if (now.showBufferingUI != previous.showBufferingUI)
        Q_EMIT showBufferingUIChanged();
    if (now.bufferingPercentage != previous.bufferingPercentage)
        Q_EMIT bufferingPercentageChanged();
    if (now.cacheSpeed != previous.cacheSpeed)
        Q_EMIT cacheSpeedChanged();
    if (now.playbackSpeed != previous.playbackSpeed)
        Q_EMIT playbackSpeedChanged();
    if (now.displayMode != previous.displayMode)
        Q_EMIT displayModeChanged();
    // Unset and zero are different values here. Going from none to position 0 sends the signal,
    // which hasHoverPosition needs, though hoverPositionMs reads 0 both times.
    if (now.hoverPosition != previous.hoverPosition)
        Q_EMIT hoverPositionChanged();
    if (now.isHovering != previous.isHovering)
        Q_EMIT isHoveringChanged();
    if (now.frozenPlayProgress != previous.frozenPlayProgress)
        Q_EMIT frozenPlayProgressChanged();
    if (now.progressSyncFailed != previous.progressSyncFailed)
        Q_EMIT progressSyncFailedChanged();
}

#include "moc_playback_state_notifier.cpp"
