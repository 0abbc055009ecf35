/*
 * Reports playback progress, start and stop to the media server and carries the stop position into
 * the local cache. A single-shot timer runs syncOnce, which reads the shared player state, sends
 * one report and arms the timer again. Consecutive failures are counted across reports and
 * lengthen the interval. The stop report has to be requested before dispose, because a disposed
 * controller sends nothing more. Coroutines that go on using the controller after a wait hold a
 * QPointer to it and test it first.
 */
#include "player_progress_controller.h"

#include <algorithm>
#include <limits>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/detail_user_data.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"

PlayerProgressController::PlayerProgressController(ProviderScope& scope, EmbyApi& api, Clock& clock,
                                                   QString itemId, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerProgressController")),
      _scope(scope),
      _api(api),
      _clock(clock),
      _itemId(std::move(itemId)) {}

PlayerProgressController::~PlayerProgressController() {
    // Asks a progress request still under way to stop; stop reports are not given this token.
    _requests.request_stop();
}

// A tick is 100 nanoseconds, so one second goes from 1,000,000 microseconds to 10,000,000 ticks.
// Zero and negative input give 0, and a value whose product would overflow gives the largest
// int64_t.
int64_t PlayerProgressController::ticksOf(int64_t microseconds) {
    if (microseconds < 1)
        return 0;
    if (microseconds > std::numeric_limits<int64_t>::max() / 10)
        return std::numeric_limits<int64_t>::max();
    return microseconds * 10;
}

void PlayerProgressController::startProgressSync() {
    if (_disposed)
        return;
    logInfo(QStringLiteral("进度同步已启动"));
    if (_timer)
        _timer->stop();
    // A new start begins with the normal interval, whatever happened before.
    _failures = 0;
    scheduleNextSync();
}

void PlayerProgressController::scheduleNextSync() {
    if (_disposed)
        return;
    if (_timer)
        _timer->stop();
    _timer = _clock.createTimer();
    // Single-shot, because syncOnce arms the next one itself once its report has ended.
    _timer->setSingleShot(true);
    connect(_timer.get(), &Timer::timeout, this, [this] {
        if (!_disposed)
            fireAndForget(syncOnce(), logger(), QStringLiteral("播放进度同步失败"),
                          LogLevel::Warning);
    });
    // The interval is chosen anew each time, so one successful report, which sets _failures to 0,
    // brings back kInterval.
    _timer->start(_failures < kBackoffAfter ? kInterval : kBackoffInterval);
}

QCoro::Task<> PlayerProgressController::syncOnce() {
    QPointer<PlayerProgressController> self(this);
    _syncing = true;
    auto sync = syncProgress();
    // reportPlaybackProgress handles its own request errors, so a failed report also returns here
    // and the next one is still scheduled.
    co_await std::move(sync);
    if (!self)
        co_return;
    self->_syncing = false;
    // The interval counts from the end of this report, so reports never overlap.
    self->scheduleNextSync();
}

QCoro::Task<> PlayerProgressController::syncProgress() {
    if (_disposed)
        co_return;
    const PlaybackState& playback = _scope.read(playbackStateProvider).state();
    const PlayerTrackState& tracks = _scope.read(playerTrackProvider).state();
    const PlayerSessionState& session = _scope.read(playerSessionProvider).state();
    const qint64 positionMs = playback.positionMs();
    const qint64 durationMs = playback.durationMs();
    // Nothing is sent until there is a source, a session, a known length and a position inside it.
    // A skipped round counts neither as success nor as failure.
    if (positionMs <= 0 || !tracks.currentMediaSource || !session.playSessionId ||
        session.playSessionId->isEmpty() || durationMs <= 0 || durationMs < positionMs)
        co_return;
    std::optional<int> audio;
    // A negative index means no track is chosen and is sent as unset.
    if (tracks.selectedAudioIndex >= 0)
        audio = tracks.selectedAudioIndex;
    // The periodic report leaves the subtitle unset; reportPlaybackProgressChange is the one that
    // sends it.
    auto report =
        reportPlaybackProgress(playback.position.count(), !playback.isPlaying, audio, std::nullopt);
    co_await std::move(report);
}

// Sends a report at once, outside the timer, with the audio index the caller gives and the
// subtitle index from the state. Unlike syncProgress it does not check position or length. Its
// outcome still changes _failures and so the next interval.
QCoro::Task<> PlayerProgressController::reportPlaybackProgressChange(
    std::optional<int> audioStreamIndex) {
    if (_disposed)
        co_return;
    const PlaybackState& playback = _scope.read(playbackStateProvider).state();
    const PlayerTrackState& tracks = _scope.read(playerTrackProvider).state();
    const PlayerSessionState& session = _scope.read(playerSessionProvider).state();
    if (!tracks.currentMediaSource || !session.playSessionId || session.playSessionId->isEmpty())
        co_return;
    std::optional<int> subtitle;
    if (tracks.selectedSubtitleIndex >= 0)
        subtitle = tracks.selectedSubtitleIndex;
    auto report = reportPlaybackProgress(playback.position.count(), !playback.isPlaying,
                                         audioStreamIndex, subtitle);
    co_await std::move(report);
}

QCoro::Task<> PlayerProgressController::reportPlaybackProgress(
    int64_t positionUs, bool isPaused, std::optional<int> audioStreamIndex,
    std::optional<int> subtitleStreamIndex) {
    QPointer<PlayerProgressController> self(this);
    const PlayerTrackState& tracks = _scope.read(playerTrackProvider).state();
    const PlayerSessionState& session = _scope.read(playerSessionProvider).state();
    const QString sourceId = tracks.currentMediaSource ? tracks.currentMediaSource->id : QString();
    try {
        // The state references are read only while the request is built, before the first wait;
        // they are not used after it.
        auto request = _api.reportPlaybackProgress(_itemId, sourceId, ticksOf(positionUs), isPaused,
                                                   session.playMethod, session.playSessionId,
                                                   audioStreamIndex, subtitleStreamIndex,
                                                   _requests.get_token());
        co_await std::move(request);
        if (!self)
            co_return;
        self->_failures = 0;
        self->_scope.read(playbackStateProvider).setProgressSyncFailed(false);
    } catch (const std::exception& error) {
        // An error that arrives after dispose, such as the end of the cancelled request, is
        // neither counted nor shown.
        if (!self || self->_disposed)
            co_return;
        ++self->_failures;
        self->logWarning(QStringLiteral("播放进度报告失败 (%1 次连续失败): %2")
                             .arg(self->_failures)
                             .arg(QString::fromUtf8(error.what())));
        // Tells the rest of the player that syncing fails; the next successful report takes it
        // back.
        self->_scope.read(playbackStateProvider).setProgressSyncFailed(true);
    }
}

QCoro::Task<> PlayerProgressController::reportPlaybackStopped(
    std::optional<int64_t> savedPositionUs) {
    // A call after dispose returns without a report, so closing code has to call this first.
    if (_disposed)
        co_return;
    const PlayerTrackState& tracks = _scope.read(playerTrackProvider).state();
    if (!tracks.currentMediaSource)
        co_return;
    const PlayerSessionState& session = _scope.read(playerSessionProvider).state();
    if (session.playSessionId && !session.playSessionId->isEmpty()) {
        // A position saved by the caller wins over the provider's, which may have moved on or been
        // reset by then.
        const int64_t position =
            savedPositionUs.value_or(_scope.read(playbackStateProvider).state().position.count());
        auto stop = reportPlaybackStoppedToApi(tracks.currentMediaSource->id,
                                               *session.playSessionId, ticksOf(position));
        co_await std::move(stop);
    } else {
        // Without a session there is nothing to tell the server, but the prefetched playback info
        // is still dropped.
        dropPrefetch();
    }
}

QCoro::Task<> PlayerProgressController::reportPlaybackStoppedToApi(QString mediaSourceId,
                                                                   QString playSessionId,
                                                                   int64_t positionTicks) {
    if (_disposed)
        co_return;
    QPointer<PlayerProgressController> self(this);
    try {
        const int64_t ticks = std::max<int64_t>(positionTicks, 0);
        // Sent without the cancel token, so a dispose that follows does not stop it.
        auto request = _api.reportPlaybackStopped(_itemId, mediaSourceId, playSessionId, ticks);
        co_await std::move(request);
        if (!self)
            co_return;
        self->logInfo(QStringLiteral("HTTP 播放停止报告成功"));
        // Runs only after the server has taken the report, so a failed report leaves the cached
        // position alone.
        auto keeping = self->keepStopPosition(ticks);
        co_await std::move(keeping);
    } catch (const std::exception& error) {
        if (self)
            self->logWarning(QStringLiteral("HTTP 播放停止报告失败: ") +
                             QString::fromUtf8(error.what()));
    }
    // Reached after success and failure alike.
    if (self)
        self->dropPrefetch();
}

QCoro::Task<> PlayerProgressController::keepStopPosition(int64_t positionTicks) {
    // A playback of another server's item is not this cache's.
    if (_scope.readShared(embyApiProvider).get() != &_api)
        co_return;
    PlaybackStop stop{.positionTicks = positionTicks};
    const qint64 durationMs = _scope.read(playbackStateProvider).state().durationMs();
    // One millisecond is 10,000 ticks. With a length of 1,000,000 ms, a position of 2,500,000,000
    // ticks gives 25 %. The clamp covers a position past the end; without a known length no
    // percentage is set.
    if (durationMs > 0)
        stop.playedPercentage =
            std::clamp(double(positionTicks) / (double(durationMs) * 10'000.0) * 100.0, 0.0, 100.0);
    QPointer<PlayerProgressController> self(this);
    try {
        auto keeping = applyUserDataChange(_scope, _itemId, UserDataChange{.stop = stop});
        co_await std::move(keeping);
    } catch (const std::exception& error) {
        // The server already has the position at this point, so a cache error is only logged.
        if (self)
            self->logWarning(QStringLiteral("更新缓存失败"), error);
    }
}

void PlayerProgressController::dropPrefetch() {
    _scope.read(playbackInfoPrefetchServiceProvider).remove(_itemId);
}

void PlayerProgressController::dispose() {
    if (_disposed)
        return;
    // Set first, so a timeout or a finishing report that comes later finds the controller closed
    // and arms no new timer.
    _disposed = true;
    _requests.request_stop();
    if (_timer)
        _timer->stop();
    _timer.reset();
    logInfo(QStringLiteral("进度同步已停止"));
}

PlayStartRequest PlayerProgressController::startRequest(const PlayerSessionState& session,
                                                        const PlayerTrackState& tracks,
                                                        const QString& itemId,
                                                        std::optional<int64_t> startPositionTicks) {
    PlayStartRequest request;
    request.itemId = itemId;
    request.mediaSourceId = tracks.currentMediaSource ? tracks.currentMediaSource->id : QString();
    // A missing or negative start is sent as 0.
    request.positionTicks = std::max<int64_t>(startPositionTicks.value_or(0), 0);
    request.playSessionId = session.playSessionId;
    request.playMethod = session.playMethod;
    if (tracks.selectedAudioIndex >= 0)
        request.audioStreamIndex = tracks.selectedAudioIndex;
    return request;
}

// Works from its arguments alone, so it does not depend on the state of a controller. Errors are
// logged and not passed on, so a failed start report does not disturb playback.
QCoro::Task<> PlayerProgressController::reportPlaybackStart(std::shared_ptr<MediaServer> server,
                                                            PlayStartRequest request,
                                                            Logger logger,
                                                            std::stop_token cancel) {
    try {
        auto start = server->reportPlaybackStart(std::move(request), cancel);
        co_await std::move(start);
    } catch (const std::exception& error) {
        // An error after a requested stop is expected and stays out of the log.
        if (cancel.stop_requested())
            co_return;
        logger.warning(QStringLiteral("HTTP 播放开始报告失败: ") + QString::fromUtf8(error.what()));
    }
}

// Reports the stop from a copy of the session, using its cached server, source and session ids, so
// it does not read the providers, which may already belong to another playback. Without a cached
// server nothing is sent.
QCoro::Task<> PlayerProgressController::reportLateStop(PlayerSessionState session, QString itemId,
                                                       int64_t positionUs, Logger logger) {
    if (!session.cachedServer)
        co_return;
    PlayStopRequest request;
    request.itemId = itemId;
    request.mediaSourceId = session.cachedMediaSourceId.value_or(QString());
    request.positionTicks = ticksOf(positionUs);
    request.playSessionId = session.cachedPlaySessionId;
    try {
        auto stop = session.cachedServer->reportPlaybackStopped(std::move(request));
        co_await std::move(stop);
    } catch (const std::exception& error) {
        logger.warning(QStringLiteral("HTTP 播放停止报告失败: ") + QString::fromUtf8(error.what()));
    }
}

#include "moc_player_progress_controller.cpp"
