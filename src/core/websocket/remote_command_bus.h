#pragma once

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

namespace websocket {

// `sourceMessage` on every event is the WebSocketMessage::sequence of the frame
// it came from (0 when it was not read from a frame). The bus delivers each
// frame's event once per stream, however many routes pass it on.

struct RemotePlayCommand {
    QStringList itemIds;
    QString playCommand = QStringLiteral("PlayNow");
    std::optional<qint64> startPositionTicks;
    quint64 sourceMessage = 0;
    bool operator==(const RemotePlayCommand&) const = default;
};

struct RemotePlaystateCommand {
    QString command;
    std::optional<qint64> seekPositionTicks;
    quint64 sourceMessage = 0;
    bool operator==(const RemotePlaystateCommand&) const = default;
};

struct RemoteGeneralCommand {
    QString name;
    QMap<QString, QString> arguments;
    quint64 sourceMessage = 0;
    bool operator==(const RemoteGeneralCommand&) const = default;
};

struct RemoteDisplayMessage {
    QString header;
    QString text;
    quint64 sourceMessage = 0;
    bool operator==(const RemoteDisplayMessage&) const = default;
};

enum class ServerStatusType { restarting, shuttingDown, restartRequired };
// "ServerStatusType." followed by the value name.
QString logText(ServerStatusType type);

struct ServerStatusEvent {
    ServerStatusType type = ServerStatusType::restarting;
    quint64 sourceMessage = 0;
    bool operator==(const ServerStatusEvent&) const = default;
};

// The app's switchboard between the sources of remote commands and their
// listeners (the provider scope owns the one the app uses). Listeners subscribe
// through the on* helpers: they connect with a queued connection, so an event
// reaches exactly the listeners present when it was emitted, after the emit has
// returned, in emit order.
class RemoteCommandBus : public QObject {
    Q_OBJECT
public:
    explicit RemoteCommandBus(QObject* parent = nullptr);

    void emitPlayCommand(const RemotePlayCommand& command);
    void emitPlaystateCommand(const RemotePlaystateCommand& command);
    void emitGeneralCommand(const RemoteGeneralCommand& command);
    void emitDisplayMessage(const RemoteDisplayMessage& message);
    void emitServerStatus(const ServerStatusEvent& event);

    template <typename F>
    QMetaObject::Connection onPlayCommand(const QObject* context, F&& f) {
        return connect(this, &RemoteCommandBus::playCommands, context, std::forward<F>(f),
                       Qt::QueuedConnection);
    }
    template <typename F>
    QMetaObject::Connection onPlaystateCommand(const QObject* context, F&& f) {
        return connect(this, &RemoteCommandBus::playstateCommands, context, std::forward<F>(f),
                       Qt::QueuedConnection);
    }
    template <typename F>
    QMetaObject::Connection onGeneralCommand(const QObject* context, F&& f) {
        return connect(this, &RemoteCommandBus::generalCommands, context, std::forward<F>(f),
                       Qt::QueuedConnection);
    }
    template <typename F>
    QMetaObject::Connection onDisplayMessage(const QObject* context, F&& f) {
        return connect(this, &RemoteCommandBus::displayMessages, context, std::forward<F>(f),
                       Qt::QueuedConnection);
    }
    template <typename F>
    QMetaObject::Connection onServerStatus(const QObject* context, F&& f) {
        return connect(this, &RemoteCommandBus::serverStatusEvents, context, std::forward<F>(f),
                       Qt::QueuedConnection);
    }

Q_SIGNALS:
    void playCommands(const websocket::RemotePlayCommand& command);
    void playstateCommands(const websocket::RemotePlaystateCommand& command);
    void generalCommands(const websocket::RemoteGeneralCommand& command);
    void displayMessages(const websocket::RemoteDisplayMessage& message);
    void serverStatusEvents(const websocket::ServerStatusEvent& event);

private:
    // Frames already delivered on one stream, among the last kRememberedFrames
    // frames the manager received (counted by sequence, whatever stream they
    // went to). A short memory is enough because both routes pass a frame on
    // within the same event-loop turn.
    class SeenFrames {
    public:
        bool firstTime(quint64 sequence, quint64 newestFrame);

    private:
        std::set<quint64> _recent;
    };
    bool firstTime(SeenFrames& stream, quint64 sequence);

    SeenFrames _play, _playstate, _general, _display, _status;
    quint64 _newestFrame = 0;
};

}  // namespace websocket

Q_DECLARE_METATYPE(websocket::RemotePlayCommand)
Q_DECLARE_METATYPE(websocket::RemotePlaystateCommand)
Q_DECLARE_METATYPE(websocket::RemoteGeneralCommand)
Q_DECLARE_METATYPE(websocket::RemoteDisplayMessage)
Q_DECLARE_METATYPE(websocket::ServerStatusEvent)
