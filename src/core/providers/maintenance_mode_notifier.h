#pragma once

#include <QString>
#include <optional>

#include "core/providers/notifier.h"

// The app's maintenance state: on after a 503 of the active server, with the
// server's message when it sent one.
struct MaintenanceModeState {
    Q_GADGET
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(QString message READ messageText)
public:
    bool active = false;
    std::optional<QString> message;

    QString messageText() const { return message.value_or(QString()); }
    bool operator==(const MaintenanceModeState&) const = default;
};

class MaintenanceModeNotifier : public Notifier<MaintenanceModeState> {
    Q_OBJECT
    Q_PROPERTY(MaintenanceModeState state READ state NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    // Active, with the server's message (absent when it sent none).
    void report(const std::optional<QString>& message);
    // Back to inactive, without a message.
    void clear();
};
