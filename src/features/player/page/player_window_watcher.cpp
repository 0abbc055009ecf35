/*
 * Runs a player process and reports one verdict on its start: the first of the timer, the
 * process's end or a failed start decides it. Output from both channels is forwarded line by line
 * throughout. The object deletes itself once the process has ended and the verdict has been taken,
 * in either order.
 */
#include "features/player/page/player_window_watcher.h"

#include "core/logging/app_logger.h"
#include "features/player/launch/player_launcher.h"
#include "platform/process_launcher.h"

PlayerWindowWatcher::PlayerWindowWatcher(QString itemId, std::chrono::milliseconds window,
                                         QObject* parent)
    : QObject(parent), _itemId(std::move(itemId)), _process(this), _window(this) {
    _window.setSingleShot(true);
    _window.setInterval(window);
    // A child still alive when the timer fires counts as running; how it ends later no longer
    // changes the verdict.
    connect(&_window, &QTimer::timeout, this, [this] { decide({Outcome::Running, 0, {}}); });
    connect(&_process, &QProcess::readyReadStandardOutput, this, &PlayerWindowWatcher::readOutput);
    connect(&_process, &QProcess::readyReadStandardError, this, &PlayerWindowWatcher::readOutput);
    connect(&_process, &QProcess::finished, this, &PlayerWindowWatcher::onFinished);
    connect(&_process, &QProcess::errorOccurred, this, &PlayerWindowWatcher::onError);
}

void PlayerWindowWatcher::setEnvironmentVariable(const QString& name, const QString& value) {
    QProcessEnvironment environment = _process.processEnvironment();
    // An empty environment means QProcess inherits this process's own. Inserting into it directly
    // would leave the child with that single variable, so the system's is copied first.
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    _process.setProcessEnvironment(environment);
}

void PlayerWindowWatcher::start(const QString& program, const QStringList& arguments,
                                const std::optional<QByteArray>& input) {
    ProcessLauncher::startPiped(_process, program, arguments);
    // A failed start can be reported from within the call above, so the verdict may already be
    // there; the timer must not start then.
    if (_check)
        return;  // it never started
    if (input)
        _process.write(*input);
    // The child's read of its token ends here when there is none.
    _process.closeWriteChannel();
    _window.start();
}

PlayerWindowWatcher::StartCheck PlayerWindowWatcher::takeStartCheck() {
    // Copied out before the release below; without a verdict yet, the caller gets a default one.
    const StartCheck check = _check.value_or(StartCheck{});
    _checkTaken = true;
    releaseWhenDone();
    return check;
}

void PlayerWindowWatcher::decide(StartCheck check) {
    if (_check)
        return;
    _window.stop();
    // Stored before the signal, so a slot can take the verdict at once.
    _check = std::move(check);
    Q_EMIT startCheckDecided();
}

void PlayerWindowWatcher::readOutput() {
    for (const QString& line : _stdout.feed(_process.readAllStandardOutput()))
        forwardChildOutputLine(line);
    for (const QString& line : _stderr.feed(_process.readAllStandardError()))
        forwardChildOutputLine(line);
}

void PlayerWindowWatcher::onFinished(int exitCode, QProcess::ExitStatus status) {
    if (_ended)
        return;
    _ended = true;
    // The child's last words first, then its end.
    readOutput();
    for (const QString& line : _stdout.finish())
        forwardChildOutputLine(line);
    for (const QString& line : _stderr.finish())
        forwardChildOutputLine(line);
    if (const PlayerLauncher::ExitCallback callback = PlayerLauncher::onPlayerProcessExited())
        callback(_itemId);
    // A crash has no meaningful exit code and is given as -1. After a verdict of running this call
    // does nothing, but the end is still signalled.
    decide({Outcome::Exited, status == QProcess::CrashExit ? -1 : exitCode, {}});
    Q_EMIT ended();
    releaseWhenDone();
}

void PlayerWindowWatcher::onError(QProcess::ProcessError error) {
    switch (error) {
        case QProcess::FailedToStart:
            // QProcess emits no finished() for a process that never started, so the end is marked
            // and signalled here, without the exit callback.
            _ended = true;
            decide({Outcome::FailedToStart, 0, _process.errorString()});
            Q_EMIT ended();
            releaseWhenDone();
            break;
        case QProcess::ReadError:
            AppLogger::player().warning(QStringLiteral("读取播放器进程日志失败: ") +
                                        _process.errorString());
            break;
        case QProcess::Crashed:     // finished() follows
        case QProcess::WriteError:  // a child that never reads its input
            break;
        default:
            AppLogger::player().warning(QStringLiteral("等待播放器进程退出失败: ") +
                                        _process.errorString());
            break;
    }
}

void PlayerWindowWatcher::releaseWhenDone() {
    // deleteLater() waits for the event loop, so the calling method can still finish.
    if (_ended && _checkTaken)
        deleteLater();
}

#include "moc_player_window_watcher.cpp"
