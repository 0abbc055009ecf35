#include "core/providers/latest_items_providers.h"

#include <QPointer>

#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_cache.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"

namespace {

using Items = QList<domain::MediaItem>;

Logger& log() {
    return AppLogger::ui();
}

// What a row's build and its background refresh work with; taken from the
// scope before the build's first suspension.
struct LatestRow {
    QPointer<ProviderScope> scope;
    LatestParentId parentId;
    std::shared_ptr<MediaServer> server;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<HomeRowFlags> flags;
    std::shared_ptr<NetworkErrorNotifier> errors;
    QString base;
    RowKey key;
    // Stops when a newer build of the member starts or the member goes: it
    // stands for the build's generation, so an older refresh never wins.
    std::stop_token cancel;
};

QString serverParent(const LatestParentId& parentId) {
    return parentId.value_or(QString());
}

// The row's member is rebuilt to read the entry just written, while the build
// that started the refresh is its current one and the rows still read for the
// same owner. Its rebuild finds the flag and does not refresh again.
void rebuildAfterRefresh(const LatestRow& row) {
    if (!row.scope || row.cancel.stop_requested()) {
        return;
    }
    ProviderScope& scope = *row.scope;
    FamilyMembers<LatestParentId, LatestItemsSlot>& members = scope.read(latestItemsProvider);
    if (!members.has(row.parentId)) {
        return;
    }
    const std::optional<RowOwner> owner = currentRowOwner(scope);
    if (!owner || rowKey(row.base, *owner) != row.key) {
        return;
    }
    row.flags->latest.set(row.key.flagKey);
    members.invalidate(row.parentId);
}

// Whether the refresh stored a different list.
QCoro::Task<bool> refreshLatestEntry(LatestRow row) {
    try {
        if (row.flags->latest.take(row.key.flagKey)) {
            co_return false;
        }
        QCoro::Task<Items> asking =
            row.server->getLatestItems(serverParent(row.parentId), row.cancel);
        const Items reply = co_await std::move(asking);

        QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> reading =
            row.database->getApiCacheItems(row.key.cacheKey);
        const std::optional<DecodedApiCache<domain::MediaItem>> stored =
            co_await std::move(reading);
        if (stored) {
            if (stored->values) {
                if (latestItemsUnchanged(*stored->values, reply)) {
                    co_return false;
                }
            } else if (home_rows::isUnparsable(stored->error)) {
                log().warning(QStringLiteral("latestItems 旧缓存比对失败，继续刷新"),
                              home_rows::describe(stored->error));
            } else {
                co_return false;  // an entry of another shape ends the refresh
            }
        }
        if (row.cancel.stop_requested()) {
            co_return false;  // a newer build refreshes; this reply is older
        }
        QCoro::Task<> writing = row.database->cacheApiResponse(domain::mediaItemsToJsonText(reply),
                                                               row.key.cacheKey, home_rows::kWeek);
        co_await std::move(writing);
        rebuildAfterRefresh(row);
        co_return true;
    } catch (...) {
        // Silent: the stored list stays on screen.
    }
    co_return false;
}

QCoro::Task<> refreshLatest(LatestRow row) {
    QCoro::Task<bool> refreshing = refreshLatestEntry(row);
    const bool rewritten = co_await std::move(refreshing);
    Q_EMIT row.flags->refreshEnded(row.key.flagKey, rewritten);
}

QCoro::Task<Items> buildLatest(ProviderScope& scope, LatestParentId parentId,
                               std::stop_token cancel) {
    LatestRow row;
    row.scope = &scope;
    row.parentId = parentId;
    row.server = scope.readShared(mediaServerProvider);
    scope.watch(latestItemsProvider, {&mediaServerProvider});
    const std::shared_ptr<AppDatabase> database = scope.readShared(databaseProvider);
    const std::optional<RowOwner> owner = rowOwner(*row.server, *database->sourceContext());
    if (!owner) {
        co_return Items();
    }
    row.database = database;
    row.flags = scope.readShared(homeRowFlagsProvider);
    row.errors = scope.readShared(networkErrorProvider);
    row.base = latestItemsBaseKey(parentId);
    row.key = rowKey(row.base, *owner);
    row.cancel = cancel;

    QCoro::Task<std::optional<DecodedApiCache<domain::MediaItem>>> reading =
        row.database->getApiCacheItems(row.key.cacheKey);
    std::optional<DecodedApiCache<domain::MediaItem>> stored = co_await std::move(reading);
    if (cancel.stop_requested()) {
        co_return Items();  // stale: the slot drops it
    }
    if (stored && !stored->values) {
        if (!home_rows::isUnparsable(stored->error)) {
            std::rethrow_exception(stored->error);
        }
        log().warning(QStringLiteral("latestItems缓存损坏"), home_rows::describe(stored->error));
        stored.reset();
    }

    if (stored) {
        if (!row.flags->latest.take(row.key.flagKey)) {
            // Once the stored list is published: the row shows before it asks.
            QMetaObject::invokeMethod(
                row.scope.data(),
                [row] {
                    fireAndForget(refreshLatest(row), log(),
                                  QStringLiteral("latestItems 后台刷新失败"), LogLevel::Warning);
                },
                Qt::QueuedConnection);
        }
        co_return std::move(*stored->values);
    }

    Items reply;
    try {
        QCoro::Task<Items> asking = row.server->getLatestItems(serverParent(parentId), cancel);
        reply = co_await std::move(asking);
    } catch (...) {
        // A cancelled load (the member went or was invalidated) posts nothing.
        row.errors->emitError(std::current_exception(), cancel);
        throw;
    }
    if (cancel.stop_requested()) {
        co_return Items();
    }
    fireAndForget(row.database->cacheApiResponse(domain::mediaItemsToJsonText(reply),
                                                 row.key.cacheKey, home_rows::kWeek),
                  log(), QStringLiteral("latestItems缓存写入失败"), LogLevel::Warning);
    co_return reply;
}

}  // namespace

