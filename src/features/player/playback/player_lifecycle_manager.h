#pragma once

#include <QObject>
#include <QPointer>

#include "features/player/playback/player_animation.h"
#include "shared/ui/resource_lifecycle_manager.h"

// Owns a player page's three animations and every timer and subscription the
// page and its engine wiring register, and releases them all at once when
// the page closes.
class PlayerLifecycleManager : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kControlsDuration{300};
    static constexpr std::chrono::milliseconds kNextEpisodePromptDuration{15000};
    static constexpr std::chrono::milliseconds kStillWatchingPromptDuration{60000};

    explicit PlayerLifecycleManager(QObject* parent = nullptr);
    ~PlayerLifecycleManager() override;

    // Logs "Init animations" and creates the three controllers, each followed
    // by its curved animation; a second call changes nothing.
    void initAnimations();

    void registerTimer(Timer* timer);
    void registerSubscription(QMetaObject::Connection subscription);
    void cancelTimer(Timer* timer);
    // Only the first call acts: logs "Dispose lifecycle manager", ends the
    // subscriptions, then the timers, then the three animations.
    void dispose();
    bool isDisposed() const { return _disposed; }

    // Unset (null) until initAnimations.
    PlayerAnimationController* controlsAnimationController() const { return _controls; }
    CurvedAnimation* controlsAnimation() const { return _controlsCurve; }
    PlayerAnimationController* nextEpisodePromptAnimationController() const { return _nextEpisode; }
    CurvedAnimation* nextEpisodePromptAnimation() const { return _nextEpisodeCurve; }
    PlayerAnimationController* stillWatchingPromptAnimationController() const {
        return _stillWatching;
    }
    CurvedAnimation* stillWatchingPromptAnimation() const { return _stillWatchingCurve; }

    const ResourceLifecycleManager& resources() const { return _resources; }

private:
    ResourceLifecycleManager _resources;
    QPointer<PlayerAnimationController> _controls;
    QPointer<CurvedAnimation> _controlsCurve;
    QPointer<PlayerAnimationController> _nextEpisode;
    QPointer<CurvedAnimation> _nextEpisodeCurve;
    QPointer<PlayerAnimationController> _stillWatching;
    QPointer<CurvedAnimation> _stillWatchingCurve;
    bool _disposed = false;
};
