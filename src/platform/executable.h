#pragma once

#include <QString>

namespace platform {

// The folder of the running executable: its fully resolved path with the last
// component removed. Works before any QCoreApplication exists.
QString executableDir();

// The fully resolved path of the running executable itself (empty when it
// cannot be found out).
QString executablePath();

// Tests only: make executableDir() answer `dir` (an empty text restores the real one).
void setExecutableDirForTesting(const QString& dir);

}  // namespace platform
