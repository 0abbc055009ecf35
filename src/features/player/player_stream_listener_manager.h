#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "core/logging/app_logger.h"
#include "features/player/engine/player_engine.h"

// A player page's subscriptions to its engine. The first made, and the last
// released, is the engine's own log: the engine talks at debug level, and
// only its warnings and errors reach the app's log, each repeat of the line
// just before dropped.
class PlayerStreamListenerManager : private LogMixin {
public:
    explicit PlayerStreamListenerManager(PlayerEngine& engine);
    ~PlayerStreamListenerManager();
    PlayerStreamListenerManager(const PlayerStreamListenerManager&) = delete;
    PlayerStreamListenerManager& operator=(const PlayerStreamListenerManager&) = delete;

    void setup();
    // Releases every subscription; setup() may follow again.
    void dispose();

    // One engine message: "[mpv:" + prefix + "] " + text on this logger, at
    // error level for "error" and "fatal", warning for "warn" and "warning",
    // and not at all for any other level or for the same line again.
    void _forwardPlayerLog(const EngineLogMessage& message);

private:
    void _subscribePlayerLog();

    QPointer<PlayerEngine> _engine;
    QList<QMetaObject::Connection> _subscriptions;
    QString _lastLine;
};
