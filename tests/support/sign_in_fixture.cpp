/*
 * Builds the world that sign-in code runs in and lets a test arrange and inspect it. The
 * constructor stacks the fake server, database and storage once; scope() puts a ProviderScope over
 * them on first use, and restart() swaps only that scope, so what was stored stays. Arranging
 * methods write through the storage, while refuseWritesOf(), noteWrites() and writtenKeys() open a
 * second connection to the same database file.
 */
#include "support/sign_in_fixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <stdexcept>
#include <string>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/auth_storage.h"
#include "core/cache/source_context.h"
#include "core/providers/app_refresh_providers.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/server_config_service.h"
#include "core/providers/update_providers.h"
#include "core/update/scripted_update_service.h"
#include "platform/data_protector.h"
#include "support/fake_auth_routes.h"

// The call is recorded before the throw, so a step made to fail still appears in `calls`.
QCoro::Task<> RecordingSignInRefreshes::refreshHomeData() {
    calls << QStringLiteral("home");
    if (homeFails)
        throw std::runtime_error("the home rows could not be read");
    co_return;
}

QCoro::Task<> RecordingSignInRefreshes::loadHidePlayedInLatest() {
    calls << QStringLiteral("hidePlayed");
    if (hidePlayedFails)
        throw std::runtime_error("the display preferences could not be read");
    co_return;
}

SignInFixture::SignInFixture() : updates(std::make_shared<ScriptedUpdateService>()) {
    fake_routes::installSignIn(server);
    socket.attachTo(server);
    _context = std::make_shared<cache::SourceContext>();
    _database = std::make_shared<AppDatabase>(_context, databaseFile());
    std::shared_ptr<AuthStorage> storage = resultOf(AuthStorage::init(
        *_database, settings.config(),
        std::make_shared<DataProtector>(_dir.filePath(QStringLiteral("keys/key")))));
    // Work a test did not wait for (an edit's clean-up) may hold the storage past the
    // fixture; the database it writes through stays until the storage goes, as the
    // app's does.
    _storage = std::shared_ptr<AuthStorage>(storage.get(),
                                            [storage, database = _database](AuthStorage*) mutable {
                                                // Lambda captures are destroyed in an unspecified
                                                // order, so the storage is released by hand before
                                                // the database.
                                                storage.reset();
                                                database.reset();
                                            });
}

