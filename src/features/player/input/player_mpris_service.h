#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>

#include "core/logging/app_logger.h"

class PlayerMediaControls;
class MprisRootAdaptor;
class MprisPlayerAdaptor;

// What the desktop is shown of the player page; the page pushes a new one whenever any of it
// changes. The position is not part of it: it is read when asked (see setPositionReader).
struct PlayerMprisState {
    bool playing = false;
    bool stopped = true;
    bool canGoNext = false;
    bool canGoPrevious = false;
    QString itemId;
    QString title;
    QString seriesName;
    // Loaded by the desktop itself, so never an address that carries a token.
    QString artUrl;
    std::chrono::microseconds length{0};
    // The player's scale: 1.0 normal, up to 2.0.
    double volume = 1.0;

    bool operator==(const PlayerMprisState&) const = default;
};

// The player page on the session bus as an MPRIS2 media player, so that the desktop's media
// keys and the shells' media widgets control it. It lives while a player page is open: the
// bus name and the object are taken in the constructor and given back in the destructor. On a
// bus that is not connected it only logs a warning.
//
// Qt hands the call being answered to the object that the adaptors belong to, not to the
// adaptors: through QDBusContext here (public, or moc does not list it), nonsense gets an
// error reply instead of a silent one.
class PlayerMprisService : public QObject, public QDBusContext, private LogMixin {
    Q_OBJECT
public:
    using PositionReader = std::function<std::chrono::microseconds()>;

    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
    static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
    static constexpr const char* kBusName = "org.mpris.MediaPlayer2.zirv";
    // The value of mpris:trackid while there is no item.
    static constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

    explicit PlayerMprisService(PlayerMediaControls& controls,
                                QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);
    ~PlayerMprisService() override;

    // Tells the bus's listeners the properties that changed (the position never counts).
    void setState(const PlayerMprisState& state);
    const PlayerMprisState& state() const { return _state; }
    // Where Position is read from, on every read: MPRIS clients extrapolate it themselves and
    // are told only of jumps (notifySeeked), so it is never cached here.
    void setPositionReader(PositionReader reader);
    // A jump in the position that the clients cannot extrapolate (a seek, a new item).
    void notifySeeked(std::chrono::microseconds position);

    // The name taken on the bus; empty when none could be.
    QString busName() const { return _busName; }

    // mpris:trackid of an item: an object path, whatever characters the server's id has.
    static QString trackIdFor(const QString& itemId);

private:
    friend class MprisRootAdaptor;
    friend class MprisPlayerAdaptor;

    bool registerOnBus();
    std::chrono::microseconds position() const;
    QString playbackStatus() const { return playbackStatusOf(_state); }
    static QString playbackStatusOf(const PlayerMprisState& state);
    static QVariantMap metadataOf(const PlayerMprisState& state);
    void emitPropertiesChanged(const QVariantMap& changed);

    // What the MPRIS calls turn into, their arguments made safe.
    void seek(qint64 offset);
    // False: the position makes no sense for the item, and nothing was done.
    bool setPosition(const QString& trackId, qint64 position);
    void setVolume(double volume);

    PlayerMediaControls& _controls;
    QDBusConnection _bus;
    PlayerMprisState _state;
    PositionReader _positionReader;
    MprisPlayerAdaptor* _player = nullptr;
    QString _busName;
    bool _objectRegistered = false;
};
