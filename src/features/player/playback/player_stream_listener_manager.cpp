/*
 * Turns the engine's signals into page state: each handler filters or throttles one signal, then
 * updates the playback state, the buffering statistics or a page callback. setup() makes the
 * connections and dispose() breaks them, which has to happen before the manager goes, since the
 * connected lambdas hold a raw pointer to it. Handlers that touch the page ask alive() first,
 * which also proves that the wiring exists, and then test the optional parts they use. A
 * single-shot timer shared by the buffering steps separates short stalls from long ones.
 */
#include "features/player/playback/player_stream_listener_manager.h"

#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_page_state_notifiers.h"
#include "core/utils/clock.h"
#include "features/player/playback/player_buffer_info_controller.h"
#include "features/player/playback/player_volume_controller.h"

namespace {

using Duration = PlayerStreamListenerManager::Duration;

// The fraction of a microsecond is cut off, not rounded: 1.5 s becomes 1'500'000.
Duration microsecondsOf(double seconds) {
    return Duration(qint64(seconds * 1'000'000.0));
}

// Stops a timer that may be the one whose signal is running now.
void retire(std::unique_ptr<Timer>& timer) {
    if (!timer)
        return;
    timer->stop();
    // The owner is emptied at once, but the object lives until control returns to the event loop.
    // Deleting it directly would destroy a timer still inside its own timeout signal.
    timer.release()->deleteLater();
}

}  // namespace

// Without wiring, setup() subscribes to the engine's log alone, and handlers that ask alive() do
// nothing.
PlayerStreamListenerManager::PlayerStreamListenerManager(PlayerEngine& engine)
    : LogMixin(QStringLiteral("PlayerStreamListenerManager")), _engine(&engine) {}

PlayerStreamListenerManager::PlayerStreamListenerManager(PlayerEngine& engine, Wiring wiring)
    : LogMixin(QStringLiteral("PlayerStreamListenerManager")),
      _engine(&engine),
      _wiring(std::move(wiring)) {}

PlayerStreamListenerManager::~PlayerStreamListenerManager() {
    dispose();
}

void PlayerStreamListenerManager::setup() {
    // Dropping the old connections first makes a second setup() replace them; otherwise each
    // signal would reach its handler twice.
    dispose();
    // This comes before the wiring check so that engine warnings are logged even for a manager
    // built without a page.
    _subscribePlayerLog();
    if (!_wiring || !_engine)
        return;
    logInfo(QStringLiteral("播放流监听器已注册"));
    PlayerEngine* engine = _engine;
    // The engine is the context object of these connections, as the manager is no QObject. Qt
    // therefore cuts them when the engine dies, but not when the manager does; a connection not
    // kept in this list would go on calling a dead manager.
    const auto keep = [this](QMetaObject::Connection c) { _subscriptions.append(c); };
    keep(QObject::connect(engine, &PlayerEngine::positionChanged, engine,
                          [this](double s) { onPosition(microsecondsOf(s)); }));
    keep(QObject::connect(engine, &PlayerEngine::durationChanged, engine,
                          [this](double s) { onDuration(microsecondsOf(s)); }));
    keep(QObject::connect(engine, &PlayerEngine::bufferedPositionChanged, engine,
                          [this](double s) { onBufferedPosition(microsecondsOf(s)); }));
    keep(QObject::connect(engine, &PlayerEngine::bufferingChanged, engine,
                          [this](bool b) { onBuffering(b); }));
    keep(QObject::connect(engine, &PlayerEngine::bufferingPercentageChanged, engine,
                          [this](double p) { onBufferingPercentage(p); }));
    keep(QObject::connect(engine, &PlayerEngine::playingChanged, engine,
                          [this](bool p) { onPlaying(p); }));
    keep(QObject::connect(engine, &PlayerEngine::volumeChanged, engine,
                          [this](double v) { onVolume(v); }));
    keep(QObject::connect(engine, &PlayerEngine::completedChanged, engine,
                          [this](bool c) { onCompleted(c); }));
    keep(QObject::connect(
        engine, &PlayerEngine::fileEnded, engine, [this](const EngineEndFile& end) {
            // Other end reasons are ignored here. An error without text is reported by its number.
            if (end.reason == EngineEndReason::error)
                onError(end.errorText.isEmpty() ? QString::number(end.error) : end.errorText);
        }));
}

void PlayerStreamListenerManager::dispose() {
    // The pending timer also captures the manager, so it has to go along with the connections.
    cancelIndicatorTimer();
    for (const QMetaObject::Connection& connection : std::as_const(_subscriptions))
        QObject::disconnect(connection);
    _subscriptions.clear();
}

