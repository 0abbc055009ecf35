#include "private_display.h"

#ifdef ZIRV_KEEP_GL_DRIVER
#include <dlfcn.h>
#endif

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
#ifdef ZIRV_KEEP_GL_DRIVER
    // Under the sanitizers: LeakSanitizer names the library of each block left
    // at exit, when Mesa has unloaded its driver (and LLVM with it), so their
    // blocks would come from no known library and escape their suppressions.
    // Loaded here first and never unloaded, the driver stays in the process.
    if (!dlopen(ZIRV_KEEP_GL_DRIVER, RTLD_NOW | RTLD_NODELETE))
        qWarning("cannot keep the OpenGL driver loaded: %s", dlerror());
#endif
}
