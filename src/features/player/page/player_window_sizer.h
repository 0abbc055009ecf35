#pragma once

#include <QSizeF>
#include <functional>
#include <optional>

#include "core/domain/player_display_mode.h"

// Sizes a player window to its video once per page: the first time the
// engine reports a width and a height, the display mode's size goes to the
// window service (which keeps it on the display under the pointer).
class PlayerWindowSizer {
public:
    // The window a video of `width` x `height` asks for in `mode`; none when
    // either is unknown or not above 0, or when the mode keeps the window.
    static std::optional<QSizeF> windowSizeFor(domain::PlayerDisplayMode mode, double width,
                                               double height);

    // The engine's video size changed (0 when unknown). True when whether
    // the video has a size changed (the page redraws). In a player window
    // the first size resizes the window through `resize`; in the main
    // window nothing is resized, and neither is a player window in the TV
    // layout, which keeps the size of the screen it was given.
    bool onVideoGeometryChanged(double width, double height, domain::PlayerDisplayMode mode,
                                bool playerWindow, bool tvLayout,
                                const std::function<void(double, double)>& resize);

    bool hasVideoGeometry() const { return _hasVideoGeometry; }
    bool sizedToVideo() const { return _sizedToVideo; }

private:
    bool _hasVideoGeometry = false;
    bool _sizedToVideo = false;
};
