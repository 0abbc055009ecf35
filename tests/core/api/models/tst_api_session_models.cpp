/*
 * Checks how sign-in, user, session and now-playing records are read from JSON, and how play, seek
 * and volume requests are written to it. The reading tests parse a literal text into a JsonDoc,
 * pass its object to a model's fromJson and compare members or expect a JsonTypeError. The request
 * test goes the other way, through toJson and dumped, and compares exact bytes. A slot with a
 * _data partner runs once per row, and its QFETCH lines must match the columns by name and type,
 * so the two halves change together.
 */
#include <QTest>

#include "core/api/models/auth_models.h"
#include "core/api/models/media_item_public_info.h"
#include "core/api/models/session_models.h"
#include "core/foundation/ordered_json.h"
#include "support/json_doc.h"
#include "support/test_main.h"

using namespace api;

// QTest runs the private slots in the order they are declared and calls a _data slot before its
// partner. A test builds its own documents and keeps nothing in the class, so the order carries no
// meaning.
class TstApiSessionModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signInReply_data();
    void signInReply();
    void publicRecords();
    void session();
    void wronglyTypedKeysFail_data();
    void wronglyTypedKeysFail();
    void nowPlayingInLowerCamel();
    void nowPlayingPictures_data();
    void nowPlayingPictures();
    void controlBodies();
};

// The rows step inwards through the reply: no User, no Policy, an empty Policy, then the flag
// itself. Stopping at any of these levels must leave the user without administrator rights, and a
// missing User leaves an empty id.
void TstApiSessionModels::signInReply_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("admin");
    QTest::newRow("no user") << QByteArray(R"({"AccessToken":"t","ServerId":"s"})") << "" << false;
    QTest::newRow("no policy") << QByteArray(R"({"User":{"Id":"u","Name":"n"}})") << "u" << false;
    QTest::newRow("policy without flag")
        << QByteArray(R"({"User":{"Id":"u","Policy":{}}})") << "u" << false;
    QTest::newRow("administrator")
        << QByteArray(
               R"({"User":{"Id":"u","Policy":{"IsAdministrator":true},"PrimaryImageTag":"p"}})")
        << "u" << true;
}

// Reads the reply once and compares only the two members the columns name. AccessToken, ServerId
// and PrimaryImageTag occur in some rows to show that they do not disturb the reading.
void TstApiSessionModels::signInReply() {
    QFETCH(QByteArray, input);
    QFETCH(QString, userId);
    QFETCH(bool, admin);
    JsonDoc doc(input);
    const AuthResult r = AuthResult::fromJson(doc.object());
    QCOMPARE(r.user.id, userId);
    QCOMPARE(r.user.isAdministrator, admin);
}

void TstApiSessionModels::publicRecords() {
    JsonDoc user(R"({"Name":"Ann","ServerId":"s","Id":"u1","HasPassword":true,"PrimaryImageTag":"p",
        "HasConfiguredPassword":true})");
    // The braces follow the member order of PublicUser: id, name, password flag, image tag. That
    // differs from the key order in the text, so reordering the members would break this line.
    // ServerId and HasConfiguredPassword have no place in the expected record.
    QCOMPARE(PublicUser::fromJson(user.object()),
             (PublicUser{"u1", "Ann", true, QStringLiteral("p")}));
    // None of the keys is required: an empty object reads as a default record and raises no error.
    JsonDoc bare("{}");
    QCOMPARE(PublicUser::fromJson(bare.object()), PublicUser{});
    JsonDoc info(R"({"LocalAddress":"http://10.0.0.2:8096","WanAddress":null,"ServerName":"Home",
        "Version":"4.8.0.0","Id":"srv","StartupWizardCompleted":true})");
    const PublicSystemInfo i = PublicSystemInfo::fromJson(info.object());
    QCOMPARE(i.serverName, QStringLiteral("Home"));
    QCOMPARE(i.localAddress, std::optional<QString>("http://10.0.0.2:8096"));
    // A JSON null reads as no value. It is neither an error nor an empty text.
    QVERIFY(!i.wanAddress);
}

