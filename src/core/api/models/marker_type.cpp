/*
 * Settles absent text first, so the later comparisons may dereference the optional, then tests
 * three names in turn.
 */
#include "core/api/models/marker_type.h"

namespace api {

MarkerType markerTypeFromString(const std::optional<QString>& text) {
    if (!text)
        return MarkerType::chapter;
    if (*text == u"IntroStart")
        return MarkerType::introStart;
    if (*text == u"IntroEnd")
        return MarkerType::introEnd;
    if (*text == u"CreditsStart")
        return MarkerType::creditsStart;
    return MarkerType::chapter;
}

}  // namespace api
