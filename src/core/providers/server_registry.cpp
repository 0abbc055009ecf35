/*
 * Keeps the list of media servers and the active one, and publishes them as immutable snapshots.
 * Each change in the notifier clones the current registry, edits the clone and hands it to
 * publish, so holders of an older state never see it change. restore puts such an older snapshot
 * back without copying the registry.
 */
#include "core/providers/server_registry.h"

std::shared_ptr<MediaServer> ServerRegistry::server(const QString& id) const {
    for (const Entry& entry : _servers) {
        if (entry.first == id) {
            return entry.second;
        }
    }
    return nullptr;
}

std::shared_ptr<MediaServer> ServerRegistry::activeServer() const {
    return _activeServerId ? server(*_activeServerId) : nullptr;
}

void ServerRegistry::addServer(const QString& id, std::shared_ptr<MediaServer> server) {
    for (Entry& entry : _servers) {
        if (entry.first == id) {
            // Keeps the position and the active id: if this id is active, activeServer gives the
            // new object from now on.
            entry.second = std::move(server);
            return;
        }
    }
    _servers.append({id, std::move(server)});
}

void ServerRegistry::setActiveServer(const QString& id) {
    // Checked before the assignment, so a refused id leaves the active one alone. An id stored
    // with a null server is refused as well.
    if (!server(id)) {
        throw ServerNotFoundError(id);
    }
    _activeServerId = id;
}

std::shared_ptr<const ServerRegistry> ServerRegistryState::empty() {
    static const auto none = std::make_shared<const ServerRegistry>();
    return none;
}

QStringList ServerRegistryState::serverIds() const {
    QStringList ids;
    for (const ServerRegistry::Entry& entry : registry->servers()) {
        ids.append(entry.first);
    }
    return ids;
}

ServerRegistryNotifier::ServerRegistryNotifier(QObject* parent)
    : Notifier<ServerRegistryState>(parent) {}

void ServerRegistryNotifier::publish(ServerRegistry registry) {
    setState(ServerRegistryState{std::make_shared<const ServerRegistry>(std::move(registry))});
}

void ServerRegistryNotifier::addServer(const QString& id, std::shared_ptr<MediaServer> server) {
    ServerRegistry next = state()->clone();
    next.addServer(id, std::move(server));
    publish(std::move(next));
}

QCoro::Task<> ServerRegistryNotifier::setActiveServer(QString id) {
    ServerRegistry next = state()->clone();
    // Held back so that the unchanged clone is published before the task fails.
    std::exception_ptr failure;
    try {
        next.setActiveServer(id);
    } catch (const ServerNotFoundError&) {
        failure = std::current_exception();
    }
    publish(std::move(next));
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return;
}

void ServerRegistryNotifier::restore(ServerRegistryState previous) {
    setState(std::move(previous));
}

#include "moc_server_registry.cpp"
