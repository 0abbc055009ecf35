/*
 * Offers a player on a D-Bus connection through two adaptors that hang on one service object and
 * read its stored state. Outwards, setState compares a new snapshot with the stored one and
 * broadcasts the properties that differ, while reads are answered from that same snapshot.
 * Inwards, the adaptor slots either call the controls directly or pass through seek, setPosition
 * and setVolume, which check the client's numbers first. The position stands apart: a reader
 * callback supplies it at each read, and jumps go out as the Seeked signal. When the bus is not
 * available the service stays usable and simply sends nothing.
 */
#include "player_mpris_service.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "player_media_controls.h"

using std::chrono::microseconds;

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr double kMaximumVolume = 2.0;

}  // namespace

// The application as a whole. The page cannot raise its own window from here, and the player
// is left through Stop (which goes through the page's exit), so both calls do nothing.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(PlayerMprisService* service) : QDBusAbstractAdaptor(service) {}

    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Zirv"); }
    QString desktopEntry() const { return QStringLiteral("zirv"); }
    // The player opens only its servers' items, never an address or a file handed in.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise() {}
    void Quit() {}
};

// Transport, position and what the desktop shows of the item.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ always)
    Q_PROPERTY(bool CanPause READ always)
    Q_PROPERTY(bool CanSeek READ always)
    Q_PROPERTY(bool CanControl READ always)
public:
    explicit MprisPlayerAdaptor(PlayerMprisService* service)
        : QDBusAbstractAdaptor(service), _service(*service) {}

    QString playbackStatus() const { return _service.playbackStatus(); }
    // The speed is the page's own setting, which the desktop does not change. At another speed
    // a shell's extrapolated position drifts until it reads Position again.
    double rate() const { return 1.0; }
    // Built afresh at each read by the function that setState compares with, so a client's read
    // and the PropertiesChanged signal agree.
    QVariantMap metadata() const { return PlayerMprisService::metadataOf(_service._state); }
    double volume() const { return _service._state.volume; }
    // Qt answers a property's write itself, before and without the call's context: a value
    // that is no number can only be dropped, not refused.
    void setVolume(double volume) { _service.setVolume(volume); }
    qlonglong position() const { return _service.position().count(); }
    bool canGoNext() const { return _service._state.canGoNext; }
    bool canGoPrevious() const { return _service._state.canGoPrevious; }
    // Answers CanPlay, CanPause, CanSeek and CanControl. They are constant, so setState has no
    // change of them to announce.
    bool always() const { return true; }

public Q_SLOTS:
    // The transport slots from here to Play hand the call on without looking at the stored state;
    // what it means at that moment is up to the controls.
    void Next() { _service._controls.next(); }
    void Previous() { _service._controls.previous(); }
    void Pause() { _service._controls.pause(); }
    void PlayPause() { _service._controls.playPause(); }
    void Stop() { _service._controls.stop(); }
    void Play() { _service._controls.play(); }
    void Seek(qlonglong Offset) { _service.seek(Offset); }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
        // False means a position outside the item. A call for another track comes back as true, so
        // it gets no error reply.
        if (!_service.setPosition(TrackId.path(), Position))
            reject(QStringLiteral("Position %1 is outside the item (0 to %2 microseconds)")
                       .arg(Position)
                       .arg(_service._state.length.count()));
    }
    void OpenUri(const QString& Uri) {
        if (_service.calledFromDBus())
            _service.sendErrorReply(QDBusError::NotSupported,
                                    QStringLiteral("Zirv plays only the items of its servers"));
    }

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    void reject(const QString& why) {
        // An error reply needs a call to answer, which QDBusContext knows only while one from the
        // bus is being handled. The check keeps a direct C++ call of a slot away from
        // sendErrorReply.
        if (_service.calledFromDBus())
            _service.sendErrorReply(QDBusError::InvalidArgs, why);
    }

    // A plain reference is enough: the service is the adaptor's parent and deletes it, so the
    // adaptor does not outlive it.
    PlayerMprisService& _service;
};

