/*
 * Passes remote commands on as Qt signals and drops an event whose frame was already delivered on
 * the same stream. Each emit function asks firstTime() with its own SeenFrames, while _newestFrame
 * is shared, so frames on one stream also move the window of the others.
 */
#include "core/websocket/remote_command_bus.h"

#include <algorithm>

#include "core/logging/app_logger.h"

namespace websocket {

namespace {
constexpr quint64 kRememberedFrames = 64;
}

QString logText(ServerStatusType type) {
    switch (type) {
        case ServerStatusType::restarting:
            return QStringLiteral("ServerStatusType.restarting");
        case ServerStatusType::shuttingDown:
            return QStringLiteral("ServerStatusType.shuttingDown");
        case ServerStatusType::restartRequired:
            return QStringLiteral("ServerStatusType.restartRequired");
    }
    return {};
}

// A queued connection stores a copy of the argument, which needs the type known to Qt's meta-type
// system; registering here comes before any on* helper can connect.
RemoteCommandBus::RemoteCommandBus(QObject* parent) : QObject(parent) {
    qRegisterMetaType<RemotePlayCommand>();
    qRegisterMetaType<RemotePlaystateCommand>();
    qRegisterMetaType<RemoteGeneralCommand>();
    qRegisterMetaType<RemoteDisplayMessage>();
    qRegisterMetaType<ServerStatusEvent>();
}

// With newestFrame 100 the window runs from 37 to 100. Below 64 it starts at 1, since the unsigned
// subtraction would wrap.
bool RemoteCommandBus::SeenFrames::firstTime(quint64 sequence, quint64 newestFrame) {
    // Forget what fell out of the window: the last kRememberedFrames frames,
    // the newest included.
    const quint64 oldestRemembered =
        newestFrame >= kRememberedFrames ? newestFrame - kRememberedFrames + 1 : 1;
    _recent.erase(_recent.begin(), _recent.lower_bound(oldestRemembered));
    // A frame older than the window can no longer be told from a repeat, so it is delivered, and
    // it is not stored, which keeps the set at 64 entries or fewer.
    if (sequence < oldestRemembered) {
        return true;
    }
    // One insert both tests and records: second is false when the sequence was already there.
    if (!_recent.insert(sequence).second) {
        AppLogger::emby().debug(QStringLiteral("远程命令已处理，忽略重复: seq=") +
                                QString::number(sequence));
        return false;
    }
    return true;
}

bool RemoteCommandBus::firstTime(SeenFrames& stream, quint64 sequence) {
    if (sequence == 0) {
        return true;  // not read from a frame: never merged
    }
    // A late frame with a lower sequence must not move the window back.
    _newestFrame = std::max(_newestFrame, sequence);
    return stream.firstTime(sequence, _newestFrame);
}

void RemoteCommandBus::emitPlayCommand(const RemotePlayCommand& command) {
    // The sequence is recorded before the signal goes out, so a directly connected slot that emits
    // the same frame again is ignored.
    if (firstTime(_play, command.sourceMessage)) {
        Q_EMIT playCommands(command);
    }
}

void RemoteCommandBus::emitPlaystateCommand(const RemotePlaystateCommand& command) {
    if (firstTime(_playstate, command.sourceMessage)) {
        Q_EMIT playstateCommands(command);
    }
}

void RemoteCommandBus::emitGeneralCommand(const RemoteGeneralCommand& command) {
    if (firstTime(_general, command.sourceMessage)) {
        Q_EMIT generalCommands(command);
    }
}

void RemoteCommandBus::emitDisplayMessage(const RemoteDisplayMessage& message) {
    if (firstTime(_display, message.sourceMessage)) {
        Q_EMIT displayMessages(message);
    }
}

void RemoteCommandBus::emitServerStatus(const ServerStatusEvent& event) {
    if (firstTime(_status, event.sourceMessage)) {
        Q_EMIT serverStatusEvents(event);
    }
}

}  // namespace websocket

#include "moc_remote_command_bus.cpp"
