#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QTcpServer>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/auth_storage.h"
#include "core/cache/source_context.h"
#include "core/domain/server_config.h"
#include "core/providers/app_refresh_providers.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_service.h"
#include "core/providers/update_providers.h"
#include "core/providers/user_notifier.h"
#include "core/update/scripted_update_service.h"
#include "platform/data_protector.h"
#include "support/fake_auth_routes.h"
#include "support/fake_emby_server.h"
#include "support/fake_emby_socket.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"

// What a sign-in refreshes, recorded; either step can be made to fail.
struct RecordingSignInRefreshes : SignInRefreshes {
    QStringList calls;
    bool homeFails = false;
    bool hidePlayedFails = false;

    QCoro::Task<> refreshHomeData() override {
        calls << QStringLiteral("home");
        if (homeFails)
            throw std::runtime_error("the home rows could not be read");
        co_return;
    }
    QCoro::Task<> loadHidePlayedInLatest() override {
        calls << QStringLiteral("hidePlayed");
        if (hidePlayedFails)
            throw std::runtime_error("the display preferences could not be read");
        co_return;
    }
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
    std::shared_ptr<RecordingSignInRefreshes> refreshes =
        std::make_shared<RecordingSignInRefreshes>();
    // The scope's update service: its phase is set by the test.
    std::shared_ptr<ScriptedUpdateService> updates = std::make_shared<ScriptedUpdateService>();

    SignInFixture() {
        fake_routes::installSignIn(server);
        socket.attachTo(server);
        _context = std::make_shared<cache::SourceContext>();
        _database = std::make_shared<AppDatabase>(_context, databaseFile());
        _storage = resultOf(AuthStorage::init(
            *_database, settings.config(),
            std::make_shared<DataProtector>(_dir.filePath(QStringLiteral("keys/key")))));
    }
    ~SignInFixture() {
        // Work still running in the scope ends with it, before the storage goes.
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AuthStorage& storage() { return *_storage; }
    cache::SourceContext& context() { return *_context; }
    QString databaseFile() const { return _dir.filePath(QStringLiteral("zirv_cache.sqlite")); }

    ProviderScope& scope() {
        if (!_scope) {
            std::vector<ProviderOverride> overrides{
                zirvConfigProvider.overrideWith(settings.shared()),
                clockProvider.overrideWith(unowned<Clock>(clock)),
                randomSourceProvider.overrideWith(unowned<RandomSource>(random)),
                databaseProvider.overrideWith(_database),
                serverIdContextProvider.overrideWith(_context),
                authStorageProvider.overrideWith(_storage),
                signInRefreshesProvider.overrideWith(refreshes),
                updateServiceProvider.overrideWith(updates)};
            _scope = std::make_unique<ProviderScope>(std::move(overrides));
        }
        return *_scope;
    }
    ProviderScope& restart() {
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return scope();
    }

    EmbyApi& api() { return scope().read(embyApiProvider); }
    UserNotifier& user() { return scope().read(userProvider); }

    // A saved entry, written straight into the storage.
    static domain::ServerConfig entry(const QString& id, const QString& url,
                                      std::optional<QString> serverId = std::nullopt) {
        domain::ServerConfig config;
        config.id = id;
        config.name = QStringLiteral("Server ") + id;
        config.url = url;
        config.serverId = std::move(serverId);
        config.lastUsedAt = ZirvDateTime::fromMillisecondsSinceEpoch(1700000000000, true);
        return config;
    }
    void saveServers(const QList<domain::ServerConfig>& servers) {
        QStringList texts;
        for (const domain::ServerConfig& config : servers)
            texts << config.toJsonText();
        resultOf(_storage->setStringList(ServerConfigService::serversKey(), texts));
    }
    void setActive(const QString& id) {
        resultOf(_storage->setString(ServerConfigService::activeServerKey(), id));
    }
    // The stored sign-in of a saved server.
    void storeSignIn(const QString& id, const QString& token = QStringLiteral("token-1"),
                     const QString& userId = QStringLiteral("user-1"),
                     const QString& userName = QStringLiteral("alice"),
                     std::optional<QString> isAdmin = QStringLiteral("false")) {
        resultOf(_storage->setString(key(id, "access_token"), token));
        resultOf(_storage->setString(key(id, "user_id"), userId));
        resultOf(_storage->setString(key(id, "user_name"), userName));
        if (isAdmin)
            resultOf(_storage->setString(key(id, "is_admin"), *isAdmin));
    }
    // One saved server "a" on the fake server, active, signed in as alice.
    void signedInAtStart() {
        saveServers(
            {entry(QStringLiteral("a"), server.origin(), QStringLiteral("fake-server-id"))});
        setActive(QStringLiteral("a"));
        storeSignIn(QStringLiteral("a"));
    }
    std::optional<QString> stored(const QString& id, const char* field) const {
        return _storage->getString(key(id, field));
    }
    static QString key(const QString& id, const char* field) {
        return ServerConfigService::authKey(id, QString::fromLatin1(field));
    }

    // From now on the database refuses to write rows whose key ends in
    // `suffix` (the account storage's memory still changes, as it does before
    // every write).
    void refuseWritesOf(const QString& suffix) {
        SQLite::Database db(databaseFile().toStdString(), SQLite::OPEN_READWRITE);
        const std::string pattern = "%" + suffix.toStdString();
        for (const char* when : {"INSERT", "UPDATE"}) {
            db.exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                    " ON auth_data WHEN NEW.key LIKE '" + pattern +
                    "' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        }
    }

    // From now on every row the account storage writes is noted, in order.
    void noteWrites() {
        SQLite::Database db(databaseFile().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TABLE IF NOT EXISTS written_keys (n INTEGER PRIMARY KEY, key TEXT)");
        for (const char* when : {"INSERT", "UPDATE"}) {
            db.exec(std::string("CREATE TRIGGER note_") + when + " AFTER " + when +
                    " ON auth_data BEGIN INSERT INTO written_keys (key) VALUES (NEW.key); END");
        }
    }
    // The keys written since noteWrites(), in the order the database took them.
    QStringList writtenKeys() const {
        SQLite::Database db(databaseFile().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT key FROM written_keys ORDER BY n");
        QStringList keys;
        while (query.executeStep())
            keys << QString::fromStdString(query.getColumn(0).getString());
        return keys;
    }

    // A port nothing listens on (taken, then given back).
    static quint16 closedPort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }
    static QString closedAddress() {
        return QStringLiteral("http://127.0.0.1:") + QString::number(closedPort());
    }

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
