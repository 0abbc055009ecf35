#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <stop_token>

class Lifetime;
class LifetimeGuard;

LifetimeGuard guardOf(const QObject* owner);
LifetimeGuard guardOf(const Lifetime& lifetime);

// Tells a coroutine whether the object it works for is still there after a
// suspension. Every coroutine that touches its owner after a co_await takes
// one first and checks it after each await; a coroutine whose owner went
// returns without touching it:
//
//     auto guard = guardOf(this);
//     co_await reply;
//     if (!guard) {
//         co_return;
//     }
//
// A QObject is followed through a QPointer. An owner that is not a QObject,
// or one whose destructor resumes its own coroutines (while it runs, a
// QPointer to it is still set), holds a Lifetime instead, ends it first thing
// in its destructor, and hands out guardOf(_lifetime).
class LifetimeGuard {
public:
    explicit operator bool() const { return isAlive(); }
    bool isAlive() const { return _followsObject ? !_object.isNull() : !_token.expired(); }

private:
    friend LifetimeGuard guardOf(const QObject* owner);
    friend LifetimeGuard guardOf(const Lifetime& lifetime);
    LifetimeGuard() = default;

    bool _followsObject = false;
    QPointer<QObject> _object;
    std::weak_ptr<const void> _token;
};

// The life of an owner as its coroutines see it: alive from construction to
// end() or destruction. Requests the owner starts and nobody waits for take
// its cancelToken(), so they end with it instead of running on past it.
class Lifetime {
public:
    Lifetime() : _token(std::make_shared<char>()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { end(); }

    // From here on every guard of this lifetime reports the owner gone, and
    // every request holding its token is cancelled.
    void end() {
        _token.reset();
        _stop.request_stop();
    }
    bool hasEnded() const { return !_token; }
    std::stop_token cancelToken() const { return _stop.get_token(); }

private:
    friend LifetimeGuard guardOf(const Lifetime& lifetime);
    std::shared_ptr<const void> _token;
    std::stop_source _stop;
};

inline LifetimeGuard guardOf(const QObject* owner) {
    LifetimeGuard guard;
    guard._followsObject = true;
    guard._object = const_cast<QObject*>(owner);
    return guard;
}

inline LifetimeGuard guardOf(const Lifetime& lifetime) {
    LifetimeGuard guard;
    guard._token = lifetime._token;
    return guard;
}
