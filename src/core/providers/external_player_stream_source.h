#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/external_player_launcher.h"

class EmbyApi;
class ExternalPlayerListNotifier;

// The external-player launcher's view of a server client: the media sources
// of the item's playback information, and the static stream address of one
// of them (with the source's container, when the server named one).
class EmbyApiStreamSource final : public ExternalStreamSource {
public:
    explicit EmbyApiStreamSource(std::shared_ptr<EmbyApi> api);

    QCoro::Task<QStringList> mediaSourceIds(QString itemId) override;
    QString staticStreamUrl(const QString& itemId, const QString& mediaSourceId) override;

private:
    std::shared_ptr<EmbyApi> _api;
    // The containers of the sources last listed, by source id.
    std::shared_ptr<QHash<QString, QString>> _containers;
};

// ExternalPlayerListNotifier.launchPlayer with the item's server client:
// the player, the item, the client and the optional media source. Never
// raises; the launcher logs its failures.
QCoro::Task<> launchPlayer(ExternalPlayerListNotifier& players, ExternalPlayer player,
                           QString itemId, std::shared_ptr<EmbyApi> api,
                           std::optional<QString> mediaSourceId = std::nullopt);
