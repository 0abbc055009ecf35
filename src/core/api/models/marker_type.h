#pragma once

#include <QString>
#include <optional>

namespace api {

// The role of a chapter mark as the server names it.
enum class MarkerType { chapter, introStart, introEnd, creditsStart };

// Exact, case-sensitive: "IntroStart", "IntroEnd" and "CreditsStart"; any other
// text, and no text at all, is a plain chapter.
MarkerType markerTypeFromString(const std::optional<QString>& text);

}  // namespace api
