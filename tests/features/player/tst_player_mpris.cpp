/*
 * Puts the media controls service on a private session bus and talks to it as a desktop shell
 * would, through a second connection. A Page joins the service to recording controls and a
 * position the test can move. Calls from the shell must end up as recorded actions, and states
 * given to the service must come back as properties and change signals. Both ends live in one
 * thread, so a waiting call has to keep the event loop running. The bus is started before the
 * first test and dropped after the last.
 */
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <limits>
#include <memory>

#include "features/player/input/player_media_controls.h"
#include "features/player/input/player_mpris_service.h"
#include "support/log_capture.h"
#include "support/private_session_bus.h"
#include "support/test_main.h"

// Lets a state be a column of the data tables, which hold their cells as variants. The macro has
// to stand outside any namespace and before the first use of the type as a variant.
Q_DECLARE_METATYPE(PlayerMprisState)

using std::chrono::microseconds;
using namespace std::chrono_literals;

namespace {

// MPRIS fixes this path and the two interface names, and wants a player's bus name to begin with
// org.mpris.MediaPlayer2, which is how shells find players. The last part of kName is the player's
// own.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.zirv");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// The widest offsets a client can send. Added to a position of one minute, kMax would overflow a
// plain 64-bit sum.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// The page as the service sees it: every request written down, with its argument.
class RecordingControls : public PlayerMediaControls {
public:
    // Kept in call order and compared as a whole list, so an extra or repeated request fails a
    // test just as a missing one does.
    QStringList actions;

    void playPause() override { actions << QStringLiteral("playPause"); }
    void play() override { actions << QStringLiteral("play"); }
    void pause() override { actions << QStringLiteral("pause"); }
    void stop() override { actions << QStringLiteral("stop"); }
    void next() override { actions << QStringLiteral("next"); }
    void previous() override { actions << QStringLiteral("previous"); }
    void seekBy(microseconds offset) override {
        // Written in microseconds, the unit of MPRIS: a seek of 5 s reads "seekBy 5000000".
        actions << QStringLiteral("seekBy ") + QString::number(offset.count());
    }
    void seekTo(microseconds position) override {
        actions << QStringLiteral("seekTo ") + QString::number(position.count());
    }
    void setVolume(double volume) override {
        // QString::number() drops trailing zeros, so 2.0 is written as "setVolume 2" and 0.5 as
        // "setVolume 0.5".
        actions << QStringLiteral("setVolume ") + QString::number(volume);
    }
};

// Signals as a desktop shell receives them.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    // In order of arrival, which lets a test take the last message as the one sent last.
    QList<QDBusMessage> messages;
    bool has(const QString& member) const {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const QDBusMessage& m) { return m.member() == member; });
    }
public Q_SLOTS:
    // A slot that takes the QDBusMessage gets the signal whole, whatever its arguments are, so one
    // recorder serves both PropertiesChanged and Seeked. It must be a slot, as QDBusConnection
    // connects by the name in SLOT().
    void record(const QDBusMessage& message) { messages << message; }
};

// An episode playing, one minute in.
PlayerMprisState episode() {
    PlayerMprisState s;
    s.playing = true;
    s.stopped = false;
    // One direction is open and the other closed, so the rows that read these flags see both
    // values.
    s.canGoNext = true;
    s.canGoPrevious = false;
    s.itemId = QStringLiteral("4f2a-e1");
    s.title = QStringLiteral("The Long Night");
    s.seriesName = QStringLiteral("Northern Lights");
    s.artUrl = QStringLiteral("file:///tmp/zirv/art/4f2a.jpg");
    // 24 min is 1,440,000,000 microseconds, the length and the upper bound the tables count with.
    s.length = 24min;
    s.volume = 1.0;
    return s;
}
// 60,000,000 microseconds, the position from which the Seek rows work out their offsets.
constexpr microseconds kAt = 60s;

template <typename Change>
PlayerMprisState episodeWith(Change change) {
    // Works on a fresh copy, so a row differs from episode() in just the fields its lambda sets.
    PlayerMprisState s = episode();
    change(s);
    return s;
}

QVariant trackId(const QString& itemId) {
    // MPRIS passes track ids as object paths. A plain string would have another D-Bus type, and
    // the call would not match the method's signature.
    return QVariant::fromValue(QDBusObjectPath(PlayerMprisService::trackIdFor(itemId)));
}

QVariant dbusVariant(const QVariant& value) {
    // Set takes its value as a D-Bus variant; without this wrapper a double would be sent as a
    // bare double and the signature would differ.
    return QVariant::fromValue(QDBusVariant(value));
}

