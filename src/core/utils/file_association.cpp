#include "core/utils/file_association.h"

#include <exception>

#include "core/logging/app_logger.h"
#include "platform/executable.h"
#include "platform/file_association.h"

bool FileAssociation::registerAssociation() {
    // A test run registers only into the private XDG homes it was given, never
    // into the desktop of the developer who runs the tests.
    if (qEnvironmentVariableIsSet("ZIRV_TEST_MODE") &&
        (qEnvironmentVariableIsEmpty("XDG_DATA_HOME") ||
         qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")))
        return true;
    return registerAssociation(platform::executablePath());
}

bool FileAssociation::registerAssociation(const QString& executable) {
    try {
        if (executable.isEmpty())
            throw platform::FileAssociationError("the path of the executable is unknown");
        platform::FileAssociationWriter::write(executable,
                                               platform::FileAssociationWriter::userPaths());
        return true;
    } catch (const std::exception& error) {
        AppLogger::ui().error(QStringLiteral("文件关联注册失败"), error);
    } catch (...) {
        AppLogger::ui().error(QStringLiteral("文件关联注册失败"), QStringLiteral("unknown error"));
    }
    return false;
}
