#pragma once

#include "danmaku_renderer/danmaku_option.h"

namespace renderer {

// The handle through which the app drives one renderer view: the view makes
// it when it starts and hands it out (DanmakuScreen::controllerCreated).
// Once the view is disposed, every operation but option() does nothing.
class DanmakuController {
public:
    virtual ~DanmakuController() = default;

    // Shows one comment: placed on the first track with room, or dropped.
    virtual void add(const DanmakuContentItem& item) = 0;
    // Applies a new style.
    virtual void updateOption(const DanmakuOption& option) = 0;
    // Stops the motion where it stands; comments added meanwhile wait.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Removes every comment.
    virtual void clear() = 0;
    virtual DanmakuOption option() const = 0;
};

}  // namespace renderer