PlayerMprisService::PlayerMprisService(PlayerMediaControls& controls, QDBusConnection bus,
                                       QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerMprisService")),
      _controls(controls),
      _bus(std::move(bus)) {
    // Both adaptors become children of this object, which deletes them, hence no delete in the
    // destructor. They are created before registerOnBus so that the object has both interfaces
    // from the moment it can be reached.
    new MprisRootAdaptor(this);
    _player = new MprisPlayerAdaptor(this);
    registerOnBus();
}

// Gives back only what registerOnBus holds: an empty _busName or a false _objectRegistered marks
// something not taken. The name goes first, so it never points at an object that has already been
// withdrawn.
PlayerMprisService::~PlayerMprisService() {
    if (!_busName.isEmpty())
        _bus.unregisterService(_busName);
    if (_objectRegistered)
        _bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

// Takes the object first and the name second, so a client that reacts to the name appearing
// already finds the object behind it. After a failure nothing stays registered, and
// _objectRegistered keeps both kinds of signal from being sent.
bool PlayerMprisService::registerOnBus() {
    if (!_bus.isConnected()) {
        logWarning(QStringLiteral("Media controls not offered: no session bus"),
                   _bus.lastError().message());
        return false;
    }
    const QString path = QString::fromLatin1(kObjectPath);
    if (!_bus.registerObject(path, this, QDBusConnection::ExportAdaptors)) {
        logWarning(QStringLiteral("Media controls not offered: the bus object is taken"),
                   _bus.lastError().message());
        return false;
    }
    _objectRegistered = true;
    // A second player window is a second process: it gets a name of its own, as MPRIS asks.
    const QString name = QString::fromLatin1(kBusName);
    // With process id 4242 the second candidate ends in ".zirv.instance4242". It is tried only
    // after the plain name was refused.
    const QStringList candidates{name, name + QStringLiteral(".instance") +
                                           QString::number(QCoreApplication::applicationPid())};
    for (const QString& candidate : candidates) {
        if (_bus.registerService(candidate)) {
            _busName = candidate;
            logInfo(QStringLiteral("Media controls offered on the session bus as ") + candidate);
            return true;
        }
    }
    logWarning(QStringLiteral("Media controls not offered: the bus names are taken"),
               _bus.lastError().message());
    // An object without a name is of no use to clients that look players up by name, so it is
    // withdrawn. Resetting the flag keeps the destructor from unregistering it again.
    _bus.unregisterObject(path);
    _objectRegistered = false;
    return false;
}

void PlayerMprisService::setState(const PlayerMprisState& state) {
    // An equal state ends here, so pushing the same snapshot repeatedly causes no bus traffic.
    if (state == _state)
        return;
    // The new state is stored before anything is sent: a client that reads a property in answer to
    // the signal must get the new value.
    const PlayerMprisState old = std::exchange(_state, state);
    QVariantMap changed;
    // The derived text is compared, not the two flags. If playing changes while stopped stays
    // true, both sides read "Stopped" and nothing is announced, so the map can end up empty
    // although the states differ.
    if (playbackStatusOf(old) != playbackStatusOf(_state))
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatusOf(_state));
    const QVariantMap metadata = metadataOf(_state);
    // Metadata is a single property: a change of the title alone sends the whole map again.
    if (metadataOf(old) != metadata)
        changed.insert(QStringLiteral("Metadata"), metadata);
    if (old.canGoNext != _state.canGoNext)
        changed.insert(QStringLiteral("CanGoNext"), _state.canGoNext);
    if (old.canGoPrevious != _state.canGoPrevious)
        changed.insert(QStringLiteral("CanGoPrevious"), _state.canGoPrevious);
    if (old.volume != _state.volume)
        changed.insert(QStringLiteral("Volume"), _state.volume);
    if (!changed.isEmpty())
        emitPropertiesChanged(changed);
}

void PlayerMprisService::setPositionReader(PositionReader reader) {
    _positionReader = std::move(reader);
}

void PlayerMprisService::notifySeeked(microseconds position) {
    // A negative position is announced as 0. The item's length is not applied here, unlike in
    // position().
    if (_objectRegistered)
        Q_EMIT _player->Seeked(std::max<qint64>(position.count(), 0));
}

QString PlayerMprisService::trackIdFor(const QString& itemId) {
    if (itemId.isEmpty())
        return QString::fromLatin1(kNoTrack);
    // An object path allows only [A-Za-z0-9_] in an element. Every other byte, and '_' itself,
    // is written as _XX, so that two ids never share a path.
    QString path = QStringLiteral("/org/zirv/track/");
    // The id "a-b_1" ends up as "a_2Db_5F1": '-' is byte 2D and '_' is byte 5F. Working on UTF-8
    // bytes keeps every escape at two digits; "é" becomes "_C3_A9".
    for (const char byte : itemId.toUtf8()) {
        // Where char is signed, a byte above 7F would be negative and would not give two hex
        // digits without this cast.
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            path += QLatin1Char(char(c));
        else
            path += QLatin1Char('_') + QString::number(c, 16).toUpper().rightJustified(2, u'0');
    }
    return path;
}

// Gives 0 without a reader and never less than 0. A length of 0 counts as unknown and sets no
// upper limit; otherwise the result ends at the length.
microseconds PlayerMprisService::position() const {
    if (!_positionReader)
        return microseconds{0};
    qint64 at = std::max<qint64>(_positionReader().count(), 0);
    if (_state.length.count() > 0)
        at = std::min(at, qint64(_state.length.count()));
    return microseconds{at};
}

QString PlayerMprisService::playbackStatusOf(const PlayerMprisState& state) {
    // stopped outranks playing, so the order of the two tests matters.
    if (state.stopped)
        return QStringLiteral("Stopped");
    return state.playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap PlayerMprisService::metadataOf(const PlayerMprisState& state) {
    QVariantMap metadata;
    // The track id is present even without an item, as the "no track" path; the other entries need
    // an item.
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(trackIdFor(state.itemId))));
    if (state.itemId.isEmpty())
        return metadata;
    if (state.length.count() > 0)
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(state.length.count()));
    metadata.insert(QStringLiteral("xesam:title"), state.title);
    if (!state.seriesName.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), state.seriesName);
    if (!state.artUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), state.artUrl);
    return metadata;
}

