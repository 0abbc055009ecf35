/*
 * Carries remote commands from one process's bus to another's over a local socket. On the sending
 * side the bus callbacks encode a command, and forward writes it to the channel opened last or
 * queues it there; accept sends that queue once the child connects. On the receiving side
 * readLines collects bytes, cuts them at line breaks and gives each line to feed, which checks it
 * and emits it on the receiver's bus. encode and feed must agree on the keys and on 64-bit numbers
 * travelling as strings.
 */
#include "features/player/launch/player_remote_channel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>

namespace player_remote_channel {

namespace {

QJsonObject argumentsObject(const QMap<QString, QString>& arguments) {
    QJsonObject out;
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Compact JSON holds no raw line break, since one inside a string is written as an escape. The
// appended one therefore ends the message without doubt, and readLines can cut there.
QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The number travels as a string because a JSON number read as a double is exact only up to 2^53.
// A missing, non-string or malformed value gives 0: "7" yields 7, a bare 7 yields 0.
quint64 frameOf(const QJsonObject& object) {
    const QJsonValue value = object.value(QLatin1String("sourceMessage"));
    bool ok = false;
    const quint64 frame = value.toString().toULongLong(&ok);
    return ok ? frame : 0;
}

}  // namespace

QByteArray encode(const websocket::RemotePlaystateCommand& command) {
    QJsonObject object{{QStringLiteral("kind"), QStringLiteral("playstate")},
                       {QStringLiteral("command"), command.command},
                       {QStringLiteral("sourceMessage"), QString::number(command.sourceMessage)}};
    // Without a position the key is left out altogether, which feed reads back as an unset
    // optional rather than as position 0.
    if (command.seekPositionTicks)
        object.insert(QStringLiteral("seekPositionTicks"),
                      QString::number(*command.seekPositionTicks));
    return line(object);
}

QByteArray encode(const websocket::RemoteGeneralCommand& command) {
    return line({{QStringLiteral("kind"), QStringLiteral("general")},
                 {QStringLiteral("name"), command.name},
                 {QStringLiteral("arguments"), argumentsObject(command.arguments)},
                 {QStringLiteral("sourceMessage"), QString::number(command.sourceMessage)}});
}

// Emits at most one command per call. Bad JSON, an unknown kind, or a command or name that is not
// a string returns false before the bus is touched; optional fields that do not parse are skipped
// and the command still goes out.
bool feed(const QByteArray& text, websocket::RemoteCommandBus& bus) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QString kind = object.value(QLatin1String("kind")).toString();
    if (kind == u"playstate") {
        const QJsonValue command = object.value(QLatin1String("command"));
        if (!command.isString())
            return false;
        websocket::RemotePlaystateCommand out;
        out.command = command.toString();
        bool ok = false;
        const qint64 ticks =
            object.value(QLatin1String("seekPositionTicks")).toString().toLongLong(&ok);
        // An absent key turns into an empty string, which fails to parse, so the position stays
        // unset; "0" parses and is a real position.
        if (ok)
            out.seekPositionTicks = ticks;
        out.sourceMessage = frameOf(object);
        bus.emitPlaystateCommand(out);
        return true;
    }
    if (kind == u"general") {
        const QJsonValue name = object.value(QLatin1String("name"));
        if (!name.isString())
            return false;
        websocket::RemoteGeneralCommand out;
        out.name = name.toString();
        const QJsonObject arguments = object.value(QLatin1String("arguments")).toObject();
        for (auto it = arguments.begin(); it != arguments.end(); ++it) {
            // Arguments are a map of strings, so a number, boolean or nested value is dropped, not
            // converted.
            if (it.value().isString())
                out.arguments.insert(it.key(), it.value().toString());
        }
        out.sourceMessage = frameOf(object);
        bus.emitGeneralCommand(out);
        return true;
    }
    return false;
}

}  // namespace player_remote_channel

// --- the main window's side ---

