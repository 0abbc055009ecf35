#pragma once

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cache/app_database.h"
#include "core/cache/source_context.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/provider_scope.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/scope_fixture.h"

class EmbyApi;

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
    std::shared_ptr<cache::SourceContext> context;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<EmbyApi> api;
    // The database's time, shared with its clock: work still running when the
    // fixture goes (a store the test did not wait for) may keep the database.
    std::shared_ptr<qint64> databaseNow = std::make_shared<qint64>(1'767'268'800'000);
    qint64& databaseNowMs = *databaseNow;  // 2026-01-01 12:00 UTC
    // Further overrides of the scope (set before its first use).
    std::vector<ProviderOverride> moreOverrides;

    HomeRowsFixture();
    ~HomeRowsFixture();

    ProviderScope& scope();

    void signIn(const QString& userId, const QString& token = QStringLiteral("token-1"));
    void signOut();
    RowOwner owner() const;
    RowKey key(const QString& rowBase) const { return rowKey(rowBase, owner()); }

    // The scope ends, as it does when the app closes: its members go, and
    // with them their work. A later scope() makes a new one.
    void endScope();

    // --- the cache -----------------------------------------------------------------------------
    void storeItems(const QString& rowBase, const QList<domain::MediaItem>& items);
    void storeText(const QString& rowBase, const QString& text,
                   std::chrono::seconds ttl = std::chrono::seconds(604'800));
    std::optional<cache::ApiCacheData> entry(const QString& rowBase);
    std::optional<cache::ApiCacheData> entryFor(const QString& rowBase, const RowOwner& who);
    QList<domain::MediaItem> storedItems(const QString& rowBase);
    // From now on the database refuses every write of the API cache.
    void refuseApiCacheWrites();
    // Moves the database's time on, so that a write from now on stamps a later expiry.
    void laterOn(qint64 ms = 60'000) { databaseNowMs += ms; }

    // --- items in the server's and in the cache's form
    // --------------------------------------------
    static Json serverItem(const QString& id, const QString& etag = QString(),
                           const QString& primary = QStringLiteral("p"),
                           const QString& backdrop = QStringLiteral("b"));
    static domain::MediaItem cachedItem(const QString& id, const QString& etag = QString(),
                                        const QString& primary = QStringLiteral("p"),
                                        const QString& backdrop = QStringLiteral("b"));
    static Json itemsReply(std::initializer_list<Json> items);
    static Json listReply(std::initializer_list<Json> items);
    // A 200 reply as itemsReply() gives it, of serverItem(id) for each id.
    static FakeReply itemsReplyOf(const QStringList& ids);
    static QStringList idsOf(const QList<domain::MediaItem>& items);

    // --- the request log -------------------------------------------------------------------------
    int requestsTo(const QString& path) const { return int(server.requestsTo(path).size()); }
    QString userPath(const QString& rest) const;

    // The requests to `path` the client cancelled: the retry policy logs each
    // one as "... 请求不可重试: <path> (cancel)".
    static int cancelledRequestsTo(const LogCapture& log, const QString& path);

    // Runs the event loop until `done` holds (or ten seconds pass).
    template <typename Condition>
    static bool waitUntil(Condition done) {
        return QTest::qWaitFor(done, 10000);
    }

private:
    QTemporaryDir _dir;
    std::unique_ptr<ProviderScope> _scope;
};
