/*
 * Sets up a QProcess for two kinds of child: one that is let go at once, leaving only a result
 * struct, and one whose process object belongs to the caller, who goes on reading and writing
 * through it.
 */
#include "platform/process_launcher.h"

#include <QProcess>

#include "platform/data_folder.h"

ProcessStartResult ProcessLauncher::startDetached(const QString& program,
                                                  const QStringList& arguments,
                                                  const QString& workingDirectory) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // An empty folder is not set at all, so the child then starts in this process's current
    // folder.
    if (!workingDirectory.isEmpty()) {
        process.setWorkingDirectory(workingDirectory);
    }
    // Nothing of ours leaks into the child's standard streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ProcessStartResult result;
    {
        // Another vendor's program creates its files with the user's usual mask, not ours.
        const platform::OriginalFileMask usual;
        // The mask object lives just for this block, so its effect ends right after the start.
        result.started = process.startDetached(&result.pid);
    }
    if (!result.started) {
        result.error = process.errorString();
    }
    return result;
}

void ProcessLauncher::startPiped(QProcess& process, const QString& program,
                                 const QStringList& arguments) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    // Returns without waiting: success or failure arrives through the signals of `process`.
    process.start(QIODevice::ReadWrite);
}
