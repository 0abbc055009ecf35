#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/foundation/date_time.h"
#include "core/utils/lifetime_guard.h"
#include "core/websocket/event_handler_services.h"

class AppDatabase;
class Clock;
class Timer;
class ZirvConfig;

// The server's lists of items that changed since an instant, one page at a
// time and in a stable order (the server layer reads them through the active
// MediaServer).
class ChangedItemsSource {
public:
    virtual ~ChangedItemsSource() = default;
    // Items saved since `since`.
    virtual QCoro::Task<QList<domain::MediaItem>> getChangedItems(ZirvDateTime since,
                                                                  int startIndex, int limit) = 0;
    // Items whose user data was saved since `since`.
    virtual QCoro::Task<QList<domain::MediaItem>> getChangedUserData(ZirvDateTime since,
                                                                     int startIndex, int limit) = 0;
};

// The periodic delta sync with the active server: every 300 s, and once each
// time the event handler starts listening, the items and the user data that
// changed since the last pass (less 60 s) are written into the cache and the
// home and library rows they make stale are dropped.
//
// Each server keeps its own pair of stamps, in the settings it is given. A
// stamp is the time the pass started, and moves only when the passes have
// fetched and written every change of its window. A window longer than one
// pass reads is continued by the next pass where this one stopped (the
// position is kept beside the stamp), so every pass makes progress; a row
// whose write keeps failing is passed over after kWriteAttemptsBeforeSkipping
// passes instead of holding the window for ever.
class ReconciliationService : public websocket::ReconnectReconciler {
public:
    static constexpr int kPeriodSeconds = 300;
    static constexpr int kOverlapSeconds = 60;
    static constexpr int kPageSize = 500;
    // A window with more changes than this is taken in several passes.
    static constexpr int kMaxPagesPerPass = 100;
    // Passes in a row in which one row's write may fail before it is logged and
    // passed over; until then the window stays open for it.
    static constexpr int kWriteAttemptsBeforeSkipping = 3;

    // How much one pass reads at most.
    struct PassLimits {
        int pageSize = kPageSize;
        int maxPagesPerPass = kMaxPagesPerPass;
    };

    ReconciliationService(ChangedItemsSource& source, AppDatabase& database, Clock& clock,
                          ZirvConfig& config);
    ReconciliationService(ChangedItemsSource& source, AppDatabase& database, Clock& clock,
                          ZirvConfig& config, PassLimits limits);
    ~ReconciliationService() override;

    void startPeriodic();
    void stopPeriodic();
    bool isPeriodic() const;
    bool isRunning() const { return _running; }

    QCoro::Task<> reconcile();
    QCoro::Task<> reconcileAfterReconnect() override;

    // Settings keys of a server's stamps.
    static QString itemStampKey(const QString& serverId);
    static QString userDataStampKey(const QString& serverId);
    // Settings keys of how far into the window of its stamp a server's passes got.
    static QString itemResumeKey(const QString& serverId);
    static QString userDataResumeKey(const QString& serverId);
    // "2026-01-01T12:00:00.000Z" (microseconds only when not zero).
    static QString stampText(const ZirvDateTime& instant);

private:
    // One pass through a window, from the position the last pass stopped at.
    struct WindowProgress {
        int listed = 0;    // items the server listed in this pass
        int written = 0;   // of them, rows written
        int resumeAt = 0;  // index in the window of the first item not yet done
        bool reachedEnd = false;
        bool retryLater = false;  // a write failed that the next pass tries again
    };
    using Fetch = std::function<QCoro::Task<QList<domain::MediaItem>>(int startIndex, int limit)>;
    // Writes one item's row; false when the item has nothing to write.
    using Write = std::function<QCoro::Task<bool>(const domain::MediaItem&)>;
    enum class Window { items, userData };

    QCoro::Task<> _reconcileItems(QString serverId);
    QCoro::Task<> _reconcileUserData(QString serverId);
    QCoro::Task<> _walkWindow(std::shared_ptr<WindowProgress> progress, Window window,
                              QString serverId, Fetch fetch, Write write);
    QCoro::Task<bool> _writeItem(QString serverId, domain::MediaItem item);
    QCoro::Task<bool> _writeUserData(domain::MediaItem item);
    ZirvDateTime _now() const;
    std::optional<ZirvDateTime> _readStamp(const QString& key) const;
    void _writeStamp(const QString& key, const ZirvDateTime& instant);
    int _readResume(const QString& key) const;
    void _writeResume(const QString& key, int index);

    ChangedItemsSource& _source;
    AppDatabase& _database;
    Clock& _clock;
    ZirvConfig& _config;
    PassLimits _limits;
    std::unique_ptr<Timer> _timer;
    bool _running = false;
    // Failed writes per window, by server and item id, counted across passes.
    QHash<QString, int> _itemWriteFailures;
    QHash<QString, int> _userDataWriteFailures;
    // A service dropped while a pass waits (a server switch) is not touched again.
    Lifetime _lifetime;
};
