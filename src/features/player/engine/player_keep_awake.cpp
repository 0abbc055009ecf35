/*
 * Turns the engine's state into at most one outstanding request to the keep-awake service.
 * setEngine connects the engine's signals to follow(), which works out afresh whether the screen
 * should stay on and passes the answer to setHeld(). Only setHeld() talks to the service, and only
 * when the answer changes, so requests and releases stay paired however often signals arrive.
 */
#include "features/player/engine/player_keep_awake.h"

#include "platform/screen_keep_awake.h"

PlayerKeepAwake::PlayerKeepAwake(platform::ScreenKeepAwake* service)
    : _service(service ? *service : platform::screenKeepAwake()) {}

PlayerKeepAwake::~PlayerKeepAwake() {
    unfollow();
    setHeld(false);
}

void PlayerKeepAwake::setEngine(PlayerEngine* engine) {
    if (_engine == engine)
        return;
    unfollow();
    _engine = engine;
    // The end mark belongs to the previous engine's file; carried over, it would keep a playing
    // new engine from holding the screen.
    _ended = false;
    if (_engine) {
        PlayerEngine* e = _engine;
        // The engine is the context: its signals stop with it, and the
        // holder disconnects them before it goes.
        const auto check = [this] { follow(); };
        _connections = {
            QObject::connect(e, &PlayerEngine::playingChanged, e, check),
            QObject::connect(e, &PlayerEngine::completedChanged, e, check),
            QObject::connect(e, &PlayerEngine::fileStarted, e,
                             [this] {
                                 _ended = false;
                                 follow();
                             }),
            QObject::connect(e, &PlayerEngine::fileEnded, e,
                             [this] {
                                 _ended = true;
                                 follow();
                             }),
            QObject::connect(e, &PlayerEngine::aboutToRelease, e, [this] { setEngine(nullptr); }),
            QObject::connect(e, &QObject::destroyed, e,
                             [this] {
                                 // destroyed is emitted from the QObject destructor, when the
                                 // PlayerEngine part is already gone, so isPlaying() can't be
                                 // asked through follow() here; the request is released directly.
                                 unfollow();
                                 _engine = nullptr;
                                 setHeld(false);
                             }),
        };
    }
    // Runs for null as well, where the answer is false. Switching between two playing engines
    // leaves the request standing without a gap.
    follow();
}

void PlayerKeepAwake::follow() {
    const PlayerEngine* e = _engine;
    setHeld(e && e->isPlaying() && !e->isCompleted() && !_ended);
}

void PlayerKeepAwake::unfollow() {
    for (QMetaObject::Connection& connection : _connections)
        QObject::disconnect(connection);
    _connections = {};
}

void PlayerKeepAwake::setHeld(bool held) {
    if (_held == held)
        return;
    _held = held;
    if (held)
        _service.requestAwake();
    else
        _service.releaseAwake();
}
