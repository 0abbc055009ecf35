#pragma once

#include <QString>

// Registers the program with the desktop as a handler of its video file types
// (platform/file_association.h does the writing).
class FileAssociation {
public:
    // Synchronous, and safe off the UI thread. Never throws: a failure is
    // logged as the error "文件关联注册失败" on "UI" and gives false. A
    // second call with nothing changed writes no file. In test mode
    // (ZIRV_TEST_MODE set) nothing is written unless both XDG_DATA_HOME and
    // XDG_CONFIG_HOME are given.
    static bool registerAssociation();

    // The same for a given executable (tests use their own).
    static bool registerAssociation(const QString& executable);
};
