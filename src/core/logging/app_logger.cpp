#include "core/logging/app_logger.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/foundation/date_time.h"
#include "core/logging/app_logger_internal.h"
#include "core/logging/app_multi_output.h"
#include "core/logging/colored_console_output.h"
#include "core/logging/module_printer.h"
#include "core/logging/rotating_file_output.h"
#include "core/logging/sanitizing_output.h"

namespace {

// Process-wide state. Never destroyed, so that lines logged while static objects
// are torn down at exit still find it.
struct State {
    // Recursive: the console output calls fallbackToFileOnly() while a line is written.
    std::recursive_mutex mutex;
    std::map<QString, std::unique_ptr<Logger>> loggers;
    std::unique_ptr<RotatingFileOutput> file;
    bool initialised = false;
    bool fileSwitch = true;
    std::atomic<bool> consoleSwitch{true};
    std::function<QDateTime()> clock;

    ColoredConsoleOutput console;
    AppMultiOutput multi{&console, [this]() -> LogOutput* { return file.get(); }};
    SanitizingOutput sanitizing{&multi};

    QDateTime now() const { return clock ? clock() : currentLocalDateTime(); }
    // The local day, looked up again only once its midnight has passed (the file output asks
    // on every write). Called with the mutex held.
    QDate today() {
        if (clock)
            return clock().date();
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        if (ms >= nextMidnightMs || ms < dayStartMs) {
            const QDateTime local = currentLocalDateTime();
            day = local.date();
            dayStartMs = local.toMSecsSinceEpoch() - local.time().msecsSinceStartOfDay();
            // A zone change within the day moves midnight; the next hour's check catches it.
            nextMidnightMs = std::min(dayStartMs + 86'400'000, ms + 3'600'000);
        }
        return day;
    }
    QDate day;
    qint64 dayStartMs = 0;
    qint64 nextMidnightMs = 0;

    // The file holds info lines back for at most this long (warnings and errors go at once).
    static constexpr std::chrono::milliseconds kFlushDelay{100};
    // A line this long after the one before it is no part of a burst: it goes at once,
    // as a line used to, so that an isolated line reaches readers of the file (and
    // survives a crash) without a wait.
    static constexpr std::chrono::milliseconds kQuietGap{20};
    std::chrono::steady_clock::time_point lastLine;
    // Waits for the file's first held line and writes what is held kFlushDelay later.
    std::condition_variable_any flushWake;
    bool flushArmed = false;
    bool flusherStarted = false;
    // Set once the process has begun to exit: every later line is written at once.
    bool exiting = false;

    // Called with the mutex held after a line went to the file.
    void lineWritten() {
        const auto now = std::chrono::steady_clock::now();
        const bool quiet = now - lastLine >= kQuietGap;
        lastLine = now;
        if (!file || !file->hasPending())
            return;
        if (quiet) {
            file->writePending();
            return;
        }
        if (flushArmed)
            return;
        flushArmed = true;
        if (!flusherStarted) {
            flusherStarted = true;
            // Never joined: the state outlives main() and the thread with it.
            std::thread([this] { runFlusher(); }).detach();
        }
        flushWake.notify_one();
    }
    void runFlusher() {
        std::unique_lock lock(mutex);
        for (;;) {
            flushWake.wait(lock, [this] { return flushArmed; });
            const auto due = std::chrono::steady_clock::now() + kFlushDelay;
            while (std::chrono::steady_clock::now() < due)
                flushWake.wait_until(lock, due);
            flushArmed = false;
            if (file)
                file->writePending();
        }
    }
};

State& state() {
    static State* s = new State;
    return *s;
}

// A crash-free exit loses no held line: what the file holds goes when exit() runs, and
// lines logged later (by static objects torn down) are written at once.
void writeHeldLinesAtExit() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.exiting = true;
    if (s.file)
        s.file->setBuffered(false);
}

void printToStdout(const QString& text) {
    const QByteArray utf8 = text.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

namespace logging_internal {
bool consoleEnabled() {
    return state().consoleSwitch.load(std::memory_order_relaxed);
}
}  // namespace logging_internal

// ---- Logger ----------------------------------------------------------------

Logger::Logger(QString module) : _module(std::move(module)) {}

void Logger::log(LogLevel level, const QString& message, const QString& error) {
    // The info threshold: one comparison, nothing formatted.
    if (level < LogLevel::Info)
        return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    const LogEvent event{level, message, s.now(), error};
    const QString line = ModulePrinter(_module).format(event);
    // A line logged while this thread is writing one (a Qt warning raised by the
    // file output, say) must not re-enter the outputs half-way: it goes to
    // standard error, masked.
    static thread_local bool writing = false;
    if (writing) {
        const QByteArray utf8 = SanitizingOutput::sanitize(line).toUtf8() + '\n';
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
        return;
    }
    struct Writing {
        Writing() { writing = true; }
        ~Writing() { writing = false; }
    } guard;
    s.sanitizing.output(OutputEvent{level, {line}});
    s.lineWritten();
}

void Logger::log(LogLevel level, const QString& message, const std::exception& error) {
    if (level < LogLevel::Info)
        return;
    log(level, message, QString::fromUtf8(error.what()));
}

void Logger::log(LogLevel level, const QString& message, const std::string& error) {
    if (level < LogLevel::Info)
        return;
    log(level, message, QString::fromStdString(error));
}

void Logger::log(LogLevel level, const QString& message, const char* error) {
    if (level < LogLevel::Info)
        return;
    log(level, message, error ? QString::fromUtf8(error) : QString());
}

// ---- AppLogger -------------------------------------------------------------

Logger& AppLogger::getLogger(const QString& module) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.loggers.find(module);
    if (it == s.loggers.end())
        it = s.loggers.emplace(module, std::make_unique<Logger>(module)).first;
    return *it->second;
}

