#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include "core/utils/external_player.h"

// The external-player list as provider state: loaded once from
// "external_players", republished and persisted after every change.
class ExternalPlayerListNotifier : public QObject {
    Q_OBJECT
public:
    // What a launch is handed to; the provider scope passes the external-player
    // launcher bound to the item's server client.
    using Launch = std::function<void(const ExternalPlayer& player, const QString& itemId,
                                      const std::optional<QString>& mediaSourceId)>;

    explicit ExternalPlayerListNotifier(QObject* parent = nullptr);

    // The stored list; empty (and a warning on "Storage") when any entry is unreadable.
    static QList<ExternalPlayer> load();
    static QString encode(const QList<ExternalPlayer>& players);

    const QList<ExternalPlayer>& state() const { return _state; }

    void addPlayer(const ExternalPlayer& player);
    void removePlayer(const QString& id);
    void updatePlayer(const ExternalPlayer& player);
    // Starts the player in the background; does not wait for it.
    void launchPlayer(const ExternalPlayer& player, const QString& itemId, const Launch& launch,
                      const std::optional<QString>& mediaSourceId = std::nullopt);

Q_SIGNALS:
    void stateChanged();

private:
    void publish(QList<ExternalPlayer> players);

    QList<ExternalPlayer> _state;
};
