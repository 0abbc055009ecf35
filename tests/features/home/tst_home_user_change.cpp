#include <QTest>

#include "core/foundation/ordered_json.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/homescreen_config_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_connection_manager.h"
#include "core/providers/user_notifier.h"
#include "features/home/home_fixture.h"
#include "features/home/home_sections.h"
#include "support/fake_auth_routes.h"
#include "support/pending_task.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;

const FakeAccount kAlice{"user-1", "alice", "secret", "token-1", false, true};
const FakeAccount kBob{"user-2", "bob", "pw-2", "token-2", false, true};

// What the home tab shows at one moment: whose session the sign-in state
// publishes, the rows of the home list ("<slot>:<kind>[:<library id>]"), the
// my-media row and the libraries row (the drawer's list).
struct Shown {
    QString user;
    QStringList rows;
    QStringList myMedia;
    QStringList libraries;

    QString text() const {
        return QStringLiteral("user=") + user + QStringLiteral(" rows=") + rows.join(u',') +
               QStringLiteral(" myMedia=") + myMedia.join(u',') + QStringLiteral(" libraries=") +
               libraries.join(u',');
    }
    // Anything of alice's: one of her libraries, or her layout (the latest
    // media in slot 1, which neither bob's layout nor the default one has).
    bool showsAlice() const {
        const QString all = rows.join(u',') + u',' + myMedia.join(u',') + u',' + libraries.join(u',');
        return all.contains(QStringLiteral("lib-a")) ||
               all.contains(QStringLiteral("1:latest"));
    }
};

QStringList idsOf(const QList<domain::MediaLibrary>& libraries) {
    QStringList ids;
    for (const domain::MediaLibrary& library : libraries)
        ids << library.id;
    return ids;
}

}  // namespace

// Two users of one server, each with a home layout and libraries of their
// own: whatever the sign-in state publishes, the home list, the my-media row
// and the libraries row hold only the signed-in user's (or nobody's) lists.
class TestHomeUserChange : public QObject {
    Q_OBJECT

    // A second saved server with the same two accounts; bob's sign-in to it is stored.
    FakeEmbyServer _other;
    std::optional<SignInFixture> _f;
    std::unique_ptr<HomeSectionsModel> _model;
    QList<Shown> _shown;

    Shown now() {
        Shown shown;
        shown.user = _f->user().state().userId();
        for (const HomeRow& row : _model->rows()) {
            QString text = QString::number(row.slot) + u':' + HomeRow::kindName(row.kind);
            if (row.kind == HomeRow::Kind::latest)
                text += u':' + row.library.id;
            shown.rows << text;
        }
        shown.myMedia = idsOf(_model->myMediaLibraries()->items());
        shown.libraries = idsOf(_f->scope().read(librariesProvider).items()->items());
        return shown;
    }
    void note() { _shown << now(); }

    // Her sections: my media, then the latest media; his: the latest media,
    // continue watching, my media as buttons.
    static void serveTwoUsers(FakeEmbyServer& server) {
        fake_routes::installSignIn(server, {kAlice, kBob});
        server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .handle([](const RecordedRequest& request) {
                return request.params.value(QStringLiteral("userId")) == kAlice.userId
                           ? HomeFixture::viewsReply({"lib-a1", "lib-a2"})
                           : HomeFixture::viewsReply({"lib-b1"});
            });
        server.on("GET", QStringLiteral("/emby/DisplayPreferences/{id}"))
            .handle([](const RecordedRequest& request) {
                const bool alice = request.params.value(QStringLiteral("id")) == kAlice.userId;
                Json prefs = alice ? Json{{"homesection0", "smalllibrarytiles"},
                                          {"homesection1", "latestmedia"}}
                                   : Json{{"homesection0", "latestmedia"},
                                          {"homesection1", "resume"},
                                          {"homesection2", "librarybuttons"}};
                for (int slot = 0; slot < 7; ++slot) {
                    const std::string key = "homesection" + std::to_string(slot);
                    if (!prefs.contains(key))
                        prefs[key] = "none";
                }
                return FakeReply::json(200, Json{{"Id", "prefs"}, {"CustomPrefs", prefs}});
            });
    }

private Q_SLOTS:
    void init() {
        _f.emplace();
        _f->refreshes.reset();  // the app's own home rows and layout
        serveTwoUsers(_f->server);
        serveTwoUsers(_other);
        _f->saveServers({SignInFixture::entry("a", _f->server.origin()),
                         SignInFixture::entry("b", _other.origin())});
        _f->storeSignIn("b", kBob.accessToken, kBob.userId, kBob.name);
        _f->setActive("a");
        _f->context().init("a");
        _f->storeSignIn("a");
        _shown.clear();
    }
    void cleanup() {
        _model.reset();
        _f.reset();
    }

