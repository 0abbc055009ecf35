/*
 * Fills in the hidden subtitle configuration, setting each optional style member so that none is
 * taken from the surrounding style.
 */
#include "core/domain/subtitle_view_config.h"

namespace domain {

SubtitleViewConfig SubtitleViewConfig::hiddenDefault() {
    SubtitleViewConfig config;
    config.visible = false;
    config.style.color = 0xFFFFFFFF;
    // Black at alpha 0xAA, 170 of 255, so about two thirds opaque.
    config.style.backgroundColor = 0xAA000000;
    config.style.fontSize = 32;
    config.style.fontWeight = 400;
    config.style.letterSpacing = 0;
    config.style.wordSpacing = 0;
    config.style.lineHeight = 1.4;
    config.textAlign = SubtitleTextAlign::center;
    config.textScaling = SubtitleTextScaling::none;
    // Left, top, right, bottom.
    config.padding = {16, 0, 16, 24};
    return config;
}

}  // namespace domain
