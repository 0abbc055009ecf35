#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/domain/server_config.h"
#include "core/providers/user_notifier.h"
#include "support/fake_emby_server.h"
#include "support/fake_emby_socket.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"

class AppDatabase;
class AuthStorage;
class EmbyApi;
class ProviderScope;
class ScriptedUpdateService;
namespace cache {
class SourceContext;
}

// Points the API client of `scope` at `url`, as picking a server on the login
// page does (for tests that hold a scope but not the API's header).
void pointApiAt(ProviderScope& scope, const QString& url);

// What a sign-in refreshes, recorded; either step can be made to fail.
struct RecordingSignInRefreshes : SignInRefreshes {
    QStringList calls;
    bool homeFails = false;
    bool hidePlayedFails = false;

    QCoro::Task<> refreshHomeData() override;
    QCoro::Task<> loadHidePlayedInLatest() override;
};

// The world the sign-in code runs in: its own settings, a real cache database
// and account storage in a temporary folder, the test clock, the fake server
// (sign-in routes of one account, the session socket on its own port) and
// recorded sign-in refreshes and a scripted update service. scope() is made on first use; restart()
// makes a new one over the same storage, as the next start of the app would.
class SignInFixture {
public:
    FakeEmbyServer server;
    FakeEmbySocket socket;
    TestClock clock;
    ScriptedRandom random;
    SettingsFixture settings;
    // Reset before the scope's first use, the sign-in refreshes the app's
    // own home rows, layout and lists.
    std::shared_ptr<RecordingSignInRefreshes> refreshes =
        std::make_shared<RecordingSignInRefreshes>();
    // The scope's update service: its phase is set by the test.
    std::shared_ptr<ScriptedUpdateService> updates;

    SignInFixture();
    ~SignInFixture();

    AuthStorage& storage() { return *_storage; }
    cache::SourceContext& context() { return *_context; }
    QString databaseFile() const { return _dir.filePath(QStringLiteral("zirv_cache.sqlite")); }

    ProviderScope& scope();
    ProviderScope& restart();

    EmbyApi& api();
    UserNotifier& user();

    // A saved entry, written straight into the storage.
    static domain::ServerConfig entry(const QString& id, const QString& url,
                                      std::optional<QString> serverId = std::nullopt);
    void saveServers(const QList<domain::ServerConfig>& servers);
    void setActive(const QString& id);
    // The stored sign-in of a saved server.
    void storeSignIn(const QString& id, const QString& token = QStringLiteral("token-1"),
                     const QString& userId = QStringLiteral("user-1"),
                     const QString& userName = QStringLiteral("alice"),
                     std::optional<QString> isAdmin = QStringLiteral("false"));
    // One saved server "a" on the fake server, active, signed in as alice.
    void signedInAtStart();
    std::optional<QString> stored(const QString& id, const char* field) const;
    static QString key(const QString& id, const char* field);

    // From now on the database refuses to write rows whose key ends in
    // `suffix` (the account storage's memory still changes, as it does before
    // every write).
    void refuseWritesOf(const QString& suffix);

    // From now on every row the account storage writes is noted, in order.
    void noteWrites();
    // The keys written since noteWrites(), in the order the database took them.
    QStringList writtenKeys() const;

    // A port nothing listens on (taken, then given back).
    static quint16 closedPort();
    static QString closedAddress();

    template <typename T>
    static std::shared_ptr<T> unowned(T& value) {
        return std::shared_ptr<T>(&value, [](T*) {});
    }

private:
    QTemporaryDir _dir;
    std::shared_ptr<cache::SourceContext> _context;
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<AuthStorage> _storage;
    std::unique_ptr<ProviderScope> _scope;
};
