#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include "core/utils/clock.h"

// Keeps the subscriptions (connections) and timers of one page so that they
// all end together. Once disposed, anything handed to it is cancelled at once.
// It owns neither: a timer stays its owner's; the manager only stops it.
class ResourceLifecycleManager {
public:
    ResourceLifecycleManager() = default;
    ResourceLifecycleManager(const ResourceLifecycleManager&) = delete;
    ResourceLifecycleManager& operator=(const ResourceLifecycleManager&) = delete;
    ~ResourceLifecycleManager();

    void registerSubscription(QMetaObject::Connection subscription);
    void registerTimer(Timer* timer);
    // Stops the timer and forgets it.
    void cancelTimer(Timer* timer);
    // Once only: every kept subscription is cancelled, then every kept timer,
    // and both lists are emptied.
    void dispose();

    bool isDisposed() const { return _disposed; }
    int subscriptionCount() const { return int(_subscriptions.size()); }
    int timerCount() const { return int(_timers.size()); }

private:
    QList<QMetaObject::Connection> _subscriptions;
    QList<QPointer<Timer>> _timers;
    bool _disposed = false;
};
