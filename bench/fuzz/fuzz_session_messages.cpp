/*
 * Builds a fuzz target that feeds arbitrary bytes through the parsing of a WebSocket message and
 * then through the readers of its data. Input that does not parse ends the run at once. A parsed
 * message is copied, serialised and handed to three command readers in turn, then its data to the
 * id list reader and the user data merge. Refusals are caught by exception type, so anything else
 * a reader throws leaves the run function.
 */
#include <QString>

#include "core/cache/app_database_queries.h"
#include "core/foundation/ordered_json.h"
#include "core/websocket/remote_command_reader.h"
#include "core/websocket/websocket_message.h"
#include "fuzz_driver.h"

// Session WebSocket frames as the manager reads them, and what the listeners
// then read of them: a frame is read or dropped, never a crash.
namespace fuzz {

Target sessionMessageTarget() {
    using websocket::RemoteCommandReader;
    using websocket::WebSocketMessage;
    Target t;
    t.name = "session-messages";
    t.seeds = {
        R"({"MessageType":"Play","Data":{"ItemIds":["1","2"],"PlayCommand":"PlayNow","StartPositionTicks":100}})",
        R"({"MessageType":"Playstate","Data":{"Command":"Seek","SeekPositionTicks":9223372036854775807}})",
        R"({"MessageType":"GeneralCommand","Data":{"Name":"DisplayMessage","Arguments":{"Header":"h","Text":"t"}}})",
        R"({"MessageType":"UserDataChanged","Data":{"UserId":"u","UserDataList":[{"ItemId":"1","Played":true,"PlaybackPositionTicks":5}]}})",
        R"({"MessageType":"LibraryChanged","Data":{"ItemsAdded":["a"],"ItemsRemoved":[],"ItemsUpdated":["b"]}})",
        R"({"MessageType":"Sessions","Data":[{"Id":"s","NowPlayingItem":{"Id":"1"}}]})",
        R"({"MessageType":"ForceKeepAlive","Data":60})",
    };
    // Fragments at the edges of what a parser holds: the first number is the largest unsigned
    // 64-bit value, the next two lie one past either end of the signed range, and 1e400 is beyond
    // a double. A lone surrogate and the byte 0xff are not valid text.
    t.dictionary = {"\"MessageType\":",
                    "\"Data\":",
                    "\"ItemIds\":",
                    "\"StartPositionTicks\":",
                    "\"SeekPositionTicks\":",
                    "\"Command\":",
                    "\"Name\":",
                    "\"Arguments\":",
                    "18446744073709551615",
                    "9223372036854775808",
                    "-9223372036854775809",
                    "1e400",
                    "null",
                    "[[[[[[[[",
                    "{\"a\":{\"a\":",
                    "\"\\ud800\"",
                    "\xff"};
    t.run = [](const std::string& input) {
        WebSocketMessage message;
        try {
            // The explicit length keeps a zero byte inside the input from cutting it short.
            message = WebSocketMessage::fromText(
                QString::fromUtf8(input.data(), qsizetype(input.size())));
        } catch (const std::exception&) {
            return;  // dropped with a warning
        }
        const WebSocketMessage copy = message;  // as every queued signal copies it
        (void)copy.toJson().dump();
        // A value of the wrong type under a read key is refused by design.
        try {
            (void)RemoteCommandReader::play(copy);
        } catch (const std::invalid_argument&) {
        }
        // Each reader has its own try, so a refusal by one does not keep the next from running.
        try {
            (void)RemoteCommandReader::playstate(copy);
        } catch (const std::invalid_argument&) {
        }
        try {
            (void)RemoteCommandReader::generalCommand(copy);
        } catch (const std::invalid_argument&) {
        }
        if (const websocket::Json* data = copy.object()) {
            (void)RemoteCommandReader::idList(&*data);
            if (const auto list = data->find("UserDataList");
                list != data->end() && list->is_array()) {
                // Entries are merged whatever their type, so a bare number reaches the merge as
                // well as an object.
                for (const auto& entry : *list)
                    (void)AppDatabaseQueries::mergeUserData(QStringLiteral("{\"Id\":\"1\"}"),
                                                            QString::fromStdString(entry.dump()));
            }
        }
    };
    return t;
}

}  // namespace fuzz
