/*
 * Two lists hold a page's connections and timers until dispose() drains them; the _disposed flag
 * then turns later registrations into immediate cancellations.
 */
#include "features/player/resource_lifecycle_manager.h"

ResourceLifecycleManager::~ResourceLifecycleManager() {
    dispose();
}

void ResourceLifecycleManager::registerSubscription(QMetaObject::Connection subscription) {
    if (_disposed) {
        QObject::disconnect(subscription);
        return;
    }
    _subscriptions.append(subscription);
}

void ResourceLifecycleManager::registerTimer(Timer* timer) {
    if (!timer)
        return;
    if (_disposed) {
        timer->stop();
        return;
    }
    // A timer registered twice is kept once.
    if (!_timers.contains(timer))
        _timers.append(timer);
}

void ResourceLifecycleManager::cancelTimer(Timer* timer) {
    if (!timer)
        return;
    timer->stop();
    _timers.removeAll(timer);
}

void ResourceLifecycleManager::dispose() {
    if (_disposed)
        return;
    // Set before anything is cancelled, so a call back into the manager meanwhile finds it
    // disposed.
    _disposed = true;
    const auto subscriptions = std::exchange(_subscriptions, {});
    for (const QMetaObject::Connection& subscription : subscriptions)
        QObject::disconnect(subscription);
    const auto timers = std::exchange(_timers, {});
    for (const QPointer<Timer>& timer : timers) {
        // A timer its owner has already destroyed reads as null here.
        if (timer)
            timer->stop();
    }
}