QString latestItemsBaseKey(const LatestParentId& parentId) {
    return QStringLiteral("latest_items_") + parentId.value_or(QStringLiteral("all"));
}

bool latestItemsUnchanged(const QList<domain::MediaItem>& stored,
                          const QList<domain::MediaItem>& reply) {
    if (stored.size() != reply.size()) {
        log().debug(QStringLiteral("[home][latest] 数量变化: ") + QString::number(stored.size()) +
                    QStringLiteral(" -> ") + QString::number(reply.size()));
        return false;
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const domain::MediaItem& a = stored.at(i);
        const domain::MediaItem& b = reply.at(i);
        const QString at = QString::number(i) + QStringLiteral(": ");
        if (a.id != b.id) {
            log().debug(QStringLiteral("[home][latest] id 变化 at ") + at + a.id +
                        QStringLiteral(" -> ") + b.id);
            return false;
        }
        if (a.etag && b.etag && *a.etag != *b.etag) {
            log().debug(QStringLiteral("[home][latest] etag 变化 at ") + at + a.id);
            return false;
        }
        if (a.imageTag != b.imageTag || a.backdropImageTag != b.backdropImageTag) {
            log().debug(QStringLiteral("[home][latest] 图像变化 at ") + at + a.id);
            return false;
        }
    }
    return true;
}

std::shared_ptr<LatestItemsSlot> createLatestItems(ProviderScope& scope,
                                                   const LatestParentId& parentId) {
    QPointer<ProviderScope> within(&scope);
    auto build = [within, parentId](std::stop_token cancel) -> QCoro::Task<Items> {
        if (!within) {
            throw std::logic_error("latest items built after their scope");
        }
        return buildLatest(*within, parentId, std::move(cancel));
    };
    return scope.makeFutureSlot<Items>(latestItemsProvider, std::move(build));
}

LatestInvalidationNotifier::LatestInvalidationNotifier(ProviderScope& scope, Clock& clock,
                                                       QObject* parent)
    : QObject(parent), _scope(&scope), _timer(clock.createTimer()) {
    _timer->setSingleShot(true);
    connect(_timer.get(), &Timer::timeout, this, [this] {
        if (_scope) {
            _scope->invalidate(latestItemsProvider);
        }
    });
}

LatestInvalidationNotifier::~LatestInvalidationNotifier() {
    _timer->stop();
}

void LatestInvalidationNotifier::schedule() {
    _timer->start(std::chrono::milliseconds(kDelayMs));
}

bool LatestInvalidationNotifier::isPending() const {
    return _timer->isActive();
}

std::shared_ptr<LatestInvalidationNotifier> createLatestInvalidationNotifier(ProviderScope& scope) {
    auto clock = scope.readShared(clockProvider);
    return std::shared_ptr<LatestInvalidationNotifier>(
        new LatestInvalidationNotifier(scope, *clock),
        [clock](LatestInvalidationNotifier* n) { delete n; });
}

#include "moc_latest_items_providers.cpp"
