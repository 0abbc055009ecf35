#pragma once

// The definitions of AppDatabase::run, read and the awaiting of their results,
// for the files that submit work to the database; kept out of app_database.h
// so that its users do not parse QtConcurrent and QCoro's future support.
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
            // No statement of a job outlives it stepping, whatever the job left.
            if (_connection)
                _connection->resetStatements();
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
            if (_connection)
                _connection->resetStatements();
            return o;
        }));
    }
}

template <typename F>
auto AppDatabase::read(F work) -> QCoro::Task<std::invoke_result_t<F, cache::Connection&>> {
    using T = std::invoke_result_t<F, cache::Connection&>;
    static_assert(!std::is_void_v<T>, "a read gives what it read");
    if (!_opened.load(std::memory_order_acquire))
        return run(std::move(work));
    return _await<T>(QtConcurrent::run(&_readPool, [this, work = std::move(work)]() mutable {
        Outcome<T> o;
        cache::Connection* c = nullptr;
        try {
            c = &_openReadConnection();
            o.value.emplace(work(*c));
        } catch (...) {
            o.error = std::current_exception();
        }
        if (c)
            c->resetStatements();
        return o;
    }));
}

template <typename T>
QCoro::Task<T> AppDatabase::_await(QFuture<Outcome<T>> future) {
    const LifetimeGuard guard = guardOf(_lifetime);
    Outcome<T> outcome = co_await future;
    // The result is the caller's either way; the lines belong to a living database only.
    if (guard)
        _flushLog();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}
