#include "core/cache/reconciliation_service.h"

#include "core/api/emby_api_host.h"
#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/json_read.h"
#include "core/utils/zirv_config.h"
#include "core/websocket/fire_and_forget.h"

namespace {

Logger& log() {
    return AppLogger::emby();
}

const QStringList kStaleRowPrefixes = {
    QStringLiteral("hero_items_"),   QStringLiteral("resume_items_"),
    QStringLiteral("latest_items_"), QStringLiteral("lib_"),
    QStringLiteral("items_"),        QStringLiteral("favorite_items_"),
};

std::optional<ZirvDateTime> readStamp(const QString& key) {
    const auto text = ZirvConfig::instance().getString(key);
    return text ? ZirvDateTime::parseIso(*text) : std::nullopt;
}

void writeStamp(const QString& key, const ZirvDateTime& instant) {
    ZirvConfig::instance().setString(key, ReconciliationService::stampText(instant));
}

bool hasUserData(const domain::MediaItem& item) {
    return item.isPlayed || item.isFavorite || item.playbackPositionTicks ||
           item.playedPercentage || item.unplayedCount || item.lastPlayedDate;
}

// Fetches a whole window page by page; `complete` is false when the page cap
// stopped it early.
template <typename Fetch>
QCoro::Task<QList<domain::MediaItem>> fetchAll(Fetch fetch, bool& complete) {
    QList<domain::MediaItem> items;
    complete = false;
    for (int page = 0; page < ReconciliationService::kMaxPagesPerPass; ++page) {
        const QList<domain::MediaItem> batch = co_await fetch(
            page * ReconciliationService::kPageSize, ReconciliationService::kPageSize);
        items += batch;
        if (batch.size() < ReconciliationService::kPageSize) {
            complete = true;
            break;
        }
    }
    co_return items;
}

}  // namespace

QCoro::Task<QList<domain::MediaItem>> EmbyChangedItemsSource::_query(QString sinceKey,
                                                                     ZirvDateTime since,
                                                                     QString fields, int startIndex,
                                                                     int limit) {
    const QString userId = _api.requireUserId();
    ApiRequest request;
    request.path = QStringLiteral("/Users/") + userId + QStringLiteral("/Items");
    request.query.add(sinceKey, since.toUtc().toIso8601())
        .add(QStringLiteral("Recursive"), true)
        .add(QStringLiteral("Fields"), fields)
        .add(QStringLiteral("StartIndex"), startIndex)
        .add(QStringLiteral("Limit"), limit)
        .add(QStringLiteral("EnableTotalRecordCount"), false);
    const ApiResponse response = co_await _api.send(std::move(request));
    co_return co_await _api._safeMapData(response, [](json::Object root) {
        QList<domain::MediaItem> items;
        for (json::Element element : JsonRead::lOrEmpty(root, "Items")) {
            if (element.is_object()) {
                items << domain::MediaItem::fromJson(json::Object(element.get_object()));
            }
        }
        return items;
    });
}

QCoro::Task<QList<domain::MediaItem>> EmbyChangedItemsSource::getChangedItems(ZirvDateTime since,
                                                                              int startIndex,
                                                                              int limit) {
    return _query(QStringLiteral("MinDateLastSaved"), since,
                  QStringLiteral("PrimaryImageAspectRatio,ProductionYear,Status,UserData,"
                                 "MediaSources,Overview"),
                  startIndex, limit);
}

QCoro::Task<QList<domain::MediaItem>> EmbyChangedItemsSource::getChangedUserData(ZirvDateTime since,
                                                                                 int startIndex,
                                                                                 int limit) {
    return _query(QStringLiteral("MinDateLastSavedForUser"), since, QStringLiteral("UserData"),
                  startIndex, limit);
}

ReconciliationService::ReconciliationService(ChangedItemsSource& source, AppDatabase& database,
                                             Clock& clock)
    : _source(source), _database(database), _clock(clock) {}

ReconciliationService::~ReconciliationService() {
    *_alive = false;
}

QString ReconciliationService::itemStampKey(const QString& serverId) {
    return QStringLiteral("last_recon_timestamp_") + serverId;
}

QString ReconciliationService::userDataStampKey(const QString& serverId) {
    return QStringLiteral("last_user_data_recon_timestamp_") + serverId;
}

QString ReconciliationService::stampText(const ZirvDateTime& instant) {
    return instant.toUtc().toIso8601();
}

ZirvDateTime ReconciliationService::_now() const {
    return ZirvDateTime::fromQDateTime(_clock.now()).toUtc();
}

void ReconciliationService::startPeriodic() {
    stopPeriodic();
    _timer = _clock.createTimer();
    _timer->setSingleShot(false);
    QObject::connect(_timer.get(), &Timer::timeout, [this] {
        websocket::fireAndForget(reconcile(), log(), QStringLiteral("增量对账失败"));
    });
    _timer->start(std::chrono::seconds(kPeriodSeconds));
    log().info(QStringLiteral("增量对账服务已启动，间隔 5 分钟"));
}

