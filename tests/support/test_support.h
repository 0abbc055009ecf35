#pragma once

// Shared helpers of the test suite (the fake Emby server lives beside this file).

#include <QString>
#include <QStringList>

namespace zirv_test {

// Every path under `root`, `root` included, that others could read: a folder
// whose mode is not 0700, anything else not 0600 (symbolic links are skipped),
// each as its octal mode and path. `files` counts the entries that are no folder.
QStringList pathsOpenToOthers(const QString& root, int* files = nullptr);

}  // namespace zirv_test
