#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/logging/app_logger.h"
#include "features/player/engine/player_engine.h"
#include "features/player/playback/player_page_lifetime.h"

class Clock;
class PlaybackStateNotifier;
class PlayerBufferInfoController;
class PlayerVolumeController;
class Timer;
struct PlayerUiState;

// A player page's subscriptions to its engine, turned into app state: the
// playback state, the comment clock, the controls' auto-hide, buffering
// statistics, the volume, the next-episode and completion logic and the
// skip logic. The first made, and the last released, is the engine's own
// log: the engine talks at debug level, and only its warnings and errors
// reach the app's log, each repeat of the line just before dropped.
class PlayerStreamListenerManager : private LogMixin {
public:
    using Duration = std::chrono::microseconds;

    static constexpr std::chrono::milliseconds kIndicatorDelay{450};
    static constexpr qint64 kShownThrottleMs = 100;
    static constexpr qint64 kHiddenThrottleMs = 200;
    static constexpr qint64 kCommentThrottleMs = 100;
    static constexpr Duration kBufferedStep{500'000};

    // What the page gives the manager; every part may be absent.
    struct Wiring {
        Clock* clock = nullptr;
        PlaybackStateNotifier* playback = nullptr;
        PlayerVolumeController* volume = nullptr;
        PlayerBufferInfoController* bufferInfo = nullptr;
        // The page is still there.
        PlayerPageLifetime lifetime;
        std::function<PlayerUiState()> uiState;
        std::function<bool()> isLocalPlayback;
        std::function<void(Duration)> skipPositionListener;
        // The controls visibility controller's.
        std::function<bool()> controlsShown;
        std::function<void()> startHideTimer;
        std::function<void()> cancelHideTimer;
        // The comment layer's clock.
        std::function<void(Duration)> syncComments;
        std::function<void()> resumeComments;
        std::function<void()> pauseComments;
        // The next-episode controller's.
        std::function<void(Duration position, Duration duration)> checkProgress;
        std::function<void()> playerCompleted;
        // Called on a starved end of file, after the buffering state is set.
        std::function<void()> bufferStarved;
    };

    explicit PlayerStreamListenerManager(PlayerEngine& engine);
    PlayerStreamListenerManager(PlayerEngine& engine, Wiring wiring);
    ~PlayerStreamListenerManager();
    PlayerStreamListenerManager(const PlayerStreamListenerManager&) = delete;
    PlayerStreamListenerManager& operator=(const PlayerStreamListenerManager&) = delete;

    void setup();
    // Releases every subscription and the pending indicator timer; setup()
    // may follow again.
    void dispose();
    // The subscriptions made by setup(), for the page's lifecycle manager.
    const QList<QMetaObject::Connection>& subscriptions() const { return _subscriptions; }

    // One engine message: "[mpv:" + prefix + "] " + text on this logger, at
    // error level for "error" and "fatal", warning for "warn" and "warning",
    // and not at all for any other level or for the same line again.
    void _forwardPlayerLog(const EngineLogMessage& message);

    void onPosition(Duration position);
    void onDuration(Duration duration);
    void onBufferedPosition(Duration buffered);
    void onBuffering(bool buffering);
    void onBufferingPercentage(double percentage);
    void onPlaying(bool playing);
    void onVolume(double volume);
    void onCompleted(bool completed);
    void onError(const QString& text);

private:
    void _subscribePlayerLog();
    bool alive() const;
    bool seeking() const;
    double currentPercentage() const;
    void cancelIndicatorTimer();

    QPointer<PlayerEngine> _engine;
    std::optional<Wiring> _wiring;
    QList<QMetaObject::Connection> _subscriptions;
    QString _lastLine;
    std::unique_ptr<Timer> _indicatorTimer;
    std::optional<qint64> _lastPositionUpdateMs;
    std::optional<qint64> _lastCommentSyncMs;
};
