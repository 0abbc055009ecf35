#include "private_session_bus.h"

#include <QStandardPaths>

namespace {

const QString kProgram = QStringLiteral("dbus-daemon");

}  // namespace

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : std::as_const(_connectionNames))
        QDBusConnection::disconnectFromBus(name);
}

bool PrivateSessionBus::isAvailable() {
    return !QStandardPaths::findExecutable(kProgram).isEmpty();
}

bool PrivateSessionBus::start(QString* error) {
    // Its complaints (as root it cannot raise its file limit) matter only when it fails.
    _daemon.process().setProcessChannelMode(QProcess::SeparateChannels);
    // --nofork keeps the daemon our child, so that ending the child ends the bus.
    if (!_daemon.start(kProgram,
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")},
                       error))
        return false;
    // The address comes once the daemon listens.
    _address = QString::fromUtf8(_daemon.firstLine()).trimmed();
    if (_address.isEmpty()) {
        *error = kProgram + QStringLiteral(" gave no address: ") +
                 QString::fromUtf8(_daemon.process().readAllStandardError());
        return false;
    }
    return true;
}

QDBusConnection PrivateSessionBus::connect(const QString& label) {
    // Qt keeps connections by name process-wide: the name must not meet another bus's.
    const QString name = QStringLiteral("private-session-bus-%1-%2-%3")
                             .arg(quintptr(this), 0, 16)
                             .arg(_connectionNames.size())
                             .arg(label);
    _connectionNames.append(name);
    return QDBusConnection::connectToBus(_address, name);
}
