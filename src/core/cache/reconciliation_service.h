#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/utils/date_time.h"
#include "core/websocket/event_handler_services.h"

class AppDatabase;
class Clock;
class EmbyApiHost;
class Timer;

// The server's lists of items that changed since an instant, one page at a
// time (the active MediaServer, or the client directly).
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

// The changed-items listing over the client's item route.
class EmbyChangedItemsSource : public ChangedItemsSource {
public:
    explicit EmbyChangedItemsSource(EmbyApiHost& api) : _api(api) {}
    QCoro::Task<QList<domain::MediaItem>> getChangedItems(ZirvDateTime since, int startIndex,
                                                          int limit) override;
    QCoro::Task<QList<domain::MediaItem>> getChangedUserData(ZirvDateTime since, int startIndex,
                                                             int limit) override;

private:
    QCoro::Task<QList<domain::MediaItem>> _query(QString sinceKey, ZirvDateTime since,
                                                 QString fields, int startIndex, int limit);
    EmbyApiHost& _api;
};

// The periodic delta sync with the active server: every 300 s, and once each
// time the event handler starts listening, the items and the user data that
// changed since the last pass (less 60 s) are written into the cache and the
// home and library rows they make stale are dropped.
//
// Each server keeps its own pair of stamps. A stamp is the time the pass
// started, and moves only when the pass fetched and wrote every change of its
// window (all pages, every write), so nothing that changed is skipped.
class ReconciliationService : public websocket::ReconnectReconciler {
public:
    static constexpr int kPeriodSeconds = 300;
    static constexpr int kOverlapSeconds = 60;
    static constexpr int kPageSize = 500;
    // A window with more changes than this is taken in several passes.
    static constexpr int kMaxPagesPerPass = 100;

    ReconciliationService(ChangedItemsSource& source, AppDatabase& database, Clock& clock);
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
    // "2026-01-01T12:00:00.000Z" (microseconds only when not zero).
    static QString stampText(const ZirvDateTime& instant);

private:
    QCoro::Task<> _reconcileItems(QString serverId);
    QCoro::Task<> _reconcileUserData(QString serverId);
    ZirvDateTime _now() const;

    ChangedItemsSource& _source;
    AppDatabase& _database;
    Clock& _clock;
    std::unique_ptr<Timer> _timer;
    bool _running = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
