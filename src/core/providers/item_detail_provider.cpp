/*
 * Loads a media item for its detail entry, from the database first. A usable row is returned at
 * once and a background refresh is started; a missing, damaged or incomplete row leads to a server
 * request whose result is stored. The refresh stores a changed item and invalidates the entry,
 * which then builds again from the new row. DetailRefreshGate keeps this from going round in
 * circles: it spaces the refreshes of an item and carries a mark from a refresh to the rebuild it
 * causes.
 */
#include "core/providers/item_detail_provider.h"

#include <QPointer>
#include <stdexcept>

#include "core/api/api_exception.h"
#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/detail_entry.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"

namespace {

using detail_entry::log;

// The smallest gap between two refreshes of one key, in microseconds: 15,000,000 is 15 seconds.
constexpr qint64 kRefreshGapUs = 15'000'000;

// The server's reply carried no item (a 404 page reads as an empty object):
// nothing is stored under an empty id, and the entry fails.
class ItemNotFound : public std::runtime_error {
public:
    explicit ItemNotFound(const QString& id)
        : std::runtime_error("Item not found: " + id.toStdString()) {}
};

// The row goes under the id inside the item, so callers must reject an item with an empty id
// first. The parameters are taken by value because the coroutine's frame has to own them across
// the await.
QCoro::Task<> storeItem(DetailEntry entry, domain::MediaItem item) {
    QCoro::Task<> writing = entry.database->cacheMediaItem(
        item.id, item.toJsonText(), item.name, entry.serverId, domain::mediaTypeName(item.type));
    co_await std::move(writing);
}

void rebuildAfterRefresh(const DetailEntry& entry) {
    if (!entry.scope || entry.cancel.stop_requested())
        return;
    // The has() check keeps a late refresh from invalidating an entry the family no longer holds.
    FamilyMembers<QString, ItemDetailSlot>& members = entry.scope->read(itemDetailProvider);
    if (!members.has(entry.id))
        return;
    members.invalidate(entry.id);
}

QCoro::Task<> refreshItemDetail(DetailEntry entry) {
    // The attempt is recorded before the request, so a refresh that fails also uses up the gap.
    if (!entry.gate->allowRefresh(QStringLiteral("detail_") + entry.id, entry.clock->now()))
        co_return;
    // C++ does not allow co_await in a catch handler, so the handlers only set this flag and the
    // deletion follows after them.
    bool notFound = false;
    try {
        QCoro::Task<domain::MediaItem> asking = entry.server->getItem(entry.id);
        const domain::MediaItem fresh = co_await std::move(asking);
        if (fresh.id.isEmpty())
            throw ItemNotFound(entry.id);

        // Read after the reply, so the comparison is with what the cache holds now and not with
        // the row the entry was built from.
        QCoro::Task<std::optional<cache::MediaItem>> reading =
            entry.database->getMediaItem(entry.id, entry.serverId);
        const std::optional<cache::MediaItem> row = co_await std::move(reading);
        if (row) {
            // A row that does not decode compares as one without tag and taglines.
            std::optional<domain::MediaItem> cached;
            try {
                cached = domain::MediaItem::fromJsonText(row->jsonData.toStdString());
            } catch (...) {
            }
            const QString cachedTag = cached && cached->etag ? *cached->etag : QString();
            // A row without taglines is rewritten when the server has some, even if the tag is
            // unchanged.
            const bool newTaglines =
                (!cached || !cached->taglines || cached->taglines->isEmpty()) && fresh.taglines &&
                !fresh.taglines->isEmpty();
            // A reply without a tag counts as changed, as it gives nothing to compare.
            if (fresh.etag && *fresh.etag == cachedTag && !newTaglines)
                co_return;
        }
        QCoro::Task<> storing = storeItem(entry, fresh);
        co_await std::move(storing);
        // Has to come before the rebuild, which takes this mark to recognise a row that was just
        // refreshed.
        entry.gate->setRefreshing(entry.id);
        rebuildAfterRefresh(entry);
    } catch (const ItemNotFound&) {
        notFound = true;
    } catch (const ApiException& e) {
        if (e.statusCode() == 404) {
            notFound = true;
        } else {
            // Failures other than a 404 end with this log line: the row and the shown item stay as
            // they are.
            log().warning(
                QStringLiteral("itemDetail后台刷新失败: ") + entry.id + QStringLiteral(" - ") +
                (e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null")));
        }
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("itemDetail后台刷新异常: ") + entry.id +
                      QStringLiteral(" - ") + QString::fromUtf8(e.what()));
    }
    if (!notFound)
        co_return;
    // The server no longer has the item: every server's row goes, and the
    // entry asks the server again.
    try {
        QCoro::Task<> deleting = entry.database->deleteMediaItemById(entry.id);
        co_await std::move(deleting);
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("itemDetail后台刷新异常: ") + entry.id +
                      QStringLiteral(" - ") + QString::fromUtf8(e.what()));
    }
    // With the row gone, the rebuild goes to the server, and an item still absent there becomes
    // the entry's failure.
    rebuildAfterRefresh(entry);
}

QCoro::Task<domain::MediaItem> buildItemDetail(ProviderScope& scope, QString itemId,
                                               std::stop_token cancel) {
    // The scope is used only here, before the first await; the later steps work from the entry.
    const DetailEntry entry = DetailEntry::take(scope, itemDetailProvider, itemId, cancel);

    QCoro::Task<std::optional<cache::MediaItem>> reading =
        entry.database->getMediaItem(itemId, entry.serverId);
    const std::optional<cache::MediaItem> row = co_await std::move(reading);
    // The entry may have been cancelled during the await, so the token is checked again before
    // going on.
    if (cancel.stop_requested())
        detail_entry::throwCancelled();
    if (row) {
        try {
            domain::MediaItem cached = domain::MediaItem::fromJsonText(row->jsonData.toStdString());
            log().info(QStringLiteral("缓存命中: itemDetail ") + itemId);
            if (isIncompleteDetail(cached)) {
                log().info(QStringLiteral("缓存数据不完整(来自列表API),跳过缓存: itemDetail ") +
                           itemId);
            } else {
                // An item with sources was written by a full fetch: the flag of
                // the refresh that wrote it stops another. Without sources (a
                // series, a season, a folder) the gate alone does.
                const bool hasSources = cached.mediaSources && !cached.mediaSources->isEmpty();
                // Say a refresh starts at 0 s and rebuilds the entry at 1 s. With sources, the
                // mark is taken and no refresh starts. Without them, one starts and allowRefresh()
                // turns it down, as 1 s is less than 15 s.
                if (!hasSources || !entry.gate->takeRefreshing(itemId))
                    detail_entry::startRefresh(entry, &refreshItemDetail,
                                               QStringLiteral("itemDetail后台刷新异常"));
                co_return cached;
            }
        } catch (const std::exception& e) {
            // A row that does not decode is treated like a missing one: control falls through to
            // the server request.
            log().warning(QStringLiteral("缓存数据损坏: itemDetail ") + itemId +
                          QStringLiteral(" - ") + QString::fromUtf8(e.what()));
        }
    }

    log().info(QStringLiteral("调API: itemDetail ") + itemId);
    try {
        QCoro::Task<domain::MediaItem> asking = entry.server->getItem(itemId, cancel);
        domain::MediaItem item = co_await std::move(asking);
        if (cancel.stop_requested())
            detail_entry::throwCancelled();
        if (item.id.isEmpty())
            throw ItemNotFound(itemId);
        QCoro::Task<> storing = storeItem(entry, item);
        co_await std::move(storing);
        co_return item;
    } catch (const ItemNotFound&) {
        // The server answered, without the item: not a failure of the network.
        throw;
    } catch (...) {
        // A failed store and a cancellation land here as well as a failed request. The error is
        // reported with the token and rethrown, so the build fails too.
        const std::exception_ptr error = std::current_exception();
        if (!cancel.stop_requested())
            log().debug(QStringLiteral("itemDetail 请求失败: ") + itemId + QStringLiteral(" - ") +
                        detail_entry::textOf(error));
        entry.errors->emitError(error, cancel);
        throw;
    }
}

}  // namespace

