/*
 * Runs the user switch dialog, the user menu's server switch and the drawer's sign-out through
 * their view models, without any QML. A fake server holds four accounts, and init() installs its
 * routes before alice is signed in, so each test begins with her as the current user. Sign-ins
 * finish only when the event loop turns; tests therefore start one, check what is true at once,
 * and then wait. Results are read from the user state, the view model, the requests the server
 * counted and the toasts collected in two lists.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/foundation/ordered_json.h"
#include "core/providers/server_config_providers.h"
#include "core/utils/app_localizations.h"
#include "features/frame/frame_state.h"
#include "features/frame/user_menu_view_model.h"
#include "support/fake_auth_routes.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

// `hasPassword` is what the account claims, apart from the password it really needs. "dan" claims
// none but has "locked", so he is offered the one-tap sign-in and it is refused. Tokens follow the
// id: user-2 gets "token-user-2".
FakeAccount account(const char* id, const char* name, const char* password, bool hasPassword) {
    FakeAccount a;
    a.userId = QString::fromLatin1(id);
    a.name = QString::fromLatin1(name);
    a.password = QString::fromLatin1(password);
    // Alice's is the token stored for the saved server.
    a.accessToken = a.userId == QLatin1String("user-1") ? QStringLiteral("token-1")
                                                        : QStringLiteral("token-") + a.userId;
    a.hasPassword = hasPassword;
    return a;
}

}  // namespace

// The toast lists are shared by the whole object because the callbacks made in menu() write to
// them, so init() has to empty them for each test.
class TestUserSwitch : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    QTranslator _english;
    QStringList _successes;
    QStringList _errors;

    // Counts requests that reached the server, whereas signInsStarted() is the view model's own
    // count; the tests compare both.
    int signIns() const {
        return int(_f->server.requestsTo(QStringLiteral("/emby/Users/AuthenticateByName")).size());
    }
    // The dialog with its users read.
    std::unique_ptr<UserSwitchViewModel> dialog() {
        // The view model reads the users by itself once it is built, so anything that changes the
        // reply has to be set up before this call.
        auto vm = std::make_unique<UserSwitchViewModel>(_f->scope());
        // Ends on "list" and on "error" alike. After ten seconds it only warns and hands back a
        // dialog that is still loading; the test's own phase check then fails.
        if (!QTest::qWaitFor([&] { return vm->phase() != QLatin1String("loading"); }, 10000))
            qWarning("the public users never came");
        return vm;
    }
    // Looks the row up by name, so the tests do not depend on the order of the list. An unknown
    // name gives -1.
    int rowOf(UserSwitchViewModel& vm, const QString& name) {
        const auto& users = vm.users()->users();
        for (int i = 0; i < users.size(); ++i)
            if (users.at(i).name == name)
                return i;
        return -1;
    }
    std::unique_ptr<UserMenuViewModel> menu() {
        return std::make_unique<UserMenuViewModel>(
            _f->scope(), FrameToasts{[this](const QString& t) { _successes << t; },
                                     [this](const QString& t) { _errors << t; }});
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(loadMessageTranslator(_english, QStringLiteral("en")));
        QCoreApplication::installTranslator(&_english);
    }
    void init() {
        _f.emplace();
        _successes.clear();
        _errors.clear();
        // Has to come before signedInAtStart(), so that the server already knows alice when her
        // session is set up.
        fake_routes::installSignIn(
            _f->server,
            {account("user-1", "alice", "secret", true), account("user-2", "ben", "", false),
             account("user-3", "carol", "pw", true), account("user-4", "dan", "locked", false)});
        _f->signedInAtStart();
        // The tests rely on this starting point: "still alice" after a failure proves something
        // only if she was there before.
        QCOMPARE(_f->user().state().userName(), QStringLiteral("alice"));
    }
    void cleanup() { _f.reset(); }

    void listsThePublicUsersWithTheCurrentOneMarked() {
        auto vm = dialog();
        QCOMPARE(vm->phase(), QStringLiteral("list"));
        // The current user is counted too: she is marked, not left out.
        QCOMPARE(vm->users()->count(), 4);
        const QModelIndex alice = vm->users()->index(rowOf(*vm, QStringLiteral("alice")));
        QVERIFY(vm->users()->data(alice, SwitchUserModel::IsCurrentRole).toBool());
        const QModelIndex ben = vm->users()->index(rowOf(*vm, QStringLiteral("ben")));
        QVERIFY(!vm->users()->data(ben, SwitchUserModel::IsCurrentRole).toBool());
        // The initial is in upper case although the name is "ben".
        QCOMPARE(vm->users()->data(ben, SwitchUserModel::InitialRole).toString(),
                 QStringLiteral("B"));
    }

    // The current user's row does nothing when chosen.
    void theCurrentUsersRowTakesNoTap() {
        auto vm = dialog();
        vm->selectUser(rowOf(*vm, QStringLiteral("alice")));
        QCOMPARE(vm->phase(), QStringLiteral("list"));
        QVERIFY(!vm->signingIn());
        // Checks the count as well as the flag, since a sign-in that started and ended at once
        // would leave the flag false.
        QCOMPARE(vm->signInsStarted(), 0);
    }

    // A password-less account signs in on one tap, and the dialog is told to close.
    void aPasswordlessAccountSignsInWithOneTap() {
        auto vm = dialog();
        // Set up before the tap, so the signal cannot be missed.
        QSignalSpy done(vm.get(), &UserSwitchViewModel::signedIn);
        vm->selectUser(rowOf(*vm, QStringLiteral("ben")));
        // Already true when selectUser() returns, before any reply; this is what blocks further
        // taps.
        QVERIFY(vm->signingIn());
        QVERIFY(done.wait(10000));
        QCOMPARE(_f->user().state().userName(), QStringLiteral("ben"));
        // One in total, so the session alice started with did not come from a request of this
        // kind.
        QCOMPARE(signIns(), 1);
        QVERIFY(!vm->signingIn());
    }

    // A failed password-less sign-in stays on the list with its error;
    // while a sign-in runs the rows take no taps.
    void aFailedPasswordlessSignInShowsItsErrorOnTheList() {
        auto vm = dialog();
        vm->selectUser(rowOf(*vm, QStringLiteral("dan")));
        // No event loop has turned since the tap on "dan", so his sign-in is still running and
        // this tap has to be ignored.
        vm->selectUser(rowOf(*vm, QStringLiteral("ben")));
        QCOMPARE(vm->signInsStarted(), 1);
        QVERIFY(QTest::qWaitFor([&] { return !vm->signingIn(); }, 10000));
        QCOMPARE(vm->phase(), QStringLiteral("list"));
        QCOMPARE(vm->errorText(),
                 QStringLiteral("Authentication failed: incorrect username or password"));
        // A refused sign-in must leave the existing session as it was.
        QCOMPARE(_f->user().state().userName(), QStringLiteral("alice"));
    }

    // Enter twice in the password field starts one sign-in; a refused
    // password shows the catalogue's text and keeps the field.
    void enterTwiceStartsOneSignIn() {
        auto vm = dialog();
        vm->selectUser(rowOf(*vm, QStringLiteral("carol")));
        // An account with a password only opens the password view; no sign-in starts until one is
        // submitted.
        QCOMPARE(vm->phase(), QStringLiteral("password"));
        QCOMPARE(vm->selectedName(), QStringLiteral("carol"));
        vm->setPassword(QStringLiteral("wrong"));
        vm->submitPassword();
        // Follows the first submit directly, while that one is still waiting for its reply, so it
        // must not start another.
        vm->submitPassword();
        QCOMPARE(vm->signInsStarted(), 1);
        QVERIFY(QTest::qWaitFor([&] { return !vm->signingIn(); }, 10000));
        QCOMPARE(signIns(), 1);
        QCOMPARE(vm->errorText(),
                 QStringLiteral("Authentication failed: incorrect username or password"));
        QCOMPARE(vm->phase(), QStringLiteral("password"));
        // The refused password stays in the field to be corrected; only back() empties it, as the
        // next test shows.
        QCOMPARE(vm->password(), QStringLiteral("wrong"));
    }

    // The right password signs in; back from the password view clears the error.
    void thePasswordViewSignsInAndGoesBack() {
        auto vm = dialog();
        vm->selectUser(rowOf(*vm, QStringLiteral("carol")));
        vm->setPassword(QStringLiteral("bad"));
        vm->submitPassword();
        QVERIFY(QTest::qWaitFor([&] { return !vm->signingIn(); }, 10000));
        QVERIFY(!vm->errorText().isEmpty());
        vm->back();
        QCOMPARE(vm->phase(), QStringLiteral("list"));
        QVERIFY(vm->errorText().isEmpty());
        QVERIFY(vm->password().isEmpty());
        // Created after the refused attempt, so only the second one can satisfy the wait.
        QSignalSpy done(vm.get(), &UserSwitchViewModel::signedIn);
        vm->selectUser(rowOf(*vm, QStringLiteral("carol")));
        vm->setPassword(QStringLiteral("pw"));
        vm->submitPassword();
        QVERIFY(done.wait(10000));
        QCOMPARE(_f->user().state().userName(), QStringLiteral("carol"));
    }

    void usersThatCannotBeReadShowTheError() {
        // Takes the place of the route from init() and has to be set before dialog(), which asks
        // for the users straight away.
        _f->server.on("GET", QStringLiteral("/emby/Users/Public"))
            .reply(500, nlohmann::ordered_json::object());
        auto vm = dialog();
        QCOMPARE(vm->phase(), QStringLiteral("error"));
        QCOMPARE(vm->errorText(), QStringLiteral("Failed to get user list"));
    }

    // Choosing another server only asks the connection manager: a server
    // that does not answer gives the error toast and the active server stays.
    void aFailedServerSwitchKeepsThePreviousServer() {
        // "a" is the running fake server and "b" an address where nothing listens, so switching to
        // "b" fails.
        QList<domain::ServerConfig> servers{
            SignInFixture::entry(QStringLiteral("a"), _f->server.origin(),
                                 QStringLiteral("fake-server-id")),
            SignInFixture::entry(QStringLiteral("b"), SignInFixture::closedAddress())};
        _f->saveServers(servers);
        // Saving alone is not relied on to reach the provider; it is told to read the list again
        // before the menu is built.
        _f->scope().read(serverConfigsProvider).refresh();
        auto vm = menu();
        QCOMPARE(vm->activeServerId(), QStringLiteral("a"));
        // The first id is the server chosen, the second the one active now. resultOf() gives back
        // control when the task has finished, so the toasts can be checked at once.
        resultOf(vm->chooseServerTask(QStringLiteral("b"), QStringLiteral("a")));
        QCOMPARE(_errors, QStringList{QStringLiteral("Failed to switch server")});
        QVERIFY(_successes.isEmpty());
        QCOMPARE(_f->scope().read(activeServerProvider).state().id(), QStringLiteral("a"));
        QCOMPARE(_f->user().state().userName(), QStringLiteral("alice"));
    }

    // Picking the server that is active changes nothing and shows no toast.
    void pickingTheActiveServerChangesNothing() {
        auto vm = menu();
        // Taken after the menu is built, so requests made while building it are not held against
        // the choice.
        const int requests = _f->server.requestCount();
        resultOf(vm->chooseServerTask(QStringLiteral("a"), QStringLiteral("a")));
        QCOMPARE(_f->server.requestCount(), requests);
        QVERIFY(_errors.isEmpty());
        QVERIFY(_successes.isEmpty());
    }

    // A server that answers: the success toast names it.
    void aServerSwitchThatWorksSaysSo() {
        // Both entries lead to the same fake server, so "b" is sure to answer; its id and custom
        // name tell it apart.
        domain::ServerConfig b = SignInFixture::entry(QStringLiteral("b"), _f->server.origin(),
                                                      QStringLiteral("fake-server-id"));
        b.customName = QStringLiteral("Den");
        _f->saveServers({SignInFixture::entry(QStringLiteral("a"), _f->server.origin(),
                                              QStringLiteral("fake-server-id")),
                         b});
        _f->scope().read(serverConfigsProvider).refresh();
        auto vm = menu();
        resultOf(vm->chooseServerTask(QStringLiteral("b"), QStringLiteral("a")));
        // The toast uses the custom name, not the id "b".
        QCOMPARE(_successes, QStringList{QStringLiteral("Switched to \"Den\"")});
        QCOMPARE(_f->scope().read(activeServerProvider).state().id(), QStringLiteral("b"));
    }

    // The menu's header: the user, the server's name and its version.
    void theMenuHeader() {
        auto vm = menu();
        QCOMPARE(vm->userName(), QStringLiteral("alice"));
        QCOMPARE(vm->serverName(), QStringLiteral("Server a"));
        QVERIFY(vm->avatarUrl().contains(QStringLiteral("/Users/user-1/Images/Primary")));
        // The access token must stay out of the picture's address.
        QVERIFY(!vm->avatarUrl().contains(QStringLiteral("api_key")));
        QVERIFY(vm->avatarUrl().contains(QStringLiteral("&t=")));
    }

    // Confirming the drawer's sign-out closes the drawer before the sign-out
    // starts; anything but yes does nothing.
    void drawerSignOutClosesFirst() {
        // Both events write to one list, so their order can be compared and not just that each
        // happened.
        QStringList order;
        DrawerViewModel drawer([&] { order << QStringLiteral("logout"); });
        connect(&drawer, &DrawerViewModel::closeRequested, this,
                [&] { order << QStringLiteral("close"); });
        drawer.signOutAnswered(QVariant(false), true);
        // An invalid QVariant stands for no answer at all.
        drawer.signOutAnswered(QVariant(), false);
        // QVariant would convert the string "yes" to true, so this row requires a real bool and
        // not just something that converts to one.
        drawer.signOutAnswered(QVariant(QStringLiteral("yes")), true);
        QVERIFY(order.isEmpty());
        // The signal is delivered directly within one thread, so both entries are in the list when
        // this returns.
        drawer.signOutAnswered(QVariant(true), true);
        QCOMPARE(order, (QStringList{QStringLiteral("close"), QStringLiteral("logout")}));
    }
};

ZIRV_TEST_MAIN(TestUserSwitch, zirv_test::Setup::PathsAndLogger)
#include "tst_user_switch.moc"
