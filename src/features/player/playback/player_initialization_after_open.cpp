// After the open: the resume seek, the first frame, the watchdog, chapters and the start report.
#include "features/player/playback/player_initialization_helper.h"

#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <exception>
#include <stdexcept>
#include <vector>

#include <QCoro/QCoroFuture>

#include "core/api/api_exception.h"
#include "core/api/localize_error.h"
#include "core/media_storage/scraper/file_name_parser.h"
#include "core/providers/core_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/page/fullscreen_manager.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_danmaku_helper.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_initialization_parts.h"
#include "features/player/playback/player_lifecycle_manager.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_progress_controller.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "platform/processors.h"

using namespace player_initialization;

// --- after the open: resume seek, first frame, watchdog ---

void PlayerInitializationHelper::scheduleResumeSeek() {
    // Polls until the engine is ready, then seeks to the pending resume position at most once. The
    // position must be set before this call, since without one nothing is scheduled. The target is
    // copied now, so a later change to the stored position does not move it.
    if (!_options.scope || gone())
        return;
    PlayerUiStateNotifier& ui = _options.scope->read(playerUiStateProvider);
    if (!ui.state().pendingResumePosition)
        return;
    const Duration target = *ui.state().pendingResumePosition;
    const qint64 scheduledAt = clock().monotonicMs();
    Timer* timer = pageTimer(true);
    connect(timer, &Timer::timeout, this, [this, timer, target, scheduledAt] {
        PlayerUiStateNotifier& ui = _options.scope->read(playerUiStateProvider);
        // If the page has gone or the position was cleared in the meantime, polling ends here
        // without a seek, and the stored state is left as it is.
        if (gone() || !ui.state().pendingResumePosition) {
            stopTimer(timer);
            return;
        }
        const qint64 elapsed = clock().monotonicMs() - scheduledAt;
        // A seek has to wait until the settle time has passed, playback has really begun,
        // buffering is over and the duration is known. One unmet condition is enough to keep
        // waiting.
        const bool waiting = elapsed <= kResumeSettle.count() || !isPlaying() ||
                             _engine->isBuffering() || !(_engine->duration() > 0);
        if (waiting) {
            // Integer division stretches the limit to just under eleven seconds: 10,999 ms gives
            // 10 and polls again, while 11,000 ms gives 11 and gives up.
            if (elapsed / 1000 <= 10)
                return;
            stopTimer(timer);
            logWarning(QStringLiteral("续播 seek 超时，放弃"));
        } else {
            stopTimer(timer);
            const qint64 position =
                wholeSeconds(_options.scope->read(playbackStateProvider).state().position);
            const qint64 targetSeconds = wholeSeconds(target);
            // open() already passes a start position along, so a seek is needed only when playback
            // began well short of it. With a target of 600 s, a position of 596 s seeks and 597 s
            // does not; a position past the target is also left alone.
            if (position < targetSeconds - 3) {
                logInfo(QStringLiteral("续播 seek: position=%1s, target=%2s, elapsed=%3ms")
                            .arg(position)
                            .arg(targetSeconds)
                            .arg(elapsed));
                // The lambda captures nothing and takes the engine and target as parameters,
                // because those are copied into the coroutine frame, while captures would end with
                // the temporary lambda. The QPointer covers an engine destroyed before the seek
                // starts.
                fireAndForget(
                    [](QPointer<PlayerEngine> engine, Duration to) -> QCoro::Task<> {
                        if (!engine)
                            co_return;
                        auto seeking = engine->seekTo(to);
                        const EngineStatus status = co_await std::move(seeking);
                        // Throwing hands the failed status to fireAndForget, which logs a warning.
                        // Playback goes on from where it is and no player error is set.
                        if (!status.ok())
                            throw std::runtime_error(status.error.toStdString());
                    }(_engine, target),
                    logger(), QStringLiteral("续播 seek 失败"), LogLevel::Warning);
            } else {
                logInfo(QStringLiteral("续播跳过: position=%1s 已接近 target=%2s")
                            .arg(position)
                            .arg(targetSeconds));
            }
        }
        // A seek, a skip and a timeout all come through here. The seek is not awaited, so the
        // position is cleared even if that seek fails later, and there is no second attempt.
        ui.setPendingResumePosition(std::nullopt);
        fireAndForget(setMpvStartPosition(std::nullopt), logger(),
                      QStringLiteral("重置起播位置失败"), LogLevel::Warning);
    });
    timer->start(kResumePoll);
}

