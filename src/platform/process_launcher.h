#pragma once

#include <QString>
#include <QStringList>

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
};
