#pragma once

#include <functional>
#include <utility>

// Whether the player page a controller works for is still there: not
// disposed and still shown. Every late step of a controller (after a wait,
// in a timer, on an engine event) asks it before it touches anything. The
// page's assembly makes one and hands the same to every controller.
class PlayerPageLifetime {
public:
    // No page to ask: always there (a controller on its own, in a test).
    PlayerPageLifetime() = default;
    PlayerPageLifetime(std::function<bool()> isDisposed, std::function<bool()> isMounted)
        : _isDisposed(std::move(isDisposed)), _isMounted(std::move(isMounted)) {}

    bool isDisposed() const { return _isDisposed && _isDisposed(); }
    bool isMounted() const { return !_isMounted || _isMounted(); }
    bool alive() const { return !isDisposed() && isMounted(); }
    // The page gave both of its answers.
    bool isSet() const { return bool(_isDisposed) && bool(_isMounted); }

private:
    std::function<bool()> _isDisposed;
    std::function<bool()> _isMounted;
};
