/*
 * Checks how failed requests turn into the exception, the detail text and the wording that a
 * caller gets. The bulk of the tests hand a hand-built reply or failure straight to the mapping
 * and its static helpers, without a server. One table instead sends real requests to a fake server
 * and follows the error through to the English text shown for it. Each _data slot fills the table
 * for the slot of the same name, which Qt Test runs once per row. The tests share no state, as
 * each builds the client or fixture it needs.
 */
#include <QTest>

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "support/api_fixture.h"
#include "support/fake_emby_server.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

// Makes the enums usable as columns of a test table, which stores its cells through Qt's meta-type
// system. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(HttpFailureKind)
Q_DECLARE_METATYPE(NetworkErrorType)

namespace {

// Builds a server reply by hand. An empty contentType leaves the header out altogether, which is a
// case of its own: the 502 row with the body "busy" relies on an undeclared body still being read
// as text.
ApiResponse reply(int status, QByteArray body, QByteArray contentType) {
    ApiResponse r;
    r.statusCode = status;
    r.body = std::move(body);
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    return r;
}

// The reply and the message are independent of each other: a timeout has a message but no reply,
// and a failure may lack both. The path is fixed, since no assertion here looks at it.
HttpFailure failureOf(HttpFailureKind kind, std::optional<ApiResponse> response = std::nullopt,
                      std::optional<QString> message = std::nullopt) {
    HttpFailure f;
    f.kind = kind;
    f.request.path = QStringLiteral("/Items");
    f.response = std::move(response);
    f.message = std::move(message);
    return f;
}

}  // namespace

// The mapping of HTTP-client failures to ApiException, and its companions.
class TestApiErrors : public QObject {
    Q_OBJECT

    static QCoro::Task<> signIn(EmbyApi& api) {
        // authenticate yields a sign-in result. Awaiting it here and dropping the value gives the
        // plain Task<> that send returns for its other requests too. The client is held by
        // reference across the suspension, so it must outlive the task.
        co_await api.authenticate(QStringLiteral("alice"), QStringLiteral("secret"));
    }
    // Turns the request name from a table row into a call. This is not a coroutine itself, so the
    // name is read before it returns and need not outlive the task. A name that matches none of
    // the three falls through to the sign-in, so a misspelt row would send a sign-in instead.
    static QCoro::Task<> send(EmbyApi& api, const QString& request) {
        if (request == QLatin1String("favourite toggle"))
            return api.toggleFavorite(QStringLiteral("movie-1"), true);
        if (request == QLatin1String("progress report"))
            return api.reportPlaybackProgress(QStringLiteral("movie-1"), QStringLiteral("ms-1"), 0,
                                              false, QStringLiteral("DirectPlay"), std::nullopt);
        if (request == QLatin1String("pause command"))
            return api.sendPlaystateCommand(QStringLiteral("tv"), QStringLiteral("Pause"));
        return signIn(api);
    }

private Q_SLOTS:

