#pragma once

#include <unistd.h>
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
        if (_file)
            std::fclose(_file);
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
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    QStringList linesContaining(const QString& part) const { return lines().filter(part); }

private:
    FILE* _file;
};

// Catches what is written to a file descriptor (standard error: 2, standard
// output: 1) while it lives; the descriptor is restored when it goes.
class FdCapture {
public:
    explicit FdCapture(int fd) : _fd(fd), _file(std::tmpfile()) {
        std::fflush(fd == 2 ? stderr : stdout);
        _saved = ::dup(fd);
        ::dup2(::fileno(_file), fd);
    }
    ~FdCapture() {
        restore();
        if (_file)
            std::fclose(_file);
    }
    FdCapture(const FdCapture&) = delete;
    FdCapture& operator=(const FdCapture&) = delete;

    void restore() {
        if (_saved < 0)
            return;
        std::fflush(_fd == 2 ? stderr : stdout);
        ::dup2(_saved, _fd);
        ::close(_saved);
        _saved = -1;
    }

    QString text() const {
        std::fflush(_fd == 2 ? stderr : stdout);
        QByteArray data;
        char buf[4096];
        std::rewind(_file);
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, _file)) > 0)
            data.append(buf, qsizetype(n));
        std::fseek(_file, 0, SEEK_END);
        return QString::fromUtf8(data);
    }

private:
    int _fd;
    FILE* _file;
    int _saved = -1;
};
