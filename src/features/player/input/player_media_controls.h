#pragma once

#include <chrono>

// What a media-control front end (the desktop's media keys through MPRIS, ...) may ask of the
// player page. The player's one action set implements it, so a key press from the desktop does
// exactly what the same button on the page does.
class PlayerMediaControls {
public:
    virtual ~PlayerMediaControls() = default;
    virtual void playPause() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;  // leaves the player
    virtual void next() = 0;
    virtual void previous() = 0;
    virtual void seekBy(std::chrono::microseconds offset) = 0;
    virtual void seekTo(std::chrono::microseconds position) = 0;
    virtual void setVolume(double volume) = 0;  // 0.0 .. 2.0, 1.0 = normal
};