    // The first five columns build the failure, the last four are what the exception must hold.
    // Maintenance mode takes precedence over the failure's own kind: in that mode a cancel and a
    // connect timeout both come out as maintenance, while outside it they map to cancelled and
    // timeout.
    void mapsFailures_data() {
        QTest::addColumn<bool>("inMaintenance");
        QTest::addColumn<HttpFailureKind>("kind");
        QTest::addColumn<int>("status");  // 0: no reply
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<NetworkErrorType>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("mappedStatus");       // 0: absent
        QTest::addColumn<QString>("serverMessage");  // null: absent

        using K = HttpFailureKind;
        using T = NetworkErrorType;
        const QByteArray json = "application/json; charset=utf-8";
        QTest::newRow("503 with Message")
            << false << K::badResponse << 503 << QByteArray(R"({"Message":"升级中"})") << json
            << T::maintenance << "升级中" << 503 << "升级中";
        QTest::newRow("503 with a text page")
            << false << K::badResponse << 503 << QByteArray("<h1>down</h1>")
            << QByteArray("text/html") << T::maintenance << "<h1>down</h1>" << 503
            << "<h1>down</h1>";
        // Message counts when it is a string. With the number 3 there is no server text, so the
        // stock maintenance wording steps in and the server message stays absent.
        QTest::newRow("503 with a non-text Message")
            << false << K::badResponse << 503 << QByteArray(R"({"Message":3})") << json
            << T::maintenance << "服务器维护中" << 503 << QString();
        QTest::newRow("503 with a list")
            << false << K::badResponse << 503 << QByteArray("[1]") << json << T::maintenance
            << "服务器维护中" << 503 << QString();
        // Empty text is a message in its own right, so the stock wording of the two rows above
        // does not step in. The "" cell becomes an empty but non-null QString, which the check in
        // mapsFailures tells apart from QString().
        QTest::newRow("503 with an empty text")
            << false << K::badResponse << 503 << QByteArray() << QByteArray("text/plain")
            << T::maintenance << "" << 503 << "";
        // No reply arrived, yet the exception carries 503: maintenance mode supplies the status
        // itself. The server message stays absent, as no server said anything.
        QTest::newRow("refused in maintenance mode")
            << true << K::cancel << 0 << QByteArray() << QByteArray() << T::maintenance
            << "服务器维护中" << 503 << QString();
        QTest::newRow("timeout in maintenance mode")
            << true << K::connectTimeout << 0 << QByteArray() << QByteArray() << T::maintenance
            << "服务器维护中" << 503 << QString();
        // A real reply wins over the supplied 503: its status and text pass through, and the mode
        // decides just the type. The plain 502 row further down has the same status and maps to
        // requestFailed.
        QTest::newRow("502 in maintenance mode keeps its status")
            << true << K::badResponse << 502 << QByteArray("busy") << QByteArray() << T::maintenance
            << "busy" << 502 << "busy";
        // The wording for a 401 is fixed. The body "no" reaches neither the message nor the server
        // message, unlike the body of a 503.
        QTest::newRow("401") << false << K::badResponse << 401 << QByteArray("no") << QByteArray()
                             << T::invalidCredentials << "认证失败：用户名或密码错误" << 401
                             << QString();
        QTest::newRow("403") << false << K::badResponse << 403 << QByteArray() << QByteArray()
                             << T::permissionDenied << "权限不足" << 403 << QString();
        // The three timeout kinds collapse into one type and one text. Which phase ran out can
        // still be read from the detail, which names the original kind.
        for (K k : {K::connectTimeout, K::sendTimeout, K::receiveTimeout}) {
            QTest::newRow(qPrintable(httpFailureKindName(k)))
                << false << k << 0 << QByteArray() << QByteArray() << T::timeout
                << "连接超时，请检查网络" << 0 << QString();
        }
        QTest::newRow("connection error")
            << false << K::connectionError << 0 << QByteArray() << QByteArray()
            << T::networkUnavailable << "无法连接服务器" << 0 << QString();
        QTest::newRow("cancel") << false << K::cancel << 0 << QByteArray() << QByteArray()
                                << T::cancelled << "请求被取消" << 0 << QString();
        // This row and the two after it have no wording of their own, so the HTTP client's message
        // is appended to a fixed prefix. "client says" is the message that mapsFailures puts into
        // each failure.
        QTest::newRow("502") << false << K::badResponse << 502 << QByteArray() << QByteArray()
                             << T::requestFailed << "请求失败：client says" << 502 << QString();
        QTest::newRow("bad certificate")
            << false << K::badCertificate << 0 << QByteArray() << QByteArray() << T::requestFailed
            << "请求失败：client says" << 0 << QString();
        QTest::newRow("other") << false << K::other << 0 << QByteArray() << QByteArray()
                               << T::requestFailed << "请求失败：client says" << 0 << QString();
    }
    void mapsFailures() {
        QFETCH(bool, inMaintenance);
        QFETCH(HttpFailureKind, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(NetworkErrorType, type);
        QFETCH(QString, message);
        QFETCH(int, mappedStatus);
        QFETCH(QString, serverMessage);

        EmbyApi api(QStringLiteral("https://media.example.com"));
        api.inMaintenance = inMaintenance;
        std::optional<ApiResponse> response;
        // A status of 0 leaves the response empty, so the mapping sees a failure without a reply
        // and not a reply whose status is 0.
        if (status)
            response = reply(status, body, contentType);
        const ApiException e =
            api.handleError(failureOf(kind, response, QStringLiteral("client says")));
        QCOMPARE(e.type(), type);
        QCOMPARE(e.message(), message);
        // The table's 0 and null QString turn into nullopt here. The test for the server message
        // has to be isNull and not isEmpty, because the empty-text row expects a message that is
        // present and empty.
        QCOMPARE(e.statusCode(), mappedStatus ? std::optional<int>(mappedStatus) : std::nullopt);
        QCOMPARE(e.serverMessage(),
                 serverMessage.isNull() ? std::nullopt : std::optional<QString>(serverMessage));
        // The detail keeps the original kind even where the type hides it: a cancel in maintenance
        // mode maps to maintenance, but its detail still names the cancel.
        QVERIFY(e.detail().startsWith("HttpFailure(type=" + httpFailureKindName(kind)));
    }

    // An absent message and an absent status are printed as the word null, while an absent reply
    // leaves the response part blank.
    void aFailureWithoutMessageSaysNull() {
        EmbyApi api(QStringLiteral("h"));
        const ApiException e = api.handleError(failureOf(HttpFailureKind::other));
        QCOMPARE(e.message(), QStringLiteral("请求失败：null"));
        QCOMPARE(e.detail(), QStringLiteral("HttpFailure(type=other, statusCode=null, "
                                            "message=null, response=)"));
    }

    void theDetailIsCutAndMasked() {
        const QString host =
            QStringLiteral("https://media.example.com:8920/emby/Items?api_key=abc123");
        // The URL opens the body, well inside the first 500 characters, so its host and key can be
        // missing from the detail through masking alone and not through the cut. The 600 filler
        // characters make sure that the cut happens as well.
        QString body = host + QStringLiteral(" ") + QString(600, QLatin1Char('x'));
        const HttpFailure f =
            failureOf(HttpFailureKind::badResponse, reply(502, body.toUtf8(), "text/plain"),
                      QStringLiteral("The server replied with status 502."));
        const QString detail = EmbyApiHost::buildErrorDetail(f);
        QVERIFY2(!detail.contains("media.example.com"), qPrintable(detail));
        QVERIFY(!detail.contains("abc123"));
        QVERIFY(
            detail.startsWith("HttpFailure(type=badResponse, statusCode=502, "
                              "message=The server replied with status 502., response="));
        QVERIFY(detail.endsWith("xxx...)"));

        // The cut is at 500 characters of the masked body.
        const HttpFailure plain =
            failureOf(HttpFailureKind::badResponse, reply(500, QByteArray(600, 'y'), "text/plain"));
        const QString cut = EmbyApiHost::buildErrorDetail(plain);
        QCOMPARE(cut, QStringLiteral("HttpFailure(type=badResponse, statusCode=500, message=null, "
                                     "response=") +
                          QString(500, QLatin1Char('y')) + QStringLiteral("...)"));
        // Exactly 500 characters is the longest body shown whole, without dots. At 600, as above,
        // the first 500 remain and "..." follows.
        const HttpFailure exact =
            failureOf(HttpFailureKind::badResponse, reply(500, QByteArray(500, 'y'), "text/plain"));
        QVERIFY(EmbyApiHost::buildErrorDetail(exact).endsWith(QString(500, 'y') + ")"));
    }

    // The body is masked before it is cut: a secret that the cut would halve
    // is gone whole, whatever its form.
    void aSecretAtTheCutIsMaskedWhole_data() {
        QTest::addColumn<QString>("secret");
        QTest::newRow("json member") << "{\"AccessToken\":\"ZqSecretValue0123456789\"}";
        QTest::newRow("token field") << "Token=\"ZqSecretValue0123456789\"";
        QTest::newRow("query") << "/emby/Items?api_key=ZqSecretValue0123456789&x=1";
        QTest::newRow("encoded") << "%22Pw%22%3A%22ZqSecretValue0123456789%22";
    }
    void aSecretAtTheCutIsMaskedWhole() {
        QFETCH(QString, secret);
        // Slides the secret across the cut. In the JSON row the value starts 17 characters after
        // the filler: with before = 470 it begins at index 487, so cutting the raw text at 500
        // would leave its first 13 characters, and from before = 483 it lies beyond the cut.
        // Thirty positions serve all four forms without an offset for each.
        for (int before = 470; before < 500; ++before) {
            const QString body = QString(before, QLatin1Char('x')) + QLatin1Char(' ') + secret;
            const HttpFailure f =
                failureOf(HttpFailureKind::badResponse, reply(500, body.toUtf8(), "text/plain"));
            const QString detail = EmbyApiHost::buildErrorDetail(f);
            // Looks for the start of the value, since a halved secret would no longer match the
            // whole of it.
            QVERIFY2(!detail.contains(QLatin1String("ZqSe")), qPrintable(detail));
        }
    }

    // The carriage return and the line feed are each replaced by a space of their own, hence the
    // two spaces in the expected text.
    void theDetailIsOneLine() {
        const HttpFailure f = failureOf(HttpFailureKind::badResponse,
                                        reply(500, "line one\r\nline two", "text/plain"));
        QCOMPARE(EmbyApiHost::buildErrorDetail(f),
                 QStringLiteral("HttpFailure(type=badResponse, statusCode=500, message=null, "
                                "response=line one  line two)"));
    }

    void aJsonBodyShowsAsItsText() {
        const HttpFailure f = failureOf(HttpFailureKind::badResponse,
                                        reply(500, R"({"a":[1,2]})", "application/json"));
        QVERIFY(EmbyApiHost::buildErrorDetail(f).endsWith(R"(response={"a":[1,2]}))"));
    }

    // Null in the expected column means that no message was found, for which mapsFailures shows
    // the stock text. hasReply is a column of its own because a missing reply and an empty text
    // reply give different results: none and "".
    void extracts503Messages_data() {
        QTest::addColumn<bool>("hasReply");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected");  // null: none
        QTest::newRow("no reply") << false << QByteArray() << QByteArray() << QString();
        QTest::newRow("text") << true << QByteArray("维护") << QByteArray("text/plain") << "维护";
        QTest::newRow("empty text") << true << QByteArray() << QByteArray("text/plain") << "";
        QTest::newRow("object with Message")
            << true << QByteArray(R"({"Message":"m"})") << QByteArray("application/json") << "m";
        QTest::newRow("object with a number") << true << QByteArray(R"({"Message":1})")
                                              << QByteArray("application/json") << QString();
        // The member name is matched by case, so "message" is not found here. The sign-in's own
        // reading of a 400 does accept the lower-case form.
        QTest::newRow("object without Message") << true << QByteArray(R"({"message":"m"})")
                                                << QByteArray("application/json") << QString();
        QTest::newRow("list") << true << QByteArray(R"(["m"])") << QByteArray("application/json")
                              << QString();
        QTest::newRow("number") << true << QByteArray("3") << QByteArray("application/json")
                                << QString();
        // A body that is declared as JSON but does not parse is taken as plain text. Valid JSON of
        // the wrong shape, as in the list and number rows, gives no message.
        QTest::newRow("declared JSON but is not")
            << true << QByteArray("oops") << QByteArray("application/json") << "oops";
    }
    void extracts503Messages() {
        QFETCH(bool, hasReply);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        std::optional<ApiResponse> r;
        if (hasReply)
            r = reply(503, body, contentType);
        QCOMPARE(EmbyApiHost::extract503Message(r),
                 expected.isNull() ? std::nullopt : std::optional<QString>(expected));
    }

    // What a screen shows for a refused request: the sign-in's texts
    // ("Login endpoint not found", "check username and password") are for
    // the sign-in only.
    void refusalsAreWordedForTheirRequest_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        const struct {
            const char* request;
            const char* route;
        } others[] = {{"favourite toggle", "/emby/Users/user-1/FavoriteItems/movie-1"},
                      {"progress report", "/emby/Sessions/Playing/Progress"},
                      {"pause command", "/emby/Sessions/tv/Playing/Pause"}};
        // Three requests with two statuses each give six rows. Their expected text differs by the
        // number alone, so a 404 reads "(status code: 404)" whichever request was refused.
        for (const auto& other : others) {
            for (int status : {404, 400}) {
                QTest::addRow("%s, %d", other.request, status)
                    << QString::fromLatin1(other.request) << QString::fromLatin1(other.route)
                    << status
                    << QStringLiteral("Request failed: Server returned an unexpected "
                                      "response (status code: %1)")
                           .arg(status);
            }
        }
        // The same two statuses as above, now answered to a sign-in, where each has a text of its
        // own.
        QTest::newRow("sign-in, 404")
            << "sign-in"
            << "/emby/Users/AuthenticateByName" << 404
            << "Login endpoint not found, please check the server address";
        QTest::newRow("sign-in, 400")
            << "sign-in"
            << "/emby/Users/AuthenticateByName" << 400
            << "Request parameters are incorrect, please check username and password";
    }
    void refusalsAreWordedForTheirRequest() {
        QFETCH(QString, request);
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(QString, shown);
        // Declared before the client and the pending call, so it is destroyed after them and the
        // server outlives both.
        ApiFixture fixture;
        FakeEmbyServer& server = fixture.server;
        // The refusal has to be in place before the request is sent. All four requests are POSTs,
        // so one registration fits each row.
        server.on("POST", route).replyText(status, QStringLiteral("refused"));
        auto api = fixture.client<EmbyApi>();
        auto done = settleVoid(send(*api, request));
        const auto e = done.error<ApiException>();
        // Guards the dereferences below: the pointer-like result is empty if the call succeeded or
        // failed with another exception.
        QVERIFY2(e, qPrintable(done.errorText()));
        QCOMPARE(e->statusCode(), std::optional<int>(status));
        QCOMPARE(localizeError(AppLocalizations::english(), *e), shown);
        // One recorded request shows that a 400 or a 404 is not sent again.
        QCOMPARE(server.requestsTo(route).size(), 1);
    }

