#pragma once

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <memory>
#include <stop_token>

#include <QCoro/QCoroTask>

// A timer handed out by a Clock. Code that waits (time-outs, back-offs,
// keep-alives, reconnection) asks its injected Clock for one, so a test can
// drive hours of schedule in a few milliseconds.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts or restarts the timer with the given interval.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    void setSingleShot(bool singleShot) { _singleShot = singleShot; }
    bool isSingleShot() const { return _singleShot; }

Q_SIGNALS:
    void timeout();

private:
    bool _singleShot = true;
};

// Wall time, monotonic time, timers and sleeps. Timers and sleeps belong to
// the thread that created them (the UI thread for everything in the client).
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // The wall time as whole microseconds since the Unix epoch. now() stops at
    // milliseconds; this base version is now() in microseconds, the system
    // clock reads the finer time itself.
    virtual qint64 microsecondsSinceEpoch() const;
    // Monotonic milliseconds from an arbitrary origin; for measuring intervals.
    virtual qint64 monotonicMs() const = 0;
    // A new stopped single-shot timer.
    virtual std::unique_ptr<Timer> createTimer() = 0;
    // Completes after the delay, or soon after a stop is requested on the
    // token (the caller checks the token to tell the two apart). The stop
    // must be requested on the thread that sleeps.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds delay, std::stop_token stop = {});

    // The real clock (QTimer, QDateTime::currentDateTimeUtc, QElapsedTimer).
    static Clock& system();
};

// Uniform random numbers in [0, 1), injected beside the Clock so jitter can
// be pinned in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double nextDouble() = 0;

    // QRandomGenerator::global().
    static RandomSource& system();
};
