/*
 * Converts the user's subtitle appearance settings into the style and padding of the text overlay.
 * buildConfiguration() gathers size, colours, outline and drop shadow, while calculatePosition()
 * works out the padding separately because it depends on the window's height. Both are stateless,
 * and unknown names or unreadable colours fall back to defaults instead of failing.
 */
#include "subtitle_renderer.h"

#include <algorithm>
#include <cmath>

double SubtitleRenderer::sizeFactor(const QString& textSize) {
    if (textSize == u"smaller")
        return 0.5;
    if (textSize == u"small")
        return 0.7;
    if (textSize == u"large")
        return 1.3;
    if (textSize == u"larger")
        return 1.72;
    if (textSize == u"extralarge")
        return 2.0;
    return 1.0;
}

std::optional<domain::Argb> SubtitleRenderer::parseColor(const QString& text) {
    if (text.isEmpty() || text == u"transparent")
        return std::nullopt;
    QString hex = text;
    if (const qsizetype hash = hex.indexOf(u'#'); hash >= 0)
        hex.remove(hash, 1);
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    // toUInt() alone would accept a "0x" prefix, so "0x12AB", six characters long, is stopped
    // here.
    for (QChar c : hex) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Six digits get full alpha: "#102030" becomes 0xFF102030.
    return hex.size() == 6 ? (0xFF000000u | value) : value;
}

domain::SubtitleViewConfig SubtitleRenderer::buildConfiguration(
    const SubtitleAppearanceSettings& settings) {
    domain::SubtitleTextStyle style;
    style.fontSize = sizeFactor(settings.textSize) * kBaseFontSize;
    style.color = parseColor(settings.textColor).value_or(0xFFFFFFFF);
    if (settings.textBackground != u"transparent") {
        if (const auto background = parseColor(settings.textBackground)) {
            // The opacity setting replaces any alpha in the colour: 0.5 gives lround(127.5) = 128,
            // so "#000000" becomes 0x80000000.
            const double opacity = std::clamp(settings.textBackgroundOpacity, 0.0, 1.0);
            const auto alpha = domain::Argb(std::lround(opacity * 255));
            style.backgroundColor = (alpha << 24) | (*background & 0x00FFFFFFu);
        }
    }
    const double b = settings.borderSize;
    if (b > 0) {
        // The outline is made of five shadows, one centred and four shifted by the border size:
        // size 2 gives a blur of 16 in the centre and 8 at the sides.
        const domain::Argb outline = parseColor(settings.borderColor).value_or(0xFF000000);
        style.shadows.append({outline, 0, 0, 8 * b});
        style.shadows.append({outline, b, 0, 4 * b});
        style.shadows.append({outline, -b, 0, 4 * b});
        style.shadows.append({outline, 0, b, 4 * b});
        style.shadows.append({outline, 0, -b, 4 * b});
    }
    const QString& drop = settings.dropShadow;
    if (drop == u"dropshadow") {
        style.shadows.append({0xAA000000, 2, 2, 4});
    } else if (drop == u"raised") {
        for (int step = 1; step <= 3; ++step)
            style.shadows.append({0xAA000000, double(step), double(step), 0});
    } else if (drop == u"depressed") {
        style.shadows.append({0xAAFFFFFF, 1, 1, 0});
    } else if (drop == u"uniform") {
        style.shadows.append({0xAA000000, 0, 0, 3});
    }
    style.lineHeight = 1.4;

    domain::SubtitleViewConfig config;
    config.visible = true;
    config.style = style;
    config.textAlign = domain::SubtitleTextAlign::center;
    config.textScaling = domain::SubtitleTextScaling::none;
    config.padding = {};
    return config;
}

domain::SubtitlePadding SubtitleRenderer::calculatePosition(
    const SubtitleAppearanceSettings& settings, double height) {
    // The setting is a percentage of the height, capped at 60 percent: 10 at height 1080 gives
    // 108, and 80 gives 648 rather than 864.
    const double bottom = std::clamp(settings.positionBottom * height / 100.0, 0.0, 0.6 * height);
    return {16, 0, 16, bottom};
}
