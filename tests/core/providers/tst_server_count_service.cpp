/*
 * Checks how item counts are fetched for saved Emby servers, against fake servers that record what
 * they are asked. A test saves server entries, stores sign-ins, and then asks either the service
 * directly or the per-server slot that keeps its answer. The saved entry supplies the address and
 * the stored sign-in supplies the token and user id, so a fetch gives counts only with both in
 * place. What was sent is then read back from the fake server.
 */
#include <QTest>

#include "core/providers/server_config_providers.h"
#include "core/providers/server_count_service.h"
#include "support/fake_auth_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

class TestServerCountService : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;

    ServerCountService& service() { return _f->scope().read(serverCountServiceProvider); }
    // Sees only the fixture's own server; a test with a second server must ask that one itself.
    // The cast gives QCOMPARE an int to set beside plain literals, as it wants both sides of one
    // type.
    int countRequests() const { return int(_f->server.requestsTo("/emby/Items/Counts").size()); }

private Q_SLOTS:
    // Runs before each test and each data row, so entries, sign-ins and recorded requests do not
    // carry over.
    void init() {
        _f.emplace();
        fake_routes::installUserSettings(_f->server);
    }
    void cleanup() { _f.reset(); }

    void aSignedInServerIsAskedWithItsOwnSignIn() {
        _f->saveServers({SignInFixture::entry("a", _f->server.origin())});
        _f->storeSignIn("a", "token-a", "user-a");
        const auto counts = resultOf(service().fetchCounts("a"));
        QCOMPARE(counts, (domain::ItemCounts{3, 2, 40, 46}));
        const auto request = _f->server.lastRequest("/emby/Items/Counts");
        QVERIFY(request);
        QCOMPARE(request->queryValue("UserId"), QStringLiteral("user-a"));
        QCOMPARE(fake_routes::tokenOf(*request), QStringLiteral("token-a"));
    }

    void noCountsWithoutAnAnswer_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("token");
        QTest::newRow("no stored sign-in") << true << QString();
        QTest::newRow("an empty token") << true << QString("");
        QTest::newRow("not saved") << false << QStringLiteral("token-a");
    }
    void noCountsWithoutAnAnswer() {
        QFETCH(bool, saved);
        QFETCH(QString, token);
        if (saved)
            _f->saveServers({SignInFixture::entry("a", _f->server.origin())});
        // A null token means that no sign-in is stored at all, while the empty token is not null
        // and does get stored. The two rows therefore reach the service by different ways and must
        // both end without a request.
        if (!token.isNull())
            _f->storeSignIn("a", token, "user-a");
        LogCapture log;
        QCOMPARE(resultOf(service().fetchCounts("a")), std::nullopt);
        QCOMPARE(countRequests(), 0);
        // Having nothing to ask with is an ordinary state, not a failure, so it must leave no
        // failure line in the log.
        QVERIFY(log.linesContaining(QStringLiteral("获取服务器计数失败")).isEmpty());
    }

    void aFailedCountIsLoggedOnceAndKeptAsNone() {
        _f->server.on("GET", "/emby/Items/Counts")
            .reply(FakeReply::text(401, QStringLiteral("Unauthorized")));
        domain::ServerConfig entry = SignInFixture::entry("a", _f->server.origin());
        entry.customName = QStringLiteral("Living Room");
        _f->saveServers({entry});
        _f->storeSignIn("a", "token-revoked", "user-a");

        LogCapture log;
        ServerItemCountsSlot& slot = _f->scope().read(serverItemCountsProvider, "a");
        QTRY_VERIFY(slot.hasValue());
        QCOMPARE(*slot.state().value, std::nullopt);
        // A second card of the same server reads the kept answer.
        ServerItemCountsSlot& again = _f->scope().read(serverItemCountsProvider, "a");
        QCOMPARE(&again, &slot);
        // A second request started by the second read would still be waiting in the event loop.
        // Letting the loop run first gives it the chance to show up in the count below.
        QCoreApplication::processEvents();
        QCOMPARE(countRequests(), 1);
        QCOMPARE(log.linesContaining(QStringLiteral("获取服务器计数失败 [Living Room]")).size(), 1);
    }

    void twoServersAreCountedThroughTwoClients() {
        // A local server is gone before cleanup() drops the fixture, so nothing may be fetched
        // from it after the test body.
        FakeEmbyServer other;
        fake_routes::installUserSettings(other);
        _f->saveServers({SignInFixture::entry("a", _f->server.origin()),
                         SignInFixture::entry("b", other.origin())});
        _f->storeSignIn("a", "token-a", "user-a");
        _f->storeSignIn("b", "token-b", "user-b");
        QVERIFY(resultOf(service().fetchCounts("a")));
        QVERIFY(resultOf(service().fetchCounts("b")));
        QCOMPARE(fake_routes::tokenOf(*other.lastRequest("/emby/Items/Counts")),
                 QStringLiteral("token-b"));
        QCOMPARE(fake_routes::tokenOf(*_f->server.lastRequest("/emby/Items/Counts")),
                 QStringLiteral("token-a"));
    }

    void anEditedAddressGetsAClientOfItsOwn() {
        FakeEmbyServer moved;
        fake_routes::installUserSettings(moved);
        _f->saveServers({SignInFixture::entry("a", _f->server.origin())});
        _f->storeSignIn("a", "token-a", "user-a");
        QVERIFY(resultOf(service().fetchCounts("a")));
        // The number is asked of the class, not of one service object, and may include clients
        // from earlier tests. The checks below therefore compare with this starting value instead
        // of a fixed one.
        const int kept = ServerCountService::keptClients();
        // Asking again at the same address reuses the client.
        QVERIFY(resultOf(service().fetchCounts("a")));
        QCOMPARE(ServerCountService::keptClients(), kept);

        _f->saveServers({SignInFixture::entry("a", moved.origin())});
        QVERIFY(resultOf(service().fetchCounts("a")));
        // The client for the old address stays counted, so the edit adds one and replaces none. Of
        // the three fetches, two went to the old address and one to the new.
        QCOMPARE(ServerCountService::keptClients(), kept + 1);
        QCOMPARE(moved.requestsTo("/emby/Items/Counts").size(), 1);
        QCOMPARE(countRequests(), 2);
    }
};

ZIRV_TEST_MAIN(TestServerCountService, zirv_test::Setup::PathsAndLogger)
#include "tst_server_count_service.moc"
