#pragma once

#include <QString>
#include <optional>

#include "core/domain/subtitle_view_config.h"
#include "core/settings/subtitle_appearance_settings.h"

// The app's own look of text subtitles, from the user's appearance settings.
class SubtitleRenderer {
public:
    // Logical pixels of the "medium" size.
    static constexpr double kBaseFontSize = 24;

    static domain::SubtitleViewConfig buildConfiguration(
        const SubtitleAppearanceSettings& settings);
    // The overlay's padding in a window `height` logical pixels high.
    static domain::SubtitlePadding calculatePosition(const SubtitleAppearanceSettings& settings,
                                                     double height);

    // The factor of a size name (1.0 for a name it does not know).
    static double sizeFactor(const QString& textSize);
    // "#RRGGBB" (opaque) or "#AARRGGBB"; none for anything else.
    static std::optional<domain::Argb> parseColor(const QString& text);
};
