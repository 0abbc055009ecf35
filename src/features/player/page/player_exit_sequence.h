#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/playback_info.h"
#include "core/logging/app_logger.h"

class Clock;
class Timer;

// What leaving needs of the page's engine and playback state.
class PlayerExitEngine {
public:
    using Duration = std::chrono::microseconds;
    virtual ~PlayerExitEngine() = default;
    virtual QCoro::Task<> stop() = 0;
    // Frees the render context on the render thread and destroys the engine
    // off the UI thread.
    virtual QCoro::Task<> release() = 0;
    virtual void seek(Duration position) = 0;
    // The playback state's position and duration (0 when unknown).
    virtual Duration position() const = 0;
    virtual Duration duration() const = 0;
    virtual bool isPlaying() const = 0;
    // The engine's video size (0 when unknown).
    virtual int videoWidth() const = 0;
    virtual int videoHeight() const = 0;
};

// The window the page lives in: a player window of its own, or the main one.
class PlayerWindowService {
public:
    virtual ~PlayerWindowService() = default;
    virtual bool isPlayerWindow() const = 0;
    // The size asked for; the service keeps it on the display under the
    // pointer with the aspect kept, and centres the window there.
    virtual void resizeWindow(double width, double height) = 0;
    // Flushes the log and closes the player window.
    virtual QCoro::Task<> finishPlayerWindow() = 0;
    virtual bool isFullscreen() const = 0;
    virtual void exitFullscreenSync() = 0;
    virtual QCoro::Task<> toggleFullscreen(domain::OrientationHint hint, bool current) = 0;
};

// The stop reports of the page's playback.
class PlayerExitReporter {
public:
    virtual ~PlayerExitReporter() = default;
    // A stop report of this playback has gone out already (the episode
    // navigator sends one before a switch); nothing more is reported for it.
    virtual bool stopReported() const = 0;
    // The progress reporter's stop report at `savedPosition`; never raises.
    virtual QCoro::Task<> reportStopped(std::chrono::microseconds savedPosition) = 0;
    // Ends progress reporting.
    virtual void endReporting() = 0;
    // The stop report from the session's cached server, media source and
    // play session; nothing without a cached server and media source id.
    // Raises on a failed request.
    virtual QCoro::Task<> reportCachedStop(int64_t positionTicks) = 0;
};

// The rest of the page.
class PlayerExitPage {
public:
    virtual ~PlayerExitPage() = default;
    virtual bool isMounted() const = 0;
    // An episode switch is under way (the navigator's switching flag).
    virtual bool isSwitchingEpisode() const = 0;
    virtual void popRoute(bool toRoot) = 0;
    virtual void clearPendingResume() = 0;
    // Stops the buffer information's polling and resets it.
    virtual void stopBufferPolling() = 0;
    // Marks (with its time) or clears a seek in the UI state.
    virtual void setSeeking(bool seeking) = 0;
    virtual void clearComments() = 0;
    virtual void restartControlsHideTimer() = 0;
};

// How a player page ends its playback: the fullscreen toggle, leaving on the
// user's or a remote Stop, the first half of leaving that an episode switch
// shares, and the engine's release with two bounded waits, on the injected
// clock. Every playback gets one stop report however it ends, and the engine
// is released once.
class PlayerExitSequence : public QObject, private LogMixin {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;
    static constexpr std::chrono::milliseconds kReleaseBound{5000};
    static constexpr std::chrono::milliseconds kFullscreenSettle{350};
    static constexpr std::chrono::milliseconds kSeekPoll{50};
    static constexpr Duration kSeekTolerance{400'000};
    static constexpr std::chrono::milliseconds kSeekGiveUp{1500};

    struct Parts {
        PlayerExitEngine* engine = nullptr;
        PlayerWindowService* window = nullptr;
        PlayerExitReporter* reporter = nullptr;
        PlayerExitPage* page = nullptr;
    };

    PlayerExitSequence(Clock& clock, Parts parts, QObject* parent = nullptr);
    ~PlayerExitSequence() override;

    // Leaves the page: the stop report, the engine released, then the player
    // window closed or the route popped (every route above the first with
    // `popToRoot`). Once, however often it is asked.
    QCoro::Task<> exitPlayer(bool popToRoot = false);
    QCoro::Task<> onRemoteStop();
    // The first half of leaving: the engine stopped, the stop report, the
    // end of progress reporting.
    QCoro::Task<> prepareForNavigation();
    // Stops and releases the engine, each wait at most 5 s; once per page.
    QCoro::Task<> disposePlayerAsync();
    // The page's dispose: disposed, fullscreen left unless an episode switch
    // is under way, then the release.
    QCoro::Task<> disposePage();

    QCoro::Task<> toggleFullscreen();
    void setOrientationHint(std::optional<domain::OrientationHint> hint) {
        _orientationHint = hint;
    }

    // Seeks and marks the seek until the position is within 0.4 s of the
    // target or 1.5 s have passed.
    void seek(Duration target);
    // Seeks by `offset` from the position, kept within 0 and the duration.
    void skip(Duration offset);

    bool isLeaving() const { return _leaving; }
    bool isDisposed() const { return _disposed; }
    bool releaseStarted() const { return _releaseStarted; }
    bool isSeekSettling() const { return bool(_seekSettle); }
    // Where the settling seek goes; none while no seek settles. The engine
    // may still report the old position meanwhile, so the bar shows this.
    std::optional<Duration> settlingTarget() const {
        return _seekSettle ? std::optional<Duration>(_seekTarget) : std::nullopt;
    }

private:
    enum class Outcome { done, timedOut, failed };
    struct Bounded {
        Outcome outcome = Outcome::done;
        QString error;
    };
    QCoro::Task<Bounded> bounded(QCoro::Task<> work);
    void endSeekSettle();

    Clock& _clock;
    Parts _parts;
    std::optional<domain::OrientationHint> _orientationHint;
    std::unique_ptr<Timer> _seekSettle;
    Duration _seekTarget{0};
    qint64 _seekStartedMs = 0;
    bool _leaving = false;
    bool _disposed = false;
    bool _releaseStarted = false;
};
