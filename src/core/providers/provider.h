#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "core/providers/notifier.h"

class ProviderScope;

// What every kind of provider shares: a name for the log and an address that
// identifies it in every translation unit (each is a namespace-scope
// `inline const`). Watch edges and overrides refer to providers through it.
class ProviderBase {
public:
    constexpr explicit ProviderBase(const char* name) : _name(name) {}
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const char* name() const { return _name; }

protected:
    ~ProviderBase() = default;

private:
    const char* _name;
};

// A value that is rebuilt in place when its provider is invalidated (an async
// slot starts a new build, a family rebuilds its members), so that whoever
// holds it, a QML binding or a lease, keeps the same object.
class Rebuildable {
public:
    virtual void rebuild() = 0;

protected:
    ~Rebuildable() = default;
};

// A provider's value together with what the scope needs to know of its type.
struct ErasedValue {
    std::shared_ptr<void> value;
    // Rebuilt in place instead of dropped.
    Rebuildable* rebuildable = nullptr;
    // A change of its state counts as a new value for the providers watching it.
    NotifierBase* notifier = nullptr;

    template <typename T>
    static ErasedValue of(std::shared_ptr<T> typed) {
        ErasedValue erased;
        if constexpr (std::is_base_of_v<Rebuildable, T>) {
            erased.rebuildable = typed.get();
        }
        if constexpr (std::is_base_of_v<NotifierBase, T>) {
            erased.notifier = typed.get();
        }
        erased.value = std::static_pointer_cast<void>(std::move(typed));
        return erased;
    }
};

// A value put in place of what a provider would create (start-up hands the
// database and its source context to the scope this way).
struct ProviderOverride {
    const ProviderBase* key = nullptr;
    ErasedValue value;
};

// A named, lazily created value of type T, kept by the scope for its
// lifetime:
//
//     inline const Provider<EmbyApi> embyApiProvider{"embyApiProvider", &createEmbyApi};
template <typename T>
class Provider : public ProviderBase {
public:
    using Value = T;
    using Create = std::shared_ptr<T> (*)(ProviderScope& scope);

    constexpr Provider(const char* name, Create create) : ProviderBase(name), _create(create) {}

    std::shared_ptr<T> create(ProviderScope& scope) const { return _create(scope); }
    // The scope then yields this value and never calls create().
    ProviderOverride overrideWith(std::shared_ptr<T> value) const {
        return ProviderOverride{this, ErasedValue::of(std::move(value))};
    }

private:
    Create _create;
};
