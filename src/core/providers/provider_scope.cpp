/*
 * Keeps one type-erased value per provider address and spreads invalidations along the recorded
 * watch edges. A read goes through readErased, which returns the stored value or runs the creation
 * and stores its result. store also connects a notifier's stateChanged, so a published state and
 * an explicit invalidate both end in cascade, which rebuilds or drops the dependants in order.
 * _building marks creations in progress, _wave the providers being invalidated, and _closing turns
 * invalidations away during destruction.
 */
#include "core/providers/provider_scope.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

#include "core/providers/provider_logger.h"

namespace {

template <typename Container, typename Value>
bool contains(const Container& container, const Value& value) {
    return std::find(container.begin(), container.end(), value) != container.end();
}

}  // namespace

ProviderScope::ProviderScope(std::vector<ProviderOverride> overrides, Observer observer,
                             QObject* parent)
    : QObject(parent), _observer(std::move(observer)) {
    // reportFailure calls the observer unchecked, and an empty std::function would throw
    // std::bad_function_call there.
    if (!_observer) {
        _observer = ProviderLogger();
    }
    // Overrides are not entered in _creationOrder, so the destructor releases them after the
    // created values, when it clears the map.
    for (ProviderOverride& o : overrides) {
        store(o.key, std::move(o.value), true);
    }
}

ProviderScope::~ProviderScope() {
    // Nothing is rebuilt while the values go.
    _closing = true;
    for (auto& [key, entry] : _entries) {
        QObject::disconnect(entry.stateChanges);
    }
    // Later values may hold on to earlier ones; they go first.
    for (auto it = _creationOrder.rbegin(); it != _creationOrder.rend(); ++it) {
        auto entry = _entries.find(*it);
        if (entry != _entries.end()) {
            // Moving the value into a local drops the scope's reference within this pass; clearing
            // the map alone would release values in an unspecified order.
            std::shared_ptr<void> value = std::move(entry->second.value.value);
        }
    }
    _entries.clear();
}

std::shared_ptr<void> ProviderScope::readErased(const ProviderBase& provider,
                                                const std::function<ErasedValue()>& create) {
    const ProviderBase* key = &provider;
    auto found = _entries.find(key);
    if (found != _entries.end()) {
        return found->second.value.value;
    }
    // Catches indirect cycles too: if A's creation reads B and B's reads A, the second read of A
    // finds it in _building and throws instead of recursing without end.
    if (contains(_building, key)) {
        throw std::logic_error(std::string("provider read during its own creation: ") +
                               provider.name());
    }
    _building.push_back(key);
    ErasedValue made;
    try {
        made = create();
    } catch (...) {
        _building.erase(std::find(_building.begin(), _building.end(), key));
        // Edges declared before the throw would belong to a value that does not exist. Nothing is
        // stored either, so the next read runs the creation again.
        forgetEdgesOf(key);
        reportFailure(provider, std::current_exception());
        throw;
    }
    _building.erase(std::find(_building.begin(), _building.end(), key));
    std::shared_ptr<void> value = made.value;
    store(key, std::move(made), false);
    // Appended once the creation has ended, so whatever it read stands earlier: if A's creation
    // reads B, the order is B, A, and the destructor releases A first.
    _creationOrder.push_back(key);
    return value;
}

void ProviderScope::store(const ProviderBase* key, ErasedValue value, bool overridden) {
    Entry entry;
    entry.value = std::move(value);
    entry.overridden = overridden;
    if (entry.value.notifier) {
        // The connection is kept in the entry so that dropping the value can cut it; a notifier
        // still held elsewhere would otherwise go on invalidating this key's dependants.
        entry.stateChanges = QObject::connect(entry.value.notifier, &NotifierBase::stateChanged,
                                              this, [this, key] { stateChanged(key); });
    }
    _entries[key] = std::move(entry);
}

void ProviderScope::invalidate(const ProviderBase& provider) {
    if (_closing || contains(_wave, &provider)) {
        return;
    }
    auto found = _entries.find(&provider);
    if (found == _entries.end() || found->second.overridden) {
        return;
    }
    cascade(&provider, true);
}

