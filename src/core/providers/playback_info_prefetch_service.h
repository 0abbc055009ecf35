#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include <QCoro/QCoroTask>

#include "core/domain/playback_info.h"
#include "core/media_server/media_server.h"
#include "core/providers/provider.h"

class Clock;

// Asks for the playback information of the items the user is likely to play
// before the player needs it. A stored result is handed out at most once and
// only while it is fresh; the stop report of a playback drops the item.
// One service for the whole app, all on the UI thread.
class PlaybackInfoPrefetchService : public QObject {
    Q_OBJECT
public:
    using ServerGetter = std::function<std::shared_ptr<MediaServer>()>;

    static constexpr qint64 kFreshMicroseconds = 60'000'000;
    static constexpr int kMaxQueue = 50;
    static constexpr int kMaxInFlight = 6;
    static constexpr int kMaxCache = 200;

    // The server is read anew for every request, so requests go to the
    // server that is active at that moment.
    PlaybackInfoPrefetchService(ServerGetter server, Clock& clock, QObject* parent = nullptr);
    ~PlaybackInfoPrefetchService() override;

    // Queues a background request for the item.
    void prefetch(const QString& itemId);
    // The item's playback information: from the store (which it then leaves),
    // from a running request, or from a request of its own, whose failure
    // reaches the caller.
    QCoro::Task<domain::PlaybackInfo> get(QString itemId);
    // get() started now, as the future a player takes (its failure inside).
    QFuture<domain::PlaybackInfo> getAsFuture(const QString& itemId);
    // Forgets the stored result, the running request (which goes on and
    // still stores what it gets) and the queued id.
    void remove(const QString& itemId);

    int queuedCount() const { return int(_queue.size()); }
    int inFlightCount() const { return int(_inFlight.size()); }
    int cachedCount() const { return int(_cache.size()); }
    bool isQueued(const QString& itemId) const { return _queue.contains(itemId); }
    // The queued ids, oldest first.
    const QList<QString>& queue() const { return _queue; }
    bool isCached(const QString& itemId) const;

private:
    struct Entry {
        QString itemId;
        domain::PlaybackInfo info;
        qint64 storedAtUs = 0;
    };

    bool isFresh(const QString& itemId);
    void drainQueue();
    QCoro::Task<> fetch(QString itemId, quint64 serial,
                        std::shared_ptr<QPromise<domain::PlaybackInfo>> promise);
    void store(const QString& itemId, domain::PlaybackInfo info);
    qsizetype cacheIndex(const QString& itemId) const;

    ServerGetter _server;
    Clock& _clock;
    QList<Entry> _cache;
    struct Running {
        QString itemId;
        QFuture<domain::PlaybackInfo> future;
        quint64 serial = 0;
    };
    qsizetype runningIndex(const QString& itemId) const;

    QList<Running> _inFlight;
    QList<QString> _queue;
    quint64 _nextSerial = 1;
};

class ProviderScope;

std::shared_ptr<PlaybackInfoPrefetchService> createPlaybackInfoPrefetchService(
    ProviderScope& scope);
inline const Provider<PlaybackInfoPrefetchService> playbackInfoPrefetchServiceProvider{
    "playbackInfoPrefetchServiceProvider", &createPlaybackInfoPrefetchService};
