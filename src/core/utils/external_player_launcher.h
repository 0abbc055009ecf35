#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/external_player.h"
#include "platform/process_launcher.h"

// What the launcher needs of the client of the item's server: the ids of the
// item's media sources (from its playback information) and the static stream
// address of one of them. The API layer adapts its client to this.
class ExternalStreamSource {
public:
    virtual ~ExternalStreamSource() = default;
    virtual QCoro::Task<QStringList> mediaSourceIds(QString itemId) = 0;
    virtual QString staticStreamUrl(const QString& itemId, const QString& mediaSourceId) = 0;
};

// Hands an item's stream to an external player. Never raises: every failure
// is logged on the "ExternalPlayerLauncher" logger.
class ExternalPlayerLauncher {
public:
    using StartProcess =
        std::function<ProcessStartResult(const QString& program, const QStringList& arguments)>;

    // Asks for the item's media sources, takes the given one or the first, and
    // starts the player's executable with its template filled with the address.
    static QCoro::Task<> launch(std::shared_ptr<ExternalStreamSource> client, QString itemId,
                                std::optional<QString> mediaSourceId, ExternalPlayer player,
                                StartProcess start = {});

    // Splits the template like a command line (double quotes group, "" is a
    // quote) and only then puts the address in place of "{url}", so the
    // address is always inside one argument whatever characters it holds.
    static QStringList buildArguments(const QString& argumentTemplate, const QString& url);

    // The address with the values of its credential parameters masked, for logs.
    static QString redactUrl(const QString& url);
};
