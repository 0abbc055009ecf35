#pragma once

#include <QStringList>
#include <optional>
#include <variant>

#include "core/websocket/remote_command_bus.h"
#include "core/websocket/websocket_message.h"

namespace websocket {

// Reads remote commands out of server frames. Every route that passes a frame
// on to the bus (the event handler, the main window's shell) reads it here, so
// the bus sees identical events and can tell a frame it already delivered.
// A value of the wrong type under a read key throws std::invalid_argument.
struct RemoteCommandReader {
    // "Play": none when the data is not an object or names no item.
    static std::optional<RemotePlayCommand> play(const WebSocketMessage& message);
    // "Playstate": none unless the data is an object whose "Command" is text.
    static std::optional<RemotePlaystateCommand> playstate(const WebSocketMessage& message);
    // "GeneralCommand": a display message for "DisplayMessage", else a general
    // command; none unless the data is an object whose "Name" is text.
    static std::optional<std::variant<RemoteGeneralCommand, RemoteDisplayMessage>> generalCommand(
        const WebSocketMessage& message);

    // The text form of a JSON value: text as it is, anything else as JSON.
    static QString textOf(const Json& value);
    // An array gives the text of each element; anything else gives nothing.
    static QStringList idList(const Json* value);
};

}  // namespace websocket
