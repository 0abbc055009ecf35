/*
 * Writes log lines to one file per day and deletes the oldest files beyond the kept number. init()
 * opens the file, and output() and writeRawLine() then pass lines to write(), directly or by way
 * of _pending, which must always go out before any newer line. A failed write is reported on
 * standard error and closes the output, after which ready() is false and lines are dropped. Only
 * the default folder source has a lock; calls on one object have to be serialised by its owner.
 */
#include "core/logging/rotating_file_output.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "core/foundation/state_error.h"
#include "core/logging/app_logger_internal.h"
#include "platform/data_folder.h"

namespace {

std::mutex& defaultFolderMutex() {
    static std::mutex m;
    return m;
}

RotatingFileOutput::FolderSource& defaultFolderSource() {
    static RotatingFileOutput::FolderSource source;
    return source;
}

QString defaultFolder() {
    RotatingFileOutput::FolderSource source;
    {
        // Only the copy is made under the lock; the source runs after its release, so it may take
        // its time or set a new default without a deadlock.
        std::lock_guard lock(defaultFolderMutex());
        source = defaultFolderSource();
    }
    if (!source)
        throw StateError("ZirvPaths not initialized. Call ZirvPaths.init() first.");
    return source();
}

void toStandardError(const QString& text) {
    const QByteArray utf8 = text.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

RotatingFileOutput::RotatingFileOutput(FolderSource folder, DateSource today)
    : _folderSource(std::move(folder)), _today(std::move(today)) {
    if (!_folderSource)
        _folderSource = defaultFolder;
    if (!_today)
        _today = [] { return QDate::currentDate(); };
}

void RotatingFileOutput::setDefaultFolderSource(FolderSource folder) {
    std::lock_guard lock(defaultFolderMutex());
    defaultFolderSource() = std::move(folder);
}

RotatingFileOutput::~RotatingFileOutput() {
    // Must come before the close: the waiting lines need the open sink.
    writePending();
    if (_sink)
        _sink->close();
}

QString RotatingFileOutput::dateText(const QDate& date) {
    char buf[24];
    const int n =
        std::snprintf(buf, sizeof buf, "%d-%02d-%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(buf, n);
}

QString RotatingFileOutput::fileNameFor(const QDate& date) {
    return QStringLiteral("zirv.") + dateText(date) + QStringLiteral(".log");
}

bool RotatingFileOutput::isLogFileName(const QString& name) {
    // The prefix may stand anywhere, so "old-zirv.1.log" counts as well and can be removed by
    // cleanUp().
    return name.endsWith(QLatin1String(".log")) && name.contains(QLatin1String("zirv."));
}

void RotatingFileOutput::openCurrentFile() {
    // Needs _logFolder and _currentDate set by the caller. _sink and _currentFile change only
    // after a successful open.
    const QString path =
        *_logFolder + QStringLiteral("/zirv.") + _currentDate + QStringLiteral(".log");
    auto file = std::make_unique<QFile>(path);
    // Unbuffered: each line reaches the system in one write(2) on an O_APPEND file,
    // so lines stay whole even when another process appends to the same file.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, file->errorString()).toStdString());
    }
    // Today's file may come from an older build that left it readable to others.
    platform::makePrivate(path);
    _sink = std::move(file);
    _currentFile = path;
}

void RotatingFileOutput::init() {
    // A failed attempt leaves the flag false, so calling init() again makes a new one.
    if (_initialized)
        return;
    // The state error of an uninitialised data folder is not ours to handle.
    const QString folder = _folderSource();
    try {
        _logFolder = folder;
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create the log folder " + folder.toStdString());
        _currentDay = _today();
        _currentDate = dateText(_currentDay);
        openCurrentFile();
        _initialized = true;
        cleanUp();
    } catch (const std::exception& e) {
        toStandardError(QStringLiteral("日志文件初始化失败: ") + QString::fromUtf8(e.what()));
        _initialized = false;
        _sink.reset();
        _currentFile.reset();
    }
}

void RotatingFileOutput::append(QByteArray& out, const QStringList& lines) const {
    if (lines.isEmpty()) {
        out.append('\n');  // an event without lines is one empty line, as lines joined
        return;
    }
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 1;
    const qsizetype start = out.size();
    // Reserves three bytes per UTF-16 unit, then cuts to the real end: "ab" and its break reserve
    // 9 bytes and keep 3.
    out.resize(start + logging_internal::utf8Space(size));
    char* end = out.data() + start;
    for (const QString& line : lines) {
        end = logging_internal::appendUtf8(end, line);
        *end++ = '\n';
    }
    out.truncate(end - out.constData());
}

void RotatingFileOutput::output(const OutputEvent& event) {
    if (!ready())
        return;
    if (!_buffered) {
        QByteArray data;
        append(data, event.lines);
        write(data, true);
        return;
    }
    // Waiting lines belong to the day they were logged on: at the first line of a
    // new day they go to the day's file before the output rolls over.
    const QDate today = _today();
    if (today != _currentDay) {
        writePending();
        // The write of the waiting lines may have failed and dropped the sink, which the roll-over
        // would then use.
        if (!ready())
            return;
        // Empty data only moves to the new day's file, so that the line appended below waits for
        // the right one.
        write(QByteArray(), true);
        if (!ready())
            return;
    }
    append(_pending, event.lines);
    // Relies on the enum's order: Warning, Error and Fatal go out at once. The size is checked
    // after appending, so the buffer may pass the limit by one event.
    if (event.level >= LogLevel::Warning || _pending.size() >= kBufferLimit)
        writePending();
}

void RotatingFileOutput::writeRawLine(const QString& line) {
    if (!ready())
        return;
    // A raw line's level is not known here: it is written at once, after the waiting lines.
    writePending();
    if (!ready())
        return;
    QByteArray data;
    append(data, QStringList{line});
    write(data, true);
}

void RotatingFileOutput::setBuffered(bool buffered) {
    _buffered = buffered;
    // Otherwise later lines, written directly, would overtake the waiting ones.
    if (!buffered)
        writePending();
}

void RotatingFileOutput::writePending() {
    if (_pending.isEmpty())
        return;
    // When the output is not ready, or the write fails, the waiting lines are discarded rather
    // than kept for a later file.
    if (ready())
        write(_pending, false);
    _pending.resize(0);  // the memory stays for the next lines
}

void RotatingFileOutput::write(const QByteArray& data, bool rollOver) {
    try {
        if (rollOver) {
            const QDate today = _today();
            // Any change of date counts, also a clock set back: the earlier day's file is then
            // reopened and appended to.
            if (today != _currentDay) {
                // Roll-over at the first write of a new day.
                _sink->close();
                _sink.reset();
                _currentDay = today;
                _currentDate = dateText(today);
                openCurrentFile();
                cleanUp();
            }
        }
        if (data.isEmpty())
            return;
        const qint64 written = _sink->write(data);
        // Covers both -1 and a partial write.
        if (written != data.size()) {
            throw std::runtime_error(_sink->errorString().isEmpty()
                                         ? std::string("short write")
                                         : _sink->errorString().toStdString());
        }
    } catch (const std::exception& e) {
        toStandardError(QStringLiteral("日志文件写入失败: ") + QString::fromUtf8(e.what()));
        // No later line retries the file. enable() alone does not either, because _enabled is
        // still true; it takes init(), or disable() followed by enable().
        _initialized = false;
        _sink.reset();
    }
}

void RotatingFileOutput::enable() {
    // A new output starts enabled, so this returns without opening anything; the first open is up
    // to init().
    if (_enabled)
        return;
    _enabled = true;
    init();
}

void RotatingFileOutput::disable() {
    // Has to run while _enabled is still true, as ready() would otherwise turn the lines away.
    writePending();
    _enabled = false;
    if (_sink) {
        _sink->close();
        _sink.reset();
        _initialized = false;
    }
}

void RotatingFileOutput::flush() {
    writePending();
    if (!_sink)
        return;
    if (!_sink->flush())
        toStandardError(QStringLiteral("冲刷日志文件失败: ") + _sink->errorString());
}

std::optional<QString> RotatingFileOutput::getLogFilePath() const {
    // Stays set after disable() or a failed write: it names the last file opened, not proof that
    // one is open.
    return _currentFile;
}

QString RotatingFileOutput::getLogDirectory() const {
    if (_logFolder)
        return *_logFolder;
    // Before init() has stored a folder the source is asked each time, and its StateError reaches
    // the caller.
    return _folderSource();
}

QStringList RotatingFileOutput::getAllLogFiles() const {
    const QString folder = getLogDirectory();
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList files;
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::NoSort)) {
        if (isLogFileName(info.fileName()))
            files.append(folder + QLatin1Char('/') + info.fileName());
    }
    // The zero-padded dates make name order the order of days for four-digit years, which
    // cleanUp() needs to find the oldest first.
    std::sort(files.begin(), files.end());
    return files;
}

void RotatingFileOutput::cleanUp() const {
    try {
        const QStringList files = getAllLogFiles();
        // With seven files, indexes 0 and 1 are removed and five remain; with five or fewer the
        // loop does not run.
        for (qsizetype i = 0; i + kKeptFiles < files.size(); ++i) {
            // A file that cannot go (another process deleted it first) ends the clean-up.
            if (!QFile::remove(files[i]))
                return;
        }
    } catch (...) {
    }
}
