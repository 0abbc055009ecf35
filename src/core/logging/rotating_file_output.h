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
// files. Every line is handed to the system in one write call as
// soon as it is logged (the file is opened unbuffered), so a crash of the
// process, for instance inside a media driver, never loses or cuts a line.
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
    void write(const QByteArray& data);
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
    bool _initialized = false;
    bool _enabled = true;
};
