/*
 * Turns changes in a page stack's depth into two kinds of news: counts in RouteDepthTracker, and
 * covered or uncovered events that RouteObserver delivers to the RouteAware objects of a page.
 * RouteStackObserver is the source: it compares the stack's depth with the last one it saw and
 * calls both process-wide singletons. RouteAware objects enrol on construction and leave on
 * destruction.
 */
#include "shared/ui/route_depth_tracker.h"

#include <QQmlEngine>

RouteDepthTracker& RouteDepthTracker::instance() {
    static RouteDepthTracker* const tracker = new RouteDepthTracker();  // as long as the process
    return *tracker;
}

RouteDepthTracker* RouteDepthTracker::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine would take ownership of the singleton and delete it on shutdown,
    // while C++ callers still hold the same instance.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void RouteDepthTracker::didPush(bool hadPreviousRoute) {
    if (!hadPreviousRoute) {
        return;
    }
    ++_routeDepth;
    Q_EMIT depthChanged();
}

void RouteDepthTracker::didPop() {
    // The first page is not counted on its push, so popping it must not count either; the depth
    // stays at 1.
    if (_routeDepth <= 1) {
        return;
    }
    --_routeDepth;
    Q_EMIT depthChanged();
}

void RouteDepthTracker::pushLocal() {
    ++_localDepth;
    Q_EMIT depthChanged();
}

void RouteDepthTracker::popLocal() {
    if (_localDepth <= 0) {
        return;
    }
    --_localDepth;
    Q_EMIT depthChanged();
}

void RouteDepthTracker::reset() {
    _routeDepth = 1;
    _localDepth = 0;
    Q_EMIT depthChanged();
}

RouteObserver& RouteObserver::instance() {
    static RouteObserver* const observer = new RouteObserver();  // as long as the process
    return *observer;
}

void RouteObserver::subscribe(RouteAware* listener) {
    if (listener && !_listeners.contains(listener)) {
        _listeners.append(listener);
    }
}

void RouteObserver::unsubscribe(RouteAware* listener) {
    _listeners.removeAll(listener);
    // Also sweeps out entries whose listener is already gone, as their QPointers have turned null.
    _listeners.removeAll(nullptr);
}

void RouteObserver::didPush(QObject* pushed, QObject* previous) {
    const auto listeners = _listeners;  // a handler may subscribe or leave
    for (const QPointer<RouteAware>& listener : listeners) {
        // The null test matters on the copy too: a handler called earlier in this loop may have
        // deleted a later listener.
        if (listener && previous && listener->page() == previous) {
            // The state is set before the signal, so a didPushNext handler already reads covered
            // as true.
            listener->setCovered(true);
            Q_EMIT listener->didPushNext();
        }
    }
    Q_UNUSED(pushed);
}

void RouteObserver::didPop(QObject* popped, QObject* next) {
    const auto listeners = _listeners;
    for (const QPointer<RouteAware>& listener : listeners) {
        if (listener && next && listener->page() == next) {
            listener->setCovered(false);
            Q_EMIT listener->didPopNext();
        }
    }
    Q_UNUSED(popped);
}

RouteStackObserver::RouteStackObserver(QObject* parent) : QObject(parent) {}

void RouteStackObserver::setStack(QObject* stack) {
    if (stack == _stack) {
        return;
    }
    // The old stack must be disconnected before the new one is stored, or its depth changes would
    // still call followDepth().
    QObject::disconnect(_connection);
    _stack = stack;
    // Starting from zero makes followDepth() report the pages already on the new stack as pushes.
    _depth = 0;
    _current = nullptr;
    if (_stack) {
        const QMetaObject* meta = _stack->metaObject();
        const int index = meta->indexOfProperty("depth");
        // The stack is known only as a QObject, so its notify signal is looked up at run time.
        // Without one, the depth is read once below and not followed afterwards.
        if (index >= 0 && meta->property(index).hasNotifySignal()) {
            _connection = connect(_stack, meta->property(index).notifySignal(), this,
                                  metaObject()->method(metaObject()->indexOfSlot("followDepth()")));
        }
        // The pages already there: the first one counts as the start.
        followDepth();
    }
    Q_EMIT stackChanged();
}

QObject* RouteStackObserver::currentItem() const {
    return _stack ? _stack->property("currentItem").value<QObject*>() : nullptr;
}

void RouteStackObserver::followDepth() {
    if (!_stack) {
        return;
    }
    const int depth = _stack->property("depth").toInt();
    QObject* current = currentItem();
    RouteDepthTracker& tracker = RouteDepthTracker::instance();
    RouteObserver& observer = RouteObserver::instance();
    if (depth > _depth) {
        // One call per level: going from 0 to 3 passes false, true, true, which takes a fresh
        // tracker from 1 to 3. Listeners hear of a single push however many levels were added.
        for (int d = _depth; d < depth; ++d) {
            tracker.didPush(d > 0);
        }
        observer.didPush(current, _current);
    } else if (depth < _depth) {
        // Going from 4 to 1 counts three pops, but only the page now on top is told that it was
        // uncovered.
        for (int d = _depth; d > depth; --d) {
            tracker.didPop();
        }
        observer.didPop(_current, current);
    }
    // Stored last, because the calls above need the previous depth and page.
    _depth = depth;
    _current = current;
}

RouteAware::RouteAware(QObject* parent) : QObject(parent) {
    RouteObserver::instance().subscribe(this);
}

RouteAware::~RouteAware() {
    RouteObserver::instance().unsubscribe(this);
}

void RouteAware::setPage(QObject* page) {
    if (page == _page) {
        return;
    }
    _page = page;
    Q_EMIT pageChanged();
}

void RouteAware::setCovered(bool covered) {
    if (covered == _covered) {
        return;
    }
    _covered = covered;
    Q_EMIT coveredChanged();
}

#include "moc_route_depth_tracker.cpp"