void ReconciliationService::stopPeriodic() {
    if (_timer) {
        _timer->stop();
        _timer.reset();
    }
}

bool ReconciliationService::isPeriodic() const {
    return _timer && _timer->isActive();
}

QCoro::Task<> ReconciliationService::reconcileAfterReconnect() {
    log().info(QStringLiteral("重连后增量对账"));
    co_await reconcile();
}

QCoro::Task<> ReconciliationService::reconcile() {
    if (_running) {
        co_return;
    }
    _running = true;
    const std::shared_ptr<bool> alive = _alive;
    const auto& context = _database.sourceContext();
    const QString serverId = context ? context->effectiveServerId() : QStringLiteral("default");
    try {
        co_await _reconcileItems(serverId);
        if (*alive) {
            co_await _reconcileUserData(serverId);
        }
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("增量对账失败"), error);
    }
    if (*alive) {
        _running = false;
    }
}

QCoro::Task<> ReconciliationService::_reconcileItems(QString serverId) {
    // A service dropped while its pass waits (a server switch) is not touched again.
    const std::shared_ptr<bool> alive = _alive;
    const QString key = itemStampKey(serverId);
    const std::optional<ZirvDateTime> stamp = readStamp(key);
    // Taken before asking: whatever changes while the pass runs falls into the next window.
    const ZirvDateTime passStart = _now();
    if (!stamp) {
        log().info(QStringLiteral("首次运行，跳过增量对账（下次开始生效）"));
        writeStamp(key, passStart);
        co_return;
    }
    const ZirvDateTime since = stamp->addSecs(-kOverlapSeconds);
    log().info(QStringLiteral("增量对账媒体项: since=") + since.toIso8601());
    try {
        bool complete = false;
        const QList<domain::MediaItem> items = co_await fetchAll(
            [this, since](int start, int limit) {
                return _source.getChangedItems(since, start, limit);
            },
            complete);
        if (!*alive) {
            co_return;
        }
        if (items.isEmpty()) {
            log().debug(QStringLiteral("增量对账: 无变更"));
            writeStamp(key, passStart);
            co_return;
        }
        log().info(QStringLiteral("增量对账: 发现 ") + QString::number(items.size()) +
                   QStringLiteral(" 个变更项"));
        int cached = 0;
        bool everyWrite = true;
        for (const domain::MediaItem& item : items) {
            if (!*alive) {
                co_return;
            }
            try {
                co_await _database.cacheMediaItem(item.id, item.toJsonText(), item.name, serverId,
                                                  domain::mediaTypeName(item.type));
                ++cached;
            } catch (const std::exception& error) {
                everyWrite = false;
                log().warning(QStringLiteral("增量对账缓存写入失败: ") + item.id +
                              QStringLiteral(" - ") + QString::fromUtf8(error.what()));
            }
        }
        for (const QString& prefix : kStaleRowPrefixes) {
            if (!*alive) {
                co_return;
            }
            co_await _database.deleteApiCacheByPrefix(prefix);
        }
        log().info(QStringLiteral("增量对账完成: 已缓存 ") + QString::number(cached) +
                   QStringLiteral(" 项"));
        if (complete && everyWrite) {
            writeStamp(key, passStart);
        } else {
            log().warning(QStringLiteral("增量对账未完成整个时间窗，下次从同一时间戳继续"));
        }
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("增量对账媒体项失败"), error);
    }
}

QCoro::Task<> ReconciliationService::_reconcileUserData(QString serverId) {
    const std::shared_ptr<bool> alive = _alive;
    const QString key = userDataStampKey(serverId);
    const std::optional<ZirvDateTime> stamp = readStamp(key);
    const ZirvDateTime passStart = _now();
    if (!stamp) {
        writeStamp(key, passStart);
        co_return;
    }
    const ZirvDateTime since = stamp->addSecs(-kOverlapSeconds);
    try {
        bool complete = false;
        const QList<domain::MediaItem> items = co_await fetchAll(
            [this, since](int start, int limit) {
                return _source.getChangedUserData(since, start, limit);
            },
            complete);
        if (!*alive || items.isEmpty()) {
            co_return;
        }
        log().info(QStringLiteral("增量对账用户数据: ") + QString::number(items.size()) +
                   QStringLiteral(" 项"));
        for (const domain::MediaItem& item : items) {
            if (!hasUserData(item)) {
                continue;
            }
            const auto json = item.toJson();
            const auto userData = json.find("UserData");
            if (userData == json.end()) {
                continue;
            }
            co_await _database.updateUserData(item.id, QString::fromStdString(userData->dump()));
            if (!*alive) {
                co_return;
            }
        }
        co_await _database.deleteApiCache(QStringLiteral("resume_items_limit=12"));
        if (complete) {
            writeStamp(key, passStart);
        } else {
            log().warning(QStringLiteral("增量对账未完成整个时间窗，下次从同一时间戳继续"));
        }
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("增量对账用户数据失败"), error);
    }
}
