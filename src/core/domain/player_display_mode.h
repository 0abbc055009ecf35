#pragma once

#include <QString>
#include <optional>

namespace domain {

// How the picture is fitted into the player; auto is the initial mode.
enum class PlayerDisplayMode { auto_, wide16x9, classic4x3, fill, original, stretch };

// "auto", "wide16x9", "classic4x3", "fill", "original", "stretch".
QString playerDisplayModeName(PlayerDisplayMode mode);
std::optional<PlayerDisplayMode> playerDisplayModeFromName(const QString& name);

}  // namespace domain
