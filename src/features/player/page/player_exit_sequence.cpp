/*
 * Takes a player down without stopping, reporting or releasing it twice, and follows seeks until
 * they land. exitPlayer first lets prepareForNavigation stop the engine and report, then releases
 * it through disposePlayerAsync; disposePage goes to disposePlayerAsync directly, which then sends
 * the stop report itself if none was sent. These paths can overlap at any wait, so _leaving,
 * _disposed and _releaseStarted are set before the waits they protect. The object can also be
 * destroyed during a wait, so members are used afterwards only once a LifetimeGuard has been
 * checked.
 */
#include "features/player/page/player_exit_sequence.h"

#include <QFuture>
#include <QPromise>
#include <algorithm>
#include <limits>

#include <QCoro/QCoroFuture>

#include "core/utils/clock.h"
#include "core/utils/lifetime_guard.h"

namespace {

// One bounded wait: the work's end or the clock's time-out, whichever comes
// first, completes the promise.
struct BoundState {
    // Shared by the waiting coroutine, the timer and the work, so it stays valid for work that
    // ends long after the time-out.
    QPromise<void> promise;
    bool settled = false;
    bool workDone = false;
    std::exception_ptr error;

    // Both the timer and the work call this; the first call finishes the promise and the later one
    // does nothing.
    void settle() {
        if (settled)
            return;
        settled = true;
        promise.finish();
    }
};

// Keeps the work's exception as a value, since nobody awaits this task. workDone is set before
// settle, because the waiter may resume from there and reads it.
QCoro::Task<> runInto(QCoro::Task<> work, std::shared_ptr<BoundState> state) {
    try {
        co_await std::move(work);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->workDone = true;
    state->settle();
}

QString textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// Microseconds as server ticks, held at the largest value on overflow.
int64_t ticksOf(std::chrono::microseconds position) {
    const int64_t us = position.count();
    // Checked by division, before the multiplication could overflow. One second is 1,000,000
    // microseconds and gives 10,000,000 ticks.
    if (us > std::numeric_limits<int64_t>::max() / 10)
        return std::numeric_limits<int64_t>::max();
    return us * 10;
}

}  // namespace

PlayerExitSequence::PlayerExitSequence(Clock& clock, Parts parts, QObject* parent)
    : QObject(parent), LogMixin(QStringLiteral("PlayerPage")), _clock(clock), _parts(parts) {}

PlayerExitSequence::~PlayerExitSequence() = default;

// Gives up waiting after kReleaseBound but does not cancel the work, which runs on unobserved; an
// error it throws after that reaches no log.
QCoro::Task<PlayerExitSequence::Bounded> PlayerExitSequence::bounded(QCoro::Task<> work) {
    auto state = std::make_shared<BoundState>();
    state->promise.start();
    std::unique_ptr<Timer> timer = _clock.createTimer();
    timer->setSingleShot(true);
    connect(timer.get(), &Timer::timeout, timer.get(), [state] { state->settle(); });
    timer->start(kReleaseBound);
    // Starts the work at once and lets the task go. Work that never has to wait is finished on
    // return, and the future is then not needed.
    runInto(std::move(work), state);
    if (!state->settled) {
        QFuture<void> settled = state->promise.future();
        co_await settled;
    }
    // settled is true in either case, so workDone is what tells a finished run from a time-out.
    if (!state->workDone)
        co_return Bounded{Outcome::timedOut, {}};
    if (state->error) {
        // Only exceptions are logged and passed over; anything else goes on up.
        try {
            std::rethrow_exception(state->error);
        } catch (const std::exception&) {
        }
        co_return Bounded{Outcome::failed, textOf(state->error)};
    }
    co_return Bounded{};
}

QCoro::Task<> PlayerExitSequence::onRemoteStop() {
    QCoro::Task<> exit = exitPlayer();
    co_await exit;
}

// Does nothing when an exit, a navigation or a disposal is already under way. A player window ends
// with finishPlayerWindow; a page inside another window leaves full screen, releases the player
// and pops its route.
QCoro::Task<> PlayerExitSequence::exitPlayer(bool popToRoot) {
    if (_leaving || _disposed)
        co_return;
    const LifetimeGuard guard = guardOf(this);
    QCoro::Task<> prepare = prepareForNavigation();
    co_await prepare;
    // During the wait the page may have been disposed or unmounted, and whoever did that sees to
    // the release.
    if (!guard || _disposed || !_parts.page->isMounted())
        co_return;
    _leaving = true;

    if (_parts.window->isPlayerWindow()) {
        QCoro::Task<> release = disposePlayerAsync();
        co_await release;
        if (!guard)
            co_return;
        QCoro::Task<> finish = _parts.window->finishPlayerWindow();
        co_await finish;
        co_return;
    }

    if (!_parts.page->isSwitchingEpisode()) {
        // Read before the exit changes it: only a window that really was in full screen needs time
        // to settle.
        const bool wasFullscreen = _parts.window->isFullscreen();
        _parts.window->exitFullscreenSync();
        if (wasFullscreen) {
            QCoro::Task<> settle = _clock.sleep(kFullscreenSettle);
            co_await settle;
            if (!guard)
                co_return;
        }
    }
    // disposePage may have run while the window settled; the release is then already its own.
    if (!_disposed) {
        QCoro::Task<> release = disposePlayerAsync();
        co_await release;
        if (!guard)
            co_return;
        _disposed = true;
    }
    if (_parts.page->isMounted())
        _parts.page->popRoute(popToRoot);
}

QCoro::Task<> PlayerExitSequence::prepareForNavigation() {
    if (_disposed || _leaving)
        co_return;
    // Before the first wait: an exit, a switch or a remote Stop arriving
    // meanwhile finds the page leaving.
    _leaving = true;
    endSeekSettle();
    _parts.page->clearPendingResume();
    _parts.page->stopBufferPolling();
    // Read before the stop, after which the engine may no longer know the old position; this value
    // goes into the report.
    const Duration saved = _parts.engine->position();

    const LifetimeGuard guard = guardOf(this);
    // A failed stop is only logged, so that the report still goes out.
    try {
        QCoro::Task<> stop = _parts.engine->stop();
        co_await stop;
    } catch (const std::exception& e) {
        logInfo(QStringLiteral("navigateToEpisode stop failed: ") + QString::fromUtf8(e.what()));
    }
    if (!guard)
        co_return;
    // The navigator's report of the old episode is that playback's one stop
    // report; nothing more then.
    if (!_parts.reporter->stopReported()) {
        QCoro::Task<> report = _parts.reporter->reportStopped(saved);
        co_await report;
        if (!guard)
            co_return;
    }
    _parts.reporter->endReporting();
}

// Stops, reports if needed, then releases. It runs once per object: a second caller returns
// immediately and does not wait for the first. Time-outs and failures of stop and release are
// logged and do not keep the next step from running.
QCoro::Task<> PlayerExitSequence::disposePlayerAsync() {
    if (_releaseStarted)
        co_return;
    _releaseStarted = true;
    const LifetimeGuard guard = guardOf(this);

    QCoro::Task<Bounded> stopWait = bounded(_parts.engine->stop());
    const Bounded stopped = co_await stopWait;
    if (!guard)
        co_return;
    if (stopped.outcome == Outcome::timedOut)
        logInfo(QStringLiteral("disposePlayerAsync stop 超时，强制继续"));
    else if (stopped.outcome == Outcome::failed)
        logInfo(QStringLiteral("disposePlayerAsync stop failed: ") + stopped.error);

    // With _leaving set, the report is prepareForNavigation's task; this one serves a page
    // disposed without an exit. A negative position is reported as 0.
    if (!_leaving && !_parts.reporter->stopReported()) {
        const int64_t ticks = ticksOf(_parts.engine->position());
        try {
            QCoro::Task<> report = _parts.reporter->reportCachedStop(ticks > 0 ? ticks : 0);
            co_await report;
            if (guard)
                logInfo(QStringLiteral("disposePlayerAsync 播放停止报告成功"));
        } catch (const std::exception& e) {
            if (guard)
                logInfo(QStringLiteral("disposePlayerAsync reportStopped failed: ") +
                        QString::fromUtf8(e.what()));
        }
        if (!guard)
            co_return;
    }

    QCoro::Task<Bounded> releaseWait = bounded(_parts.engine->release());
    const Bounded released = co_await releaseWait;
    if (!guard)
        co_return;
    if (released.outcome == Outcome::timedOut)
        logInfo(QStringLiteral("disposePlayerAsync dispose 超时，强制继续"));
    else if (released.outcome == Outcome::failed)
        logInfo(QStringLiteral("disposePlayerAsync dispose failed: ") + released.error);
}

// Sets _disposed before anything else, so that a pending exit stops at its next check and later
// seeks are ignored. During an episode switch the window keeps its full-screen state.
QCoro::Task<> PlayerExitSequence::disposePage() {
    _disposed = true;
    endSeekSettle();
    if (!_parts.page->isSwitchingEpisode())
        _parts.window->exitFullscreenSync();
    QCoro::Task<> release = disposePlayerAsync();
    co_await release;
}

QCoro::Task<> PlayerExitSequence::toggleFullscreen() {
    // A hint already set wins; only without one is it worked out from the video's size.
    const domain::OrientationHint hint = _orientationHint.value_or(
        domain::resolveOrientationHint(_parts.engine->videoWidth(), _parts.engine->videoHeight()));
    QCoro::Task<> toggle = _parts.window->toggleFullscreen(hint, _parts.window->isFullscreen());
    co_await toggle;
}

// Marks the page as seeking, then polls the position until it is within kSeekTolerance of the
// target or kSeekGiveUp has passed, so a seek that never lands cannot leave the mark on.
void PlayerExitSequence::seek(Duration target) {
    if (_disposed)
        return;
    _parts.page->setSeeking(true);
    _parts.engine->seek(target);
    _parts.page->clearComments();
    // A seek during a seek drops the earlier poll, and target and start time begin afresh.
    endSeekSettle();
    _seekTarget = target;
    _seekStartedMs = _clock.monotonicMs();
    _seekSettle = _clock.createTimer();
    _seekSettle->setSingleShot(false);
    connect(_seekSettle.get(), &Timer::timeout, this, [this] {
        const Duration off = _parts.engine->position() - _seekTarget;
        const bool arrived = std::chrono::abs(off) <= kSeekTolerance;
        if (!arrived && _clock.monotonicMs() - _seekStartedMs < kSeekGiveUp.count())
            return;
        endSeekSettle();
        _parts.page->setSeeking(false);
        if (_parts.engine->isPlaying())
            _parts.page->restartControlsHideTimer();
    });
    _seekSettle->start(kSeekPoll);
}

void PlayerExitSequence::skip(Duration offset) {
    // From 5 s, skipping back 10 s gives 0; from 95 s of 100 s, skipping ahead 10 s gives 100 s. A
    // duration of 0 sets no upper limit.
    Duration target = std::max(Duration(0), _parts.engine->position() + offset);
    const Duration duration = _parts.engine->duration();
    if (duration > Duration(0))
        target = std::min(target, duration);
    seek(target);
}

void PlayerExitSequence::endSeekSettle() {
    if (!_seekSettle)
        return;
    _seekSettle->stop();
    // It may be the timer whose signal runs now.
    _seekSettle.release()->deleteLater();
}

#include "moc_player_exit_sequence.cpp"