// Unlocks the controls once playback is seen, or after kFirstFrameWait at the latest, so a slow
// stream cannot keep the page locked. It only starts a timer and returns, which lets open() go on
// with the configuration meanwhile.
void PlayerInitializationHelper::_waitForFirstFrame() {
    const qint64 startedAt = clock().monotonicMs();
    Timer* timer = pageTimer(true);
    const auto check = [this, timer, startedAt] {
        if (gone()) {
            stopTimer(timer);
            return;
        }
        if (isPlaying()) {
            stopTimer(timer);
            _unlockPlayerUi();
            return;
        }
        if (clock().monotonicMs() - startedAt >= kFirstFrameWait.count()) {
            stopTimer(timer);
            logWarning(QStringLiteral("等待首帧超时(10s)，按当前状态解锁"));
            _unlockPlayerUi();
        }
    };
    connect(timer, &Timer::timeout, this, check);
    timer->start(kFirstFramePoll);
}

// Both the first-frame poll and the watchdog may call this. The hide timer starts only if the
// playback state says playing, so after a first-frame timeout on a stalled stream the controls are
// not set to hide.
void PlayerInitializationHelper::_unlockPlayerUi() {
    if (!alive() || !_options.scope)
        return;
    _options.scope->read(playerErrorProvider).setInitialized(true);
    if (_options.scope->read(playbackStateProvider).state().isPlaying &&
        _options.controlsVisibility)
        _options.controlsVisibility->startHideTimer();
}

// A single late check that backs up the first-frame poll: it unlocks a page whose video plays
// while the initialized flag is still unset.
void PlayerInitializationHelper::scheduleInitializedWatchdog() {
    if (!_options.scope)
        return;
    Timer* timer = pageTimer(false);
    connect(timer, &Timer::timeout, this, [this, timer] {
        stopTimer(timer);
        if (!alive())
            return;
        const PlayerErrorState& error = _options.scope->read(playerErrorProvider).state();
        // An error must stay on screen, and a stream that is not playing has nothing to unlock, so
        // both are left alone, as is a page already unlocked.
        if (error.isInitialized || error.hasError() || !isPlaying())
            return;
        logWarning(QStringLiteral("看门狗：视频已在播放但 UI 未解锁，强制置位 isInitialized"));
        _unlockPlayerUi();
    });
    timer->start(kWatchdog);
}

// Runs beside the open and is not awaited by it, so a slow or failed chapter request costs only
// the chapters. The shared pointer keeps the server alive across the wait.
QCoro::Task<> PlayerInitializationHelper::_fetchChapters() {
    const LifetimeGuard guard = guardOf(_lifetime);
    const std::shared_ptr<MediaServer> media = server();
    if (!media)
        co_return;
    ProviderScope* scope = _options.scope;
    try {
        auto request = media->getItemWithChapters(_launch.itemId, _options.cancelToken);
        const domain::MediaItem item = co_await std::move(request);
        // The guard comes first because gone() reads members, which may no longer exist after the
        // wait.
        if (!guard || gone())
            co_return;
        // The cached item is replaced only by one that has chapters; an empty answer keeps what
        // open() stored.
        if (item.chapters && !item.chapters->isEmpty())
            scope->read(playerSessionProvider).setCachedMediaItem(item);
    } catch (const std::exception& error) {
        if (guard)
            logWarning(QStringLiteral("获取章节信息失败: ") + QString::fromUtf8(error.what()));
    }
}

void PlayerInitializationHelper::scheduleStartReport() {
    const std::shared_ptr<MediaServer> media = server();
    if (!media || !_options.scope)
        return;
    const std::optional<qint64> ticks = _launch.startPositionTicks;
    // Waiting one event loop turn means the request is built from the session and track state of
    // that moment, not of the call. The captured server is the one that was current when the
    // report was scheduled.
    QTimer::singleShot(0, this, [this, media, ticks] {
        if (gone())
            return;
        const PlayStartRequest request = PlayerProgressController::startRequest(
            _options.scope->read(playerSessionProvider).state(),
            _options.scope->read(playerTrackProvider).state(), _launch.itemId, ticks);
        fireAndForget(PlayerProgressController::reportPlaybackStart(media, request, logger(),
                                                                    _lifetime.cancelToken()),
                      logger(), QStringLiteral("HTTP 播放开始报告失败"), LogLevel::Warning);
    });
}

