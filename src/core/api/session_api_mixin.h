#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/emby_api_host.h"
#include "core/api/models/session_models.h"

// What this client can do, the sessions of the server, and the commands
// that control another session (play-on-device).
//
// The three commands are sent once: a command that timed out may already
// have been carried out, and sending "NextTrack" again would skip two items.
// Each raises ApiException when the server refuses it.
class SessionApiMixin : public EmbyApiMixin {
public:
    // Logs the outcome; never raises for a failed request.
    QCoro::Task<> reportCapabilities();
    QCoro::Task<QList<api::SessionSessionInfo>> getSessions();
    QCoro::Task<> sendPlayCommand(QString sessionId, QStringList itemIds,
                                  std::optional<int64_t> startPositionTicks = std::nullopt);
    // "Pause", "Unpause", "Stop", "NextTrack", "PreviousTrack", "Seek" ...
    QCoro::Task<> sendPlaystateCommand(QString sessionId, QString command,
                                       std::optional<int64_t> seekPositionTicks = std::nullopt);
    QCoro::Task<> sendGeneralCommand(QString sessionId, api::GeneralCommand command);

    // The 28 remote commands this client obeys, comma-separated.
    static const QString& supportedCommands();
};
