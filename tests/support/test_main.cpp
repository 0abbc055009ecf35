/*
 * Fills in environment defaults, keeping values already set, and prepares folders and logging as
 * the chosen Setup asks.
 */
#include "test_main.h"

#include "core/logging/app_logger.h"
#include "core/utils/zirv_paths.h"

namespace zirv_test {

void prepareEnvironment() {
    if (!qEnvironmentVariableIsSet("ZIRV_TEST_MODE"))
        qputenv("ZIRV_TEST_MODE", "true");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void prepareProcess(Setup setup) {
    if (setup == Setup::Nothing)
        return;
    // The paths come first because the logger is set up over them.
    ZirvPaths::init().ensureDirs();
    if (setup == Setup::PathsAndLogger)
        AppLogger::init();
}

}  // namespace zirv_test
