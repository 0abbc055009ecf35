/*
 * Draws a core's video into OpenGL framebuffers through libmpv's render API. create() builds the
 * wrapper first, then the libmpv context inside it, and connects the update callback last;
 * render() then draws on request. The destructor disconnects the callback before it frees the
 * context, and the core handle goes only after that, since members are destroyed after the
 * destructor's body.
 */
#include "features/player/engine/mpv_render_context.h"

#include "features/player/engine/mpv_library.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>

namespace {

// libmpv looks up its OpenGL functions through this, which works only while a context is current
// on the calling thread.
void* procAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

MpvRenderContext::MpvRenderContext(MpvHandlePtr core, std::function<void()> onUpdate, Timing timing)
    : _core(std::move(core)), _onUpdate(std::move(onUpdate)), _timing(timing) {}

std::unique_ptr<MpvRenderContext> MpvRenderContext::create(MpvHandlePtr core,
                                                           std::function<void()> onUpdate,
                                                           Timing timing) {
    if (!core || !QOpenGLContext::currentContext())
        return nullptr;
    std::unique_ptr<MpvRenderContext> made(
        new MpvRenderContext(std::move(core), std::move(onUpdate), timing));
    mpv_opengl_init_params gl{};
    gl.get_proc_address = &procAddress;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // On an error _context is null, so the destructor that this return runs skips its libmpv
    // calls.
    if (mpv().mpv_render_context_create(&made->_context, made->_core->get(), params) < 0)
        return nullptr;
    // libmpv keeps this raw pointer, so the object must stay at one address: it lives on the heap
    // and cannot be copied.
    mpv().mpv_render_context_set_update_callback(made->_context, &MpvRenderContext::onUpdateFromCore,
                                           made.get());
    return made;
}

MpvRenderContext::~MpvRenderContext() {
    if (_context) {
        // No callback may reach this object once it goes.
        mpv().mpv_render_context_set_update_callback(_context, nullptr, nullptr);
        mpv().mpv_render_context_free(_context);
    }
}

// libmpv forbids calls into its API from this callback, so `_onUpdate` must only pass the news on
// and leave the drawing to render().
void MpvRenderContext::onUpdateFromCore(void* self) {
    const auto* context = static_cast<MpvRenderContext*>(self);
    if (context->_onUpdate)
        context->_onUpdate();
}

bool MpvRenderContext::render(unsigned fbo, QSize size, bool flipY) {
    // Asked before drawing, as libmpv expects after an update callback; the frame bit is what
    // tells a new picture from a redraw.
    const bool newFrame = (mpv().mpv_render_context_update(_context) & MPV_RENDER_UPDATE_FRAME) != 0;
    mpv_opengl_fbo target{};
    target.fbo = int(fbo);
    target.w = size.width();
    target.h = size.height();
    int flip = flipY ? 1 : 0;
    int block = _timing == Timing::waitForTargetTime ? 1 : 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv().mpv_render_context_render(_context, params);
    return newFrame;
}
