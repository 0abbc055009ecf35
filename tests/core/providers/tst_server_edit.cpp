/*
 * Checks what editing a saved server does to its entry and to the sign-in stored for it. A test
 * saves one server under the id "a", runs the edit through the scope, and then reads the entry
 * back from the configs provider and counts the sign-in keys left in storage. The sign-in survives
 * a new address only if the server answering there has the id recorded in the entry. An edit that
 * leaves the address alone sends no request.
 */
#include <QTest>

#include "core/cache/auth_storage.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/server_config_providers.h"
#include "core/providers/server_edit.h"
#include "support/fake_auth_routes.h"
#include "support/pending_task.h"
#include "support/sign_in_fixture.h"
#include "support/test_main.h"

namespace {

// A server answering its public information with its own id.
struct ServerWithId {
    FakeEmbyServer http;
    explicit ServerWithId(const char* id) {
        // The route must be in place before the edit, which learns from this answer who is behind
        // the new address.
        http.on("GET", "/emby/System/Info/Public")
            .reply(200, {{"ServerName", "Other"}, {"Version", "4.9.0.0"}, {"Id", id}});
    }
};

}  // namespace

class TestServerEdit : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;

    // "a" saved at the fixture's server (id "fake-server-id"), signed in.
    void savedAndSignedIn(std::optional<QString> serverId) {
        _f->saveServers({SignInFixture::entry("a", _f->server.origin(), serverId)});
        _f->storeSignIn("a");
        resultOf(_f->storage().setString(SignInFixture::key("a", "last_login"),
                                         QStringLiteral("2026-01-01T00:00:00.000")));
        // The entry was saved without going through this provider, so it has to read again before
        // saved() can be relied on to find the entry.
        _f->scope().read(serverConfigsProvider).refresh();
    }
    domain::ServerConfig saved() {
        // Needs at least one saved server, as first() on an empty list is not allowed.
        return _f->scope().read(serverConfigsProvider).servers().first();
    }
    domain::ServerConfig edit(const QString& url, std::optional<QString> name = std::nullopt) {
        // The edit is handed the entry as it stands now, so its old address and recorded id are
        // what the new address is judged against.
        return resultOf(editSavedServer(_f->scope(), saved(), url, std::move(name)));
    }
    int signInKeysLeft() {
        int left = 0;
        // Counts the keys that still have a value. After savedAndSignedIn() the result is 5, and a
        // dropped sign-in gives 0; a number in between would mean a half-removed one.
        for (const QString& key : ServerConfigService::signInKeys("a"))
            left += _f->storage().getString(key).has_value() ? 1 : 0;
        return left;
    }

private Q_SLOTS:
    void init() { _f.emplace(); }
    void cleanup() { _f.reset(); }

    void theSignInStaysOnlyWithTheSameServerBehindTheNewAddress_data() {
        QTest::addColumn<QString>("recordedId");   // "" for none
        QTest::addColumn<QString>("answeringId");  // "" for no answer at all
        QTest::addColumn<int>("keysLeft");
        // Only this row has equal ids on both sides. A missing recorded id or a silent address
        // proves nothing about the server, so those rows lose the sign-in just as a differing id
        // does.
        QTest::newRow("the same server") << "b-id"
                                         << "b-id" << 5;
        QTest::newRow("another server") << "fake-server-id"
                                        << "b-id" << 0;
        QTest::newRow("no recorded id") << ""
                                        << "b-id" << 0;
        QTest::newRow("no answer") << "b-id"
                                   << "" << 0;
    }
    void theSignInStaysOnlyWithTheSameServerBehindTheNewAddress() {
        QFETCH(QString, recordedId);
        QFETCH(QString, answeringId);
        QFETCH(int, keysLeft);
        savedAndSignedIn(recordedId.isEmpty() ? std::nullopt : std::optional(recordedId));
        QCOMPARE(signInKeysLeft(), 5);
        // The bytes from toLatin1() live until this declaration is complete, so the pointer is
        // valid for the whole constructor call.
        ServerWithId other(answeringId.isEmpty() ? "unused" : answeringId.toLatin1().constData());
        const QString url =
            answeringId.isEmpty() ? SignInFixture::closedAddress() : other.http.origin();

        const domain::ServerConfig result = edit(url, QStringLiteral("Den"));
        // The new address is kept even in the row where nobody answers: failing to reach the
        // server costs the sign-in, not the edit.
        QCOMPARE(result.url, url);
        QCOMPARE(saved().url, url);
        QCOMPARE(saved().customName, QStringLiteral("Den"));
        QCOMPARE(signInKeysLeft(), keysLeft);
        // What answered is recorded, so a later sign-in there matches.
        if (!answeringId.isEmpty())
            QCOMPARE(saved().serverId, answeringId);
    }

    void aNameOnlyEditAsksNobody() {
        savedAndSignedIn(QStringLiteral("fake-server-id"));
        // Forgets requests made during the setup, so that the zero below speaks of the edit alone.
        _f->server.clearRequests();
        edit(saved().url, QStringLiteral("Den"));
        QCOMPARE(_f->server.requestCount(), 0);
        QCOMPARE(signInKeysLeft(), 5);
        QCOMPARE(saved().displayName(), QStringLiteral("Den"));
    }

    void anEmptyNameKeepsTheStoredCustomName() {
        domain::ServerConfig entry = SignInFixture::entry("a", _f->server.origin());
        entry.customName = QStringLiteral("Den");
        _f->saveServers({entry});
        _f->scope().read(serverConfigsProvider).refresh();
        // The name is left out as std::nullopt, which must not be taken as a wish to clear the
        // stored one.
        edit(entry.url);
        QCOMPARE(saved().customName, QStringLiteral("Den"));
    }
};

ZIRV_TEST_MAIN(TestServerEdit, zirv_test::Setup::PathsAndLogger)
#include "tst_server_edit.moc"
