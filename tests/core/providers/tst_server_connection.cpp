/*
 * Drives the login page's connection and the switch between saved servers against local fake HTTP,
 * WebSocket and TLS endpoints. Connecting probes the address, settles its scheme, points the API
 * client at it and opens the session socket if the held sign-in fits that server. Switching goes
 * further and also moves the active id, the source context, the registry, the user state and the
 * saved entry. These must all end up on the same server, so tests take snapshots beforehand and
 * compare each piece after a success, a refusal or a rollback. The fake servers record their
 * requests, which shows where a token was sent.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/api/emby_api.h"
#include "core/cache/auth_storage.h"
#include "core/cache/source_context.h"
#include "core/foundation/ordered_json.h"
#include "core/media_server/media_server.h"
#include "core/providers/app_refresh_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_connection_manager.h"
#include "core/providers/server_notifier.h"
#include "core/providers/server_registry.h"
#include "core/providers/user_notifier.h"
#include "support/fake_auth_routes.h"
#include "support/fake_emby_socket.h"
#include "support/fake_tls_port.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

// A second server: its own id, one account ("bob", "token-b") and its session socket.
struct OtherServer {
    // The socket is attached to this server and declared after it, so it is destroyed first, while
    // the server still exists.
    FakeEmbyServer http;
    FakeEmbySocket socket;

    OtherServer() {
        fake_routes::installSignIn(http,
                                   {FakeAccount{"user-2", "bob", "pw", "token-b", true, true}});
        http.on("GET", "/emby/System/Info/Public")
            .reply(200, {{"ServerName", "Other Emby"}, {"Version", "4.9.1.0"}, {"Id", "b-id"}});
        socket.attachTo(http);
    }
    // Whether any request reached it with `token`.
    bool sawToken(const QString& token) const {
        // Looks at every recorded request, not just the last, so a token sent once during an early
        // probe is still found. Pass a non-empty token: a request without one reads as an empty
        // string and would match.
        for (const RecordedRequest& request : http.requests()) {
            if (fake_routes::tokenOf(request) == token)
                return true;
        }
        return false;
    }
};

QString hostAndPort(quint16 port) {
    return QStringLiteral("127.0.0.1:") + QString::number(port);
}

}  // namespace

// The fixture is rebuilt around each test function. An OtherServer made inside a test is a local,
// so it is gone before cleanup() destroys the fixture and the client that talked to it.
class TestServerConnection : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;

    ServerNotifier& loginPage() { return _f->scope().read(serverProvider); }
    ServerConnectionManager& switcher() {
        return _f->scope().read(serverConnectionManagerProvider);
    }
    ServerRegistryNotifier& registry() { return _f->scope().read(serverRegistryProvider); }

    // Signed in to "a" (the fixture's server) as alice, as start-up leaves it,
    // with "b" (on `other`, or at `bUrl`) saved beside it.
    void signedInToA(const QString& bUrl, bool bSignedIn) {
        // The entry of "a" carries the id its server reports, which lets the held token be matched
        // to that server; "b" starts without one. List, active id, context and sign-in are all in
        // place before the user state is read below.
        _f->saveServers(
            {SignInFixture::entry("a", _f->server.origin(), QStringLiteral("fake-server-id")),
             SignInFixture::entry("b", bUrl)});
        _f->setActive("a");
        _f->context().init("a");
        _f->storeSignIn("a");
        // Without this, "b" is saved but has no sign-in to restore, which is a case of its own
        // when switching.
        if (bSignedIn)
            _f->storeSignIn("b", "token-b", "user-2", "bob", QStringLiteral("true"));
        QVERIFY(_f->user().state().isLoggedIn);
        // The socket opens asynchronously. Waiting here gives each test a settled start, with
        // exactly one session on "a".
        QTRY_COMPARE(_f->socket.openConnections(), 1);
    }

private Q_SLOTS:
    void init() { _f.emplace(); }
    void cleanup() { _f.reset(); }

    // --- the login page's connection -------------------------------------------------

    void theLoginPageConnectsWithoutOpeningASocket() {
        LogCapture log;
        // Watches from before the attempt, so the count of one below also rules out a separate
        // "connecting" state being published on the way.
        QSignalSpy published(&loginPage(), &ServerNotifier::stateChanged);
        QVERIFY(resultOf(loginPage().connectToServer(_f->server.origin())));
        const ServerState& state = loginPage().state();
        QVERIFY(state.isConnected);
        QCOMPARE(state.serverUrl, _f->server.origin());
        QCOMPARE(state.serverName, std::optional<QString>("Fake Emby"));
        QCOMPARE(state.serverVersion, std::optional<QString>("4.8.0.0"));
        QCOMPARE(state.serverId, std::optional<QString>("fake-server-id"));
        QCOMPARE(published.count(), 1);
        // The page's state keeps the address as it was given, while the API client holds the
        // server's url() form; the two are compared with different values for that reason.
        QCOMPARE(_f->api().baseUrl(), _f->server.url());
        QCOMPARE(log.linesContaining("WebSocket 连接跳过：未登录").size(), 1);
        QCOMPARE(_f->socket.handshakes().size(), 0);
        // The public users follow the connection.
        auto& users = _f->scope().read(publicUsersProvider);
        // Makes the provider fetch again, so the result comes from the address just connected to
        // and not from anything it held earlier.
        users.invalidate();
        QTRY_VERIFY(users.state().hasData());
        QCOMPARE(users.state().value->size(), 1);
    }

    void aFailedConnectionIsPublishedAsNotConnected() {
        const QString url = SignInFixture::closedAddress();
        LogCapture log;
        // An unreachable server is reported as false, not as an error of the task. The state still
        // names the address that was tried, with no name, version or id beside it.
        QVERIFY(!resultOf(loginPage().connectToServer(url)));
        QCOMPARE(loginPage().state(),
                 (ServerState{url, std::nullopt, std::nullopt, false, std::nullopt}));
        QCOMPARE(log.linesContaining(QStringLiteral("连接服务器失败: ")).size(), 1);
    }

    void aSuccessfulProbeClearsMaintenance() {
        MaintenanceModeNotifier& maintenance = _f->scope().read(maintenanceModeProvider);
        _f->api().updateServerUrl(_f->server.origin());
        // Maintenance is held in two places, a flag on the API client and the notifier's state.
        // Both are set here and both must be cleared by the one successful connection.
        _f->api().inMaintenance = true;
        maintenance.report(QStringLiteral("Back at 5"));
        QVERIFY(resultOf(loginPage().connectToServer(_f->server.origin())));
        QVERIFY(!maintenance.state().active);
        QVERIFY(!_f->api().inMaintenance);
    }

    // The held token was issued for this very server: the session socket
    // opens with its whole subscription.
    void aMatchingHeldTokenOpensTheFullSession() {
        signedInToA(QStringLiteral("http://b"), false);
        // Drops what the session on "a" has recorded so far, so that the two frames counted below
        // belong to the new connection.
        _f->socket.clearRecords();
        QVERIFY(resultOf(loginPage().connectToServer(_f->server.origin())));
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
        // The listener's own start, then the one with the session feed's timing.
        QTRY_COMPARE(_f->socket.framesOfType("SessionsStart").size(), 2);
        // The quotation marks are part of the match: a frame with "0,15000" would contain 0,1500
        // but not the quoted text.
        QVERIFY(_f->socket.framesOfType("SessionsStart").at(1).contains("\"0,1500\""));
        // The request is sent separately from the socket frames, so it is waited for before
        // lastRequest() is dereferenced.
        QTRY_COMPARE(_f->server.requestsTo("/emby/Sessions/Capabilities").size(), 1);
        QCOMPARE(fake_routes::tokenOf(*_f->server.lastRequest("/emby/Sessions/Capabilities")),
                 QStringLiteral("token-1"));
        QVERIFY(_f->scope().read(webSocketEventHandlerProvider).handler().isListening());
    }

    // The event handler the connection started rebuilds the sign-in state
    // when the server says the user changed.
    void aUserUpdateFromTheServerRebuildsTheSignIn() {
        signedInToA(QStringLiteral("http://b"), false);
        QVERIFY(resultOf(loginPage().connectToServer(_f->server.origin())));
        // Both frames must be out before the event is pushed; otherwise it could arrive before the
        // connection has finished setting up its listeners.
        QTRY_COMPARE(_f->socket.framesOfType("SessionsStart").size(), 2);
        // Changes the name in storage only. The pushed event carries just an id, so "alice b." can
        // reach the user state only if the sign-in is read again from there.
        resultOf(_f->storage().setString(SignInFixture::key("a", "user_name"), "alice b."));
        QSignalSpy changed(&_f->user(), &UserNotifier::stateChanged);
        _f->socket.push("UserUpdated", "{\"Id\": \"user-1\"}");
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(_f->user().state().userName(), QStringLiteral("alice b."));
    }

    void aTokenOfAnotherServerNeverReachesTheNewAddress() {
        signedInToA(QStringLiteral("http://b"), false);
        OtherServer b;
        LogCapture log;
        // This server reports "b-id", while the entry of "a" holds "fake-server-id". The client
        // must move to the new address without the token and user id it held, and with no token
        // left the socket is skipped too.
        QVERIFY(resultOf(loginPage().connectToServer(b.http.origin())));
        QCOMPARE(_f->api().accessToken, std::nullopt);
        QCOMPARE(_f->api().userId, std::nullopt);
        QCOMPARE(_f->api().baseUrl(), b.http.url());
        QCOMPARE(log.linesContaining("WebSocket 连接跳过：未登录").size(), 1);
        QCOMPARE(b.socket.handshakes().size(), 0);
        // Covers the probe as well as the requests after it, so the token must be out of reach
        // before the new address is first contacted.
        QVERIFY(!b.sawToken("token-1"));
        // The stored sign-in of "a" is not the new server's to remove.
        QCOMPARE(_f->stored("a", "access_token"), std::optional<QString>("token-1"));
    }

    // A throw-away client asks: never with the app's device id, never with a token.
    void theProbeIsNotTheAppsClient() {
        signedInToA(QStringLiteral("http://b"), false);
        // Gives the app a known device id to compare with. The API client may still hold an
        // earlier one, so the probe's id is checked against both.
        _f->settings.config().setString("device_id", "device-of-the-app");
        OtherServer b;
        QVERIFY(resultOf(loginPage().connectToServer(b.http.origin())));
        const RecordedRequest asked = *b.http.lastRequest("/emby/System/Info/Public");
        const QString deviceId = asked.authorization().value("DeviceId");
        QVERIFY(!deviceId.isEmpty());
        QVERIFY(deviceId != QStringLiteral("device-of-the-app"));
        QVERIFY(deviceId != _f->api().deviceId());
        // tokenOf() yields an empty string for a request that carries no token.
        QCOMPARE(fake_routes::tokenOf(asked), QString());
    }

    // --- the scheme of an address typed without one ----------------------------------

    void aPlainHttpServerIsReachedOverHttp() {
        const QString typed = hostAndPort(_f->server.port());
        QVERIFY(resultOf(loginPage().connectToServer(typed)));
        QCOMPARE(loginPage().state().serverUrl, QStringLiteral("http://") + typed);
        QCOMPARE(_f->api().baseUrl(), _f->server.url());
        QCOMPARE(_f->server.tlsHandshakes(), 1);
    }

    // Given with its scheme, the address is used as it is.
    void anExplicitHttpsNeverFallsBack() {
        LogCapture log;
        QVERIFY(!resultOf(loginPage().connectToServer(QStringLiteral("https://") +
                                                      hostAndPort(_f->server.port()))));
        // The lower bound proves that https was really attempted. No recorded request and no log
        // line about falling back then show that http was not tried after it.
        QVERIFY(_f->server.tlsHandshakes() >= 1);
        QCOMPARE(_f->server.requestCount(), 0);
        QCOMPARE(log.linesContaining("https 连接失败，改用 http").size(), 0);
    }

    void aClosedPortFailsAfterBothTries() {
        const QString typed = hostAndPort(SignInFixture::closedPort());
        LogCapture log;
        QVERIFY(!resultOf(loginPage().connectToServer(typed)));
        QCOMPARE(log.linesContaining("https 连接失败，改用 http: " + typed).size(), 1);
        // Neither scheme worked, so none is added: the state holds the address exactly as typed.
        QCOMPARE(loginPage().state().serverUrl, typed);
        QVERIFY(!loginPage().state().isConnected);
    }

    // A server that speaks TLS with a certificate the client refuses is not
    // asked again over plain http; the failure is the certificate's.
    void aRefusedCertificateIsNotDowngraded() {
        // The address has no scheme, so a fallback to http would be possible here. A second try
        // would go to the same port and raise the connection count to two.
        FakeTlsPort tls;
        const QString typed = hostAndPort(tls.port());
        LogCapture log;
        QVERIFY(!resultOf(loginPage().connectToServer(typed)));
        QCOMPARE(tls.connectionCount(), 1);
        QCOMPARE(log.linesContaining("https 连接失败，改用 http").size(), 0);
        const QStringList failed = log.linesContaining("连接服务器失败: " + typed);
        // Checked before at(0), which must not be called on an empty list. The reason is looked
        // for in that line because connectToServer() itself returns only false.
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.at(0).contains("badCertificate"), qPrintable(failed.at(0)));
    }

    // --- switching saved servers ----------------------------------------------------------

    void switchingToAnUnreachableServerChangesNothing() {
        // "b" has a stored sign-in, so the unreachable address is the only thing that can stop
        // this switch.
        signedInToA(SignInFixture::closedAddress(), true);
        const std::optional<QString> list = _f->storage().getString("server_configs");
        // The states are copied, not bound by reference; a reference would follow the live state
        // and later compare it with itself.
        const ServerRegistryState registryBefore = registry().state();
        const UserState userBefore = _f->user().state();
        LogCapture log;

        QVERIFY(!resultOf(switcher().switchServer("b")));
        QCOMPARE(log.linesContaining("服务器连接失败: Server b - ").size(), 1);
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("a"));
        QCOMPARE(_f->storage().getString("server_configs"), list);
        QCOMPARE(_f->context().serverId(), QStringLiteral("a"));
        QCOMPARE(registry().state(), registryBefore);
        QCOMPARE(_f->api().baseUrl(), _f->server.url());
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
        QCOMPARE(_f->user().state(), userBefore);
        QCOMPARE(_f->scope().read(activeServerProvider).state().id(), QStringLiteral("a"));
    }

    void aSwitchRestoresTheServersStoredSignIn() {
        // Made before the sign-in, because the saved entry of "b" needs the port this server
        // listens on.
        OtherServer b;
        signedInToA(b.http.origin(), true);
        QVERIFY(resultOf(switcher().switchServer("b")));
        // The user comes from the sign-in stored under "b": nothing in this test enters a
        // password.
        QCOMPARE(_f->user().state().userName(), QStringLiteral("bob"));
        QVERIFY(_f->user().state().isAdmin);
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-b"));
        QCOMPARE(_f->api().baseUrl(), b.http.url());
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("b"));
        QCOMPARE(_f->context().serverId(), QStringLiteral("b"));
        QCOMPARE(registry().state().activeServerIdText(), QStringLiteral("b"));
        QCOMPARE(_f->scope().read(activeServerProvider).state().id(), QStringLiteral("b"));
        // The user state is ready when the switch returns, but the socket connects on its own time
        // and has to be waited for.
        QTRY_COMPARE(b.socket.openConnections(), 1);
        // The entry now holds what the server said about itself.
        const domain::ServerConfig saved =
            _f->scope().read(serverConfigServiceProvider).getAllServers().at(1);
        // The entry was seeded with no server id; the id, name and version here are the answers of
        // the public info route.
        QCOMPARE(saved.serverId, std::optional<QString>("b-id"));
        QCOMPARE(saved.serverName, std::optional<QString>("Other Emby"));
        QCOMPARE(saved.serverVersion, std::optional<QString>("4.9.1.0"));
        QVERIFY(!b.sawToken("token-1"));
    }

    void aRevokedTokenSignsOutAndTheSwitchStillSucceeds() {
        OtherServer b;
        // The probe still succeeds, and only the lookup of the user is refused. The server is
        // therefore reachable, and just the stored token is bad.
        b.http.on("GET", "/emby/Users/{userId}").reply(emby_replies::unauthorized());
        signedInToA(b.http.origin(), true);
        QVERIFY(resultOf(switcher().switchServer("b")));
        QCOMPARE(_f->user().state(), UserState::signedOut());
        // The refused token is removed from storage too, so the next switch to "b" does not send
        // it again. The active id stays on "b": being signed out is a valid end of a switch.
        QCOMPARE(_f->stored("b", "access_token"), std::nullopt);
        QCOMPARE(_f->api().accessToken, std::nullopt);
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("b"));
        QCOMPARE(_f->context().serverId(), QStringLiteral("b"));
        // "a" keeps its own sign-in.
        QCOMPARE(_f->stored("a", "access_token"), std::optional<QString>("token-1"));
    }

    void aSwitchWithoutAStoredSignInSignsOut() {
        OtherServer b;
        signedInToA(b.http.origin(), false);
        QVERIFY(resultOf(switcher().switchServer("b")));
        QVERIFY(!_f->user().state().isLoggedIn);
        QCOMPARE(_f->api().accessToken, std::nullopt);
        // The client held "token-1" when the switch began, so it has to let go of it before
        // sending anything to "b".
        QVERIFY(!b.sawToken("token-1"));
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("b"));
    }

    // A step after the activation fails: the switch is undone as a whole.
    void aFailingLaterStepRollsTheSwitchBack() {
        OtherServer b;
        signedInToA(b.http.origin(), true);
        // Set after the sign-in to "a", so the failure strikes during the switch and not while the
        // starting state is built.
        _f->refreshes->hidePlayedFails = true;
        const std::optional<QString> list = _f->storage().getString("server_configs");
        const ServerRegistryState registryBefore = registry().state();
        const UserState userBefore = _f->user().state();

        QVERIFY(!resultOf(switcher().switchServer("b")));
        // By the time of the failure these had moved to "b", so equality with the snapshots means
        // they were put back, including the stamps and marks inside the list text.
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("a"));
        QCOMPARE(_f->storage().getString("server_configs"), list);
        QCOMPARE(_f->context().serverId(), QStringLiteral("a"));
        QCOMPARE(registry().state(), registryBefore);
        QCOMPARE(_f->scope().read(activeServerProvider).state().id(), QStringLiteral("a"));
        QCOMPARE(_f->api().baseUrl(), _f->server.url());
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
        QCOMPARE(_f->user().state(), userBefore);
        // The session socket is back on "a".
        QTRY_COMPARE(_f->socket.openConnections(), 1);
        QTRY_COMPARE(b.socket.openConnections(), 0);
    }

    // Whichever later step fails, the app is back on "a" as a whole: its
    // address with alice's token and user id, so that the next request
    // reaches "a" as alice, and nothing more reaches "b".
    void aRolledBackSwitchKeepsWorkingAgainstTheFirstServer_data() {
        // "hidePlayed" selects a flag of the fixture, while the other two values are the storage
        // keys whose writes are refused. A new row naming a key needs no further code.
        QTest::addColumn<QString>("failing");
        QTest::newRow("the display preferences cannot be read") << "hidePlayed";
        QTest::newRow("the administrator flag cannot be stored") << "b_is_admin";
        QTest::newRow("the saved entry cannot be updated") << "server_configs";
    }
    void aRolledBackSwitchKeepsWorkingAgainstTheFirstServer() {
        QFETCH(QString, failing);
        OtherServer b;
        signedInToA(b.http.origin(), true);
        if (failing == QLatin1String("hidePlayed"))
            _f->refreshes->hidePlayedFails = true;
        else
            _f->refuseWritesOf(failing);
        // Answers the library request made after the rollback with an empty list, so that it can
        // complete.
        _f->server.on("GET", "/emby/Users/{userId}/Views")
            .reply(200, {{"Items", nlohmann::ordered_json::array()}, {"TotalRecordCount", 0}});
        const UserState userBefore = _f->user().state();

        QVERIFY(!resultOf(switcher().switchServer("b")));
        QCOMPARE(_f->api().baseUrl(), _f->server.url());
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
        QCOMPARE(_f->api().userId, std::optional<QString>("user-1"));
        QCOMPARE(_f->user().state(), userBefore);
        QCOMPARE(_f->context().serverId(), QStringLiteral("a"));

        // The attempt itself has already sent requests to "b", so its count is taken now and must
        // only stay unchanged from here on.
        const qsizetype bSeen = b.http.requests().size();
        resultOf(_f->scope().read(mediaServerProvider).getLibraries());
        // The user id is part of the path, so this one request proves that address, user id and
        // token were all restored together.
        const QList<RecordedRequest> views = _f->server.requestsTo("/emby/Users/user-1/Views");
        QCOMPARE(views.size(), 1);
        QCOMPARE(fake_routes::tokenOf(views.at(0)), QStringLiteral("token-1"));
        QCOMPARE(b.http.requests().size(), bSeen);
        QVERIFY(!b.sawToken("token-1"));
    }

    void theSavedAddressKeepsTheSchemeThatWorked() {
        OtherServer b;
        signedInToA(hostAndPort(b.http.port()), false);
        QVERIFY(resultOf(switcher().switchServer("b")));
        const domain::ServerConfig saved =
            _f->scope().read(serverConfigServiceProvider).getAllServers().at(1);
        QCOMPARE(saved.url, QStringLiteral("http://") + hostAndPort(b.http.port()));
        QCOMPARE(_f->api().baseUrl(), b.http.url());
    }

    void theSwitchProbesWithADeviceIdOfItsOwn() {
        OtherServer b;
        signedInToA(b.http.origin(), false);
        _f->settings.config().setString("device_id", "device-of-the-app");
        QVERIFY(resultOf(switcher().switchServer("b")));
        // The first request to this route is the probe. Later ones may come from the app's own
        // client, so taking the last could check the wrong device id.
        const QString deviceId =
            b.http.requestsTo("/emby/System/Info/Public").at(0).authorization().value("DeviceId");
        QVERIFY(!deviceId.isEmpty());
        QVERIFY(deviceId != QStringLiteral("device-of-the-app"));
        QVERIFY(deviceId != _f->api().deviceId());
    }

    void switchingToAnIdThatIsNotSavedThrows() {
        signedInToA(QStringLiteral("http://b"), false);
        // An unknown id ends the task with ServerConfigError, unlike an unreachable server, which
        // gives false. settle() keeps that error for inspection.
        auto switching = settle(switcher().switchServer("nope"));
        QCOMPARE(switching.error<ServerConfigError>()->text(), QStringLiteral("服务器不存在"));
    }
};

ZIRV_TEST_MAIN(TestServerConnection, zirv_test::Setup::PathsAndLogger)
#include "tst_server_connection.moc"
