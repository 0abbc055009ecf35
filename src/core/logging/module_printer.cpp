/*
 * Builds the single text line for an event: time, padded level, module, message and, when there is
 * one, the error. format() and formatTime() share appendTime(), which for four-digit years writes
 * the digits straight into the string's own memory. Nothing is split or escaped, so line breaks in
 * a message stay in the result.
 */
#include "core/logging/module_printer.h"

#include <cstdio>

namespace {

QLatin1String levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return QLatin1String("trace");
        case LogLevel::Debug:
            return QLatin1String("debug");
        case LogLevel::Info:
            return QLatin1String("info");
        case LogLevel::Warning:
            return QLatin1String("warning");
        case LogLevel::Error:
            return QLatin1String("error");
        case LogLevel::Fatal:
            return QLatin1String("fatal");
    }
    return QLatin1String("info");
}

// Writes `value` as `width` digits (0 <= value < 10^width).
char16_t* digits(char16_t* out, int value, int width) {
    // Fills from the right: 42 at width 3 writes 2, 4, 0 and reads "042".
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// The level as its tag shows it: padded to five characters ("info" is the one shorter).
QLatin1String paddedLevelName(LogLevel level) {
    const QLatin1String name = levelName(level);
    // A longer name is not cut: "warning" keeps its seven characters.
    return name.size() < 5 ? QLatin1String("info ") : name;
}

// Appends the time frame; hot path of every line, so digits are written by hand.
void appendTime(QString& line, const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    const int year = d.year();
    // The code below has room for exactly four year digits; an invalid date, whose year is 0, is
    // also formatted here.
    if (year < 1000 || year > 9999) {
        char buf[40];
        const int n = std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d.%03d", year,
                                    d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
        line += QLatin1String(buf, n);
        return;
    }
    const qsizetype start = line.size();
    // 17 digits and 6 separators make 23. resize() leaves the new characters unset, so each of
    // them must be written below.
    line.resize(start + 23);
    char16_t* out = reinterpret_cast<char16_t*>(line.data()) + start;
    out = digits(out, year, 4);
    *out++ = u'-';
    out = digits(out, d.month(), 2);
    *out++ = u'-';
    out = digits(out, d.day(), 2);
    *out++ = u' ';
    out = digits(out, t.hour(), 2);
    *out++ = u':';
    out = digits(out, t.minute(), 2);
    *out++ = u':';
    out = digits(out, t.second(), 2);
    *out++ = u'.';
    digits(out, t.msec(), 3);
}

}  // namespace

QString logLevelName(LogLevel level) {
    return levelName(level);
}

QString ModulePrinter::formatTime(const QDateTime& time) {
    QString text;
    appendTime(text, time);
    return text;
}

QString ModulePrinter::format(const LogEvent& event) const {
    QString line;
    // With a four-digit year the fixed parts take at most 23 + 2 + 7 + 3 + 2 + 3 = 40 characters,
    // so the appends need no reallocation.
    line.reserve(48 + _module.size() + event.message.size() + event.error.size());
    appendTime(line, event.time);
    line += QLatin1String(" [");
    line += paddedLevelName(event.level);
    line += QLatin1String("] [");
    line += _module;
    line += QLatin1String("] ");
    line += event.message;
    if (!event.error.isEmpty()) {
        line += QLatin1String(" | ");
        line += event.error;
    }
    return line;
}
