#pragma once

#include <functional>

#include "core/logging/log_event.h"

// The console output first, then whatever daily-file output exists at the
// moment the line is written (none when the process has no file output).
class AppMultiOutput : public LogOutput {
public:
    AppMultiOutput(LogOutput* console, std::function<LogOutput*()> currentFile)
        : _console(console), _currentFile(std::move(currentFile)) {}
    void output(const OutputEvent& event) override {
        _console->output(event);
        if (LogOutput* file = _currentFile())
            file->output(event);
    }

private:
    LogOutput* _console;
    std::function<LogOutput*()> _currentFile;
};
