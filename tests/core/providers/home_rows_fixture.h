#pragma once

#include <SQLiteCpp/Database.h>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/source_context.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/provider_scope.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"

// The world of the home rows: the fake server (its item routes scripted by
// the test), a real cache database in a temporary folder under the source
// context of server "srv-a", and the app-wide client signed in as "user-1".
// The database's clock is the test's: entries written at one moment keep that
// moment's expiry, so a rewrite shows.
class HomeRowsFixture {
public:
    using Json = nlohmann::ordered_json;

    FakeEmbyServer server;
    ScopeFixture base;
    std::shared_ptr<cache::SourceContext> context =
        std::make_shared<cache::SourceContext>(QStringLiteral("srv-a"));
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<EmbyApi> api;
    qint64 databaseNowMs = 1'767'268'800'000;  // 2026-01-01 12:00 UTC
    // Further overrides of the scope (set before its first use).
    std::vector<ProviderOverride> moreOverrides;

    HomeRowsFixture() {
        database =
            std::make_shared<AppDatabase>(context, _dir.filePath(QStringLiteral("c.sqlite")));
        database->setClock(
            [this] { return ZirvDateTime::fromMillisecondsSinceEpoch(databaseNowMs, true); });
        EmbyApiOptions options;
        options.deviceId = QStringLiteral("device-1");
        options.clock = &base.clock;
        options.random = &base.random;
        options.maxRetries = 0;
        api = std::make_shared<EmbyApi>(server.url(), options);
        signIn(QStringLiteral("user-1"));
        server.setKeepAlive(true);
    }
    ~HomeRowsFixture() {
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ProviderScope& scope() {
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

    void signIn(const QString& userId, const QString& token = QStringLiteral("token-1")) {
        api->accessToken = token;
        api->userId = userId;
    }
    void signOut() {
        api->accessToken.reset();
        api->userId.reset();
    }
    RowOwner owner() const {
        return RowOwner{context->effectiveServerId(), api->userId.value_or(QString())};
    }
    RowKey key(const QString& rowBase) const { return rowKey(rowBase, owner()); }

    // The scope ends, as it does when the app closes: its members go, and
    // with them their work. A later scope() makes a new one.
    void endScope() {
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // --- the cache -----------------------------------------------------------------------------
    void storeItems(const QString& rowBase, const QList<domain::MediaItem>& items) {
        storeText(rowBase, domain::mediaItemsToJsonText(items));
    }
    void storeText(const QString& rowBase, const QString& text,
                   std::chrono::seconds ttl = std::chrono::seconds(604'800)) {
        resultOf(database->cacheApiResponse(text, key(rowBase).cacheKey, ttl));
    }
    std::optional<cache::ApiCacheData> entry(const QString& rowBase) {
        return resultOf(database->getApiCache(key(rowBase).cacheKey));
    }
    std::optional<cache::ApiCacheData> entryFor(const QString& rowBase, const RowOwner& who) {
        return resultOf(database->getApiCache(rowKey(rowBase, who).cacheKey));
    }
    QList<domain::MediaItem> storedItems(const QString& rowBase) {
        auto decoded = resultOf(database->getApiCacheItems(key(rowBase).cacheKey));
        return decoded && decoded->values ? *decoded->values : QList<domain::MediaItem>();
    }
    // From now on the database refuses every write of the API cache.
    void refuseApiCacheWrites() {
        resultOf(database->customStatement(QStringLiteral("SELECT 1")));  // the file made
        SQLite::Database db(database->filePath().toStdString(), SQLite::OPEN_READWRITE);
        for (const char* when : {"INSERT", "UPDATE"}) {
            db.exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                    " ON api_cache BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        }
    }
    // Moves the database's time on, so that a write from now on stamps a later expiry.
    void laterOn(qint64 ms = 60'000) { databaseNowMs += ms; }

    // --- items in the server's and in the cache's form
    // --------------------------------------------
    static Json serverItem(const QString& id, const QString& etag = QString(),
                           const QString& primary = QStringLiteral("p"),
                           const QString& backdrop = QStringLiteral("b")) {
        Json item = Json::object();
        item["Id"] = id.toStdString();
        item["Name"] = QString(QStringLiteral("Item ") + id).toStdString();
        item["Type"] = "Movie";
        item["ServerId"] = "srv-a";
        if (!etag.isEmpty()) {
            item["Etag"] = etag.toStdString();
        }
        Json tags = Json::object();
        if (!primary.isEmpty()) {
            tags["Primary"] = primary.toStdString();
        }
        item["ImageTags"] = tags;
        item["BackdropImageTags"] = Json::array();
        if (!backdrop.isEmpty()) {
            item["BackdropImageTags"].push_back(backdrop.toStdString());
        }
        return item;
    }
    static domain::MediaItem cachedItem(const QString& id, const QString& etag = QString(),
                                        const QString& primary = QStringLiteral("p"),
                                        const QString& backdrop = QStringLiteral("b")) {
        domain::MediaItem item;
        item.id = id;
        item.name = QStringLiteral("Item ") + id;
        item.type = domain::MediaType::movie;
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
    static Json itemsReply(std::initializer_list<Json> items) {
        Json list = Json::array();
        for (const Json& item : items) {
            list.push_back(item);
        }
        Json body = Json::object();
        body["Items"] = list;
        body["TotalRecordCount"] = list.size();
        return body;
    }
    static Json listReply(std::initializer_list<Json> items) {
        Json list = Json::array();
        for (const Json& item : items) {
            list.push_back(item);
        }
        return list;
    }
    static QStringList idsOf(const QList<domain::MediaItem>& items) {
        QStringList ids;
        for (const domain::MediaItem& item : items) {
            ids << item.id;
        }
        return ids;
    }

    // --- the request log -------------------------------------------------------------------------
    int requestsTo(const QString& path) const { return int(server.requestsTo(path).size()); }
    QString userPath(const QString& rest) const {
        return QStringLiteral("/emby/Users/") + api->userId.value_or(QString()) + rest;
    }

    // The requests to `path` the client cancelled: it logs each one as
    // "... <path> | HttpFailure [cancel]: ...".
    static int cancelledRequestsTo(const LogCapture& log, const QString& path) {
        int count = 0;
        for (const QString& line : log.linesContaining(QStringLiteral("HttpFailure [cancel]"))) {
            count += line.contains(path) ? 1 : 0;
        }
        return count;
    }

    // Runs the event loop until `done` holds (or ten seconds pass).
    template <typename Condition>
    static bool waitUntil(Condition done) {
        return QTest::qWaitFor(done, 10000);
    }

private:
    QTemporaryDir _dir;
    std::unique_ptr<ProviderScope> _scope;
};
