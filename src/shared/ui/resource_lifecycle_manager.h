#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <functional>

#include "core/utils/clock.h"

// Keeps the subscriptions and timers of one page so that they all end
// together. Once disposed, anything handed to it is cancelled at once. It owns
// neither: a timer stays its owner's; the manager only stops it. A
// subscription is its cancel action (started, never awaited), or a Qt
// connection, which is cancelled by disconnecting it.
class ResourceLifecycleManager {
public:
    using Subscription = std::function<void()>;

    ResourceLifecycleManager() = default;
    ResourceLifecycleManager(const ResourceLifecycleManager&) = delete;
    ResourceLifecycleManager& operator=(const ResourceLifecycleManager&) = delete;
    ~ResourceLifecycleManager();

    void registerSubscription(QMetaObject::Connection subscription);
    void registerSubscription(Subscription cancel);
    void registerTimer(Timer* timer);
    // Stops the timer and forgets it, whether or not it was registered.
    void cancelTimer(Timer* timer);
    // Once only: the flag is set first (so what a cancellation registers is
    // cancelled at once), then every kept subscription is cancelled, then every
    // kept timer, each in the order of registration, and both lists emptied.
    void dispose();

    bool isDisposed() const { return _disposed; }
    int subscriptionCount() const { return int(_subscriptions.size()); }
    int timerCount() const { return int(_timers.size()); }

private:
    QList<Subscription> _subscriptions;
    QList<QPointer<Timer>> _timers;
    bool _disposed = false;
};
