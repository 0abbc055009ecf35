#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/websocket/event_handler_services.h"
#include "core/websocket/websocket_message.h"

class Clock;
class Timer;

namespace websocket {

class RemoteCommandBus;
class WebSocketManager;

// Turns the server's session messages into effects: cache updates, remote
// commands and server status on the bus, and the refresh callbacks its
// provider sets. It listens only after startListening; its subscriptions
// outlast disconnects and reconnections of the manager.
class WebSocketEventHandler : public QObject {
    Q_OBJECT
public:
    static constexpr int kLibraryRefreshDebounceMs = 500;

    WebSocketEventHandler(WebSocketManager& manager, ItemCacheSink& cache,
                          ReconnectReconciler& reconciler, Clock& clock, RemoteCommandBus& bus);
    ~WebSocketEventHandler() override;

    std::function<void()> onLibraryChanged;
    std::function<void()> onUserDataChanged;
    std::function<void()> onPlaybackStopped;
    std::function<void()> onUserUpdated;
    std::function<void(const QStringList&)> onItemsRemoved;

    // Subscribes to the twelve handled types (again: the old subscriptions are
    // replaced) and starts one reconciliation pass.
    void startListening();
    void stopListening();
    bool isListening() const { return !_subscriptions.isEmpty(); }
    bool isRefreshPending() const;

    // "t=+004250ms": the milliseconds since the handler was created.
    QString elapsedTag() const;

private:
    void _handleLibraryChanged(const WebSocketMessage& message);
    void _handleUserDataChanged(const WebSocketMessage& message);
    void _handlePlayCommand(const WebSocketMessage& message);
    void _handlePlaystateCommand(const WebSocketMessage& message);
    void _handlePlaybackStopped(const WebSocketMessage& message);
    void _handleGeneralCommand(const WebSocketMessage& message);
    void _handleServerRestarting(const WebSocketMessage& message);
    void _handleServerShuttingDown(const WebSocketMessage& message);
    void _handleRestartRequired(const WebSocketMessage& message);
    void _handleUserUpdated(const WebSocketMessage& message);
    void _handleUserDeleted(const WebSocketMessage& message);
    void _handleNotificationAdded(const WebSocketMessage& message);

    void _subscribeToEvents();
    void _triggerGlobalRefresh();
    void _invalidateLibraryProviders();
    void _invalidateItemProvider();

    WebSocketManager& _manager;
    ItemCacheSink& _cache;
    ReconnectReconciler& _reconciler;
    Clock& _clock;
    RemoteCommandBus& _bus;
    qint64 _startMs;
    QList<QMetaObject::Connection> _subscriptions;
    std::unique_ptr<Timer> _refreshTimer;
};

}  // namespace websocket
