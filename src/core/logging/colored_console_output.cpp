#include "core/logging/colored_console_output.h"

#include <QRegularExpression>
#include <atomic>

#include "core/logging/app_logger.h"
#include "core/logging/app_logger_internal.h"

namespace {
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
    const auto m = tag.match(line);
    if (!m.hasMatch())
        return line;
    return QString::fromLatin1(colorForName(m.capturedView(1))) + line + QLatin1String(reset());
}

bool ColoredConsoleOutput::printLine(const QByteArray& utf8) {
    FILE* s = stream();
    QByteArray data = utf8;
    data.append('\n');
    const size_t written = std::fwrite(data.constData(), 1, size_t(data.size()), s);
    const bool ok = written == size_t(data.size()) && std::fflush(s) == 0;
    if (!ok)
        std::clearerr(s);
    return ok;
}

void ColoredConsoleOutput::output(const OutputEvent& event) {
    if (!logging_internal::consoleEnabled())
        return;
    const QByteArray color = colorFor(event.level);
    for (const QString& line : event.lines) {
        if (!printLine(color + line.toUtf8() + reset())) {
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
