#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/logging/app_logger.h"

// One call of a logger that passed the threshold.
struct LogEvent {
    LogLevel level = LogLevel::Info;
    QString message;
    QDateTime time;  // local time of the call
    QString error;   // empty: no error attached
};

// An event after the printer: the level and the finished line(s).
struct OutputEvent {
    LogLevel level = LogLevel::Info;
    QStringList lines;
};

// "trace", "debug", "info", "warning", "error" or "fatal".
QString logLevelName(LogLevel level);

// One stage of the output chain: sanitiser, then console and daily file.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void output(const OutputEvent& event) = 0;
};
