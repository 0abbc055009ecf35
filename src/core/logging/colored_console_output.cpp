/*
 * Turns finished log lines into coloured bytes and pushes each one to the console stream straight
 * away. output() looks at the console switch, builds each line in a buffer and writes it; after a
 * failed write it calls AppLogger::fallbackToFileOnly() and reads the switch again. printLine()
 * shares the stream and the writing step, but neither reads the switch nor triggers the fallback:
 * its caller gets false instead.
 */
#include "core/logging/colored_console_output.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>

#include "core/logging/app_logger.h"
#include "core/logging/app_logger_internal.h"

namespace {
// Null means standard output, resolved at each write; atomic so that the pointer can be swapped
// while another thread loads it.
std::atomic<FILE*> g_stream{nullptr};

FILE* stream() {
    FILE* s = g_stream.load(std::memory_order_relaxed);
    return s ? s : stdout;
}

QByteArray colorSequence(int number) {
    return QByteArray("\x1b[38;5;") + QByteArray::number(number) + 'm';
}
}  // namespace

QByteArray ColoredConsoleOutput::colorFor(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return colorSequence(245);
        case LogLevel::Debug:
            return colorSequence(33);
        case LogLevel::Info:
            return colorSequence(40);
        case LogLevel::Warning:
            return colorSequence(208);
        case LogLevel::Error:
            return colorSequence(196);
        case LogLevel::Fatal:
            return colorSequence(201);
    }
    // Reached only by a value outside the enum, since every level returns above.
    return colorSequence(15);
}

QByteArray ColoredConsoleOutput::colorForName(QStringView name) {
    if (name == u"trace")
        return colorFor(LogLevel::Trace);
    if (name == u"debug")
        return colorFor(LogLevel::Debug);
    if (name == u"info")
        return colorFor(LogLevel::Info);
    if (name == u"warning")
        return colorFor(LogLevel::Warning);
    if (name == u"error")
        return colorFor(LogLevel::Error);
    if (name == u"fatal")
        return colorFor(LogLevel::Fatal);
    return colorSequence(15);
}

QString ColoredConsoleOutput::colorizeByLevelTag(const QString& line) {
    // Case-sensitive: only the tags this system writes count.
    static const QRegularExpression tag(
        QStringLiteral(R"re(\[(trace|debug|info|warning|error|fatal)\s*\])re"));
    // The padding sits outside the group, so "[info ]" captures "info", which colorForName()
    // compares exactly; a tag such as "[Storage]" is passed over.
    const auto m = tag.match(line);
    if (!m.hasMatch())
        return line;
    return QString::fromLatin1(colorForName(m.capturedView(1))) + line + QLatin1String(reset());
}

namespace {
// Writes the bytes and the line break and hands them to the system at once.
bool writeLine(FILE* s, const char* data, size_t size) {
    // The flush is part of the check: a buffered stream may accept the bytes and fail only when
    // they are handed on.
    const bool ok = std::fwrite(data, 1, size, s) == size && std::fflush(s) == 0;
    if (!ok)
        std::clearerr(s);
    return ok;
}

// The colour, the line in UTF-8, the reset sequence and the line break, built on the
// stack for a line of usual length: no allocation per line.
using LineBuffer = QVarLengthArray<char, 1024>;
void colouredLine(LineBuffer& buffer, LogLevel level, QStringView line) {
    // Never destroyed: lines logged while static objects are torn down at exit print too.
    static const auto* colours = new std::array<QByteArray, 6>{
        ColoredConsoleOutput::colorFor(LogLevel::Trace),
        ColoredConsoleOutput::colorFor(LogLevel::Debug),
        ColoredConsoleOutput::colorFor(LogLevel::Info),
        ColoredConsoleOutput::colorFor(LogLevel::Warning),
        ColoredConsoleOutput::colorFor(LogLevel::Error),
        ColoredConsoleOutput::colorFor(LogLevel::Fatal),
    };
    const auto index = size_t(level);
    // The level is the index, so the array must keep the enum's order; a value outside the enum
    // takes the colour of Info.
    const QByteArray& colour = (*colours)[index < colours->size() ? index : size_t(LogLevel::Info)];
    const QLatin1String reset(ColoredConsoleOutput::reset());
    // Sized for the worst case and cut at the end to what was written: ten ASCII characters at
    // Info reserve 10 + 30 + 4 + 1 = 45 bytes and use 25.
    buffer.resize(colour.size() + logging_internal::utf8Space(line.size()) + reset.size() + 1);
    char* out = buffer.data();
    out = std::copy(colour.begin(), colour.end(), out);
    out = logging_internal::appendUtf8(out, line);
    out = std::copy(reset.begin(), reset.end(), out);
    *out++ = '\n';
    buffer.resize(out - buffer.constData());
}
}  // namespace

bool ColoredConsoleOutput::printLine(const QByteArray& utf8) {
    QByteArray data = utf8;
    data.append('\n');
    return writeLine(stream(), data.constData(), size_t(data.size()));
}

void ColoredConsoleOutput::output(const OutputEvent& event) {
    if (!logging_internal::consoleEnabled())
        return;
    // An event without lines prints nothing here, and a line that failed is not tried again.
    for (const QString& line : event.lines) {
        LineBuffer data;
        colouredLine(data, event.level, line);
        if (!writeLine(stream(), data.constData(), size_t(data.size()))) {
            AppLogger::fallbackToFileOnly();
            // The switch is off now: the remaining lines are not printed either.
            if (!logging_internal::consoleEnabled())
                return;
        }
    }
}

void ColoredConsoleOutput::setStreamForTesting(FILE* s) {
    g_stream.store(s);
}
