/*
 * Runs UserNotifier through the restore at start, sign-in, sign-out and the restore of one server,
 * against a fake HTTP server and a fake session socket. A test typically prepares saved servers,
 * the active id and the stored keys, and then calls user(), whose first read builds the notifier
 * and restores the stored sign-in at once. The token check and the socket connection follow later
 * in the event loop, which is why they are waited for with QTRY macros. The checks compare the
 * notifier's state with the API client's credentials, the stored keys and the socket, which have
 * to agree.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/cache/auth_storage.h"
#include "core/cache/source_context.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/user_notifier.h"
#include "core/providers/websocket_providers.h"
#include "core/websocket/websocket_manager.h"
#include "support/fake_auth_routes.h"
#include "support/fake_emby_socket.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

// Turns the reply text of a data row into the fake server's answer. A text other than the three
// statuses gives a dropped connection, which is how the row "none" gets no reply; a mistyped
// status would land there too.
FakeReply replyOf(const QString& name) {
    if (name == u"401")
        return emby_replies::unauthorized();
    if (name == u"403")
        return FakeReply::text(403, QStringLiteral("Forbidden"));
    if (name == u"500")
        return FakeReply::text(500, QStringLiteral("Internal Server Error"));
    return FakeReply::dropped();
}

}  // namespace

class TestUserNotifier : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;

    // Lists which of the four sign-in keys are present for a server. The result keeps the loop's
    // order, so allFour() has to name the fields in that same order for the two lists to compare
    // equal; an empty list means the sign-in is gone from storage.
    QStringList signInKeysOf(const QString& id) {
        QStringList present;
        for (const char* field : {"access_token", "user_id", "user_name", "is_admin"}) {
            if (_f->stored(id, field))
                present << QString::fromLatin1(field);
        }
        return present;
    }
    QStringList allFour() { return {"access_token", "user_id", "user_name", "is_admin"}; }

private Q_SLOTS:
    void init() { _f.emplace(); }
    void cleanup() { _f.reset(); }

    // --- the restore at start ----------------------------------------------------

    // The root view reads the state before anything was sent: no login page
    // shows for a stored sign-in.
    void aStoredSignInIsSignedInBeforeAnyRequest() {
        _f->signedInAtStart();
        UserNotifier& user = _f->user();
        QVERIFY(user.state().isLoggedIn);
        QCOMPARE(user.state().userId(), QStringLiteral("user-1"));
        QCOMPARE(user.state().userName(), QStringLiteral("alice"));
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
        QCOMPARE(_f->api().baseUrl(), _f->server.url());
        // Checked before control returns to the event loop; the QTRY lines below then let the
        // background check and the socket run.
        QCOMPARE(_f->server.requestCount(), 0);
        // The check runs after; the server knows the token.
        QTRY_COMPARE(_f->server.requestsTo("/emby/Users/user-1").size(), 1);
        QTRY_COMPARE(_f->socket.openConnections(), 1);
        QVERIFY(user.state().isLoggedIn);
    }

    // A session socket that connects again after it was lost asks once
    // whether the token still holds: the server may have been away, and may
    // have revoked it meanwhile.
    void aSocketBackAfterALossChecksTheTokenOnce_data() {
        QTest::addColumn<bool>("revoked");
        QTest::newRow("the token kept") << false;
        QTest::newRow("the token revoked") << true;
    }
    void aSocketBackAfterALossChecksTheTokenOnce() {
        QFETCH(bool, revoked);
        _f->signedInAtStart();
        UserNotifier& user = _f->user();
        QSignalSpy posted(&_f->scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        QTRY_COMPARE(_f->server.requestsTo("/emby/Users/user-1").size(), 1);
        // Both the check and the connection must be done before the counting starts, or a late
        // first request would be taken for a repeated one.
        QTRY_COMPARE(_f->socket.openConnections(), 1);
        // The first connection of a session whose token was just answered asks nothing.
        QTest::qWait(20);
        QCOMPARE(_f->server.requestsTo("/emby/Users/user-1").size(), 1);

        if (revoked)
            _f->server.revokeToken(QStringLiteral("token-1"));
        _f->socket.abortAll();
        // Reconnecting waits on the fixture's clock, so each round moves it to the next timer and
        // then gives the real event loop 20 ms for the handshake. It ends once a connection is
        // open, or after 50 rounds, about one second.
        for (int i = 0; i < 50 && _f->socket.openConnections() == 0; ++i) {
            _f->clock.advanceToNextTimer();
            QTest::qWait(20);
        }
        QTRY_COMPARE(_f->socket.openConnections(), 1);
        QTRY_COMPARE(_f->server.requestsTo("/emby/Users/user-1").size(), 2);
        QTRY_COMPARE(user.state().isLoggedIn, !revoked);
        QCOMPARE(posted.count(QList<QVariant>{QStringLiteral("authExpired")}), revoked ? 1 : 0);
        QCOMPARE(_f->stored("a", "access_token").has_value(), !revoked);
        // Gives a further check time to show itself; the total has to stay at one request from the
        // start and one from the reconnect.
        QTest::qWait(20);
        QCOMPARE(_f->server.requestsTo("/emby/Users/user-1").size(), 2);
    }

    void theStoredAdministratorFlag_data() {
        QTest::addColumn<QString>("stored");  // "-" for none
        QTest::addColumn<bool>("isAdmin");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("missing") << "-" << false;
    }
    // The state is looked at right after the build, before the server has answered, so the flag
    // comes from storage. The exact text "true" makes an administrator; "yes" and an absent key
    // both give false.
    void theStoredAdministratorFlag() {
        QFETCH(QString, stored);
        QFETCH(bool, isAdmin);
        _f->saveServers({SignInFixture::entry("a", _f->server.origin())});
        _f->setActive("a");
        _f->storeSignIn("a", "token-1", "user-1", "alice",
                        stored == u"-" ? std::nullopt : std::optional<QString>(stored));
        QCOMPARE(_f->user().state().isAdmin, isAdmin);
    }

    void whatTheRestoreAtStartNeeds_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("an active id") << "active";
        QTest::newRow("a user id") << "user";
        QTest::newRow("the saved entry") << "entry";
    }
    // Each row takes away one of the things the restore needs, while the access token is stored in
    // all three; a token alone must not sign anybody in or cause a request.
    void whatTheRestoreAtStartNeeds() {
        QFETCH(QString, missing);
        _f->saveServers(
            {SignInFixture::entry(missing == u"entry" ? "other" : "a", _f->server.origin())});
        if (missing != u"active")
            _f->setActive("a");
        _f->storeSignIn("a");
        if (missing == u"user")
            resultOf(_f->storage().remove(SignInFixture::key("a", "user_id")));
        QVERIFY(!_f->user().state().isLoggedIn);
        // The stored keys stay for a later restore.
        QCOMPARE(_f->stored("a", "access_token"), std::optional<QString>("token-1"));
        QCOMPARE(_f->server.requestCount(), 0);
    }

    void aRefusedTokenSignsOutInTheBackground_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("401") << "401";
        QTest::newRow("403") << "403";
    }
    // The stored sign-in counts until the reply arrives; then the state, the client's credentials
    // and the four keys go together and one "authExpired" notice is posted. A 403 has to be
    // treated like a 401 here.
    void aRefusedTokenSignsOutInTheBackground() {
        QFETCH(QString, reply);
        _f->signedInAtStart();
        _f->server.on("GET", "/emby/Users/{userId}").reply(replyOf(reply));
        NetworkErrorNotifier& errors = _f->scope().read(networkErrorProvider);
        QSignalSpy posted(&errors, &NetworkErrorNotifier::posted);
        UserNotifier& user = _f->user();
        QVERIFY(user.state().isLoggedIn);

        QTRY_VERIFY(!user.state().isLoggedIn);
        QCOMPARE(user.state(), UserState::signedOut());
        QCOMPARE(posted.count(), 1);
        QCOMPARE(posted.at(0).at(0).toString(), QStringLiteral("authExpired"));
        QCOMPARE(signInKeysOf("a"), QStringList());
        QCOMPARE(_f->api().accessToken, std::nullopt);
        QCOMPARE(_f->api().userId, std::nullopt);
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("a"));
    }

    // No answer is not a refusal: unlike with 401 or 403, the session, the client's token and the
    // four keys stay, and no notice is posted.
    void aServerThatIsDownChangesNothing() {
        _f->saveServers({SignInFixture::entry("a", SignInFixture::closedAddress())});
        _f->setActive("a");
        _f->storeSignIn("a");
        NetworkErrorNotifier& errors = _f->scope().read(networkErrorProvider);
        QSignalSpy posted(&errors, &NetworkErrorNotifier::posted);
        // Has to capture before user() starts the check, because the logged line is how the test
        // knows that the attempt is over.
        LogCapture log;
        UserNotifier& user = _f->user();
        // The check ends without a reply.
        QTRY_VERIFY(!log.linesContaining("请求不可重试: /Users/user-1").isEmpty());
        // Lets anything queued behind that log line run, so a wrong sign-out would show in the
        // checks that follow.
        QCoreApplication::processEvents();
        QVERIFY(user.state().isLoggedIn);
        QCOMPARE(posted.count(), 0);
        QCOMPARE(signInKeysOf("a"), allFour());
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
    }

    // The refusal arrives after a newer sign-in has begun: it was about the
    // old session's token and is ignored.
    void aRefusalAfterANewerSignInIsIgnored() {
        _f->signedInAtStart();
        // Lives outside the handler, which returns at once, so that the login started there can
        // run on and be waited for.
        std::optional<PendingTask<bool>> newer;
        // The handler runs while the old session's check is waiting for its answer. Starting
        // login() before returning the 401 fixes the order: the newer sign-in has begun by the
        // time the refusal reaches the client.
        _f->server.on("GET", "/emby/Users/{userId}").handle([this, &newer](const RecordedRequest&) {
            newer.emplace(_f->user().login("alice", "secret"));
            return emby_replies::unauthorized();
        });
        NetworkErrorNotifier& errors = _f->scope().read(networkErrorProvider);
        QSignalSpy posted(&errors, &NetworkErrorNotifier::posted);
        LogCapture log;
        UserNotifier& user = _f->user();

        QTRY_VERIFY(newer.has_value());
        QVERIFY(newer->wait());
        QVERIFY2(!newer->failed(), qPrintable(newer->errorText()));
        // The log line shows that the refusal was processed and dropped; without it the checks
        // below could pass just because the reply had not arrived.
        QTRY_COMPARE(log.linesContaining("后台验证结果已过期，忽略（serverId=a）").size(), 1);
        QVERIFY(user.state().isLoggedIn);
        QCOMPARE(posted.count(), 0);
        QCOMPARE(signInKeysOf("a"), allFour());
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
    }

    // The session socket connects to the saved entry's own local address;
    // the address settings an older import left are not read.
    void theWebSocketUsesTheSavedEntrysLocalAddress() {
        FakeEmbySocket local;
        FakeEmbySocket stale;
        QVERIFY(local.listen());
        QVERIFY(stale.listen());
        // Both old settings point at a socket that really listens, so using either one would show
        // up as a handshake on stale.
        _f->settings.config().setString("server_local_url", stale.address());
        _f->settings.config().setString("server_remote_url", stale.address());
        domain::ServerConfig a = SignInFixture::entry("a", _f->server.origin());
        a.localAddress = local.address();
        _f->saveServers({a});
        _f->setActive("a");
        _f->storeSignIn("a");

        QVERIFY(_f->user().state().isLoggedIn);
        QTRY_COMPARE(local.openConnections(), 1);
        QCOMPARE(stale.handshakes().size(), 0);
        QCOMPARE(_f->socket.handshakes().size(), 0);
        QVERIFY(local.handshakes().at(0).query().contains("api_key=token-1"));
    }

    // --- signing in ------------------------------------------------------------------

    void aSignInWritesTheFourKeysInOrder() {
        _f->saveServers({SignInFixture::entry("a", _f->server.origin())});
        _f->setActive("a");
        _f->api().updateServerUrl(_f->server.origin());
        // Recording starts after the setup, so the list compared below holds what login() wrote
        // and not the saved server or the active id.
        _f->noteWrites();
        UserNotifier& user = _f->user();
        QSignalSpy changes(&user, &UserNotifier::stateChanged);

        QVERIFY(resultOf(user.login("alice", "secret")));
        // The order matters elsewhere too: aFailedKeyWriteKeepsThePreviousSession() refuses the
        // third key and so covers a failure that comes after the first two.
        QCOMPARE(_f->writtenKeys(),
                 (QStringList{"server_auth_a_access_token", "server_auth_a_user_id",
                              "server_auth_a_user_name", "server_auth_a_is_admin"}));
        QCOMPARE(_f->stored("a", "is_admin"), std::optional<QString>("false"));
        QCOMPARE(user.state(),
                 UserState::signedIn(api::ServerUser{"user-1", "alice", false}, false));
        // Loading, then signed in.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(_f->refreshes->calls, (QStringList{"home", "hidePlayed"}));
        QTRY_COMPARE(_f->socket.openConnections(), 1);
    }

    void aSignInClearsMaintenance() {
        _f->saveServers({SignInFixture::entry("a", _f->server.origin())});
        _f->setActive("a");
        _f->api().updateServerUrl(_f->server.origin());
        MaintenanceModeNotifier& maintenance = _f->scope().read(maintenanceModeProvider);
        maintenance.report(QStringLiteral("Back at 5"));
        QVERIFY(resultOf(_f->user().login("alice", "secret")));
        QVERIFY(!maintenance.state().active);
        QVERIFY(!_f->api().inMaintenance);
    }

    void aSignInWithoutAnActiveServerStoresNothing() {
        _f->api().updateServerUrl(_f->server.origin());
        QVERIFY(resultOf(_f->user().login("alice", "secret")));
        QVERIFY(_f->user().state().isLoggedIn);
        // The key names contain the server id, as in server_auth_a_user_id, so without an active
        // server there is no name to store under. The restart shows it: the user who was signed in
        // a moment ago is not restored.
        QVERIFY(!_f->restart().read(userProvider).state().isLoggedIn);
    }

    // A key that cannot be written leaves the signed-in session before it
    // untouched: its state, its client credentials and its stored keys.
    void aFailedKeyWriteKeepsThePreviousSession() {
        _f->signedInAtStart();
        UserNotifier& user = _f->user();
        const UserState before = user.state();
        QVERIFY(before.isLoggedIn);
        // user_name is written after access_token and user_id, so the failure comes in the middle.
        // The stored values must still read token-1, user-1 and alice afterwards, and not a mix
        // with bob's.
        _f->refuseWritesOf("_user_name");
        // The server accepts bob with a new id and token, so the refused write is what makes the
        // login fail, and a leftover of the new session would be visible by its values.
        _f->server.on("POST", "/emby/Users/AuthenticateByName")
            .reply(200, {{"User", fake_routes::userDto(FakeAccount{"user-2", "bob"})},
                         {"AccessToken", "token-2"},
                         {"ServerId", "fake-server-id"}});

        auto signingIn = settle(user.login("bob", "pw"));
        QVERIFY(signingIn.failed());
        QCOMPARE(user.state(), before);
        QVERIFY(!user.state().isLoading);
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
        QCOMPARE(_f->api().userId, std::optional<QString>("user-1"));
        QCOMPARE(_f->stored("a", "access_token"), std::optional<QString>("token-1"));
        QCOMPARE(_f->stored("a", "user_id"), std::optional<QString>("user-1"));
        QCOMPARE(_f->stored("a", "user_name"), std::optional<QString>("alice"));
    }

    void aRefusedSignInKeepsThePreviousState() {
        _f->signedInAtStart();
        UserNotifier& user = _f->user();
        const UserState before = user.state();
        LogCapture log;
        auto signingIn = settle(user.login("alice", "wrong"));
        // A wrong password is reported to the caller as invalidCredentials; it says nothing about
        // the token of the session already running, which stays.
        QCOMPARE(signingIn.error<ApiException>()->kind(), NetworkErrorType::invalidCredentials);
        QCOMPARE(user.state(), before);
        QCOMPARE(_f->api().accessToken, std::optional<QString>("token-1"));
        QCOMPARE(log.linesContaining("Login failed: alice").size(), 1);
    }

    // --- signing out -------------------------------------------------------------------

    void signingOutWithTheServerDownStillRemovesTheKeys() {
        _f->saveServers({SignInFixture::entry("a", SignInFixture::closedAddress())});
        _f->setActive("a");
        _f->storeSignIn("a");
        UserNotifier& user = _f->user();
        QVERIFY(user.state().isLoggedIn);
        resultOf(user.logout());
        QCOMPARE(user.state(), UserState::signedOut());
        QCOMPARE(signInKeysOf("a"), QStringList());
        QCOMPARE(_f->api().accessToken, std::nullopt);
        // The address stays for the login page.
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("a"));
    }

    void endingTheLocalSessionKeepsTheKeys() {
        _f->signedInAtStart();
        UserNotifier& user = _f->user();
        // Unlike logout(), this clears the state and the client's token but leaves storage alone,
        // which is what makes the restore below possible.
        resultOf(user.clearSession());
        QVERIFY(!user.state().isLoggedIn);
        QCOMPARE(_f->api().accessToken, std::nullopt);
        QCOMPARE(signInKeysOf("a"), allFour());
        // The next build signs the same user in again.
        _f->scope().invalidate(userProvider);
        QVERIFY(user.state().isLoggedIn);
    }

    // --- restoring one server's sign-in ------------------------------------------------

    void restoringAStoredSignIn_data() {
        QTest::addColumn<QString>("reply");  // "200": the fake account's own answer
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("keysKept");
        QTest::addColumn<QString>("userName");  // "" when not signed in
        QTest::newRow("200") << "200" << true << true << "alice";
        QTest::newRow("401") << "401" << false << false << "";
        QTest::newRow("403") << "403" << false << false << "";
        QTest::newRow("500") << "500" << true << true << "stored alice";
        QTest::newRow("no reply") << "none" << true << true << "stored alice";
    }
    // A refusal (401, 403) removes the keys and gives false; a server error or a lost reply tells
    // nothing about the token, so the session goes ahead with the stored values. For "500" that
    // means true, the name "stored alice" and an administrator from the stored "true".
    void restoringAStoredSignIn() {
        QFETCH(QString, reply);
        QFETCH(bool, result);
        QFETCH(bool, keysKept);
        QFETCH(QString, userName);
        _f->saveServers({SignInFixture::entry("b", _f->server.origin())});
        // The stored name and flag differ from the server's "alice" and false, so the resulting
        // state tells which source was used.
        _f->storeSignIn("b", "token-1", "user-1", "stored alice", QStringLiteral("true"));
        if (reply != u"200")
            _f->server.on("GET", "/emby/Users/{userId}").reply(replyOf(reply));
        UserNotifier& user = _f->user();
        QVERIFY(!user.state().isLoggedIn);

        QCOMPARE(resultOf(user.restoreAuth("b", _f->server.origin())), result);
        QCOMPARE(user.state().isLoggedIn, result);
        QCOMPARE(user.state().userName(), userName);
        QCOMPARE(signInKeysOf("b"), keysKept ? allFour() : QStringList());
        QCOMPARE(_f->api().accessToken.has_value(), keysKept);
        QCOMPARE(_f->context().serverId(), result ? QStringLiteral("b") : QString());
        if (result) {
            // The server's own flag where it answered, else the stored one.
            QCOMPARE(user.state().isAdmin, reply != u"200");
            // The server's answer is also written back: on "200" the stored "true" becomes
            // "false".
            QCOMPARE(_f->stored("b", "is_admin"),
                     std::optional<QString>(reply == u"200" ? "false" : "true"));
            QTRY_COMPARE(_f->socket.openConnections(), 1);
        }
    }

    // A home refresh that fails is logged; the session still gets its socket.
    void aFailingHomeRefreshStillConnectsTheWebSocket() {
        _f->saveServers({SignInFixture::entry("b", _f->server.origin())});
        _f->storeSignIn("b");
        _f->refreshes->homeFails = true;
        LogCapture log;
        // The failure of the home refresh stays inside: restoreAuth() still gives true and goes on
        // to the hidePlayed refresh.
        QVERIFY(resultOf(_f->user().restoreAuth("b", _f->server.origin())));
        QCOMPARE(log.linesContaining("登录后刷新首页数据失败").size(), 1);
        QCOMPARE(_f->refreshes->calls, (QStringList{"home", "hidePlayed"}));
        QCOMPARE(_f->scope().read(webSocketManagerProvider).state(),
                 websocket::ConnectionState::connected);
        QTRY_COMPARE(_f->socket.openConnections(), 1);
    }

    void restoringWithoutStoredCredentialsIsFalse() {
        LogCapture log;
        // With no keys stored for "b" the restore ends before anything is sent, so the fake server
        // sees no request.
        QVERIFY(!resultOf(_f->user().restoreAuth("b", _f->server.origin())));
        QCOMPARE(log.linesContaining("Restore auth: no stored credentials").size(), 1);
        QCOMPARE(_f->server.requestCount(), 0);
    }
};

ZIRV_TEST_MAIN(TestUserNotifier, zirv_test::Setup::PathsAndLogger)
#include "tst_user_notifier.moc"
