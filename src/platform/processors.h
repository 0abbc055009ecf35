#pragma once

#include <optional>

namespace platform {

// The number of processors the operating system reports as online; none when
// it cannot be read.
std::optional<int> processorCount();

// Whether a process with this id runs (or is a zombie of one that has not
// been reaped yet).
bool isProcessAlive(long long pid);

// This process's id.
long long currentProcessId();

}  // namespace platform
