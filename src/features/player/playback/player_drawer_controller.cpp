/*
 * Keeps the open tab as an optional and passes each request through set(), which stays silent when
 * the value is the same, as on reopening the open tab.
 */
#include "features/player/playback/player_drawer_controller.h"

void PlayerDrawerController::set(std::optional<PlayerDrawerTab> tab) {
    if (_open == tab)
        return;
    _open = tab;
    Q_EMIT changed();
}

void PlayerDrawerController::open(PlayerDrawerTab tab) {
    set(tab);
}

void PlayerDrawerController::toggle(PlayerDrawerTab tab) {
    set(_open == tab ? std::nullopt : std::optional<PlayerDrawerTab>(tab));
}

void PlayerDrawerController::close() {
    set(std::nullopt);
}

#include "moc_player_drawer_controller.cpp"
