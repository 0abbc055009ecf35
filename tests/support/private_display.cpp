#include "private_display.h"

bool PrivateDisplay::start(QString* error, const QString& geometry) {
    _server.process().setStandardErrorFile(QProcess::nullDevice());
    if (!_server.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), geometry, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
             QStringLiteral("+extension"), QStringLiteral("GLX")},
            error))
        return false;
    // Xvfb writes the display's number once it accepts clients.
    bool ok = false;
    const int number = _server.firstLine().trimmed().toInt(&ok);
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
