/*
 * Runs the Emby client against a fake server and checks what goes over the wire, what the caller
 * gets back and what is logged. A test scripts replies by method and path, sends through a client
 * made by the fixture, then compares the recorded requests, the back-off delays and the error
 * kind. Server, clock and random source belong to one fixture that is rebuilt before every test,
 * so counts start from zero. Time is fake: a time-out happens when the test advances the clock,
 * which it must not do before the request has reached the stage under test.
 */
#include <QTcpServer>
#include <QTest>
#include <QUuid>
#include <stdexcept>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/utils/json_dom.h"
#include "support/api_failure.h"
#include "support/api_fixture.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using nlohmann::ordered_json;

// Groups the client's rules: address and header building, reading of replies, maintenance mode,
// the retry policy, commands that must not run twice, redirects and cancellation. Tests come in
// pairs where a rule has two sides, such as a 503 with and without the status hook, so a change to
// one side should be checked against its partner.
class TestEmbyApi : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _fixture;

    // Makes a signed-out client with a fixed device id and name, so that header tests can compare
    // whole strings. Called without an address it talks to the fixture's fake server, which is
    // where the other tests count its requests.
    std::unique_ptr<EmbyApi> client(const QString& url = QString()) {
        return _fixture->client<EmbyApi>({.signedIn = false,
                                          .deviceId = QStringLiteral("dev-1"),
                                          .deviceName = QStringLiteral("Test PC"),
                                          .url = url});
    }

    // The app-wide client's wiring: a 503 turns maintenance mode on.
    static void wireMaintenance(EmbyApi& api, int& calls, std::optional<QString>& message) {
        // The hook holds references to the client and to the caller's two variables, so no request
        // may still report a status once those are gone. It runs before the retry policy decides:
        // setting inMaintenance here is what keeps a 503 from being sent again. Without the hook
        // the same reply leads to four requests.
        api.onHttpStatus = [&api, &calls, &message](int status, const std::optional<QString>& m) {
            if (status != 503)
                return;
            // Counting the calls lets a test tell one report per request from one report per
            // attempt.
            ++calls;
            message = m;
            api.inMaintenance = true;
        };
    }

    // Signs in by setting the two fields directly, with no login request, so the server's request
    // count stays untouched. The id matters to the command rows: the password path there contains
    // user-1.
    std::unique_ptr<EmbyApi> signedInClient() {
        auto api = client();
        api->userId = QStringLiteral("user-1");
        api->accessToken = QStringLiteral("token-1");
        return api;
    }

    // The requests that must not act twice, by name, and where they go.
    static QCoro::Task<> command(EmbyApi& api, const QString& which) {
        // The session id is part of the expected paths in addCommandRows; changing one means
        // changing the other.
        const QString tv = QStringLiteral("tv");
        if (which == QLatin1String("play"))
            return api.sendPlayCommand(tv, {QStringLiteral("ep-1")}, 0);
        if (which == QLatin1String("general"))
            return api.sendGeneralCommand(tv, api::GeneralCommand::setVolume(40));
        if (which == QLatin1String("password"))
            return api.updateUserPassword(QStringLiteral("old"), QStringLiteral("new"));
        // Any other name is passed on as the playstate command itself, so "NextTrack" ends up at
        // /Sessions/tv/Playing/NextTrack. A misspelt name would therefore not fail here but post
        // to a path that the test has not scripted.
        return api.sendPlaystateCommand(tv, which);
    }
    // Adds one row per command, named after the command plus the suffix, which keeps names
    // distinct when a test calls this twice. The first two values fill the columns "which" and
    // "path"; the callback appends the values of further columns. The caller must have added its
    // columns before, in that same order.
    static void addCommandRows(const char* suffix, const std::function<void(QTestData&)>& more) {
        const QList<std::pair<const char*, const char*>> commands = {
            {"play", "/emby/Sessions/tv/Playing"},
            {"NextTrack", "/emby/Sessions/tv/Playing/NextTrack"},
            {"general", "/emby/Sessions/tv/Command"},
            {"password", "/emby/Users/user-1/Password"}};
        for (const auto& [which, path] : commands) {
            QTestData& row = QTest::addRow("%s%s", which, suffix)
                             << QString::fromLatin1(which) << QString::fromLatin1(path);
            if (more)
                more(row);
        }
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again before each data row. Replacing the
    // fixture drops the old server, clock and scripted replies, so no row sees requests or delays
    // of the one before.
    void init() { _fixture.emplace(); }

    void normalisesTheServerAddress_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks, no scheme, port, slash") << "  media.example.com:8096/  "
                                                        << "https://media.example.com:8096/emby";
        QTest::newRow("http kept") << "http://10.0.0.5:8096"
                                   << "http://10.0.0.5:8096/emby";
        // The check for an existing suffix ignores case, but the user's spelling is kept, as it is
        // for MediaBrowser below.
        QTest::newRow("ends in EMBY") << "https://host/EMBY"
                                      << "https://host/EMBY";
        QTest::newRow("mediabrowser with slash") << "https://host/mediabrowser/"
                                                 << "https://host/mediabrowser";
        QTest::newRow("MediaBrowser in its own case") << "https://host/MediaBrowser"
                                                      << "https://host/MediaBrowser";
        QTest::newRow("double slash loses one") << "https://host//"
                                                << "https://host//emby";
        QTest::newRow("capital HTTP is no scheme") << "HTTP://host"
                                                   << "https://HTTP://host/emby";
        QTest::newRow("emby with slash") << "https://host/emby/"
                                         << "https://host/emby";
        QTest::newRow("sub path") << "https://host/media"
                                  << "https://host/media/emby";
    }
    void normalisesTheServerAddress() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(EmbyApiHost::normalizeServerUrl(input), expected);
        // The same raw input also goes through the constructor, which must arrive at the same base
        // address as the static function.
        auto api = client(input);
        QCOMPARE(api->baseUrl(), expected);
    }

    // A blank address is treated in two ways. Construction accepts it and leaves the base address
    // empty, which allows a client to exist before a server is chosen; a later update to a blank
    // address throws.
    void blankAddresses() {
        QCOMPARE(EmbyApiHost::normalizeServerUrl(QStringLiteral("  "), true), QString());
        auto api = client(QStringLiteral(" "));
        QCOMPARE(api->baseUrl(), QString());
        api->updateServerUrl(QStringLiteral("host:1"));
        QCOMPARE(api->baseUrl(), QStringLiteral("https://host:1/emby"));
        try {
            api->updateServerUrl(QStringLiteral(" \t"));
            QFAIL("a blank address was accepted");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("服务器地址不能为空"));
        }
        // The failed update must leave the previous address in place, so the check for blanks has
        // to come before the assignment.
        QCOMPARE(api->baseUrl(), QStringLiteral("https://host:1/emby"));
    }

    // Without options a client makes up its own device id, a random (version 4) UUID. Two clients
    // must differ, as the id is what tells the devices apart in the authorisation header. A new
    // client starts with no user, no token and maintenance mode off.
    void identity() {
        EmbyApi a(QStringLiteral("h")), b(QStringLiteral("h"));
        QVERIFY(a.deviceId() != b.deviceId());
        QVERIFY(!QUuid::fromString(a.deviceId()).isNull());
        QCOMPARE(QUuid::fromString(a.deviceId()).version(), QUuid::Random);
        QCOMPARE(a.deviceName(), EmbyApiHost::defaultDeviceName());
        QVERIFY(!a.inMaintenance);
        QVERIFY(!a.accessToken && !a.userId);
    }

    // Sends twice through one client, signing in between. The second header gains UserId and Token
    // at its end, so the header must be built for each request from the current fields and not
    // kept from construction.
    void authorisationHeaderBeforeAndAfterSignIn() {
        _fixture->server.on("GET", "/emby/System/Info")
            .reply(200, emby_replies::publicSystemInfo());
        auto api = client();
        const QByteArray version = EmbyApiHost::appVersion().toUtf8();
        QVERIFY(settle(api->send(ApiRequest::get("/System/Info"))).isDone());
        api->userId = QStringLiteral("u1");
        api->accessToken = QStringLiteral("tok");
        QVERIFY(settle(api->send(ApiRequest::get("/System/Info"))).isDone());

        const QList<RecordedRequest> seen = _fixture->server.requests();
        QCOMPARE(seen.size(), 2);
        // The whole value is compared, so the order of the fields, the quotes and the separators
        // are all part of the expectation.
        QCOMPARE(seen[0].header("X-Emby-Authorization").value(),
                 "Emby Client=\"Zirv\", Device=\"Test PC\", DeviceId=\"dev-1\", Version=\"" +
                     version + "\"");
        QCOMPARE(seen[1].header("X-Emby-Authorization").value(),
                 "Emby Client=\"Zirv\", Device=\"Test PC\", DeviceId=\"dev-1\", Version=\"" +
                     version + "\", UserId=\"u1\", Token=\"tok\"");
        QCOMPARE(seen[0].header("Accept").value(), QByteArray("application/json"));
        QCOMPARE(seen[0].rawPath, QByteArray("/emby/System/Info"));
    }

    // The server percent-decodes each field's value (UTF-8, "+" as a space).
    void headerValuesCannotBreakTheField_data() {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("letters, digits, spaces")
            << "Living Room 2" << QByteArray("Device=\"Living Room 2\"");
        // A bare quote would end the field early, so it is written as %22. Letters, digits and
        // spaces stay readable.
        QTest::newRow("quote") << "My \"big\" PC" << QByteArray("Device=\"My %22big%22 PC\"");
        // Carriage return and line feed are removed, not encoded: what follows them joins the text
        // before, and the colon becomes %3A. "PC\r\nX-Evil: 1" therefore stays one value,
        // PCX-Evil%3A 1, and cannot start a header line.
        QTest::newRow("line break") << "PC\r\nX-Evil: 1" << QByteArray("Device=\"PCX-Evil%3A 1\"");
        QTest::newRow("backslash") << "C:\\" << QByteArray("Device=\"C%3A%5C\"");
        QTest::newRow("tab and bell") << "a\tb\x07" << QByteArray("Device=\"ab\"");
        // The comma separates fields, and a bare plus would be decoded as a space, so both are
        // encoded while the real space is left as it is.
        QTest::newRow("comma and plus") << "a, b+c" << QByteArray("Device=\"a%2C b%2Bc\"");
        QTest::newRow("unicode") << "客厅 – PC"
                                 << QByteArray("Device=\"%E5%AE%A2%E5%8E%85 %E2%80%93 PC\"");
    }
    void headerValuesCannotBreakTheField() {
        QFETCH(QString, deviceName);
        QFETCH(QByteArray, written);
        EmbyApiOptions options;
        options.deviceName = deviceName;
        EmbyApi api(QStringLiteral("h"), options);
        const QByteArray header = api.authorizationHeader();
        // The separator before and the start of the next field after are part of the search, so
        // extra text that leaked out of the value on either side would make this fail.
        QVERIFY2(header.contains(QByteArray(QByteArray(", ") + written + ", DeviceId=")),
                 header.constData());
    }

    // Shows how each kind of query value is written. Pairs keep the order in which they were
    // added, a list is joined with its separator and then encoded (A,B gives A%2CB), and a space
    // becomes %20 and not a plus. An absent optional passed to add leaves no trace, while keep
    // still writes the bare name.
    void queryAndBodyAsSent() {
        _fixture->server.on("POST", "/emby/Items/{itemId}/Refresh").reply(FakeReply::empty(204));
        auto api = client();
        ApiRequest r = ApiRequest::withBody("POST", "/Items/abc/Refresh", R"({"Name":"x"})");
        r.query.add("Recursive", true)
            .add("Limit", 12)
            .add("Missing", std::optional<QString>())
            .add("Fields", QStringList{"A", "B"}, ",")
            .add("Term", QStringLiteral("a&b=c d"))
            .keep("Bare", std::optional<QString>());
        QVERIFY(!settle(api->send(r)).failed());
        const auto seen = _fixture->server.lastRequest("/emby/Items/abc/Refresh");
        QVERIFY(seen);
        QCOMPARE(seen->params.value("itemId"), QStringLiteral("abc"));
        QCOMPARE(seen->rawQuery,
                 QByteArray("Recursive=true&Limit=12&Fields=A%2CB&Term=a%26b%3Dc%20d&Bare"));
        QCOMPARE(seen->body, QByteArray(R"({"Name":"x"})"));
        QCOMPARE(seen->header("Content-Type").value(), QByteArray("application/json"));
    }

    // Statuses that the client hands to the caller instead of throwing. 401 is not in the list
    // because it raises invalidCredentials, tested further down. 408 and 429 are here on purpose:
    // they are neither retried nor turned into errors.
    void repliesBelow500AreReplies_data() {
        QTest::addColumn<int>("status");
        for (int s : {200, 204, 400, 403, 404, 408, 429}) {
            QTest::newRow(qPrintable(QString::number(s))) << s;
        }
    }
    void repliesBelow500AreReplies() {
        QFETCH(int, status);
        _fixture->server.on("GET", "/emby/Items").replyText(status, QStringLiteral("whatever"));
        auto api = client();
        auto pending = settle(api->send(ApiRequest::get("/Items")));
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().statusCode, status);
        // One request and no delay show that the retry policy did not step in.
        QCOMPARE(_fixture->server.requestCount(), 1);
        QVERIFY(_fixture->clock.sleeps().isEmpty());
    }

    // The two readers treat a body of another type differently. readList gives the empty result in
    // silence, while safeMapData gives the empty result and logs a warning. That is why the first
    // pair of reads leaves one warning, not two.
    void aTextReplyReadsAsAnEmptyResult() {
        _fixture->server.on("GET", "/emby/Items").replyText(404, QStringLiteral("Not here"));
        _fixture->server.on("GET", "/emby/Object").reply(200, {{"Name", "n"}});
        auto api = client();
        const ApiResponse text = settle(api->send(ApiRequest::get("/Items"))).value();
        auto countItems = [](json::Array a) { return int(a.size()); };
        auto readName = [](json::Object o) { return JsonRead::sOrEmpty(o, "Name"); };
        LogCapture log;
        QCOMPARE(settle(api->readList(text, countItems)).value(), 0);
        QCOMPARE(settle(api->safeMapData(text, readName)).value(), QString());
        QCOMPARE(log.linesContaining("Unexpected response type").size(), 1);
        QVERIFY(log.lines().last().endsWith("Unexpected response type: expected Map, got String"));

        const ApiResponse object = settle(api->send(ApiRequest::get("/Object"))).value();
        QCOMPARE(settle(api->safeMapData(object, readName)).value(), QStringLiteral("n"));
        QCOMPARE(settle(api->readList(object, countItems)).value(), 0);
        // Still one warning: the object was read as a map without complaint, and reading it as a
        // list gave 0 items without a log line.
        QCOMPARE(log.linesContaining("Unexpected response type").size(), 1);
    }

    // An object with a field of the wrong type is a different case from a reply of the wrong type.
    // Name holds the number 3, so sOrEmpty throws instead of giving the empty string, and
    // safeMapData must let that error through to whoever awaits the task.
    void aReplyOfTheWrongShapeFailsToRead() {
        _fixture->server.on("GET", "/emby/Object").reply(200, {{"Name", 3}});
        auto api = client();
        const ApiResponse object = settle(api->send(ApiRequest::get("/Object"))).value();
        auto pending = settle(
            api->safeMapData(object, [](json::Object o) { return JsonRead::sOrEmpty(o, "Name"); }));
        QVERIFY(pending.error<JsonTypeError>());
    }

    // Follows the mode through its whole course: a 503 turns it on through the hook, the next
    // request is refused, and clearing the flag opens the way again. The request count is the
    // proof for each step: 1 after the 503, still 1 after the refusal, 2 at the end.
    void maintenanceFrom503() {
        _fixture->server.on("GET", "/emby/Items")
            .reply(emby_replies::maintenance(QStringLiteral("升级中")));
        _fixture->server.on("GET", "/emby/Other").reply(200, ordered_json::object());
        auto api = client();
        int calls = 0;
        std::optional<QString> message;
        wireMaintenance(*api, calls, message);
        LogCapture log;

        auto first = settle(api->send(ApiRequest::get("/Items")));
        const ApiException e = failure(first);
        QCOMPARE(e.kind(), NetworkErrorType::maintenance);
        QCOMPARE(e.statusCode(), 503);
        // The text of the server's reply is used both as the message shown and as serverMessage.
        QCOMPARE(e.message(), QStringLiteral("升级中"));
        QCOMPARE(e.serverMessage(), QStringLiteral("升级中"));
        QCOMPARE(calls, 1);
        QCOMPARE(message, QStringLiteral("升级中"));
        QCOMPARE(_fixture->server.requestCount(), 1);
        QVERIFY(_fixture->clock.sleeps().isEmpty());
        QCOMPARE(log.linesContaining("请求不可重试: /Items (503)").size(), 1);

        // This request is refused inside the client, before anything is sent. The error still
        // carries 503 and the maintenance kind, so callers can handle both cases alike, but with
        // the built-in text and no serverMessage, as no server spoke. The log names the cause as
        // cancel, not 503.
        auto next = settle(api->send(ApiRequest::get("/Other")));
        const ApiException refused = failure(next);
        QCOMPARE(refused.kind(), NetworkErrorType::maintenance);
        QCOMPARE(refused.statusCode(), 503);
        QCOMPARE(refused.message(), QStringLiteral("服务器维护中"));
        QVERIFY(!refused.serverMessage());
        QCOMPARE(_fixture->server.requestCount(), 1);
        QCOMPARE(log.linesContaining("请求不可重试: /Other (cancel)").size(), 1);

        // Leaving the mode (the home page's refresh) lets requests through again.
        api->inMaintenance = false;
        QVERIFY(!settle(api->send(ApiRequest::get("/Other"))).failed());
        QCOMPARE(_fixture->server.requestCount(), 2);
    }

    // The client does not enter maintenance mode by itself. With no hook to set the flag, a 503 is
    // handled like other server errors: one send plus three retries make four requests. The final
    // error keeps the maintenance kind.
    void aClientWithoutTheHookRetriesA503() {
        _fixture->server.on("GET", "/emby/Items")
            .reply(emby_replies::maintenance(QStringLiteral("m")));
        auto api = client();
        // Dereferencing the unique_ptr gives failure() an lvalue without a named variable. The
        // settled task lives until the end of this full expression, by which time the exception
        // has been copied out.
        const ApiException e = failure(*std::make_unique<PendingTask<ApiResponse>>(
            settle(api->send(ApiRequest::get("/Items")))));
        QCOMPARE(e.kind(), NetworkErrorType::maintenance);
        QCOMPARE(_fixture->server.requestCount(), 4);
        QVERIFY(!api->inMaintenance);
    }

    // A request marked allowDuringMaintenance goes out although the mode is on, and its outcome
    // decides what follows. Another 503 leaves the mode on and is not retried; the 204 turns it
    // off and calls onMaintenanceLeft once.
    void aRequestAllowedDuringMaintenanceEndsTheMode() {
        _fixture->server.on("POST", "/emby/Sessions/Playing/Stopped")
            .sequence({emby_replies::maintenance(QStringLiteral("m")), FakeReply::empty(204)});
        auto api = client();
        int calls = 0, left = 0;
        std::optional<QString> message;
        wireMaintenance(*api, calls, message);
        api->onMaintenanceLeft = [&left] { ++left; };
        // Set by hand, so the first send already meets the mode switched on and tests the
        // exemption, not the way in.
        api->inMaintenance = true;

        ApiRequest stop = ApiRequest::withBody("POST", "/Sessions/Playing/Stopped", "{}");
        stop.allowDuringMaintenance = true;
        QCOMPARE(
            failure(*std::make_unique<PendingTask<ApiResponse>>(settle(api->send(stop)))).kind(),
            NetworkErrorType::maintenance);
        QCOMPARE(_fixture->server.requestCount(), 1);  // sent, and not retried
        QVERIFY(api->inMaintenance);
        QCOMPARE(left, 0);

        QVERIFY(!settle(api->send(stop)).failed());
        QVERIFY(!api->inMaintenance);
        QCOMPARE(left, 1);
        QVERIFY(!settle(api->send(ApiRequest::get("/Anything"))).failed());  // the 404 is a reply
    }

    // Repeating a request with the same credentials would not help, so a 401 ends it after one
    // send. It must also leave no error line in the log.
    void unauthorisedIsNotRetried() {
        _fixture->server.on("GET", "/emby/Users/{userId}").reply(emby_replies::unauthorized());
        auto api = client();
        LogCapture log;
        auto pending = settle(api->send(ApiRequest::get("/Users/u1")));
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::invalidCredentials);
        QCOMPARE(e.message(), QStringLiteral("认证失败：用户名或密码错误"));
        QCOMPARE(e.statusCode(), 401);
        QCOMPARE(_fixture->server.requestCount(), 1);
        QVERIFY(log.linesContaining("[error]").isEmpty());
        QVERIFY(log.linesContaining("重试").isEmpty());
    }

    // Two failures, then a success: three requests and two delays. The waits double from 1000 to
    // 2000 ms, with no random share added in this test.
    void badGatewayTwiceThenSuccess() {
        _fixture->server.on("GET", "/emby/Items")
            .sequence({FakeReply::empty(502), FakeReply::empty(502),
                       FakeReply::json(200, {{"Items", ordered_json::array()}})});
        auto api = client();
        LogCapture log;
        auto pending = settle(api->send(ApiRequest::get("/Items")));
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().statusCode, 200);
        QCOMPARE(_fixture->server.requestCount(), 3);
        QCOMPARE(_fixture->clock.sleeps(), (QList<qint64>{1000, 2000}));
        const QStringList lines = log.linesContaining("重试");
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith("[warning] [Emby] 请求失败，1/3 次重试: /Items，延迟 1000ms"));
        QVERIFY(lines[1].endsWith("[warning] [Emby] 请求失败，2/3 次重试: /Items，延迟 2000ms"));
        // The reply passes back through both waiting retries; one recovery,
        // one line.
        QVERIFY(lines[2].endsWith("[info ] [Emby] 重试成功: /Items"));
        // The failed attempts are logged as errors with the host replaced by [server], so the
        // address does not appear in the log.
        QCOMPARE(log.linesContaining("[error] [Emby] 502 http://[server]/emby/Items").size(), 2);
    }

    void badGatewayForever() {
        _fixture->server.on("GET", "/emby/Items")
            .reply(FakeReply::html(502, "<html>bad gateway</html>"));
        // Each delay is 1000 ms doubled per retry, plus up to 30 percent of itself scaled by the
        // random number. With 0.5 that is 1000 + 150 = 1150, with 0.0 it stays 2000, and with 0.99
        // it is 4000 + 1188 = 5188.
        _fixture->random = ScriptedRandom({0.5, 0.0, 0.99});
        auto api = client();
        LogCapture log;
        auto pending = settle(api->send(ApiRequest::get("/Items")));
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::requestFailed);
        QCOMPARE(e.statusCode(), 502);
        QCOMPARE(e.message(),
                 QStringLiteral("请求失败：The server replied with status 502 (Bad Gateway)."));
        QVERIFY(e.detail().contains("response=<html>bad gateway</html>)"));
        QCOMPARE(_fixture->server.requestCount(), 4);
        QCOMPARE(_fixture->clock.sleeps(), (QList<qint64>{1150, 2000, 5188}));
        // The search text also occurs in the lines for "cannot be retried" and "all retries
        // failed". Hence five lines for three retries: one for each retry, then the fourth failure
        // with its status, then the summary.
        const QStringList lines = log.linesContaining("重试");
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].endsWith("请求失败，1/3 次重试: /Items，延迟 1150ms"));
        QVERIFY(lines[1].endsWith("请求失败，2/3 次重试: /Items，延迟 2000ms"));
        QVERIFY(lines[2].endsWith("请求失败，3/3 次重试: /Items，延迟 5188ms"));
        QVERIFY(lines[3].endsWith("[warning] [Emby] 请求不可重试: /Items (502)"));
        QVERIFY(lines[4].endsWith("[error] [Emby] 重试全部失败: /Items"));
    }

    // Listening on port 0 makes the system choose a free port, and closing the probe frees it
    // again, so the client meets a port where nobody listens. A refused connection is reported at
    // once, while a connect time-out is retried.
    void connectionRefusedIsNotRetried() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        auto api = client(QStringLiteral("http://127.0.0.1:%1").arg(port));
        LogCapture log;
        auto pending = settle(api->send(ApiRequest::get("/Items")));
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::networkUnavailable);
        QCOMPARE(e.message(), QStringLiteral("无法连接服务器"));
        QVERIFY(!e.statusCode());
        QVERIFY(_fixture->clock.sleeps().isEmpty());
        QCOMPARE(log.linesContaining("请求不可重试: /Items (connectionError)").size(), 1);
    }

    void aReceiveTimeoutIsRetried() {
        _fixture->server.on("GET", "/emby/Items")
            .sequence({FakeReply::hanging(), FakeReply::empty(204)});
        auto api = client();
        PendingTask<ApiResponse> pending(api->send(ApiRequest::get("/Items")));
        // The clock may be moved only after the server has the request and one timer is left.
        // Moved earlier, it would fire the connect timer and test another time-out.
        QTRY_COMPARE(_fixture->server.requestCount(), 1);
        QTRY_VERIFY(_fixture->clock.activeTimers() == 1);  // the wait for the reply
        QVERIFY(_fixture->clock.advanceToNextTimer());
        QVERIFY(pending.wait());
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(_fixture->server.requestCount(), 2);
        // One delay is recorded though the test advanced the clock just once: back-off waits on
        // the fake clock are noted and end without help from the test.
        QCOMPARE(_fixture->clock.sleeps(), (QList<qint64>{1000}));
    }

    // The time-out fires before the event loop has run, so the first attempt never gets as far as
    // a connection. The retry then runs normally and gets the 204.
    void aConnectTimeoutIsRetried() {
        _fixture->server.on("GET", "/emby/Items").reply(FakeReply::empty(204));
        auto api = client();
        LogCapture log;
        PendingTask<ApiResponse> pending(api->send(ApiRequest::get("/Items")));
        // Before the event loop runs, only the connect timer is waiting.
        QCOMPARE(_fixture->clock.activeTimers(), 1);
        QVERIFY(_fixture->clock.advanceToNextTimer());
        QVERIFY(pending.wait());
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(_fixture->clock.sleeps(), (QList<qint64>{1000}));
        QCOMPARE(log.linesContaining("HttpFailure [connectTimeout]: The connection took longer "
                                     "than 10000 ms and was aborted.")
                     .size(),
                 1);
    }

    void timeoutsThatNeverEnd() {
        _fixture->server.on("GET", "/emby/Items").hang();
        auto api = client();
        PendingTask<ApiResponse> pending(api->send(ApiRequest::get("/Items")));
        // Four rounds for one send and three retries. Each round waits for its own request to
        // arrive before firing the reply timer, so a timer cannot be spent on the attempt before
        // it.
        for (int send = 1; send <= 4; ++send) {
            QTRY_COMPARE(_fixture->server.requestCount(), send);
            QTRY_VERIFY(_fixture->clock.activeTimers() == 1);
            QVERIFY(_fixture->clock.advanceToNextTimer());
        }
        // After the last attempt the time-out reaches the caller as the general timeout kind; the
        // detail text still tells that it was the wait for the reply that ran out.
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::timeout);
        QCOMPARE(e.message(), QStringLiteral("连接超时，请检查网络"));
        QVERIFY(e.detail().startsWith("HttpFailure(type=receiveTimeout, statusCode=null"));
    }

    void aCancelIsACancel() {
        _fixture->server.on("GET", "/emby/Items").hang();
        auto api = client();
        CancelSource cancel;
        ApiRequest r = ApiRequest::get("/Items");
        r.cancel = cancel.get_token();
        LogCapture log;
        PendingTask<ApiResponse> pending(api->send(r));
        // Waiting for the request to arrive makes this a cancel of a request under way; the token
        // that is stopped beforehand is tested at the end.
        QTRY_COMPARE(_fixture->server.requestCount(), 1);
        cancel.request_stop();
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::cancelled);
        QCOMPARE(e.message(), QStringLiteral("请求被取消"));
        QCOMPARE(_fixture->server.requestCount(), 1);
        QVERIFY(_fixture->clock.sleeps().isEmpty());
        QCOMPARE(log.linesContaining("请求不可重试: /Items (cancel)").size(), 1);
        // The caller gave the request up: the error hook notes it below info.
        QCOMPARE(log.linesContaining("[error]"), QStringList());

        // An already cancelled token sends nothing.
        const ApiException again =
            failure(*std::make_unique<PendingTask<ApiResponse>>(settle(api->send(r))));
        QCOMPARE(again.kind(), NetworkErrorType::cancelled);
        QCOMPARE(_fixture->server.requestCount(), 1);
    }

    // The handler stops the token before it returns the 502, so the stop is in place before a
    // retry could be sent. The cancel must win over the retryable status: the error is cancelled,
    // and the server sees no second request.
    void aCancelDuringTheBackOffEndsTheRequest() {
        CancelSource cancel;
        _fixture->server.on("GET", "/emby/Items").handle([&cancel](const RecordedRequest&) {
            cancel.request_stop();
            return FakeReply::empty(502);
        });
        auto api = client();
        ApiRequest r = ApiRequest::get("/Items");
        r.cancel = cancel.get_token();
        auto pending = settle(api->send(r));
        QCOMPARE(failure(pending).kind(), NetworkErrorType::cancelled);
        QCOMPARE(_fixture->server.requestCount(), 1);
    }

    // A reply that breaks off midway counts as a transport failure, which a GET may repeat: one
    // delay, then the second request succeeds.
    void aBrokenOffReplyIsRetried() {
        _fixture->server.on("GET", "/emby/Items")
            .sequence({FakeReply::cutOffReply(), FakeReply::empty(204)});
        auto api = client();
        auto pending = settle(api->send(ApiRequest::get("/Items")));
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().statusCode, 204);
        QCOMPARE(_fixture->clock.sleeps().size(), 1);
        QCOMPARE(_fixture->server.requestCount(), 2);
    }

    // The server read the command and closed the connection without a word.
    // Qt's HTTP channel would send the command again by itself, unseen by
    // the retry policy, whether the connection was new or kept alive.
    void aCommandReachesTheServerOnceWhenTheConnectionDrops_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("keptAlive");
        addCommandRows(", new connection", [](QTestData& row) { row << false; });
        addCommandRows(", kept-alive connection", [](QTestData& row) { row << true; });
    }
    void aCommandReachesTheServerOnceWhenTheConnectionDrops() {
        QFETCH(QString, which);
        QFETCH(QString, path);
        QFETCH(bool, keptAlive);
        // Must be set before the first request, since it decides whether that request's connection
        // stays open for reuse.
        _fixture->server.setKeepAlive(keptAlive);
        _fixture->server.on("GET", "/emby/System/Info")
            .reply(200, emby_replies::publicSystemInfo());
        _fixture->server.on("POST", path).drop();
        auto api = signedInClient();
        if (keptAlive) {
            // Leaves an open connection behind, which the next request would reuse.
            QVERIFY(!settle(api->send(ApiRequest::get("/System/Info"))).failed());
        }

        auto done = settleVoid(command(*api, which));
        const ApiException e = failure(done);
        // Counts requests to the command's path instead of all requests, because the kept-alive
        // rows have sent a GET first. The absent delay shows that the retry policy held back too,
        // not just the network stack.
        QCOMPARE(_fixture->server.requestsTo(path).size(), 1);
        QVERIFY(_fixture->clock.sleeps().isEmpty());
        QCOMPARE(e.kind(), NetworkErrorType::requestFailed);
        // No status was received, so none may be reported; callers cannot tell from this error
        // whether the command took effect.
        QVERIFY(!e.statusCode());
        QVERIFY2(e.message().contains("The connection closed before the server answered"),
                 qPrintable(e.message()));
    }

    // Compares connection ids as the server saw them. Two GETs share a connection, while the
    // command that follows opens a new one even though an idle connection is at hand. This
    // separation is what the single delivery in the kept-alive rows above relies on.
    void aCommandGoesOverAConnectionOfItsOwn() {
        _fixture->server.setKeepAlive(true);
        _fixture->server.on("GET", "/emby/System/Info")
            .reply(200, emby_replies::publicSystemInfo());
        _fixture->server.on("POST", "/emby/Sessions/tv/Playing/NextTrack")
            .reply(FakeReply::empty(204));
        auto api = signedInClient();
        QVERIFY(!settle(api->send(ApiRequest::get("/System/Info"))).failed());
        QVERIFY(!settle(api->send(ApiRequest::get("/System/Info"))).failed());
        auto done = settleVoid(command(*api, QStringLiteral("NextTrack")));
        QVERIFY2(!done.failed(), qPrintable(done.errorText()));
        const QList<RecordedRequest> seen = _fixture->server.requests();
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[1].connection, seen[0].connection);  // ordinary requests share one
        QVERIFY(seen[2].connection != seen[0].connection);
    }

    void aDroppedGetIsRetriedByThePolicy_data() {
        QTest::addColumn<bool>("keptAlive");
        QTest::newRow("new connection") << false;
        QTest::newRow("kept-alive connection") << true;
    }
    void aDroppedGetIsRetriedByThePolicy() {
        QFETCH(bool, keptAlive);
        _fixture->server.setKeepAlive(keptAlive);
        _fixture->server.on("GET", "/emby/System/Info")
            .reply(200, emby_replies::publicSystemInfo());
        // Dropped until the client's own retry comes (the network stack may
        // send it again before that).
        _fixture->server.on("GET", "/emby/Items").handle([this](const RecordedRequest&) {
            // The recorded delays serve as the signal: while there are none, the policy has not
            // retried yet and the connection is dropped again. Resends by the network stack
            // therefore cannot use up the failure, as they could with a fixed sequence of replies.
            // For the same reason the test checks delays and log lines, not the number of
            // requests.
            return _fixture->clock.sleeps().isEmpty()
                       ? FakeReply::dropped()
                       : FakeReply::json(200, ordered_json::object());
        });
        auto api = client();
        if (keptAlive)
            QVERIFY(!settle(api->send(ApiRequest::get("/System/Info"))).failed());
        LogCapture log;
        auto pending = settle(api->send(ApiRequest::get("/Items")));
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().statusCode, 200);
        QCOMPARE(_fixture->clock.sleeps(), (QList<qint64>{1000}));
        QCOMPARE(log.linesContaining("请求失败，1/3 次重试: /Items").size(), 1);
        QCOMPARE(log.linesContaining("重试成功: /Items").size(), 1);
    }

    // A connect time-out ends the request before it is sent, so even a
    // command is tried again.
    void aCommandIsRetriedAfterAConnectTimeout() {
        _fixture->server.on("POST", "/emby/Sessions/tv/Playing/NextTrack")
            .reply(FakeReply::empty(204));
        auto api = signedInClient();
        PendingTask<bool> pending = startVoid(command(*api, QStringLiteral("NextTrack")));
        // Before the event loop runs, only the connect timer is waiting.
        QCOMPARE(_fixture->clock.activeTimers(), 1);
        QVERIFY(_fixture->clock.advanceToNextTimer());
        QVERIFY(pending.wait());
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        // One arrival in spite of two attempts: the first was given up before it was sent, which
        // is why repeating it cannot make the server act twice.
        QCOMPARE(_fixture->server.requestsTo("/emby/Sessions/tv/Playing/NextTrack").size(), 1);
        QCOMPARE(_fixture->clock.sleeps(), (QList<qint64>{1000}));
    }

    // Once a command has gone out, a time-out says nothing about whether the
    // server acted on it.
    void aCommandIsNotRetriedAfterItWentOut_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("serverReads");
        addCommandRows(", never read", [](QTestData& row) { row << false; });
        addCommandRows(", read, never answered", [](QTestData& row) { row << true; });
    }
    void aCommandIsNotRetriedAfterItWentOut() {
        QFETCH(QString, which);
        QFETCH(QString, path);
        QFETCH(bool, serverReads);
        // A stalled server accepts the bytes but does not parse them, so its request count stays
        // at 0. This has to be set before the command starts.
        _fixture->server.setStalled(!serverReads);
        _fixture->server.on("POST", path).hang();
        auto api = signedInClient();
        PendingTask<bool> pending = startVoid(command(*api, which));
        // Both branches wait until the command has left the client, each by the sign available to
        // it. For the stalled server that is an opening brace right after the blank line that ends
        // the headers, and a closing brace as the last byte held.
        if (serverReads) {
            QTRY_COMPARE(_fixture->server.requestCount(), 1);
        } else {
            // The whole request, body included, lies unread at the server.
            QTRY_VERIFY(_fixture->server.heldBytes().contains("\r\n\r\n{") &&
                        _fixture->server.heldBytes().endsWith('}'));
        }
        QTRY_COMPARE(_fixture->clock.activeTimers(), 1);  // the wait for the reply
        QVERIFY(_fixture->clock.advanceToNextTimer());
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::timeout);
        QVERIFY2(e.detail().startsWith("HttpFailure(type=receiveTimeout"), qPrintable(e.detail()));
        QVERIFY(_fixture->clock.sleeps().isEmpty());
        // For the rows where the server never reads, the request count could not reveal a resend.
        // A second connection would, since a command does not reuse one.
        QCOMPARE(_fixture->server.connectionCount(), 1);
    }

    // A 302 often turns a POST into a GET without a body. Here the client follows the redirect
    // itself and must send the same method, body and authorisation header to the new address.
    void aPostRedirectIsSentAgainWithItsBody() {
        _fixture->server.on("POST", "/emby/Sessions/Playing")
            .redirect(302, _fixture->server.origin() + "/emby/v2/Sessions/Playing");
        _fixture->server.on("POST", "/emby/v2/Sessions/Playing").reply(FakeReply::empty(204));
        auto api = client();
        LogCapture log;
        ApiRequest r = ApiRequest::withBody("POST", "/Sessions/Playing", R"({"ItemId":"1"})");
        r.query.add("Tag", QStringLiteral("x"));
        auto pending = settle(api->send(r));
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().statusCode, 204);
        const auto resent = _fixture->server.lastRequest("/emby/v2/Sessions/Playing");
        QVERIFY(resent);
        QCOMPARE(resent->method, QByteArray("POST"));
        QCOMPARE(resent->body, QByteArray(R"({"ItemId":"1"})"));
        // The target is taken as the server gave it: Tag=x from the first request is not added to
        // an address that has no query.
        QVERIFY(resent->rawQuery.isEmpty());
        QVERIFY(resent->header("X-Emby-Authorization"));
        QCOMPARE(log.linesContaining("跟随重定向: ").size(), 1);
    }

    // The Location value has a path but no host, so it must be combined with the address of the
    // request that was redirected.
    void aRelativeRedirectResolvesAgainstTheRequest() {
        _fixture->server.on("POST", "/emby/Old").redirect(301, "/emby/New");
        _fixture->server.on("POST", "/emby/New").reply(FakeReply::empty(204));
        auto api = client();
        QCOMPARE(settle(api->send(ApiRequest::withBody("POST", "/Old", "{}"))).value().statusCode,
                 204);
        QVERIFY(_fixture->server.lastRequest("/emby/New"));
    }

    void endlessPostRedirectsEndInAFailure() {
        _fixture->server.on("POST", "/emby/Loop").redirect(302, "/emby/Loop");
        auto api = client();
        auto pending = settle(api->send(ApiRequest::withBody("POST", "/Loop", "{}")));
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::requestFailed);
        QVERIFY(e.message().contains("Too many redirects"));
        // The first request and five followed redirects. The sixth redirect ends in the failure,
        // and the count also shows that the whole chain is not run again by the retry policy.
        QCOMPARE(_fixture->server.requestCount(), 6);
    }

    // For a GET the network stack follows the redirect. Within the same origin the authorisation
    // header must still arrive at the new address.
    void aGetRedirectIsFollowedByTheNetworkStack() {
        _fixture->server.on("GET", "/emby/Old")
            .redirect(302, _fixture->server.origin() + "/emby/New");
        _fixture->server.on("GET", "/emby/New").reply(200, {{"Ok", true}});
        auto api = client();
        auto pending = settle(api->send(ApiRequest::get("/Old")));
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().statusCode, 200);
        const auto followed = _fixture->server.lastRequest("/emby/New");
        QVERIFY(followed);
        QVERIFY(followed->header("X-Emby-Authorization"));
    }

    // Both methods are needed because their redirects are followed in different places, a GET's by
    // the network stack and a POST's by the client, and the refusal has to hold in both.
    void redirectsToAnotherOriginAreRefused_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("POST") << QByteArray("POST");
    }
    void redirectsToAnotherOriginAreRefused() {
        QFETCH(QByteArray, method);
        FakeEmbyServer elsewhere;
        // The other server is ready to answer, so its count of 0 below means that the redirect was
        // not followed. As nothing reached it, neither did the token set on the client.
        elsewhere.on(method, "/emby/Items").reply(200, ordered_json::object());
        _fixture->server.on(method, "/emby/Items").redirect(302, elsewhere.url() + "/Items");
        auto api = client();
        api->accessToken = QStringLiteral("secret-token");
        ApiRequest r = ApiRequest::get("/Items");
        r.method = method;
        if (method == "POST")
            r.body = "{}";
        auto pending = settle(api->send(r));
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::requestFailed);
        QVERIFY2(e.message().startsWith(
                     QStringLiteral("请求失败：Redirect to another origin refused: ")),
                 qPrintable(e.message()));
        QCOMPARE(elsewhere.requestCount(), 0);
        QCOMPARE(_fixture->server.requestCount(), 1);
    }

    // Same port, other host: another origin all the same.
    void aRedirectToAnotherHostOnTheSamePortIsRefused_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("POST") << QByteArray("POST");
    }
    void aRedirectToAnotherHostOnTheSamePortIsRefused() {
        QFETCH(QByteArray, method);
        // The name localhost leads back to the same fake server, which has a reply ready for the
        // new path. If the redirect were followed, it would show up as a second request here. An
        // origin check that compared ports alone would let it pass.
        const QString elsewhere =
            QStringLiteral("http://localhost:%1").arg(_fixture->server.port());
        _fixture->server.on(method, "/emby/Items").redirect(302, elsewhere + "/emby/Moved");
        _fixture->server.on(method, "/emby/Moved").reply(200, ordered_json::object());
        auto api = signedInClient();
        ApiRequest r = ApiRequest::get("/Items");
        r.method = method;
        if (method == "POST")
            r.body = "{}";
        auto pending = settle(api->send(r));
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::requestFailed);
        // The message names the origin of the target without its path: the redirect went to
        // /emby/Moved, but the text ends after the port.
        QCOMPARE(e.message(),
                 QStringLiteral("请求失败：Redirect to another origin refused: ") + elsewhere);
        QCOMPARE(_fixture->server.requestCount(), 1);
        QVERIFY(_fixture->clock.sleeps().isEmpty());
    }

    // An id passed in wins over the signed-in user, and with neither there is an exception. It is
    // a plain runtime_error and not an ApiException, as no request was involved.
    void aUserIsNeeded() {
        auto api = client();
        try {
            api->requireUserId();
            // The handler for ApiException stands first because handlers are tried in order;
            // behind the wider one it might never be reached.
            QFAIL("no user, yet an id");
        } catch (const ApiException&) {
            QFAIL("the plain exception is expected");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("User not authenticated"));
        }
        QCOMPARE(api->requireUserId(QStringLiteral("given")), QStringLiteral("given"));
        api->userId = QStringLiteral("me");
        QCOMPARE(api->requireUserId(), QStringLiteral("me"));
        QCOMPARE(api->requireUserId(QStringLiteral("given")), QStringLiteral("given"));
    }

    // Destroys the client while its request is waiting for a reply that will not come. The pending
    // task outlives the client and must still finish, as cancelled, so that code awaiting it is
    // not left hanging.
    void destroyingTheClientEndsItsRequests() {
        _fixture->server.on("GET", "/emby/Items").hang();
        auto api = client();
        PendingTask<ApiResponse> pending(api->send(ApiRequest::get("/Items")));
        QTRY_COMPARE(_fixture->server.requestCount(), 1);
        api.reset();
        QVERIFY(pending.wait());
        QCOMPARE(failure(pending).kind(), NetworkErrorType::cancelled);
    }
};

ZIRV_TEST_MAIN(TestEmbyApi, zirv_test::Setup::PathsAndLogger)
#include "tst_emby_api.moc"
