/*
 * Keeps the current play session by copying the state, changing the copy and passing it to
 * setState. The session id is held twice, once for running reports and once among the stop data,
 * and beginServerSession fills both with the same value.
 */
#include "core/providers/player_session_state.h"

#include <QUuid>

void PlayerSessionNotifier::setPlaySessionId(QString id) {
    PlayerSessionState next = state();
    next.playSessionId = std::move(id);
    setState(std::move(next));
}

void PlayerSessionNotifier::clearPlaySessionId() {
    PlayerSessionState next = state();
    // cachedPlaySessionId is left alone, so a stop report can still name the session.
    next.playSessionId.reset();
    setState(std::move(next));
}

void PlayerSessionNotifier::setPlayMethod(QString method) {
    PlayerSessionState next = state();
    next.playMethod = std::move(method);
    setState(std::move(next));
}

void PlayerSessionNotifier::setCachedMediaItem(domain::MediaItem item) {
    PlayerSessionState next = state();
    next.cachedMediaItem = std::move(item);
    setState(std::move(next));
}

void PlayerSessionNotifier::cacheStopData(std::optional<QString> mediaSourceId,
                                          std::optional<QString> playSessionId,
                                          std::shared_ptr<MediaServer> server) {
    // The three stop values change in a single setState, so no state pairs a new source id with
    // the previous server.
    PlayerSessionState next = state();
    next.cachedMediaSourceId = std::move(mediaSourceId);
    next.cachedPlaySessionId = std::move(playSessionId);
    next.cachedServer = std::move(server);
    setState(std::move(next));
}

QString PlayerSessionNotifier::beginServerSession(const std::optional<QString>& serverPlaySessionId,
                                                  const QString& mediaSourceId,
                                                  std::shared_ptr<MediaServer> server) {
    // A missing id and an empty one both lead to a random UUID without braces.
    QString id = serverPlaySessionId.value_or(QString());
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The id is passed by copy because it is needed twice more. Between this call and the next the
    // state holds the new id beside the old stop data.
    setPlaySessionId(id);
    cacheStopData(mediaSourceId, id, std::move(server));
    return id;
}

void PlayerSessionNotifier::reset() {
    setState(PlayerSessionState{});
}

#include "moc_player_session_state.cpp"