std::shared_ptr<DetailRefreshGate> createDetailRefreshGate(ProviderScope&) {
    return std::make_shared<DetailRefreshGate>();
}

// With a last refresh at 12:00:00, a call at 12:00:10 gives 10,000 ms * 1000 = 10,000,000 and is
// refused; one at 12:00:15 gives 15,000,000 and passes. A refused call does not move the stored
// time, so repeated calls cannot put off the next refresh.
bool DetailRefreshGate::allowRefresh(const QString& key, const QDateTime& now) {
    const auto last = _refreshDebounce.constFind(key);
    if (last != _refreshDebounce.constEnd() && last->msecsTo(now) * 1000 < kRefreshGapUs)
        return false;
    _refreshDebounce.insert(key, now);
    return true;
}

// Forgetting the times as well as the marks lets the next refresh of a key through without a wait.
void DetailRefreshGate::reset() {
    _refreshing.clear();
    _refreshDebounce.clear();
}

// All four parts must be lacking. Genres and sources count as lacking when empty, but people and
// overview only when absent, so an item with an empty overview is still complete.
bool isIncompleteDetail(const domain::MediaItem& item) {
    return !item.people && (!item.genres || item.genres->isEmpty()) && !item.overview &&
           (!item.mediaSources || item.mediaSources->isEmpty());
}

std::shared_ptr<ItemDetailSlot> createItemDetail(ProviderScope& scope, const QString& itemId) {
    QPointer<ProviderScope> within(&scope);
    // The slot may run this after the scope has gone, so the scope is held by a QPointer and a
    // null one throws instead of being dereferenced.
    auto build = [within, itemId](std::stop_token cancel) -> QCoro::Task<domain::MediaItem> {
        if (!within)
            throw std::logic_error("item detail built after its scope");
        return buildItemDetail(*within, itemId, std::move(cancel));
    };
    return scope.makeFutureSlot<domain::MediaItem>(itemDetailProvider, std::move(build));
}
