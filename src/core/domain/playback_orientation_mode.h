#pragma once

#include <QString>
#include <optional>

#include "core/settings/playback_orientation_mode.h"

namespace domain {

// The player's orientation setting is one type for the settings store and the
// domain: the store keeps it by name.
using ::PlaybackOrientationMode;
using ::playbackOrientationModeFromName;
using ::playbackOrientationModeName;

// The orientation a video asks for; carried as "portrait" or "landscape".
enum class OrientationHint { portrait, landscape };

QString orientationHintName(OrientationHint hint);
std::optional<OrientationHint> orientationHintFromName(const QString& name);

}  // namespace domain
