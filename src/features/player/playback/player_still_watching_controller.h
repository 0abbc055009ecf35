#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

#include "core/logging/app_logger.h"
#include "features/player/playback/player_animation.h"
#include "features/player/playback/player_page_lifetime.h"

class Clock;
class Timer;

// Asks "Are you still watching?" after 3 hours of playback without any user
// activity, and pauses when nobody answers within 60 seconds. A change
// notifier: `changed` follows every change of the prompt.
class PlayerStillWatchingController : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(bool promptVisible READ promptVisible NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kIdle{10'800'000};
    static constexpr std::chrono::milliseconds kGrace{60'000};

    struct Callbacks {
        // The page is still there.
        PlayerPageLifetime lifetime;
        // The playback state's playing flag.
        std::function<bool()> isPlaying;
        std::function<void()> play;
        // The page logs "仍观看提示：未回应，暂停播放" and pauses.
        std::function<void()> pause;
    };

    PlayerStillWatchingController(PlayerAnimationController* promptAnimation, Clock& clock,
                                  Callbacks callbacks, QObject* parent = nullptr);
    ~PlayerStillWatchingController() override;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool promptVisible() const { return _promptVisible; }
    bool graceActive() const { return _graceActive; }
    bool idleTimerRunning() const;

    void start();
    void onPlayingStateChanged(bool isPlaying);
    void onUserActivity();
    void onContinue();
    // Asks at once (the automation channel's and the tour's prompt).
    void showPromptNow();
    void onStop();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    bool alive() const;
    bool playing() const;
    void startIdleTimer();
    void cancelIdleTimer();
    void _onIdleReached();
    void _showPrompt();
    void _onGraceExpired();
    void _dismissPrompt();

    QPointer<PlayerAnimationController> _animation;
    Clock& _clock;
    Callbacks _callbacks;
    bool _enabled = true;
    bool _promptVisible = false;
    bool _graceActive = false;
    std::unique_ptr<Timer> _idleTimer;
    std::unique_ptr<Timer> _graceTimer;
};
