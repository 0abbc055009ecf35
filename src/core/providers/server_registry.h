#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/media_server/media_server.h"
#include "core/providers/notifier.h"

// Raised for an id that was never registered: "Server not found: <id>".
class ServerNotFoundError : public std::runtime_error {
public:
    explicit ServerNotFoundError(const QString& id)
        : std::runtime_error(QString(QStringLiteral("Server not found: ") + id).toStdString()) {}
};

// The connected media servers, keyed by the id of their saved entry, in the
// order they were added, and which of them is active.
class ServerRegistry {
public:
    using Entry = std::pair<QString, std::shared_ptr<MediaServer>>;

    const QList<Entry>& servers() const { return _servers; }
    const std::optional<QString>& activeServerId() const { return _activeServerId; }

    std::shared_ptr<MediaServer> server(const QString& id) const;
    // None while no id is active.
    std::shared_ptr<MediaServer> activeServer() const;

    // Replaces an earlier entry of the same id in its place.
    void addServer(const QString& id, std::shared_ptr<MediaServer> server);
    // Throws ServerNotFoundError and changes nothing for an id that is not registered.
    void setActiveServer(const QString& id);

    // The same entries (the same server objects) in a list of its own.
    ServerRegistry clone() const { return *this; }

private:
    QList<Entry> _servers;
    std::optional<QString> _activeServerId;
};

// The published value of serverRegistryProvider: a registry that is never
// changed. Every change publishes a new one, so two states are equal only
// when they are the same publication.
struct ServerRegistryState {
    Q_GADGET
    Q_PROPERTY(QString activeServerId READ activeServerIdText)
    Q_PROPERTY(QStringList serverIds READ serverIds)
public:
    std::shared_ptr<const ServerRegistry> registry = empty();

    const ServerRegistry* operator->() const { return registry.get(); }
    const ServerRegistry& operator*() const { return *registry; }
    // "" while no id is active.
    QString activeServerIdText() const { return registry->activeServerId().value_or(QString()); }
    QStringList serverIds() const;

    bool operator==(const ServerRegistryState&) const = default;

private:
    // One empty registry, so that two states that were never published are equal.
    static std::shared_ptr<const ServerRegistry> empty();
};

// The state holder of serverRegistryProvider.
class ServerRegistryNotifier : public Notifier<ServerRegistryState> {
    Q_OBJECT
    Q_PROPERTY(ServerRegistryState state READ state NOTIFY stateChanged)
public:
    explicit ServerRegistryNotifier(QObject* parent = nullptr);

    void addServer(const QString& id, std::shared_ptr<MediaServer> server);
    // Publishes a new registry whose active id is `id`. For an id that is not
    // registered the new registry keeps the previous active id and the task
    // fails with ServerNotFoundError.
    QCoro::Task<> setActiveServer(QString id);
    // Publishes an earlier state again (a switch that did not go through).
    void restore(ServerRegistryState previous);

private:
    void publish(ServerRegistry registry);
};
