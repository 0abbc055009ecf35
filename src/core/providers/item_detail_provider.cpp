#include "core/providers/item_detail_provider.h"

#include <QPointer>
#include <stdexcept>

#include "core/api/api_exception.h"
#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"

namespace {

Logger& log() {
    return AppLogger::ui();
}

constexpr qint64 kRefreshGapUs = 15'000'000;

// The server's reply carried no item (a 404 page reads as an empty object):
// nothing is stored under an empty id, and the entry fails.
class ItemNotFound : public std::runtime_error {
public:
    explicit ItemNotFound(const QString& id)
        : std::runtime_error("Item not found: " + id.toStdString()) {}
};

// What a build and its background refresh work with, taken from the scope
// before the build's first suspension.
struct DetailEntry {
    QPointer<ProviderScope> scope;
    QString itemId;
    std::shared_ptr<MediaServer> server;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<DetailRefreshGate> gate;
    QString serverId;
    // The build's cancel token stops when a newer build of the member starts
    // or the member goes: a refresh rebuilds only while its build is current.
    std::stop_token cancel;
};

QString textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QCoro::Task<> storeItem(const DetailEntry& entry, const domain::MediaItem& item) {
    QCoro::Task<> writing = entry.database->cacheMediaItem(
        item.id, item.toJsonText(), item.name, entry.serverId, domain::mediaTypeName(item.type));
    co_await std::move(writing);
}

void rebuildAfterRefresh(const DetailEntry& entry) {
    if (!entry.scope || entry.cancel.stop_requested())
        return;
    FamilyMembers<QString, ItemDetailSlot>& members = entry.scope->read(itemDetailProvider);
    if (!members.has(entry.itemId))
        return;
    members.invalidate(entry.itemId);
}

QCoro::Task<> refreshItemDetail(DetailEntry entry) {
    if (!entry.gate->allowRefresh(QStringLiteral("detail_") + entry.itemId, entry.clock->now()))
        co_return;
    bool notFound = false;
    try {
        QCoro::Task<domain::MediaItem> asking = entry.server->getItem(entry.itemId);
        const domain::MediaItem fresh = co_await std::move(asking);
        if (fresh.id.isEmpty())
            throw ItemNotFound(entry.itemId);

        QCoro::Task<std::optional<cache::MediaItem>> reading =
            entry.database->getMediaItem(entry.itemId, entry.serverId);
        const std::optional<cache::MediaItem> row = co_await std::move(reading);
        if (row) {
            std::optional<domain::MediaItem> cached;
            try {
                cached = domain::MediaItem::fromJsonText(row->jsonData.toStdString());
            } catch (...) {
            }
            const QString cachedTag = cached && cached->etag ? *cached->etag : QString();
            const bool newTaglines =
                (!cached || !cached->taglines || cached->taglines->isEmpty()) && fresh.taglines &&
                !fresh.taglines->isEmpty();
            if (fresh.etag && *fresh.etag == cachedTag && !newTaglines)
                co_return;
        }
        QCoro::Task<> storing = storeItem(entry, fresh);
        co_await std::move(storing);
        entry.gate->setRefreshing(entry.itemId);
        rebuildAfterRefresh(entry);
    } catch (const ItemNotFound&) {
        notFound = true;
    } catch (const ApiException& e) {
        if (e.statusCode() == 404) {
            notFound = true;
        } else {
            log().warning(
                QStringLiteral("itemDetail后台刷新失败: ") + entry.itemId + QStringLiteral(" - ") +
                (e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null")));
        }
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("itemDetail后台刷新异常: ") + entry.itemId +
                      QStringLiteral(" - ") + QString::fromUtf8(e.what()));
    }
    if (!notFound)
        co_return;
    // The server no longer has the item: every cached row goes, and the
    // entry asks the server again.
    try {
        QCoro::Task<> deleting = entry.database->deleteMediaItemById(entry.itemId);
        co_await std::move(deleting);
    } catch (...) {
    }
    rebuildAfterRefresh(entry);
}

void startRefresh(const DetailEntry& entry) {
    // After the cached item is published: the page shows before it asks.
    QMetaObject::invokeMethod(
        entry.scope.data(),
        [entry] {
            fireAndForget(refreshItemDetail(entry), log(), QStringLiteral("itemDetail后台刷新异常"),
                          LogLevel::Warning);
        },
        Qt::QueuedConnection);
}

QCoro::Task<domain::MediaItem> buildItemDetail(ProviderScope& scope, QString itemId,
                                               std::stop_token cancel) {
    DetailEntry entry;
    entry.scope = &scope;
    entry.itemId = itemId;
    entry.cancel = cancel;
    entry.server = scope.readShared(mediaServerProvider);
    scope.watch(itemDetailProvider, {&mediaServerProvider});
    entry.database = scope.readShared(databaseProvider);
    entry.clock = scope.readShared(clockProvider);
    entry.gate = scope.readShared(detailRefreshGateProvider);
    if (!rowOwner(*entry.server, *entry.database->sourceContext()))
        throw std::runtime_error("Not authenticated");
    entry.serverId = entry.database->sourceContext()->effectiveServerId();
    const std::shared_ptr<NetworkErrorNotifier> errors = scope.readShared(networkErrorProvider);

    QCoro::Task<std::optional<cache::MediaItem>> reading =
        entry.database->getMediaItem(itemId, entry.serverId);
    const std::optional<cache::MediaItem> row = co_await std::move(reading);
    if (cancel.stop_requested())
        throw std::runtime_error("cancelled");
    if (row) {
        try {
            domain::MediaItem cached = domain::MediaItem::fromJsonText(row->jsonData.toStdString());
            log().info(QStringLiteral("缓存命中: itemDetail ") + itemId);
            if (isIncompleteDetail(cached)) {
                log().info(QStringLiteral("缓存数据不完整(来自列表API),跳过缓存: itemDetail ") +
                           itemId);
            } else {
                const bool hasSources = cached.mediaSources && !cached.mediaSources->isEmpty();
                if (!hasSources || !entry.gate->takeRefreshing(itemId))
                    startRefresh(entry);
                co_return cached;
            }
        } catch (const std::exception& e) {
            log().warning(QStringLiteral("缓存数据损坏: itemDetail ") + itemId +
                          QStringLiteral(" - ") + QString::fromUtf8(e.what()));
        }
    }

    log().info(QStringLiteral("调API: itemDetail ") + itemId);
    try {
        QCoro::Task<domain::MediaItem> asking = entry.server->getItem(itemId, cancel);
        domain::MediaItem item = co_await std::move(asking);
        if (cancel.stop_requested())
            throw std::runtime_error("cancelled");
        if (item.id.isEmpty())
            throw ItemNotFound(itemId);
        QCoro::Task<> storing = storeItem(entry, item);
        co_await std::move(storing);
        co_return item;
    } catch (const ItemNotFound&) {
        // The server answered, without the item: not a failure of the network.
        throw;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!cancel.stop_requested())
            log().debug(QStringLiteral("itemDetail 请求失败: ") + itemId + QStringLiteral(" - ") +
                        textOf(error));
        errors->emitError(error, cancel);
        throw;
    }
}

}  // namespace

