/*
 * Exercises the client's sign-in, token check, logout, public requests and per-user settings
 * against a fake server. Before each test and each table row init builds a new fixture, so routes,
 * recorded requests and the fake clock start afresh. A test registers the replies it needs, runs
 * its calls to their end, and compares both the outcome and what the server recorded. A reply must
 * be registered before the call it answers, and a later registration for the same route takes over
 * from the earlier one.
 */
#include <QTcpServer>
#include <QTest>

#include "core/api/auth_api_mixin.h"
#include "core/api/session_api_mixin.h"
#include "core/foundation/ordered_json.h"
#include "support/api_failure.h"
#include "support/api_fixture.h"
#include "support/fake_auth_routes.h"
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
using Api = EmbyApiWith<AuthApiMixin>;

// Lets a whole reply be a cell in a test table. It stands at global scope because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// Marks a row whose exception has no type. The tables hold the kind as an int, so that absence
// needs a number of its own.
constexpr int kNoKind = -1;

// Gives an address where a connection is refused. Listening on port 0 makes the system pick a free
// port, and closing the probe leaves that port without a listener. The port is read before the
// close, since a closed QTcpServer reports 0.
QString closedServerUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

}  // namespace

// The fixture sits in an optional so that init can rebuild it in place. Clients are locals of the
// tests, so they are gone before the next emplace destroys the server and clock they work with.
class TestAuthApi : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _fixture;

    // Makes a client without a token or user. Without an url it talks to the fixture's server;
    // tests of a missing server pass closedServerUrl() instead.
    std::unique_ptr<Api> client(const QString& url = QString()) {
        return _fixture->client<Api>(
            {.signedIn = false, .deviceId = QStringLiteral("dev-1"), .url = url});
    }
    // Sets the token and user directly instead of signing in. The server has then recorded nothing
    // yet, so a test can count requests from zero and look at requests().first().
    std::unique_ptr<Api> signedIn() {
        auto api = client();
        api->accessToken = QStringLiteral("token-1");
        api->userId = QStringLiteral("user-1");
        return api;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each table row. The routes installed here
    // are defaults that a test may replace by registering the same route again.
    void init() {
        _fixture.emplace();
        fake_routes::installSignIn(_fixture->server);
        fake_routes::installUserSettings(_fixture->server);
    }

    void signInSetsTokenAndUser() {
        auto api = client();
        // Has to exist before the call, as it must see the line written when the sign-in starts.
        LogCapture log;
        auto pending = settle(api->authenticate(QStringLiteral("alice"), QStringLiteral("secret")));
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().accessToken, QStringLiteral("token-1"));
        QCOMPARE(pending.value().user.name, QStringLiteral("alice"));
        QCOMPARE(api->accessToken, QStringLiteral("token-1"));
        QCOMPARE(api->userId, QStringLiteral("user-1"));

        // The client sends the path in lower case, while other tests here register the route as
        // AuthenticateByName. The fake server matches the two regardless of case, and rawPath
        // keeps what was really sent.
        const RecordedRequest r =
            *_fixture->server.lastRequest(QStringLiteral("/emby/Users/authenticatebyname"));
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.rawPath, QByteArray("/emby/Users/authenticatebyname"));
        QCOMPARE(r.rawQuery, QByteArray("appName=Zirv"));
        // A byte comparison, so it also fixes the order of the members and the absence of spaces.
        QCOMPARE(r.body, QByteArray(R"({"Username":"alice","Pw":"secret"})"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(log.linesContaining(QStringLiteral("用户登录: alice")).size(), 1);
        QCOMPARE(log.linesContaining(QStringLiteral("登录成功: alice (user-1)")).size(), 1);
        // The password travels in the request body but must not turn up in the log, even though
        // the sign-in is logged at its start and its end.
        QVERIFY(log.linesContaining(QStringLiteral("secret")).isEmpty());
    }

    // Each row is a reply to the sign-in and the exception it must become. An empty detailStart
    // means that the detail is not checked. The kind is an int so that kNoKind fits beside the
    // real values.
    void signInReplies_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detailStart");

        using K = NetworkErrorType;
        // A 400 with a message shows that message behind a fixed prefix. The next two rows show
        // that the lower-case member works as well, and that a body without either gives a stock
        // text.
        QTest::newRow("400 with message")
            << FakeReply::json(400, {{"Message", "Name is required"}})
            << QStringLiteral("登录失败：Name is required") << int(K::badRequest) << 400
            << QStringLiteral("认证响应异常(statusCode=400, response=");
        QTest::newRow("400 lower-case message")
            << FakeReply::json(400, {{"message", "bad"}}) << QStringLiteral("登录失败：bad")
            << int(K::badRequest) << 400 << QString();
        QTest::newRow("400 without message") << FakeReply::text(400, QStringLiteral("nope"))
                                             << QStringLiteral("请求参数错误，请检查用户名和密码")
                                             << int(K::badRequest) << 400 << QString();
        QTest::newRow("401") << FakeReply::text(401, QStringLiteral("Invalid username"))
                             << QStringLiteral("用户名或密码错误") << int(K::invalidCredentials)
                             << 401 << QString();
        // For a 403 the body is ignored, even when it holds a Message; the wording and the type
        // follow from the status alone.
        QTest::newRow("403 whatever the body says")
            << FakeReply::json(403, {{"Message", "You may sign in"}})
            << QStringLiteral("该账户已被禁用或无登录权限") << int(K::accountDisabled) << 403
            << QString();
        QTest::newRow("404") << FakeReply::text(404, QStringLiteral("Not found"))
                             << QStringLiteral("登录接口不存在，请检查服务器地址是否正确")
                             << int(K::endpointNotFound) << 404 << QString();
        // A status without a rule of its own gives an exception without a type. Its text comes
        // from the body: plain text as it is, an object's message behind the prefix, and for an
        // empty object a text with the status number.
        QTest::newRow("418 text") << FakeReply::text(418, QStringLiteral("I'm a teapot"))
                                  << QStringLiteral("I'm a teapot") << kNoKind << 418
                                  << QStringLiteral(
                                         "认证响应异常(statusCode=418, response=I'm a teapot)");
        QTest::newRow("418 empty object")
            << FakeReply::json(418, ordered_json::object())
            << QStringLiteral("登录失败（状态码: 418）") << kNoKind << 418 << QString();
        QTest::newRow("418 object with message")
            << FakeReply::json(418, {{"Message", "short and stout"}})
            << QStringLiteral("登录失败：short and stout") << kNoKind << 418 << QString();
        // Success is judged by the body as well as the status. A 200 whose body is a list or a
        // page is treated as a wrong server address; an object without a usable token, as in two
        // rows further down, is a bad response.
        QTest::newRow("200 with a list")
            << FakeReply::json(200, ordered_json::array({1, 2}))
            << QStringLiteral("服务器返回格式错误，请检查服务器地址") << int(K::badResponseHtml)
            << 200 << QStringLiteral("认证响应格式异常(statusCode=200, response=[1,2])");
        QTest::newRow("200 with an HTML page")
            << FakeReply::html(200, QStringLiteral("<html><body>router</body></html>"))
            << QStringLiteral("服务器返回格式错误，请检查服务器地址") << int(K::badResponseHtml)
            << 200 << QString();
        QTest::newRow("200 without a token") << FakeReply::json(200, {{"User", {{"Id", "user-1"}}}})
                                             << QStringLiteral("服务器响应异常（状态码: 200）")
                                             << int(K::badResponse) << 200 << QString();
        // A token of the wrong type counts as no token: the number 5 is neither converted nor
        // stored, and the result equals that of the row above.
        QTest::newRow("200 with a wrongly typed token")
            << FakeReply::json(200, {{"AccessToken", 5}, {"User", {{"Id", "user-1"}}}})
            << QStringLiteral("服务器响应异常（状态码: 200）") << int(K::badResponse) << 200
            << QString();
        // The detail starts with HttpFailure( here, the form used for failed requests, where the
        // 400 and 418 rows carry the sign-in's own prefix. The body "boom" is kept out of the
        // message.
        QTest::newRow("500") << FakeReply::text(500, QStringLiteral("boom"))
                             << QStringLiteral("服务器内部错误，请稍后重试") << int(K::serverError)
                             << 500 << QStringLiteral("HttpFailure(");
        // An HTML body decides the type before the status does: this 520 hints at a wrong address,
        // while the JSON 520 in the next row is a bad response that names its status.
        QTest::newRow("an HTML error page")
            << FakeReply::html(520,
                               QStringLiteral("<!DOCTYPE html><html><h1>Origin down</h1></html>"))
            << QStringLiteral("服务器返回格式错误，可能是服务器地址不正确")
            << int(K::badResponseHtml) << 520 << QString();
        QTest::newRow("another bad reply") << FakeReply::json(520, {{"error", "x"}})
                                           << QStringLiteral("服务器响应异常（状态码: 520）")
                                           << int(K::badResponse) << 520 << QString();
        QTest::newRow("503 with message")
            << emby_replies::maintenance(QStringLiteral("Upgrading")) << QStringLiteral("Upgrading")
            << int(K::maintenance) << 503 << QString();
        // Without any text from the server the stock maintenance wording is used, where the row
        // above shows the server's own.
        QTest::newRow("503 empty") << FakeReply::empty(503) << QStringLiteral("服务器维护中")
                                   << int(K::maintenance) << 503 << QString();
    }
    void signInReplies() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, detailStart);
        _fixture->server.on("POST", QStringLiteral("/emby/Users/AuthenticateByName")).reply(reply);
        auto api = client();
        // Starts from an earlier sign-in, so the checks at the end can tell a client left alone
        // from one that was cleared or overwritten.
        api->accessToken = QStringLiteral("old-token");
        api->userId = QStringLiteral("old-user");

        auto pending = settle(api->authenticate(QStringLiteral("alice"), QStringLiteral("secret")));
        const ApiException e = failure(pending);
        QCOMPARE(e.message(), message);
        // Compared first because a failed QCOMPARE leaves the function. The dereference of type()
        // below is then reached only when a type is there.
        QCOMPARE(e.type().has_value(), kind != kNoKind);
        if (kind != kNoKind)
            QCOMPARE(int(*e.type()), kind);
        QCOMPARE(e.statusCode(), std::optional<int>(status));
        if (!detailStart.isEmpty())
            QVERIFY2(e.detail().startsWith(detailStart), qPrintable(e.detail()));
        // A failed sign-in keeps the previous one.
        QCOMPARE(api->accessToken, QStringLiteral("old-token"));
        QCOMPARE(api->userId, QStringLiteral("old-user"));
    }

    void signInTimesOut() {
        _fixture->server.on("POST", QStringLiteral("/emby/Users/AuthenticateByName")).hang();
        auto api = client();
        LogCapture log;
        // PendingTask is held here and not settled at once, because the call can finish only when
        // the loop below moves the fake clock.
        PendingTask<api::AuthResult> pending(
            api->authenticate(QStringLiteral("alice"), QStringLiteral("secret")));
        // Four requests go out before the sign-in gives up, and the fake clock spares the real
        // waiting. The request has to arrive and its timer has to run before the clock moves;
        // advancing sooner would find no timer to fire. The QTRY macros keep the event loop
        // turning while they wait.
        for (int send = 1; send <= 4; ++send) {
            QTRY_COMPARE(_fixture->server.requestCount(), send);
            QTRY_VERIFY(_fixture->clock.activeTimers() == 1);
            QVERIFY(_fixture->clock.advanceToNextTimer());
        }
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::timeout);
        // The sign-in has its own wording for a timeout, which also points at the server address.
        // The general mapping of failures mentions just the network.
        QCOMPARE(e.message(), QStringLiteral("连接超时，请检查网络或服务器地址"));
        QVERIFY(!e.statusCode());
        // The failure is logged once for the whole sign-in, not once for each of the four
        // requests.
        QCOMPARE(log.linesContaining(QStringLiteral("登录失败: alice")).size(), 1);
    }

    void signInWithoutServer() {
        auto api = client(closedServerUrl());
        auto pending = settle(api->authenticate(QStringLiteral("alice"), QStringLiteral("secret")));
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::networkUnavailable);
        QCOMPARE(e.message(), QStringLiteral("无法连接到服务器，请检查服务器地址"));
    }

    // The mode stops the request before it leaves, as the count of 0 at the end shows. The 503 is
    // therefore supplied by the client, and there is no server message to report.
    void signInDuringMaintenance() {
        auto api = client();
        api->inMaintenance = true;
        auto pending = settle(api->authenticate(QStringLiteral("alice"), QStringLiteral("secret")));
        const ApiException e = failure(pending);
        QCOMPARE(e.kind(), NetworkErrorType::maintenance);
        QCOMPARE(e.message(), QStringLiteral("服务器维护中"));
        QCOMPARE(e.statusCode(), std::optional<int>(503));
        QVERIFY(!e.serverMessage());
        QCOMPARE(_fixture->server.requestCount(), 0);
    }

    void rawDetailIsCut() {
        ApiResponse response;
        response.statusCode = 418;
        response.body = QByteArray(600, 'x');
        const QString detail = AuthApiMixin::authRawDetail(418, response);
        QCOMPARE(detail, QStringLiteral("statusCode=418, response=") + QString(500, 'x') +
                             QStringLiteral("..."));
        // An empty body leaves nothing after "response=", without dots. The status comes from the
        // first argument: the reply still says 418 here, and the text says 204.
        response.body.clear();
        QCOMPARE(AuthApiMixin::authRawDetail(204, response),
                 QStringLiteral("statusCode=204, response="));
        // Masked before the cut: a token the cut would halve goes whole.
        for (int before = 470; before < 500; ++before) {
            response.body = QByteArray(before, 'x') + "{\"AccessToken\":\"ZqSecret0123456789\"}";
            const QString cut = AuthApiMixin::authRawDetail(400, response);
            QVERIFY2(!cut.contains(QLatin1String("ZqSe")), qPrintable(cut));
        }
    }

    // The check reports its result as a value: a user, a status, both or neither. No row expects
    // an exception, not even the one with the lost connection.
    void tokenCheck_data() {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("hasUser");
        QTest::addColumn<int>("status");  // -1: none
        QTest::addColumn<int>(
            "requests");  // -1: retried, the network stack's own re-sends included

        // Answers 401 without asking the server, hence 0 requests. tokenCheck sets a user id for
        // this row, so the missing token alone is what decides.
        QTest::newRow("no token") << false << FakeReply::empty(204) << false << 401 << 0;
        QTest::newRow("known token") << true << FakeReply() << true << 200 << 1;
        QTest::newRow("refused token") << true << emby_replies::unauthorized() << false << 401 << 1;
        QTest::newRow("server error")
            << true << FakeReply::text(500, QStringLiteral("boom")) << false << 500 << 1;
        // Answers, not failures: no back-offs on every restore.
        QTest::newRow("bad gateway")
            << true << FakeReply::text(502, QStringLiteral("proxy")) << false << 502 << 1;
        QTest::newRow("maintenance")
            << true << emby_replies::maintenance(QStringLiteral("m")) << false << 503 << 1;
        QTest::newRow("not found")
            << true << FakeReply::text(404, QStringLiteral("gone")) << false << 404 << 1;
        // No reply means no status to report. Unlike the error statuses above, a dropped
        // connection is tried again, and the number of requests is left open.
        QTest::newRow("lost connection") << true << FakeReply::dropped() << false << -1 << -1;
        // The reply arrives with 200, but its Id is a number, so it can't be read as a user. The
        // check then reports neither user nor status, and does not ask again.
        QTest::newRow("wrongly typed user")
            << true << FakeReply::json(200, {{"Id", 5}}) << false << -1 << 1;
    }
    void tokenCheck() {
        QFETCH(bool, withToken);
        QFETCH(FakeReply, reply);
        QFETCH(bool, hasUser);
        QFETCH(int, status);
        QFETCH(int, requests);
        // A reply of status 200 with no body and no drop means "leave the route alone". That is
        // how the known-token row gets the server's own user.
        if (reply.status != 200 || !reply.body.isEmpty() || reply.drop)
            _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}")).reply(reply);
        auto api = withToken ? signedIn() : client();
        if (!withToken)
            api->userId = QStringLiteral("user-1");

        auto pending = settle(api->checkAuth());
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().authUser.has_value(), hasUser);
        if (hasUser)
            QCOMPARE(pending.value().authUser->id, QStringLiteral("user-1"));
        QCOMPARE(pending.value().statusCode,
                 status < 0 ? std::nullopt : std::optional<int>(status));
        if (requests >= 0)
            QCOMPARE(_fixture->server.requestCount(), requests);
        else
            QVERIFY(_fixture->server.requestCount() > 1);
        // Skips the row without requests, where first() would have no element to return.
        if (requests)
            QCOMPARE(_fixture->server.requests().first().rawPath, QByteArray("/emby/Users/user-1"));
    }

    // The app-wide client's wiring turns a 503 into maintenance mode; the
    // token check's 503 is its answer and leaves the mode alone.
    void tokenCheckLeavesMaintenanceModeAlone() {
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}"))
            .reply(emby_replies::maintenance(QStringLiteral("升级中")));
        _fixture->server.on("GET", QStringLiteral("/emby/Items"))
            .reply(200, ordered_json::object());
        auto api = signedIn();
        int calls = 0;
        // Imitates the wiring of the app's client. The counter shows that the callback was not
        // called at all, which the flag alone couldn't tell.
        api->onHttpStatus = [&api, &calls](int status, const std::optional<QString>&) {
            ++calls;
            if (status == 503)
                api->inMaintenance = true;
        };
        auto pending = settle(api->checkAuth());
        QCOMPARE(pending.value().statusCode, std::optional<int>(503));
        QVERIFY(!pending.value().authUser);
        QVERIFY(!api->inMaintenance);
        QCOMPARE(calls, 0);
        // No recorded sleep means that the 503 was not followed by a back-off.
        QVERIFY(_fixture->clock.sleeps().isEmpty());

        ApiRequest next;
        next.path = QStringLiteral("/Items");
        // An ordinary request still gets through, which maintenance mode would have stopped before
        // it was sent. The total of 2 is the check and this request, so the check itself was sent
        // once.
        QVERIFY(!settle(api->send(next)).failed());
        QCOMPARE(_fixture->server.requestCount(), 2);
    }

    // The server reads the header's values percent-decoded, so a name in any
    // script arrives as typed.
    void theDeviceNameReachesTheServerIntact() {
        // Built by hand because the test needs its own device name and a client that can also list
        // sessions. The options point at the fixture's clock and random source, which have to
        // outlive the client.
        EmbyApiOptions options;
        options.deviceId = QStringLiteral("dev-zh");
        // The name mixes Chinese characters, a dash outside ASCII and plain spaces, so it can't go
        // into a header unencoded and arrive the same.
        options.deviceName = QStringLiteral("客厅 – PC");
        options.clock = &_fixture->clock;
        options.random = &_fixture->random;
        EmbyApiWith<AuthApiMixin, SessionApiMixin> api(_fixture->server.url(), options);
        auto signIn = settle(api.authenticate(QStringLiteral("alice"), QStringLiteral("secret")));
        QVERIFY2(!signIn.failed(), qPrintable(signIn.errorText()));

        // The sign-in comes first, as the server takes the device from that request's header.
        // Asking for the sessions then reads back what the server understood.
        auto sessions = settle(api.getSessions());
        QVERIFY2(!sessions.failed(), qPrintable(sessions.errorText()));
        QCOMPARE(sessions.value().size(), 1);
        const api::SessionSessionInfo& mine = sessions.value().first();
        QCOMPARE(mine.deviceName, QStringLiteral("客厅 – PC"));
        QCOMPARE(mine.deviceId, QStringLiteral("dev-zh"));
        QCOMPARE(mine.client, QStringLiteral("Zirv"));
        QCOMPARE(_fixture->server.sessions().first().userId, QStringLiteral("user-1"));
        QCOMPARE(_fixture->server.sessions().first().applicationVersion, EmbyApiHost::appVersion());
    }

    // An id passed in takes the place of the signed-in user: the path names user-2 although the
    // client belongs to user-1. The 404 comes back as a status, not as an exception.
    void tokenCheckOfAnotherUser() {
        auto api = signedIn();
        auto pending = settle(api->checkAuth(QStringLiteral("user-2")));
        QCOMPARE(pending.value().statusCode, std::optional<int>(404));
        QCOMPARE(_fixture->server.requests().first().rawPath, QByteArray("/emby/Users/user-2"));
    }

    // Logging out sends one POST without a body and then forgets both the token and the user.
    void logoutClearsTheSignIn() {
        auto api = signedIn();
        auto pending = settleVoid(api->logout());
        QVERIFY(!pending.failed());
        QCOMPARE(_fixture->server.requestsTo(QStringLiteral("/emby/Sessions/Logout")).size(), 1);
        QCOMPARE(_fixture->server.requests().first().method, QByteArray("POST"));
        QVERIFY(_fixture->server.requests().first().body.isEmpty());
        QVERIFY(!api->accessToken);
        QVERIFY(!api->userId);
    }

    // The local sign-in is cleared even when the server can't be reached, and the call does not
    // fail. A user can therefore log out while offline.
    void logoutWithoutServer() {
        auto api = client(closedServerUrl());
        api->accessToken = QStringLiteral("token-1");
        api->userId = QStringLiteral("user-1");
        auto pending = settleVoid(api->logout());
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QVERIFY(!api->accessToken);
        QVERIFY(!api->userId);
    }

    // Without a token the call returns before the clearing too, so the user id that was set stays
    // as it was.
    void logoutWithoutTokenSendsNothing() {
        auto api = client();
        api->userId = QStringLiteral("user-1");
        settleVoid(api->logout());
        QCOMPARE(_fixture->server.requestCount(), 0);
        QCOMPARE(api->userId, QStringLiteral("user-1"));
    }

    void publicRequests() {
        auto api = client();
        auto info = settle(api->getPublicSystemInfo());
        QVERIFY2(!info.failed(), qPrintable(info.errorText()));
        QCOMPARE(info.value().serverName, QStringLiteral("Fake Emby"));
        QCOMPARE(info.value().id, QStringLiteral("fake-server-id"));

        auto users = settle(api->getPublicUsers());
        QVERIFY2(!users.failed(), qPrintable(users.errorText()));
        QCOMPARE(users.value().size(), 1);
        QCOMPARE(users.value().first().name, QStringLiteral("alice"));
        QVERIFY(users.value().first().hasPassword);
        // Both requests still carry the authorization header, which names the app and device, but
        // with no token part. The header is dereferenced, so its absence would be an error here.
        for (const RecordedRequest& r : _fixture->server.requests()) {
            QCOMPARE(r.method, QByteArray("GET"));
            QVERIFY(!r.header("X-Emby-Authorization")->contains("Token="));
        }

        // The image address is put together locally, with a fixed width and quality; the call
        // returns a string and not a task.
        QCOMPARE(api->getPublicUserImageUrl(QStringLiteral("user-1")),
                 _fixture->server.url() +
                     QStringLiteral("/Users/user-1/Images/Primary?maxWidth=200&quality=90"));
    }

    void publicUsersOfOtherShapes() {
        // A null entry becomes a user with an empty name and is not dropped, so the list keeps its
        // length of 2 and bob stays at index 1.
        _fixture->server.on("GET", QStringLiteral("/emby/Users/Public"))
            .reply(200, ordered_json::array({nullptr, {{"Name", "bob"}}}));
        auto api = client();
        auto users = settle(api->getPublicUsers());
        QCOMPARE(users.value().size(), 2);
        QCOMPARE(users.value().at(0).name, QString());
        QCOMPARE(users.value().at(1).name, QStringLiteral("bob"));

        // A reply that is an object and not a list gives an empty list, not a failure.
        _fixture->server.on("GET", QStringLiteral("/emby/Users/Public")).reply(200, {{"Items", 1}});
        QVERIFY(settle(api->getPublicUsers()).value().isEmpty());
    }

    // Each failure is both logged and passed on: the caller still gets the exception, and the log
    // holds one line per call.
    void publicRequestFailuresAreLogged() {
        auto api = client(closedServerUrl());
        LogCapture log;
        auto info = settle(api->getPublicSystemInfo());
        QCOMPARE(failure(info).kind(), NetworkErrorType::networkUnavailable);
        auto users = settle(api->getPublicUsers());
        QCOMPARE(failure(users).kind(), NetworkErrorType::networkUnavailable);
        QCOMPARE(log.linesContaining(QStringLiteral("获取公开系统信息失败")).size(), 1);
        QCOMPARE(log.linesContaining(QStringLiteral("获取公开用户失败")).size(), 1);
    }

    void itemCounts() {
        _fixture->server.on("GET", QStringLiteral("/emby/Items/Counts"))
            .reply(
                200,
                {{"MovieCount", 3}, {"SeriesCount", 2}, {"EpisodeCount", 40}, {"ItemCount", 45}});
        auto api = signedIn();
        auto counts = settle(api->getItemCounts());
        QVERIFY2(!counts.failed(), qPrintable(counts.errorText()));
        QCOMPARE(counts.value().episodeCount, 40);
        // The user id is added by the client from its sign-in, as the test passes none.
        QCOMPARE(_fixture->server.requests().first().rawQuery, QByteArray("UserId=user-1"));
    }

    // These calls need a user id and stop before sending when there is none. The text is read
    // through errorText, so the test does not depend on the type of the exception.
    void userSettingsNeedAUser() {
        auto api = client();
        QCOMPARE(settle(api->getItemCounts()).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settle(api->getUserConfiguration()).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(
            settleVoid(api->updateDisplayPreferences(ordered_json::object(), QStringLiteral("p")))
                .errorText(),
            QStringLiteral("User not authenticated"));
        QCOMPARE(_fixture->server.requestCount(), 0);
    }

    void userConfiguration() {
        auto api = signedIn();
        auto config = settle(api->getUserConfiguration());
        QVERIFY2(!config.failed(), qPrintable(config.errorText()));
        QCOMPARE(config.value().value("SubtitleMode", std::string()), std::string("Smart"));

        // A user without a Configuration member and, further down, a 404 both read as an empty
        // object. A missing configuration is therefore not an error for the reader, while a
        // refused save raises.
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}"))
            .reply(200, {{"Id", "user-1"}});
        QCOMPARE_JSON(settle(api->getUserConfiguration()).value(), ordered_json::object());
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}"))
            .replyText(404, QStringLiteral("gone"));
        QCOMPARE_JSON(settle(api->getUserConfiguration()).value(), ordered_json::object());

        // Starts from the first read, whose value was kept before the route was replaced. The
        // whole configuration is sent back with one member changed, so the others are not lost.
        ordered_json changed = config.value();
        changed["SubtitleMode"] = "Always";
        _fixture->server.on("POST", QStringLiteral("/emby/Users/{userId}/Configuration"))
            .reply(FakeReply::empty(204));
        auto saved = settleVoid(api->updateUserConfiguration(changed));
        QVERIFY2(!saved.failed(), qPrintable(saved.errorText()));
        const RecordedRequest r =
            *_fixture->server.lastRequest(QStringLiteral("/emby/Users/user-1/Configuration"));
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE_JSON(r.jsonBody(), changed);
    }

    void displayPreferences() {
        const ordered_json prefs = {{"Id", "user-1"},
                                    {"CustomPrefs", {{"homeSections", "resume,latest"}}},
                                    {"SortBy", "SortName"}};
        _fixture->server.on("GET", QStringLiteral("/emby/DisplayPreferences/{id}"))
            .reply(200, prefs);
        _fixture->server.on("POST", QStringLiteral("/emby/DisplayPreferences/{id}"))
            .reply(FakeReply::empty(204));
        auto api = signedIn();
        auto read = settle(api->getDisplayPreferences(QStringLiteral("user-1")));
        QCOMPARE_JSON(read.value(), prefs);
        // Reading sends the client name as well as the user, while the save below sends the user
        // alone.
        QCOMPARE(_fixture->server.requests().first().rawQuery,
                 QByteArray("UserId=user-1&Client=emby"));

        auto saved = settleVoid(api->updateDisplayPreferences(prefs, QStringLiteral("user-1")));
        QVERIFY2(!saved.failed(), qPrintable(saved.errorText()));
        const RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/DisplayPreferences/user-1"));
        QCOMPARE(r.rawQuery, QByteArray("UserId=user-1"));
        // Compared as bytes: the members keep the order they were given in, which ordered_json
        // preserves, and nothing is added on the way.
        QCOMPARE(r.body, QByteArray::fromStdString(prefs.dump()));

        // A 200 whose body is not JSON reads as an empty object instead of failing.
        _fixture->server.on("GET", QStringLiteral("/emby/DisplayPreferences/{id}"))
            .replyText(200, QStringLiteral("x"));
        QCOMPARE_JSON(settle(api->getDisplayPreferences(QStringLiteral("user-1"))).value(),
                      ordered_json::object());
    }

    // A refused save is not a saved setting.
    void refusedSettingsSaveRaises_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        // A 403 has a type of its own; the other three statuses share requestFailed and differ by
        // their status code.
        QTest::newRow("403") << 403 << int(NetworkErrorType::permissionDenied);
        QTest::newRow("404") << 404 << int(NetworkErrorType::requestFailed);
        QTest::newRow("400") << 400 << int(NetworkErrorType::requestFailed);
        QTest::newRow("409") << 409 << int(NetworkErrorType::requestFailed);
    }
    void refusedSettingsSaveRaises() {
        QFETCH(int, status);
        QFETCH(int, kind);
        // Both save routes refuse with the same status, so one row covers the display preferences
        // and the user configuration.
        _fixture->server.on("POST", QStringLiteral("/emby/DisplayPreferences/{id}"))
            .replyText(status, QStringLiteral("refused"));
        _fixture->server.on("POST", QStringLiteral("/emby/Users/{userId}/Configuration"))
            .replyText(status, QStringLiteral("refused"));
        auto api = signedIn();
        auto prefs = settleVoid(
            api->updateDisplayPreferences(ordered_json::object(), QStringLiteral("user-1")));
        QCOMPARE(int(failure(prefs).kind()), kind);
        QCOMPARE(failure(prefs).statusCode(), std::optional<int>(status));
        auto config = settleVoid(api->updateUserConfiguration(ordered_json::object()));
        QCOMPARE(int(failure(config).kind()), kind);
    }
};

// Q_OBJECT in a .cpp needs its generated moc code included after the class, which the line below
// does.
ZIRV_TEST_MAIN(TestAuthApi, zirv_test::Setup::PathsAndLogger)
#include "tst_auth_api.moc"
