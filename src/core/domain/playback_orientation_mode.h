#pragma once

#include <QString>
#include <optional>

namespace domain {

// The player's orientation setting, stored by name; one type for the settings
// store and the domain.
enum class PlaybackOrientationMode { landscape, adaptive, system };

QString playbackOrientationModeName(PlaybackOrientationMode mode);
std::optional<PlaybackOrientationMode> playbackOrientationModeFromName(const QString& name);

// The orientation a video asks for; carried as "portrait" or "landscape".
enum class OrientationHint { portrait, landscape };

QString orientationHintName(OrientationHint hint);
std::optional<OrientationHint> orientationHintFromName(const QString& name);

}  // namespace domain
