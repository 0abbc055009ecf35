/*
 * Runs two passes in turn, first over changed items and then over changed user data, each reading
 * a stamp and a resume index from the settings and handing a fetch and a write function to the
 * shared page walk. The walk reports through a WindowProgress object, from which the pass decides
 * what to save: the resume index after each walk, the stamp only once the window is finished. A
 * running flag keeps passes from overlapping. Since a server switch can destroy the service during
 * any wait, members are used after a co_await only behind a lifetime guard.
 */
#include "core/cache/reconciliation_service.h"

#include "core/cache/app_database.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/zirv_config.h"

namespace {

Logger& log() {
    return AppLogger::emby();
}

// Key prefixes of the API cache rows that the item pass drops once the server has listed at least
// one change. The user data pass drops a narrower set of its own.
const QStringList kStaleRowPrefixes = {
    QStringLiteral("hero_items_"),   QStringLiteral("resume_items_"),
    QStringLiteral("latest_items_"), QStringLiteral("lib_"),
    QStringLiteral("items_"),        QStringLiteral("favorite_items_"),
};

// False makes _writeUserData skip the item, so the row already cached is left as it is.
bool hasUserData(const domain::MediaItem& item) {
    return item.isPlayed || item.isFavorite || item.playbackPositionTicks ||
           item.playedPercentage || item.unplayedCount || item.lastPlayedDate;
}

}  // namespace

ReconciliationService::ReconciliationService(ChangedItemsSource& source, AppDatabase& database,
                                             Clock& clock, ZirvConfig& config)
    : ReconciliationService(source, database, clock, config, PassLimits{}) {}

ReconciliationService::ReconciliationService(ChangedItemsSource& source, AppDatabase& database,
                                             Clock& clock, ZirvConfig& config, PassLimits limits)
    : _source(source), _database(database), _clock(clock), _config(config), _limits(limits) {}

ReconciliationService::~ReconciliationService() {
    _lifetime.end();
}

// Nothing for a missing key, which both passes take as the first run for that server.
std::optional<ZirvDateTime> ReconciliationService::_readStamp(const QString& key) const {
    const auto text = _config.getString(key);
    return text ? ZirvDateTime::parseIso(*text) : std::nullopt;
}

void ReconciliationService::_writeStamp(const QString& key, const ZirvDateTime& instant) {
    _config.setString(key, stampText(instant));
}

// A missing, zero or negative value reads as 0, the start of the window.
int ReconciliationService::_readResume(const QString& key) const {
    const auto index = _config.getInt(key);
    return index && *index > 0 ? int(*index) : 0;
}

// Index 0 is kept as the absence of the key, matching _readResume. A value that is already stored
// is not written again, so a pass that made no headway leaves the setting alone.
void ReconciliationService::_writeResume(const QString& key, int index) {
    if (index > 0) {
        if (_config.getInt(key) != std::optional<qint64>(index))
            _config.setInt(key, index);
    } else if (_config.containsKey(key)) {
        _config.remove(key);
    }
}

QString ReconciliationService::itemStampKey(const QString& serverId) {
    return QStringLiteral("last_recon_timestamp_") + serverId;
}

QString ReconciliationService::userDataStampKey(const QString& serverId) {
    return QStringLiteral("last_user_data_recon_timestamp_") + serverId;
}

QString ReconciliationService::itemResumeKey(const QString& serverId) {
    return QStringLiteral("last_recon_resume_index_") + serverId;
}

QString ReconciliationService::userDataResumeKey(const QString& serverId) {
    return QStringLiteral("last_user_data_recon_resume_index_") + serverId;
}

QString ReconciliationService::stampText(const ZirvDateTime& instant) {
    return instant.toUtc().toIso8601();
}

ZirvDateTime ReconciliationService::_now() const {
    return ZirvDateTime::fromQDateTime(_clock.now()).toUtc();
}

