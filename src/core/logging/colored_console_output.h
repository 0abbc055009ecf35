#pragma once

#include <QString>
#include <cstdio>

#include "core/logging/log_event.h"

// Prints each line to standard output between the ANSI colour of its level and
// the reset sequence. Reads AppLogger's console switch; a failed print calls
// AppLogger::fallbackToFileOnly().
class ColoredConsoleOutput : public LogOutput {
public:
    void output(const OutputEvent& event) override;

    // ESC "[38;5;" number "m".
    static QByteArray colorFor(LogLevel level);
    static QByteArray colorForName(QStringView levelName);
    static const char* reset() { return "\x1b[0m"; }
    // For finished lines: coloured by the first "[level ]" tag, unchanged without one.
    static QString colorizeByLevelTag(const QString& line);

    // Prints one finished (already coloured or plain) line; false when printing failed.
    static bool printLine(const QByteArray& utf8);

    // Tests and benchmarks only: print to this stream instead of standard output
    // (nullptr restores standard output).
    static void setStreamForTesting(FILE* stream);
};
