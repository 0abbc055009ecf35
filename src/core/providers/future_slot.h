#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

#include <QCoro/QCoroTask>

#include "core/providers/notifier.h"
#include "core/providers/provider.h"

enum class AsyncStatus { loading, data, error };

// The state of an async value: loading, data or error. The last data stays
// while a new build loads and after it fails, so that a row which shows
// something can keep showing it; `status` tells which of the three it is.
template <typename T>
struct AsyncValue {
    AsyncStatus status = AsyncStatus::loading;
    std::optional<T> value;
    std::exception_ptr error;

    bool isLoading() const { return status == AsyncStatus::loading; }
    bool hasData() const { return status == AsyncStatus::data; }
    bool hasError() const { return status == AsyncStatus::error; }

    bool operator==(const AsyncValue& other) const {
        if (status != other.status || error != other.error ||
            value.has_value() != other.value.has_value()) {
            return false;
        }
        if constexpr (std::equality_comparable<T>) {
            return !value || *value == *other.value;
        } else {
            // Values that cannot be compared are announced every time.
            return !value;
        }
    }
};

// The part of an async value that does not depend on its type: the build's
// generation and cancel source, the rules for what a finished build may still
// publish, and the status QML binds to.
//
// Each build receives a cancel token (the one the API requests take).
// invalidate() cancels the running build and starts a new generation; a
// result or failure of an older generation is dropped, a cancelled build ends
// silently, and only a failure of the current build is published and handed
// to the reporter (the scope's observer). Destroying the slot cancels its
// build in the same way.
class AsyncSlotBase : public NotifierBase, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
public:
    using ErrorReporter = std::function<void(std::exception_ptr error)>;

    explicit AsyncSlotBase(ErrorReporter report, QObject* parent = nullptr);
    ~AsyncSlotBase() override;

    virtual bool isLoading() const = 0;
    virtual bool hasValue() const = 0;
    virtual bool hasError() const = 0;
    // The current error's message; "" without one.
    QString errorText() const;
    // Counts the builds started so far.
    quint64 generation() const { return _generation; }

    // Cancels the running build and starts a new one.
    Q_INVOKABLE void invalidate() { rebuild(); }
    void rebuild() override;

protected:
    // Called by rebuild() before the new build starts.
    virtual void enterLoading() = 0;
    virtual void startBuild(quint64 generation, std::stop_token cancel) = 0;
    virtual std::exception_ptr currentError() const = 0;

    bool isCurrent(quint64 generation) const { return generation == _generation; }
    // A failure that is not published: the build's token was stopped, or it
    // is a cancelled request.
    static bool isCancellation(const std::stop_token& cancel, const std::exception_ptr& error);
    void report(const std::exception_ptr& error) const;

private:
    ErrorReporter _report;
    quint64 _generation = 0;
    std::stop_source _cancel;
};

// The future provider's value: the result of one build per generation.
template <typename T>
class FutureSlot : public AsyncSlotBase {
public:
    using Value = T;
    // A build reads what it needs before its first suspension; after each
    // co_await it looks at the token before it touches anything it borrowed
    // (a stopped token means the slot, and perhaps its scope, is gone).
    using Build = std::function<QCoro::Task<T>(std::stop_token cancel)>;

    // Starts the first build at once.
    explicit FutureSlot(Build build, ErrorReporter report = {}, QObject* parent = nullptr)
        : AsyncSlotBase(std::move(report), parent), _build(std::move(build)) {
        rebuild();
    }

    const AsyncValue<T>& state() const { return _state; }

    bool isLoading() const override { return _state.isLoading(); }
    bool hasValue() const override { return _state.value.has_value(); }
    bool hasError() const override { return _state.hasError(); }

protected:
    void enterLoading() override {
        setState(AsyncValue<T>{AsyncStatus::loading, _state.value, nullptr});
    }
    void startBuild(quint64 generation, std::stop_token cancel) override {
        run(QPointer<AsyncSlotBase>(this), _build, generation, std::move(cancel));
    }
    std::exception_ptr currentError() const override { return _state.error; }

private:
    // The frame owns a copy of the build, so a lambda's captures outlive the
    // slot while the build still runs. The guard is of the base: the stop that
    // the base's destructor sends may resume the build there, when the object
    // is no FutureSlot any more; only a current generation (which that
    // destructor ends first) makes it one.
    static QCoro::Task<> run(QPointer<AsyncSlotBase> guard, Build build, quint64 generation,
                             std::stop_token cancel) {
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            QCoro::Task<T> task = build(cancel);
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!guard || guard->generation() != generation) {
            co_return;  // disposed, or a newer build has taken over
        }
        FutureSlot* self = static_cast<FutureSlot*>(guard.data());
        try {
            if (!failure) {
                self->setState(AsyncValue<T>{AsyncStatus::data, std::move(result), nullptr});
            } else if (!isCancellation(cancel, failure)) {
                self->setState(AsyncValue<T>{AsyncStatus::error, self->_state.value, failure});
                self->report(failure);
            }
        } catch (...) {
            // A reader's handler must not end the event loop.
        }
    }

    void setState(AsyncValue<T> next) {
        if (next == _state) {
            return;
        }
        _state = std::move(next);
        Q_EMIT stateChanged();
    }

    Build _build;
    AsyncValue<T> _state;
};

// A provider whose value is computed asynchronously once per build; its value
// is a FutureSlot<T> that lives as long as the scope (invalidating the
// provider starts a new build in the same slot):
//
//     QCoro::Task<ItemCounts> buildItemCounts(ProviderScope& scope, std::stop_token cancel);
//     inline const FutureProvider<ItemCounts> itemCountsProvider{"itemCountsProvider",
//                                                                &buildItemCounts};
template <typename T>
class FutureProvider : public ProviderBase {
public:
    using Value = FutureSlot<T>;
    using Build = QCoro::Task<T> (*)(ProviderScope& scope, std::stop_token cancel);

    constexpr FutureProvider(const char* name, Build build) : ProviderBase(name), _build(build) {}

    Build build() const { return _build; }
    ProviderOverride overrideWith(std::shared_ptr<FutureSlot<T>> slot) const {
        return ProviderOverride{this, ErasedValue::of(std::move(slot))};
    }

private:
    Build _build;
};
