#pragma once

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/logging/log_event.h"

// Appends lines to "zirv.<yyyy-MM-dd>.log" in the log folder, rolls over to a
// new file at the first write of a new day and keeps only the newest five log
// files. By default every line is handed to the system in one write call as
// soon as it is logged (the file is opened unbuffered), so a crash of the
// process, for instance inside a media driver, never loses or cuts a line.
//
// Buffered (setBuffered), info lines wait in memory until writePending(), flush(),
// disable(), the roll-over, the end of the output or a full buffer hands them over,
// whole lines in one write call; a warning, an error or a raw line takes every waiting
// line with it at once. The owner writes the waiting lines on a short timer (and
// at once for a line that follows a quiet spell).
class RotatingFileOutput : public LogOutput {
public:
    using FolderSource = std::function<QString()>;
    using DateSource = std::function<QDate()>;

    static constexpr int kKeptFiles = 5;

    // folder: the log folder, asked by init() (default the process's log folder, see
    // setDefaultFolderSource(), whose state error reaches the caller); today: the local
    // date (default the clock).
    explicit RotatingFileOutput(FolderSource folder = {}, DateSource today = {});
    ~RotatingFileOutput() override;

    // The process's log folder, announced by the data-folder paths when they are created
    // (this layer sits below them). Until then the default folder throws StateError.
    static void setDefaultFolderSource(FolderSource folder);

    void init();
    void output(const OutputEvent& event) override;
    void writeRawLine(const QString& line);
    void enable();
    void disable();
    void flush();

    void setBuffered(bool buffered);
    bool isBuffered() const { return _buffered; }
    // Lines of a buffered output that the system has not been given yet.
    bool hasPending() const { return !_pending.isEmpty(); }
    // Hands the waiting lines to the system (no flush of the device beyond that).
    void writePending();

    // A buffered output writes its waiting lines once this much is held.
    static constexpr qsizetype kBufferLimit = 16 * 1024;

    std::optional<QString> getLogFilePath() const;
    QString getLogDirectory() const;
    QStringList getAllLogFiles() const;

    bool isEnabled() const { return _enabled; }
    bool isInitialized() const { return _initialized; }

    // "zirv.2025-03-04.log".
    static QString fileNameFor(const QDate& date);
    // A file name of this system's logs: contains "zirv." and ends in ".log".
    static bool isLogFileName(const QString& name);

private:
    // rollOver: first move to a new day's file when the day has changed (waiting
    // lines are written without: they belong to the file they were logged for).
    void write(const QByteArray& data, bool rollOver);
    // Appends the lines, each with its line break, in UTF-8.
    void append(QByteArray& out, const QStringList& lines) const;
    bool ready() const { return _enabled && _initialized && _sink; }
    void openCurrentFile();  // throws std::runtime_error on input/output failures
    void cleanUp() const;
    static QString dateText(const QDate& date);

    FolderSource _folderSource;
    DateSource _today;
    std::optional<QString> _currentFile;
    std::optional<QString> _logFolder;
    std::unique_ptr<QFile> _sink;
    QString _currentDate;
    QDate _currentDay;
    QByteArray _pending;  // buffered lines not yet written, all logged on _currentDay
    bool _initialized = false;
    bool _enabled = true;
    bool _buffered = false;
};
