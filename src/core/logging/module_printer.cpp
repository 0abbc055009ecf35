#include "core/logging/module_printer.h"

#include <cstdio>

QString logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return QStringLiteral("trace");
        case LogLevel::Debug:
            return QStringLiteral("debug");
        case LogLevel::Info:
            return QStringLiteral("info");
        case LogLevel::Warning:
            return QStringLiteral("warning");
        case LogLevel::Error:
            return QStringLiteral("error");
        case LogLevel::Fatal:
            return QStringLiteral("fatal");
    }
    return QStringLiteral("info");
}

QString ModulePrinter::formatTime(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    // Hot path of every line: digits written by hand, no arg() parsing.
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d.%03d", d.year(),
                                d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
    return QString::fromLatin1(buf, n);
}

QString ModulePrinter::format(const LogEvent& event) const {
    QString line;
    line.reserve(48 + _module.size() + event.message.size() + event.error.size());
    line += formatTime(event.time);
    line += QStringLiteral(" [");
    line += logLevelName(event.level).leftJustified(5, QLatin1Char(' '));
    line += QStringLiteral("] [");
    line += _module;
    line += QStringLiteral("] ");
    line += event.message;
    if (!event.error.isEmpty()) {
        line += QStringLiteral(" | ");
        line += event.error;
    }
    return line;
}
