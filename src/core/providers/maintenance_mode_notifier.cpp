/*
 * Each call replaces the whole state, so a report without a message drops an earlier one's.
 */
#include "core/providers/maintenance_mode_notifier.h"

void MaintenanceModeNotifier::report(const std::optional<QString>& message) {
    setState(MaintenanceModeState{true, message});
}

void MaintenanceModeNotifier::clear() {
    setState(MaintenanceModeState{});
}

#include "moc_maintenance_mode_notifier.cpp"
