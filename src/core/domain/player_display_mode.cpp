/*
 * Converts display modes to names and back, the reverse direction searching the names that the
 * forward one produces.
 */
#include "core/domain/player_display_mode.h"

namespace domain {

QString playerDisplayModeName(PlayerDisplayMode mode) {
    switch (mode) {
        case PlayerDisplayMode::auto_:
            return QStringLiteral("auto");
        case PlayerDisplayMode::wide16x9:
            return QStringLiteral("wide16x9");
        case PlayerDisplayMode::classic4x3:
            return QStringLiteral("classic4x3");
        case PlayerDisplayMode::fill:
            return QStringLiteral("fill");
        case PlayerDisplayMode::original:
            return QStringLiteral("original");
        case PlayerDisplayMode::stretch:
            return QStringLiteral("stretch");
    }
    // A value outside the enumerators is named like the initial mode.
    return QStringLiteral("auto");
}

std::optional<PlayerDisplayMode> playerDisplayModeFromName(const QString& name) {
    // The list is kept by hand: a mode missing here would still get a name, yet that name would
    // read back as none. The comparison is exact, so "Fill" does not match "fill".
    for (auto m :
         {PlayerDisplayMode::auto_, PlayerDisplayMode::wide16x9, PlayerDisplayMode::classic4x3,
          PlayerDisplayMode::fill, PlayerDisplayMode::original, PlayerDisplayMode::stretch}) {
        if (playerDisplayModeName(m) == name)
            return m;
    }
    return std::nullopt;
}

}  // namespace domain
