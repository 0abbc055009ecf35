#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>

namespace cache {

namespace detail {

template <typename T>
QCoro::Task<void> settle(QCoro::Task<T>& task, QEventLoop& loop, bool& done,
                         std::optional<T>& value, std::exception_ptr& error) {
    try {
        value.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> settleVoid(QCoro::Task<void>& task, QEventLoop& loop, bool& done,
                                    std::exception_ptr& error) {
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

}  // namespace detail

// Runs a nested event loop until `task` ends and gives its result; unlike
// QCoro::waitFor, an exception of the task is raised here instead of being lost
// (which would leave the loop running for ever).
template <typename T>
T blockingWait(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto runner = detail::settleVoid(task, loop, done, error);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        auto runner = detail::settle(task, loop, done, value, error);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

}  // namespace cache
