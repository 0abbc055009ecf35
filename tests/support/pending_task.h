#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <QCoro/QCoroTask>

// Runs a task from a test: the test may act while it is pending (fire a
// timer, cancel, look at the fake server's log) and then wait for its end.
// Unlike QCoro::waitFor, an exception of the task is kept for the test.
template <typename T>
class PendingTask {
public:
    explicit PendingTask(QCoro::Task<T> task) : _state(std::make_shared<State>()) {
        run(std::move(task), _state);
    }

    bool isDone() const { return _state->done; }
    // Runs the event loop until the task ends; false on time-out. The loop
    // blocks on events and wakes when the task ends (no polling sleeps).
    bool wait(int timeoutMs = 10000) {
        if (!_state->done) {
            QEventLoop loop;
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
            timeout.start(timeoutMs);
            _state->loop = &loop;
            loop.exec();
            _state->loop = nullptr;
        }
        // As QTest::qWaitFor does: objects released meanwhile are gone when the test looks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return _state->done;
    }
    bool failed() const { return bool(_state->error); }
    const T& value() const { return *_state->value; }
    // The value, moved out; the task's exception thrown on when it failed.
    T take() {
        if (_state->error)
            std::rethrow_exception(_state->error);
        return std::move(*_state->value);
    }

    // The exception the task ended with, when it is an E.
    template <typename E>
    std::optional<E> error() const {
        if (!_state->error)
            return std::nullopt;
        try {
            std::rethrow_exception(_state->error);
        } catch (const E& e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
    QString errorText() const {
        if (!_state->error)
            return QString();
        try {
            std::rethrow_exception(_state->error);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
        }
        return QStringLiteral("(not a std::exception)");
    }

private:
    struct State {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        QEventLoop* loop = nullptr;
    };
    static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State> state) {
        try {
            state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        if (state->loop)
            state->loop->quit();
    }

    std::shared_ptr<State> _state;
};

// Waits for a task and returns it settled.
template <typename T>
PendingTask<T> settle(QCoro::Task<T> task, int timeoutMs = 10000) {
    PendingTask<T> pending(std::move(task));
    pending.wait(timeoutMs);
    return pending;
}

// PendingTask needs a value; a task of nothing settles as true.
inline QCoro::Task<bool> finishedTask(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

// What a test awaits where it only wants the result: waits for the task and
// gives its value, or throws on the task's exception, so the test function
// fails at once. A task still running after `timeoutMs` throws too.
template <typename T>
T resultOf(QCoro::Task<T> task, int timeoutMs = 10000) {
    PendingTask<T> pending(std::move(task));
    if (!pending.wait(timeoutMs))
        throw std::runtime_error("the awaited task did not end within " +
                                 std::to_string(timeoutMs) + " ms");
    return pending.take();
}

inline void resultOf(QCoro::Task<> task, int timeoutMs = 10000) {
    resultOf(finishedTask(std::move(task)), timeoutMs);
}