namespace {
// Does not own the forwarder; the pointer turns null by itself when the forwarder is destroyed, so
// instance() never returns a dangling one.
QPointer<PlayerRemoteForwarder> g_forwarder;
// A line longer than this is no command of ours.
constexpr qsizetype kMaxLineBytes = 64 * 1024;
}  // namespace

PlayerRemoteForwarder::PlayerRemoteForwarder(websocket::RemoteCommandBus& bus, QObject* parent)
    : QObject(parent), LogMixin(QStringLiteral("Player")) {
    // The second argument of forward is for the log: it names the command but leaves out its
    // position or arguments.
    _subscriptions.append(
        bus.onPlaystateCommand(this, [this](const websocket::RemotePlaystateCommand& command) {
            forward(player_remote_channel::encode(command),
                    QStringLiteral("playstate ") + command.command);
        }));
    _subscriptions.append(
        bus.onGeneralCommand(this, [this](const websocket::RemoteGeneralCommand& command) {
            forward(player_remote_channel::encode(command),
                    QStringLiteral("general ") + command.name);
        }));
}

PlayerRemoteForwarder::~PlayerRemoteForwarder() {
    // The callbacks reach _channels through this, so they are cut off before the members are
    // destroyed.
    for (const QMetaObject::Connection& connection : std::as_const(_subscriptions))
        disconnect(connection);
}

PlayerRemoteForwarder* PlayerRemoteForwarder::instance() {
    return g_forwarder.data();
}

void PlayerRemoteForwarder::setInstance(PlayerRemoteForwarder* forwarder) {
    g_forwarder = forwarder;
}

std::optional<QString> PlayerRemoteForwarder::openChannel() {
    auto channel = std::make_unique<Channel>();
    channel->server = std::make_unique<QLocalServer>();
    // Access options take effect when the socket is created, so they must be set before listen.
    channel->server->setSocketOptions(QLocalServer::UserAccessOption);
    channel->server->setMaxPendingConnections(1);
    // 128 bits from the system's generator: no other process can guess it.
    QRandomGenerator* random = QRandomGenerator::system();
    // Each half is padded to 16 hex digits, so the name has a fixed length: 255 becomes
    // 00000000000000ff.
    channel->name = QStringLiteral("zirv-player-%1%2")
                        .arg(random->generate64(), 16, 16, QLatin1Char('0'))
                        .arg(random->generate64(), 16, 16, QLatin1Char('0'));
    if (!channel->server->listen(channel->name)) {
        logWarning(QStringLiteral("播放器远程控制通道创建失败: ") + channel->server->errorString());
        return std::nullopt;
    }
    // The channel lives on the heap, so its address holds when _channels grows or loses another
    // entry. The server that triggers the callback belongs to that same channel, so the pointer
    // does not outlive it.
    Channel* raw = channel.get();
    connect(channel->server.get(), &QLocalServer::newConnection, this,
            [this, raw] { accept(*raw); });
    const QString name = channel->name;
    _channels.push_back(std::move(channel));
    return name;
}

void PlayerRemoteForwarder::accept(Channel& channel) {
    while (QLocalSocket* socket = channel.server->nextPendingConnection()) {
        // One child per channel: a second caller is turned away.
        if (channel.child) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The server is the socket's parent at first and would delete it along with itself; under
        // the forwarder, closeChannel can leave the deletion to the event loop.
        socket->setParent(this);
        channel.child = socket;
        // The child only listens; anything it writes is dropped.
        connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
        // Queued lines go out before control returns to the event loop, so they stay ahead of
        // commands forwarded later.
        for (const QByteArray& line : std::as_const(channel.pending))
            socket->write(line);
        channel.pending.clear();
        socket->flush();
    }
}

