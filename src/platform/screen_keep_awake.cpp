#include "platform/screen_keep_awake.h"

namespace platform {

namespace {

// Nothing here yet keeps a Linux desktop awake: requests are taken and
// dropped, and nothing is logged.
class SystemScreenKeepAwake final : public ScreenKeepAwake {
public:
    void requestAwake() override {}
    void releaseAwake() override {}
};

ScreenKeepAwake*& replacement() {
    static ScreenKeepAwake* service = nullptr;
    return service;
}

}  // namespace

ScreenKeepAwake& screenKeepAwake() {
    static SystemScreenKeepAwake system;
    if (ScreenKeepAwake* service = replacement())
        return *service;
    return system;
}

void setScreenKeepAwakeForTesting(ScreenKeepAwake* service) {
    replacement() = service;
}

}  // namespace platform
