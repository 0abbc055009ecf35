#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <chrono>

#include "core/utils/clock.h"

// The one Clock of the client's tests: the time moves only when the test
// moves it, and timers fire in due order (ties in the order they were made)
// while it does, each at its own due time. Every sleep is recorded; by
// default a sleep ends on the next turn of the event loop, moving the time
// on by its delay (so back-offs are checked without waiting for them), or,
// with Sleeps::WaitForTime, only when the test moves the time past it.
class TestClock : public Clock {
public:
    enum class Sleeps { PassAtOnce, WaitForTime };

    explicit TestClock(Sleeps sleeps = Sleeps::PassAtOnce,
                       QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    explicit TestClock(QDateTime start) : TestClock(Sleeps::PassAtOnce, std::move(start)) {}
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    // Takes the other clock's time and timers: they run on this one.
    TestClock& operator=(TestClock&& other) noexcept;

    QDateTime now() const override { return _start.addMSecs(_elapsed); }
    // now() with the microseconds that advanceMicroseconds() added beyond it.
    qint64 microsecondsSinceEpoch() const override {
        return now().toMSecsSinceEpoch() * 1000 + _extraMicroseconds;
    }
    qint64 monotonicMs() const override { return _elapsed; }
    std::unique_ptr<Timer> createTimer() override;
    QCoro::Task<> sleep(std::chrono::milliseconds delay, std::stop_token stop = {}) override;

    qint64 elapsedMs() const { return _elapsed; }
    // Every sleep requested so far, in milliseconds, in order.
    const QList<qint64>& sleeps() const { return _sleeps; }
    // Moves the time on by `ms`, firing every timer that falls due on the way.
    void advance(qint64 ms);
    // Moves the time on by `us` microseconds: whole milliseconds as advance()
    // does, the rest seen only by microsecondsSinceEpoch().
    void advanceMicroseconds(qint64 us);
    // Moves the time to the earliest due timer and fires it; false when none runs.
    bool advanceToNextTimer();
    // Due time of the earliest running timer, or -1.
    qint64 nextDue() const;
    int activeTimers() const;

    class TestTimer;

private:
    TestTimer* earliest() const;
    void fire(TestTimer* timer);

    Sleeps _sleepMode;
    QDateTime _start;
    qint64 _elapsed = 0;
    qint64 _extraMicroseconds = 0;
    QList<qint64> _sleeps;
    QList<QPointer<TestTimer>> _timers;
};

// Random numbers chosen by the test, used in turn (the last one repeats).
class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom(double value = 0.0) : _values{value} {}
    explicit ScriptedRandom(QList<double> values) : _values(std::move(values)) {}
    double nextDouble() override { return _values.at(std::min(_next++, _values.size() - 1)); }
    // From now on every number is `value`.
    void setValue(double value) {
        _values = {value};
        _next = 0;
    }

private:
    QList<double> _values;
    qsizetype _next = 0;
};
