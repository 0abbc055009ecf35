#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <chrono>

#include "core/utils/clock.h"

// A Clock for the client's tests: sleeps end on the next turn of the event
// loop and are recorded (so back-offs are checked without waiting for
// them), while timers fire only when the test fires them (so a time-out
// happens exactly when the test says).
class TestClock : public Clock {
public:
    QDateTime now() const override { return _start.addMSecs(_elapsed); }
    qint64 monotonicMs() const override { return _elapsed; }
    std::unique_ptr<Timer> createTimer() override;
    QCoro::Task<> sleep(std::chrono::milliseconds delay, std::stop_token stop = {}) override;

    // Every sleep requested so far, in milliseconds, in order.
    const QList<qint64>& sleeps() const { return _sleeps; }
    // Fires the running timer that falls due first, moving the time to it;
    // false when no timer runs.
    bool fireNextTimer();
    int activeTimers() const;

    class TestTimer;

private:
    QDateTime _start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    qint64 _elapsed = 0;
    QList<qint64> _sleeps;
    QList<QPointer<TestTimer>> _timers;
};

// Random numbers chosen by the test, used in turn (the last one repeats).
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(QList<double> values = {0.0}) : _values(std::move(values)) {}
    double nextDouble() override { return _values.at(std::min(_next++, _values.size() - 1)); }

private:
    QList<double> _values;
    qsizetype _next = 0;
};
