/*
 * Backs the clock, timer and random interfaces with the real system sources. The cancellable sleep
 * is built on createTimer, so a clock that supplies its own timers also controls its sleeps. Each
 * system() accessor hands out one object, created on first use.
 */
#include "core/utils/clock.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <chrono>

#include <QCoro/QCoroSignal>

namespace {

class SystemTimer final : public Timer {
public:
    SystemTimer() {
        _timer.setTimerType(Qt::PreciseTimer);
        // Passes the inner timer's signal on as the one declared in Timer, which sleep awaits.
        QObject::connect(&_timer, &QTimer::timeout, this, [this] { Q_EMIT timeout(); });
    }
    void start(std::chrono::milliseconds interval) override {
        // Read at each start, so a later setSingleShot takes effect only at the next start.
        _timer.setSingleShot(isSingleShot());
        _timer.start(interval);
    }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

class SystemClock final : public Clock {
public:
    // Sets the origin that monotonicMs counts from.
    SystemClock() { _elapsed.start(); }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    qint64 microsecondsSinceEpoch() const override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    qint64 monotonicMs() const override { return _elapsed.elapsed(); }
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<SystemTimer>(); }

private:
    QElapsedTimer _elapsed;
};

class SystemRandom final : public RandomSource {
public:
    double nextDouble() override { return QRandomGenerator::global()->generateDouble(); }
};

}  // namespace

qint64 Clock::microsecondsSinceEpoch() const {
    return now().toMSecsSinceEpoch() * 1000;
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay, std::stop_token stop) {
    // A token stopped beforehand completes the sleep without creating a timer.
    if (stop.stop_requested())
        co_return;
    std::unique_ptr<Timer> timer = createTimer();
    timer->setSingleShot(true);
    timer->start(delay);
    // A stop restarts the timer at zero so the wait ends on the next turn of
    // the event loop rather than inside the canceller's call stack.
    Timer* raw = timer.get();
    // Declared after timer and so destroyed before it: the callback is unregistered while the
    // timer behind its raw pointer still exists.
    std::stop_callback onStop(stop, [raw] { raw->start(std::chrono::milliseconds(0)); });
    co_await qCoro(raw, &Timer::timeout);
}

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

RandomSource& RandomSource::system() {
    static SystemRandom random;
    return random;
}

#include "moc_clock.cpp"
