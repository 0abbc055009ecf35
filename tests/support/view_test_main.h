#pragma once

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

#include "support/test_main.h"

namespace zirv_test {

// Frees the textures of the pictures that the last Quick window left behind.
//
// On the offscreen platform Qt Quick draws with its software scene graph. In
// Qt 6.4 its render context keeps the texture of each picture it drew until
// that picture leaves the picture cache, and then frees it only at the end of
// a frame: its invalidate() leaves the textures alone. The cache lets go of
// the pictures of a window when that window is destroyed, after its last
// frame, or later still for the items the QML engine deletes, so those
// textures would wait for a frame that never comes. An empty window purges
// the cache and draws one frame, which frees them.
inline void freeTexturesOfTheLastWindow() {
    QQuickWindow blank;
    blank.resize(1, 1);
    blank.releaseResources();
    (void)blank.grabWindow();
}

}  // namespace zirv_test

// The main of a test that shows Quick windows on the offscreen platform: as
// ZIRV_TEST_GUI_MAIN, and once the test object has gone with its windows,
// the frame that frees the textures they left.
#define ZIRV_TEST_VIEW_MAIN(TestObject, ...)                      \
    int main(int argc, char** argv) {                             \
        QTest::Internal::callInitMain<TestObject>();              \
        zirv_test::prepareEnvironment();                          \
        QTEST_QAPP_SETUP(QGuiApplication)                         \
        zirv_test::prepareProcess(zirv_test::Setup{__VA_ARGS__}); \
        int code = 0;                                             \
        {                                                         \
            TestObject test;                                      \
            QTEST_SET_MAIN_SOURCE_PATH                            \
            code = QTest::qExec(&test, argc, argv);               \
        }                                                         \
        zirv_test::freeTexturesOfTheLastWindow();                 \
        return code;                                              \
    }
