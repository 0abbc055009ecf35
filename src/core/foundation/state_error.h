#pragma once

#include <stdexcept>
#include <string>

// Raised when a process-wide instance is used before start-up created it.
class StateError : public std::logic_error {
public:
    explicit StateError(const std::string& message) : std::logic_error(message) {}
};
