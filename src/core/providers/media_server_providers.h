#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "core/media_server/emby_server.h"
#include "core/media_server/server_registry.h"

// serverRegistryProvider, embyServerProvider and mediaServerProvider of the
// app-wide provider scope.
//
// embyServer() is a facade over the client that `embyApi` gives, rebuilt only
// when that client is (embyApiRebuilt()). mediaServer() is the registry's
// active server, and the default facade while none is active; it changes with
// every published registry and, while none is active, with the facade.
class MediaServerProviders : public QObject {
    Q_OBJECT
public:
    using ApiSource = std::function<std::shared_ptr<EmbyApi>()>;

    explicit MediaServerProviders(ApiSource embyApi, QObject* parent = nullptr);

    ServerRegistryNotifier& serverRegistry() { return _registry; }
    std::shared_ptr<EmbyServer> embyServer();
    // Never fails: without an active server it falls back to the default facade.
    std::shared_ptr<MediaServer> mediaServer();

public Q_SLOTS:
    // The client provider was rebuilt; the next read builds a new facade.
    void embyApiRebuilt();

Q_SIGNALS:
    void embyServerChanged();
    void mediaServerChanged();

private:
    ApiSource _embyApi;
    ServerRegistryNotifier _registry;
    std::shared_ptr<EmbyServer> _embyServer;
};
