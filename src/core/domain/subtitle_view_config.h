#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace domain {

// A colour as 0xAARRGGBB (sRGB, straight alpha); the core knows no QColor.
using Argb = std::uint32_t;

// One shadow drawn under the subtitle text.
struct SubtitleShadow {
    Argb color = 0xFF000000;
    double offsetX = 0;
    double offsetY = 0;
    double blurRadius = 0;

    bool operator==(const SubtitleShadow&) const = default;
};

// How the text of a subtitle line is drawn. An absent member is taken from
// the surrounding text style.
struct SubtitleTextStyle {
    std::optional<Argb> color;
    std::optional<Argb> backgroundColor;
    std::optional<double> fontSize;
    std::optional<int> fontWeight;
    std::optional<double> letterSpacing;
    std::optional<double> wordSpacing;
    // A multiple of the font size.
    std::optional<double> lineHeight;
    QList<SubtitleShadow> shadows;

    bool operator==(const SubtitleTextStyle&) const = default;
};

struct SubtitlePadding {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool operator==(const SubtitlePadding&) const = default;
};

enum class SubtitleTextAlign { left, center, right };
// Whether the font size follows the window (the overlay never scales it).
enum class SubtitleTextScaling { none, window };

// What the video layer's subtitle overlay draws the engine's current
// subtitle text ("sub-text") with. While `visible` is off it draws nothing.
struct SubtitleViewConfig {
    bool visible = false;
    SubtitleTextStyle style;
    SubtitleTextAlign textAlign = SubtitleTextAlign::center;
    SubtitleTextScaling textScaling = SubtitleTextScaling::none;
    SubtitlePadding padding;

    // The configuration in force while no text style is: hidden.
    static SubtitleViewConfig hiddenDefault();

    bool operator==(const SubtitleViewConfig&) const = default;
};

}  // namespace domain
