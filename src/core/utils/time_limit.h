#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QCoro/QCoroTask>

#include "core/utils/clock.h"

// The failure of work that had not ended when its time limit passed:
// "超过 15 秒未返回".
class TimeLimitExceeded : public std::runtime_error {
public:
    explicit TimeLimitExceeded(std::chrono::milliseconds limit)
        : std::runtime_error(
              QStringLiteral("超过 %1 秒未返回")
                  .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())
                  .toStdString()) {}
};

namespace time_limit_detail {

// One piece of work against its limit: settled once, by the work's end or by
// the limit, whichever comes first. Shared by the waiting coroutine, the work
// (which may end long after the limit) and the timer.
template <typename T>
struct LimitedWork {
    std::optional<T> result;
    std::exception_ptr error;
    bool settled = false;
    std::coroutine_handle<> waiter;
    std::unique_ptr<Timer> timer;

    void settle() {
        settled = true;
        timer->stop();
        if (auto w = std::exchange(waiter, {}))
            w.resume();
    }
};

// Holds no reference of its own: the waiting coroutine keeps the state alive,
// and GCC 12 was seen to release an owning temporary of a co_await twice.
template <typename T>
struct Settled {
    LimitedWork<T>* state;
    bool await_ready() const noexcept { return state->settled; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    void await_resume() const noexcept {}
};

template <typename T>
QCoro::Task<> awaitWork(QCoro::Task<T> work, std::shared_ptr<LimitedWork<T>> state) {
    std::optional<T> result;
    std::exception_ptr error;
    try {
        result.emplace(co_await std::move(work));
    } catch (...) {
        error = std::current_exception();
    }
    if (state->settled)
        co_return;
    state->result = std::move(result);
    state->error = error;
    state->settle();
}

}  // namespace time_limit_detail

// The result of `work`, or TimeLimitExceeded when `limit` passes on `clock`
// first. Work that runs past the limit is left running (its cancel token is
// what stops it); what it ends with then is dropped.
template <typename T>
QCoro::Task<T> withinTimeLimit(Clock& clock, std::chrono::milliseconds limit, QCoro::Task<T> work) {
    using time_limit_detail::LimitedWork;
    auto state = std::make_shared<LimitedWork<T>>();
    state->timer = clock.createTimer();
    state->timer->setSingleShot(true);
    QObject::connect(state->timer.get(), &Timer::timeout, state->timer.get(),
                     [weak = std::weak_ptr<LimitedWork<T>>(state), limit] {
                         auto s = weak.lock();
                         if (!s || s->settled)
                             return;
                         s->error = std::make_exception_ptr(TimeLimitExceeded(limit));
                         s->settle();
                     });
    state->timer->start(limit);
    time_limit_detail::awaitWork(std::move(work), state);
    co_await time_limit_detail::Settled<T>{state.get()};
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->result);
}
