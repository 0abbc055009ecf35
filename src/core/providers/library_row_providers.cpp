#include "core/providers/library_row_providers.h"

#include <QPointer>
#include <stdexcept>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/source_context.h"
#include "core/logging/app_logger.h"
#include "core/providers/api_item_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"

namespace {

using Items = QList<api::MediaItem>;
using Categories = QList<api::RecommendationDto>;

Logger& log() {
    return AppLogger::ui();
}

// One kind of library row: its family, entry, lifetime, request and stored form.
template <typename T>
struct RowSpec {
    const Family<QString, FutureSlot<QList<T>>>* family;
    const char* prefix;
    std::chrono::seconds lifetime;
    QCoro::Task<QList<T>> (*fetch)(std::shared_ptr<EmbyApi> api, QString libraryId,
                                   std::stop_token cancel);
    QString (*encode)(const QList<T>&);
    QList<T> (*decode)(const QString&);
    bool (*unchanged)(const QList<T>&, const QList<T>&);
};

QCoro::Task<Items> fetchUpcoming(std::shared_ptr<EmbyApi> api, QString libraryId,
                                 std::stop_token cancel) {
    QCoro::Task<api::ItemsResult> asking = api->getUpcomingEpisodes(libraryId, cancel);
    api::ItemsResult result = co_await std::move(asking);
    co_return std::move(result.items);
}

QCoro::Task<Items> fetchRecentEpisodes(std::shared_ptr<EmbyApi> api, QString libraryId,
                                       std::stop_token cancel) {
    ItemsFilter filter;
    filter.parentId = libraryId;
    filter.includeItemTypes = QStringList{QStringLiteral("Episode")};
    filter.sortBy = QStringLiteral("PremiereDate");
    filter.sortOrder = QStringLiteral("Descending");
    filter.recursive = true;
    filter.cancelToken = cancel;
    QCoro::Task<api::ItemsResult> asking = api->getItems(20, std::move(filter));
    api::ItemsResult result = co_await std::move(asking);
    co_return std::move(result.items);
}

QCoro::Task<Items> fetchLatest(std::shared_ptr<EmbyApi> api, QString libraryId,
                               std::stop_token cancel) {
    QCoro::Task<Items> asking = api->getLatestItems(libraryId, cancel);
    co_return co_await std::move(asking);
}

QCoro::Task<Items> fetchResume(std::shared_ptr<EmbyApi> api, QString libraryId,
                               std::stop_token cancel) {
    QCoro::Task<Items> asking = api->getResumeItems(12, libraryId, std::nullopt, cancel);
    co_return co_await std::move(asking);
}

QCoro::Task<Categories> fetchRecommendations(std::shared_ptr<EmbyApi> api, QString libraryId,
                                             std::stop_token cancel) {
    QCoro::Task<Categories> asking = api->getMovieRecommendationsStructured(libraryId, cancel);
    co_return co_await std::move(asking);
}

bool itemsUnchanged(const Items& stored, const Items& fresh) {
    return home_rows::mediaItemsUnchanged(stored, fresh);
}

RowSpec<api::MediaItem> itemRow(const LibraryItemsFamily* family, const char* prefix,
                                std::chrono::seconds lifetime,
                                QCoro::Task<Items> (*fetch)(std::shared_ptr<EmbyApi>, QString,
                                                            std::stop_token)) {
    return RowSpec<api::MediaItem>{family,
                                   prefix,
                                   lifetime,
                                   fetch,
                                   &api_rows::itemsJsonText,
                                   &api_rows::itemsFromJsonText,
                                   &itemsUnchanged};
}

const RowSpec<api::MediaItem>& previewSpec() {
    static const RowSpec<api::MediaItem> spec =
        itemRow(&libraryPreviewEpisodesProvider, library_rows::kPreviewPrefix, home_rows::kDay,
                &fetchUpcoming);
    return spec;
}
const RowSpec<api::MediaItem>& recentEpisodesSpec() {
    static const RowSpec<api::MediaItem> spec =
        itemRow(&libraryRecentEpisodesProvider, library_rows::kRecentEpisodesPrefix,
                home_rows::kDay, &fetchRecentEpisodes);
    return spec;
}
const RowSpec<api::MediaItem>& latestSpec() {
    static const RowSpec<api::MediaItem> spec = itemRow(
        &libraryLatestItemsProvider, library_rows::kLatestPrefix, home_rows::kDay, &fetchLatest);
    return spec;
}
const RowSpec<api::MediaItem>& resumeSpec() {
    static const RowSpec<api::MediaItem> spec =
        itemRow(&libraryResumeItemsProvider, library_rows::kResumePrefix,
                library_rows::kResumeLifetime, &fetchResume);
    return spec;
}
const RowSpec<api::RecommendationDto>& recommendationsSpec() {
    static const RowSpec<api::RecommendationDto> spec{&libraryMovieRecommendationsProvider,
                                                      library_rows::kRecommendPrefix,
                                                      home_rows::kDay,
                                                      &fetchRecommendations,
                                                      &api_rows::recommendationsJsonText,
                                                      &api_rows::recommendationsFromJsonText,
                                                      &library_rows::recommendationsUnchanged};
    return spec;
}

// What a build and its background refresh work with, taken from the scope
// before the build's first suspension. The build's cancel token stops when a
// newer build of the member starts or the member goes: it stands for the
// build's generation.
template <typename T>
struct Row {
    const RowSpec<T>* spec = nullptr;
    QPointer<ProviderScope> scope;
    QString libraryId;
    std::shared_ptr<EmbyApi> api;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<HomeRowFlags> flags;
    std::shared_ptr<NetworkErrorNotifier> errors;
    QString base;
    RowKey key;
    std::stop_token cancel;
};

template <typename T>
QList<T> decodeEntry(const Row<T>& row, const QString& text) {
    return row.spec->decode(text);
}

// The member is rebuilt to show the entry just written only while the build
// that started the refresh is its current one and the rows still read for the
// owner it was written for; its rebuild finds the flag and does not refresh.
template <typename T>
void rebuildAfterRefresh(const Row<T>& row) {
    if (!row.scope || row.cancel.stop_requested()) {
        return;
    }
    ProviderScope& scope = *row.scope;
    const std::shared_ptr<EmbyApi> api = scope.readShared(embyApiProvider);
    const std::shared_ptr<AppDatabase> database = scope.readShared(databaseProvider);
    const std::optional<RowOwner> owner = rowOwner(*api, *database->sourceContext());
    if (!owner || rowKey(row.base, *owner) != row.key) {
        return;
    }
    FamilyMembers<QString, FutureSlot<QList<T>>>& members = scope.read(*row.spec->family);
    if (!members.has(row.libraryId)) {
        return;
    }
    row.flags->libraryRows.set(row.key.flagKey);
    members.invalidate(row.libraryId);
}

// Whether the refresh stored a different list.
template <typename T>
QCoro::Task<bool> refreshEntry(Row<T> row) {
    try {
        QCoro::Task<QList<T>> asking = row.spec->fetch(row.api, row.libraryId, row.cancel);
        const QList<T> reply = co_await std::move(asking);
        QCoro::Task<std::optional<cache::ApiCacheData>> reading =
            row.database->getApiCache(row.key.cacheKey);
        const std::optional<cache::ApiCacheData> entry = co_await std::move(reading);
        if (entry) {
            try {
                if (row.spec->unchanged(decodeEntry(row, entry->jsonData), reply)) {
                    co_return false;
                }
            } catch (const std::exception& error) {
                log().warning(row.base + QStringLiteral(" 旧缓存比对失败，继续刷新"), error);
            }
        }
        QCoro::Task<> writing = row.database->cacheApiResponse(
            row.spec->encode(reply), row.key.cacheKey, row.spec->lifetime);
        co_await std::move(writing);
        rebuildAfterRefresh(row);
        co_return true;
    } catch (...) {
        // Silent: the stored list stays.
    }
    co_return false;
}

template <typename T>
QCoro::Task<> refreshRow(Row<T> row) {
    QCoro::Task<bool> refreshing = refreshEntry(row);
    const bool rewritten = co_await std::move(refreshing);
    Q_EMIT row.flags->refreshEnded(row.key.flagKey, rewritten);
}

template <typename T>
QCoro::Task<QList<T>> buildRow(ProviderScope& scope, const RowSpec<T>& spec, QString libraryId,
                               std::stop_token cancel) {
    Row<T> row;
    row.spec = &spec;
    row.scope = &scope;
    row.libraryId = libraryId;
    row.api = scope.readShared(embyApiProvider);
    scope.watch(*spec.family, {&embyApiProvider});
    const std::shared_ptr<AppDatabase> database = scope.readShared(databaseProvider);
    const std::optional<RowOwner> owner = rowOwner(*row.api, *database->sourceContext());
    if (!owner) {
        co_return QList<T>();
    }
    row.database = database;
    row.flags = scope.readShared(homeRowFlagsProvider);
    row.errors = scope.readShared(networkErrorProvider);
    row.base = QString::fromLatin1(spec.prefix) + libraryId;
    row.key = rowKey(row.base, *owner);
    row.cancel = cancel;

    QCoro::Task<std::optional<cache::ApiCacheData>> reading =
        row.database->getApiCache(row.key.cacheKey);
    const std::optional<cache::ApiCacheData> entry = co_await std::move(reading);
    if (cancel.stop_requested()) {
        co_return QList<T>();  // stale: the slot drops it
    }
    bool undecodable = false;
    if (entry) {
        std::optional<QList<T>> stored;
        try {
            stored = decodeEntry(row, entry->jsonData);
        } catch (const std::exception& error) {
            log().warning(row.base + QStringLiteral(" 缓存损坏"), error);
            undecodable = true;
        }
        if (stored) {
            if (!row.flags->libraryRows.take(row.key.flagKey)) {
                // Started once the stored list is published: the row shows before it asks.
                QMetaObject::invokeMethod(
                    row.scope.data(),
                    [row] { fireAndForget(refreshRow(row), log(), row.base, LogLevel::Warning); },
                    Qt::QueuedConnection);
            }
            co_return std::move(*stored);
        }
    }

    try {
        QCoro::Task<QList<T>> asking = spec.fetch(row.api, libraryId, cancel);
        QList<T> reply = co_await std::move(asking);
        if (cancel.stop_requested()) {
            co_return QList<T>();
        }
        // Not waited for: a failed write costs only the next visit its stored list.
        fireAndForget(
            row.database->cacheApiResponse(spec.encode(reply), row.key.cacheKey, spec.lifetime),
            log(), row.base + QStringLiteral(" 缓存写入失败"), LogLevel::Warning);
        co_return reply;
    } catch (...) {
        if (!undecodable) {
            throw;  // the row's error state; nothing is posted
        }
        row.errors->emitError(std::current_exception(), cancel);
    }
    // The entry is all there is, and it does not decode: the row's error.
    co_return decodeEntry(row, entry->jsonData);
}

template <typename T>
std::shared_ptr<FutureSlot<QList<T>>> makeRow(ProviderScope& scope, const RowSpec<T>& spec,
                                              const QString& libraryId) {
    QPointer<ProviderScope> within(&scope);
    auto build = [within, &spec, libraryId](std::stop_token cancel) -> QCoro::Task<QList<T>> {
        if (!within) {
            throw std::logic_error("a library row built after its scope");
        }
        return buildRow<T>(*within, spec, libraryId, std::move(cancel));
    };
    return scope.makeFutureSlot<QList<T>>(*spec.family, std::move(build));
}

}  // namespace

