#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>

// A helper server that a test starts as its child (Xvfb, dbus-daemon): it ends with its owner,
// or with the process should the owner never get to end it.
class OwnedChild {
public:
    OwnedChild() = default;
    OwnedChild(const OwnedChild&) = delete;
    OwnedChild& operator=(const OwnedChild&) = delete;
    ~OwnedChild();

    // Set up its channels here before start().
    QProcess& process() { return _process; }

    // False with the reason in `error`.
    bool start(const QString& program, const QStringList& arguments, QString* error);
    // The first line it writes on standard output, which such a server writes once it serves
    // (its display, its address); empty when none comes in time or it ends first.
    QByteArray firstLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    QProcess _process;
};
