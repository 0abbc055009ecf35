#include "core/providers/provider_scope.h"

#include <algorithm>
#include <stdexcept>

#include "core/logging/app_logger.h"

namespace {

QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace

ProviderScope::ProviderScope(std::vector<ProviderOverride> overrides, Observer observer,
                             QObject* parent)
    : QObject(parent), _observer(std::move(observer)) {
    if (!_observer) {
        _observer = [](const QString& name, std::exception_ptr error) {
            AppLogger::general().error(
                QStringLiteral("Provider ") + name + QStringLiteral(" failed"), describe(error));
        };
    }
    for (ProviderOverride& o : overrides) {
        _entries[o.key] = Entry{std::move(o.value), true};
    }
}

ProviderScope::~ProviderScope() {
    // Later values may hold on to earlier ones; they go first.
    for (auto it = _creationOrder.rbegin(); it != _creationOrder.rend(); ++it) {
        auto entry = _entries.find(*it);
        if (entry != _entries.end())
            entry->second.value.reset();
    }
    _entries.clear();
}

std::shared_ptr<void> ProviderScope::readErased(
    const void* key, const char* name,
    const std::function<std::shared_ptr<void>(ProviderScope&)>& create) {
    auto found = _entries.find(key);
    if (found != _entries.end())
        return found->second.value;

    if (std::find(_building.begin(), _building.end(), key) != _building.end()) {
        throw std::logic_error(std::string("provider read during its own creation: ") + name);
    }
    _building.push_back(key);
    std::shared_ptr<void> value;
    try {
        value = create(*this);
    } catch (...) {
        _building.pop_back();
        _observer(QString::fromLatin1(name), std::current_exception());
        throw;
    }
    _building.pop_back();
    _entries[key] = Entry{value, false};
    _creationOrder.push_back(key);
    return value;
}

void ProviderScope::invalidateErased(const void* key, const char* name) {
    auto found = _entries.find(key);
    if (found == _entries.end() || found->second.overridden)
        return;
    std::shared_ptr<void> old = std::move(found->second.value);
    _entries.erase(found);
    _creationOrder.erase(std::remove(_creationOrder.begin(), _creationOrder.end(), key),
                         _creationOrder.end());
    Q_EMIT invalidated(QString::fromLatin1(name));
}
