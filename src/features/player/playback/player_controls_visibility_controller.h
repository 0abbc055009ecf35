#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <chrono>
#include <functional>
#include <memory>

#include "core/providers/player_page_state_notifiers.h"
#include "features/player/playback/player_animation.h"
#include "features/player/playback/player_page_lifetime.h"

class Clock;
class Timer;

// Shows and hides the player's controls and the mouse pointer: on a tap, on
// pointer movement near the top or bottom edge, on request, and 3 seconds
// after the last activity while playing.
class PlayerControlsVisibilityController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHideDelay{3000};

    struct Callbacks {
        // Reads playerControlsProvider.
        std::function<PlayerControlsState()> getControlsState;
        // The page is still there.
        PlayerPageLifetime lifetime;
        // The playback state's playing flag.
        std::function<bool()> isPlaying;
        // After the next frame, the player view takes the keyboard focus.
        std::function<void()> requestFocus;
    };

    PlayerControlsVisibilityController(PlayerAnimationController* animation,
                                       PlayerControlsNotifier& notifier, Clock& clock,
                                       Callbacks callbacks, QObject* parent = nullptr);
    ~PlayerControlsVisibilityController() override;

    bool showControls() const;

    // Logs "控制栏: 显示"; controls and pointer shown, the fade forward, the
    // hide timer restarted, the focus asked for.
    void showControlsUI();
    void startHideTimer();
    void cancelHideTimer();
    bool hasHideTimer() const;
    // A pointer movement over the video area at `position` (from its top left).
    void onMouseHover(QPointF position, QSizeF area);
    void onScreenTap();
    void dispose();

    // The top 12 % and the bottom 18 % of an area with a height above 0.
    static bool inEdgeZone(double y, double height);

private:
    PlayerControlsState controls() const;
    bool alive() const;
    bool playing() const;
    void forward();
    void reverse();

    QPointer<PlayerAnimationController> _animation;
    PlayerControlsNotifier& _notifier;
    Clock& _clock;
    Callbacks _callbacks;
    std::unique_ptr<Timer> _hideTimer;
};
