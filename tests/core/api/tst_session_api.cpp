/*
 * Runs playback reports, the capabilities call, the session list and remote commands against a
 * fake Emby server, checking the exact requests sent and how each kind of failure reaches the
 * caller. init() gives every test a new fixture with default session routes; a test that needs
 * another answer replaces the route before it makes the call. settleVoid() and settle() hand back
 * a finished call, while startVoid() leaves it pending so the test can move the fixture's clock to
 * a time-out. Reports and commands raise on a refused status, whereas the capabilities call only
 * logs it. Reports are sent again after a time-out and commands are not.
 */
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include "core/api/playback_report_api_mixin.h"
#include "core/api/session_api_mixin.h"
#include "core/foundation/ordered_json.h"
#include "support/api_failure.h"
#include "support/api_fixture.h"
#include "support/fake_action_routes.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using nlohmann::ordered_json;

// Compares JSON values through their compact text, so a failure shows both.
#define QCOMPARE_JSON(actual, expected)                                        \
    QCOMPARE(QByteArray::fromStdString(nlohmann::ordered_json(actual).dump()), \
             QByteArray::fromStdString(nlohmann::ordered_json(expected).dump()))
using Api = EmbyApiWith<PlaybackReportApiMixin, SessionApiMixin>;
using Query = QList<std::pair<QString, std::optional<QString>>>;

// QFETCH and QTest::addColumn pass values through the meta-type system, so the reply column of
// capabilities_data() needs this declaration. It has to stay at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// Gives an address where nothing listens. Port 0 lets the system pick a free port, and closing the
// probe gives that port up, so a later connection to it is refused. The number must be read before
// close(), because a server that is not listening reports port 0.
QString closedServerUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Returns the keys in the order they stand in the body. This works because ordered_json keeps
// insertion order, where the plain json type would sort by name. The body must be an object or
// null: key() throws on array elements, and null gives an empty list.
QStringList keysOf(const ordered_json& body) {
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

}  // namespace

// Each private slot is run as a test, and a slot whose name ends in _data fills the table for the
// slot of the same name. The fixture sits in an optional so that init() can build it anew for each
// test and each table row.
class TestSessionApi : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _fixture;

    // Clients are signed in unless withUser is false. Tests that give no url talk to the fixture's
    // fake server, so their requests show up in its record; capabilitiesWithoutServer() passes a
    // dead address instead.
    std::unique_ptr<Api> client(const QString& url = QString(), bool withUser = true) {
        return _fixture->client<Api>(
            {.signedIn = withUser, .deviceId = QStringLiteral("dev-1"), .url = url});
    }

    // Each command the player page sends, started on a client.
    static QCoro::Task<> command(Api& api, const QString& which) {
        // "play" and "general" are words of this helper that choose a send method. Any other text
        // is taken as the playstate command itself, so "Pause" falls through to the last line and
        // is sent under that name.
        if (which == QLatin1String("play"))
            return api.sendPlayCommand(QStringLiteral("session-tv"), {QStringLiteral("ep-1")});
        if (which == QLatin1String("general"))
            return api.sendGeneralCommand(
                QStringLiteral("session-tv"),
                {QStringLiteral("SetVolume"), {{QStringLiteral("Volume"), QStringLiteral("40")}}});
        return api.sendPlaystateCommand(QStringLiteral("session-tv"), which);
    }

