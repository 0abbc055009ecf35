/*
 * Fetches playback information ahead of need and hands it to whoever asks for that item later. An
 * id moves from the waiting queue to the running list and, once its request succeeds, into the
 * store; each finished request pulls the next id from the queue. get looks in the store first,
 * then at running requests, and otherwise asks the server itself. The lists have no locks, so
 * calls have to stay on one thread. Coroutines hold a QPointer to the service, since it may be
 * destroyed while they wait.
 */
#include "core/providers/playback_info_prefetch_service.h"

#include <QPointer>

#include <QCoro/QCoroFuture>

#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"

PlaybackInfoPrefetchService::PlaybackInfoPrefetchService(ServerGetter server, Clock& clock,
                                                         QObject* parent)
    : QObject(parent), _server(std::move(server)), _clock(clock) {}

PlaybackInfoPrefetchService::~PlaybackInfoPrefetchService() = default;

qsizetype PlaybackInfoPrefetchService::cacheIndex(const QString& itemId) const {
    for (qsizetype i = 0; i < _cache.size(); ++i) {
        if (_cache[i].itemId == itemId)
            return i;
    }
    return -1;
}

qsizetype PlaybackInfoPrefetchService::runningIndex(const QString& itemId) const {
    for (qsizetype i = 0; i < _inFlight.size(); ++i) {
        if (_inFlight[i].itemId == itemId)
            return i;
    }
    return -1;
}

bool PlaybackInfoPrefetchService::isCached(const QString& itemId) const {
    // Age is not looked at, so an expired entry still counts until isFresh drops it.
    return cacheIndex(itemId) >= 0;
}

bool PlaybackInfoPrefetchService::isFresh(const QString& itemId) {
    const qsizetype at = cacheIndex(itemId);
    if (at < 0)
        return false;
    // The limit is inclusive: an entry aged exactly 60,000,000 microseconds is still fresh, one
    // microsecond more removes it. Because of this removal, indexes taken before the call may no
    // longer fit.
    if (_clock.microsecondsSinceEpoch() - _cache[at].storedAtUs <= kFreshMicroseconds)
        return true;
    _cache.removeAt(at);
    return false;
}

void PlaybackInfoPrefetchService::prefetch(const QString& itemId) {
    if (itemId.isEmpty())
        return;
    if (isFresh(itemId) || runningIndex(itemId) >= 0 || _queue.contains(itemId))
        return;
    // When the queue is full the oldest waiting id gives way. With 6 requests running and 50 ids
    // waiting, one more new id drops the one that has waited longest.
    if (_queue.size() >= kMaxQueue)
        _queue.removeFirst();
    _queue.append(itemId);
    drainQueue();
}

void PlaybackInfoPrefetchService::drainQueue() {
    while (_inFlight.size() < kMaxInFlight && !_queue.isEmpty()) {
        const QString id = _queue.takeFirst();
        auto promise = std::make_shared<QPromise<domain::PlaybackInfo>>();
        promise->start();
        const quint64 serial = _nextSerial++;
        // The entry has to be listed before fetch starts: fetch runs at once up to its first
        // suspension and may even finish there, for example without a server, and it then looks
        // for its entry to remove.
        _inFlight.append({id, promise->future(), serial});
        fetch(id, serial, promise);
    }
}

QCoro::Task<> PlaybackInfoPrefetchService::fetch(
    QString itemId, quint64 serial, std::shared_ptr<QPromise<domain::PlaybackInfo>> promise) {
    // The parameters are values because the coroutine outlives its caller's variables. The local
    // server pointer likewise keeps the server alive during the request.
    QPointer<PlaybackInfoPrefetchService> self(this);
    std::shared_ptr<MediaServer> server = _server();
    try {
        if (!server)
            throw std::runtime_error("no media server");
        auto request = server->getPlaybackInfo(itemId);
        domain::PlaybackInfo info = co_await std::move(request);
        // A result that arrives after the service is gone is not stored, but holders of the future
        // still receive it.
        if (self)
            self->store(itemId, info);
        promise->addResult(std::move(info));
    } catch (const std::exception& error) {
        AppLogger::api().error(QStringLiteral("PlaybackInfoPrefetchService prefetch failed"),
                               error);
        promise->setException(std::current_exception());
    }
    promise->finish();
    if (!self)
        co_return;
    // Matched by serial, not by id. If an item is removed and prefetched again, its first request
    // (say serial 1) must not take out the entry of the second (serial 2).
    for (qsizetype i = 0; i < self->_inFlight.size(); ++i) {
        if (self->_inFlight[i].serial == serial) {
            self->_inFlight.removeAt(i);
            break;
        }
    }
    self->drainQueue();
}

