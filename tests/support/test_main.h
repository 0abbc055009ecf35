#pragma once

#include <QCoreApplication>
#include <QTest>

// The main of every test binary. Before the application object exists it
// gives the process what ctest gives it, so a binary run by hand behaves the
// same: ZIRV_TEST_MODE (the data folder is then a fresh temporary one, never
// the user's own) and QT_QPA_PLATFORM=offscreen, each when unset. After it,
// it sets up what the test asks for:
//
//     ZIRV_TEST_MAIN(TestTvApi, zirv_test::Setup::PathsAndLogger)
//
// ZIRV_TEST_GUI_MAIN runs the test under a QGuiApplication (the test file
// includes <QGuiApplication>); ZIRV_QUICK_TEST_MAIN stands for
// QUICK_TEST_MAIN.
namespace zirv_test {

enum class Setup {
    Nothing,
    // ZirvPaths initialised and its folders made.
    Paths,
    // The paths, and the logger over them.
    PathsAndLogger,
};

void prepareEnvironment();
void prepareProcess(Setup setup);

}  // namespace zirv_test

#define ZIRV_TEST_MAIN_WITH_APP(App, TestObject, ...)                                     \
    QTEST_MAIN_WRAPPER(TestObject, zirv_test::prepareEnvironment(); QTEST_QAPP_SETUP(App) \
                           zirv_test::prepareProcess(zirv_test::Setup{__VA_ARGS__});)

#define ZIRV_TEST_MAIN(TestObject, ...) \
    ZIRV_TEST_MAIN_WITH_APP(QCoreApplication, TestObject __VA_OPT__(, ) __VA_ARGS__)

#define ZIRV_TEST_GUI_MAIN(TestObject, ...) \
    ZIRV_TEST_MAIN_WITH_APP(QGuiApplication, TestObject __VA_OPT__(, ) __VA_ARGS__)

#define ZIRV_QUICK_TEST_MAIN(name)                                        \
    int main(int argc, char** argv) {                                     \
        zirv_test::prepareEnvironment();                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                        \
        return quick_test_main(argc, argv, #name, QUICK_TEST_SOURCE_DIR); \
    }
