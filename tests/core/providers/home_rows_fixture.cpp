/*
 * Builds the environment the home row tests share and tears it down in order. The constructor
 * links the cache database, the client and the fake server; scope() then puts the database, source
 * context and client into a provider scope on first use. The cache helpers derive their key from
 * the user signed in at the moment of the call, so signIn() and signOut() change which rows they
 * reach.
 */
#include "core/providers/home_rows_fixture.h"

#include <SQLiteCpp/Database.h>
#include <string>

#include "core/api/emby_api.h"

HomeRowsFixture::HomeRowsFixture()
    : context(std::make_shared<cache::SourceContext>(QStringLiteral("srv-a"))) {
    database = std::make_shared<AppDatabase>(context, _dir.filePath(QStringLiteral("c.sqlite")));
    // The lambda holds its own share of the time value instead of a reference to the fixture, and
    // reads it at each call, so laterOn() takes effect at once.
    database->setClock(
        [now = databaseNow] { return ZirvDateTime::fromMillisecondsSinceEpoch(*now, true); });
    EmbyApiOptions options;
    options.deviceId = QStringLiteral("device-1");
    // Both pointers lead into base, which is declared before api and therefore outlives the
    // fixture's own handle to the client.
    options.clock = &base.clock;
    options.random = &base.random;
    options.maxRetries = 0;
    api = std::make_shared<EmbyApi>(server.url(), options);
    signIn(QStringLiteral("user-1"));
    server.setKeepAlive(true);
}

// The scope goes first, while the server, database and client still exist. Objects it released
// with deleteLater() are then deleted here, since no event loop may run again to do it.
HomeRowsFixture::~HomeRowsFixture() {
    _scope.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ProviderScope& HomeRowsFixture::scope() {
    // The overrides are read only when a scope is built; later additions to moreOverrides have no
    // effect until endScope() has dropped it.
    if (!_scope) {
        std::vector<ProviderOverride> overrides{databaseProvider.overrideWith(database),
                                                serverIdContextProvider.overrideWith(context),
                                                embyApiProvider.overrideWith(api)};
        for (const ProviderOverride& o : moreOverrides) {
            overrides.push_back(o);
        }
        _scope = base.makeScope(std::move(overrides));
    }
    return *_scope;
}

void HomeRowsFixture::signIn(const QString& userId, const QString& token) {
    api->accessToken = token;
    api->userId = userId;
}

void HomeRowsFixture::signOut() {
    api->accessToken.reset();
    api->userId.reset();
}

// Signed out, the user id is the empty string, so key() then names a row apart from that of
// "user-1". To look at a former user's row, keep the owner and pass it to entryFor().
RowOwner HomeRowsFixture::owner() const {
    return RowOwner{context->effectiveServerId(), api->userId.value_or(QString())};
}

void HomeRowsFixture::endScope() {
    _scope.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void HomeRowsFixture::storeItems(const QString& rowBase, const QList<domain::MediaItem>& items) {
    storeText(rowBase, domain::mediaItemsToJsonText(items));
}

void HomeRowsFixture::storeText(const QString& rowBase, const QString& text,
                                std::chrono::seconds ttl) {
    resultOf(database->cacheApiResponse(text, key(rowBase).cacheKey, ttl));
}

std::optional<cache::ApiCacheData> HomeRowsFixture::entry(const QString& rowBase) {
    return resultOf(database->getApiCache(key(rowBase).cacheKey));
}

std::optional<cache::ApiCacheData> HomeRowsFixture::entryFor(const QString& rowBase,
                                                             const RowOwner& who) {
    return resultOf(database->getApiCache(rowKey(rowBase, who).cacheKey));
}

QList<domain::MediaItem> HomeRowsFixture::storedItems(const QString& rowBase) {
    auto decoded = resultOf(database->getApiCacheItems(key(rowBase).cacheKey));
    // A missing entry and one without decoded values both give an empty list; entry() tells them
    // apart.
    return decoded && decoded->values ? *decoded->values : QList<domain::MediaItem>();
}

void HomeRowsFixture::refuseApiCacheWrites() {
    resultOf(database->customStatement(QStringLiteral("SELECT 1")));  // the file made
    // OPEN_READWRITE alone does not create a file, and the triggers need the api_cache table, so
    // the statement above has to come first.
    SQLite::Database db(database->filePath().toStdString(), SQLite::OPEN_READWRITE);
    // An SQLite trigger of this form covers one kind of statement, hence two. They are stored in
    // the file, so they also bind the database's own connection; reads and deletes still work.
    for (const char* when : {"INSERT", "UPDATE"}) {
        db.exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                " ON api_cache BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }
}

domain::MediaItem HomeRowsFixture::cachedItem(const QString& id, const QString& etag,
                                              const QString& primary, const QString& backdrop) {
    domain::MediaItem item;
    item.id = id;
    item.name = QStringLiteral("Item ") + id;
    item.type = domain::MediaType::movie;
    // An empty argument leaves the field unset rather than set to an empty string.
    if (!etag.isEmpty()) {
        item.etag = etag;
    }
    if (!primary.isEmpty()) {
        item.imageTag = primary;
    }
    if (!backdrop.isEmpty()) {
        item.backdropImageTag = backdrop;
    }
    return item;
}

QStringList HomeRowsFixture::idsOf(const QList<domain::MediaItem>& items) {
    QStringList ids;
    for (const domain::MediaItem& item : items) {
        ids << item.id;
    }
    return ids;
}

// For "user-1" and "/Items" this gives "/emby/Users/user-1/Items".
QString HomeRowsFixture::userPath(const QString& rest) const {
    return QStringLiteral("/emby/Users/") + api->userId.value_or(QString()) + rest;
}

int HomeRowsFixture::cancelledRequestsTo(const LogCapture& log, const QString& path) {
    int count = 0;
    for (const QString& line : log.linesContaining(QStringLiteral("请求不可重试: "))) {
        // The path is matched as a substring, so "/Items" would also count a cancelled "/Items/5";
        // pass a path that is not part of another.
        count += line.contains(path) && line.endsWith(QLatin1String(" (cancel)")) ? 1 : 0;
    }
    return count;
}
