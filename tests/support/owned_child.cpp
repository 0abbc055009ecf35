/*
 * Ties a child process to its owner: start() launches it, firstLine() waits for its announcement,
 * and the destructor asks it to terminate, then kills it if it is still running after five
 * seconds.
 */
#include "owned_child.h"

#include <sys/prctl.h>
#include <QDeadlineTimer>
#include <csignal>

OwnedChild::~OwnedChild() {
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

bool OwnedChild::start(const QString& program, const QStringList& arguments, QString* error) {
    _process.setProgram(program);
    _process.setArguments(arguments);
    // Runs in the child before the program is executed; Linux then sends it SIGTERM when the
    // thread that started it ends.
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _process.start();
    if (!_process.waitForStarted(10000)) {
        *error = program + QStringLiteral(" does not start: ") + _process.errorString();
        return false;
    }
    return true;
}

QByteArray OwnedChild::firstLine(std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    QByteArray line;
    // Output may arrive in pieces, so they are gathered until a newline shows up; whatever follows
    // it is dropped, and "99\nmore" gives "99".
    while (!line.contains('\n') && !deadline.hasExpired() &&
           _process.state() == QProcess::Running) {
        _process.waitForReadyRead(500);
        line += _process.readAllStandardOutput();
    }
    return line.contains('\n') ? line.left(line.indexOf('\n')) : QByteArray();
}
