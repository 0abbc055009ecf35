#include "test_clock.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

class TestClock::TestTimer final : public Timer {
public:
    explicit TestTimer(TestClock& clock) : _clock(clock) {}
    void start(std::chrono::milliseconds interval) override {
        _interval = interval.count();
        _due = _clock._elapsed + _interval;
        _active = true;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    qint64 due() const { return _due; }
    void fire() {
        if (isSingleShot()) {
            _active = false;
        } else {
            _due += std::max<qint64>(_interval, 1);
        }
        Q_EMIT timeout();
    }

private:
    TestClock& _clock;
    qint64 _interval = 0;
    qint64 _due = 0;
    bool _active = false;
};

std::unique_ptr<Timer> TestClock::createTimer() {
    auto timer = std::make_unique<TestTimer>(*this);
    _timers.removeAll(nullptr);
    _timers.append(timer.get());
    return timer;
}

QCoro::Task<> TestClock::sleep(std::chrono::milliseconds delay, std::stop_token stop) {
    _sleeps.append(delay.count());
    if (!stop.stop_requested())
        _elapsed += delay.count();
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
}

bool TestClock::fireNextTimer() {
    TestTimer* next = nullptr;
    for (const QPointer<TestTimer>& t : _timers) {
        if (t && t->isActive() && (!next || t->due() < next->due()))
            next = t;
    }
    if (!next)
        return false;
    _elapsed = std::max(_elapsed, next->due());
    next->fire();
    return true;
}

int TestClock::activeTimers() const {
    int n = 0;
    for (const QPointer<TestTimer>& t : _timers) {
        if (t && t->isActive())
            ++n;
    }
    return n;
}