void TstApiSessionModels::session() {
    // The text fills nested objects, lists and both integer and real numbers at once.
    // LastActivityDate holds "soon", which is no date, and the read must still succeed, so the
    // reader may not insist on a date's form there.
    JsonDoc doc(
        R"({"PlayState":{"PositionTicks":100,"CanSeek":true,"IsPaused":false,"IsMuted":false,
        "VolumeLevel":80,"AudioStreamIndex":1,"PlayMethod":"DirectPlay","RepeatMode":"RepeatNone",
        "PlaybackRate":1},"AdditionalUsers":[{"UserId":"u2","UserName":"B"}],"RemoteEndPoint":"10.0.0.5",
        "Protocol":"HTTP/1.1","PlayableMediaTypes":["Audio","Video"],"PlaylistIndex":0,"PlaylistLength":1,
        "Id":"sess1","ServerId":"s","UserId":"u","UserName":"A","Client":"Emby Web","LastActivityDate":"soon",
        "DeviceName":"Firefox","DeviceType":"Browser","NowPlayingItem":{"Name":"Pilot","SeriesName":"Show",
        "IndexNumber":1,"ParentIndexNumber":1,"RunTimeTicks":36000000000,"Id":"e1","Type":"Episode"},
        "InternalDeviceId":7,"DeviceId":"dev","ApplicationVersion":"4.8","SupportedCommands":["Play","SetVolume"],
        "SupportsRemoteControl":true,"TranscodingInfo":{"AudioCodec":"aac","IsVideoDirect":true,"Bitrate":1,
        "Framerate":23.976,"CompletionPercentage":5,"TranscodeReasons":["ContainerBitrateExceedsLimit"]}})");
    const SessionSessionInfo s = SessionSessionInfo::fromJson(doc.object());
    QCOMPARE(s.id, std::optional<QString>("sess1"));
    QCOMPARE(s.playState->positionTicks, std::optional<int64_t>(100));
    QCOMPARE(s.playState->volumeLevel, std::optional<int64_t>(80));
    QCOMPARE(s.nowPlayingItem->seriesName, std::optional<QString>("Show"));
    // The list must keep the order of the text, since QStringList compares element by element.
    QCOMPARE(s.supportedCommands, std::optional<QStringList>(QStringList{"Play", "SetVolume"}));
    QCOMPARE(s.supportsRemoteControl, std::optional<bool>(true));
    JsonDoc bare("{}");
    QCOMPARE(SessionSessionInfo::fromJson(bare.object()), SessionSessionInfo{});
}

// The first column names the reader that wronglyTypedKeysFail picks, the second is the faulty
// text. Several rows use keys whose value the record does not keep: a wrong type there must fail
// just as it does for a kept key.
void TstApiSessionModels::wronglyTypedKeysFail_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("policy text") << "user" << QByteArray(R"({"Policy":"admin"})");
    QTest::newRow("flag text") << "user" << QByteArray(R"({"Policy":{"IsAdministrator":"true"}})");
    QTest::newRow("dropped image tag number") << "user" << QByteArray(R"({"PrimaryImageTag":1})");
    QTest::newRow("user not an object") << "auth" << QByteArray(R"({"User":[]})");
    QTest::newRow("dropped server id number") << "auth" << QByteArray(R"({"ServerId":1})");
    QTest::newRow("public user password flag text")
        << "public" << QByteArray(R"({"HasPassword":"no"})");
    QTest::newRow("playlist index text, not kept")
        << "session" << QByteArray(R"({"PlaylistIndex":"0"})");
    // One wrong element fails the whole list. It is not skipped to leave just "Play".
    QTest::newRow("commands with a number")
        << "session" << QByteArray(R"({"SupportedCommands":["Play",1]})");
    QTest::newRow("additional user not an object")
        << "session" << QByteArray(R"({"AdditionalUsers":["u"]})");
    QTest::newRow("additional user id number")
        << "session" << QByteArray(R"({"AdditionalUsers":[{"UserInternalId":"1"}]})");
    QTest::newRow("transcoding reasons text")
        << "session" << QByteArray(R"({"TranscodingInfo":{"TranscodeReasons":"x"}})");
    QTest::newRow("play state rate text")
        << "session" << QByteArray(R"({"PlayState":{"PlaybackRate":"1"}})");
    // The lower camel spelling of a key is type-checked too, not only the "Id" form.
    QTest::newRow("now playing id number")
        << "session" << QByteArray(R"({"NowPlayingItem":{"id":5}})");
    // Both numbers fit an unsigned 64-bit integer but not a signed one. 9223372036854775808 is one
    // above the signed maximum, and 18446744073709551615 would turn into -1 if it were simply
    // cast. The loop adds six rows for each, with the number in the row name to keep the names
    // distinct.
    for (const char* big : {"18446744073709551615", "9223372036854775808"}) {
        const QByteArray v(big);
        QTest::addRow("play state position %s", big)
            << "session" << QByteArray(R"({"PlayState":{"PositionTicks":)" + v + "}}");
        QTest::addRow("play state on its own, position %s", big)
            << "state" << QByteArray(R"({"PositionTicks":)" + v + "}");
        QTest::addRow("dropped stream index %s", big)
            << "state" << QByteArray(R"({"AudioStreamIndex":)" + v + "}");
        QTest::addRow("now playing run time %s", big)
            << "session" << QByteArray(R"({"NowPlayingItem":{"RunTimeTicks":)" + v + "}}");
        QTest::addRow("now playing lower camel run time %s", big)
            << "session" << QByteArray(R"({"NowPlayingItem":{"runTimeTicks":)" + v + "}}");
        QTest::addRow("now playing index %s", big)
            << "session" << QByteArray(R"({"NowPlayingItem":{"IndexNumber":)" + v + "}}");
    }
}