namespace library_rows {

bool recommendationsUnchanged(const Categories& stored, const Categories& fresh) {
    if (stored.size() != fresh.size()) {
        return false;
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const api::RecommendationDto& a = stored.at(i);
        const api::RecommendationDto& b = fresh.at(i);
        if (a.categoryId != b.categoryId || a.recommendationType != b.recommendationType ||
            a.baselineItemName != b.baselineItemName ||
            !home_rows::mediaItemsUnchanged(a.items, b.items)) {
            return false;
        }
    }
    return true;
}

}  // namespace library_rows

std::shared_ptr<LibraryItemsSlot> createLibraryPreviewEpisodes(ProviderScope& scope,
                                                               const QString& libraryId) {
    return makeRow(scope, previewSpec(), libraryId);
}

std::shared_ptr<LibraryItemsSlot> createLibraryRecentEpisodes(ProviderScope& scope,
                                                              const QString& libraryId) {
    return makeRow(scope, recentEpisodesSpec(), libraryId);
}

std::shared_ptr<LibraryItemsSlot> createLibraryLatestItems(ProviderScope& scope,
                                                           const QString& libraryId) {
    return makeRow(scope, latestSpec(), libraryId);
}

std::shared_ptr<LibraryItemsSlot> createLibraryResumeItems(ProviderScope& scope,
                                                           const QString& libraryId) {
    return makeRow(scope, resumeSpec(), libraryId);
}

std::shared_ptr<LibraryRecommendationsSlot> createLibraryMovieRecommendations(
    ProviderScope& scope, const QString& libraryId) {
    return makeRow(scope, recommendationsSpec(), libraryId);
}
