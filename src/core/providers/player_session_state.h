#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/domain/media_item.h"
#include "core/media_server/media_server.h"
#include "core/providers/notifier.h"

// The play session of the current playback: the id every report carries,
// how the stream is played, the item, and what a stop report sent while the
// page is torn down needs (the page may be gone by then).
struct PlayerSessionState {
    Q_GADGET
    Q_PROPERTY(QString playSessionId READ playSessionIdText)
    Q_PROPERTY(QString playMethod MEMBER playMethod)
public:
    std::optional<QString> playSessionId;
    QString playMethod = QStringLiteral("DirectPlay");
    std::optional<domain::MediaItem> cachedMediaItem;
    std::shared_ptr<MediaServer> cachedServer;
    std::optional<QString> cachedMediaSourceId;
    std::optional<QString> cachedPlaySessionId;

    QString playSessionIdText() const { return playSessionId.value_or(QString()); }
    bool operator==(const PlayerSessionState&) const = default;
};

class PlayerSessionNotifier : public Notifier<PlayerSessionState> {
    Q_OBJECT
    Q_PROPERTY(PlayerSessionState state READ state NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    void setPlaySessionId(QString id);
    // Removes only the play session id.
    void clearPlaySessionId();
    void setPlayMethod(QString method);
    void setCachedMediaItem(domain::MediaItem item);
    void cacheStopData(std::optional<QString> mediaSourceId, std::optional<QString> playSessionId,
                       std::shared_ptr<MediaServer> server);
    // A server playback's session: the server's play session id, else a new
    // random one, set as the id of every report and cached for the stop
    // report of a page being torn down, so all of them name one session.
    // The id it settled on.
    QString beginServerSession(const std::optional<QString>& serverPlaySessionId,
                               const QString& mediaSourceId, std::shared_ptr<MediaServer> server);
    Q_INVOKABLE void reset();
};
