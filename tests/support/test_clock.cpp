/*
 * Runs timers and sleeps on a time counted in milliseconds that tests move by hand. createTimer()
 * gives the caller the timer and keeps only a QPointer to it, so a timer deleted by its owner
 * drops out by itself. advance() and advanceToNextTimer() pick the earliest() running timer and
 * fire it; timers hold a pointer back to the clock, which moveTo() keeps right when clocks are
 * assigned or destroyed.
 */
#include "test_clock.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

class TestClock::TestTimer final : public Timer {
public:
    TestTimer(TestClock& clock, quint64 order) : _clock(&clock), _order(order) {}
    void start(std::chrono::milliseconds interval) override {
        _interval = interval.count();
        // A timer kept past its clock (by work still running when a test's fixture
        // goes) never falls due.
        if (!_clock)
            return;
        _due = _clock->_elapsed + _interval;
        _active = true;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    qint64 due() const { return _due; }
    quint64 order() const { return _order; }
    void moveTo(TestClock* clock) {
        _clock = clock;
        if (!clock)
            _active = false;
    }
    void fire() {
        if (isSingleShot()) {
            // Cleared before timeout() so that a slot may start the timer again.
            _active = false;
        } else {
            // Counted from the last due time, so a late firing causes no drift. The 1 ms minimum
            // keeps advance() finite: a timer started at time 0 with interval 0 fires at 0, 1, 2,
            // 3, 4 and 5 during advance(5).
            _due += std::max<qint64>(_interval, 1);
        }
        Q_EMIT timeout();
    }

private:
    TestClock* _clock;
    quint64 _order;
    qint64 _interval = 0;
    qint64 _due = 0;
    bool _active = false;
};

TestClock::TestClock(Sleeps sleeps, QDateTime start)
    : _sleepMode(sleeps), _start(std::move(start)) {}

TestClock::~TestClock() {
    for (const QPointer<TestTimer>& t : std::as_const(_timers)) {
        if (t)
            t->moveTo(nullptr);
    }
}

TestClock& TestClock::operator=(TestClock&& other) noexcept {
    if (this == &other)
        return *this;
    for (const QPointer<TestTimer>& t : std::as_const(_timers)) {
        if (t)
            t->moveTo(nullptr);
    }
    _sleepMode = other._sleepMode;
    _start = std::move(other._start);
    _elapsed = other._elapsed;
    _extraMicroseconds = other._extraMicroseconds;
    _sleeps = std::move(other._sleeps);
    _timers = std::move(other._timers);
    other._timers.clear();
    for (const QPointer<TestTimer>& t : std::as_const(_timers)) {
        if (t)
            t->moveTo(this);
    }
    return *this;
}

std::unique_ptr<Timer> TestClock::createTimer() {
    // Across clocks, so a clock assigned over another keeps the order of their timers.
    static quint64 created = 0;
    auto timer = std::make_unique<TestTimer>(*this, ++created);
    _timers.removeAll(nullptr);
    _timers.append(timer.get());
    return timer;
}

QCoro::Task<> TestClock::sleep(std::chrono::milliseconds delay, std::stop_token stop) {
    _sleeps.append(delay.count());
    if (_sleepMode == Sleeps::WaitForTime) {
        co_await Clock::sleep(delay, std::move(stop));
        co_return;
    }
    // A sleep already stopped is recorded but moves no time. Timers passed over here do not fire
    // until the time is next advanced.
    if (!stop.stop_requested())
        _elapsed += delay.count();
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
}

TestClock::TestTimer* TestClock::earliest() const {
    TestTimer* first = nullptr;
    for (const QPointer<TestTimer>& t : _timers) {
        if (t && t->isActive() &&
            (!first || t->due() < first->due() ||
             (t->due() == first->due() && t->order() < first->order())))
            first = t;
    }
    return first;
}

void TestClock::fire(TestTimer* timer) {
    // sleep() can carry the time past a due timer, and max() keeps it from going back: with 500
    // elapsed and 100 due, it fires at 500.
    _elapsed = std::max(_elapsed, timer->due());
    timer->fire();
    _timers.removeAll(nullptr);
}

qint64 TestClock::nextDue() const {
    const TestTimer* timer = earliest();
    return timer ? timer->due() : -1;
}

int TestClock::activeTimers() const {
    int n = 0;
    for (const QPointer<TestTimer>& t : _timers) {
        if (t && t->isActive())
            ++n;
    }
    return n;
}

void TestClock::advance(qint64 ms) {
    const qint64 target = _elapsed + ms;
    // Looked up anew each round, as a slot may start, stop or delete timers.
    while (TestTimer* timer = earliest()) {
        if (timer->due() > target)
            break;
        fire(timer);
    }
    _elapsed = target;
}

bool TestClock::advanceToNextTimer() {
    TestTimer* timer = earliest();
    if (!timer)
        return false;
    fire(timer);
    return true;
}

// The remainder carries over: 700 microseconds held plus 1500 gives 2 ms and 200 left.
void TestClock::advanceMicroseconds(qint64 us) {
    const qint64 total = _extraMicroseconds + us;
    _extraMicroseconds = total % 1000;
    advance(total / 1000);
}
