#pragma once

// The definitions of AppDatabase::run for the files that submit work to the
// database; kept out of app_database.h so that its users do not parse
// QtConcurrent and QCoro's future support.
#include <QCoroFuture>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "core/cache/app_database.h"

template <typename F>
auto AppDatabase::run(F work) -> QCoro::Task<std::invoke_result_t<F, cache::Connection&>> {
    // Submitted here, outside any coroutine frame, so the callable is moved once
    // into the worker's job; only the awaiting of its result is a coroutine.
    using T = std::invoke_result_t<F, cache::Connection&>;
    if constexpr (std::is_void_v<T>) {
        return _awaitVoid(QtConcurrent::run(&_pool, [this, work = std::move(work)]() mutable {
            VoidOutcome o;
            try {
                work(_openConnection());
            } catch (...) {
                o.error = std::current_exception();
            }
            return o;
        }));
    } else {
        return _await<T>(QtConcurrent::run(&_pool, [this, work = std::move(work)]() mutable {
            Outcome<T> o;
            try {
                o.value.emplace(work(_openConnection()));
            } catch (...) {
                o.error = std::current_exception();
            }
            return o;
        }));
    }
}

template <typename T>
QCoro::Task<T> AppDatabase::_await(QFuture<Outcome<T>> future) {
    Outcome<T> outcome = co_await future;
    _flushLog();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}