void PlayerStreamListenerManager::_subscribePlayerLog() {
    if (!_engine)
        return;
    _subscriptions.append(
        QObject::connect(_engine, &PlayerEngine::logMessage, _engine,
                         [this](const EngineLogMessage& message) { _forwardPlayerLog(message); }));
}

void PlayerStreamListenerManager::_forwardPlayerLog(const EngineLogMessage& message) {
    const QString level = message.level.toLower();
    const bool isError = level == u"error" || level == u"fatal";
    const bool isWarning = level == u"warn" || level == u"warning";
    if (!isError && !isWarning)
        return;
    const QString line =
        QStringLiteral("[mpv:") + message.prefix + QStringLiteral("] ") + message.text;
    // The comparison is with the last line forwarded, and messages dropped for their level do not
    // change it. A, debug message, A logs A once; A, B, A logs three lines.
    if (line == _lastLine)
        return;
    _lastLine = line;
    // The logger masks addresses and secrets, as for every other line.
    if (isError)
        logError(line);
    else
        logWarning(line);
}

// A true result means that _wiring holds a value, so callers may dereference it. It says nothing
// about the pointers and functions inside, which need their own checks.
bool PlayerStreamListenerManager::alive() const {
    if (!_wiring)
        return false;
    if (_wiring->lifetime.isDisposed())
        return false;
    return _wiring->lifetime.isMounted();
}

bool PlayerStreamListenerManager::seeking() const {
    return _wiring && _wiring->uiState && _wiring->uiState().isSeeking;
}

double PlayerStreamListenerManager::currentPercentage() const {
    return _wiring && _wiring->bufferInfo ? _wiring->bufferInfo->bufferingPercentage() : 0.0;
}

void PlayerStreamListenerManager::cancelIndicatorTimer() {
    retire(_indicatorTimer);
}

// One position event feeds consumers at different rates: comments at most every 100 ms, the
// playback state every 100 or 200 ms, and the progress check on every event. The first event finds
// no time stamps and passes both throttles.
void PlayerStreamListenerManager::onPosition(Duration position) {
    if (!alive() || !_wiring->playback || !_wiring->clock)
        return;
    Wiring& w = *_wiring;
    const qint64 now = w.clock->monotonicMs();
    if (!_lastCommentSyncMs || now - *_lastCommentSyncMs >= kCommentThrottleMs) {
        if (w.syncComments)
            w.syncComments(position);
        _lastCommentSyncMs = now;
    }
    // During a seek the state follows each event without a throttle. The skip listener is left
    // out, so positions passed while seeking cannot trigger a skip.
    if (seeking()) {
        w.playback->updatePosition(position);
        _lastPositionUpdateMs = now;
        if (w.checkProgress)
            w.checkProgress(position, w.playback->state().duration);
        return;
    }
    // A page that gives no controlsShown counts as showing its controls and gets the shorter
    // interval.
    const bool shown = !w.controlsShown || w.controlsShown();
    const qint64 throttle = shown ? kShownThrottleMs : kHiddenThrottleMs;
    // The limit itself is excluded here, unlike for comments: with both stamps at 1000 ms and the
    // controls shown, an event at 1100 syncs the comments but leaves the state, and one at 1101
    // updates it.
    if (!_lastPositionUpdateMs || now - *_lastPositionUpdateMs > throttle) {
        w.playback->updatePosition(position);
        _lastPositionUpdateMs = now;
    }
    if (w.checkProgress)
        w.checkProgress(position, w.playback->state().duration);
    if (w.skipPositionListener)
        w.skipPositionListener(position);
}

void PlayerStreamListenerManager::onDuration(Duration duration) {
    if (!alive() || !_wiring->playback)
        return;
    if (duration != _wiring->playback->state().duration)
        _wiring->playback->updateDuration(duration);
}

void PlayerStreamListenerManager::onBufferedPosition(Duration buffered) {
    if (!alive() || !_wiring->playback)
        return;
    PlaybackStateNotifier& playback = *_wiring->playback;
    const PlaybackState state = playback.state();
    // For a local file the engine's figure is ignored and the whole length counts as buffered,
    // once a duration above zero is known. The inequality test keeps repeated events from writing
    // the same value again.
    if (_wiring->isLocalPlayback && _wiring->isLocalPlayback()) {
        if (state.duration > Duration(0) && state.bufferedPosition != state.duration)
            playback.updateBufferedPosition(state.duration);
        return;
    }
    // Changes of up to half a second either way are dropped. From 10.0 s, 10.5 s is ignored and
    // 10.6 s is written; a fall to 3 s, as after a seek, passes through the negative bound.
    const Duration step = buffered - state.bufferedPosition;
    if (step > kBufferedStep || step < -kBufferedStep)
        playback.updateBufferedPosition(buffered);
}

