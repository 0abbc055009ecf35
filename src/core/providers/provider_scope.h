#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/providers/family.h"
#include "core/providers/future_slot.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

// One per process: creates services and notifiers on first read and owns
// them; destroys them in the reverse order of their creation. Used on the UI
// thread only.
//
// Three kinds of provider live in it: a plain Provider (a kept value; a
// notifier is one of these), a FutureProvider (an async value with a
// generation) and a Family (a member per key). A provider that depends on
// others declares it from its creation with watch(); an invalidation then
// reaches it, and whatever watches it in turn.
class ProviderScope : public QObject {
    Q_OBJECT
public:
    // Told about every provider whose creation failed (the failure is then
    // raised to the reader as well) and about every failure of the current
    // build of a future provider or of an async family member. The default
    // is ProviderLogger, which logs on "General".
    using Observer = std::function<void(const QString& providerName, std::exception_ptr error)>;

    explicit ProviderScope(std::vector<ProviderOverride> overrides = {}, Observer observer = {},
                           QObject* parent = nullptr);
    ~ProviderScope() override;

    // The provider's value, created on the first read. Reading a provider
    // from its own creation throws std::logic_error.
    template <typename T>
    T& read(const Provider<T>& provider) {
        return *readShared(provider);
    }
    template <typename T>
    std::shared_ptr<T> readShared(const Provider<T>& provider) {
        return std::static_pointer_cast<T>(
            readErased(provider, [&] { return ErasedValue::of(provider.create(*this)); }));
    }

    // A future provider's slot; its first build starts with its creation.
    template <typename T>
    FutureSlot<T>& read(const FutureProvider<T>& provider) {
        return *readShared(provider);
    }
    template <typename T>
    std::shared_ptr<FutureSlot<T>> readShared(const FutureProvider<T>& provider) {
        return std::static_pointer_cast<FutureSlot<T>>(readErased(provider, [&] {
            auto build = provider.build();
            auto bound = [scope = QPointer<ProviderScope>(this), &provider,
                          build](std::stop_token cancel) {
                if (!scope) {
                    throw std::logic_error(std::string("future provider built after its scope: ") +
                                           provider.name());
                }
                return build(*scope, std::move(cancel));
            };
            return ErasedValue::of(makeFutureSlot<T>(provider, std::move(bound)));
        }));
    }

    // A family's members, and one member (created on its first read).
    template <typename Key, typename T>
    FamilyMembers<Key, T>& read(const Family<Key, T>& family) {
        return *readShared(family);
    }
    template <typename Key, typename T>
    std::shared_ptr<FamilyMembers<Key, T>> readShared(const Family<Key, T>& family) {
        return std::static_pointer_cast<FamilyMembers<Key, T>>(readErased(family, [&] {
            auto create = [scope = QPointer<ProviderScope>(this), &family](const Key& key) {
                if (!scope) {
                    throw std::logic_error(std::string("family read after its scope: ") +
                                           family.name());
                }
                return scope->createMember(family, key);
            };
            return ErasedValue::of(
                std::make_shared<FamilyMembers<Key, T>>(std::move(create), family.disposal()));
        }));
    }
    template <typename Key, typename T>
    T& read(const Family<Key, T>& family, const std::type_identity_t<Key>& key) {
        return read(family).read(key);
    }
    // Holds one member of the family while the lease lives.
    template <typename Key, typename T>
    FamilyLease<Key, T> lease(const Family<Key, T>& family, const std::type_identity_t<Key>& key) {
        return read(family).lease(key);
    }

    // Whether the provider has a value now (created or overridden).
    bool has(const ProviderBase& provider) const { return _entries.count(&provider) != 0; }

    // Invalidates the provider and, through the watch edges, everything that
    // depends on it, each after what it watches: a plain value is dropped (the
    // next read builds it again; holders of the old one keep it alive until
    // they let go), an async slot starts a new build, a family rebuilds its
    // members. An overridden value stays, and so do its dependants; a provider
    // that was never built has nothing to invalidate.
    void invalidate(const ProviderBase& provider);

    // Called from the creation or build of `dependant`: it is invalidated
    // whenever one of `watched` is invalidated or publishes a new state (a
    // notifier's change). A dropped value's edges go with it; its next
    // creation declares them again.
    void watch(const ProviderBase& dependant, std::initializer_list<const ProviderBase*> watched);

    // Hands a failure of `provider` to the observer.
    void reportFailure(const ProviderBase& provider, std::exception_ptr error) const;

    // An async slot whose failures reach the observer under `owner`'s name
    // (a future provider, or a family of async members).
    template <typename T>
    std::shared_ptr<FutureSlot<T>> makeFutureSlot(const ProviderBase& owner,
                                                  typename FutureSlot<T>::Build build) {
        auto report = [scope = QPointer<ProviderScope>(this), &owner](std::exception_ptr error) {
            if (scope) {
                scope->reportFailure(owner, std::move(error));
            }
        };
        return std::make_shared<FutureSlot<T>>(std::move(build), std::move(report));
    }

Q_SIGNALS:
    void invalidated(const QString& providerName);

private:
    struct Entry {
        ErasedValue value;
        bool overridden = false;
        QMetaObject::Connection stateChanges;
    };
    struct Edge {
        const ProviderBase* watched;
        const ProviderBase* dependant;
    };

    std::shared_ptr<void> readErased(const ProviderBase& provider,
                                     const std::function<ErasedValue()>& create);
    template <typename Key, typename T>
    std::shared_ptr<T> createMember(const Family<Key, T>& family, const Key& key) {
        try {
            return family.create(*this, key);
        } catch (...) {
            reportFailure(family, std::current_exception());
            throw;
        }
    }
    void store(const ProviderBase* key, ErasedValue value, bool overridden);
    void stateChanged(const ProviderBase* key);
    void cascade(const ProviderBase* source, bool includeSource);
    void forgetEdgesOf(const ProviderBase* dependant);

    std::unordered_map<const ProviderBase*, Entry> _entries;
    std::vector<const ProviderBase*> _creationOrder;
    std::vector<const ProviderBase*> _building;
    std::vector<Edge> _edges;
    // The providers an invalidation is passing through now; their own state
    // changes on the way start nothing new.
    std::vector<const ProviderBase*> _wave;
    bool _closing = false;
    Observer _observer;
};
