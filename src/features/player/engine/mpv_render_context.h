#pragma once

#include <QSize>
#include <functional>
#include <memory>

#include "features/player/engine/mpv_handle.h"

struct mpv_render_context;

// An OpenGL render context of one libmpv core: draws the current video frame
// into a framebuffer. Made, used and freed on the thread whose OpenGL context
// is current (the scene graph's render thread); it keeps the core alive until
// it is freed.
//
// By default libmpv's render call waits until the frame's display time has
// come (about a frame's length on a software rasteriser): the scene graph
// then stalls on every frame. The player's context draws at once instead,
// whenever the scene graph asks; a test or a benchmark may ask for the
// waiting kind to compare.
class MpvRenderContext {
public:
    enum class Timing { drawAtOnce, waitForTargetTime };

    // With the OpenGL context current. `onUpdate` is called from any thread
    // of libmpv when a new frame is there to draw; none when the context
    // cannot be made.
    static std::unique_ptr<MpvRenderContext> create(MpvHandlePtr core,
                                                    std::function<void()> onUpdate,
                                                    Timing timing = Timing::drawAtOnce);
    ~MpvRenderContext();
    MpvRenderContext(const MpvRenderContext&) = delete;
    MpvRenderContext& operator=(const MpvRenderContext&) = delete;

    // Draws into the framebuffer object `fbo` of `size` (0: the default one);
    // `flipY` for a framebuffer whose rows run bottom-up as the screen's do.
    // True when the drawing holds a new video frame (not a redraw of the
    // last one, nor the black of a core with no picture yet).
    bool render(unsigned fbo, QSize size, bool flipY = false);

    const MpvHandlePtr& core() const { return _core; }

private:
    MpvRenderContext(MpvHandlePtr core, std::function<void()> onUpdate, Timing timing);
    static void onUpdateFromCore(void* self);

    MpvHandlePtr _core;
    std::function<void()> _onUpdate;
    Timing _timing;
    mpv_render_context* _context = nullptr;
};
