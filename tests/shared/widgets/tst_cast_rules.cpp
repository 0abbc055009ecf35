/*
 * Checks which remote sessions are offered as playback targets, how they are labelled and what is
 * logged about them. One five-session fixture feeds the filtering tests and the log line test, so
 * a change to an entry there moves several expected results at once. The other tests build their
 * own input, partly from `_data` slots whose rows Qt Test hands to the slot of the same name. The
 * tests call CastRules functions directly and compare what they return, with no window involved.
 */
#include <QTest>

#include "shared/widgets/cast_rules.h"
#include "support/test_main.h"

namespace {

// Builds a session from just the fields these tests vary. With no `playing` text the now-playing
// item is left unset, so a session that plays nothing differs from one whose item merely lacks a
// name.
api::SessionSessionInfo session(const QString& id, const QString& client, const QString& name,
                                const QString& deviceId, bool remote, const QString& playing = {}) {
    api::SessionSessionInfo s;
    s.id = id;
    s.client = client;
    s.deviceName = name;
    s.deviceId = deviceId;
    s.supportsRemoteControl = remote;
    if (!playing.isEmpty()) {
        api::BaseItemDto item;
        item.name = playing;
        s.nowPlayingItem = item;
    }
    return s;
}

// Another client's session, a Zirv one without remote control, this
// device's, and two other Zirv ones (one playing).
QList<api::SessionSessionInfo> fixture() {
    // The first three entries each miss exactly one condition of the default filter: s1 the
    // client, s2 remote control, s3 being another device. Each therefore yields one unambiguous
    // rejection line, and the order in which the conditions are tested does not affect the
    // results.
    return {session("s1", "Emby Web", "Browser", "web-1", true),
            session("s2", "Zirv", "Old Laptop", "zirv-old", false),
            session("s3", "Zirv", "This PC", "me", true),
            session("s4", "Zirv", "Living Room", "zirv-tv", true, "Big Film"),
            session("s5", "Zirv", "Study", "zirv-study", true)};
}

}  // namespace

class TestCastRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The device id "me" matches only s3. Sessions that pass and lines for those that fail both
    // keep the order of the input.
    void onlyOtherRemoteZirvSessionsAreListed() {
        const CastRules::Candidates result = CastRules::candidates(fixture(), QStringLiteral("me"));
        // The size is compared first because a failed QCOMPARE leaves the slot, so at() is not
        // reached on a list that is too short.
        QCOMPARE(result.sessions.size(), 2);
        QCOMPARE(result.sessions.at(0).id, QStringLiteral("s4"));
        QCOMPARE(result.sessions.at(1).id, QStringLiteral("s5"));
        QCOMPARE(result.rejections,
                 (QStringList{QStringLiteral("[PlayOnDevice] 跳过非 Zirv 设备: Browser (Emby Web)"),
                              QStringLiteral("[PlayOnDevice] 跳过不支持远程控制的设备: Old Laptop"),
                              QStringLiteral("[PlayOnDevice] 跳过当前设备: This PC (me)")}));
    }

    // The player's chooser: any client's remote-controllable session but
    // this installation's.
    void thePlayerOffersEveryOtherRemoteSession() {
        // With Clients::any the client name no longer matters: s1 moves from the rejections to the
        // result, while s2 and s3 are still turned away with the same lines as before.
        const CastRules::Candidates result =
            CastRules::candidates(fixture(), QStringLiteral("me"), CastRules::Clients::any);
        QStringList ids;
        for (const api::SessionSessionInfo& s : result.sessions)
            ids.append(s.id.value_or(QString()));
        QCOMPARE(ids, (QStringList{"s1", "s4", "s5"}));
        QCOMPARE(result.rejections,
                 (QStringList{QStringLiteral("[PlayOnDevice] 跳过不支持远程控制的设备: Old Laptop"),
                              QStringLiteral("[PlayOnDevice] 跳过当前设备: This PC (me)")}));
    }

    void thisDeviceAloneGivesNoCandidates() {
        const auto result = CastRules::candidates({session("s3", "Zirv", "This PC", "me", true)},
                                                  QStringLiteral("me"));
        QVERIFY(result.sessions.isEmpty());
    }

    void label_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("playing");
        QTest::addColumn<QString>("expected");
        // A label is the device name followed by the client in brackets; without a client the
        // brackets go too.
        QTest::newRow("name and client") << "Zirv"
                                         << ""
                                         << "Study (Zirv)";
        QTest::newRow("playing") << "Zirv"
                                 << "Big Film"
                                 << "Study (Zirv)\nNow Playing: Big Film";
        QTest::newRow("no client") << ""
                                   << ""
                                   << "Study";
    }
    void label() {
        QFETCH(QString, client);
        QFETCH(QString, playing);
        QFETCH(QString, expected);
        const auto s = session("s", client, "Study", "x", true, playing);
        // The caller's function words the now-playing part and the rule puts it on a second line,
        // so "Big Film" becomes "Study (Zirv)\nNow Playing: Big Film".
        QCOMPARE(CastRules::label(s, [](const QString& n) { return "Now Playing: " + n; }),
                 expected);
    }

    void deviceIcon_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::newRow("TV") << "TV"
                            << "tv";
        QTest::newRow("Television") << "Television"
                                    << "tv";
        QTest::newRow("Phone") << "Phone"
                               << "phone";
        QTest::newRow("mobile") << "mobile"
                                << "phone";
        QTest::newRow("Tablet") << "Tablet"
                                << "tablet";
        QTest::newRow("Computer") << "Computer"
                                  << "desktop";
        QTest::newRow("desktop") << "desktop"
                                 << "desktop";
        // A type that has no icon of its own, or no type at all, falls back to the general
        // "devices" icon.
        QTest::newRow("console") << "console"
                                 << "devices";
        QTest::newRow("none") << ""
                              << "devices";
    }
    void deviceIcon() {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QCOMPARE(CastRules::deviceIcon(type), icon);
    }

    // The count goes by client alone: s2 to s5 make 4, including this device and the one without
    // remote control, although only two of them can be chosen.
    void openLogLineCountsZirvSessions() {
        QCOMPARE(CastRules::openLogLine(fixture()),
                 QStringLiteral("[PlayOnDevice] 打开设备列表，4 个 Zirv 设备可用"));
    }

    void loadsOnOpen_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("loads");
        // Opening starts a load only when the list is empty and no load is running, so reopening
        // during a load does not start a second one.
        QTest::newRow("empty, idle") << 0 << false << true;
        QTest::newRow("empty, loading") << 0 << true << false;
        QTest::newRow("loaded") << 5 << false << false;
    }
    void loadsOnOpen() {
        QFETCH(int, count);
        QFETCH(bool, loading);
        QFETCH(bool, loads);
        QCOMPARE(CastRules::loadsOnOpen(count, loading), loads);
    }
};

// The moc include has to stay after the class, because the code generated for Q_OBJECT needs its
// complete definition.
ZIRV_TEST_MAIN(TestCastRules)
#include "tst_cast_rules.moc"