void PlayerMprisService::emitPropertiesChanged(const QVariantMap& changed) {
    if (!_objectRegistered)
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kPropertiesInterface,
                                   QStringLiteral("PropertiesChanged"));
    // PropertiesChanged takes the interface concerned, the new values, and the names of properties
    // that changed without a value being given. The last list is empty because the values are
    // always sent along.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    _bus.send(signal);
}

void PlayerMprisService::seek(qint64 offset) {
    if (_state.stopped)
        return;
    // The sum saturates instead of overflowing (an offset of INT64_MIN or INT64_MAX comes
    // from a client that means "to the start" or "to the end"), then stays within the item.
    const qint64 from = position().count();
    qint64 to = 0;
    if (qAddOverflow(from, offset, &to))
        to = offset < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    to = std::max<qint64>(to, 0);
    if (_state.length.count() > 0)
        to = std::min(to, qint64(_state.length.count()));
    // The controls get the distance left after limiting. At 50 s of a 60 s item, an offset of +30
    // s becomes a call with 10 s; at the very end the distance is 0 and no call is made.
    if (to != from)
        _controls.seekBy(microseconds{to - from});
}

bool PlayerMprisService::setPosition(const QString& trackId, qint64 position) {
    // A client that still shows the previous item: MPRIS has such a call ignored, not refused.
    if (_state.itemId.isEmpty() || trackId != trackIdFor(_state.itemId))
        return true;
    // Both ends are allowed: for a 60 s item 60000000 is accepted and 60000001 refused. Unlike
    // seek, this does not pull a position back into the range.
    if (position < 0 || position > _state.length.count())
        return false;
    _controls.seekTo(microseconds{position});
    return true;
}

// NaN would slip through std::clamp, since every comparison with it is false, so it is dropped
// first, as are the infinities. Of the finite values, -0.5 becomes 0.0 and 3.5 becomes 2.0. _state
// stays untouched: the new volume is announced once it arrives through setState.
void PlayerMprisService::setVolume(double volume) {
    if (std::isfinite(volume))
        _controls.setVolume(std::clamp(volume, 0.0, kMaximumVolume));
}

#include "moc_player_mpris_service.cpp"
#include "player_mpris_service.moc"
