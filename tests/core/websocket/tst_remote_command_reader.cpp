/*
 * Checks how RemoteCommandReader turns the JSON data of a WebSocketMessage into a command.
 * Messages are built by hand, so no socket or event loop is needed. A read has three possible
 * ends: a command, an empty optional when the data holds no usable command, or
 * std::invalid_argument when a value has the wrong type. Which of the last two applies differs by
 * field, and the rows and cases below fix that for each.
 */
#include <QTest>

#include "core/foundation/ordered_json.h"
#include "core/websocket/remote_command_reader.h"
#include "support/test_main.h"

using namespace websocket;

namespace {
// Leaves the sequence number alone; a test that needs one sets it on the returned message.
WebSocketMessage frame(SessionMessageType type, const char* data) {
    return WebSocketMessage(type, Json::parse(data));
}
}  // namespace

class TestRemoteCommandReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playItemIds_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("ids");  // empty: no command
        QTest::newRow("array") << R"({"ItemIds":["a","b"]})" << QStringList{"a", "b"};
        // Numbers in the list become text, so servers may send ids in either form.
        QTest::newRow("array of numbers") << R"({"ItemIds":[12,"b"]})" << QStringList{"12", "b"};
        // Text is split at commas, the parts are trimmed and blank ones dropped: " a, b ,,c" gives
        // three ids, not four.
        QTest::newRow("text list") << R"({"ItemIds":" a, b ,,c"})" << QStringList{"a", "b", "c"};
        QTest::newRow("number") << R"({"ItemIds":123})" << QStringList{"123"};
        QTest::newRow("empty array") << R"({"ItemIds":[]})" << QStringList{};
        QTest::newRow("empty text") << R"({"ItemIds":""})" << QStringList{};
        QTest::newRow("missing") << R"({"PlayCommand":"PlayNow"})" << QStringList{};
        // An object is neither a list nor a single id, so it yields no command instead of an
        // error.
        QTest::newRow("object") << R"({"ItemIds":{"a":1}})" << QStringList{};
        QTest::newRow("data not an object") << R"(["a"])" << QStringList{};
    }
    void playItemIds() {
        QFETCH(QString, data);
        QFETCH(QStringList, ids);
        const auto command = RemoteCommandReader::play(
            WebSocketMessage(SessionMessageType::play, Json::parse(data.toStdString())));
        // An empty expected list stands for an empty optional, so the reader must not return a
        // command with zero ids.
        if (ids.isEmpty()) {
            QVERIFY(!command);
        } else {
            // Must come before the dereference below, which is undefined on an empty optional.
            QVERIFY(command);
            QCOMPARE(command->itemIds, ids);
        }
    }

    void playCommandAndPosition() {
        auto message = frame(SessionMessageType::play, R"({"ItemIds":["a"]})");
        message.sequence = 42;
        auto command = RemoteCommandReader::play(message);
        // Without PlayCommand the reader falls back to "PlayNow", while a position that is not
        // given stays empty rather than becoming 0.
        QCOMPARE(command->playCommand, QStringLiteral("PlayNow"));
        QCOMPARE(command->startPositionTicks, std::nullopt);
        // The message's sequence travels with the command. RemoteCommandBus needs this number to
        // notice the same frame coming by two routes.
        QCOMPARE(command->sourceMessage, 42u);

        command = RemoteCommandReader::play(
            frame(SessionMessageType::play,
                  R"({"ItemIds":["a"],"PlayCommand":"PlayLast","StartPositionTicks":600000000})"));
        QCOMPARE(command->playCommand, QStringLiteral("PlayLast"));
        QCOMPARE(command->startPositionTicks, std::optional<qint64>(600000000));
    }

    // These rows must raise an error: a value that is present but of the wrong type is not treated
    // like one that is absent.
    void wrongValueTypesEndTheMessage_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::newRow("start position text")
            << int(SessionMessageType::play) << R"({"ItemIds":["a"],"StartPositionTicks":"1"})";
        QTest::newRow("start position float")
            << int(SessionMessageType::play) << R"({"ItemIds":["a"],"StartPositionTicks":1.5})";
        QTest::newRow("play command number")
            << int(SessionMessageType::play) << R"({"ItemIds":["a"],"PlayCommand":3})";
        QTest::newRow("seek text") << int(SessionMessageType::playstate)
                                   << R"({"Command":"Seek","SeekPositionTicks":"x"})";
        // Both this number and 2^63 below are valid JSON integers but do not fit qint64, whose
        // largest value is 9223372036854775807. They must be refused, not wrapped into a negative
        // position.
        QTest::newRow("start position 2^64-1")
            << int(SessionMessageType::play)
            << R"({"ItemIds":["a"],"StartPositionTicks":18446744073709551615})";
        QTest::newRow("seek 2^63")
            << int(SessionMessageType::playstate)
            << R"({"Command":"Seek","SeekPositionTicks":9223372036854775808})";
    }
    void wrongValueTypesEndTheMessage() {
        QFETCH(int, type);
        QFETCH(QString, data);
        // Parsed outside the macros below, so the expected exception can only come from the
        // reader.
        const WebSocketMessage message(SessionMessageType(type), Json::parse(data.toStdString()));
        if (SessionMessageType(type) == SessionMessageType::play) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, RemoteCommandReader::play(message));
        } else {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     RemoteCommandReader::playstate(message));
        }
    }

    void playstate() {
        auto command = RemoteCommandReader::playstate(
            frame(SessionMessageType::playstate, R"({"Command":"Seek","SeekPositionTicks":50})"));
        QCOMPARE(command->command, QStringLiteral("Seek"));
        QCOMPARE(command->seekPositionTicks, std::optional<qint64>(50));
        // A Command that is not text gives no command here, whereas a PlayCommand of the wrong
        // type raises an error.
        QVERIFY(!RemoteCommandReader::playstate(
            frame(SessionMessageType::playstate, R"({"Command":1})")));
        QVERIFY(
            !RemoteCommandReader::playstate(frame(SessionMessageType::playstate, R"("Pause")")));
    }

    void generalCommands() {
        // The result is an optional around a variant. std::get throws if the reader chose the
        // other kind, so it checks the kind as well.
        auto read = RemoteCommandReader::generalCommand(
            frame(SessionMessageType::generalCommand,
                  R"({"Name":"SetVolume","Arguments":{"Volume":50,"Muted":false,"Level":null}})"));
        const auto& general = std::get<RemoteGeneralCommand>(*read);
        QCOMPARE(general.name, QStringLiteral("SetVolume"));
        // Argument values are turned into their JSON text, so 50 becomes "50" and even null
        // becomes the word "null".
        const QMap<QString, QString> expected{
            {"Volume", "50"}, {"Muted", "false"}, {"Level", "null"}};
        QCOMPARE(general.arguments, expected);

        // Overwrites the object that the reference "general" points into, so "general" must not be
        // used from here on.
        read = RemoteCommandReader::generalCommand(
            frame(SessionMessageType::generalCommand,
                  R"({"Name":"DisplayMessage","Arguments":{"Text":null,"TimeoutMs":5000}})"));
        const auto& display = std::get<RemoteDisplayMessage>(*read);
        // A Header that is absent gives an empty string, but a Text that is present as null gives
        // "null", like the arguments above.
        QCOMPARE(display.header, QString());
        QCOMPARE(display.text, QStringLiteral("null"));

        // Without a Name there is nothing to carry out, so the result is empty.
        QVERIFY(!RemoteCommandReader::generalCommand(
            frame(SessionMessageType::generalCommand, R"({"Arguments":{}})")));
    }
};

ZIRV_TEST_MAIN(TestRemoteCommandReader)
#include "tst_remote_command_reader.moc"
