#pragma once

// Shared between AppLogger and its outputs; not for other callers.
namespace logging_internal {
bool consoleEnabled();
}