private Q_SLOTS:
    void init() {
        // emplace() destroys the fixture of the previous test first, so recorded requests,
        // replaced routes and clock state do not carry over.
        _fixture.emplace();
        // The default routes go in before the test body runs, which lets a test replace one of
        // them with a later on() for the same method and path.
        fake_routes::installSessions(_fixture->server);
    }

    // With no play session id given, the start report makes up its own. The stream indexes are
    // still sent, as null, when the caller leaves them out.
    void startReportWithDefaults() {
        auto api = client();
        auto done = settleVoid(api->reportPlaybackStart(QStringLiteral("item-1"),
                                                        QStringLiteral("src-1"), std::nullopt));
        QVERIFY2(!done.failed(), qPrintable(done.errorText()));
        // The result is dereferenced at once, so a request on this path must have been recorded.
        // The check above leaves the test first if the report failed.
        const RecordedRequest r =
            *_fixture->server.lastRequest(QStringLiteral("/emby/Sessions/Playing"));
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        ordered_json body = r.jsonBody();
        // Checks the names and their order before the random id is removed below, so the place of
        // PlaySessionId between PlayMethod and CanSeek is covered too.
        QCOMPARE(keysOf(body), QStringList({"ItemId", "MediaSourceId", "AudioStreamIndex",
                                            "SubtitleStreamIndex", "PositionTicks", "IsPaused",
                                            "IsMuted", "PlayMethod", "PlaySessionId", "CanSeek"}));
        // The id differs on every run, so only its form can be tested. QUuid turns text it cannot
        // parse into a null id, which the next check catches, and version() then tells a random id
        // from the other kinds.
        const QUuid session(QString::fromStdString(body["PlaySessionId"].get<std::string>()));
        QVERIFY(!session.isNull());
        QCOMPARE(session.version(), QUuid::Random);
        // With the random value gone, the rest of the body is fixed and can be compared in one
        // step.
        body.erase("PlaySessionId");
        QCOMPARE_JSON(body, ordered_json({{"ItemId", "item-1"},
                                          {"MediaSourceId", "src-1"},
                                          {"AudioStreamIndex", nullptr},
                                          {"SubtitleStreamIndex", nullptr},
                                          {"PositionTicks", 0},
                                          {"IsPaused", false},
                                          {"IsMuted", false},
                                          {"PlayMethod", "DirectPlay"},
                                          {"CanSeek", true}}));
    }

    // A given play session id is used as it is. The braces set the audio index to 2, the play
    // method to Transcode and the position to 1200, while the subtitle index is not set and stays
    // null in the body.
    void startReportWithEverything() {
        auto api = client();
        settleVoid(api->reportPlaybackStart(QStringLiteral("item-1"), QStringLiteral("src-1"),
                                            QStringLiteral("play-1"),
                                            {2, QStringLiteral("Transcode"), 1200}));
        // Comparing raw bytes also fixes the key order and the compact form without spaces, which
        // a comparison of parsed values would let through.
        QCOMPARE(
            _fixture->server.requests().last().body,
            QByteArray(
                R"({"ItemId":"item-1","MediaSourceId":"src-1","AudioStreamIndex":2,)"
                R"("SubtitleStreamIndex":null,"PositionTicks":1200,"IsPaused":false,)"
                R"("IsMuted":false,"PlayMethod":"Transcode","PlaySessionId":"play-1","CanSeek":true})"));
    }

    // Progress treats missing values differently from the start report: a missing play session id
    // is sent as null rather than made up, and missing stream indexes are left out of the body
    // altogether.
    void progressReport() {
        auto api = client();
        settleVoid(api->reportPlaybackProgress(QStringLiteral("item-1"), QStringLiteral("src-1"),
                                               500, true, QStringLiteral("DirectStream"),
                                               std::nullopt));
        QCOMPARE(
            _fixture->server.requests().last().body,
            QByteArray(
                R"({"ItemId":"item-1","MediaSourceId":"src-1","PositionTicks":500,)"
                R"("IsPaused":true,"IsMuted":false,"PlayMethod":"DirectStream","PlaySessionId":null})"));
        // The last two arguments are the audio and subtitle indexes. They differ, 1 and 3, so that
        // a mix-up of the two would show in the value checked below.
        settleVoid(api->reportPlaybackProgress(QStringLiteral("item-1"), QStringLiteral("src-1"),
                                               600, false, QStringLiteral("DirectPlay"),
                                               QStringLiteral("play-1"), 1, 3));
        const RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Sessions/Playing/Progress"));
        // The first six keys, ItemId to PlayMethod, are covered by the body above. From index 6 on
        // come the play session id and then the stream indexes, which are added only when given.
        QCOMPARE(keysOf(r.jsonBody()).mid(6),
                 QStringList({"PlaySessionId", "AudioStreamIndex", "SubtitleStreamIndex"}));
        QCOMPARE_JSON(r.jsonBody()["SubtitleStreamIndex"], ordered_json(3));
    }

    // A missing play session id is left out of the stop report, unlike the null that progress
    // sends. When there is one, its key is added at the end.
    void stopReport() {
        auto api = client();
        settleVoid(api->reportPlaybackStopped(QStringLiteral("item-1"), QStringLiteral("src-1"),
                                              std::nullopt, 700));
        QCOMPARE(_fixture->server.requests().last().body,
                 QByteArray(R"({"ItemId":"item-1","MediaSourceId":"src-1","PositionTicks":700})"));
        // Position 0 is a valid stop position, and this second call pairs it with an id to show
        // the extra key.
        settleVoid(api->reportPlaybackStopped(QStringLiteral("item-1"), QStringLiteral("src-1"),
                                              QStringLiteral("play-1"), 0));
        QCOMPARE(_fixture->server.requests().last().rawPath,
                 QByteArray("/emby/Sessions/Playing/Stopped"));
        QCOMPARE(keysOf(_fixture->server.requests().last().jsonBody()).last(),
                 QStringLiteral("PlaySessionId"));
    }

    // A player window cannot leave maintenance mode from a home page: its stop
    // report still goes out, and a real answer ends the mode; other reports wait.
    void onlyTheStopReportGoesOutDuringMaintenance() {
        auto api = client();
        // Sets the mode by hand; no earlier answer of the server is needed to enter it.
        api->inMaintenance = true;
        PendingTask<bool> progress = settleVoid(
            api->reportPlaybackProgress(QStringLiteral("item-1"), QStringLiteral("src-1"), 500,
                                        false, QStringLiteral("DirectPlay"), std::nullopt));
        // The progress report fails inside the client. The request count of 0 shows that it was
        // turned down before anything was sent, not by the server.
        QCOMPARE(failure(progress).kind(), NetworkErrorType::maintenance);
        QCOMPARE(_fixture->server.requestCount(), 0);

        PendingTask<bool> stop = settleVoid(api->reportPlaybackStopped(
            QStringLiteral("item-1"), QStringLiteral("src-1"), std::nullopt, 700));
        QVERIFY2(!stop.failed(), qPrintable(stop.errorText()));
        QCOMPARE(_fixture->server.requests().last().rawPath,
                 QByteArray("/emby/Sessions/Playing/Stopped"));
        QVERIFY(!api->inMaintenance);
    }

    void reportsAndCommandsNeedAUser() {
        auto api = client(QString(), false);
        // Covers all three reports and all three ways of sending a command. "Pause" stands for the
        // playstate commands, since command() passes unknown words to that method.
        const QList<PendingTask<bool>> tasks = {
            settleVoid(
                api->reportPlaybackStart(QStringLiteral("i"), QStringLiteral("s"), std::nullopt)),
            settleVoid(api->reportPlaybackProgress(QStringLiteral("i"), QStringLiteral("s"), 0,
                                                   false, QStringLiteral("DirectPlay"),
                                                   std::nullopt)),
            settleVoid(api->reportPlaybackStopped(QStringLiteral("i"), QStringLiteral("s"),
                                                  std::nullopt, 0)),
            settleVoid(command(*api, QStringLiteral("play"))),
            settleVoid(command(*api, QStringLiteral("Pause"))),
            settleVoid(command(*api, QStringLiteral("general"))),
        };
        // The error comes from the client's own check, which runs before a request is made; the
        // count of 0 after the loop confirms it.
        for (const PendingTask<bool>& t : tasks)
            QCOMPARE(t.errorText(), QStringLiteral("User not authenticated"));
        QCOMPARE(_fixture->server.requestCount(), 0);

        // Capabilities and the session list work without a user. Both calls reach the server, so
        // the count goes from 0 to 2.
        QVERIFY(!settleVoid(api->reportCapabilities()).failed());
        QCOMPARE(settle(api->getSessions()).value().size(), 2);
        QCOMPARE(_fixture->server.requestCount(), 2);
    }

    // The player counts failed reports; a refused one must count.
    void refusedReportsAndCommandsRaise_data() {
        // The kind is stored as int, a type QTest tables already know, so the enum needs no
        // meta-type of its own. 403 has a kind to itself, while 404 and 400 share requestFailed
        // and can be told apart only by the status code.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::newRow("403") << 403 << int(NetworkErrorType::permissionDenied);
        QTest::newRow("404") << 404 << int(NetworkErrorType::requestFailed);
        QTest::newRow("400") << 400 << int(NetworkErrorType::requestFailed);
    }
    void refusedReportsAndCommandsRaise() {
        QFETCH(int, status);
        QFETCH(int, kind);
        // One route for each of the six calls below. They are templates: {sessionId} and {command}
        // match whatever the client puts there, such as session-tv and Stop.
        for (const char* path :
             {"/emby/Sessions/Playing", "/emby/Sessions/Playing/Progress",
              "/emby/Sessions/Playing/Stopped", "/emby/Sessions/{sessionId}/Playing",
              "/emby/Sessions/{sessionId}/Playing/{command}",
              "/emby/Sessions/{sessionId}/Command"}) {
            _fixture->server.on("POST", QString::fromLatin1(path))
                .replyText(status, QStringLiteral("refused"));
        }
        auto api = client();
        // The order of the calls does not matter, as each one hits its own route and all routes
        // give the same refusal.
        QList<PendingTask<bool>> tasks = {
            settleVoid(
                api->reportPlaybackStart(QStringLiteral("i"), QStringLiteral("s"), std::nullopt)),
            settleVoid(api->reportPlaybackProgress(QStringLiteral("i"), QStringLiteral("s"), 0,
                                                   false, QStringLiteral("DirectPlay"),
                                                   std::nullopt)),
            settleVoid(api->reportPlaybackStopped(QStringLiteral("i"), QStringLiteral("s"),
                                                  std::nullopt, 0)),
            settleVoid(command(*api, QStringLiteral("play"))),
            settleVoid(command(*api, QStringLiteral("Stop"))),
            settleVoid(command(*api, QStringLiteral("general"))),
        };
        for (PendingTask<bool>& t : tasks) {
            const ApiException e = failure(t);
            QCOMPARE(int(e.kind()), kind);
            // The status must survive in the exception, because the kind alone does not say
            // whether the server answered 404 or 400.
            QCOMPARE(e.statusCode(), std::optional<int>(status));
        }
        // Six calls and six requests: a refusal is an answer, so it is not tried again.
        QCOMPARE(_fixture->server.requestCount(), 6);
    }

    // The line column holds the log text expected for each reply. 200 and 204 both count as
    // success; 403 gives the line for an unexpected status, with the code at its end.
    void capabilities_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("line");
        QTest::newRow("200") << FakeReply::empty(200) << QStringLiteral("上报设备能力成功");
        QTest::newRow("204") << FakeReply::empty(204) << QStringLiteral("上报设备能力成功");
        QTest::newRow("403") << FakeReply::text(403, QStringLiteral("no"))
                             << QStringLiteral("上报设备能力返回非预期状态码: 403");
    }
    void capabilities() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, line);
        _fixture->server.on("POST", QStringLiteral("/emby/Sessions/Capabilities")).reply(reply);
        auto api = client();
        // The capture has to exist before the call, or the line written during the call would be
        // missed.
        LogCapture log;
        // Holds for the 403 row as well: a refusal of this call is logged and not raised, unlike
        // the refusals of reports and commands.
        QVERIFY(!settleVoid(api->reportCapabilities()).failed());
        QCOMPARE(log.linesContaining(line).size(), 1);
        // A success is no unexpected status.
        if (reply.status < 300)
            QCOMPARE(log.linesContaining(QStringLiteral("非预期状态码")), QStringList());
        const RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.method, QByteArray("POST"));
        QVERIFY(r.body.isEmpty());
        // Everything is sent in the query and the body stays empty. The comparison is between
        // lists, so the order of the parameters counts as well as their values.
        QCOMPARE(r.query(), (Query{{"PlayableMediaTypes", QStringLiteral("Audio,Video")},
                                   {"SupportedCommands", SessionApiMixin::supportedCommands()},
                                   {"SupportsMediaControl", QStringLiteral("true")},
                                   {"SupportsSync", QStringLiteral("false")}}));
        // The query check above uses the same function on both sides and cannot notice a changed
        // list. The fixed count does: a name added or dropped, or an empty entry from a stray
        // comma, gives a number other than 28.
        QCOMPARE(SessionApiMixin::supportedCommands().split(',').size(), 28);
    }

    // A refused connection is swallowed like a refused status, but with a log line of its own, so
    // the two cases can be told apart in the log.
    void capabilitiesWithoutServer() {
        auto api = client(closedServerUrl());
        LogCapture log;
        QVERIFY(!settleVoid(api->reportCapabilities()).failed());
        QCOMPARE(log.linesContaining(QStringLiteral("上报设备能力失败")).size(), 1);
    }

    void sessions() {
        auto api = client();
        auto list = settle(api->getSessions());
        QVERIFY2(!list.failed(), qPrintable(list.errorText()));
        QCOMPARE(list.value().size(), 2);
        // The second entry is the one with something playing, so playState and nowPlayingItem may
        // be dereferenced here.
        const api::SessionSessionInfo tv = list.value().at(1);
        QCOMPARE(tv.id, QStringLiteral("session-tv"));
        QCOMPARE(tv.playState->positionTicks, std::optional<int64_t>(600000000));
        QCOMPARE(tv.nowPlayingItem->seriesName, QStringLiteral("Show"));
        QVERIFY(_fixture->server.requests().last().rawQuery.isEmpty());

        // A null entry in the array is neither skipped nor an error: it becomes a session with
        // default values, so the list keeps its length of one.
        _fixture->server.on("GET", QStringLiteral("/emby/Sessions"))
            .reply(200, ordered_json::array({nullptr}));
        QCOMPARE(settle(api->getSessions()).value(),
                 QList<api::SessionSessionInfo>{api::SessionSessionInfo()});
        // For the session list a 404 reads as an empty list, while the same status makes a report
        // or a command fail.
        _fixture->server.on("GET", QStringLiteral("/emby/Sessions"))
            .replyText(404, QStringLiteral("gone"));
        QVERIFY(settle(api->getSessions()).value().isEmpty());
    }

    // A start position of 0 is left out of both the query and the body, as the exact comparisons
    // show. The second call passes 1200 and finds it in both.
    void playCommand() {
        auto api = client();
        LogCapture log;
        auto done = settleVoid(api->sendPlayCommand(
            QStringLiteral("session-tv"), {QStringLiteral("ep-1"), QStringLiteral("ep-2")}, 0));
        QVERIFY2(!done.failed(), qPrintable(done.errorText()));
        RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Sessions/session-tv/Playing"));
        // Each id gets its own ItemIds parameter in the query, but the body joins them into one
        // text, "ep-1,ep-2". MediaSourceId takes the first id.
        QCOMPARE(r.query(), (Query{{"ItemIds", QStringLiteral("ep-1")},
                                   {"ItemIds", QStringLiteral("ep-2")},
                                   {"PlayCommand", QStringLiteral("PlayNow")}}));
        QCOMPARE(r.body, QByteArray(R"({"ControllingUserId":"user-1","MediaSourceId":"ep-1",)"
                                    R"("ItemIds":"ep-1,ep-2","PlayCommand":"PlayNow"})"));
        QCOMPARE(
            log.linesContaining(
                   QStringLiteral("[PlayOnDevice] 发送播放命令 "
                                  "query=ItemIds=ep-1&ItemIds=ep-2&PlayCommand=PlayNow body={"))
                .size(),
            1);

        settleVoid(
            api->sendPlayCommand(QStringLiteral("session-tv"), {QStringLiteral("ep-1")}, 1200));
        r = _fixture->server.requests().last();
        QCOMPARE(r.queryValue(QStringLiteral("StartPositionTicks")), QStringLiteral("1200"));
        // The query can only carry the position as text; in the body it must be a JSON number, so
        // 1200 and not "1200".
        QCOMPARE_JSON(r.jsonBody()["StartPositionTicks"], ordered_json(1200));
    }

    void playstateAndGeneralCommands() {
        auto api = client();
        // The command name goes out twice, as the last part of the path and in the body, next to
        // the position and the id of the signed-in user.
        settleVoid(
            api->sendPlaystateCommand(QStringLiteral("session-tv"), QStringLiteral("Seek"), 5000));
        RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Sessions/session-tv/Playing/Seek"));
        QCOMPARE(
            r.body,
            QByteArray(
                R"({"Command":"Seek","SeekPositionTicks":5000,"ControllingUserId":"user-1"})"));

        settleVoid(command(*api, QStringLiteral("general")));
        r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Sessions/session-tv/Command"));
        // The body holds just the name and its arguments; the user id is not part of it, although
        // the call needs a signed-in user. Argument values stay text, so the volume is "40" in
        // quotes.
        QCOMPARE(r.body, QByteArray(R"({"Name":"SetVolume","Arguments":{"Volume":"40"}})"));
    }

    // A command that timed out may have been carried out; a repeat of
    // NextTrack would skip two items.
    void commandsAreNotRepeatedAfterATimeout_data() {
        // One row for each way of sending a command. The which column goes to command(), and path
        // must be the route that this command ends up on, or the hanging reply would never be
        // used.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        QTest::newRow("NextTrack")
            << QStringLiteral("NextTrack")
            << QStringLiteral("/emby/Sessions/{sessionId}/Playing/{command}");
        QTest::newRow("play") << QStringLiteral("play")
                              << QStringLiteral("/emby/Sessions/{sessionId}/Playing");
        QTest::newRow("general") << QStringLiteral("general")
                                 << QStringLiteral("/emby/Sessions/{sessionId}/Command");
    }
    void commandsAreNotRepeatedAfterATimeout() {
        QFETCH(QString, which);
        QFETCH(QString, path);
        // The second reply would succeed, so a wrong repeat would turn the call into a success and
        // raise the count to 2, rather than hide behind another time-out.
        _fixture->server.on("POST", path).sequence({FakeReply::hanging(), FakeReply::empty(204)});
        auto api = client();
        // The call must stay pending here, because it can end only after the test has moved the
        // clock.
        PendingTask<bool> pending = startVoid(command(*api, which));
        QTRY_COMPARE(_fixture->server.requestCount(), 1);
        // Both waits are needed before the clock moves: the request has to be at the server, and
        // the time-out has to be armed, as otherwise there is no timer to advance to.
        QTRY_VERIFY(_fixture->clock.activeTimers() == 1);
        QVERIFY(_fixture->clock.advanceToNextTimer());
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::timeout);
        // A repeat would arrive through the event loop a little later. Without this real wait the
        // count could be read too early and the test would pass for the wrong reason.
        QTest::qWait(50);
        QCOMPARE(_fixture->server.requestCount(), 1);
        // No pause between attempts was asked of the clock either, so no retry was even begun.
        QVERIFY(_fixture->clock.sleeps().isEmpty());
    }

    // Reports stay on the common retry path.
    void aReportIsRetriedAfterATimeout() {
        // The same two replies as in the command test, but here the second one is meant to be
        // used.
        _fixture->server.on("POST", QStringLiteral("/emby/Sessions/Playing/Progress"))
            .sequence({FakeReply::hanging(), FakeReply::empty(204)});
        auto api = client();
        PendingTask<bool> pending = startVoid(
            api->reportPlaybackProgress(QStringLiteral("i"), QStringLiteral("s"), 0, false,
                                        QStringLiteral("DirectPlay"), std::nullopt));
        QTRY_COMPARE(_fixture->server.requestCount(), 1);
        QTRY_VERIFY(_fixture->clock.activeTimers() == 1);
        QVERIFY(_fixture->clock.advanceToNextTimer());
        // After the time-out the report goes out again and gets the 204, so the caller sees a
        // success and never learns of the first attempt.
        QVERIFY(pending.wait());
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(_fixture->server.requestCount(), 2);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp; without
// it the class's meta-object code would be missing at link time.
ZIRV_TEST_MAIN(TestSessionApi, zirv_test::Setup::PathsAndLogger)
#include "tst_session_api.moc"
