#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/media_server/media_server.h"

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

// The state holder of serverRegistryProvider. A published registry is never
// changed: every change publishes a new one, so each watcher sees a new state.
class ServerRegistryNotifier : public QObject {
    Q_OBJECT
public:
    explicit ServerRegistryNotifier(QObject* parent = nullptr);

    std::shared_ptr<const ServerRegistry> state() const { return _state; }

    void addServer(const QString& id, std::shared_ptr<MediaServer> server);
    // Publishes a new registry whose active id is `id`. For an id that is not
    // registered the new registry keeps the previous active id and the task
    // fails with ServerNotFoundError.
    QCoro::Task<> setActiveServer(QString id);

Q_SIGNALS:
    void stateChanged();

private:
    void publish(ServerRegistry registry);

    std::shared_ptr<const ServerRegistry> _state;
};