// A reply's value in the types the test writes: variants opened, a{sv} as a map.
QVariant plain(const QVariant& value) {
    // A reply to Get carries its value in a variant. Opening it may uncover a map still in wire
    // form, so the result goes through plain() again.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        // Qt leaves a type it does not unpack by itself as a QDBusArgument. Maps of variants are
        // unpacked here; a value of another signature is returned as it came.
        if (argument.currentSignature() == QLatin1String("a{sv}")) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            // Members can be maps themselves: in a GetAll reply, Metadata is a map inside the map.
            for (auto& member : map)
                member = plain(member);
            return map;
        }
    }
    return value;
}

// Errors come back as a message too, so a test can compare the error's name. After 10 s without an
// answer the reply is an error as well.
QDBusMessage call(QDBusConnection& client, const QString& service, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
    message.setArguments(arguments);
    // The service answers from this thread: the call must let the event loop run.
    return client.call(message, QDBus::BlockWithGui, 10000);
}

QVariant get(QDBusConnection& client, const QString& interface, const QString& property) {
    const QDBusMessage reply =
        call(client, kName, kProperties, QStringLiteral("Get"), {interface, property});
    // A failed read becomes a text, so the comparison in the test fails and prints the bus's error
    // message instead of an empty value.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString(QStringLiteral("error: ") + reply.errorMessage());
    return plain(reply.arguments().first());
}

QVariantMap getAll(QDBusConnection& client, const QString& interface) {
    const QDBusMessage reply =
        call(client, kName, kProperties, QStringLiteral("GetAll"), {interface});
    // After a failed call the map is empty; looking up a property then gives an invalid variant,
    // which matches none of the expected values.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return plain(reply.arguments().first()).toMap();
}

}  // namespace

