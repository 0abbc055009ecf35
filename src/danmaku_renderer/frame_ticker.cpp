/*
 * Turns the animation's time updates into frame callbacks, timed by the animation's own clock or
 * by counting frames.
 */
#include "danmaku_renderer/frame_ticker.h"

FrameTicker::FrameTicker(std::optional<int> stepMs) : _stepMs(stepMs), _animation(*this) {}

void FrameTicker::start() {
    _frames = 0;
    _animation.start();
}

void FrameTicker::stop() {
    _animation.stop();
}

bool FrameTicker::isActive() const {
    return _animation.state() == QAbstractAnimation::Running;
}

void FrameTicker::onTime(int ms) {
    // The animation's first update, at its start, is no frame yet.
    if (ms == 0 && _frames == 0) {
        return;
    }
    ++_frames;
    // With a step of 20 the 15th frame gives 300, whatever ms says.
    const double elapsed = _stepMs ? double(_frames * *_stepMs) : double(ms);
    frame(elapsed);
    if (_afterFrame) {
        _afterFrame(elapsed);
    }
}