// Ends the child's connection at once, without waiting for unsent bytes, and frees the channel. An
// unknown name changes nothing. If the newest channel goes, the one opened before it receives the
// commands from then on.
void PlayerRemoteForwarder::closeChannel(const QString& name) {
    for (auto it = _channels.begin(); it != _channels.end(); ++it) {
        if ((*it)->name != name)
            continue;
        if ((*it)->child) {
            (*it)->child->abort();
            (*it)->child->deleteLater();
        }
        (*it)->server->close();
        // Destroys the channel and its server and invalidates the iterator, hence the return right
        // after.
        _channels.erase(it);
        return;
    }
}

QStringList PlayerRemoteForwarder::channelNames() const {
    QStringList names;
    for (const auto& channel : _channels)
        names.append(channel->name);
    return names;
}

QString PlayerRemoteForwarder::socketPath(const QString& name) const {
    for (const auto& channel : _channels) {
        if (channel->name == name)
            return channel->server->fullServerName();
    }
    return {};
}

// Only the channel opened last gets the line; older ones hear nothing even while their children
// run. With no channel open the command is dropped without a log entry.
void PlayerRemoteForwarder::forward(const QByteArray& line, const QString& what) {
    if (_channels.empty())
        return;
    Channel& newest = *_channels.back();
    logInfo(QStringLiteral("转发远程命令到播放器窗口: ") + what);
    if (newest.child && newest.child->state() == QLocalSocket::ConnectedState) {
        newest.child->write(line);
        newest.child->flush();
        return;
    }
    if (newest.pending.size() >= kMaxPending)
        newest.pending.removeFirst();
    newest.pending.append(line);
}

// --- the player window's side ---

PlayerRemoteReceiver::PlayerRemoteReceiver(websocket::RemoteCommandBus& bus, QObject* parent)
    : QObject(parent), LogMixin(QStringLiteral("Player")), _bus(bus) {}

PlayerRemoteReceiver::~PlayerRemoteReceiver() = default;

// True means that a name was found and a connection was begun, not that it succeeded; a failure
// shows up later in the log and in isConnected.
bool PlayerRemoteReceiver::connectFromEnvironment() {
    const QString name =
        qEnvironmentVariable(player_remote_channel::kEnvironmentVariable).trimmed();
    if (name.isEmpty())
        return false;
    connectTo(name);
    return true;
}

void PlayerRemoteReceiver::connectTo(const QString& name) {
    _socket = std::make_unique<QLocalSocket>();
    // Both handlers are in place before connectToServer, so an error raised during that call is
    // logged too.
    connect(_socket.get(), &QLocalSocket::readyRead, this, [this] { readLines(); });
    connect(_socket.get(), &QLocalSocket::errorOccurred, this, [this] {
        logWarning(QStringLiteral("播放器远程控制通道错误: ") + _socket->errorString());
    });
    _socket->connectToServer(name);
}

bool PlayerRemoteReceiver::isConnected() const {
    return _socket && _socket->state() == QLocalSocket::ConnectedState;
}

// A read may end anywhere in a line. With "ab\ncd" the line "ab" is handled and "cd" waits; a
// later "ef\n" completes "cdef".
void PlayerRemoteReceiver::readLines() {
    _buffer += _socket->readAll();
    for (;;) {
        const qsizetype end = _buffer.indexOf('\n');
        if (end < 0)
            break;
        const QByteArray line = _buffer.left(end);
        // Removed before feed runs, so a bus handler that leads back into this method does not
        // meet the same line again.
        _buffer.remove(0, end + 1);
        if (!line.trimmed().isEmpty() && !player_remote_channel::feed(line, _bus))
            logWarning(QStringLiteral("无法识别的远程控制消息"));
    }
    // What remains here has no line break yet; the limit keeps a stream without breaks from
    // growing the buffer endlessly.
    if (_buffer.size() > kMaxLineBytes) {
        logWarning(QStringLiteral("远程控制消息过长，已丢弃"));
        _buffer.clear();
    }
}

#include "moc_player_remote_channel.cpp"
