/*
 * Reads server records from JSON text, writes them back and compares the two, then checks the
 * display name, copyWith and the JSON of ServerAuthInfo. Most cases take the small record from
 * minimal(), change one key and pass it to read(); full() serves where a lost field has to show. A
 * slot with a _data partner runs once per row of that table. The slots share no state, so they can
 * run in any order.
 */
#include <QTest>

#include "core/domain/server_auth_info.h"
#include "core/domain/server_config.h"
#include "support/test_main.h"
#include "core/foundation/ordered_json.h"

// Test table columns are stored by meta type, so the enum and the date type are declared here. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(domain::ConnectionMode)
Q_DECLARE_METATYPE(ZirvDateTime)

using domain::ServerAuthInfo;
using domain::ServerConfig;

namespace {

using ordered = nlohmann::ordered_json;

// Goes through text instead of handing over the tree, so that the parser is exercised as well.
ServerConfig read(const ordered& j) {
    return ServerConfig::fromJsonText(j.dump());
}

// Leaves out the other eight keys of a record. The time has no zone, so it reads as local time.
ordered minimal() {
    return ordered{{"id", "s1"},
                   {"name", "Emby Server"},
                   {"url", "https://emby.example:8920"},
                   {"lastUsedAt", "2024-03-05T10:20:30.123"}};
}

// Sets all twelve fields, isActive and connectionPriority to something other than their defaults
// of false and auto_. A field dropped on the way through JSON would come back as its default and
// break the comparison.
ServerConfig full() {
    ServerConfig c;
    c.id = QStringLiteral("s1");
    c.name = QStringLiteral("Emby Server");
    c.url = QStringLiteral("https://emby.example");
    c.localAddress = QStringLiteral("http://192.168.1.5:8096");
    c.remoteAddress = QStringLiteral("https://emby.example");
    c.serverName = QStringLiteral("Home");
    c.serverVersion = QStringLiteral("4.7");
    c.serverId = QStringLiteral("abc");
    c.customName = QStringLiteral("Mine");
    c.isActive = true;
    // The last argument counts microseconds: 123000 is the .123 of the text form.
    c.lastUsedAt = *ZirvDateTime::fromLocalFields(2024, 3, 5, 10, 20, 30, 123000);
    c.connectionPriority = domain::ConnectionMode::remotePriority;
    return c;
}

}  // namespace

class TestServerConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keys left out read as nullopt, false or auto_. Writing puts them all in again, so a record
    // read with four keys is written with twelve.
    void minimalRecordReadsWithDefaultsAndWritesAllKeys() {
        const ServerConfig c = read(minimal());
        QCOMPARE(c.id, QStringLiteral("s1"));
        QCOMPARE(c.localAddress, std::nullopt);
        QCOMPARE(c.customName, std::nullopt);
        QVERIFY(!c.isActive);
        QCOMPARE(c.connectionPriority, domain::ConnectionMode::auto_);
        QCOMPARE(c.lastUsedAt, *ZirvDateTime::fromLocalFields(2024, 3, 5, 10, 20, 30, 123000));

        const ordered written = c.toJson();
        const ordered expected{{"id", "s1"},
                               {"name", "Emby Server"},
                               {"url", "https://emby.example:8920"},
                               {"localAddress", nullptr},
                               {"remoteAddress", nullptr},
                               {"serverName", nullptr},
                               {"serverVersion", nullptr},
                               {"serverId", nullptr},
                               {"customName", nullptr},
                               {"isActive", false},
                               {"lastUsedAt", "2024-03-05T10:20:30.123"},
                               {"connectionPriority", "auto"}};
        // Comparing the dumped texts makes the order of the keys count, not just their values.
        QCOMPARE(QString::fromStdString(written.dump()), QString::fromStdString(expected.dump()));
    }

    void fullRecordRoundTrips() {
        const ServerConfig c = full();
        QCOMPARE(ServerConfig::fromJsonText(c.toJsonText().toStdString()), c);
        // Once more with a UTC time, which the text marks by a trailing Z. Local and UTC values
        // are unequal even at the same instant, so reading back has to restore the kind too. The
        // .000 is written although the fraction is zero.
        ServerConfig utc = c;
        utc.lastUsedAt = *ZirvDateTime::fromUtcFields(2024, 3, 5, 1, 2, 3);
        QCOMPARE(QString::fromStdString(utc.toJson()["lastUsedAt"].get<std::string>()),
                 QStringLiteral("2024-03-05T01:02:03.000Z"));
        QCOMPARE(ServerConfig::fromJsonText(utc.toJsonText().toStdString()), utc);
    }

    // Names are matched in their exact case, so LocalPriority falls back to auto_ just as the
    // unknown fastest does. An unknown name is no error, whereas a number under this key is one in
    // badRecordsFail.
    void connectionPriority_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<domain::ConnectionMode>("expected");
        QTest::newRow("other case") << "LocalPriority" << domain::ConnectionMode::auto_;
        QTest::newRow("remote") << "remotePriority" << domain::ConnectionMode::remotePriority;
        QTest::newRow("local") << "localPriority" << domain::ConnectionMode::localPriority;
        QTest::newRow("unknown") << "fastest" << domain::ConnectionMode::auto_;
    }
    void connectionPriority() {
        QFETCH(QString, stored);
        QFETCH(domain::ConnectionMode, expected);
        ordered j = minimal();
        j["connectionPriority"] = stored.toStdString();
        QCOMPARE(read(j).connectionPriority, expected);
    }

    // Null counts as a key left out for these three, which can do without a value. A null name is
    // refused in badRecordsFail.
    void nullsReadAsAbsent() {
        ordered j = minimal();
        j["isActive"] = nullptr;
        j["connectionPriority"] = nullptr;
        j["serverName"] = nullptr;
        const ServerConfig c = read(j);
        QVERIFY(!c.isActive);
        QCOMPARE(c.connectionPriority, domain::ConnectionMode::auto_);
        QCOMPARE(c.serverName, std::nullopt);
    }

    void lastUsedAtForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ZirvDateTime>("expected");
        QTest::newRow("utc") << "2024-03-05T10:20:30.123Z"
                             << *ZirvDateTime::fromUtcFields(2024, 3, 5, 10, 20, 30, 123000);
        // The seventh digit is cut off, not rounded: rounding would give 123457 microseconds.
        QTest::newRow("beyond microseconds")
            << "2024-03-05T10:20:30.1234567"
            << *ZirvDateTime::fromLocalFields(2024, 3, 5, 10, 20, 30, 123456);
        // The offset is taken off and not kept: 12:20:30 at +02:00 becomes 10:20:30 UTC.
        QTest::newRow("offset") << "2024-03-05T12:20:30+02:00"
                                << *ZirvDateTime::fromUtcFields(2024, 3, 5, 10, 20, 30);
        QTest::newRow("date only") << "2024-03-05" << *ZirvDateTime::fromLocalFields(2024, 3, 5);
    }
    void lastUsedAtForms() {
        QFETCH(QString, text);
        QFETCH(ZirvDateTime, expected);
        ordered j = minimal();
        j["lastUsedAt"] = text.toStdString();
        const ServerConfig c = read(j);
        QCOMPARE(c.lastUsedAt, expected);
        // Written back and read again it is the same value.
        QCOMPARE(ServerConfig::fromJsonText(c.toJsonText().toStdString()).lastUsedAt, expected);
    }

    // A row spoils one key of a record that reads without error as it stands. The value is JSON
    // text so that a row can choose the type: 3 is a number, while "true" in quotes is a string
    // and no boolean.
    void badRecordsFail_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON text; empty means remove the key
        QTest::newRow("no lastUsedAt") << "lastUsedAt"
                                       << "";
        QTest::newRow("lastUsedAt yesterday") << "lastUsedAt"
                                              << "\"yesterday\"";
        QTest::newRow("lastUsedAt number") << "lastUsedAt"
                                           << "1700000000";
        QTest::newRow("bad month") << "lastUsedAt"
                                   << "\"2024-13-05T10:20:30\"";
        QTest::newRow("no id") << "id"
                               << "";
        QTest::newRow("id number") << "id"
                                   << "5";
        QTest::newRow("no url") << "url"
                                << "";
        QTest::newRow("name null") << "name"
                                   << "null";
        QTest::newRow("isActive text") << "isActive"
                                       << "\"true\"";
        QTest::newRow("serverName number") << "serverName"
                                           << "3";
        QTest::newRow("priority number") << "connectionPriority"
                                         << "1";
    }
    void badRecordsFail() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        ordered j = minimal();
        if (value.isEmpty()) {
            j.erase(key.toStdString());
        } else {
            // The key may be new: isActive, serverName and connectionPriority are not in
            // minimal(), and the assignment adds them.
            j[key.toStdString()] = ordered::parse(value.toStdString());
        }
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(j));
    }

    // JSON of the wrong kind and text that is no JSON at all end in the same exception type, so
    // one catch covers both.
    void notAnObjectFails() {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, ServerConfig::fromJsonText("[1]"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, ServerConfig::fromJsonText("{"));
    }

    // The names are tried in the order customName, serverName, name. An empty cell means the field
    // stays at nullopt, which a QString column cannot hold.
    void displayName_data() {
        QTest::addColumn<QString>("customName");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("custom") << "Mine"
                                << "Home"
                                << "Mine";
        QTest::newRow("server") << ""
                                << "Home"
                                << "Home";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "Emby Server";
    }
    void displayName() {
        QFETCH(QString, customName);
        QFETCH(QString, serverName);
        QFETCH(QString, expected);
        ServerConfig c = read(minimal());
        if (!customName.isEmpty()) {
            c.customName = customName;
        }
        if (!serverName.isEmpty()) {
            c.serverName = serverName;
        }
        QCOMPARE(c.displayName(), expected);
    }

    // Arguments go by position: the first is url, the third serverVersion, the sixth isActive and
    // the seventh lastUsedAt. One given as nullopt keeps the old value, so it cannot be used to
    // clear a field.
    void copyWithKeepsWhatIsNotGiven() {
        const ServerConfig c = full();
        const ServerConfig d = c.copyWith(std::nullopt, std::nullopt, QStringLiteral("4.8"));
        QCOMPARE(d.serverName, c.serverName);
        QCOMPARE(d.serverVersion, std::optional<QString>(QStringLiteral("4.8")));
        ServerConfig expected = c;
        expected.serverVersion = QStringLiteral("4.8");
        QCOMPARE(d, expected);

        const ZirvDateTime later = c.lastUsedAt.addSecs(86400);
        // The false is a value and not a gap: isActive is true in full(), so the copy has to
        // change it. Empty braces mean the same as nullopt.
        const ServerConfig e =
            c.copyWith(QStringLiteral("https://new"), {}, {}, {}, {}, false, later);
        QCOMPARE(e.url, QStringLiteral("https://new"));
        QVERIFY(!e.isActive);
        QCOMPARE(e.lastUsedAt, later);
        QCOMPARE(e.localAddress, c.localAddress);
        QCOMPARE(e.connectionPriority, c.connectionPriority);
    }

    void authInfoJson() {
        const ordered out = ServerAuthInfo::loggedOut(QStringLiteral("s1")).toJson();
        const ordered expected{{"serverId", "s1"},       {"accessToken", nullptr},
                               {"userId", nullptr},      {"userName", nullptr},
                               {"lastLoginAt", nullptr}, {"isLoggedIn", false}};
        QCOMPARE(QString::fromStdString(out.dump()), QString::fromStdString(expected.dump()));

        // Filled by position, in the order of the keys above. The 6000 microseconds are written as
        // .006, leading zeros included.
        ServerAuthInfo in{QStringLiteral("s1"),
                          QStringLiteral("tok"),
                          QStringLiteral("u1"),
                          QStringLiteral("bob"),
                          *ZirvDateTime::fromLocalFields(2024, 1, 2, 3, 4, 5, 6000),
                          true};
        const ordered j = in.toJson();
        QCOMPARE(QString::fromStdString(j["lastLoginAt"].get<std::string>()),
                 QStringLiteral("2024-01-02T03:04:05.006"));
        QCOMPARE(j["isLoggedIn"].get<bool>(), true);
        QCOMPARE(QString::fromStdString(j["accessToken"].get<std::string>()),
                 QStringLiteral("tok"));
    }
};

ZIRV_TEST_MAIN(TestServerConfig)
#include "tst_server_config.moc"
