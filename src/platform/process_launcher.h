#pragma once

#include <QString>
#include <QStringList>

class QProcess;

struct ProcessStartResult {
    bool started = false;
    qint64 pid = 0;
    QString error;
};

// Starts programs that outlive this process. The program gets its arguments
// as a list, exactly as given: no shell or command interpreter sees them, so
// nothing in an argument is split, expanded or run.
class ProcessLauncher {
public:
    static ProcessStartResult startDetached(const QString& program, const QStringList& arguments,
                                            const QString& workingDirectory = QString());

    // Starts a child that this process talks to: standard input, output and
    // error are pipes, the environment and working folder are this process's.
    // The caller connects to `process` first: a program that cannot be
    // started may report QProcess::FailedToStart before this returns.
    static void startPiped(QProcess& process, const QString& program, const QStringList& arguments);
};