Logger& AppLogger::general() {
    static Logger& l = getLogger(QStringLiteral("General"));
    return l;
}
Logger& AppLogger::storage() {
    static Logger& l = getLogger(QStringLiteral("Storage"));
    return l;
}
Logger& AppLogger::ui() {
    static Logger& l = getLogger(QStringLiteral("UI"));
    return l;
}
Logger& AppLogger::network() {
    static Logger& l = getLogger(QStringLiteral("Network"));
    return l;
}
Logger& AppLogger::api() {
    static Logger& l = getLogger(QStringLiteral("API"));
    return l;
}
Logger& AppLogger::emby() {
    static Logger& l = getLogger(QStringLiteral("Emby"));
    return l;
}
Logger& AppLogger::player() {
    static Logger& l = getLogger(QStringLiteral("Player"));
    return l;
}
Logger& AppLogger::danmaku() {
    static Logger& l = getLogger(QStringLiteral("Danmaku"));
    return l;
}
Logger& AppLogger::resume() {
    static Logger& l = getLogger(QStringLiteral("Resume"));
    return l;
}

void AppLogger::init() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.initialised)
        return;
    try {
        auto file = std::make_unique<RotatingFileOutput>(RotatingFileOutput::FolderSource{},
                                                         [] { return state().today(); });
        // Input/output failures are handled (and reported) by the output itself.
        // With file output switched off beforehand (a player window) no file is
        // made at all; enabling it later opens today's file then.
        if (s.fileSwitch)
            file->init();
        else
            file->disable();
        file->setBuffered(!s.exiting);
        s.file = std::move(file);
    } catch (const std::exception& e) {
        printToStdout(QStringLiteral("日志文件初始化失败: ") + QString::fromUtf8(e.what()));
        s.file.reset();
    }
    s.initialised = true;
    static const bool hooked = std::atexit(writeHeldLinesAtExit) == 0;
    Q_UNUSED(hooked);
}

void AppLogger::setFileOutputEnabled(bool enabled) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.fileSwitch = enabled;
    if (!s.file)
        return;
    if (!enabled) {
        s.file->disable();
        return;
    }
    try {
        s.file->enable();
    } catch (const std::exception& e) {
        printToStdout(QStringLiteral("日志文件初始化失败: ") + QString::fromUtf8(e.what()));
    }
}

void AppLogger::enableFileOutput() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.fileSwitch)
        setFileOutputEnabled(true);
}

void AppLogger::fallbackToFileOnly() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    enableFileOutput();
    s.consoleSwitch = false;
}

void AppLogger::writeRawLine(const QString& line) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Lines from a player process or the native host are masked like every other line
    // (a relayed line may carry what the other process did not mask) and lose the
    // colour codes of the console they were printed for; never filtered or reformatted.
    static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*m"));
    QString plain = line;
    plain.remove(colour);
    const QString masked = SanitizingOutput::sanitize(plain);
    if (s.file)
        s.file->writeRawLine(masked);
    if (s.consoleSwitch) {
        if (!ColoredConsoleOutput::printLine(
                ColoredConsoleOutput::colorizeByLevelTag(masked).toUtf8()))
            fallbackToFileOnly();
    }
}

void AppLogger::flush() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file)
        s.file->flush();
    std::fflush(stdout);
}

std::optional<QString> AppLogger::getLogFilePath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.file ? s.file->getLogFilePath() : std::nullopt;
}

QString AppLogger::getLogDirectory() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.file ? s.file->getLogDirectory() : QString();
}

QStringList AppLogger::getAllLogFiles() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.file ? s.file->getAllLogFiles() : QStringList();
}

bool AppLogger::isFileOutputEnabled() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.fileSwitch;
}

bool AppLogger::isConsoleOutputEnabled() {
    return state().consoleSwitch;
}

namespace {

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // A message raised while a line is being logged would come back here.
    static thread_local bool inside = false;
    if (inside) {
        const QByteArray utf8 = SanitizingOutput::sanitize(message).toUtf8() + '\n';
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
        return;
    }
    inside = true;
    LogLevel level = LogLevel::Info;
    switch (type) {
        case QtDebugMsg:
            level = LogLevel::Debug;
            break;
        case QtInfoMsg:
            level = LogLevel::Info;
            break;
        case QtWarningMsg:
            level = LogLevel::Warning;
            break;
        case QtCriticalMsg:
            level = LogLevel::Error;
            break;
        case QtFatalMsg:
            level = LogLevel::Fatal;
            break;
    }
    QString text = message;
    if (context.category && std::strcmp(context.category, "default") != 0)
        text = QString::fromUtf8(context.category) + QStringLiteral(": ") + message;
    AppLogger::getLogger(QStringLiteral("Qt")).log(level, text);
    if (type == QtFatalMsg)
        AppLogger::flush();  // Qt aborts right after this
    inside = false;
}

}  // namespace

void AppLogger::installQtMessageHandler() {
    qInstallMessageHandler(qtMessageHandler);
}

void AppLogger::resetForTesting() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    s.initialised = false;
    s.fileSwitch = true;
    s.consoleSwitch = true;
}

void AppLogger::setClockForTesting(std::function<QDateTime()> clock) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.clock = std::move(clock);
}

// ---- LogMixin --------------------------------------------------------------

Logger& LogMixin::logger() const {
    if (!_logger)
        _logger = &AppLogger::getLogger(_logModule);
    return *_logger;
}
