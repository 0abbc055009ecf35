/*
 * Checks how the list of saved servers is added to, edited, activated, deleted and read, and what
 * each operation leaves in storage. Tests first seed the list, the active id and sign-ins through
 * the fixture, then call the service or a notifier from the fixture's scope, and compare both the
 * answer and the raw stored values. The list, "active_server_id" and the sign-in fields keyed by
 * server id are separate pieces of stored state, so several tests confirm that one moves while
 * another stays. Later tests cover the version lookup and the notifier that publishes the list.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/api/emby_api.h"
#include "core/cache/auth_storage.h"
#include "core/cache/source_context.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_config_service.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

using domain::ServerConfig;

// The fixture sits in an optional because QtTest keeps one object of this class for the whole run.
// init() and cleanup() surround each test function, and each data row, so no row sees entries
// saved by another.
class TestServerConfigService : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;

    // Read from the scope at each call instead of being kept, since the scope goes away with the
    // fixture after each test.
    ServerConfigService& service() { return _f->scope().read(serverConfigServiceProvider); }
    // Keeps the order and the duplicates of the list, so comparing with it checks positions and
    // count as well as the addresses.
    QStringList urls() {
        QStringList out;
        for (const ServerConfig& config : service().getAllServers())
            out << config.url;
        return out;
    }
    // The raw stored text, or nullopt when the key is absent. Comparing it before and after a
    // refused call catches changes the parsed entries might not show.
    std::optional<QString> storedList() {
        return _f->storage().getString(ServerConfigService::serversKey());
    }
    // Drops the result of updateServer() so that it has the same type as the tasks of activation
    // and deletion. The task is taken by value, so the coroutine owns it while suspended, and an
    // error still passes through the co_await.
    static QCoro::Task<> ignoreValue(QCoro::Task<ServerConfig> task) { co_await std::move(task); }
    // The text of the refusal a task ended with ("" when it did not fail so).
    template <typename T>
    static QString refusal(PendingTask<T>& task) {
        if (auto error = task.template error<ServerConfigError>())
            return error->text();
        return QString();
    }

private Q_SLOTS:
    void init() { _f.emplace(); }
    void cleanup() { _f.reset(); }

    void addingComparesTheUrlAsTyped_data() {
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("identical") << "http://nas:8096" << false;
        QTest::newRow("a trailing slash") << "http://nas:8096/" << true;
        QTest::newRow("without the scheme") << "nas:8096" << true;
        QTest::newRow("in other case") << "http://NAS:8096" << true;
        QTest::newRow("another port") << "http://nas:8920" << true;
    }
    void addingComparesTheUrlAsTyped() {
        QFETCH(QString, added);
        QFETCH(bool, accepted);
        _f->saveServers({SignInFixture::entry("a", "http://nas:8096")});
        const std::optional<QString> before = storedList();

        auto adding = settle(service().addServer(SignInFixture::entry("b", added)));
        // A pending task has neither succeeded nor been refused, so completion is checked before
        // the outcome.
        QVERIFY(adding.isDone());
        if (accepted) {
            QVERIFY2(!adding.failed(), qPrintable(adding.errorText()));
            QCOMPARE(urls(), (QStringList{"http://nas:8096", added}));
        } else {
            QCOMPARE(refusal(adding), QStringLiteral("该服务器地址已存在"));
            QCOMPARE(storedList(), before);
        }
    }

    // The duplicate rule guards adding only.
    void editingToAnotherEntrysUrlIsAccepted() {
        _f->saveServers({SignInFixture::entry("a", "http://nas:8096"),
                         SignInFixture::entry("b", "http://other:8096")});
        // This is a copy; changing it does not touch the list until updateServer() gets it. Its id
        // is still "b", which tells the service which entry to replace although both addresses are
        // now equal.
        ServerConfig b = service().getAllServers().at(1);
        b.url = QStringLiteral("http://nas:8096");
        resultOf(service().updateServer(b));
        QCOMPARE(urls(), (QStringList{"http://nas:8096", "http://nas:8096"}));
    }

    void anIdThatIsNotSavedIsRefusedBeforeAnyWrite_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("update") << "update";
        QTest::newRow("activate") << "activate";
        QTest::newRow("delete") << "delete";
    }
    void anIdThatIsNotSavedIsRefusedBeforeAnyWrite() {
        QFETCH(QString, operation);
        _f->saveServers({SignInFixture::entry("a", "http://nas:8096")});
        _f->setActive("a");
        const std::optional<QString> before = storedList();
        // All branches must share the type QCoro::Task<>, hence ignoreValue() around the update.
        // Any operation other than "update" and "activate" falls through to the deletion.
        QCoro::Task<> operating =
            operation == u"update"
                ? ignoreValue(service().updateServer(SignInFixture::entry("x", "http://x")))
            : operation == u"activate" ? service().setActiveServer("x")
                                       : service().deleteServer("x");
        PendingTask<bool> task(finishedTask(std::move(operating)));
        QVERIFY(task.wait());
        QCOMPARE(refusal(task), QStringLiteral("服务器不存在"));
        QCOMPARE(storedList(), before);
        // Checked apart from the list because it has its own key: activating must not have stored
        // "x", and deleting must not have cleared "a".
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("a"));
    }

    // Only the entry made active is marked, and only its last use is stamped.
    void activatingBAfterAMarksAndStampsOnlyB() {
        _f->saveServers(
            {SignInFixture::entry("a", "http://a"), SignInFixture::entry("b", "http://b")});
        // The seeded time is kept to show that activation stamps at all. Without that, the later
        // check that A's stamp stayed the same would prove nothing.
        const ZirvDateTime saved = service().getAllServers().at(0).lastUsedAt;
        resultOf(service().setActiveServer("a"));
        const ZirvDateTime aUsed = service().getAllServers().at(0).lastUsedAt;
        QVERIFY(aUsed != saved);

        // Moves the clock so the second activation gets a different time. With equal times, a
        // stamp wrongly given to A as well would go unnoticed.
        _f->clock.advance(60000);
        resultOf(service().setActiveServer("b"));
        const QList<ServerConfig> servers = service().getAllServers();
        QCOMPARE(servers.at(0).isActive, false);
        QCOMPARE(servers.at(1).isActive, true);
        QCOMPARE(servers.at(0).lastUsedAt, aUsed);
        QCOMPARE(servers.at(1).lastUsedAt.millisecondsSinceEpoch(),
                 _f->clock.now().toMSecsSinceEpoch());
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("b"));
    }

    void activatingPointsTheCacheAtTheServer() {
        _f->saveServers({SignInFixture::entry("a", "http://a")});
        ActiveServerNotifier& active = _f->scope().read(activeServerProvider);
        // Attached after the notifier is created, so the count covers the activation alone: one
        // publication for the whole change.
        QSignalSpy published(&active, &ActiveServerNotifier::stateChanged);
        resultOf(active.setActiveServer("a"));
        QCOMPARE(_f->context().serverId(), QStringLiteral("a"));
        QCOMPARE(active.state().id(), QStringLiteral("a"));
        QCOMPARE(published.count(), 1);
    }

    void deletingTheActiveEntryRemovesItsWholeSignIn() {
        _f->saveServers(
            {SignInFixture::entry("a", "http://a"), SignInFixture::entry("b", "http://b")});
        _f->setActive("a");
        _f->storeSignIn("a", "token-1", "user-1", "alice", QStringLiteral("true"));
        // Stored so that each of the five fields checked below exists beforehand; a field that was
        // never written would pass the check for its removal.
        resultOf(
            _f->storage().setString(SignInFixture::key("a", "last_login"), "2024-05-06T07:08:09Z"));
        _f->storeSignIn("b", "token-b");

        resultOf(service().deleteServer("a"));
        QCOMPARE(urls(), QStringList{"http://b"});
        // Deleting the active entry does not promote the remaining one: "b" is still saved, yet no
        // server is active.
        QCOMPARE(_f->storage().getString("active_server_id"), std::nullopt);
        for (const char* field : {"access_token", "user_id", "user_name", "last_login", "is_admin"})
            QVERIFY2(!_f->stored("a", field), field);
        QCOMPARE(_f->stored("b", "access_token"), std::optional<QString>("token-b"));
    }

    void deletingAnotherEntryKeepsTheActiveId() {
        _f->saveServers(
            {SignInFixture::entry("a", "http://a"), SignInFixture::entry("b", "http://b")});
        _f->setActive("a");
        resultOf(service().deleteServer("b"));
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("a"));
    }

    void anActiveIdWithoutItsEntryIsForgotten() {
        _f->saveServers({SignInFixture::entry("a", "http://a")});
        _f->setActive("gone");
        // getActiveServer() has a side effect here. The list can be read and holds only "a", so
        // the id "gone" is logged once and its key removed by the time the call returns.
        LogCapture log;
        QCOMPARE(service().getActiveServer(), std::nullopt);
        QCOMPARE(log.linesContaining("活跃服务器(gone)不存在于列表中，清除记录").size(), 1);
        QCOMPARE(_f->storage().getString("active_server_id"), std::nullopt);
    }

    // An unreadable list is no proof that the server is gone.
    void anUnreadableListKeepsTheActiveId() {
        // Writes the list key directly, since a broken element cannot be made from a ServerConfig.
        // The answer is nullopt as in the previous test, so only the log line and the kept id tell
        // the two cases apart.
        resultOf(_f->storage().setStringList("server_configs", {"{not json"}));
        _f->setActive("a");
        LogCapture log;
        QCOMPARE(service().getActiveServer(), std::nullopt);
        QCOMPARE(log.linesContaining("服务器配置JSON解析失败，不清除活跃服务器ID").size(), 1);
        QCOMPARE(_f->storage().getString("active_server_id"), std::optional<QString>("a"));
    }

    // Being logged in takes both a token and a user id. The date has no say in it: "yesterday"
    // cannot be parsed, which leaves lastLoginAt empty while isLoggedIn stays true.
    void theStoredSignIn_data() {
        QTest::addColumn<QString>("token");   // "-" for none
        QTest::addColumn<QString>("userId");  // "-" for none
        QTest::addColumn<QString>("lastLogin");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("hasDate");
        QTest::newRow("complete") << "t"
                                  << "u"
                                  << "2024-05-06T07:08:09Z" << true << true;
        QTest::newRow("token only") << "t"
                                    << "-"
                                    << "" << false << false;
        QTest::newRow("user only") << "-"
                                   << "u"
                                   << "" << false << false;
        QTest::newRow("unreadable date") << "t"
                                         << "u"
                                         << "yesterday" << true << false;
    }
    void theStoredSignIn() {
        QFETCH(QString, token);
        QFETCH(QString, userId);
        QFETCH(QString, lastLogin);
        QFETCH(bool, loggedIn);
        QFETCH(bool, hasDate);
        // "-" leaves the key absent, which is a different case from storing an empty string.
        if (token != u"-")
            resultOf(_f->storage().setString(SignInFixture::key("a", "access_token"), token));
        if (userId != u"-")
            resultOf(_f->storage().setString(SignInFixture::key("a", "user_id"), userId));
        if (!lastLogin.isEmpty())
            resultOf(_f->storage().setString(SignInFixture::key("a", "last_login"), lastLogin));
        LogCapture log;
        const domain::ServerAuthInfo info = service().getAuthInfo("a");
        QCOMPARE(info.serverId, QStringLiteral("a"));
        QCOMPARE(info.isLoggedIn, loggedIn);
        QCOMPARE(info.lastLoginAt.has_value(), hasDate);
        // A missing date is not a parse failure, so the rows with an empty lastLogin expect no log
        // line.
        QCOMPARE(log.linesContaining("服务器认证信息日期解析失败").size(),
                 lastLogin == u"yesterday" ? 1 : 0);
    }

    void aStoredVersionIsTrimmedAndAsksNothing() {
        ServerConfig a = SignInFixture::entry("a", _f->server.origin());
        a.serverVersion = QStringLiteral(" 4.8 ");
        _f->saveServers({a});
        _f->setActive("a");
        auto& version = _f->scope().read(serverVersionProvider);
        // The value is dereferenced only once data has arrived. That data is itself an optional
        // string, so arriving and holding a version are two separate things.
        QTRY_VERIFY(version.state().hasData());
        QCOMPARE(*version.state().value, std::optional<QString>("4.8"));
        QCOMPARE(_f->server.requestCount(), 0);
    }

    // A missing version is asked once and kept in the entry.
    void aMissingVersionIsAskedAndStored() {
        _f->saveServers({SignInFixture::entry("a", _f->server.origin())});
        _f->setActive("a");
        // Set before the version provider is read, so that the request it starts goes to the fake
        // server.
        _f->api().updateServerUrl(_f->server.origin());
        auto& version = _f->scope().read(serverVersionProvider);
        QTRY_VERIFY(version.state().hasData());
        QCOMPARE(*version.state().value, std::optional<QString>("4.8.0.0"));
        QCOMPARE(service().getAllServers().at(0).serverVersion, std::optional<QString>("4.8.0.0"));
        QCOMPARE(_f->scope().read(activeServerProvider).server()->serverVersion,
                 std::optional<QString>("4.8.0.0"));
        // Storing the answer changes the very entry the version is read from; the single request
        // shows that this does not lead to another one.
        QCOMPARE(_f->server.requestsTo("/emby/System/Info/Public").size(), 1);
    }

    void theListNotifierPublishesEachChange() {
        ServerConfigNotifier& list = _f->scope().read(serverConfigsProvider);
        resultOf(list.addServer(SignInFixture::entry("a", "http://a")));
        resultOf(list.addServer(SignInFixture::entry("b", "http://b")));
        QCOMPARE(list.state().count(), 2);
        // The id "c" is new and the address is that of "a", so the refusal rests on the address.
        // It reaches the caller through the notifier, and the published list keeps its two
        // entries.
        auto duplicate = settle(list.addServer(SignInFixture::entry("c", "http://a")));
        QCOMPARE(refusal(duplicate), QStringLiteral("该服务器地址已存在"));
        QCOMPARE(list.state().count(), 2);
        resultOf(list.deleteServer("a"));
        // With "a" gone, "b" moves up to index 0.
        QCOMPARE(list.state().serverMaps().at(0).toMap().value("id").toString(),
                 QStringLiteral("b"));
    }
};

// The .moc include has to follow the class: its Q_OBJECT is in a .cpp file, so the generated
// meta-object code is compiled as part of this one.
ZIRV_TEST_MAIN(TestServerConfigService, zirv_test::Setup::PathsAndLogger)
#include "tst_server_config_service.moc"