    void theNextUserNeverSeesThePreviousOnesHome_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("sign-out, then another user signs in") << "signOut";
        QTest::newRow("another user signs in over the session") << "switchUser";
        QTest::newRow("a switch to another server's user") << "switchServer";
    }
    void theNextUserNeverSeesThePreviousOnesHome() {
        QFETCH(QString, change);
        const bool signOutFirst = change == QLatin1String("signOut");
        QVERIFY(_f->user().state().isLoggedIn);
        _model = std::make_unique<HomeSectionsModel>(_f->scope());
        const QStringList aliceRows{"0:myMedia", "1:latest:lib-a1", "1:latest:lib-a2"};
        QVERIFY2(QTest::qWaitFor([&] { return now().rows == aliceRows; }, 10000),
                 qPrintable(now().text()));
        QCOMPARE(now().myMedia, (QStringList{"lib-a1", "lib-a2"}));

        // Every state anyone publishes from here on is looked at.
        ProviderScope& scope = _f->scope();
        connect(&_f->user(), &NotifierBase::stateChanged, this, [this] { note(); });
        connect(&scope.read(homescreenConfigProvider), &NotifierBase::stateChanged, this,
                [this] { note(); });
        connect(&scope.read(librariesProvider), &NotifierBase::stateChanged, this,
                [this] { note(); });
        connect(_model.get(), &QAbstractItemModel::modelReset, this, [this] { note(); });

        if (signOutFirst) {
            resultOf(_f->user().logout());
            QVERIFY(!_f->user().state().isLoggedIn);
        }
        if (change == QLatin1String("switchServer")) {
            QVERIFY(resultOf(scope.read(serverConnectionManagerProvider).switchServer("b")));
        } else {
            QVERIFY(resultOf(_f->user().login(QStringLiteral("bob"), QStringLiteral("pw-2"))));
        }
        QCOMPARE(_f->user().state().userId(), kBob.userId);
        const QStringList bobRows{"0:latest:lib-b1", "1:resume", "2:myMedia"};
        QVERIFY2(QTest::qWaitFor([&] { return now().rows == bobRows; }, 10000),
                 qPrintable(now().text()));
        QCOMPARE(now().myMedia, QStringList{"lib-b1"});
        QCOMPARE(now().libraries, QStringList{"lib-b1"});

        // While the sign-in state still says alice, her home is hers to see;
        // from the first state that says otherwise, nothing of it is left.
        bool sawBob = false;
        bool sawNobody = false;
        for (const Shown& shown : _shown) {
            if (shown.user != kAlice.userId)
                QVERIFY2(!shown.showsAlice(), qPrintable(shown.text()));
            sawBob = sawBob || shown.user == kBob.userId;
            sawNobody = sawNobody || shown.user.isEmpty();
        }
        QVERIFY(sawBob);
        QCOMPARE(sawNobody, signOutFirst);
        // Bob's home was read with his own token only.
        for (const FakeEmbyServer* server : {&_f->server, &_other}) {
            for (const RecordedRequest& request : server->requestsTo("/emby/Users/user-2/Views"))
                QCOMPARE(fake_routes::tokenOf(request), kBob.accessToken);
        }
    }
};

ZIRV_TEST_MAIN(TestHomeUserChange, zirv_test::Setup::PathsAndLogger)
#include "tst_home_user_change.moc"
