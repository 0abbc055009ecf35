/*
 * Gathers cancel actions and timers until dispose() ends them together, which the destructor also
 * triggers. The disposed flag is never cleared, so each register call checks it and cancels at
 * once instead of keeping.
 */
#include "shared/ui/resource_lifecycle_manager.h"

ResourceLifecycleManager::~ResourceLifecycleManager() {
    dispose();
}

void ResourceLifecycleManager::registerSubscription(QMetaObject::Connection subscription) {
    registerSubscription(Subscription([subscription] { QObject::disconnect(subscription); }));
}

// An empty function is dropped, since calling it in dispose() would throw.
void ResourceLifecycleManager::registerSubscription(Subscription cancel) {
    if (!cancel)
        return;
    if (_disposed) {
        cancel();
        return;
    }
    _subscriptions.append(std::move(cancel));
}

void ResourceLifecycleManager::registerTimer(Timer* timer) {
    if (!timer)
        return;
    if (_disposed) {
        timer->stop();
        return;
    }
    // A timer registered twice is kept once, so timerCount() does not grow.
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
    _disposed = true;
    // The list is moved out before the loop, so a cancel action that calls back into this object
    // cannot change what is being iterated.
    const auto subscriptions = std::exchange(_subscriptions, {});
    for (const Subscription& cancel : subscriptions)
        cancel();
    const auto timers = std::exchange(_timers, {});
    for (const QPointer<Timer>& timer : timers) {
        // The owner may have deleted the timer since it was registered; its QPointer is then null
        // and is skipped.
        if (timer)
            timer->stop();
    }
}