// Any earlier timer is stopped and replaced, so calling this twice still leaves one timer. The
// first pass comes after a full period, not at once.
void ReconciliationService::startPeriodic() {
    stopPeriodic();
    _timer = _clock.createTimer();
    _timer->setSingleShot(false);
    // The timer is the context: it goes with the service, and the connection with it.
    QObject::connect(_timer.get(), &Timer::timeout, _timer.get(),
                     [this] { fireAndForget(reconcile(), log(), QStringLiteral("增量对账失败")); });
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

// A call made while a pass is running returns at once and is not queued; the changes it would have
// found are left to a later pass. The flag is set before the first co_await, so a second call
// cannot slip in between the test and the set.
QCoro::Task<> ReconciliationService::reconcile() {
    if (_running) {
        co_return;
    }
    _running = true;
    const LifetimeGuard guard = guardOf(_lifetime);
    const auto& context = _database.sourceContext();
    // Read once, so both passes use the stamps of the same server even if the source context
    // changes during the first.
    const QString serverId = context ? context->effectiveServerId() : QStringLiteral("default");
    try {
        // The item pass logs its own standard exceptions and returns normally, so its failure does
        // not keep the user data pass from running.
        co_await _reconcileItems(serverId);
        if (guard) {
            co_await _reconcileUserData(serverId);
        }
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("增量对账失败"), error);
    }
    // After a server switch the flag belongs to a destroyed object and must not be written.
    if (guard) {
        _running = false;
    }
}

// Reads pages from progress->resumeAt on and writes their items one by one. The progress object is
// shared with the caller, which can therefore still read how far the walk got when a fetch throws.
// A fetch error ends the walk, whereas a standard exception from a write is counted against its
// item and the walk goes on. The callbacks capture the service, so they may be called only while
// the guard holds.
QCoro::Task<> ReconciliationService::_walkWindow(std::shared_ptr<WindowProgress> progress,
                                                 Window window, QString serverId, Fetch fetch,
                                                 Write write) {
    const LifetimeGuard guard = guardOf(_lifetime);
    const QString failedLine = window == Window::items
                                   ? QStringLiteral("增量对账缓存写入失败: ")
                                   : QStringLiteral("增量对账用户数据写入失败: ");
    int start = progress->resumeAt;
    // With the default limits one pass reads at most 100 pages of 500, which is 50000 items.
    // Running out of pages leaves reachedEnd false, and the window stays open.
    for (int page = 0; page < _limits.maxPagesPerPass; ++page) {
        QCoro::Task<QList<domain::MediaItem>> fetching = fetch(start, _limits.pageSize);
        const QList<domain::MediaItem> batch = co_await fetching;
        if (!guard) {
            co_return;
        }
        progress->listed += int(batch.size());
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const domain::MediaItem& item = batch[i];
            QHash<QString, int>& failures =
                window == Window::items ? _itemWriteFailures : _userDataWriteFailures;
            // The line break keeps server and item apart: without it, server "a" with item "bc"
            // and server "ab" with item "c" would share one count.
            const QString failureKey = serverId + u'\n' + item.id;
            try {
                QCoro::Task<bool> writing = write(item);
                const bool wrote = co_await writing;
                if (!guard) {
                    co_return;
                }
                if (wrote) {
                    ++progress->written;
                }
                // A write that works, or has nothing to do, clears the count, so only failures in
                // unbroken succession lead to skipping.
                failures.remove(failureKey);
            } catch (const std::exception& error) {
                if (!guard) {
                    co_return;
                }
                log().warning(failedLine + item.id + QStringLiteral(" - ") +
                              QString::fromUtf8(error.what()));
                // A new key starts from 0. The first and second failures leave the item for a
                // later pass; the third drops its count and passes over it without setting
                // retryLater, so this item no longer holds back the stamp.
                const int attempts = ++failures[failureKey];
                if (attempts >= kWriteAttemptsBeforeSkipping) {
                    failures.remove(failureKey);
                    log().warning(QStringLiteral("增量对账: 连续 ") + QString::number(attempts) +
                                  QStringLiteral(" 次写入失败，跳过 ") + item.id);
                } else {
                    progress->retryLater = true;
                }
            }
            // The next pass starts at the first item that is to be tried again.
            if (!progress->retryLater) {
                // With start 500, finishing i = 3 sets the index to 504. If the item at 504 then
                // fails, the index stays there for the rest of the pass, since retryLater is not
                // reset. Later items are still written now, and are fetched and written again when
                // the next pass starts from 504.
                progress->resumeAt = start + int(i) + 1;
            }
        }
        start += int(batch.size());
        // A page shorter than asked for is the last one. When the window's size is an exact
        // multiple of the page size, it takes one more fetch, which returns an empty page, to find
        // the end: 1000 items need three fetches of 500.
        if (batch.size() < _limits.pageSize) {
            progress->reachedEnd = true;
            co_return;
        }
    }
}

