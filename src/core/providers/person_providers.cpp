/*
 * Serves a person's details and filmography through one templated path, with a PersonKind
 * supplying the keys, texts and functions in which the two differ. createMember makes the slot,
 * whose builds run buildPerson: a cached text that decodes is answered and refreshPerson is
 * queued, otherwise the server is asked and the reply stored. A refresh rewrites the entry, sets a
 * flag in the shared gate and invalidates the member; the rebuild takes the flag and starts no
 * further refresh.
 */
#include "core/providers/person_providers.h"

#include <QPointer>
#include <chrono>
#include <stdexcept>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/detail_entry.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"

namespace {

// 7 days of 86,400 seconds each.
constexpr std::chrono::seconds kPersonLifetime{604'800};

Logger& log() {
    return AppLogger::ui();
}

// What a build and its background refresh work with, taken before the
// build's first suspension so that a refresh outliving its build touches
// nothing borrowed.
struct PersonEntry {
    QPointer<ProviderScope> scope;
    QString id;
    std::shared_ptr<EmbyApi> api;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<DetailRefreshGate> gate;
    std::shared_ptr<NetworkErrorNotifier> errors;
    // Stopped when the member starts a newer build or goes: a refresh
    // rebuilds the member only while this build is its live one.
    std::stop_token cancel;

    static PersonEntry take(ProviderScope& scope, const ProviderBase& family, QString id,
                            std::stop_token cancel) {
        PersonEntry entry;
        entry.scope = &scope;
        entry.id = std::move(id);
        entry.cancel = std::move(cancel);
        entry.api = scope.readShared(embyApiProvider);
        // Registered before the token check below, so a build that fails for lack of a token still
        // depends on the client and can run again when it changes.
        scope.watch(family, {&embyApiProvider});
        entry.database = scope.readShared(databaseProvider);
        entry.clock = scope.readShared(clockProvider);
        entry.gate = scope.readShared(personRefreshGateProvider);
        entry.errors = scope.readShared(networkErrorProvider);
        // A missing token and an empty one count alike. buildPerson calls this outside its try
        // blocks, so the error reaches the slot without being logged or posted.
        if (!entry.api->accessToken || entry.api->accessToken->isEmpty())
            throw std::runtime_error("Not authenticated");
        return entry;
    }
};

// One of the two families: its keys, log texts and how its value travels.
template <typename T>
struct PersonKind {
    const Family<QString, FutureSlot<T>>* family;
    const char* cachePrefix;  // "person_detail_"
    // Both families share one gate, so person 42 needs two flags: "42" for the details and
    // "items_42" for the filmography. With equal prefixes, one family's rebuild could take the
    // other's flag.
    const char* flagPrefix;   // "" or "items_"
    const char* logName;      // "personDetail"
    const char* failText;     // "演员详情加载失败: "
    QCoro::Task<T> (*fetch)(std::shared_ptr<EmbyApi>, QString, std::stop_token);
    QString (*encode)(const T&);
    T (*decode)(const QString&);
};

// The client and the id are taken by value, so the frame keeps both alive until the reply arrives.
QCoro::Task<api::PersonDetail> fetchPerson(std::shared_ptr<EmbyApi> api, QString id,
                                           std::stop_token stop) {
    QCoro::Task<api::PersonDetail> asking = api->getPerson(id, std::move(stop));
    co_return co_await std::move(asking);
}

QCoro::Task<domain::ItemsResult> fetchPersonItems(std::shared_ptr<EmbyApi> api, QString id,
                                                  std::stop_token stop) {
    QCoro::Task<api::ItemsResult> asking = api->getPersonItems(id, std::move(stop));
    api::ItemsResult reply = co_await std::move(asking);
    co_return EmbyItemMapper::itemsResultToDomain(std::move(reply));
}

// Lives at namespace scope because slots and queued refreshes keep its bare address.
const PersonKind<api::PersonDetail> kPerson{
    &personDetailProvider, "person_detail_",     "",
    "personDetail",        "演员详情加载失败: ", &fetchPerson,
    &personJsonText,       &personFromJsonText};

const PersonKind<domain::ItemsResult> kItems{
    &personItemsProvider, "person_items_",         "items_",
    "personItems",        "演员作品加载失败: ",    &fetchPersonItems,
    &personItemsJsonText, &personItemsFromJsonText};

template <typename T>
QCoro::Task<> refreshPerson(PersonEntry entry, const PersonKind<T>* kind) {
    // The allowance is used up before the request is made, and nothing here gives it back, so a
    // failed refresh also delays the next one for this key.
    if (!entry.gate->allowRefresh(QString::fromLatin1(kind->cachePrefix) + entry.id,
                                  entry.clock->now()))
        co_return;
    try {
        // Not cancelled with the member: what it brings is stored all the same.
        QCoro::Task<T> asking = kind->fetch(entry.api, entry.id, {});
        const T fresh = co_await std::move(asking);
        QCoro::Task<> storing = entry.database->cacheApiResponse(
            kind->encode(fresh), QString::fromLatin1(kind->cachePrefix) + entry.id,
            kPersonLifetime);
        co_await std::move(storing);
        // Set after the entry is stored and before the member is invalidated, so the rebuild finds
        // both. It is set even when the function returns just below; the next build of this id
        // then answers from the entry without refreshing. The reply is not compared with the old
        // text, so an identical one rebuilds the member too.
        entry.gate->setRefreshing(QString::fromLatin1(kind->flagPrefix) + entry.id);
        if (!entry.scope || entry.cancel.stop_requested())
            co_return;
        auto& members = entry.scope->read(*kind->family);
        // Only an existing member is rebuilt; one that is gone will read the new entry when it is
        // next built.
        if (members.has(entry.id))
            members.invalidate(entry.id);
    } catch (...) {
        // The page keeps what it shows; a failed refresh leaves no trace.
    }
}

template <typename T>
QCoro::Task<T> buildPerson(ProviderScope& scope, QString id, std::stop_token cancel,
                           const PersonKind<T>* kind) {
    // Takes everything from the scope before the first co_await; the refresh later works on a copy
    // of this entry.
    const PersonEntry entry = PersonEntry::take(scope, *kind->family, id, cancel);
    const QString key = QString::fromLatin1(kind->cachePrefix) + id;
    const QString name = QString::fromLatin1(kind->logName) + QLatin1Char(' ') + id;

    QCoro::Task<std::optional<cache::ApiCacheData>> reading = entry.database->getApiCache(key);
    const std::optional<cache::ApiCacheData> cached = co_await std::move(reading);
    // A build stopped during the read ends here, before it decodes, queues a refresh or asks the
    // server.
    if (cancel.stop_requested())
        throw std::runtime_error("cancelled");
    if (cached) {
        try {
            T value = kind->decode(cached->jsonData);
            log().info(QStringLiteral("缓存命中: ") + name);
            // For person 42, the first build finds no flag and queues a refresh; that one stores
            // the reply, sets "42" and invalidates; the second build takes "42", shows the new
            // text and queues nothing.
            if (!entry.gate->takeRefreshing(QString::fromLatin1(kind->flagPrefix) + id)) {
                // Queued, not called directly, so the cached value is returned before the refresh
                // starts.
                QMetaObject::invokeMethod(
                    &scope,
                    [entry, kind] {
                        fireAndForget(refreshPerson(entry, kind), log(),
                                      QStringLiteral("person后台刷新异常"), LogLevel::Warning);
                    },
                    Qt::QueuedConnection);
            }
            co_return value;
        } catch (const std::exception& e) {
            // A text that does not decode counts as no entry: control falls through to the
            // request, whose reply is stored over it.
            log().warning(QStringLiteral("缓存数据损坏: ") + name + QStringLiteral(" - ") +
                          QString::fromUtf8(e.what()));
        }
    }

    log().info(QStringLiteral("调API: ") + name);
    try {
        // Passes the build's own token, unlike the background refresh, so stopping the build also
        // reaches this request.
        QCoro::Task<T> asking = kind->fetch(entry.api, id, cancel);
        T value = co_await std::move(asking);
        QCoro::Task<> storing =
            entry.database->cacheApiResponse(kind->encode(value), key, kPersonLifetime);
        // Still inside the try: if storing fails, the fetched value is not answered and the build
        // fails as if the request had.
        co_await std::move(storing);
        co_return value;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!cancel.stop_requested()) {
            log().error(QString::fromUtf8(kind->failText) + id + QStringLiteral(" - ") +
                        detail_entry::textOf(error));
        }
        // Given the token so that a stopped build posts nothing, matching the log line skipped
        // above.
        entry.errors->emitError(error, cancel);
        throw;
    }
}

template <typename T>
std::shared_ptr<FutureSlot<T>> createMember(ProviderScope& scope, const QString& id,
                                            const PersonKind<T>* kind) {
    QPointer<ProviderScope> within(&scope);
    // Captures copies because the slot can call this again for a rebuild, long after createMember
    // has returned. It is a plain function, not a coroutine, so a vanished scope throws straight
    // from the call.
    auto build = [within, id, kind](std::stop_token cancel) -> QCoro::Task<T> {
        if (!within)
            throw std::logic_error("person entry built after its scope");
        return buildPerson(*within, id, std::move(cancel), kind);
    };
    return scope.makeFutureSlot<T>(*kind->family, std::move(build));
}

}  // namespace

std::shared_ptr<PersonDetailSlot> createPersonDetail(ProviderScope& scope,
                                                     const QString& personId) {
    return createMember(scope, personId, &kPerson);
}

std::shared_ptr<PersonItemsSlot> createPersonItems(ProviderScope& scope, const QString& personId) {
    return createMember(scope, personId, &kItems);
}
