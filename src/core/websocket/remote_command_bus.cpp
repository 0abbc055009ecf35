#include "core/websocket/remote_command_bus.h"

#include <algorithm>

#include "core/logging/app_logger.h"

namespace websocket {

namespace {
constexpr size_t kRememberedFrames = 64;
}

RemoteCommandBus* RemoteCommandBus::_instance = nullptr;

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

RemoteCommandBus::RemoteCommandBus() {
    qRegisterMetaType<RemotePlayCommand>();
    qRegisterMetaType<RemotePlaystateCommand>();
    qRegisterMetaType<RemoteGeneralCommand>();
    qRegisterMetaType<RemoteDisplayMessage>();
    qRegisterMetaType<ServerStatusEvent>();
}

RemoteCommandBus& RemoteCommandBus::instance() {
    if (!_instance) {
        _instance = new RemoteCommandBus();
    }
    return *_instance;
}

bool RemoteCommandBus::SeenFrames::firstTime(quint64 sequence) {
    if (sequence == 0) {
        return true;
    }
    if (std::find(_recent.begin(), _recent.end(), sequence) != _recent.end()) {
        AppLogger::emby().debug(QStringLiteral("远程命令已处理，忽略重复: seq=") +
                                QString::number(sequence));
        return false;
    }
    _recent.push_back(sequence);
    if (_recent.size() > kRememberedFrames) {
        _recent.pop_front();
    }
    return true;
}

void RemoteCommandBus::emitPlayCommand(const RemotePlayCommand& command) {
    if (_play.firstTime(command.sourceMessage)) {
        Q_EMIT playCommands(command);
    }
}

void RemoteCommandBus::emitPlaystateCommand(const RemotePlaystateCommand& command) {
    if (_playstate.firstTime(command.sourceMessage)) {
        Q_EMIT playstateCommands(command);
    }
}

void RemoteCommandBus::emitGeneralCommand(const RemoteGeneralCommand& command) {
    if (_general.firstTime(command.sourceMessage)) {
        Q_EMIT generalCommands(command);
    }
}

void RemoteCommandBus::emitDisplayMessage(const RemoteDisplayMessage& message) {
    if (_display.firstTime(message.sourceMessage)) {
        Q_EMIT displayMessages(message);
    }
}

void RemoteCommandBus::emitServerStatus(const ServerStatusEvent& event) {
    if (_status.firstTime(event.sourceMessage)) {
        Q_EMIT serverStatusEvents(event);
    }
}

}  // namespace websocket
