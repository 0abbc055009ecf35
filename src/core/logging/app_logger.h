#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <string>

enum class LogLevel { Trace, Debug, Info, Warning, Error, Fatal };

// One named module logger. Lines below info are dropped before formatting.
class Logger {
public:
    explicit Logger(QString module);

    const QString& module() const { return _module; }

    void log(LogLevel level, const QString& message, const QString& error = QString());
    void log(LogLevel level, const QString& message, const std::exception& error);
    void log(LogLevel level, const QString& message, const std::string& error);
    void log(LogLevel level, const QString& message, const char* error);

    template <typename E = QString>
    void trace(const QString& m, const E& e = E()) {
        log(LogLevel::Trace, m, e);
    }
    template <typename E = QString>
    void debug(const QString& m, const E& e = E()) {
        log(LogLevel::Debug, m, e);
    }
    template <typename E = QString>
    void info(const QString& m, const E& e = E()) {
        log(LogLevel::Info, m, e);
    }
    template <typename E = QString>
    void warning(const QString& m, const E& e = E()) {
        log(LogLevel::Warning, m, e);
    }
    template <typename E = QString>
    void error(const QString& m, const E& e = E()) {
        log(LogLevel::Error, m, e);
    }
    template <typename E = QString>
    void fatal(const QString& m, const E& e = E()) {
        log(LogLevel::Fatal, m, e);
    }

private:
    QString _module;
};

// Process-wide loggers and the switches of their console and daily-file outputs.
// The daily file gets warnings, errors, raw lines and a line after a quiet spell the
// moment they are logged, with every info line before them; the info lines of a burst
// reach it within a fraction of a second, at flush(), or when the process exits normally.
class AppLogger {
public:
    static Logger& general();
    static Logger& storage();
    static Logger& ui();
    static Logger& network();
    static Logger& api();
    static Logger& emby();
    static Logger& player();
    static Logger& danmaku();
    static Logger& resume();
    static Logger& getLogger(const QString& module);

    // Once per process: opens today's file in ZirvPaths::logs().
    static void init();
    static void setFileOutputEnabled(bool enabled);
    static void enableFileOutput();
    static void fallbackToFileOnly();
    // A finished line from elsewhere (player process, native host): sanitised, not reformatted.
    static void writeRawLine(const QString& line);
    // Hands every line held back to the file and flushes the console.
    static void flush();
    static std::optional<QString> getLogFilePath();
    static QString getLogDirectory();
    static QStringList getAllLogFiles();

    // Routes Qt's own qDebug/qWarning messages through the loggers.
    static void installQtMessageHandler();

    static bool isFileOutputEnabled();
    static bool isConsoleOutputEnabled();

    // Tests only: close the file output and forget all state (the loggers stay:
    // they hold nothing but their module name, and callers may keep references).
    static void resetForTesting();
    // Tests only: the clock that stamps events and dates the daily file
    // (an empty function restores the local wall clock).
    static void setClockForTesting(std::function<QDateTime()> clock);
};

// Gives a class a logger named after the class (pass the class name).
class LogMixin {
protected:
    explicit LogMixin(QString className) : _logModule(std::move(className)) {}
    Logger& logger() const;
    void logDebug(const QString& m) const { logger().debug(m); }
    void logInfo(const QString& m) const { logger().info(m); }
    template <typename E = QString>
    void logWarning(const QString& m, const E& e = E()) const {
        logger().warning(m, e);
    }
    template <typename E = QString>
    void logError(const QString& m, const E& e = E()) const {
        logger().error(m, e);
    }

private:
    QString _logModule;
    mutable Logger* _logger = nullptr;
};
