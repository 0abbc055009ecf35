#include "core/providers/media_server_providers.h"

#include <QPointer>

#include "core/providers/core_providers.h"

namespace {

// A value of the scope that rebuilds itself when a provider it watches is
// invalidated: the connection lives exactly as long as the value the scope
// handed out (the same object, kept alive beside the connection).
template <typename T>
std::shared_ptr<T> watching(ProviderScope& scope, std::shared_ptr<T> value,
                            std::function<void(const QString& invalidatedName)> onInvalidated) {
    struct Holder {
        std::shared_ptr<T> value;
        QPointer<QObject> watch;
        ~Holder() {
            if (watch) {
                watch->deleteLater();
            }
        }
    };
    auto holder = std::make_shared<Holder>();
    holder->value = std::move(value);
    holder->watch = new QObject(&scope);
    QObject::connect(&scope, &ProviderScope::invalidated, holder->watch.data(),
                     std::move(onInvalidated));
    T* raw = holder->value.get();
    return std::shared_ptr<T>(std::move(holder), raw);
}

}  // namespace

std::shared_ptr<ServerRegistryNotifier> createServerRegistry(ProviderScope& scope) {
    auto registry = std::make_shared<ServerRegistryNotifier>();
    QObject::connect(registry.get(), &ServerRegistryNotifier::stateChanged, &scope,
                     [&scope] { scope.invalidate(mediaServerProvider); });
    return registry;
}

std::shared_ptr<EmbyServer> createEmbyServer(ProviderScope& scope) {
    return watching(scope, std::make_shared<EmbyServer>(scope.readShared(embyApiProvider)),
                    [&scope](const QString& name) {
                        if (name == QLatin1String(embyApiProvider.name())) {
                            scope.invalidate(embyServerProvider);
                        }
                    });
}

std::shared_ptr<MediaServer> createMediaServer(ProviderScope& scope) {
    if (auto active = scope.read(serverRegistryProvider).state()->activeServer()) {
        return active;
    }
    // Without an active server the default facade is watched as well.
    std::shared_ptr<MediaServer> facade = scope.readShared(embyServerProvider);
    return watching(scope, std::move(facade), [&scope](const QString& name) {
        if (name == QLatin1String(embyServerProvider.name())) {
            scope.invalidate(mediaServerProvider);
        }
    });
}
