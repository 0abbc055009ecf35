/*
 * Defines three small state holders (the last network failure kind, an online flag and a
 * fullscreen flag) and the providers that create one of each through the factory functions.
 * Setters go through Notifier::setState, which drops a value equal to the current one.
 */
#pragma once
// Stand-in until the providers branch lands; replaced by it.
#include <QString>
#include <optional>
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class NetworkErrorNotifier : public Notifier<std::optional<QString>> {
    Q_OBJECT
public:
    void emit(const QString& kind) {
        // Clearing first makes a repeat visible: posting "timeout" twice goes timeout, none,
        // timeout, where a plain second setState("timeout") would announce nothing.
        setState(std::nullopt);
        setState(kind);
        // Comes after the state is set, so a listener that reads state() already finds this kind.
        Q_EMIT posted(kind);
    }
Q_SIGNALS:
    void posted(const QString& kind);
};
class ConnectivityNotifier : public Notifier<bool> {
    Q_OBJECT
public:
    // Starts online, so a setOnline() before the first setOffline() emits no change.
    ConnectivityNotifier() : Notifier(true) {}
    void setOnline() { setState(true); }
    void setOffline() { setState(false); }
};
class FullscreenNotifier : public Notifier<bool> {
    Q_OBJECT
public:
    void set(bool on) { setState(on); }
};
inline std::shared_ptr<NetworkErrorNotifier> createNetworkErrorNotifier(ProviderScope&) {
    return std::make_shared<NetworkErrorNotifier>();
}
inline std::shared_ptr<ConnectivityNotifier> createConnectivityNotifier(ProviderScope&) {
    return std::make_shared<ConnectivityNotifier>();
}
inline std::shared_ptr<FullscreenNotifier> createFullscreenNotifier(ProviderScope&) {
    return std::make_shared<FullscreenNotifier>();
}
inline const Provider<NetworkErrorNotifier> networkErrorProvider{"networkErrorProvider",
                                                                 &createNetworkErrorNotifier};
inline const Provider<ConnectivityNotifier> connectivityProvider{"connectivityProvider",
                                                                 &createConnectivityNotifier};
inline const Provider<FullscreenNotifier> fullscreenStateProvider{"fullscreenStateProvider",
                                                                  &createFullscreenNotifier};
