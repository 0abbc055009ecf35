#pragma once

#include <QString>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

// Builds of an async slot that the test ends by hand, in any order. A build
// whose token is stopped ends at once, inside the stop, with an error (as a
// network reply that is aborted finishes on the spot).
class ScriptedBuilds {
public:
    struct Run {
        std::stop_token cancel;
        std::optional<std::stop_callback<std::function<void()>>> onStop;
        std::coroutine_handle<> waiter;
        std::optional<int> value;
        std::optional<QString> error;
        bool ended = false;
        bool cancelled = false;
        // The build's coroutine has come to its end.
        bool returned = false;

        void wake() {
            ended = true;
            if (std::coroutine_handle<> waiting = std::exchange(waiter, {})) {
                waiting.resume();
            }
        }
    };

    // False: builds go on when their token is stopped (as a build that hands
    // its token to nothing) and end only when the test ends them.
    bool honourStop = true;

    std::function<QCoro::Task<int>(std::stop_token)> build() {
        return [this](std::stop_token cancel) { return start(std::move(cancel)); };
    }
    QCoro::Task<int> start(std::stop_token cancel) {
        auto run = std::make_shared<Run>();
        run->cancel = cancel;
        _runs.push_back(run);
        return wait(run, honourStop);
    }

    int started() const { return int(_runs.size()); }
    Run& at(int n) { return *_runs.at(std::size_t(n)); }
    int returned() const {
        int count = 0;
        for (const auto& run : _runs) {
            count += run->returned ? 1 : 0;
        }
        return count;
    }

    void succeed(int n, int value) {
        at(n).value = value;
        at(n).wake();
    }
    void fail(int n, const QString& error) {
        at(n).error = error;
        at(n).wake();
    }

private:
    struct Wait {
        Run* run;
        bool await_ready() const noexcept { return run->ended; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { run->waiter = waiting; }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<int> wait(std::shared_ptr<Run> run, bool honourStop) {
        Run* raw = run.get();
        if (honourStop) {
            run->onStop.emplace(run->cancel, std::function<void()>([raw] {
                                    raw->cancelled = true;
                                    raw->wake();
                                }));
        }
        Wait ready{raw};
        co_await ready;
        run->returned = true;
        if (run->cancelled && !run->value && !run->error) {
            throw std::runtime_error("build stopped");
        }
        if (run->error) {
            throw std::runtime_error(run->error->toStdString());
        }
        co_return *run->value;
    }

    std::vector<std::shared_ptr<Run>> _runs;
};
