/*
 * Keeps a series' episode list with the index of the playing item, and moves playback to a
 * neighbour or a chosen episode. A list loaded from the server also starts requests for the
 * playback info of the episodes on either side. playNext() and playPrevious() pass through go() to
 * switchTo(), which reports the stop, gets the playback info, prefetched if possible, and hands an
 * EpisodeSwitch to the callback. The coroutines may outlive the navigator, so they check a guard
 * after a wait before they use its members again.
 */
#include "features/player/playback/player_episode_navigator.h"

#include <QPointer>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include "core/cache/app_database.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"

PlayerEpisodeNavigator::PlayerEpisodeNavigator(Clock& clock, Callbacks callbacks, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerEpisodeNavigator")),
      _clock(clock),
      _callbacks(std::move(callbacks)) {}

PlayerEpisodeNavigator::~PlayerEpisodeNavigator() {
    cancelPrefetches();
}

bool PlayerEpisodeNavigator::gone() const {
    return _disposed || _callbacks.lifetime.isDisposed();
}

bool PlayerEpisodeNavigator::alive() const {
    return !gone() && _callbacks.lifetime.isMounted();
}

void PlayerEpisodeNavigator::loadEpisodes(QString seriesId) {
    if (_disposed)
        return;
    // The zero delay moves the load to a later turn of the event loop, after the caller has
    // returned. The timer is owned by its parent until its handler deletes it, and _loadTimers
    // lets dispose() stop it before it fires.
    Timer* timer = _clock.createTimer().release();
    timer->setParent(this);
    timer->setSingleShot(true);
    connect(timer, &Timer::timeout, this, [this, timer, seriesId] {
        _loadTimers.removeAll(timer);
        timer->deleteLater();
        fireAndForget(load(seriesId), logger(), QStringLiteral("剧集列表加载失败"),
                      LogLevel::Warning);
    });
    _loadTimers.append(timer);
    timer->start(std::chrono::milliseconds(0));
}

void PlayerEpisodeNavigator::setList(QList<domain::Episode> episodes) {
    _episodes = std::move(episodes);
    // Stays -1 when the playing item is not in the list; playNext(), playPrevious() and the
    // prefetch then do nothing.
    _currentIndex = -1;
    for (qsizetype i = 0; i < _episodes.size(); ++i) {
        if (_episodes[i].id == _callbacks.itemId) {
            _currentIndex = int(i);
            break;
        }
    }
}

QCoro::Task<> PlayerEpisodeNavigator::load(QString seriesId) {
    // Taken before the first co_await, since the navigator may be deleted while this coroutine is
    // suspended.
    const LifetimeGuard guard = guardOf(this);
    if (gone())
        co_return;
    try {
        // Only a repeated load of a series tries the cache. The id is marked before any request,
        // so a load after a failed first one looks there too, and goes on to the server if no rows
        // are found.
        const bool again = _seriesLoaded.contains(seriesId);
        _seriesLoaded.insert(seriesId);
        if (again) {
            std::shared_ptr<AppDatabase> database =
                _callbacks.database ? _callbacks.database() : nullptr;
            if (database) {
                auto reading = database->getEpisodesBySeries(seriesId);
                const QList<cache::Episode> rows = co_await std::move(reading);
                if (!guard)
                    co_return;
                if (!rows.isEmpty()) {
                    bool decoded = true;
                    QList<domain::Episode> list;
                    // One unreadable row discards the whole cached list. The rows are decoded into
                    // a local list, so _episodes stays as it was until all of them have succeeded.
                    try {
                        for (const cache::Episode& row : rows)
                            list.append(domain::Episode::fromJsonText(row.jsonData.toStdString()));
                    } catch (const std::exception& error) {
                        logWarning(QStringLiteral("缓存解析失败，回退API: ") +
                                   QString::fromUtf8(error.what()));
                        decoded = false;
                    }
                    if (decoded) {
                        // This path starts no prefetch; requests from an earlier server load are
                        // left as they are.
                        setList(std::move(list));
                        if (gone())
                            co_return;
                        logInfo(QStringLiteral("剧集列表加载(缓存): %1 集").arg(_episodes.size()));
                        Q_EMIT changed();
                        co_return;
                    }
                }
            }
        }
        std::shared_ptr<MediaServer> server = _callbacks.server ? _callbacks.server() : nullptr;
        // The catch below turns this into a logged warning, and the current list stays.
        if (!server)
            throw std::runtime_error("no media server");
        auto request = server->getEpisodes(seriesId, _callbacks.cancelToken);
        QList<domain::Episode> list = co_await std::move(request);
        if (!guard || !alive())
            co_return;
        // Copied, not moved: the loop below still needs the list for the cache.
        setList(list);
        prefetchNeighbours();
        logInfo(QStringLiteral("剧集列表加载: %1 集").arg(_episodes.size()));
        Q_EMIT changed();
        std::shared_ptr<AppDatabase> database =
            _callbacks.database ? _callbacks.database() : nullptr;
        if (!database)
            co_return;
        // The writes use only locals of the coroutine, so they go on without the navigator and
        // need no guard check. A failed write ends the loop, but the list already announced stays
        // in use.
        for (const domain::Episode& episode : list) {
            auto write = database->cacheEpisode(episode.id, episode.indexNumber,
                                                episode.toJsonText(), episode.name, seriesId);
            co_await std::move(write);
        }
    } catch (const std::exception& error) {
        if (guard)
            logWarning(QStringLiteral("剧集列表加载失败: ") + QString::fromUtf8(error.what()));
    }
}

// Turns a task into a future that can be kept in _prefetched and awaited more than once. It uses
// no member, and the shared promise keeps the result's state alive even if the map is cleared
// meanwhile.
QCoro::Task<> PlayerEpisodeNavigator::fulfil(
    QCoro::Task<domain::PlaybackInfo> request,
    std::shared_ptr<QPromise<domain::PlaybackInfo>> promise) {
    try {
        domain::PlaybackInfo info = co_await std::move(request);
        promise->addResult(std::move(info));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    // Needed after a result and after an exception alike; a future that never finishes would leave
    // playbackInfoFor() waiting.
    promise->finish();
}

void PlayerEpisodeNavigator::cancelPrefetches() {
    // This only asks the requests to stop. With the map cleared, playbackInfoFor() no longer finds
    // them and asks the server anew.
    for (const auto& token : std::as_const(_tokens))
        token->request_stop();
    _tokens.clear();
    _prefetched.clear();
}

void PlayerEpisodeNavigator::prefetchNeighbours() {
    if (_currentIndex < 0)
        return;
    cancelPrefetches();
    std::shared_ptr<MediaServer> server = _callbacks.server ? _callbacks.server() : nullptr;
    if (!server)
        return;
    QList<int> neighbours;
    // In a list of three, index 0 prefetches only 1, index 1 prefetches 0 and 2, and index 2 only
    // 1.
    if (_currentIndex > 0)
        neighbours.append(_currentIndex - 1);
    if (_currentIndex < _episodes.size() - 1)
        neighbours.append(_currentIndex + 1);
    for (const int at : neighbours) {
        const QString id = _episodes[at].id;
        auto token = std::make_shared<std::stop_source>();
        auto promise = std::make_shared<QPromise<domain::PlaybackInfo>>();
        promise->start();
        _tokens.insert(id, token);
        _prefetched.insert(id, promise->future());
        // QCoro tasks start at once and run on when the returned task is dropped, so nothing has
        // to hold this one.
        fulfil(server->getPlaybackInfo(id, token->get_token()), promise);
    }
}

QCoro::Task<domain::PlaybackInfo> PlayerEpisodeNavigator::playbackInfoFor(QString episodeId) {
    const LifetimeGuard guard = guardOf(this);
    if (_prefetched.contains(episodeId)) {
        // A copy of the future, because the map may be cleared during the wait.
        QFuture<domain::PlaybackInfo> pending = _prefetched.value(episodeId);
        std::optional<domain::PlaybackInfo> got;
        try {
            got = co_await pending;
        } catch (const std::exception& error) {
            if (guard)
                logWarning(QStringLiteral("剧集预取失败: ") + episodeId + QStringLiteral(" - ") +
                           QString::fromUtf8(error.what()));
        }
        // Returned even if the navigator is gone, as no member is needed for it. A failed prefetch
        // falls through to a fresh request instead, which reads _callbacks and so must have a
        // living navigator.
        if (got)
            co_return *got;
        if (!guard)
            throw std::runtime_error("the episode navigator is gone");
    }
    std::shared_ptr<MediaServer> server = _callbacks.server ? _callbacks.server() : nullptr;
    if (!server)
        throw std::runtime_error("no media server");
    auto request = server->getPlaybackInfo(episodeId);
    domain::PlaybackInfo info = co_await std::move(request);
    co_return info;
}

void PlayerEpisodeNavigator::playNext() {
    // With ten episodes, index 9 is the last and is refused, as is -1 for an item not in the list.
    if (_currentIndex < 0 || _currentIndex >= _episodes.size() - 1)
        return;
    go(+1, "playNext reportPlaybackStopped failed");
}

void PlayerEpisodeNavigator::playPrevious() {
    if (_currentIndex <= 0)
        return;
    go(-1, "playPrevious reportPlaybackStopped failed");
}

void PlayerEpisodeNavigator::go(int offset, const char* failure) {
    // Read before the asynchronous steps, so the switch carries the window state at the time of
    // the call.
    const bool fullscreen = _callbacks.isFullscreen && _callbacks.isFullscreen();
    _switching = true;
    const QString text = QString::fromLatin1(failure);
    // Pointer, task and text are parameters, so they live in the coroutine's frame after go() has
    // returned; a failure is logged only if the navigator still exists.
    [](QPointer<PlayerEpisodeNavigator> self, QCoro::Task<> work, QString what) -> QCoro::Task<> {
        try {
            co_await std::move(work);
        } catch (const std::exception& error) {
            if (self)
                self->logError(what, error);
        }
    }(this, switchTo(offset, fullscreen, text), text);
}

void PlayerEpisodeNavigator::playEpisode(domain::Episode episode, bool fullscreen) {
    // A direct choice skips the stop report and the prefetched info that switchTo() deals with.
    if (!alive() || episode.id.isEmpty())
        return;
    _switching = true;
    EpisodeSwitch request = switchFor(std::move(episode), fullscreen);
    // The page's own series id comes first; the episode's id only fills the gap.
    if (!request.seriesId && !request.episode.seriesId.isEmpty())
        request.seriesId = request.episode.seriesId;
    if (_callbacks.switchEpisode)
        _callbacks.switchEpisode(std::move(request));
}

EpisodeSwitch PlayerEpisodeNavigator::switchFor(domain::Episode episode, bool fullscreen) const {
    EpisodeSwitch request;
    request.itemId = episode.id;
    request.seriesId = _callbacks.seriesId;
    request.seasonNumber = episode.parentIndexNumber;
    request.episodeNumber = episode.indexNumber;
    request.shouldEnterFullscreen = fullscreen;
    if (const std::optional<domain::DomainUserData> data = episode.userData())
        request.startPositionTicks = data->playbackPositionTicks;
    // Moved last, because the lines above still read from the episode.
    request.episode = std::move(episode);
    return request;
}

QCoro::Task<> PlayerEpisodeNavigator::switchTo(int offset, bool fullscreen, QString failure) {
    const LifetimeGuard guard = guardOf(this);
    if (_callbacks.reportStopped) {
        auto stop = _callbacks.reportStopped();
        co_await std::move(stop);
    }
    if (!guard || !alive())
        co_return;
    // The list may have been replaced while the stop was being reported, so the bounds are checked
    // again here.
    const int at = _currentIndex + offset;
    if (at < 0 || at >= _episodes.size())
        co_return;
    // A copy, since a reference into _episodes could dangle if the list changes during the next
    // wait.
    const domain::Episode episode = _episodes[at];
    auto info = playbackInfoFor(episode.id);
    domain::PlaybackInfo playback = co_await std::move(info);
    if (!guard || !alive())
        co_return;
    EpisodeSwitch request = switchFor(episode, fullscreen);
    request.prefetchedPlaybackInfo = std::move(playback);
    if (_callbacks.switchEpisode)
        _callbacks.switchEpisode(std::move(request));
}

void PlayerEpisodeNavigator::dispose() {
    if (_disposed)
        return;
    // Set first, so that a load still waiting for the server finds alive() false and drops its
    // answer.
    _disposed = true;
    cancelPrefetches();
    // The timers are only stopped here; as children of the navigator they are deleted with it.
    for (const QPointer<Timer>& timer : std::exchange(_loadTimers, {})) {
        if (timer)
            timer->stop();
    }
}

#include "moc_player_episode_navigator.cpp"