void PlaybackInfoPrefetchService::store(const QString& itemId, domain::PlaybackInfo info) {
    // Entries are appended as they are stored, so the front is the oldest; making room first keeps
    // the store at 200 or fewer.
    while (_cache.size() >= kMaxCache)
        _cache.removeFirst();
    const qsizetype at = cacheIndex(itemId);
    if (at >= 0)
        _cache.removeAt(at);
    _cache.append({itemId, std::move(info), _clock.microsecondsSinceEpoch()});
}

QCoro::Task<domain::PlaybackInfo> PlaybackInfoPrefetchService::get(QString itemId) {
    QPointer<PlaybackInfoPrefetchService> self(this);
    if (!itemId.isEmpty() && isFresh(itemId)) {
        // The result is consumed: the next get asks again.
        domain::PlaybackInfo info = _cache.takeAt(cacheIndex(itemId)).info;
        co_return info;
    }
    if (const qsizetype at = itemId.isEmpty() ? -1 : runningIndex(itemId); at >= 0) {
        // A copy of the future is awaited, because the running entry may be removed during the
        // wait.
        QFuture<domain::PlaybackInfo> running = _inFlight[at].future;
        bool failed = false;
        try {
            domain::PlaybackInfo info = co_await running;
            co_return info;
        } catch (const std::exception& error) {
            AppLogger::api().debug(QStringLiteral("预取进行中结果失败，重新请求: ") + itemId,
                                   error);
            // A failed prefetch is not the caller's failure: while the service still exists, the
            // code goes on to a request of its own.
            failed = true;
        }
        if (!failed || !self)
            throw std::runtime_error("playback information service gone");
    }
    std::shared_ptr<MediaServer> server = _server();
    if (!server)
        throw std::runtime_error("no media server");
    auto request = server->getPlaybackInfo(itemId);
    domain::PlaybackInfo info = co_await std::move(request);
    co_return info;
}

namespace {

QCoro::Task<> settle(QCoro::Task<domain::PlaybackInfo> getting,
                     std::shared_ptr<QPromise<domain::PlaybackInfo>> promise) {
    try {
        domain::PlaybackInfo info = co_await std::move(getting);
        promise->addResult(std::move(info));
    } catch (...) {
        // Any exception is passed into the future, since nobody awaits this task to receive it.
        promise->setException(std::current_exception());
    }
    promise->finish();
}

}  // namespace

QFuture<domain::PlaybackInfo> PlaybackInfoPrefetchService::getAsFuture(const QString& itemId) {
    auto promise = std::make_shared<QPromise<domain::PlaybackInfo>>();
    promise->start();
    QFuture<domain::PlaybackInfo> future = promise->future();
    settle(get(itemId), promise);
    return future;
}

void PlaybackInfoPrefetchService::remove(const QString& itemId) {
    if (const qsizetype at = cacheIndex(itemId); at >= 0)
        _cache.removeAt(at);
    if (const qsizetype at = runningIndex(itemId); at >= 0)
        _inFlight.removeAt(at);
    _queue.removeAll(itemId);
}

std::shared_ptr<PlaybackInfoPrefetchService> createPlaybackInfoPrefetchService(
    ProviderScope& scope) {
    QPointer<ProviderScope> guarded(&scope);
    auto getter = [guarded]() -> std::shared_ptr<MediaServer> {
        // The getter may outlive the scope; it then yields no server, and requests fail with "no
        // media server".
        if (!guarded)
            return nullptr;
        return guarded->readShared(mediaServerProvider);
    };
    return std::make_shared<PlaybackInfoPrefetchService>(getter, scope.read(clockProvider));
}

#include "moc_playback_info_prefetch_service.cpp"