class TestPlayerMpris : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> _bus;

    // A player page on the bus, one minute into `state`.
    struct Page {
        // The service is declared last and so destroyed first: it holds a reference to the
        // controls, and its position reader looks into this Page.
        RecordingControls controls;
        microseconds position = kAt;
        std::unique_ptr<PlayerMprisService> service;

        Page(QDBusConnection connection, const PlayerMprisState& state) {
            service = std::make_unique<PlayerMprisService>(controls, connection);
            // The reader captures this, so a Page must not be moved or copied; the one that closes
            // early is held by pointer instead.
            service->setPositionReader([this] { return position; });
            service->setState(state);
        }
    };

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase() skips the test functions as well, so they can use _bus without
        // checking it.
        if (!PrivateSessionBus::isAvailable())
            QSKIP("dbus-daemon is not installed (scripts/setup-deps installs it)");
        _bus = std::make_unique<PrivateSessionBus>();
        QString error;
        QVERIFY2(_bus->start(&error), qPrintable(error));
    }

    void cleanupTestCase() { _bus.reset(); }

    void aClientsCallReachesThePlayer_data() {
        QTest::addColumn<PlayerMprisState>("state");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("error");

        // An empty error name stands for success, as a normal reply's errorName() is empty.
        const QString none;
        const auto setProperty = [&](const char* row, const QString& name, const QVariant& value,
                                     const QStringList& actions, const QString& error) {
            QTest::newRow(row) << episode() << kProperties << QStringLiteral("Set")
                               << QVariantList{kPlayer, name, dbusVariant(value)} << actions
                               << error;
        };
        const auto player = [&](const char* row, const char* method, const QVariantList& arguments,
                                const QStringList& actions, const QString& error) {
            QTest::newRow(row) << episode() << kPlayer << QString::fromLatin1(method) << arguments
                               << actions << error;
        };
        // Built from the same item id as the state in the rows, so the service takes it for the
        // item now open.
        const QVariant current = trackId(episode().itemId);
        const qint64 length = qint64(microseconds(episode().length).count());

        player("PlayPause", "PlayPause", {}, {"playPause"}, none);
        player("Play", "Play", {}, {"play"}, none);
        player("Pause", "Pause", {}, {"pause"}, none);
        player("Stop", "Stop", {}, {"stop"}, none);
        player("Next", "Next", {}, {"next"}, none);
        // episode() has canGoPrevious false, yet the request is expected to reach the page.
        player("Previous", "Previous", {}, {"previous"}, none);
        // The cast matters: Seek takes a 64-bit integer, and a plain int would go out as a 32-bit
        // one.
        player("Seek +5 s", "Seek", {qlonglong(5'000'000)}, {"seekBy 5000000"}, none);
        player("Seek -5 s", "Seek", {qlonglong(-5'000'000)}, {"seekBy -5000000"}, none);
        // To the start and to the end of the item: the sums saturate.
        player("Seek INT64_MIN", "Seek", {qlonglong(kMin)}, {"seekBy -60000000"}, none);
        // At one minute into 24, the largest offset still possible is 1,440,000,000 - 60,000,000 =
        // 1,380,000,000; backwards it is -60,000,000.
        player("Seek INT64_MAX", "Seek", {qlonglong(kMax)},
               {"seekBy " + QString::number(length - 60'000'000)}, none);
        // Answered normally, but there is nowhere to go, so the page is not asked.
        player("Seek 0", "Seek", {qlonglong(0)}, {}, none);
        // Qt looks a method up by name and argument types, so Seek with a string counts as a
        // method that does not exist.
        player("Seek with a text", "Seek", {QStringLiteral("5")}, {},
               QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
        player("SetPosition", "SetPosition", {current, qlonglong(90'000'000)}, {"seekTo 90000000"},
               none);
        // The end belongs to the range: the length itself is accepted, while one microsecond more,
        // a few rows down, is an error.
        player("SetPosition at the end", "SetPosition", {current, qlonglong(length)},
               {"seekTo " + QString::number(length)}, none);
        // A client still showing the item before: ignored, as MPRIS has it.
        player("SetPosition of another item", "SetPosition", {trackId("4f2a-e0"), qlonglong(0)}, {},
               none);
        player("SetPosition of no item", "SetPosition",
               {QVariant::fromValue(QDBusObjectPath(PlayerMprisService::kNoTrack)), qlonglong(0)},
               {}, none);
        // With the right track, a position outside 0 to the length is refused with an error. A
        // wrong track is passed over with a normal reply.
        player("SetPosition before the start", "SetPosition", {current, qlonglong(-1)}, {},
               kInvalidArgs);
        player("SetPosition past the end", "SetPosition", {current, qlonglong(length + 1)}, {},
               kInvalidArgs);
        player("SetPosition INT64_MIN", "SetPosition", {current, qlonglong(kMin)}, {},
               kInvalidArgs);
        // The method exists but refuses, hence NotSupported rather than UnknownMethod.
        player("OpenUri", "OpenUri", {QStringLiteral("file:///tmp/film.mkv")}, {},
               QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
        // A default state has nothing open: the seek is answered without an error and without a
        // request to the page.
        QTest::newRow("Seek with nothing open")
            << PlayerMprisState() << kPlayer << QStringLiteral("Seek")
            << QVariantList{qlonglong(5'000'000)} << QStringList{} << none;
        // Raise and Quit get a normal reply and do nothing to the player, in line with CanRaise
        // and CanQuit being false.
        QTest::newRow("Raise") << episode() << kRoot << QStringLiteral("Raise") << QVariantList{}
                               << QStringList{} << none;
        QTest::newRow("Quit") << episode() << kRoot << QStringLiteral("Quit") << QVariantList{}
                              << QStringList{} << none;

        // MPRIS 1.0 is the player's normal volume; the player goes up to twice that.
        setProperty("Volume 0.5", QStringLiteral("Volume"), 0.5, {"setVolume 0.5"}, none);
        setProperty("Volume 1.5", QStringLiteral("Volume"), 1.5, {"setVolume 1.5"}, none);
        // Values out of range are clamped to 0 and 2 instead of refused: 3.0 arrives as 2, and
        // -1.0 as 0.
        setProperty("Volume 3", QStringLiteral("Volume"), 3.0, {"setVolume 2"}, none);
        setProperty("Volume -1", QStringLiteral("Volume"), -1.0, {"setVolume 0"}, none);
        // Qt answers a property's write itself: what is no number is dropped.
        setProperty("Volume NaN", QStringLiteral("Volume"),
                    std::numeric_limits<double>::quiet_NaN(), {}, none);
        // Qt's own answer: the text does not convert to the property's type.
        setProperty("Volume as text", QStringLiteral("Volume"), QStringLiteral("loud"), {},
                    QStringLiteral("org.qtproject.QtDBus.Error.InternalError"));
        // Rate can be read but not written, while Shuffle, optional in MPRIS, is not offered at
        // all; the two errors tell these cases apart.
        setProperty("Rate", QStringLiteral("Rate"), 2.0, {},
                    QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
        setProperty("Shuffle", QStringLiteral("Shuffle"), true, {},
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
    }

    void aClientsCallReachesThePlayer() {
        QFETCH(PlayerMprisState, state);
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QStringList, actions);
        QFETCH(QString, error);
        // Page and shell use separate connections, so the call really passes through the bus and
        // reaches the service by its name.
        Page page(_bus->connect(QStringLiteral("player")), state);
        QDBusConnection shell = _bus->connect(QStringLiteral("shell"));

        const QDBusMessage reply = call(shell, kName, interface, method, arguments);

        QCOMPARE(reply.errorName(), error);
        QCOMPARE(reply.type(),
                 error.isEmpty() ? QDBusMessage::ReplyMessage : QDBusMessage::ErrorMessage);
        QCOMPARE(page.controls.actions, actions);
        // A request does not change the service's state by itself. That changes when the page
        // calls setState().
        QCOMPARE(page.service->state(), state);
    }

    void aClientReadsThePlayersState_data() {
        QTest::addColumn<PlayerMprisState>("state");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");

        const auto player = [](const char* row, const PlayerMprisState& state, const char* name,
                               const QVariant& value) {
            QTest::newRow(row) << state << kPlayer << QString::fromLatin1(name) << value;
        };
        const auto root = [](const char* name, const QVariant& value) {
            QTest::newRow(name) << episode() << kRoot << QString::fromLatin1(name) << value;
        };
        const PlayerMprisState closed;

        player("playing", episode(), "PlaybackStatus", QStringLiteral("Playing"));
        player("paused", episodeWith([](auto& s) { s.playing = false; }), "PlaybackStatus",
               QStringLiteral("Paused"));
        player("ended", closed, "PlaybackStatus", QStringLiteral("Stopped"));
        // The "-" of "4f2a-e1" is not allowed in an object path and becomes "_" and its hex code:
        // 4f2a_2De1.
        player("an episode", episode(), "Metadata",
               QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                                                 QStringLiteral("/org/zirv/track/4f2a_2De1")))},
                           {"mpris:length", qlonglong(1'440'000'000)},
                           {"xesam:title", QStringLiteral("The Long Night")},
                           {"xesam:album", QStringLiteral("Northern Lights")},
                           {"mpris:artUrl", QStringLiteral("file:///tmp/zirv/art/4f2a.jpg")}});
        // Empty fields are left out of the map rather than sent empty. In the id, "_" is escaped
        // as well, since it marks an escape: "9_9/ü" becomes 9, _5F, 9, _2F and the two UTF-8
        // bytes _C3_BC.
        player("a film without a picture", episodeWith([](auto& s) {
                   s.seriesName.clear();
                   s.artUrl.clear();
                   s.itemId = QStringLiteral("9_9/\u00fc");
               }),
               "Metadata",
               QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(QStringLiteral(
                                                 "/org/zirv/track/9_5F9_2F_C3_BC")))},
                           {"mpris:length", qlonglong(1'440'000'000)},
                           {"xesam:title", QStringLiteral("The Long Night")}});
        // The track id stays even with nothing open and then holds kNoTrack; title and length are
        // absent.
        player("nothing open", closed, "Metadata",
               QVariantMap{{"mpris:trackid",
                            QVariant::fromValue(QDBusObjectPath(PlayerMprisService::kNoTrack))}});
        player("Position", episode(), "Position", qlonglong(60'000'000));
        player("a next episode", episode(), "CanGoNext", true);
        player("the last episode", episodeWith([](auto& s) { s.canGoNext = false; }), "CanGoNext",
               false);
        player("the first episode", episode(), "CanGoPrevious", false);
        player("volume", episodeWith([](auto& s) { s.volume = 1.5; }), "Volume", 1.5);
        // The three rates are all 1.0, which tells clients that the speed cannot be changed from
        // outside.
        player("Rate", episode(), "Rate", 1.0);
        player("MinimumRate", episode(), "MinimumRate", 1.0);
        player("MaximumRate", episode(), "MaximumRate", 1.0);
        player("CanPlay", episode(), "CanPlay", true);
        player("CanPause", episode(), "CanPause", true);
        player("CanSeek", episode(), "CanSeek", true);
        player("CanControl", episode(), "CanControl", true);
        root("Identity", QStringLiteral("Zirv"));
        root("DesktopEntry", QStringLiteral("zirv"));
        root("CanQuit", false);
        root("CanRaise", false);
        root("HasTrackList", false);
        root("SupportedUriSchemes", QStringList{});
        root("SupportedMimeTypes", QStringList{});
    }

    void aClientReadsThePlayersState() {
        QFETCH(PlayerMprisState, state);
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        Page page(_bus->connect(QStringLiteral("player")), state);
        QDBusConnection shell = _bus->connect(QStringLiteral("shell"));

        QCOMPARE(get(shell, interface, property), value);
        // Get and GetAll are separate calls on the bus, so both are held to the same value.
        QCOMPARE(getAll(shell, interface).value(property), value);
        QVERIFY(page.controls.actions.isEmpty());
    }

    // MPRIS sends no change of the position: a client asks for it when it needs it.
    void thePositionIsReadWhenAsked() {
        Page page(_bus->connect(QStringLiteral("player")), episode());
        QDBusConnection shell = _bus->connect(QStringLiteral("shell"));
        const auto position = [&] { return get(shell, kPlayer, QStringLiteral("Position")); };

        QCOMPARE(position(), QVariant(qlonglong(60'000'000)));
        // The service is not told of the move. The next read calls the reader and finds it.
        page.position = 61'500ms;
        QCOMPARE(position(), QVariant(qlonglong(61'500'000)));
        // A reader a moment past the item's end or before its start.
        page.position = 25min;
        // 25 min is cut to the item's 24 min, and -1 s to 0, so a client does not see a position
        // outside the item.
        QCOMPARE(position(), QVariant(qlonglong(1'440'000'000)));
        page.position = -1s;
        QCOMPARE(position(), QVariant(qlonglong(0)));
    }

    void aChangeTellsOnlyWhatChanged_data() {
        QTest::addColumn<PlayerMprisState>("next");
        QTest::addColumn<QStringList>("changed");

        QTest::newRow("paused") << episodeWith([](auto& s) { s.playing = false; })
                                << QStringList{"PlaybackStatus"};
        QTest::newRow("ended") << episodeWith([](auto& s) {
            s.playing = false;
            s.stopped = true;
        }) << QStringList{"PlaybackStatus"};
        // Title, id and length all travel in Metadata, so three changed fields give one name. The
        // names are in alphabetical order, because they are compared with the keys of a sorted
        // map.
        QTest::newRow("the next episode") << episodeWith([](auto& s) {
            s.itemId = QStringLiteral("4f2a-e2");
            s.title = QStringLiteral("The Thaw");
            s.length = 23min;
            s.canGoPrevious = true;
        }) << QStringList{"CanGoPrevious", "Metadata"};
        QTest::newRow("its picture arrives")
            << episodeWith([](auto& s) { s.artUrl = QStringLiteral("file:///tmp/b.jpg"); })
            << QStringList{"Metadata"};
        QTest::newRow("the last episode")
            << episodeWith([](auto& s) { s.canGoNext = false; }) << QStringList{"CanGoNext"};
        QTest::newRow("louder") << episodeWith([](auto& s) { s.volume = 1.5; })
                                << QStringList{"Volume"};
        QTest::newRow("paused and quieter") << episodeWith([](auto& s) {
            s.playing = false;
            s.volume = 0.25;
        }) << QStringList{"PlaybackStatus", "Volume"};
        // Setting an equal state must send no signal at all.
        QTest::newRow("the same") << episode() << QStringList{};
    }

    void aChangeTellsOnlyWhatChanged() {
        QFETCH(PlayerMprisState, next);
        QFETCH(QStringList, changed);
        Page page(_bus->connect(QStringLiteral("player")), episode());
        QDBusConnection shell = _bus->connect(QStringLiteral("shell"));
        SignalRecorder received;
        // The empty service name accepts the signal from any sender, so path, interface and member
        // do the selecting.
        QVERIFY(shell.connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"),
                              &received, SLOT(record(QDBusMessage))));
        QVERIFY(shell.connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), &received,
                              SLOT(record(QDBusMessage))));
        // One call there and back: the bus has taken the shell's match rules by then.
        QVERIFY(shell.interface()->isServiceRegistered(kName));

        page.service->setState(next);
        // Sent after the change, so it arrives after it.
        page.service->notifySeeked(42s);
        // Seeked marks the end of the wait: once it is here, a PropertiesChanged sent before it
        // would be here too. This lets the "the same" row prove silence without a delay.
        QTRY_VERIFY(received.has(QStringLiteral("Seeked")));

        const QDBusMessage seeked = received.messages.takeLast();
        QCOMPARE(seeked.member(), QStringLiteral("Seeked"));
        QCOMPARE(seeked.arguments(), QVariantList{qlonglong(42'000'000)});
        // Several changes share one message: "paused and quieter" gives two names but one signal.
        QCOMPARE(received.messages.size(), changed.isEmpty() ? 0 : 1);
        // Nothing more to look at, and first() on an empty list is not allowed.
        if (changed.isEmpty())
            return;
        const QVariantList arguments = received.messages.first().arguments();
        QCOMPARE(arguments.size(), 3);
        QCOMPARE(arguments.at(0).toString(), kPlayer);
        const QVariantMap values = plain(arguments.at(1)).toMap();
        QCOMPARE(values.keys(), changed);
        // A client that trusts the signal and one that asks again must end up with the same value.
        for (const QString& name : changed)
            QCOMPARE(values.value(name), get(shell, kPlayer, name));
        // The third argument lists properties that changed without their value being sent. It is
        // empty, as the values come along in the second.
        QCOMPARE(arguments.at(2).toStringList(), QStringList{});
    }

    void aSecondPlayerTakesANameOfItsOwn() {
        LogCapture log;
        // A bus name belongs to a connection, so two connections in one process are enough to
        // compete for it. The first Page gets the plain name.
        Page first(_bus->connect(QStringLiteral("first")), episode());
        Page second(_bus->connect(QStringLiteral("second")), episode());
        QDBusConnection shell = _bus->connect(QStringLiteral("shell"));
        const QString instance = kName + QStringLiteral(".instance") +
                                 QString::number(QCoreApplication::applicationPid());

        QCOMPARE(first.service->busName(), kName);
        QCOMPARE(second.service->busName(), instance);
        QVERIFY(shell.interface()->isServiceRegistered(kName));
        QVERIFY(shell.interface()->isServiceRegistered(instance));
        QCOMPARE(call(shell, instance, kPlayer, QStringLiteral("Pause")).type(),
                 QDBusMessage::ReplyMessage);
        // The call went to the instance name, and the first player must not notice it.
        QCOMPARE(second.controls.actions, QStringList{"pause"});
        QVERIFY(first.controls.actions.isEmpty());
        QCOMPARE(log.linesContaining(QStringLiteral("Media controls offered")).size(), 2);
        // kName is the beginning of both names, so the lines are filtered by the longer one to
        // find the second player's.
        QCOMPARE(log.linesContaining(QStringLiteral("[info ] [PlayerMprisService]"))
                     .filter(instance)
                     .size(),
                 1);
    }

    void closingThePlayerGivesTheNameBack() {
        auto page = std::make_unique<Page>(_bus->connect(QStringLiteral("player")), episode());
        QDBusConnection shell = _bus->connect(QStringLiteral("shell"));
        QDBusServiceWatcher watcher(kName, shell, QDBusServiceWatcher::WatchForUnregistration);
        QSignalSpy unregistered(&watcher, &QDBusServiceWatcher::serviceUnregistered);
        // Besides the check itself, this round trip makes sure the bus has the watcher's match
        // rule before the page closes.
        QVERIFY(shell.interface()->isServiceRegistered(kName));

        page.reset();

        // The news arrives through the event loop, so it has to be waited for.
        QTRY_COMPARE(unregistered.count(), 1);
        QVERIFY(!shell.interface()->isServiceRegistered(kName));
        QCOMPARE(call(shell, kName, kPlayer, QStringLiteral("Play")).errorName(),
                 QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
        // The next player page gets the name, not an instance name.
        Page next(_bus->connect(QStringLiteral("next")), episode());
        QCOMPARE(next.service->busName(), kName);
    }

    void withoutABusThePlayerOnlyLogs() {
        LogCapture log;
        RecordingControls controls;
        // No connection was opened under this name, so the object is a disconnected one. The calls
        // below must all get by without a bus.
        PlayerMprisService service(controls, QDBusConnection(QStringLiteral("zirv-no-bus")));
        service.setPositionReader([] { return 1s; });
        service.setState(episode());
        service.notifySeeked(1s);

        QVERIFY(service.busName().isEmpty());
        // The state is kept although nobody can read it over a bus.
        QCOMPARE(service.state(), episode());
        QVERIFY(controls.actions.isEmpty());
        const QStringList lines = log.linesContaining(QStringLiteral("Media controls not offered"));
        // One warning for the service, not one for each of the calls made on it.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("[warning] [PlayerMprisService]")),
                 qPrintable(lines.first()));
    }
};

ZIRV_TEST_MAIN(TestPlayerMpris)

#include "tst_player_mpris.moc"
