/*
 * Turns the JSON data of a server frame into events for the bus. The readers share one pattern: a
 * frame without its identifying field gives none, and an accepted one is stamped with
 * message.sequence, which the bus uses to spot repeats. Optional fields are read only after that
 * field has been accepted.
 */
#include "core/websocket/remote_command_reader.h"

#include <limits>
#include <stdexcept>

#include "core/foundation/ordered_json.h"

namespace websocket {

namespace {

// Null means the key is absent; a JSON null comes back as a valid pointer, so callers test for it
// themselves. The pointer leads into `object` and must not outlive it.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<qint64> optionalInteger(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    // A number written as 5.0 is a float to nlohmann and is refused here, as is the text "5".
    if (!value->is_number_integer()) {
        throw std::invalid_argument(std::string(key) + " is not an integer");
    }
    // nlohmann keeps a non-negative number unsigned; beyond the signed range it would wrap.
    if (value->is_number_unsigned() &&
        value->get<uint64_t>() > uint64_t(std::numeric_limits<qint64>::max())) {
        // 9223372036854775807 still passes; one more throws.
        throw std::invalid_argument(std::string(key) + " is out of the 64-bit signed range");
    }
    return value->get<qint64>();
}

}  // namespace

QString RemoteCommandReader::textOf(const Json& value) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    // dump() would put quotes around text, hence the string case above; the number 42 becomes "42"
    // and true becomes "true".
    return QString::fromStdString(value.dump());
}

QStringList RemoteCommandReader::idList(const Json* value) {
    QStringList ids;
    if (value && value->is_array()) {
        for (const auto& element : *value) {
            // Elements are neither trimmed nor filtered: [7, "a", ""] gives "7", "a" and an empty
            // id.
            ids << textOf(element);
        }
    }
    return ids;
}

std::optional<RemotePlayCommand> RemoteCommandReader::play(const WebSocketMessage& message) {
    const Json* data = message.object();
    if (!data) {
        return std::nullopt;
    }
    QStringList ids;
    if (const Json* raw = member(*data, "ItemIds")) {
        if (raw->is_array()) {
            ids = idList(raw);
        } else if (raw->is_string()) {
            // Unlike the array form, comma-separated text is trimmed and its blanks dropped: "12,
            // ,34" gives "12" and "34".
            for (const QString& part : textOf(*raw).split(QLatin1Char(','))) {
                const QString id = part.trimmed();
                if (!id.isEmpty()) {
                    ids << id;
                }
            }
        } else if (raw->is_number()) {
            ids << textOf(*raw);
        }
    }
    // Decided before the other fields are read, so a frame that names no item gives none even when
    // its PlayCommand has the wrong type. An ItemIds that is null, a boolean or an object ends
    // here too.
    if (ids.isEmpty()) {
        return std::nullopt;
    }
    RemotePlayCommand command;
    command.itemIds = ids;
    // When absent or null, the struct's default "PlayNow" stays.
    if (const Json* playCommand = member(*data, "PlayCommand");
        playCommand && !playCommand->is_null()) {
        if (!playCommand->is_string()) {
            throw std::invalid_argument("PlayCommand is not text");
        }
        command.playCommand = textOf(*playCommand);
    }
    command.startPositionTicks = optionalInteger(*data, "StartPositionTicks");
    command.sourceMessage = message.sequence;
    return command;
}

std::optional<RemotePlaystateCommand> RemoteCommandReader::playstate(
    const WebSocketMessage& message) {
    const Json* data = message.object();
    if (!data) {
        return std::nullopt;
    }
    const Json* name = member(*data, "Command");
    if (!name || !name->is_string()) {
        return std::nullopt;
    }
    RemotePlaystateCommand command;
    command.command = textOf(*name);
    // Absent or null leaves the position unset, which stays distinct from a seek to 0.
    command.seekPositionTicks = optionalInteger(*data, "SeekPositionTicks");
    command.sourceMessage = message.sequence;
    return command;
}

std::optional<std::variant<RemoteGeneralCommand, RemoteDisplayMessage>>
RemoteCommandReader::generalCommand(const WebSocketMessage& message) {
    const Json* data = message.object();
    if (!data) {
        return std::nullopt;
    }
    const Json* name = member(*data, "Name");
    if (!name || !name->is_string()) {
        return std::nullopt;
    }
    QMap<QString, QString> arguments;
    // Arguments that are missing or not an object leave the map empty; the command is still passed
    // on.
    if (const Json* raw = member(*data, "Arguments"); raw && raw->is_object()) {
        for (auto it = raw->begin(); it != raw->end(); ++it) {
            // Values of other types are kept as JSON text, so {"Volume": 50} is stored as "50".
            // QMap sorts by key, so the order in the frame is not kept.
            arguments.insert(QString::fromStdString(it.key()), textOf(it.value()));
        }
    }
    const QString commandName = textOf(*name);
    // The match is case-sensitive; any other spelling becomes a general command.
    if (commandName == QLatin1String("DisplayMessage")) {
        RemoteDisplayMessage display;
        // value() gives an empty string for a missing key, so a message without a header or text
        // is still delivered. Other arguments are dropped.
        display.header = arguments.value(QStringLiteral("Header"));
        display.text = arguments.value(QStringLiteral("Text"));
        display.sourceMessage = message.sequence;
        return display;
    }
    RemoteGeneralCommand command;
    command.name = commandName;
    command.arguments = arguments;
    command.sourceMessage = message.sequence;
    return command;
}

}  // namespace websocket
