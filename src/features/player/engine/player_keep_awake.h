#pragma once

#include <QMetaObject>
#include <array>

#include "features/player/engine/player_engine.h"

namespace platform {
class ScreenKeepAwake;
}

// Keeps the screen awake while its engine plays: one request to the platform
// from the moment the engine plays until it pauses, holds at the end of the
// file, stops, is released or goes, and a last release when this holder goes.
// The video layer holds one for the engine it shows.
class PlayerKeepAwake {
public:
    // `service`: where the requests go; null is the platform's own.
    explicit PlayerKeepAwake(platform::ScreenKeepAwake* service = nullptr);
    ~PlayerKeepAwake();
    PlayerKeepAwake(const PlayerKeepAwake&) = delete;
    PlayerKeepAwake& operator=(const PlayerKeepAwake&) = delete;

    // Follows `engine` from now on (null: none); what the previous one held is released.
    void setEngine(PlayerEngine* engine);
    bool isHeld() const { return _held; }

private:
    void follow();
    void unfollow();
    void setHeld(bool held);

    platform::ScreenKeepAwake& _service;
    // Cleared when the engine goes (its destroyed signal).
    PlayerEngine* _engine = nullptr;
    // A file ended (stopped, failed) and no new one started since.
    bool _ended = false;
    bool _held = false;
    std::array<QMetaObject::Connection, 6> _connections;
};
