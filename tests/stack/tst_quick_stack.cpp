#include <QtQuickTest>

// Stack proof: Qt Quick and Qt Quick Test run headless (QT_QPA_PLATFORM=offscreen);
// the QML tests are in tests/stack/qml.
QUICK_TEST_MAIN(quick_stack)
