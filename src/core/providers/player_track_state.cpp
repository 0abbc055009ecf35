/*
 * Builds each new track state from the old one: a setter names one change, copyWith applies it to
 * a copy, and setState takes the result. The fields are independent, so setting the list of
 * sources neither picks a current source nor touches the stream indexes.
 */
#include "core/providers/player_track_state.h"

PlayerTrackState PlayerTrackState::copyWith(const Changes& changes) const {
    PlayerTrackState next = *this;
    // An unset change means keep, so copyWith cannot clear the current source; reset does that.
    if (changes.currentMediaSource)
        next.currentMediaSource = *changes.currentMediaSource;
    if (changes.mediaSources)
        next.mediaSources = *changes.mediaSources;
    // The test is for presence, not value: a change holding -1 is applied and deselects the
    // stream.
    if (changes.selectedAudioIndex)
        next.selectedAudioIndex = *changes.selectedAudioIndex;
    if (changes.selectedSubtitleIndex)
        next.selectedSubtitleIndex = *changes.selectedSubtitleIndex;
    if (changes.subtitleViewConfig)
        next.subtitleViewConfig = *changes.subtitleViewConfig;
    return next;
}

void PlayerTrackNotifier::setMediaSources(QList<domain::MediaSource> sources) {
    setState(state().copyWith({.mediaSources = std::move(sources)}));
}

void PlayerTrackNotifier::setCurrentMediaSource(domain::MediaSource source) {
    setState(state().copyWith({.currentMediaSource = std::move(source)}));
}

// The index is stored unchecked against the current source's streams.
void PlayerTrackNotifier::setSelectedAudioIndex(int index) {
    setState(state().copyWith({.selectedAudioIndex = index}));
}

void PlayerTrackNotifier::setSelectedSubtitleIndex(int index) {
    setState(state().copyWith({.selectedSubtitleIndex = index}));
}

void PlayerTrackNotifier::setSubtitleViewConfig(domain::SubtitleViewConfig config) {
    setState(state().copyWith({.subtitleViewConfig = std::move(config)}));
}

void PlayerTrackNotifier::reset() {
    setState(PlayerTrackState{});
}

#include "moc_player_track_state.cpp"
