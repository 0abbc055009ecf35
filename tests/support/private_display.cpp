#include "private_display.h"

#include <sys/prctl.h>
#include <QDeadlineTimer>
#include <csignal>

PrivateDisplay::~PrivateDisplay() {
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

bool PrivateDisplay::start(QString* error, const QString& geometry) {
    _process.setProgram(QStringLiteral("Xvfb"));
    _process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"), geometry,
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                           QStringLiteral("+extension"), QStringLiteral("GLX")});
    _process.setStandardErrorFile(QProcess::nullDevice());
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _process.start();
    if (!_process.waitForStarted(10000)) {
        *error = QStringLiteral("Xvfb does not start: ") + _process.errorString();
        return false;
    }
    // Xvfb writes the display's number once it accepts clients.
    const QDeadlineTimer deadline(30000);
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired() &&
           _process.state() == QProcess::Running) {
        _process.waitForReadyRead(500);
        line += _process.readAllStandardOutput();
    }
    bool ok = false;
    const int number = line.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("Xvfb gave no display number");
        return false;
    }
    _name = QStringLiteral(":") + QString::number(number);
    return true;
}

void PrivateDisplay::useForThisProcess() const {
    qputenv("DISPLAY", _name.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XAUTHORITY");
}