QCoro::Task<bool> ReconciliationService::_writeItem(QString serverId, domain::MediaItem item) {
    QCoro::Task<void> writing = _database.cacheMediaItem(
        item.id, item.toJsonText(), item.name, serverId, domain::mediaTypeName(item.type));
    co_await writing;
    co_return true;
}

// False when there is nothing to merge, either because the item carries no user data or because
// its JSON has no "UserData" member. The walk then counts the item as done but not as written. The
// item is taken by value, so the coroutine owns it across its wait.
QCoro::Task<bool> ReconciliationService::_writeUserData(domain::MediaItem item) {
    if (!hasUserData(item)) {
        co_return false;
    }
    const auto json = item.toJson();
    const auto userData = json.find("UserData");
    if (userData == json.end()) {
        co_return false;
    }
    QCoro::Task<void> writing =
        _database.updateUserData(item.id, QString::fromStdString(userData->dump()));
    co_await writing;
    co_return true;
}

// Walks the item window and then settles it: the stamp moves to the start of this pass when the
// window was empty or was read to its end with no write left to retry. Otherwise the old stamp and
// the saved index stay together, because an index has meaning only within the window of its stamp.
QCoro::Task<> ReconciliationService::_reconcileItems(QString serverId) {
    const LifetimeGuard guard = guardOf(_lifetime);
    const QString key = itemStampKey(serverId);
    const QString resumeKey = itemResumeKey(serverId);
    const std::optional<ZirvDateTime> stamp = _readStamp(key);
    // Taken before asking: whatever changes while the pass runs falls into the next window.
    const ZirvDateTime passStart = _now();
    // There is no window to ask for yet. Storing the stamp gives the next pass its starting point,
    // and an index left from some other window is cleared.
    if (!stamp) {
        log().info(QStringLiteral("首次运行，跳过增量对账（下次开始生效）"));
        _writeStamp(key, passStart);
        _writeResume(resumeKey, 0);
        co_return;
    }
    // A stamp of 12:00:00 asks for changes since 11:59:00. Items saved in that minute may be
    // listed and written a second time.
    const ZirvDateTime since = stamp->addSecs(-kOverlapSeconds);
    log().info(QStringLiteral("增量对账媒体项: since=") + since.toIso8601());
    auto progress = std::make_shared<WindowProgress>();
    progress->resumeAt = _readResume(resumeKey);
    try {
        try {
            QCoro::Task<> walking = _walkWindow(
                progress, Window::items, serverId,
                [this, since](int start, int limit) {
                    return _source.getChangedItems(since, start, limit);
                },
                [this, serverId](const domain::MediaItem& item) {
                    return _writeItem(serverId, item);
                });
            co_await walking;
        } catch (...) {
            // What was written before the failure stays done.
            if (guard) {
                _writeResume(resumeKey, progress->resumeAt);
            }
            throw;
        }
        if (!guard) {
            co_return;
        }
        _writeResume(resumeKey, progress->resumeAt);
        if (progress->listed == 0) {
            log().debug(QStringLiteral("增量对账: 无变更"));
            _writeStamp(key, passStart);
            _writeResume(resumeKey, 0);
            co_return;
        }
        log().info(QStringLiteral("增量对账: 发现 ") + QString::number(progress->listed) +
                   QStringLiteral(" 个变更项"));
        // Done even when the window is unfinished or some writes failed, since the items already
        // written can make these rows out of date.
        for (const QString& prefix : kStaleRowPrefixes) {
            QCoro::Task<void> deleting = _database.deleteApiCacheByPrefix(prefix);
            co_await deleting;
            if (!guard) {
                co_return;
            }
        }
        log().info(QStringLiteral("增量对账完成: 已缓存 ") + QString::number(progress->written) +
                   QStringLiteral(" 项"));
        if (progress->reachedEnd && !progress->retryLater) {
            _writeStamp(key, passStart);
            _writeResume(resumeKey, 0);
        } else {
            log().warning(QStringLiteral("增量对账未完成整个时间窗，下次从第 ") +
                          QString::number(progress->resumeAt) + QStringLiteral(" 项继续"));
        }
    } catch (const std::exception& error) {
        if (guard) {
            log().warning(QStringLiteral("增量对账媒体项失败"), error);
        }
    }
}