SignInFixture::~SignInFixture() {
    // Work still running in the scope ends with it, before the storage goes.
    _scope.reset();
    // Objects given to deleteLater() would otherwise wait for an event loop; here they go while
    // the storage and server still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The overrides are fixed when the scope is made: pointing `refreshes` or `updates` at something
// else later counts only after restart().
ProviderScope& SignInFixture::scope() {
    if (!_scope) {
        std::vector<ProviderOverride> overrides{
            zirvConfigProvider.overrideWith(settings.shared()),
            clockProvider.overrideWith(unowned<Clock>(clock)),
            randomSourceProvider.overrideWith(unowned<RandomSource>(random)),
            databaseProvider.overrideWith(_database),
            serverIdContextProvider.overrideWith(_context),
            authStorageProvider.overrideWith(_storage),
            updateServiceProvider.overrideWith(updates)};
        if (refreshes) {
            overrides.push_back(signInRefreshesProvider.overrideWith(refreshes));
        }
        _scope = std::make_unique<ProviderScope>(std::move(overrides));
    }
    return *_scope;
}

// A ProviderScope reference from before the call dangles afterwards. Deferred deletes are
// delivered before the new scope is made, so leftovers of the old one do not run beside it.
ProviderScope& SignInFixture::restart() {
    _scope.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return scope();
}

EmbyApi& SignInFixture::api() {
    return scope().read(embyApiProvider);
}

UserNotifier& SignInFixture::user() {
    return scope().read(userProvider);
}

domain::ServerConfig SignInFixture::entry(const QString& id, const QString& url,
                                          std::optional<QString> serverId) {
    domain::ServerConfig config;
    config.id = id;
    config.name = QStringLiteral("Server ") + id;
    config.url = url;
    config.serverId = std::move(serverId);
    config.lastUsedAt = ZirvDateTime::fromMillisecondsSinceEpoch(1700000000000, true);
    return config;
}

// The full list goes under a single key, one JSON text per server in the given order, so pass
// every server that should be saved.
void SignInFixture::saveServers(const QList<domain::ServerConfig>& servers) {
    QStringList texts;
    for (const domain::ServerConfig& config : servers)
        texts << config.toJsonText();
    resultOf(_storage->setStringList(ServerConfigService::serversKey(), texts));
}

void SignInFixture::setActive(const QString& id) {
    resultOf(_storage->setString(ServerConfigService::activeServerKey(), id));
}

void SignInFixture::storeSignIn(const QString& id, const QString& token, const QString& userId,
                                const QString& userName, std::optional<QString> isAdmin) {
    resultOf(_storage->setString(key(id, "access_token"), token));
    resultOf(_storage->setString(key(id, "user_id"), userId));
    resultOf(_storage->setString(key(id, "user_name"), userName));
    // Without a value the key is left alone, so an earlier is_admin entry for this id stays.
    if (isAdmin)
        resultOf(_storage->setString(key(id, "is_admin"), *isAdmin));
}

void SignInFixture::signedInAtStart() {
    saveServers({entry(QStringLiteral("a"), server.origin(), QStringLiteral("fake-server-id"))});
    setActive(QStringLiteral("a"));
    storeSignIn(QStringLiteral("a"));
}

std::optional<QString> SignInFixture::stored(const QString& id, const char* field) const {
    return _storage->getString(key(id, field));
}

QString SignInFixture::key(const QString& id, const char* field) {
    return ServerConfigService::authKey(id, QString::fromLatin1(field));
}

// The triggers live in the database file's schema, so they also bind the storage's own connection.
// Suffix "user_id" gives the pattern '%user_id'. INSERT and UPDATE need one trigger each, and as
// the trigger names are fixed, a second call throws.
void SignInFixture::refuseWritesOf(const QString& suffix) {
    SQLite::Database db(databaseFile().toStdString(), SQLite::OPEN_READWRITE);
    const std::string pattern = "%" + suffix.toStdString();
    for (const char* when : {"INSERT", "UPDATE"}) {
        db.exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                " ON auth_data WHEN NEW.key LIKE '" + pattern +
                "' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }
}

// AFTER means that a write refused before it reaches the table is not noted; a key written twice
// is noted twice. The note shares the write's transaction, so a rollback removes both.
void SignInFixture::noteWrites() {
    SQLite::Database db(databaseFile().toStdString(), SQLite::OPEN_READWRITE);
    db.exec("CREATE TABLE IF NOT EXISTS written_keys (n INTEGER PRIMARY KEY, key TEXT)");
    for (const char* when : {"INSERT", "UPDATE"}) {
        db.exec(std::string("CREATE TRIGGER note_") + when + " AFTER " + when +
                " ON auth_data BEGIN INSERT INTO written_keys (key) VALUES (NEW.key); END");
    }
}

// Needs noteWrites() first, since without its table the query throws. n grows with each insert,
// which gives the order.
QStringList SignInFixture::writtenKeys() const {
    SQLite::Database db(databaseFile().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT key FROM written_keys ORDER BY n");
    QStringList keys;
    while (query.executeStep())
        keys << QString::fromStdString(query.getColumn(0).getString());
    return keys;
}

// Port 0 lets the system pick a free port. It is read before close(), because a server that is not
// listening reports 0.
quint16 SignInFixture::closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QString SignInFixture::closedAddress() {
    return QStringLiteral("http://127.0.0.1:") + QString::number(closedPort());
}

void pointApiAt(ProviderScope& scope, const QString& url) {
    scope.read(embyApiProvider).updateServerUrl(url);
}
