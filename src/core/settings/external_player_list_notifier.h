#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include <memory>

#include <QCoro/QCoroTask>

#include "core/utils/external_player.h"
#include "core/utils/external_player_launcher.h"

class ZirvConfig;

// The external-player list as provider state: loaded once from
// "external_players" of the settings it is given, republished and persisted
// after every change.
class ExternalPlayerListNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<ExternalPlayer> state READ state NOTIFY stateChanged)
public:
    // What a launch is handed to; the provider scope passes the external-player
    // launcher bound to the item's server client.
    using Launch = std::function<void(const ExternalPlayer& player, const QString& itemId,
                                      const std::optional<QString>& mediaSourceId)>;

    explicit ExternalPlayerListNotifier(ZirvConfig& config, QObject* parent = nullptr);

    // The stored list; empty (and a warning on "Storage") when any entry is unreadable.
    static QList<ExternalPlayer> load(const ZirvConfig& config);
    static QString encode(const QList<ExternalPlayer>& players);

    const QList<ExternalPlayer>& state() const { return _state; }

    void addPlayer(const ExternalPlayer& player);
    void removePlayer(const QString& id);
    void updatePlayer(const ExternalPlayer& player);
    // Starts the player in the background; does not wait for it.
    void launchPlayer(const ExternalPlayer& player, const QString& itemId, const Launch& launch,
                      const std::optional<QString>& mediaSourceId = std::nullopt);
    // Fetches the item's media sources from `source` (the item's server),
    // takes `mediaSourceId` or else the first, and starts the player's program
    // with its stream address. Never raises: the launcher logs its failures.
    QCoro::Task<> launchPlayer(ExternalPlayer player, QString itemId,
                               std::shared_ptr<ExternalStreamSource> source,
                               std::optional<QString> mediaSourceId = std::nullopt);
    // How the program is started (tests record it); the platform's by default.
    void setStartProcess(ExternalPlayerLauncher::StartProcess start) {
        _startProcess = std::move(start);
    }

Q_SIGNALS:
    void stateChanged();

private:
    void publish(QList<ExternalPlayer> players);

    ZirvConfig& _config;
    QList<ExternalPlayer> _state;
    ExternalPlayerLauncher::StartProcess _startProcess;
};