void ProviderScope::stateChanged(const ProviderBase* key) {
    if (_closing || contains(_wave, key)) {
        return;
    }
    // The source has just published its own new state, so only its dependants are passed through.
    cascade(key, false);
}

void ProviderScope::watch(const ProviderBase& dependant,
                          std::initializer_list<const ProviderBase*> watched) {
    for (const ProviderBase* source : watched) {
        if (!source || source == &dependant) {
            continue;
        }
        // A build that runs again while its entry stays declares the same edges again; one copy of
        // each is kept.
        const bool known = std::any_of(_edges.begin(), _edges.end(), [&](const Edge& edge) {
            return edge.watched == source && edge.dependant == &dependant;
        });
        if (!known) {
            _edges.push_back(Edge{source, &dependant});
        }
    }
}

void ProviderScope::forgetEdgesOf(const ProviderBase* dependant) {
    // Edges in which this provider is the watched side stay, because they were declared by its
    // dependants.
    _edges.erase(std::remove_if(_edges.begin(), _edges.end(),
                                [&](const Edge& edge) { return edge.dependant == dependant; }),
                 _edges.end());
}

void ProviderScope::reportFailure(const ProviderBase& provider, std::exception_ptr error) const {
    _observer(QString::fromLatin1(provider.name()), std::move(error));
}

void ProviderScope::cascade(const ProviderBase* source, bool includeSource) {
    // Everything reached through the edges, each placed after all it watches
    // among them (reverse post-order), so that a rebuild reads fresh values.
    std::vector<const ProviderBase*> order;
    std::vector<const ProviderBase*> seen;
    // With edges A to B, A to C and B to C, the visit pushes C, B, A; reversed, that is A, B, C,
    // so C comes after both providers it watches.
    std::function<void(const ProviderBase*)> visit = [&](const ProviderBase* node) {
        seen.push_back(node);
        for (const Edge& edge : _edges) {
            if (edge.watched == node && !contains(seen, edge.dependant)) {
                visit(edge.dependant);
            }
        }
        order.push_back(node);
    };
    visit(source);
    std::reverse(order.begin(), order.end());
    if (!includeSource) {
        order.erase(order.begin());
    }
    // An invalidation already passing through a provider deals with it.
    order.erase(std::remove_if(order.begin(), order.end(),
                               [this](const ProviderBase* node) { return contains(_wave, node); }),
                order.end());

    // The wave is marked before the first rebuild, so a state published by rebuild() returns early
    // in stateChanged. A nested cascade appends its own providers and trims back to its start,
    // leaving the outer ones marked.
    const std::size_t waveStart = _wave.size();
    _wave.insert(_wave.end(), order.begin(), order.end());
    std::vector<std::shared_ptr<void>> released;
    QStringList names;
    for (const ProviderBase* node : order) {
        auto found = _entries.find(node);
        if (found == _entries.end() || found->second.overridden) {
            continue;
        }
        names.append(QString::fromLatin1(node->name()));
        // A rebuildable value keeps its object, its edges and its place in _creationOrder, so
        // references to it stay valid.
        if (Rebuildable* rebuildable = found->second.value.rebuildable) {
            rebuildable->rebuild();
            continue;
        }
        QObject::disconnect(found->second.stateChanges);
        released.push_back(std::move(found->second.value.value));
        _entries.erase(found);
        _creationOrder.erase(std::remove(_creationOrder.begin(), _creationOrder.end(), node),
                             _creationOrder.end());
        forgetEdgesOf(node);
    }
    _wave.resize(waveStart);
    // Emitted after the wave is trimmed, so a slot that reads or invalidates providers meets
    // finished bookkeeping.
    for (const QString& name : names) {
        Q_EMIT invalidated(name);
    }
    // The dropped values go last, newest first, once nothing refers to them.
    while (!released.empty()) {
        released.pop_back();
    }
}

#include "moc_provider_scope.cpp"
