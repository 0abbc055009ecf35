/*
 * Checks the conversion between JSON frames and WebSocketMessage in both directions. The reading
 * tests parse a frame's text, pass it to fromJson and look at the resulting type, the optional
 * data or the exception; the writing test builds a message and compares the dumped toJson output.
 * Most slots take their rows from the matching _data slot, which Qt Test calls first, and then run
 * once per row. The last slot sends each enum value out and back, so the two directions have to
 * agree.
 */
#include <QTest>

#include "core/foundation/ordered_json.h"
#include "core/websocket/websocket_message.h"
#include "support/test_main.h"

using websocket::Json;
using websocket::SessionMessageType;
using websocket::WebSocketMessage;

// Lets QVariant hold the enum, which is how the rows below carry it from addColumn to QFETCH. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SessionMessageType)

class TestWebSocketMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Names match whatever their case, and a name that is not recognised gives unknown instead of
    // an exception.
    void readsTypeNames_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<SessionMessageType>("type");
        QTest::newRow("exact") << R"({"MessageType":"LibraryChanged"})"
                               << SessionMessageType::libraryChanged;
        QTest::newRow("lower") << R"({"MessageType":"librarychanged"})"
                               << SessionMessageType::libraryChanged;
        QTest::newRow("upper") << R"({"MessageType":"LIBRARYCHANGED"})"
                               << SessionMessageType::libraryChanged;
        QTest::newRow("Unknown") << R"({"MessageType":"Unknown"})" << SessionMessageType::unknown;
        QTest::newRow("empty") << R"({"MessageType":""})" << SessionMessageType::unknown;
        // A missing or null type is tolerated as unknown, whereas a number in its place throws, as
        // rejectsFramesOfTheWrongShape shows.
        QTest::newRow("missing") << R"({"Data":1})" << SessionMessageType::unknown;
        QTest::newRow("null") << R"({"MessageType":null})" << SessionMessageType::unknown;
        QTest::newRow("foreign") << R"({"MessageType":"SyncPlayPing"})"
                                 << SessionMessageType::unknown;
        QTest::newRow("force keep-alive")
            << R"({"MessageType":"ForceKeepAlive"})" << SessionMessageType::forceKeepAlive;
        QTest::newRow("last value") << R"({"MessageType":"NotificationsMarkedRead"})"
                                    << SessionMessageType::notificationsMarkedRead;
    }
    void readsTypeNames() {
        QFETCH(QString, frame);
        QFETCH(SessionMessageType, type);
        QCOMPARE(WebSocketMessage::fromJson(Json::parse(frame.toStdString())).type, type);
    }

    // The payload is compared as dumped text, so 3.0 and 3 count as different, and so does
    // {"a":2,"b":1} against {"b":1,"a":2}.
    void keepsDataAsDecoded_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("data");
        QTest::newRow("array") << R"({"MessageType":"Sessions","Data":[{"Id":"a"}]})"
                               << R"([{"Id":"a"}])";
        QTest::newRow("text") << R"({"MessageType":"Play","Data":"x,y"})"
                              << R"("x,y")";
        QTest::newRow("float stays float") << R"({"MessageType":"Play","Data":3.0})"
                                           << "3.0";
        QTest::newRow("integer") << R"({"MessageType":"Play","Data":3})"
                                 << "3";
        QTest::newRow("member order") << R"({"MessageType":"Play","Data":{"b":1,"a":2}})"
                                      << R"({"b":1,"a":2})";
        // The payload survives even though the type reads as unknown.
        QTest::newRow("unknown type keeps data")
            << R"({"MessageType":"Whatever","Data":{"k":true}})"
            << R"({"k":true})";
    }
    void keepsDataAsDecoded() {
        QFETCH(QString, frame);
        QFETCH(QString, data);
        const auto message = WebSocketMessage::fromJson(Json::parse(frame.toStdString()));
        // QVERIFY leaves the function on failure, so the dereference below never meets an empty
        // optional.
        QVERIFY(message.data.has_value());
        QCOMPARE(QString::fromStdString(message.data->dump()), data);
    }

    void absentDataIsNone() {
        const auto message = WebSocketMessage::fromJson(Json::parse(R"({"MessageType":"Play"})"));
        QVERIFY(!message.data.has_value());
    }

    void rejectsFramesOfTheWrongShape_data() {
        QTest::addColumn<QString>("frame");
        QTest::newRow("array") << "[1,2]";
        QTest::newRow("text") << R"("Play")";
        QTest::newRow("numeric type") << R"({"MessageType":5})";
    }
    void rejectsFramesOfTheWrongShape() {
        QFETCH(QString, frame);
        // Each row is valid JSON, so the exception has to come from fromJson and not from the
        // parser.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 WebSocketMessage::fromJson(Json::parse(frame.toStdString())));
    }

    void writesWireForm_data() {
        QTest::addColumn<SessionMessageType>("type");
        QTest::addColumn<QString>("data");  // empty: none
        QTest::addColumn<QString>("wire");
        QTest::newRow("keep-alive")
            << SessionMessageType::keepAlive << QString() << R"({"MessageType":"KeepAlive"})";
        QTest::newRow("sessions start") << SessionMessageType::sessionsStart << R"("0,1500")"
                                        << R"({"MessageType":"SessionsStart","Data":"0,1500"})";
        QTest::newRow("empty object kept") << SessionMessageType::sessionsStart << "{}"
                                           << R"({"MessageType":"SessionsStart","Data":{}})";
        QTest::newRow("library changed") << SessionMessageType::libraryChanged << "null"
                                         << R"({"MessageType":"LibraryChanged","Data":null})";
    }
    void writesWireForm() {
        QFETCH(SessionMessageType, type);
        QFETCH(QString, data);
        QFETCH(QString, wire);
        // Stays empty for an empty column, and Data is then left out. The text "null" does fill
        // it, with a JSON null, so that row expects "Data":null on the wire.
        std::optional<Json> payload;
        if (!data.isEmpty()) {
            payload = Json::parse(data.toStdString());
        }
        // An exact text match also fixes MessageType before Data and no spaces.
        QCOMPARE(QString::fromStdString(WebSocketMessage(type, payload).toJson().dump()), wire);
    }

    void everyTypeRoundTrips() {
        // The cast relies on the enumerators running without gaps from 0 to the count less one.
        for (int i = 0; i < websocket::kSessionMessageTypeCount; ++i) {
            const auto type = static_cast<SessionMessageType>(i);
            const auto read = WebSocketMessage::fromJson(WebSocketMessage(type).toJson());
            QCOMPARE(read.type, type);
        }
        // The log text uses the enumerator's spelling, keepAlive, not the wire's KeepAlive.
        QCOMPARE(websocket::logText(SessionMessageType::keepAlive),
                 QStringLiteral("SessionMessageType.keepAlive"));
        QCOMPARE(websocket::typeForWireName(QStringLiteral("SessionsStart")),
                 std::optional(SessionMessageType::sessionsStart));
        // Unlike fromJson, this lookup reports an unrecognised name as nullopt; ending in "Start"
        // is not enough to match.
        QCOMPARE(websocket::typeForWireName(QStringLiteral("FooStart")), std::nullopt);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not a
// header.
ZIRV_TEST_MAIN(TestWebSocketMessage)
#include "tst_websocket_message.moc"