std::shared_ptr<DetailRefreshGate> createDetailRefreshGate(ProviderScope&) {
    return std::make_shared<DetailRefreshGate>();
}

bool DetailRefreshGate::allowRefresh(const QString& key, const QDateTime& now) {
    const auto last = _refreshDebounce.constFind(key);
    if (last != _refreshDebounce.constEnd() && last->msecsTo(now) * 1000 < kRefreshGapUs)
        return false;
    _refreshDebounce.insert(key, now);
    return true;
}

void DetailRefreshGate::reset() {
    _refreshing.clear();
    _refreshDebounce.clear();
}

bool isIncompleteDetail(const domain::MediaItem& item) {
    return !item.people && (!item.genres || item.genres->isEmpty()) && !item.overview &&
           (!item.mediaSources || item.mediaSources->isEmpty());
}

std::shared_ptr<ItemDetailSlot> createItemDetail(ProviderScope& scope, const QString& itemId) {
    QPointer<ProviderScope> within(&scope);
    auto build = [within, itemId](std::stop_token cancel) -> QCoro::Task<domain::MediaItem> {
        if (!within)
            throw std::logic_error("item detail built after its scope");
        return buildItemDetail(*within, itemId, std::move(cancel));
    };
    return scope.makeFutureSlot<domain::MediaItem>(itemDetailProvider, std::move(build));
}
