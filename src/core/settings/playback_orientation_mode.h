#pragma once

#include <QString>
#include <optional>

// The player's orientation setting, stored by name.
enum class PlaybackOrientationMode { landscape, adaptive, system };

QString playbackOrientationModeName(PlaybackOrientationMode mode);
std::optional<PlaybackOrientationMode> playbackOrientationModeFromName(const QString& name);
