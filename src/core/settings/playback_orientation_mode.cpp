/*
 * Converts the orientation setting to and from its stored name; both directions share the texts in
 * one switch, so they cannot drift apart.
 */
#include "core/settings/playback_orientation_mode.h"

QString playbackOrientationModeName(PlaybackOrientationMode mode) {
    switch (mode) {
        case PlaybackOrientationMode::landscape:
            return QStringLiteral("landscape");
        case PlaybackOrientationMode::adaptive:
            return QStringLiteral("adaptive");
        case PlaybackOrientationMode::system:
            return QStringLiteral("system");
    }
    return QStringLiteral("landscape");
}

// Matching is exact and case-sensitive: "Landscape" or unknown text gives nullopt, leaving the
// default to the caller.
std::optional<PlaybackOrientationMode> playbackOrientationModeFromName(const QString& name) {
    for (auto mode : {PlaybackOrientationMode::landscape, PlaybackOrientationMode::adaptive,
                      PlaybackOrientationMode::system}) {
        if (playbackOrientationModeName(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}
