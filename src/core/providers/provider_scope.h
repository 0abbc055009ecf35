#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class ProviderScope;

// A value put in place of what a provider would create (start-up hands the
// database and its source context to the scope this way).
struct ProviderOverride {
    const void* key = nullptr;
    std::shared_ptr<void> value;
};

// A named, lazily created value of type T, kept by the scope for its
// lifetime. Declare one as a namespace-scope `inline const` so that its
// address identifies it in every translation unit:
//
//     inline const Provider<EmbyApi> embyApiProvider{"embyApiProvider", &createEmbyApi};
template <typename T>
class Provider {
public:
    using Create = std::shared_ptr<T> (*)(ProviderScope& scope);

    constexpr Provider(const char* name, Create create) : _name(name), _create(create) {}
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    const char* name() const { return _name; }
    std::shared_ptr<T> create(ProviderScope& scope) const { return _create(scope); }
    // The scope then yields this value and never calls create().
    ProviderOverride overrideWith(std::shared_ptr<T> value) const {
        return ProviderOverride{this, std::static_pointer_cast<void>(std::move(value))};
    }

private:
    const char* _name;
    Create _create;
};

// One per process: creates services and notifiers on first read and owns
// them; destroys them in the reverse order of their creation. Used on the UI
// thread only.
class ProviderScope : public QObject {
    Q_OBJECT
public:
    // Told about every provider whose creation failed (the failure is then
    // raised to the reader as well). The default logs on "General".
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
        return std::static_pointer_cast<T>(readErased(
            &provider, provider.name(), [&provider](ProviderScope& scope) -> std::shared_ptr<void> {
                return provider.create(scope);
            }));
    }
    // Whether the provider has a value now (created or overridden).
    template <typename T>
    bool has(const Provider<T>& provider) const {
        return _entries.count(&provider) != 0;
    }
    // Drops a created value so the next read builds it again; an overridden
    // value stays. Holders of the old value keep it alive until they let go.
    template <typename T>
    void invalidate(const Provider<T>& provider) {
        invalidateErased(&provider, provider.name());
    }

Q_SIGNALS:
    void invalidated(const QString& providerName);

private:
    struct Entry {
        std::shared_ptr<void> value;
        bool overridden = false;
    };
    std::shared_ptr<void> readErased(
        const void* key, const char* name,
        const std::function<std::shared_ptr<void>(ProviderScope&)>& create);
    void invalidateErased(const void* key, const char* name);

    std::unordered_map<const void*, Entry> _entries;
    std::vector<const void*> _creationOrder;
    std::vector<const void*> _building;
    Observer _observer;
};
