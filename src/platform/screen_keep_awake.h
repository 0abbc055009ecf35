#pragma once

namespace platform {

// Keeps the display on (no dimming, screen saver or lock) while a video plays.
// Every request is paired with one release by its holder; the screen may sleep
// again once every request is released.
//
// The Linux service asks nothing of the desktop yet: its requests are taken
// and dropped. A platform that can inhibit the screen saver puts its own
// behind this interface.
class ScreenKeepAwake {
public:
    virtual ~ScreenKeepAwake() = default;
    virtual void requestAwake() = 0;
    virtual void releaseAwake() = 0;
};

// The process's service: the system's unless a test put its own in place.
ScreenKeepAwake& screenKeepAwake();

// Tests only: requests go to `service` (null: the system's again). The
// service must outlive every holder made while it is in place.
void setScreenKeepAwakeForTesting(ScreenKeepAwake* service);

}  // namespace platform
