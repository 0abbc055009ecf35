#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>

class QJSEngine;
class QQmlEngine;

// How deep the user is in the root page stack (1 at start, never below 1)
// and in page-internal drill-downs (0 at start, never below 0); the desktop
// header shows its back button from them. One per process.
class RouteDepthTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int routeDepth READ routeDepth NOTIFY depthChanged)
    Q_PROPERTY(int localDepth READ localDepth NOTIFY depthChanged)
    // Where a back button is allowed: shown when the local depth is above 0
    // or both depths together are above 2.
    Q_PROPERTY(bool showsBackButton READ showsBackButton NOTIFY depthChanged)
public:
    static RouteDepthTracker& instance();
    static RouteDepthTracker* create(QQmlEngine*, QJSEngine*);

    int routeDepth() const { return _routeDepth; }
    int localDepth() const { return _localDepth; }
    bool showsBackButton() const { return _localDepth > 0 || _routeDepth + _localDepth > 2; }

    // A route pushed: counted unless it is the first one (no previous route).
    void didPush(bool hadPreviousRoute);
    void didPop();
    // The detail page shows an episode in place of its series, and steps back.
    Q_INVOKABLE void pushLocal();
    Q_INVOKABLE void popLocal();

    // Back to the start values (for tests).
    void reset();

Q_SIGNALS:
    void depthChanged();

private:
    RouteDepthTracker() = default;

    int _routeDepth = 1;
    int _localDepth = 0;
};

class RouteAware;

// The registry of route-aware listeners of the root stack: a listener
// subscribed for a page hears when another page covers it and when it is
// uncovered again. One per process, created empty.
class RouteObserver : public QObject {
    Q_OBJECT
public:
    static RouteObserver& instance();

    void subscribe(RouteAware* listener);
    void unsubscribe(RouteAware* listener);
    int subscriberCount() const { return int(_listeners.size()); }

    // `pushed` now covers `previous` (none for the first page).
    void didPush(QObject* pushed, QObject* previous);
    // `popped` went, uncovering `next`.
    void didPop(QObject* popped, QObject* next);

private:
    RouteObserver() = default;

    QList<QPointer<RouteAware>> _listeners;
};

// Follows a StackView (anything with a `depth` property and a `currentItem`
// that announce their changes) and tells RouteDepthTracker and RouteObserver
// of its pushes and pops. A replacement keeps the depth and counts as
// nothing; a pop of several pages counts each.
class RouteStackObserver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* stack READ stack WRITE setStack NOTIFY stackChanged)
public:
    explicit RouteStackObserver(QObject* parent = nullptr);

    QObject* stack() const { return _stack; }
    void setStack(QObject* stack);

Q_SIGNALS:
    void stackChanged();

private Q_SLOTS:
    void followDepth();

private:
    QObject* currentItem() const;

    QPointer<QObject> _stack;
    QMetaObject::Connection _connection;
    int _depth = 0;
    QPointer<QObject> _current;
};

// A page's listener on the root stack: set `page` to the page item (or the
// route object) it serves.
class RouteAware : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool covered READ isCovered NOTIFY coveredChanged)
public:
    explicit RouteAware(QObject* parent = nullptr);
    ~RouteAware() override;

    QObject* page() const { return _page; }
    void setPage(QObject* page);
    bool isCovered() const { return _covered; }

    void setCovered(bool covered);

Q_SIGNALS:
    void pageChanged();
    void coveredChanged();
    // Another page was pushed over this one.
    void didPushNext();
    // The page above this one was popped.
    void didPopNext();

private:
    QPointer<QObject> _page;
    bool _covered = false;
};
