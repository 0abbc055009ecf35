#include "core/providers/media_server_providers.h"

MediaServerProviders::MediaServerProviders(ApiSource embyApi, QObject* parent)
    : QObject(parent), _embyApi(std::move(embyApi)) {
    connect(&_registry, &ServerRegistryNotifier::stateChanged, this,
            &MediaServerProviders::mediaServerChanged);
}

std::shared_ptr<EmbyServer> MediaServerProviders::embyServer() {
    if (!_embyServer) {
        _embyServer = std::make_shared<EmbyServer>(_embyApi());
    }
    return _embyServer;
}

std::shared_ptr<MediaServer> MediaServerProviders::mediaServer() {
    if (auto active = _registry.state()->activeServer()) {
        return active;
    }
    return embyServer();
}

void MediaServerProviders::embyApiRebuilt() {
    _embyServer.reset();
    Q_EMIT embyServerChanged();
    if (!_registry.state()->activeServer()) {
        Q_EMIT mediaServerChanged();
    }
}
