/*
 * Turns the player's typed calls into text commands and keeps the latest values the engine
 * reports. Calls go down through the virtual writeProperty() and command(), which a concrete
 * engine implements. Reports come back through the report functions, which store a value before
 * they emit, so a slot that reads the getter sees the new one, and which stay silent when nothing
 * changed.
 */
#include "features/player/engine/player_engine.h"

#include <algorithm>

#include "core/logging/app_logger.h"
#include "core/utils/fire_and_forget.h"

void PlayerEngine::setPausedLater(QPointer<PlayerEngine> engine, bool paused, Logger& log,
                                  QString what) {
    // The lambda takes its values as parameters because those are moved into the coroutine's
    // frame; captures would die with the temporary lambda while the coroutine is still suspended.
    fireAndForget(
        [](QPointer<PlayerEngine> engine, bool pause) -> QCoro::Task<> {
            if (!engine)
                co_return;
            auto writing = engine->setPaused(pause);
            co_await std::move(writing);
        }(std::move(engine), paused),
        log, std::move(what), LogLevel::Warning);
}

QCoro::Task<EngineStatus> PlayerEngine::setPaused(bool paused) {
    return writeProperty(QStringLiteral("pause"),
                         paused ? QStringLiteral("yes") : QStringLiteral("no"));
}

QCoro::Task<EngineStatus> PlayerEngine::seekTo(std::chrono::microseconds position) {
    // Raised to 0 because mpv counts a negative absolute time from the end of the file. 83456789
    // microseconds become 83.456789 and are sent as "83.457".
    const double seconds = double(std::max<qint64>(0, position.count())) / 1e6;
    return command({QStringLiteral("seek"), QString::number(seconds, 'f', 3),
                    QStringLiteral("absolute")});
}

QCoro::Task<EngineStatus> PlayerEngine::setSpeed(double speed) {
    // Written with a dot whatever the locale and at most six significant digits: 1.25 gives
    // "1.25".
    return writeProperty(QStringLiteral("speed"), QString::number(speed));
}

void PlayerEngine::reportPlaying(bool playing) {
    // exchange() stores the new value and returns the old: true after false emits, true after true
    // does not.
    if (std::exchange(_playing, playing) != playing)
        Q_EMIT playingChanged(playing);
}

void PlayerEngine::reportPosition(double seconds) {
    // Compared exactly, with no threshold, so a step from 12.00 to 12.04 is announced too.
    if (std::exchange(_position, seconds) != seconds)
        Q_EMIT positionChanged(seconds);
}

void PlayerEngine::reportDuration(double seconds) {
    if (std::exchange(_duration, seconds) != seconds)
        Q_EMIT durationChanged(seconds);
}

void PlayerEngine::reportBufferedPosition(double seconds) {
    if (std::exchange(_bufferedPosition, seconds) != seconds)
        Q_EMIT bufferedPositionChanged(seconds);
}

void PlayerEngine::reportBuffering(bool buffering) {
    if (std::exchange(_buffering, buffering) != buffering)
        Q_EMIT bufferingChanged(buffering);
}

void PlayerEngine::reportBufferingPercentage(double percentage) {
    if (std::exchange(_bufferingPercentage, percentage) != percentage)
        Q_EMIT bufferingPercentageChanged(percentage);
}

void PlayerEngine::reportVolume(double volume) {
    if (std::exchange(_volume, volume) != volume)
        Q_EMIT volumeChanged(volume);
}

void PlayerEngine::reportCompleted(bool completed) {
    if (std::exchange(_completed, completed) != completed)
        Q_EMIT completedChanged(completed);
}

void PlayerEngine::reportTracks(const QVariantList& tracks) {
    // Compares the lists by content, so an equal list reported again causes no signal.
    if (_tracks == tracks)
        return;
    _tracks = tracks;
    Q_EMIT tracksChanged(_tracks);
}

void PlayerEngine::reportVideoSize(int width, int height) {
    if (_videoWidth == width && _videoHeight == height)
        return;
    // Both are stored before the one signal, so a slot cannot read a new width beside an old
    // height.
    _videoWidth = width;
    _videoHeight = height;
    Q_EMIT videoSizeChanged(width, height);
}

void PlayerEngine::reportSubtitleText(const QString& text) {
    if (_subtitleText == text)
        return;
    _subtitleText = text;
    Q_EMIT subtitleTextChanged(text);
}

// Waits for the command but drops its status, so success and failure both give an invalid value;
// an engine that can return answers overrides this.
QCoro::Task<QVariant> PlayerEngine::commandResult(QStringList arguments) {
    auto run = command(std::move(arguments));
    co_await std::move(run);
    co_return QVariant();
}

#include "moc_player_engine.cpp"
