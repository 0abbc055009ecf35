#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include "owned_child.h"

// A session bus of the test's own (dbus-daemon as a child process), so that services and
// clients talk over a real bus without touching the desktop's. The daemon ends with its
// owner, or with the process should the owner never get to end it.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    // Closes the connections made through it, then ends the daemon.
    ~PrivateSessionBus();

    // Whether dbus-daemon is installed at all (a test skips without it).
    static bool isAvailable();

    // Starts the daemon; false with the reason in `error`.
    bool start(QString* error);
    QString address() const { return _address; }

    // A new connection to the bus, with a unique name on it of its own: a service's process
    // or a client such as the desktop's shell. Not connected when the daemon is not running.
    QDBusConnection connect(const QString& label);

private:
    // Declared first so that it ends last, after the connections are closed.
    OwnedChild _daemon;
    QString _address;
    QStringList _connectionNames;
};
