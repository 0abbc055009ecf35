#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

// The end of one wait for another object's signal (see waitForSignal).
class SignalWaitRelay : public QObject {
    Q_OBJECT
public:
    SignalWaitRelay(const QObject* sender, std::optional<std::chrono::milliseconds> timeout);

    // The first call ends the wait: true for the signal itself; false for the
    // sender's end or the time running out, always from the event loop, so
    // the waiting coroutine never goes on inside the sender's destructor.
    void fire(bool happened);

Q_SIGNALS:
    void ended(bool happened);

private:
    bool _fired = false;
    QTimer _timer;
};

// Waits for `signal` of `sender`: true when it came, false when the sender was
// destroyed first or `timeout` passed. A bare qCoro(sender, signal) never
// resumes once its sender is gone, and the waiting coroutine's frame (with
// all it holds) is then never freed.
template <typename T, typename R, typename... Args>
QCoro::Task<bool> waitForSignal(T* sender, R (T::*signal)(Args...),
                                std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
    auto relay = std::make_unique<SignalWaitRelay>(sender, timeout);
    SignalWaitRelay* raw = relay.get();
    QObject::connect(sender, signal, raw, [raw] { raw->fire(true); });
    const bool happened = co_await qCoro(raw, &SignalWaitRelay::ended);
    co_return happened;
}
