#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <functional>

#include <QCoro/QCoroTask>

#include "core/api/models/session_models.h"

class PlayOnDeviceNotifier;

// The player's "play on another device": the sessions of the server that
// take remote control (any client but this installation) as the chooser
// lists them, and the pick that hands the playing item, at the position it
// has reached, to one of them. The player then leaves; a send that fails
// says why and the playback goes on, so nothing is lost. Closing the
// chooser without a pick changes nothing.
class PlayerCastChooser : public QObject {
    Q_OBJECT
    // {label} per session (name, client, what it plays), in the server's order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Loaded, and no session to offer.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // A pick is on its way to the server.
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
public:
    using Duration = std::chrono::microseconds;

    struct Options {
        PlayOnDeviceNotifier* sessions = nullptr;
        // This installation's device id (its own session is no target).
        std::function<QString()> deviceId;
        std::function<QString()> itemId;
        std::function<Duration()> position;
        // POST /Sessions/{id}/Playing with the items and the start ticks.
        std::function<QCoro::Task<>(QString sessionId, QStringList itemIds, qint64 ticks)> send;
        // "Sent to <device>", then the player leaves.
        std::function<void(QString deviceName)> sent;
        // What went wrong, as the person reads it.
        std::function<void(const std::exception&)> failed;
        std::function<QString(const QString& title)> nowPlaying;
    };

    explicit PlayerCastChooser(Options options, QObject* parent = nullptr);

    QVariantList rows() const { return _rows; }
    bool loading() const;
    bool empty() const { return !loading() && _candidates.isEmpty(); }
    bool sending() const { return _sending; }

    // The chooser opens: the sessions are loaded when none are known yet.
    Q_INVOKABLE void open();
    // The session of a row gets the playing item.
    Q_INVOKABLE void choose(int row);

Q_SIGNALS:
    void changed();
    // The view shows the chooser.
    void openRequested();

private:
    void rebuild();
    QCoro::Task<> sendTo(api::SessionSessionInfo session);

    Options _options;
    QPointer<PlayOnDeviceNotifier> _notifier;
    QList<api::SessionSessionInfo> _candidates;
    QVariantList _rows;
    bool _sending = false;
};
