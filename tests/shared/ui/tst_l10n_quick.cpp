#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "support/test_main.h"

// The L10n singleton under a real engine, offscreen: the QML tests are in
// tests/shared/ui/qml.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

ZIRV_QUICK_TEST_MAIN(l10n)
