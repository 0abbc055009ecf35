/*
 * Ties a page's logger to the engine's log signal: setup() connects, the forwarder filters by
 * level, and dispose() or the destructor disconnects.
 */
#include "features/player/player_stream_listener_manager.h"

PlayerStreamListenerManager::PlayerStreamListenerManager(PlayerEngine& engine)
    : LogMixin(QStringLiteral("PlayerStreamListenerManager")), _engine(&engine) {}

PlayerStreamListenerManager::~PlayerStreamListenerManager() {
    dispose();
}

void PlayerStreamListenerManager::setup() {
    dispose();
    _subscribePlayerLog();
}

void PlayerStreamListenerManager::dispose() {
    for (const QMetaObject::Connection& connection : std::as_const(_subscriptions))
        QObject::disconnect(connection);
    _subscriptions.clear();
}

void PlayerStreamListenerManager::_subscribePlayerLog() {
    if (!_engine)
        return;
    // This manager is no QObject, so the engine is the context; the destructor's dispose() has to
    // cut the connection, or the lambda would call a dead manager.
    _subscriptions.append(
        QObject::connect(_engine, &PlayerEngine::logMessage, _engine,
                         [this](const EngineLogMessage& message) { _forwardPlayerLog(message); }));
}

void PlayerStreamListenerManager::_forwardPlayerLog(const EngineLogMessage& message) {
    const QString level = message.level.toLower();
    const bool isError = level == u"error" || level == u"fatal";
    const bool isWarning = level == u"warn" || level == u"warning";
    if (!isError && !isWarning)
        return;
    const QString line =
        QStringLiteral("[mpv:") + message.prefix + QStringLiteral("] ") + message.text;
    // Only forwarded lines are remembered, so warn A, info B, warn A logs A once.
    if (line == _lastLine)
        return;
    _lastLine = line;
    // The logger masks addresses and secrets, as for every other line.
    if (isError)
        logError(line);
    else
        logWarning(line);
}