// Takes the same steps as _reconcileItems with its own pair of keys, so one window can lag or fail
// without moving the other. It differs in the rows it drops and in how it treats an empty list.
QCoro::Task<> ReconciliationService::_reconcileUserData(QString serverId) {
    const LifetimeGuard guard = guardOf(_lifetime);
    const QString key = userDataStampKey(serverId);
    const QString resumeKey = userDataResumeKey(serverId);
    const std::optional<ZirvDateTime> stamp = _readStamp(key);
    const ZirvDateTime passStart = _now();
    if (!stamp) {
        _writeStamp(key, passStart);
        _writeResume(resumeKey, 0);
        co_return;
    }
    const ZirvDateTime since = stamp->addSecs(-kOverlapSeconds);
    auto progress = std::make_shared<WindowProgress>();
    // Kept apart from progress->resumeAt, which the walk advances, because the empty case below
    // needs to know where this pass began.
    const int resumedAt = _readResume(resumeKey);
    progress->resumeAt = resumedAt;
    try {
        try {
            QCoro::Task<> walking = _walkWindow(
                progress, Window::userData, serverId,
                [this, since](int start, int limit) {
                    return _source.getChangedUserData(since, start, limit);
                },
                [this](const domain::MediaItem& item) { return _writeUserData(item); });
            co_await walking;
        } catch (...) {
            if (guard) {
                _writeResume(resumeKey, progress->resumeAt);
            }
            throw;
        }
        if (!guard) {
            co_return;
        }
        _writeResume(resumeKey, progress->resumeAt);
        if (progress->listed == 0) {
            // Nothing changed: the window stays where it was, unless an earlier pass
            // had already read it up to here.
            if (resumedAt > 0) {
                _writeStamp(key, passStart);
                _writeResume(resumeKey, 0);
            }
            co_return;
        }
        log().info(QStringLiteral("增量对账用户数据: ") + QString::number(progress->listed) +
                   QStringLiteral(" 项"));
        // Every user's continue-watching row of this server (the row's key
        // carries its user after the limit).
        QCoro::Task<void> deleting =
            _database.deleteApiCacheByPrefix(QStringLiteral("resume_items_limit=12"));
        co_await deleting;
        if (!guard) {
            co_return;
        }
        // An item passed over after its third failure does not set retryLater, so the window can
        // close without it.
        if (progress->reachedEnd && !progress->retryLater) {
            _writeStamp(key, passStart);
            _writeResume(resumeKey, 0);
        } else {
            log().warning(QStringLiteral("增量对账用户数据未完成整个时间窗，下次从第 ") +
                          QString::number(progress->resumeAt) + QStringLiteral(" 项继续"));
        }
    } catch (const std::exception& error) {
        if (guard) {
            log().warning(QStringLiteral("增量对账用户数据失败"), error);
        }
    }
}
