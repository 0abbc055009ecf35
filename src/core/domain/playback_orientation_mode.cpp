/*
 * Turns two enums into fixed names and back. Each enum has its own pair of functions, and a name
 * that matches none gives no value rather than a default.
 */
#include "core/domain/playback_orientation_mode.h"

namespace domain {

QString playbackOrientationModeName(PlaybackOrientationMode mode) {
    switch (mode) {
        case PlaybackOrientationMode::landscape:
            return QStringLiteral("landscape");
        case PlaybackOrientationMode::adaptive:
            return QStringLiteral("adaptive");
        case PlaybackOrientationMode::system:
            return QStringLiteral("system");
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return QStringLiteral("landscape");
}

std::optional<PlaybackOrientationMode> playbackOrientationModeFromName(const QString& name) {
    // Comparing against the forward function's output keeps both directions in step, but a new
    // enumerator must be added to this list or its name won't be read back.
    for (auto mode : {PlaybackOrientationMode::landscape, PlaybackOrientationMode::adaptive,
                      PlaybackOrientationMode::system}) {
        if (playbackOrientationModeName(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}

QString orientationHintName(OrientationHint hint) {
    // Anything other than portrait is named "landscape".
    return hint == OrientationHint::portrait ? QStringLiteral("portrait")
                                             : QStringLiteral("landscape");
}

std::optional<OrientationHint> orientationHintFromName(const QString& name) {
    if (name == u"portrait")
        return OrientationHint::portrait;
    if (name == u"landscape")
        return OrientationHint::landscape;
    return std::nullopt;
}

}  // namespace domain
