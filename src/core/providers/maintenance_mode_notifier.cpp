#include "core/providers/maintenance_mode_notifier.h"

void MaintenanceModeNotifier::report(const std::optional<QString>& message) {
    setState(MaintenanceModeState{true, message});
}

void MaintenanceModeNotifier::clear() {
    setState(MaintenanceModeState{});
}

void MaintenanceModeNotifier::setState(MaintenanceModeState state) {
    if (state == _state)
        return;
    _state = std::move(state);
    Q_EMIT stateChanged(_state);
}
