/*
 * Runs timers on a millisecond counter instead of real time. A started timer notes its due time on
 * that counter; advance() fires the earliest running timer again and again up to a target, while
 * advanceToNextTimer() fires just one.
 */
#include "manual_clock.h"

class ManualClock::ManualTimer : public Timer {
public:
    explicit ManualTimer(ManualClock* clock) : _clock(clock) {}

    void start(std::chrono::milliseconds interval) override {
        _interval = interval.count();
        _due = _clock->_elapsed + _interval;
        _active = true;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    ManualClock* _clock;
    qint64 _interval = 0;
    qint64 _due = 0;
    bool _active = false;
    quint64 _order = 0;

    void fire() { Q_EMIT timeout(); }
};

ManualClock::ManualClock(QDateTime start) : _start(std::move(start)) {}

std::unique_ptr<Timer> ManualClock::createTimer() {
    auto timer = std::make_unique<ManualTimer>(this);
    static quint64 created = 0;
    timer->_order = ++created;
    // The caller owns the timer; this entry only watches it and turns null when the timer is
    // deleted.
    _timers << timer.get();
    return timer;
}

ManualClock::ManualTimer* ManualClock::_earliest() const {
    ManualTimer* earliest = nullptr;
    for (const auto& timer : _timers) {
        // Timers due together fire in order of creation, which a restart does not change.
        if (timer && timer->_active &&
            (!earliest || timer->_due < earliest->_due ||
             (timer->_due == earliest->_due && timer->_order < earliest->_order))) {
            earliest = timer;
        }
    }
    return earliest;
}

qint64 ManualClock::nextDue() const {
    const ManualTimer* timer = _earliest();
    return timer ? timer->_due : -1;
}

int ManualClock::activeTimers() const {
    int active = 0;
    for (const auto& timer : _timers) {
        active += timer && timer->_active ? 1 : 0;
    }
    return active;
}

void ManualClock::_fire(ManualTimer* timer) {
    _elapsed = std::max(_elapsed, timer->_due);
    // Settled before the signal goes out, so a handler that restarts or stops the timer has the
    // last word.
    if (timer->isSingleShot()) {
        timer->_active = false;
    } else {
        // At least 1 ms, or a repeating timer of 0 ms would keep advance() looping for good.
        timer->_due += std::max<qint64>(timer->_interval, 1);
    }
    QPointer<ManualTimer> guard(timer);
    timer->fire();
    _timers.removeIf([](const auto& t) { return t.isNull(); });
}

void ManualClock::advance(qint64 ms) {
    const qint64 target = _elapsed + ms;
    // Looked up anew each round, as handlers may start or delete timers. A repeating 30 ms timer
    // started at 0 fires at 30, 60 and 90 in advance(100), then is due at 120.
    while (ManualTimer* timer = _earliest()) {
        if (timer->_due > target) {
            break;
        }
        _fire(timer);
    }
    _elapsed = target;
}

bool ManualClock::advanceToNextTimer() {
    ManualTimer* timer = _earliest();
    if (!timer) {
        return false;
    }
    _fire(timer);
    return true;
}
