#pragma once

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <cstdio>

#include "support/private_display.h"
#include "support/test_main.h"

namespace zirv_test {

// Whether a pixel is within `tolerance` of 0xRRGGBB in each channel (a
// software rasteriser scales and filters a little).
inline bool nearColour(QRgb pixel, unsigned expected, int tolerance = 48) {
    return qAbs(qRed(pixel) - int((expected >> 16) & 0xFF)) <= tolerance &&
           qAbs(qGreen(pixel) - int((expected >> 8) & 0xFF)) <= tolerance &&
           qAbs(qBlue(pixel) - int(expected & 0xFF)) <= tolerance;
}

}  // namespace zirv_test

// The main of a test that draws through OpenGL: a private Xvfb (the
// offscreen platform has no OpenGL context), the OpenGL scene graph chosen
// before the application, then the paths and the logger.
#define ZIRV_TEST_OPENGL_MAIN(TestObject)                                  \
    int main(int argc, char** argv) {                                      \
        zirv_test::prepareEnvironment();                                   \
        PrivateDisplay display;                                            \
        QString error;                                                     \
        if (!display.start(&error)) {                                      \
            std::fprintf(stderr, #TestObject ": %s\n", qPrintable(error)); \
            return 1;                                                      \
        }                                                                  \
        display.useForThisProcess();                                       \
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);        \
        QGuiApplication app(argc, argv);                                   \
        zirv_test::prepareProcess(zirv_test::Setup::PathsAndLogger);       \
        TestObject test;                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return QTest::qExec(&test, argc, argv);                            \
    }
