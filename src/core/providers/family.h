#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/providers/provider.h"

enum class Disposal {
    // A member lives as long as the scope once it is created.
    keepAlive,
    // A member lives while a lease holds it; it goes one event-loop turn after
    // the last lease is let go, unless a new lease takes it in that turn.
    autoDispose,
};

template <typename Key, typename T>
class FamilyMembers;

// A provider per key: a member is created on the first read of its key. Key
// needs operator< (a library id, or none for all libraries):
//
//     using LibraryId = std::optional<QString>;
//     std::shared_ptr<FutureSlot<Rows>> createLatest(ProviderScope&, const LibraryId&);
//     inline const Family<LibraryId, FutureSlot<Rows>> latestItemsProvider{
//         "latestItemsProvider", &createLatest};
template <typename Key, typename T>
class Family : public ProviderBase {
public:
    using Value = FamilyMembers<Key, T>;
    using Create = std::shared_ptr<T> (*)(ProviderScope& scope, const Key& key);

    constexpr Family(const char* name, Create create, Disposal disposal = Disposal::keepAlive)
        : ProviderBase(name), _create(create), _disposal(disposal) {}

    std::shared_ptr<T> create(ProviderScope& scope, const Key& key) const {
        return _create(scope, key);
    }
    Disposal disposal() const { return _disposal; }

private:
    Create _create;
    Disposal _disposal;
};

// The QObject half of a family: the context that delays a disposal by one
// event-loop turn (the queued call goes with the family).
class FamilyBase : public QObject, public Rebuildable {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    void nextTurn(std::function<void()> work) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }
};

// A hold on one member of an auto-dispose family; the member stays while the
// lease does. Letting go (destruction, release(), being moved from) starts the
// one-turn wait before disposal. A lease outliving its family holds nothing.
template <typename Key, typename T>
class FamilyLease {
public:
    FamilyLease() = default;
    FamilyLease(const FamilyLease&) = delete;
    FamilyLease& operator=(const FamilyLease&) = delete;
    FamilyLease(FamilyLease&& other) noexcept
        : _family(std::exchange(other._family, nullptr)), _key(std::move(other._key)) {}
    FamilyLease& operator=(FamilyLease&& other) noexcept {
        if (this != &other) {
            release();
            _family = std::exchange(other._family, nullptr);
            _key = std::move(other._key);
        }
        return *this;
    }
    ~FamilyLease() { release(); }

    bool isHeld() const { return !_family.isNull(); }
    const Key& key() const { return _key; }
    // The member held; created again when an invalidation dropped it.
    T& get() const {
        if (!_family) {
            throw std::logic_error("family lease read after it was let go");
        }
        return _family->read(_key);
    }
    T* operator->() const { return &get(); }

    void release() {
        if (QPointer<FamilyMembers<Key, T>> family = std::exchange(_family, nullptr)) {
            family->release(_key);
        }
    }

private:
    friend class FamilyMembers<Key, T>;
    FamilyLease(FamilyMembers<Key, T>* family, Key key) : _family(family), _key(std::move(key)) {}

    QPointer<FamilyMembers<Key, T>> _family;
    Key _key;
};

// The members of one family in one scope, by key. The scope creates it on the
// first read of the family and keeps it; invalidating the family rebuilds
// every member. A member cancels its own work when it goes (its destructor,
// or the cancel token of its build for a FutureSlot member).
template <typename Key, typename T>
class FamilyMembers : public FamilyBase {
public:
    using Create = std::function<std::shared_ptr<T>(const Key& key)>;

    FamilyMembers(Create create, Disposal disposal, QObject* parent = nullptr)
        : FamilyBase(parent), _create(std::move(create)), _disposal(disposal) {}
    ~FamilyMembers() override {
        // Members go before the family's own parts; one may still look it up.
        std::map<Key, Member> members = std::exchange(_members, {});
    }

    // The member of `key`, created on the first read. An auto-dispose member
    // that is read without a lease goes one turn later unless one takes it.
    T& read(const Key& key) { return *readShared(key); }
    std::shared_ptr<T> readShared(const Key& key) {
        auto found = _members.find(key);
        if (found != _members.end() && found->second.value) {
            return found->second.value;
        }
        std::shared_ptr<T> value = _create(key);
        Member& member = _members[key];
        member.value = value;
        if (member.leases == 0) {
            scheduleDisposal(key);
        }
        return value;
    }
    bool has(const Key& key) const {
        auto found = _members.find(key);
        return found != _members.end() && found->second.value;
    }
    int size() const { return int(_members.size()); }

    // Holds the member of `key`, creating it when needed.
    FamilyLease<Key, T> lease(const Key& key) {
        ++_members[key].leases;
        FamilyLease<Key, T> held(this, key);
        readShared(key);
        return held;
    }
    int leases(const Key& key) const {
        auto found = _members.find(key);
        return found == _members.end() ? 0 : found->second.leases;
    }

    // One member: rebuilt in place when it rebuilds itself (an async slot),
    // else dropped and created again on its next read.
    void invalidate(const Key& key) {
        auto found = _members.find(key);
        if (found == _members.end() || !found->second.value) {
            return;
        }
        if constexpr (std::is_base_of_v<Rebuildable, T>) {
            std::shared_ptr<T> member = found->second.value;
            member->rebuild();
        } else {
            std::shared_ptr<T> dropped = std::move(found->second.value);
            if (found->second.leases == 0) {
                _members.erase(found);
            }
        }
    }
    // Every member, as invalidate(key) does it.
    void rebuild() override {
        std::vector<Key> keys;
        for (const auto& [key, member] : _members) {
            keys.push_back(key);
        }
        for (const Key& key : keys) {
            invalidate(key);
        }
    }

private:
    friend class FamilyLease<Key, T>;

    struct Member {
        std::shared_ptr<T> value;
        int leases = 0;
    };

    void release(const Key& key) {
        auto found = _members.find(key);
        if (found == _members.end() || found->second.leases == 0) {
            return;
        }
        if (--found->second.leases == 0) {
            scheduleDisposal(key);
        }
    }

    void scheduleDisposal(const Key& key) {
        if (_disposal != Disposal::autoDispose) {
            return;
        }
        nextTurn([this, key] {
            auto found = _members.find(key);
            if (found == _members.end() || found->second.leases > 0) {
                return;  // taken again in the meantime
            }
            // Erased first: the member's destructor may look the family up.
            std::shared_ptr<T> disposed = std::move(found->second.value);
            _members.erase(found);
        });
    }

    Create _create;
    Disposal _disposal;
    std::map<Key, Member> _members;
};
