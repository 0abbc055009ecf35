#include <QtQuickTest>

#include "support/test_main.h"

// Stack proof: Qt Quick and Qt Quick Test run headless (QT_QPA_PLATFORM=offscreen);
// the QML tests are in tests/stack/qml.
ZIRV_QUICK_TEST_MAIN(quick_stack)