// Runs after the stream address is opened. It relies on open() having stored the media item and
// checked the scope. Its own exceptions are caught here, so open() continues after a failed
// configuration.
QCoro::Task<> PlayerInitializationHelper::_configurePlaybackAfterOpen(domain::MediaSource source) {
    const LifetimeGuard guard = guardOf(_lifetime);
    ProviderScope& scope = *_options.scope;
    try {
        PlayerSessionNotifier& session = scope.read(playerSessionProvider);
        if (!session.state().cachedMediaItem) {
            logError(QStringLiteral("媒体项未初始化"));
            co_return;
        }
        // A copy, because the chapter request may replace the cached item while this coroutine is
        // suspended.
        const domain::MediaItem item = *session.state().cachedMediaItem;
        const QString method = determinePlayMethod(source, serverUrl());
        logInfo(QStringLiteral("播放方式: ") + method);
        session.setPlayMethod(method);
        if (isServerItem()) {
            session.beginServerSession(session.state().playSessionId, source.id, server());
            scheduleStartReport();
        } else {
            session.clearPlaySessionId();
        }

        // Ticks are 100 ns units and Duration counts microseconds: 6,000,000,000 ticks become
        // 600,000,000 µs, logged as 600 s. The position is stored before scheduleResumeSeek(),
        // which returns at once without it.
        if (_launch.startPositionTicks && *_launch.startPositionTicks > 0) {
            scope.read(playerUiStateProvider)
                .setPendingResumePosition(Duration(*_launch.startPositionTicks / 10));
            logInfo(QStringLiteral("续播位置: %1s (ticks=%2)")
                        .arg(*_launch.startPositionTicks / 10'000'000)
                        .arg(*_launch.startPositionTicks));
            scheduleResumeSeek();
        }

        if (item.seriesId && !item.seriesId->isEmpty() && _options.episodeNavigator)
            _options.episodeNavigator->loadEpisodes(*item.seriesId);

        // Has its own try block so that an unreadable setting costs only the prompt and the steps
        // below still run.
        try {
            const bool prompt = scope.read(playbackSettingsStoreProvider).getNextEpisodePrompt();
            if (alive() && _options.nextEpisodeController)
                _options.nextEpisodeController->setPromptEnabled(prompt);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("getNextEpisodePrompt failed: ") +
                       QString::fromUtf8(error.what()));
        }

        if (isServerItem() && _options.progressController)
            _options.progressController->startProgressSync();

        if (_options.subtitleService) {
            auto settings = scope.read(subtitleSettingsProvider).ensureInitialized();
            const SubtitleAppearanceSettings appearance = co_await std::move(settings);
            // The service is tested again after each wait, because the page can close or the
            // service can go while the coroutine is suspended.
            if (!guard || gone() || !_options.subtitleService)
                co_return;
            _options.subtitleService->updateViewConfiguration(appearance);
            auto handling = _options.subtitleService->onMediaSourceChanged(source);
            co_await std::move(handling);
            if (!guard || gone() || !_options.subtitleService)
                co_return;
            _options.subtitleService->listenToSettings();
        }

        // A failed switch to fullscreen is only logged, since playback works without it.
        if (_launch.forceLandscape) {
            try {
                auto entering = FullscreenManager::enterFullscreen(
                    scope, _launch.orientationHint.value_or(domain::OrientationHint::landscape));
                co_await std::move(entering);
            } catch (const std::exception& error) {
                if (guard)
                    logWarning(QStringLiteral("进入全屏失败: ") + QString::fromUtf8(error.what()));
            }
        }
    } catch (const ApiException& error) {
        // The last argument picks the error type shown: server request errors count as network,
        // the rest as source.
        if (guard)
            failed(QStringLiteral("播放配置失败: itemId="), error, true);
    } catch (const std::exception& error) {
        if (guard)
            failed(QStringLiteral("播放配置失败: itemId="), error, false);
    }
}
