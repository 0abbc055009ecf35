/*
 * Turns a video's reported size into a window size for its display mode and passes it on at most
 * once per object. Later reports only update whether the video has a size.
 */
#include "features/player/page/player_window_sizer.h"

std::optional<QSizeF> PlayerWindowSizer::windowSizeFor(domain::PlayerDisplayMode mode, double width,
                                                       double height) {
    // Written as negated comparisons so that NaN is turned away along with 0 and negative sizes.
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    const double aspect = width / height;
    switch (mode) {
        case domain::PlayerDisplayMode::auto_:
        case domain::PlayerDisplayMode::original:
            // The height is fixed and the width follows the video: 1920 x 800 has an aspect of 2.4
            // and gives 1728 x 720.
            return QSizeF(aspect * 720, 720);
        case domain::PlayerDisplayMode::wide16x9:
            return QSizeF(1280, 720);
        case domain::PlayerDisplayMode::classic4x3:
            return QSizeF(960, 720);
        case domain::PlayerDisplayMode::fill:
        case domain::PlayerDisplayMode::stretch:
            break;
    }
    return std::nullopt;
}

bool PlayerWindowSizer::onVideoGeometryChanged(double width, double height,
                                               domain::PlayerDisplayMode mode, bool playerWindow,
                                               bool tvLayout,
                                               const std::function<void(double, double)>& resize) {
    const bool hasGeometry = width >= 1 && height > 0;
    const bool changed = hasGeometry != _hasVideoGeometry;
    _hasVideoGeometry = hasGeometry;
    if (hasGeometry && !_sizedToVideo) {
        // Spent even when nothing is resized, so a later mode change or episode cannot resize the
        // window.
        _sizedToVideo = true;
        if (playerWindow && !tvLayout && resize) {
            if (const std::optional<QSizeF> size = windowSizeFor(mode, width, height))
                resize(size->width(), size->height());
        }
    }
    return changed;
}
