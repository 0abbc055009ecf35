#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/logging/app_logger.h"
#include "core/websocket/remote_command_bus.h"

class QLocalServer;
class QLocalSocket;

// Remote control of a player window. The main window hears the server's
// commands; a player window (a child process) plays. The main window gives
// each child a local socket of its own, named at random and open to this
// user only, and passes its name in the child's environment (never on its
// command line). It forwards the play-state and general commands of its bus
// to the newest running child, one JSON line each; the child puts them on
// its own bus, frame numbers and all, so a frame it hears twice acts once.
namespace player_remote_channel {

// The variable of the child's environment that names its channel.
inline constexpr char kEnvironmentVariable[] = "ZIRV_PLAYER_REMOTE_CHANNEL";

QByteArray encode(const websocket::RemotePlaystateCommand& command);
QByteArray encode(const websocket::RemoteGeneralCommand& command);
// One line (without its line break) onto `bus`; false when it is no command.
bool feed(const QByteArray& line, websocket::RemoteCommandBus& bus);

}  // namespace player_remote_channel

// The main window's side: one channel per player window it starts.
class PlayerRemoteForwarder : public QObject, private LogMixin {
    Q_OBJECT
public:
    // Lines kept for a child that has not connected yet.
    static constexpr int kMaxPending = 32;

    explicit PlayerRemoteForwarder(websocket::RemoteCommandBus& bus, QObject* parent = nullptr);
    ~PlayerRemoteForwarder() override;

    // The forwarder of this process (the main window's), or none.
    static PlayerRemoteForwarder* instance();
    static void setInstance(PlayerRemoteForwarder* forwarder);

    // A new channel, the newest: the name its child is given, or none when
    // no socket could be opened.
    std::optional<QString> openChannel();
    // Its child has ended.
    void closeChannel(const QString& name);
    int channelCount() const { return int(_channels.size()); }
    // The channels' names, the oldest first.
    QStringList channelNames() const;
    // The socket file of a channel (empty for an unknown name).
    QString socketPath(const QString& name) const;

private:
    struct Channel {
        QString name;
        std::unique_ptr<QLocalServer> server;
        QPointer<QLocalSocket> child;
        QList<QByteArray> pending;
    };
    void accept(Channel& channel);
    void forward(const QByteArray& line, const QString& what);

    QList<QMetaObject::Connection> _subscriptions;
    std::vector<std::unique_ptr<Channel>> _channels;
};

// The player window's side: its parent's channel, read into its own bus.
class PlayerRemoteReceiver : public QObject, private LogMixin {
    Q_OBJECT
public:
    explicit PlayerRemoteReceiver(websocket::RemoteCommandBus& bus, QObject* parent = nullptr);
    ~PlayerRemoteReceiver() override;

    // Connects to the channel named in this process's environment; false
    // when none is named.
    bool connectFromEnvironment();
    void connectTo(const QString& name);
    bool isConnected() const;

private:
    void readLines();

    websocket::RemoteCommandBus& _bus;
    std::unique_ptr<QLocalSocket> _socket;
    QByteArray _buffer;
};
