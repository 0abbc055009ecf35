#pragma once

#include <QAbstractAnimation>
#include <functional>
#include <optional>

#include "danmaku_renderer/danmaku_screen_model.h"

// The window's frames as a DanmakuTicker: an animation of Qt Quick's
// animation driver, which advances once per displayed frame and keeps frames
// coming only while it runs.
class FrameTicker : public DanmakuTicker {
public:
    // With `stepMs`, each frame counts as that many milliseconds, however
    // long it took (the fixed scenes of the screenshot tour).
    explicit FrameTicker(std::optional<int> stepMs = std::nullopt);

    void start() override;
    void stop() override;
    bool isActive() const override;
    // Runs after each frame's callback, with its elapsed milliseconds.
    void setAfterFrame(std::function<void(double elapsedMs)> afterFrame) {
        _afterFrame = std::move(afterFrame);
    }

private:
    class Animation : public QAbstractAnimation {
    public:
        explicit Animation(FrameTicker& ticker) : _ticker(ticker) {}
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int ms) override { _ticker.onTime(ms); }

    private:
        FrameTicker& _ticker;
    };

    void onTime(int ms);

    std::optional<int> _stepMs;
    int _frames = 0;
    std::function<void(double)> _afterFrame;
    Animation _animation;
};