void PlayerStreamListenerManager::onBuffering(bool buffering) {
    if (!alive() || !_wiring->playback)
        return;
    PlaybackStateNotifier& playback = *_wiring->playback;
    // A repeated signal stops here, so a second true does not restart the delay of a running
    // timer.
    if (buffering == playback.state().isBuffering)
        return;
    if (buffering) {
        // Buffering is recorded at once with the second flag off; the timer turns that flag on if
        // the stall lasts 450 ms. A stall of 300 ms thus never sets it.
        playback.setBufferingInfo(true, false, currentPercentage());
        if (seeking() || !_wiring->clock)
            return;
        cancelIndicatorTimer();
        _indicatorTimer = _wiring->clock->createTimer();
        _indicatorTimer->setSingleShot(true);
        QObject::connect(_indicatorTimer.get(), &Timer::timeout, _indicatorTimer.get(), [this] {
            // The timer is given up before the early return below, so _indicatorTimer is empty
            // again whichever way the callback ends.
            retire(_indicatorTimer);
            // Everything is tested again because the page, the buffering state or a seek may have
            // changed during the delay.
            if (!alive() || !_wiring->playback || !_wiring->playback->state().isBuffering ||
                seeking())
                return;
            if (_wiring->bufferInfo)
                _wiring->bufferInfo->startPolling();
            _wiring->playback->setBufferingInfo(true, true, currentPercentage());
        });
        _indicatorTimer->start(kIndicatorDelay);
        return;
    }
    // The timer goes first, so no late timeout can follow the cleared state.
    cancelIndicatorTimer();
    if (_wiring->bufferInfo)
        _wiring->bufferInfo->reset();
    playback.setBufferingInfo(false, false, 0.0);
}

void PlayerStreamListenerManager::onBufferingPercentage(double percentage) {
    // A percentage outside buffering is dropped. An accepted one goes to the statistics, from
    // which currentPercentage() reads it for the next state update.
    if (!alive() || !_wiring->playback || !_wiring->playback->state().isBuffering)
        return;
    if (_wiring->bufferInfo)
        _wiring->bufferInfo->setBufferingPercentage(percentage);
}

void PlayerStreamListenerManager::onPlaying(bool playing) {
    if (!alive() || !_wiring->playback)
        return;
    Wiring& w = *_wiring;
    if (playing == w.playback->state().isPlaying)
        return;
    // The state changes before the callbacks run, so a callback that reads it sees the new value.
    w.playback->setPlaying(playing);
    logInfo(QStringLiteral("播放状态变更: ") +
            (playing ? QStringLiteral("播放") : QStringLiteral("暂停")));
    if (playing) {
        if (w.startHideTimer)
            w.startHideTimer();
        if (w.resumeComments)
            w.resumeComments();
    } else {
        if (w.cancelHideTimer)
            w.cancelHideTimer();
        if (w.pauseComments)
            w.pauseComments();
    }
}

void PlayerStreamListenerManager::onVolume(double volume) {
    if (!alive() || !_wiring->volume)
        return;
    _wiring->volume->updateVolumeFromPlayer(volume);
}

// The end of a file is either a real completion or a stream that ran dry. A local file is taken as
// complete without looking at its buffer.
void PlayerStreamListenerManager::onCompleted(bool completed) {
    if (!completed || !alive())
        return;
    Wiring& w = *_wiring;
    if (w.isLocalPlayback && w.isLocalPlayback()) {
        logInfo(QStringLiteral("播放完成（本地文件），进入下一集逻辑"));
        if (w.playerCompleted)
            w.playerCompleted();
        return;
    }
    if (w.playback) {
        const PlaybackState state = w.playback->state();
        // Both gaps must be large for a starve. At 3600 s total, 1200 s buffered and position 1199
        // s, the gaps are 2400 s and 2401 s: starved. Buffered to 3592 s, the first gap is 8 s and
        // the file counts as complete. An unknown duration of zero also ends as complete.
        if (state.duration - state.bufferedPosition > Duration(10'000'000) &&
            state.duration - state.position > Duration(5'000'000)) {
            logInfo(QStringLiteral("检测到缓冲耗尽（缓冲: %1s / 总时长: %2s），保持缓冲状态")
                        .arg(state.bufferedPosition.count() / 1'000'000)
                        .arg(state.duration.count() / 1'000'000));
            if (w.bufferInfo)
                w.bufferInfo->startPolling();
            // No delay applies here, since the stall is already certain. The next-episode logic is
            // not called on this path.
            w.playback->setBufferingInfo(true, true, currentPercentage());
            if (w.bufferStarved)
                w.bufferStarved();
            return;
        }
    }
    logInfo(QStringLiteral("播放完成，进入下一集逻辑"));
    if (w.playerCompleted)
        w.playerCompleted();
}

void PlayerStreamListenerManager::onError(const QString& text) {
    logError(QStringLiteral("播放器错误: ") + text);
}
