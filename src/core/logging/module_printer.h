#pragma once

#include <QString>

#include "core/logging/log_event.h"

// Turns an event into the one log line:
// "2025-03-04 09:05:07.042 [info ] [Storage] message | error".
class ModulePrinter {
public:
    explicit ModulePrinter(QString module) : _module(std::move(module)) {}
    const QString& module() const { return _module; }
    QString format(const LogEvent& event) const;

    // The date and time frame: year unpadded, the rest two digits, milliseconds three.
    static QString formatTime(const QDateTime& time);

private:
    QString _module;
};
