#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>

#include "core/utils/clock.h"

// A Clock whose time moves only when a test says so. Timers fire in due
// order while the time is moved, each at its own due time.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    QDateTime now() const override { return _start.addMSecs(_elapsed); }
    qint64 monotonicMs() const override { return _elapsed; }
    std::unique_ptr<Timer> createTimer() override;

    qint64 elapsedMs() const { return _elapsed; }
    // Moves the time on by `ms`, firing every timer that falls due on the way.
    void advance(qint64 ms);
    // Moves the time to the earliest due timer and fires it; false when none runs.
    bool advanceToNextTimer();
    // Due time of the earliest running timer, or -1.
    qint64 nextDue() const;
    int activeTimers() const;

    class ManualTimer;

private:
    ManualTimer* _earliest() const;
    void _fire(ManualTimer* timer);

    QDateTime _start;
    qint64 _elapsed = 0;
    QList<QPointer<ManualTimer>> _timers;
};

// Random numbers pinned by the test.
class FixedRandom : public RandomSource {
public:
    explicit FixedRandom(double value = 0.0) : value(value) {}
    double nextDouble() override { return value; }
    double value;
};
