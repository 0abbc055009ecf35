#include "platform/processors.h"

#include <signal.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

std::optional<int> processorCount() {
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (count < 0)
        return std::nullopt;
    return int(count);
}

bool isProcessAlive(long long pid) {
    if (pid <= 0)
        return false;
    // Signal 0 only checks: EPERM means it exists but belongs to someone else.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

long long currentProcessId() {
    return ::getpid();
}

}  // namespace platform
