/*
 * Publishes commands for the mobile shell; clearing keeps the sequence, so the next command still
 * differs from the last one.
 */
#include "core/providers/shell_notifiers.h"

void ShellCommandNotifier::switchToTab() {
    const ShellCommand command{ShellCommand::kSettingsPage};
    setState(ShellCommandState{command, state().sequence + 1});
    Q_EMIT commandIssued(command);
}

void ShellCommandNotifier::clear() {
    setState(ShellCommandState{std::nullopt, state().sequence});
}

#include "moc_shell_notifiers.cpp"