    void kindsByName() {
        const QStringList names{"accountDisabled",
                                "badRequest",
                                "badResponse",
                                "badResponseHtml",
                                "cancelled",
                                "endpointNotFound",
                                "invalidCredentials",
                                "maintenance",
                                "networkUnavailable",
                                "permissionDenied",
                                "requestFailed",
                                "serverError",
                                "timeout",
                                "unknown"};
        // Takes each name to its enum value and back, so a name that is known in one direction and
        // missing or spelt differently in the other fails here.
        for (const QString& name : names) {
            const auto type = networkErrorTypeFromName(name);
            QVERIFY2(type, qPrintable(name));
            QCOMPARE(networkErrorTypeName(*type), name);
        }
        // The lookup is by exact case and returns an empty optional for an unknown name, not the
        // kind called unknown.
        QVERIFY(!networkErrorTypeFromName(QStringLiteral("Timeout")));
        const ApiException plain(QStringLiteral("m"));
        // An exception built from a message alone has no type. kind() then substitutes unknown,
        // while type() still shows that none was set; toString prints the substitute, and null for
        // the missing status.
        QCOMPARE(plain.kind(), NetworkErrorType::unknown);
        QVERIFY(!plain.type());
        QCOMPARE(plain.toString(), QStringLiteral("ApiException(unknown, null): m"));
    }
};

// The class has Q_OBJECT inside a .cpp, so the generated moc code is included below, after the
// class definition it needs.
ZIRV_TEST_MAIN(TestApiErrors, zirv_test::Setup::Paths)
#include "tst_api_errors.moc"
