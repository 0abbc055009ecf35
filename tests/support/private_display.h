#pragma once

#include <QString>

#include "owned_child.h"

// A private X server (Xvfb with GLX, drawn by Mesa in software) for the tests
// and benchmarks that need a real OpenGL context: the offscreen platform has
// none. It picks a free display itself and ends with its owner (or with the
// process, should the owner never get to end it).
class PrivateDisplay {
public:
    // Starts the server; false with the reason in `error`.
    bool start(QString* error, const QString& geometry = QStringLiteral("1920x1080x24"));
    // ":<n>"
    QString name() const { return _name; }

    // Points this process's Qt at the server (DISPLAY, the xcb platform and
    // software OpenGL); call before the application object exists.
    void useForThisProcess() const;

private:
    OwnedChild _server;
    QString _name;
};
