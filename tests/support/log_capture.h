#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "core/logging/colored_console_output.h"

// Catches what the loggers print to the console while it lives, without the
// colour sequences. Standard output is restored when it goes.
class LogCapture {
public:
    LogCapture() : _file(std::tmpfile()) { ColoredConsoleOutput::setStreamForTesting(_file); }
    ~LogCapture() {
        ColoredConsoleOutput::setStreamForTesting(nullptr);
        if (_file) std::fclose(_file);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything printed so far, colour sequences included.
    QByteArray raw() const {
        std::fflush(_file);
        const long end = std::ftell(_file);
        QByteArray data(end, '\0');
        std::rewind(_file);
        const size_t n = std::fread(data.data(), 1, size_t(end), _file);
        data.resize(qsizetype(n));
        std::fseek(_file, 0, SEEK_END);
        return data;
    }

    QStringList lines() const {
        static const QRegularExpression ansi(QStringLiteral("\x1b\\[[0-9;]*m"));
        QString text = QString::fromUtf8(raw());
        text.remove(ansi);
        QStringList out = text.split(QLatin1Char('\n'));
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }

    QStringList linesContaining(const QString& part) const { return lines().filter(part); }

private:
    FILE* _file;
};
