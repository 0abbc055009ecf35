/*
 * Recovers a starved stream by opening it again where it stopped, with a limited number of tries.
 * A starve starts an attempt; the loaded file ends its pending phase, the first restart after that
 * tells the page, and ten seconds of further play give the tries back. Refused opens and load
 * errors meet in one failure path, which queues the next attempt or leads to giving up. The
 * counter also serves as the attempt's identity, by which late results are recognised.
 */
#include "features/player/playback/player_stream_reopener.h"

#include <QTimer>
#include <utility>

#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"
#include "features/player/engine/player_engine.h"

PlayerStreamReopener::PlayerStreamReopener(PlayerEngine& engine, Callbacks callbacks,
                                           QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerStreamReopener")),
      _engine(&engine),
      _callbacks(std::move(callbacks)) {
    connect(&engine, &PlayerEngine::positionChanged, this,
            [this](double seconds) { onPosition(seconds); });
    connect(&engine, &PlayerEngine::fileLoaded, this, [this] { onFileLoaded(); });
    connect(&engine, &PlayerEngine::playbackRestarted, this, [this] { onPlaybackRestarted(); });
    connect(&engine, &PlayerEngine::fileEnded, this,
            [this](const EngineEndFile& end) { onFileEnded(end); });
}

bool PlayerStreamReopener::alive() const {
    if (_disposed || !_engine)
        return false;
    if (_callbacks.lifetime.isDisposed())
        return false;
    return _callbacks.lifetime.isMounted();
}

void PlayerStreamReopener::onBufferStarved() {
    // A starve reported while a re-open is pending must not use up another try. After giving up,
    // only reset() lets starves count again.
    if (!alive() || _pending || _gaveUp)
        return;
    attempt();
}

void PlayerStreamReopener::attempt() {
    if (!alive())
        return;
    // Counts 0, 1 and 2 allow another try and 3 ends it. Without an earlier open there is nothing
    // to repeat, so that gives up at once.
    if (_reopens >= kMaxReopens || !_engine->lastOpen()) {
        _gaveUp = true;
        _pending = false;
        logWarning(
            QStringLiteral("流重新打开失败，已达上限 (%1/%2)").arg(_reopens).arg(kMaxReopens));
        if (_callbacks.giveUp)
            _callbacks.giveUp();
        return;
    }
    ++_reopens;
    _pending = true;
    // The position is read before the open, while the engine still stands where the stream
    // stopped.
    const double seconds = _engine->position();
    _reopenedAt = seconds;
    logInfo(QStringLiteral("重新打开流: position=%1s (%2/%3)")
                .arg(qint64(seconds))
                .arg(_reopens)
                .arg(kMaxReopens));
    fireAndForget(reopen(_reopens, seconds), logger(), QStringLiteral("重新打开流失败"),
                  LogLevel::Warning);
}

QCoro::Task<> PlayerStreamReopener::reopen(int attempt, double seconds) {
    const LifetimeGuard guard = guardOf(this);
    // This is a copy: address and options stay as they were, except for the start position.
    EngineOpen open = *_engine->lastOpen();
    open.options.startSeconds = seconds;
    auto opening = _engine->open(open.url, open.options);
    const EngineStatus opened = co_await std::move(opening);
    // The object may have died during the wait, so the guard is tested before any member is read.
    // A result of attempt 1 that arrives when _reopens is 2, or 0 after a reset, is dropped.
    if (!guard || !alive() || attempt != _reopens)
        co_return;
    if (!opened.ok()) {
        failed(opened.error);
        co_return;
    }
    // The end of the starved file paused the engine.
    auto playing = _engine->setPaused(false);
    const EngineStatus played = co_await std::move(playing);
    if (!guard || !alive() || attempt != _reopens)
        co_return;
    if (!played.ok())
        logWarning(QStringLiteral("重新打开流后恢复播放失败: ") + played.error);
}

void PlayerStreamReopener::failed(const QString& why) {
    // One failure can arrive twice, as the open's status and as an ended file. The first clears
    // _pending and the second stops here, so it costs one try.
    if (!_pending)
        return;
    _pending = false;
    logWarning(QStringLiteral("重新打开流未成功 (%1/%2): ").arg(_reopens).arg(kMaxReopens) + why);
    // The next try (or the error) once this event is over.
    QTimer::singleShot(0, this, [this] {
        // A reset followed by a new starve may already have started a re-open before this runs;
        // that one is left alone.
        if (!_pending && !_gaveUp)
            attempt();
    });
}

void PlayerStreamReopener::onFileLoaded() {
    // The flag is handed over, so an ordinary load, with nothing pending, does not lead to a
    // reopened() call.
    _restartPending = _pending;
    _pending = false;
}

void PlayerStreamReopener::onPlaybackRestarted() {
    // The exchange uses the flag up, so later restarts of the same file are not reported.
    if (!std::exchange(_restartPending, false) || !alive())
        return;
    if (_callbacks.reopened)
        _callbacks.reopened();
}

void PlayerStreamReopener::onFileEnded(const EngineEndFile& end) {
    if (end.reason == EngineEndReason::error && alive())
        failed(end.errorText.isEmpty() ? QString::number(end.error) : end.errorText);
}

void PlayerStreamReopener::onPosition(double seconds) {
    if (_pending || !_reopenedAt || _reopens == 0)
        return;
    // Re-opened at 1200 s, the stream has recovered at 1210 s. A jump backwards gives a negative
    // distance and keeps the count.
    if (seconds - *_reopenedAt >= double(kRecovered.count()) / 1e6) {
        logInfo(QStringLiteral("流已恢复播放: position=%1s").arg(qint64(seconds)));
        _reopens = 0;
        _reopenedAt.reset();
    }
}

void PlayerStreamReopener::reset() {
    _reopens = 0;
    _pending = false;
    _restartPending = false;
    _gaveUp = false;
    _reopenedAt.reset();
}

void PlayerStreamReopener::dispose() {
    // This is final: reset() does not clear the flag, and alive() stays false from here on.
    _disposed = true;
    _pending = false;
    _restartPending = false;
}

#include "moc_player_stream_reopener.cpp"
