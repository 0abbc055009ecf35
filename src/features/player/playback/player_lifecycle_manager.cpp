/*
 * Creates the player page's animations on request and passes timers and subscriptions on to one
 * resource manager that ends them together. The page calls initAnimations before it uses the
 * animations, and dispose when it closes. The destructor releases the resources as well, for an
 * owner that never called dispose.
 */
#include "features/player/playback/player_lifecycle_manager.h"

#include "core/logging/app_logger.h"

PlayerLifecycleManager::PlayerLifecycleManager(QObject* parent) : QObject(parent) {}

PlayerLifecycleManager::~PlayerLifecycleManager() {
    _resources.dispose();
}

void PlayerLifecycleManager::initAnimations() {
    // The first controller stands for all six objects, which are created together.
    if (_controls)
        return;
    AppLogger::player().info(QStringLiteral("Init animations"));
    _controls = new PlayerAnimationController(kControlsDuration, this);
    _controlsCurve = new CurvedAnimation(_controls, QEasingCurve(QEasingCurve::InOutCubic));
    _nextEpisode = new PlayerAnimationController(kNextEpisodePromptDuration, this);
    _nextEpisodeCurve = new CurvedAnimation(_nextEpisode, QEasingCurve(QEasingCurve::Linear));
    _stillWatching = new PlayerAnimationController(kStillWatchingPromptDuration, this);
    _stillWatchingCurve = new CurvedAnimation(_stillWatching, QEasingCurve(QEasingCurve::Linear));
}

void PlayerLifecycleManager::registerTimer(Timer* timer) {
    _resources.registerTimer(timer);
}

void PlayerLifecycleManager::registerSubscription(QMetaObject::Connection subscription) {
    _resources.registerSubscription(subscription);
}

void PlayerLifecycleManager::cancelTimer(Timer* timer) {
    _resources.cancelTimer(timer);
}

void PlayerLifecycleManager::dispose() {
    if (_disposed)
        return;
    // Set before anything is released, so a call that comes back in during the release returns at
    // once.
    _disposed = true;
    AppLogger::player().info(QStringLiteral("Dispose lifecycle manager"));
    _resources.dispose();
    for (PlayerAnimationController* animation :
         {_controls.data(), _nextEpisode.data(), _stillWatching.data()}) {
        // Null if initAnimations never ran or the object has already been deleted.
        if (animation)
            animation->dispose();
    }
}

#include "moc_player_lifecycle_manager.cpp"
