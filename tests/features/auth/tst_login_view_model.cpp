/*
 * Drives the login page's view model without a window, from the server address through the user
 * list to the sign-in, and then through backups and received documents. Each test gets a fresh
 * fixture with a fake server, storage and settings, and checks both what the page reports and what
 * was sent or stored. Step 0 is the address, step 1 the public users and step 2 the sign-in form.
 * Most calls are waited for at once with resultOf; where a test has to act while a call is still
 * running, it uses startVoid and waits later.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/cache/auth_storage.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_config_service.h"
#include "core/providers/shell_notifiers.h"
#include "core/providers/user_notifier.h"
#include "core/sync/sync_payload.h"
#include "features/auth/login_view_model.h"
#include "features/auth/quick_server_select_view_model.h"
#include "support/fake_auth_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;

// An account with an empty password. Listed after a default FakeAccount, which is alice, it is row
// 1 of the public users.
const FakeAccount kBen{QStringLiteral("user-2"),
                       QStringLiteral("ben"),
                       QString(),
                       QStringLiteral("token-2"),
                       false,
                       false};

// A file that cannot be opened gives an empty array, so a file that is absent both before and
// after an action compares as unchanged.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The fixture is rebuilt for each test and each data row, while the temporary directory and the
// backup counter last as long as the object. Backup files of different tests therefore share one
// directory and need different names.
class TestLoginViewModel : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    QTemporaryDir _files;

    // Pages made one after the other in a test share the fixture's scope, so a second page finds
    // the servers that the first one saved.
    std::unique_ptr<LoginViewModel> page() { return std::make_unique<LoginViewModel>(_f->scope()); }
    // Counts the probes that reached the server. A connect call that is turned away as busy adds
    // none.
    int probes() const { return int(_f->server.requestsTo("/emby/System/Info/Public").size()); }
    int signIns() const {
        return int(_f->server.requestsTo("/emby/Users/AuthenticateByName").size());
    }
    QList<domain::ServerConfig> saved() {
        return _f->scope().read(serverConfigsProvider).servers();
    }
    // Connected to the fake server, at step 1 with its users.
    std::unique_ptr<LoginViewModel> atTheUsers() {
        // The step reached depends on the server's user list: a test that makes the list empty or
        // lets it fail gets a page at step 2 from here.
        auto vm = page();
        vm->setServerAddress(_f->server.origin());
        resultOf(vm->connectToServer());
        return vm;
    }
    QString backupFile(const Json& doc) {
        // The counter goes up before it is used, so the first file is backup-1.json and the second
        // backup-2.json.
        const QString path = _files.filePath(QStringLiteral("backup-%1.json").arg(++_backups));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(doc.dump(2)));
        return path;
    }
    // A document naming the fake server as "a", with alice's sign-in.
    Json backupDocument(bool withActive) {
        // withActive changes activeServerId only, to "a" or to null; the server entry and the
        // token are there either way. The server id is the one that the fake server reports about
        // itself.
        return Json{
            {"version", 1},
            {"createdAt", "2026-03-05T10:11:12.345"},
            {"sourceDeviceId", "device-1"},
            {"activeServerId", withActive ? Json("a") : Json(nullptr)},
            {"serverConfigs", Json::array({SignInFixture::entry("a", _f->server.origin(),
                                                                QStringLiteral("fake-server-id"))
                                               .toJson()})},
            {"authEntries",
             {{"a",
               {{"accessToken", "token-1"},
                {"userId", "user-1"},
                {"userName", "alice"},
                {"isAdmin", false}}}}},
            {"settings", {{"display_theme", "light"}, {"show_poster", true}}}};
    }
    int _backups = 0;

private Q_SLOTS:
    void init() { _f.emplace(); }
    void cleanup() { _f.reset(); }

    // --- step 0 -------------------------------------------------------------------

    void anAddressOfSpacesAsksForOneAndSendsNothing() {
        // The address is trimmed before it is checked, so three spaces count as no address at all.
        auto vm = page();
        vm->setServerAddress(QStringLiteral("   "));
        resultOf(vm->connectToServer());
        QCOMPARE(vm->errorMessage(), QStringLiteral("Please enter server address"));
        QCOMPARE(_f->server.requestCount(), 0);
        QVERIFY(!vm->isLoading());
        QCOMPARE(vm->step(), 0);
    }

    void aClosedPortCannotBeConnected() {
        auto vm = page();
        vm->setServerAddress(SignInFixture::closedAddress());
        resultOf(vm->connectToServer());
        QCOMPARE(vm->errorMessage(),
                 QStringLiteral("Cannot connect to server, please check the address"));
        QCOMPARE(vm->step(), 0);
        QVERIFY(!vm->isLoading());
        // A typed address is saved only after its server has answered, so a failed attempt leaves
        // no entry behind.
        QVERIFY(saved().isEmpty());
    }

    // Only a list with users in it stops at step 1. An empty list and a failed request both lead
    // to the sign-in form, where a name can still be typed, and neither counts as an error of the
    // connection.
    void theUserListDecidesTheStep_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("users");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("cards");
        // With status 200, an empty users column keeps the fixture's own reply, which lists one
        // user; "[]" replaces it with an empty list.
        QTest::newRow("public users") << 200 << QByteArray() << 1 << 1;
        QTest::newRow("none") << 200 << QByteArray("[]") << 2 << 0;
        QTest::newRow("the list fails") << 500 << QByteArray() << 2 << 0;
    }
    void theUserListDecidesTheStep() {
        QFETCH(int, status);
        QFETCH(QByteArray, users);
        QFETCH(int, step);
        QFETCH(int, cards);
        if (status != 200)
            _f->server.on("GET", "/emby/Users/Public").reply(FakeReply::text(status, "boom"));
        else if (!users.isEmpty())
            _f->server.on("GET", "/emby/Users/Public").reply(200, Json::parse(users.toStdString()));
        auto vm = atTheUsers();
        QCOMPARE(vm->step(), step);
        QCOMPARE(vm->publicUsers()->count(), cards);
        QCOMPARE(vm->errorMessage(), QString());
        QVERIFY(!vm->isLoading());
    }

    void aNewAddressIsSavedWithTheSchemeThatWorkedAndTheServersId() {
        auto vm = page();
        const QString typed = QStringLiteral("127.0.0.1:") + QString::number(_f->server.port());
        vm->setServerAddress(QStringLiteral("  ") + typed + QStringLiteral(" "));
        resultOf(vm->connectToServer());
        QCOMPARE(vm->step(), 1);
        QCOMPARE(saved().size(), 1);
        const domain::ServerConfig entry = saved().first();
        QCOMPARE(entry.url, QStringLiteral("http://") + typed);
        QCOMPARE(entry.serverId, QStringLiteral("fake-server-id"));
        QCOMPARE(entry.name, QStringLiteral("Fake Emby"));
        QCOMPARE(entry.serverVersion, QStringLiteral("4.8.0.0"));
        // The new entry also becomes the active server, so the provider and the page must both
        // give the id of the saved record.
        QCOMPARE(_f->scope().read(activeServerProvider).state().id(), entry.id);
        QCOMPARE(vm->currentServerId(), entry.id);
        QCOMPARE(vm->connectedServerName(), QStringLiteral("Fake Emby"));
    }

    void theSameTextTwiceSavesOneRecord_data() {
        QTest::addColumn<bool>("withScheme");
        QTest::newRow("with its scheme") << true;
        QTest::newRow("without a scheme") << false;
    }
    void theSameTextTwiceSavesOneRecord() {
        QFETCH(bool, withScheme);
        const QString typed =
            withScheme ? _f->server.origin()
                       : QStringLiteral("127.0.0.1:") + QString::number(_f->server.port());
        auto vm = page();
        for (int i = 0; i < 2; ++i) {
            // On the first round there is no connection to leave. On the second this gives up the
            // first one, so the same text is connected afresh and has to find the record that is
            // already there.
            vm->changeServer();
            vm->setServerAddress(typed);
            resultOf(vm->connectToServer());
            QCOMPARE(vm->step(), 1);
        }
        QCOMPARE(saved().size(), 1);
    }

    // A server that answers 503 is there, in maintenance: the error card says
    // what it says (or the default maintenance text), not "cannot connect".
    void aServerInMaintenanceSaysSoAtConnect_data() {
        QTest::addColumn<QString>("message");  // "-": an empty 503
        QTest::addColumn<QString>("shown");
        QTest::newRow("its message") << "Upgrading, back at five"
                                     << "Upgrading, back at five";
        QTest::newRow("no message") << "-"
                                    << "Server is in maintenance mode. Please try again later.";
    }
    void aServerInMaintenanceSaysSoAtConnect() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        _f->server.on("GET", "/emby/System/Info/Public")
            .reply(message == u"-" ? FakeReply::empty(503) : emby_replies::maintenance(message));
        auto vm = page();
        vm->setServerAddress(_f->server.origin());
        // Only started here, not waited for: the back-off runs on the fixture's clock, which the
        // loop below has to move.
        PendingTask<bool> connecting = startVoid(vm->connectToServer());
        // The probe tries a 503 again after its back-off.
        for (int i = 0; i < 100 && !connecting.isDone(); ++i) {
            _f->clock.advance(1000);
            QTest::qWait(5);
        }
        QVERIFY(connecting.wait());
        QCOMPARE(vm->errorMessage(), shown);
        QCOMPARE(vm->step(), 0);
        QVERIFY(!vm->isLoading());
        QVERIFY(saved().isEmpty());
    }

    // Whichever way the user leaves the users or the sign-in form for a
    // server (Change Server, another server picked, a new one), the password
    // typed for the old one goes.
    void aServerChangeEmptiesThePassword_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("Change Server") << "changeServer";
        QTest::newRow("a saved server picked") << "picked";
        QTest::newRow("a new server") << "addServer";
    }
    void aServerChangeEmptiesThePassword() {
        QFETCH(QString, change);
        auto vm = atTheUsers();
        // Row 0 is alice, who has a password, so picking her opens the form and does not sign in.
        resultOf(vm->selectPublicUser(0));
        QCOMPARE(vm->step(), 2);
        vm->setPassword(QStringLiteral("secret"));
        // In the "picked" row the id is that of the server already connected, so picking the same
        // server again empties the password too.
        if (change == u"changeServer")
            vm->changeServer();
        else if (change == u"picked")
            resultOf(vm->serverPicked(saved().first().id));
        else
            resultOf(vm->addServerPicked());
        QCOMPARE(vm->password(), QString());
        QVERIFY(!vm->hasSelectedUser());
    }

    // Connecting again to a server that is saved, after a sign-in and a
    // sign-out, keeps one entry, in the store and in the picker.
    void aServerConnectedAgainIsListedOnce_data() {
        QTest::addColumn<QString>("again");
        QTest::newRow("typed again") << "typed";
        QTest::newRow("pre-filled") << "prefilled";
        QTest::newRow("picked") << "picked";
    }
    void aServerConnectedAgainIsListedOnce() {
        QFETCH(QString, again);
        const QString typed = QStringLiteral("127.0.0.1:") + QString::number(_f->server.port());
        {
            // The first page lives in this block only. It is gone before the sign-out, and the
            // page made after that has to start from what was saved.
            auto vm = page();
            vm->setServerAddress(typed);
            resultOf(vm->connectToServer());
            QCOMPARE(vm->step(), 1);
            resultOf(vm->selectPublicUser(0));
            vm->setPassword(QStringLiteral("secret"));
            resultOf(vm->login());
            QVERIFY(_f->scope().read(userProvider).state().isLoggedIn);
        }
        resultOf(_f->scope().read(userProvider).logout());
        auto vm = page();
        // The "prefilled" row sets no address: the new page starts with that of the saved server,
        // and connectToServer takes it as it stands.
        if (again == u"typed")
            vm->setServerAddress(typed);
        // serverPicked connects by itself, so this row reaches step 1 without a call to
        // connectToServer.
        if (again == u"picked")
            resultOf(vm->serverPicked(saved().first().id));
        else
            resultOf(vm->connectToServer());
        QCOMPARE(vm->step(), 1);
        QCOMPARE(saved().size(), 1);
        // The provider's list is not proof enough for the store, so the service is asked as well,
        // and then the picker that shows the cards.
        QCOMPARE(_f->scope().read(serverConfigServiceProvider).getAllServers().size(), 1);
        QuickServerSelectViewModel picker(_f->scope());
        QCOMPARE(picker.cards()->count(), 1);
    }

    // Another spelling of a saved address that the client reaches at the same
    // place is the same server: one entry, one card in the picker.
    void anotherSpellingOfASavedAddressIsTheSameServer_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("a trailing slash") << "/";
        QTest::newRow("the emby path") << "/emby";
        QTest::newRow("the emby path and a slash") << "/emby/";
    }
    void anotherSpellingOfASavedAddressIsTheSameServer() {
        QFETCH(QString, suffix);
        auto vm = page();
        // The longer spelling comes first, so the plain origin typed later has to be matched with
        // an entry made from, for example, the origin with "/emby/" behind it.
        vm->setServerAddress(_f->server.origin() + suffix);
        resultOf(vm->connectToServer());
        QCOMPARE(vm->step(), 1);
        vm->changeServer();
        vm->setServerAddress(_f->server.origin());
        resultOf(vm->connectToServer());
        QCOMPARE(vm->step(), 1);
        QCOMPARE(saved().size(), 1);
        // Whichever suffix was typed, the entry ends up with the plain origin as its url.
        QCOMPARE(saved().first().url, _f->server.origin());
        QuickServerSelectViewModel picker(_f->scope());
        QCOMPARE(picker.cards()->count(), 1);
    }

    void addServerModeStartsEmptyAndTurnsOff() {
        // Leaves a saved and active server behind, which a page would otherwise start with.
        _f->signedInAtStart();
        AddServerModeNotifier& mode = _f->scope().read(addServerModeProvider);
        // Must be on before the page is built: the page takes notice of the mode at its start and
        // switches it off, so the request holds for one page only.
        mode.enable();
        auto vm = page();
        QCOMPARE(vm->serverAddress(), QString());
        QVERIFY(!vm->hasCurrentServer());
        QVERIFY(!mode.isEnabled());
        QVERIFY(vm->hasSavedServers());
    }

    void twoSavedServersAndNoActiveOnePreFillTheFirstAndSendNothing() {
        _f->saveServers({SignInFixture::entry("a", _f->server.origin()),
                         SignInFixture::entry("b", QStringLiteral("http://b.example"))});
        auto vm = page();
        QCOMPARE(vm->serverAddress(), _f->server.origin());
        QCOMPARE(vm->currentServerId(), QStringLiteral("a"));
        QCOMPARE(vm->currentServerTitle(), QStringLiteral("Server a"));
        QCOMPARE(vm->step(), 0);
        // Lets queued work run first; a connection begun while the page was built could otherwise
        // go unnoticed by the count below.
        QCoreApplication::processEvents();
        QCOMPARE(_f->server.requestCount(), 0);
    }

    void anUnreachablePickedServerStaysAtStep0WithoutAMessage() {
        const QString closed = SignInFixture::closedAddress();
        _f->saveServers(
            {SignInFixture::entry("a", _f->server.origin()), SignInFixture::entry("b", closed)});
        // Connects to "a" first, so the page has users on show that the failed pick of "b" must
        // clear.
        auto vm = atTheUsers();
        QCOMPARE(vm->step(), 1);
        resultOf(vm->serverPicked(QStringLiteral("b")));
        QCOMPARE(vm->step(), 0);
        QCOMPARE(vm->serverAddress(), closed);
        // Unlike a failed connectToServer, a failed pick gives no message. The address of "b" is
        // filled in, and "b" is the active server although it did not answer.
        QCOMPARE(vm->errorMessage(), QString());
        QCOMPARE(vm->publicUsers()->count(), 0);
        QCOMPARE(_f->scope().read(activeServerProvider).state().id(), QStringLiteral("b"));
    }

    void addServerFromThePickerClearsThePage() {
        _f->signedInAtStart();
        auto vm = page();
        QVERIFY(vm->hasCurrentServer());
        resultOf(vm->addServerPicked());
        QVERIFY(!vm->hasCurrentServer());
        QCOMPARE(vm->serverAddress(), QString());
        // The active server shared through the scope is cleared as well, not just the page's own
        // fields.
        QVERIFY(!_f->scope().read(activeServerProvider).state().hasServer());
    }

    // --- steps 1 and 2 --------------------------------------------------------------

    void aUserWithoutPasswordSignsInWithAnEmptyOne() {
        // The order of the accounts is the order of the cards: alice is row 0 and ben is row 1.
        fake_routes::installSignIn(_f->server, {FakeAccount(), kBen});
        auto vm = atTheUsers();
        QCOMPARE(vm->publicUsers()->count(), 2);
        // There is no call to login() in this test: for a user without a password the pick itself
        // signs in.
        resultOf(vm->selectPublicUser(1));
        QCOMPARE(signIns(), 1);
        const auto body = _f->server.lastRequest("/emby/Users/AuthenticateByName")->jsonBody();
        QCOMPARE(body.value("Username", std::string()), std::string("ben"));
        // The fallback "unset" tells a missing field from an empty one: "Pw" has to be in the
        // body, with an empty value.
        QCOMPARE(body.value("Pw", std::string("unset")), std::string());
        QVERIFY(_f->user().state().isLoggedIn);
        QCOMPARE(vm->errorMessage(), QString());
    }

    void aWrongPasswordShowsTheCredentialsMessageAtStep2() {
        auto vm = atTheUsers();
        resultOf(vm->selectPublicUser(0));
        QCOMPARE(vm->step(), 2);
        QVERIFY(vm->hasSelectedUser());
        QCOMPARE(vm->username(), QStringLiteral("alice"));
        vm->setPassword(QStringLiteral("wrong"));
        resultOf(vm->login());
        QCOMPARE(vm->errorMessage(),
                 QStringLiteral("Authentication failed: incorrect username or password"));
        // A refusal does not lead back to the users; the form stays open for another try.
        QCOMPARE(vm->step(), 2);
        QVERIFY(!vm->isLoading());
        QVERIFY(!_f->user().state().isLoggedIn);
    }

    // The password goes to the server exactly as typed, spaces and all; the
    // fake server takes only the exact one.
    void aPasswordWithSpacesAroundIsSentAsTyped() {
        FakeAccount spaced;
        spaced.password = QStringLiteral(" pw ");
        fake_routes::installSignIn(_f->server, {spaced});
        auto vm = atTheUsers();
        resultOf(vm->selectPublicUser(0));
        QCOMPARE(vm->step(), 2);
        vm->setPassword(QStringLiteral(" pw "));
        resultOf(vm->login());
        QCOMPARE(_f->server.lastRequest("/emby/Users/AuthenticateByName")
                     ->jsonBody()
                     .value("Pw", std::string()),
                 std::string(" pw "));
        QCOMPARE(vm->errorMessage(), QString());
        QVERIFY(_f->user().state().isLoggedIn);
    }

    void aManualSignInChecksTheNameOnly() {
        auto vm = atTheUsers();
        vm->showManualLogin();
        QCOMPARE(vm->step(), 2);
        // Both fields are empty here, yet only the name is asked for, as an account may have no
        // password. The check comes before any request.
        resultOf(vm->login());
        QCOMPARE(vm->usernameError(), QStringLiteral("Please enter username"));
        QCOMPARE(signIns(), 0);
        // The name is trimmed, so " alice " is sent as "alice". This differs from the password,
        // which goes out with its spaces.
        vm->setUsername(QStringLiteral(" alice "));
        vm->setPassword(QStringLiteral("secret"));
        resultOf(vm->login());
        QCOMPARE(vm->usernameError(), QString());
        QCOMPARE(_f->server.lastRequest("/emby/Users/AuthenticateByName")
                     ->jsonBody()
                     .value("Username", std::string()),
                 std::string("alice"));
        QVERIFY(_f->user().state().isLoggedIn);
    }

    void busyBlocksConnectTheCardsAndSignIn() {
        fake_routes::installSignIn(_f->server, {FakeAccount(), kBen});
        auto vm = page();
        vm->setServerAddress(_f->server.origin());
        // Nothing answers before the event loop runs: the first connection is busy.
        PendingTask<bool> connecting = startVoid(vm->connectToServer());
        QVERIFY(vm->isLoading());
        resultOf(vm->connectToServer());  // the button, and Enter in the field
        QVERIFY(connecting.wait());
        // The second connect call returned without a probe of its own; if it were let through,
        // there would be two.
        QCOMPARE(probes(), 1);
        QVERIFY(!vm->isLoading());

        // ben has no password, so this pick is itself a sign-in under way. Until it ends, the pick
        // of alice must not replace the selection and login() must not send anything.
        PendingTask<bool> signingIn = startVoid(vm->selectPublicUser(1));
        QVERIFY(vm->isLoading());
        resultOf(vm->selectPublicUser(0));
        QCOMPARE(vm->selectedUserName(), QStringLiteral("ben"));
        resultOf(vm->login());
        QVERIFY(signingIn.wait());
        // Three calls, one request: only the first pick reached the server.
        QCOMPARE(signIns(), 1);
    }

    // Going back leads to the users only if there are some to show. Without them step 1 would be
    // empty, so it is skipped and the address comes next.
    void goingBackFromStep2_data() {
        QTest::addColumn<bool>("users");
        QTest::addColumn<int>("step");
        QTest::newRow("to the users") << true << 1;
        QTest::newRow("to the address") << false << 0;
    }
    void goingBackFromStep2() {
        QFETCH(bool, users);
        QFETCH(int, step);
        if (!users)
            _f->server.on("GET", "/emby/Users/Public").reply(200, Json::array());
        auto vm = atTheUsers();
        // With an empty list the page is at step 2 already; with users, a pick is needed to get
        // there.
        if (users)
            resultOf(vm->selectPublicUser(0));
        vm->setPassword(QStringLiteral("typed"));
        vm->goBackToUserSelection();
        QCOMPARE(vm->step(), step);
        QCOMPARE(vm->password(), QString());
        QVERIFY(!vm->hasSelectedUser());
    }

    // --- the page's log lines ------------------------------------------------------

    // Each line of the page, with its level on the "UI" logger, over the
    // steps that write it. The log masks the server's address as "[server]".
    void thePageLogsEachStep_data() {
        // The test searches this text for key phrases, so their order in it has no effect. For
        // example, "connect, pick alice, wrong password, sign in" holds "connect", "pick alice"
        // and "sign in", and "wrong" chooses the password. The expected lines are matched as parts
        // of a log line, so they may stop before the text that follows.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("the page opens") << "" << QStringList{"[info ] [UI] 登录页面初始化"};
        QTest::newRow("a server that answers")
            << "connect"
            << QStringList{"[info ] [UI] 服务器连接成功: http://[server]",
                           "[info ] [UI] 获取到 2 个公开用户"};
        QTest::newRow("a user list that fails")
            << "users fail, connect"
            << QStringList{"[info ] [UI] 服务器连接成功: http://[server]",
                           "[warning] [UI] 获取公开用户失败: HttpFailure(type=badResponse, "
                           "statusCode=500"};
        QTest::newRow("a server whose record cannot be saved")
            << "storage refuses, connect" << QStringList{"[warning] [UI] 服务器连接失败: "};
        QTest::newRow("a password-less sign-in")
            << "connect, pick ben" << QStringList{"[info ] [UI] 免密登录成功: ben"};
        QTest::newRow("a password-less sign-in refused")
            << "ben has a password, connect, pick ben"
            << QStringList{
                   "[warning] [UI] 免密登录失败: ben | HttpFailure(type=badResponse, "
                   "statusCode=401"};
        QTest::newRow("a sign-in")
            << "connect, pick alice, sign in" << QStringList{"[info ] [UI] 登录成功: alice"};
        QTest::newRow("a refused sign-in")
            << "connect, pick alice, wrong password, sign in"
            << QStringList{"[warning] [UI] 登录失败: HttpFailure(type=badResponse, statusCode=401"};
    }
    void thePageLogsEachStep() {
        QFETCH(QString, steps);
        QFETCH(QStringList, lines);
        FakeAccount ben = kBen;
        if (steps.contains("ben has a password"))
            ben.password = QStringLiteral("hidden");  // the server still lists ben without one
        fake_routes::installSignIn(_f->server, {FakeAccount(), ben});
        // Comes after installSignIn, so that this reply answers and not the user list set up
        // there.
        if (steps.contains("users fail"))
            _f->server.on("GET", "/emby/Users/Public").reply(FakeReply::text(500, "boom"));
        if (steps.contains("storage refuses")) {
            // Adds the triggers through a connection of its own. They are part of the database
            // file and stay in force when this connection closes, so the page can still read its
            // storage but fails when it writes to auth_data. The server itself answers, and the
            // failed save is logged as a failed connection.
            SQLite::Database db(_f->databaseFile().toStdString(), SQLite::OPEN_READWRITE);
            // An SQLite trigger of this form covers one kind of statement, and a save may insert
            // or update, so there is one for each: refuse_INSERT and refuse_UPDATE.
            for (const char* when : {"INSERT", "UPDATE"}) {
                db.exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                        " ON auth_data BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
            }
        }
        // Has to be in place before the page is built, because the first line is written as the
        // page starts.
        LogCapture log;
        auto vm = page();
        if (steps.contains("connect")) {
            vm->setServerAddress(_f->server.origin());
            resultOf(vm->connectToServer());
        }
        if (steps.contains("pick ben"))
            resultOf(vm->selectPublicUser(1));
        if (steps.contains("pick alice"))
            resultOf(vm->selectPublicUser(0));
        if (steps.contains("sign in")) {
            vm->setPassword(steps.contains("wrong") ? QStringLiteral("wrong")
                                                    : QStringLiteral("secret"));
            resultOf(vm->login());
        }
        // Exactly one match is asked for, so a missing line and a line written twice both fail.
        // The failure message then shows the whole log.
        for (const QString& line : lines) {
            QVERIFY2(log.linesContaining(line).size() == 1,
                     qPrintable(line + QStringLiteral("\n") + log.lines().join(u'\n')));
        }
        // Holds for each row: later steps do not write the opening line again.
        QCOMPARE(log.linesContaining("[info ] [UI] 登录页面初始化").size(), 1);
    }

    // --- backups and the LAN transfer -------------------------------------------------

    void aBackupWithAWrongTypedSettingChangesNothing() {
        _f->saveServers({SignInFixture::entry("old", QStringLiteral("http://old.example"))});
        _f->settings.config().setString(QStringLiteral("display_theme"), QStringLiteral("dark"));
        // The state before the import is kept here, after the old server and the theme are set,
        // and compared with the state after it.
        const auto servers = _f->storage().getString(QStringLiteral("server_configs"));
        const QByteArray settings = fileBytes(_f->settings.file());
        Json doc = backupDocument(true);
        // A string where the document normally has a boolean. The server entry and the sign-in in
        // the same document are well formed, so this shows that one bad setting stops them from
        // being stored as well.
        doc["settings"]["show_poster"] = "yes";
        auto vm = page();
        QSignalSpy toasts(vm.get(), &LoginViewModel::toastRequested);
        resultOf(vm->importBackup(backupFile(doc)));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(0).toString(), QStringLiteral("error"));
        // The first argument of the signal is the kind of toast and the second its text, which
        // must name the setting that was refused.
        QVERIFY(toasts.first().at(1).toString().contains(QStringLiteral("show_poster")));
        QCOMPARE(_f->storage().getString(QStringLiteral("server_configs")), servers);
        QCOMPARE(_f->stored("a", "access_token"), std::nullopt);
        QCOMPARE(fileBytes(_f->settings.file()), settings);
    }

    void aBackupWhoseActiveSignInIsGoodSignsInWithoutAToast() {
        auto vm = page();
        QSignalSpy toasts(vm.get(), &LoginViewModel::toastRequested);
        // alice is signed in with the token from the document; the test enters no name and no
        // password.
        resultOf(vm->importBackup(backupFile(backupDocument(true))));
        QVERIFY(_f->user().state().isLoggedIn);
        QCOMPARE(_f->user().state().userName(), QStringLiteral("alice"));
        QCOMPARE(toasts.size(), 0);
        // The reloaded lists show what the backup brought.
        QCOMPARE(saved().size(), 1);
        QCOMPARE(_f->scope().read(activeServerProvider).state().id(), QStringLiteral("a"));
    }

    void aBackupWithoutAnActiveServerShowsTheSuccessToast() {
        auto vm = page();
        QSignalSpy toasts(vm.get(), &LoginViewModel::toastRequested);
        resultOf(vm->importBackup(backupFile(backupDocument(false))));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(0).toString(), QStringLiteral("success"));
        QCOMPARE(toasts.first().at(1).toString(), QStringLiteral("Backup imported successfully"));
        // The document does carry a token for alice, but without an active server it signs nobody
        // in. The server entry is still taken over.
        QVERIFY(!_f->user().state().isLoggedIn);
        QCOMPARE(saved().size(), 1);
        QVERIFY(vm->hasSavedServers());
    }

    // The last column counts syncDialogDone: a refused document sends none. The text column is
    // only the start of the toast, since a refusal goes on with its reason.
    void aReceivedDocumentIsAppliedAndTheDialogDone_data() {
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("done");
        QTest::newRow("applied") << true << "success"
                                 << "Sync successful" << 1;
        QTest::newRow("refused") << false << "error"
                                 << "Sync failed: " << 0;
    }
    void aReceivedDocumentIsAppliedAndTheDialogDone() {
        QFETCH(bool, good);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, done);
        Json doc = backupDocument(false);
        // The number 1 is not taken as true: the setting has to be a boolean, or the document is
        // refused.
        if (!good)
            doc["settings"]["show_poster"] = 1;
        auto vm = page();
        QSignalSpy toasts(vm.get(), &LoginViewModel::toastRequested);
        QSignalSpy finished(vm.get(), &LoginViewModel::syncDialogDone);
        resultOf(vm->receiveSyncPayload(SyncPayload::fromJson(doc)));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(0).toString(), kind);
        QVERIFY(toasts.first().at(1).toString().startsWith(text));
        QCOMPARE(finished.size(), done);
    }

    void aPageGoneDuringASignInIsLeftAlone() {
        auto vm = atTheUsers();
        resultOf(vm->selectPublicUser(0));
        vm->setPassword(QStringLiteral("secret"));
        // The event loop does not run between this line and the reset below, so the server's reply
        // can only come when the page is gone.
        PendingTask<bool> signingIn = startVoid(vm->login());
        vm.reset();
        // The task outlives the page that started it. It has to end without failing and still
        // finish the sign-in in the user state, which belongs to the scope and not to the page.
        QVERIFY(signingIn.wait());
        QVERIFY(!signingIn.failed());
        QVERIFY(_f->user().state().isLoggedIn);
    }
};

ZIRV_TEST_MAIN(TestLoginViewModel, zirv_test::Setup::PathsAndLogger)
#include "tst_login_view_model.moc"
