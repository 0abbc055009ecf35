// The main window's reading of the session frames it hears itself, apart
// from the rest of the root view model: this is its one use of the JSON tree.
#include <string>

#include "app/root_view_model.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/providers/provider_scope.h"
#include "core/providers/websocket_providers.h"
#include "core/websocket/remote_command_bus.h"

namespace {

Logger& playerLog() {
    return AppLogger::player();
}

// An integer member, or none (absent, null, text, fractional).
std::optional<qint64> integerMember(const websocket::Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        return it->get<qint64>();
    }
    if (it->is_number_float()) {
        const double value = it->get<double>();
        if (value == double(qint64(value))) {
            return qint64(value);
        }
    }
    return std::nullopt;
}

QString elementText(const websocket::Json& value) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

}  // namespace

QStringList RootViewModel::itemIdsFrom(const websocket::Json* value) {
    QStringList ids;
    if (!value) {
        return ids;
    }
    if (value->is_array()) {
        for (const auto& element : *value) {
            const QString id = elementText(element).trimmed();
            if (!id.isEmpty()) {
                ids << id;
            }
        }
    } else if (value->is_string()) {
        for (const QString& part :
             QString::fromStdString(value->get<std::string>()).split(QLatin1Char(','))) {
            const QString id = part.trimmed();
            if (!id.isEmpty()) {
                ids << id;
            }
        }
    } else if (value->is_number()) {
        ids << elementText(*value);
    }
    return ids;
}

void RootViewModel::onServerMessage(const websocket::WebSocketMessage& message) {
    using websocket::SessionMessageType;
    const websocket::Json* data = message.object();
    if (message.type == SessionMessageType::play) {
        if (!data) {
            return;
        }
        const auto ids = data->find("ItemIds");
        websocket::RemotePlayCommand command;
        command.itemIds = itemIdsFrom(ids == data->end() ? nullptr : &*ids);
        if (command.itemIds.isEmpty()) {
            return;
        }
        command.startPositionTicks = integerMember(*data, "StartPositionTicks");
        // The frame goes through the bus: after a sign-in the session event
        // handler passes the same frame on, and the bus hands each frame to
        // the listener once, whichever route brought it.
        command.sourceMessage = message.sequence;
        _scope.read(remoteCommandBusProvider).emitPlayCommand(command);
    } else if (message.type == SessionMessageType::playstate) {
        if (!data) {
            return;
        }
        const auto name = data->find("Command");
        if (name == data->end() || !name->is_string()) {
            return;
        }
        websocket::RemotePlaystateCommand command;
        command.command = QString::fromStdString(name->get<std::string>());
        command.seekPositionTicks = integerMember(*data, "SeekPositionTicks");
        command.sourceMessage = message.sequence;
        playerLog().info(QStringLiteral("[RemotePlay] 收到播放状态命令: ") + command.command);
        _scope.read(remoteCommandBusProvider).emitPlaystateCommand(command);
    }
    // "Sessions" updates of the device being controlled are merged into the
    // play-on-device state by its notifier, which hears the same messages.
}
