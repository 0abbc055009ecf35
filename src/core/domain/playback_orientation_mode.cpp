#include "core/domain/playback_orientation_mode.h"

namespace domain {

QString orientationHintName(OrientationHint hint) {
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