void TstApiSessionModels::wronglyTypedKeysFail() {
    QFETCH(QString, model);
    QFETCH(QByteArray, input);
    JsonDoc doc(input);
    // The reading sits in a lambda so that the exception arises inside the macro below. The
    // document is built before it, so a text that does not parse is not mistaken for a type error.
    // A model name that matches no branch throws nothing and therefore fails its row.
    auto readIt = [&] {
        if (model == u"user")
            ServerUser::fromJson(doc.object());
        if (model == u"auth")
            AuthResult::fromJson(doc.object());
        if (model == u"public")
            PublicUser::fromJson(doc.object());
        if (model == u"session")
            SessionSessionInfo::fromJson(doc.object());
        if (model == u"state")
            PlayerStateInfo::fromJson(doc.object());
    };
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, readIt());
}

void TstApiSessionModels::nowPlayingInLowerCamel() {
    // "Name":null comes after "name":"Film" and must not clear it. The run time is larger than 32
    // bits can hold, so it also shows that the full 64-bit width is kept.
    JsonDoc doc(R"({"name":"Film","runTimeTicks":72000000000,"Name":null})");
    const BaseItemDto item = BaseItemDto::fromJson(doc.object());
    QCOMPARE(item.name, std::optional<QString>("Film"));
    QCOMPARE(item.runTimeTicks, std::optional<int64_t>(72000000000));
    QVERIFY(!item.seriesName);
}

// What a view needs to draw the playing item's picture: its own primary tag
// (from "ImageTags", else the flat field) and its series'.
void TstApiSessionModels::nowPlayingPictures_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("primaryTag");
    QTest::addColumn<QString>("seriesTag");
    QTest::newRow("episode")
        << R"({"Id":"e1","Type":"Episode","SeriesId":"s1","ImageTags":{"Primary":"p1"},"SeriesPrimaryImageTag":"sp"})"
        << "p1"
        << "sp";
    QTest::newRow("flat tag") << R"({"Id":"m1","PrimaryImageTag":"flat"})"
                              << "flat"
                              << "";
    // With both sources present, "p" from ImageTags is expected and "flat" is ignored.
    QTest::newRow("the map wins") << R"({"PrimaryImageTag":"flat","ImageTags":{"Primary":"p"}})"
                                  << "p"
                                  << "";
    QTest::newRow("lower camel") << R"({"imageTags":{"Primary":"p"},"seriesPrimaryImageTag":"s"})"
                                 << "p"
                                 << "s";
    // An empty ImageTags map with no flat field gives no tag and no error.
    QTest::newRow("none") << R"({"Id":"m1","ImageTags":{}})"
                          << ""
                          << "";
}

void TstApiSessionModels::nowPlayingPictures() {
    QFETCH(QString, text);
    QFETCH(QString, primaryTag);
    QFETCH(QString, seriesTag);
    JsonDoc doc(text.toUtf8());
    const BaseItemDto item = BaseItemDto::fromJson(doc.object());
    // A missing tag becomes an empty text here, so "" in the table stands for no picture. The
    // comparison cannot tell a missing tag from one that is present but empty.
    QCOMPARE(item.primaryImageTag.value_or(QString()), primaryTag);
    QCOMPARE(item.seriesPrimaryImageTag.value_or(QString()), seriesTag);
}

void TstApiSessionModels::controlBodies() {
    PlayRequest play;
    play.controllingUserId = "u";
    play.itemIds = {"a", "b"};
    // The bytes are compared, so key order counts. The ids are joined with a comma into one text,
    // unset members are left out altogether, and PlayCommand is "PlayNow" although the test never
    // sets it.
    QCOMPARE(dumped(play.toJson()),
             QByteArray(R"({"ControllingUserId":"u","ItemIds":"a,b","PlayCommand":"PlayNow"})"));
    // The two optional members appear between the user and the ids once they are set, not at the
    // end.
    play.mediaSourceId = "m";
    play.startPositionTicks = 5;
    QCOMPARE(
        dumped(play.toJson()),
        QByteArray(
            R"({"ControllingUserId":"u","MediaSourceId":"m","StartPositionTicks":5,"ItemIds":"a,b","PlayCommand":"PlayNow"})"));
    PlaystateRequest seek{"Seek", 10, QStringLiteral("u")};
    QCOMPARE(dumped(seek.toJson()),
             QByteArray(R"({"Command":"Seek","SeekPositionTicks":10,"ControllingUserId":"u"})"));
    // With just a command given, the position and the user are left out and not written as null.
    QCOMPARE(dumped(PlaystateRequest{"Pause"}.toJson()), QByteArray(R"({"Command":"Pause"})"));
    // 34.6 is rounded to 35, where cutting off the fraction would give 34. The volume is written
    // as text inside Arguments, not as a number.
    const GeneralCommand volume = GeneralCommand::setVolume(34.6);
    QCOMPARE(dumped(volume.toJson()),
             QByteArray(R"({"Name":"SetVolume","Arguments":{"Volume":"35"}})"));
}

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it.
ZIRV_TEST_MAIN(TstApiSessionModels)
#include "tst_api_session_models.moc"
