#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/logging/app_logger.h"
#include "features/player/playback/player_animation.h"
#include "features/player/playback/player_page_lifetime.h"

class Clock;
class Timer;

// What happens near and at the end of an episode: the next-episode prompt at
// 90 %, and at the end of the file a loop, the prompt, or the next episode.
// A change notifier: `changed` follows every change of the prompt.
class PlayerNextEpisodeController : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(bool promptVisible READ promptVisible NOTIFY changed)
public:
    using Duration = std::chrono::microseconds;

    static constexpr std::chrono::milliseconds kPromptDuration{15000};
    static constexpr std::chrono::milliseconds kCompletionDebounce{500};
    static constexpr std::chrono::milliseconds kSeekQuiet{1500};
    static constexpr Duration kRemainingAtEnd{5'000'000};
    static constexpr qint64 kShortMediaSeconds = 30;

    struct Callbacks {
        // The playing item's place in the series list (-1 while unknown) and
        // the list's length.
        std::function<int()> currentIndex;
        std::function<int()> episodeCount;
        // The playback state's.
        std::function<Duration()> position;
        std::function<Duration()> duration;
        // The UI state's.
        std::function<std::optional<QDateTime>()> lastSeekTime;
        std::function<bool()> isSeeking;
        // The page is still there.
        PlayerPageLifetime lifetime;
        // The engine holds the file at its end.
        std::function<bool()> playerCompleted;
        // Seek to 0 and play.
        std::function<void()> restart;
        // The navigator's playNext.
        std::function<void()> playNext;
    };

    PlayerNextEpisodeController(PlayerAnimationController* promptAnimation, Clock& clock,
                                Callbacks callbacks, QObject* parent = nullptr);
    ~PlayerNextEpisodeController() override;

    bool promptVisible() const { return _promptVisible; }
    bool triggered() const { return _triggered; }
    bool promptEnabled() const { return _promptEnabled; }
    void setPromptEnabled(bool enabled) { _promptEnabled = enabled; }
    bool loopPlayback() const { return _loopPlayback; }
    void setLoopPlayback(bool loop) { _loopPlayback = loop; }

    void checkProgress(Duration position, Duration duration);
    void onPlayerCompleted();
    void handlePlaybackCompleted();
    void displayPrompt();
    void hidePrompt();
    void onJumpToNext();
    void onCancelPrompt();
    void resetTrigger();
    void dispose();

    // Whole seconds of a duration (truncated).
    static qint64 seconds(Duration d) { return d.count() / 1'000'000; }

Q_SIGNALS:
    void changed();

private:
    bool alive() const;
    bool hasNext() const;
    bool seekedRecently() const;
    static bool nearEnd(Duration position, Duration duration);
    void cancelPromptTimer();
    void cancelCompletionTimer();

    QPointer<PlayerAnimationController> _animation;
    Clock& _clock;
    Callbacks _callbacks;
    bool _promptVisible = false;
    bool _triggered = false;
    bool _promptEnabled = true;
    bool _loopPlayback = false;
    std::unique_ptr<Timer> _promptTimer;
    std::unique_ptr<Timer> _completionTimer;
};
