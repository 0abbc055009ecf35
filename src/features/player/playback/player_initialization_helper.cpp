/*
 * Fetches playback information and the media item, chooses source, subtitle and audio, opens the
 * stream and starts the steps that follow. initialize() only sends the two requests;
 * openMediaWithPlaybackInfo() uses them, or builds new ones for a retry, and runs open(). Results
 * pass through the scope's session, track and UI providers, where later steps read them. The
 * helper can be destroyed during a wait, so its coroutines check a lifetime guard or a weak
 * pointer before touching members again. Exceptions inside open() end in failed(), which logs them
 * and, while the page is mounted, sets the player error.
 */
#include "features/player/playback/player_initialization_helper.h"

#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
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

// Delegates with an empty launch and no parent, so the caller owns the object.
PlayerInitializationHelper::PlayerInitializationHelper(PlayerEngine& engine, Options options)
    : PlayerInitializationHelper(engine, std::move(options), Launch{}, nullptr) {}

PlayerInitializationHelper::PlayerInitializationHelper(PlayerEngine& engine, Options options,
                                                       Launch launch, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerInitializationHelper")),
      _engine(&engine),
      _options(std::move(options)),
      _launch(std::move(launch)) {
    // The first playback restart of each open marks the engine as playing.
    connect(&engine, &PlayerEngine::playbackRestarted, this, [this] { _restartSeen = true; });
}

// Ending the lifetime tells coroutines still suspended, through the guards they hold, that the
// members are no longer theirs to use.
PlayerInitializationHelper::~PlayerInitializationHelper() {
    _lifetime.end();
}

// True once the engine has been destroyed or the page disposed. It reads members, so after a wait
// the guard has to be tested before it.
bool PlayerInitializationHelper::gone() const {
    return !_engine || _options.lifetime.isDisposed();
}

bool PlayerInitializationHelper::mounted() const {
    return _options.lifetime.isMounted();
}

// A clock given in the options wins over the scope's, and the system clock is the last resort.
// Timers and elapsed times both come from here, so they follow the same clock.
Clock& PlayerInitializationHelper::clock() const {
    if (_options.clock)
        return *_options.clock;
    if (_options.scope)
        return _options.scope->read(clockProvider);
    return Clock::system();
}

// A callback in the options decides alone: if it returns null, the scope is not asked. The server
// is looked up again on each call, so code that waits keeps its own shared pointer.
std::shared_ptr<MediaServer> PlayerInitializationHelper::server() const {
    if (_options.server)
        return _options.server();
    return _options.scope ? _options.scope->readShared(mediaServerProvider) : nullptr;
}

QString PlayerInitializationHelper::serverUrl() const {
    if (_options.serverUrl)
        return _options.serverUrl();
    return _options.credentials ? _options.credentials().origin : QString();
}

AppLocalizations PlayerInitializationHelper::localizations() const {
    if (_options.localizations)
        return _options.localizations();
    if (_options.scope)
        return AppLocalizations(_options.scope->read(localeProvider).interfaceLocaleCode());
    return AppLocalizations::english();
}

// The engine's own flag is not enough: a playback restart must have been seen as well. The
// first-frame poll, the watchdog and the resume seek all depend on this stricter test.
bool PlayerInitializationHelper::isPlaying() const {
    return _engine && _restartSeen && _engine->isPlaying();
}

// Judged by the last recorded URL, not by the launch data, so the answer is false while no URL is
// recorded.
bool PlayerInitializationHelper::isLocalMediaPlayback() const {
    return _lastUrl && isLocalMediaUrl(*_lastUrl);
}

// Returns a timer that is not started yet; the caller connects it first. Ownership moves from the
// smart pointer to this object, and the lifecycle manager, if there is one, is told about the
// timer. End it with stopTimer() so that this entry is cancelled too.
Timer* PlayerInitializationHelper::pageTimer(bool periodic) {
    Timer* timer = clock().createTimer().release();
    timer->setParent(this);
    timer->setSingleShot(!periodic);
    if (_options.lifecycleManager)
        _options.lifecycleManager->registerTimer(timer);
    return timer;
}

void PlayerInitializationHelper::stopTimer(Timer* timer) {
    if (_options.lifecycleManager)
        _options.lifecycleManager->cancelTimer(timer);
    timer->stop();
    // Deletion is deferred because this is called from inside the timer's own timeout handler,
    // where deleting it directly would destroy the sender during its signal.
    timer->deleteLater();
}

// A missing, zero or negative processor count falls back to kFallbackThreads, so a count of 0 is
// never passed on.
int PlayerInitializationHelper::decoderThreadCount() const {
    const std::optional<int> count =
        _options.processorCount ? _options.processorCount() : platform::processorCount();
    return count && *count > 0 ? *count : kFallbackThreads;
}

// --- the start requests ---

PlayerInitializationHelper::StartFutures PlayerInitializationHelper::buildStartFutures(
    bool usePrefetch) {
    // Chooses where both futures come from, in this order: local file, finished prefetch, running
    // prefetch, failure for a missing sign-in, fresh requests. Both futures are set on each path,
    // and problems are carried inside them as failures, so open() meets them at its co_await.
    StartFutures futures;
    const std::shared_ptr<MediaServer> media = server();
    const QString itemId = _launch.itemId;
    const CancelToken token = _options.cancelToken;
    // A player window whose sign-in is missing (none stored for the active
    // server, or a record without a token) asks nothing: the server would only
    // refuse, or with no address the request could not even be made.
    const bool signedIn = [this] {
        // Without a credentials callback there is nothing to judge by, so the requests are
        // allowed.
        if (!_options.credentials)
            return true;
        const std::optional<QString> accessToken = _options.credentials().accessToken;
        return accessToken && !accessToken->isEmpty();
    }();
    const QString notSignedIn = QStringLiteral("User not authenticated");
    auto itemRequest = [&](bool withChapters) -> QFuture<domain::MediaItem> {
        // An item supplied at launch is used first, so it works even with no server or sign-in.
        if (_launch.mediaItem)
            return readyFuture(*_launch.mediaItem);
        if (!media)
            return futureOf(failing<domain::MediaItem>(QStringLiteral("no media server")));
        if (!signedIn)
            return futureOf(failing<domain::MediaItem>(notSignedIn));
        // The shorter request is used beside a prefetch. If its item has no chapters, open()
        // fetches them separately.
        return futureOf(withChapters ? media->getItemWithChapters(itemId, token)
                                     : media->getItem(itemId, token));
    };
    // A local file comes before the sign-in and server checks, so it opens with neither, and a
    // retry takes this path as well.
    if (_launch.localFilePath && !_launch.localFilePath->isEmpty()) {
        futures.info = readyFuture(buildLocalPlaybackInfo(*_launch.localFilePath));
        futures.item = readyFuture(buildLocalMediaItem(*_launch.localFilePath));
    } else if (usePrefetch && _launch.prefetchedPlaybackInfo) {
        futures.info = readyFuture(*_launch.prefetchedPlaybackInfo);
        // Without the item the open cannot go on: it is asked for as with a
        // prefetch that is still running.
        futures.item = itemRequest(false);
    } else if (usePrefetch && _launch.prefetchFuture) {
        futures.info = *_launch.prefetchFuture;
        futures.item = itemRequest(false);
    } else if (media && !signedIn) {
        futures.info = futureOf(failing<domain::PlaybackInfo>(notSignedIn));
        futures.item = itemRequest(true);
    } else {
        futures.info =
            media ? futureOf(media->getPlaybackInfo(itemId, token))
                  : futureOf(failing<domain::PlaybackInfo>(QStringLiteral("no media server")));
        futures.item = itemRequest(true);
    }
    return futures;
}

// Starts the requests early without opening anything. A second call throws, since it would replace
// requests that may already be in use; a retry goes through openMediaWithPlaybackInfo() instead.
void PlayerInitializationHelper::initialize() {
    if (_initialized)
        throw std::logic_error("PlayerInitializationHelper.initialize called twice");
    _initialized = true;
    logInfo(QStringLiteral("开始初始化播放: itemId=") + _launch.itemId +
            QStringLiteral(", seriesId=") + textOr(_launch.seriesId));
    _start = buildStartFutures(true);
    watchRequestedItem();
}

// Announces the item as soon as it arrives, without waiting for the playback information. Once an
// item is held, later calls do nothing; after a failure none is held, so a retry watches its new
// request.
void PlayerInitializationHelper::watchRequestedItem() {
    if (_requestedItem || !_start)
        return;
    fireAndForget(
        [](QPointer<PlayerInitializationHelper> self,
           QFuture<domain::MediaItem> request) -> QCoro::Task<> {
            std::optional<domain::MediaItem> item;
            try {
                item = co_await request;
            } catch (const std::exception&) {
                // The open awaits the same request and reports its failure.
                co_return;
            }
            // The helper may be gone by now, or the watch of another request may have delivered
            // first. Only the first item is kept and signalled.
            if (!self || self->gone() || self->_requestedItem)
                co_return;
            self->_requestedItem = std::move(item);
            Q_EMIT self->requestedItemChanged();
        }(this, _start->item),
        logger(), QStringLiteral("获取媒体信息失败"), LogLevel::Warning);
}

QCoro::Task<> PlayerInitializationHelper::openMediaWithPlaybackInfo() {
    // A retry asks again: what the first open used (a prefetch, a failed
    // request) is not handed out a second time.
    if (!_start || _startConsumed) {
        _start = buildStartFutures(!_startConsumed);
        watchRequestedItem();
    }
    // Set before the wait, so a retry made while this open is still running also gets requests of
    // its own.
    _startConsumed = true;
    auto opening = open();
    co_await std::move(opening);
}

void PlayerInitializationHelper::failed(const QString& what, const std::exception& error,
                                        bool fromClient) {
    // Logging comes before the mounted check, so a failure is recorded even when no page is left
    // to show it.
    logError(what + _launch.itemId, error);
    if (!mounted() || !_options.scope)
        return;
    const AppLocalizations l10n = localizations();
    // The overload is chosen at compile time, so the cast is what brings an ApiException to its
    // own wording when it arrives as a plain std::exception.
    const auto* fromServer = dynamic_cast<const ApiException*>(&error);
    const QString text = fromServer ? localizeError(l10n, *fromServer) : localizeError(l10n, error);
    _options.scope->read(playerErrorProvider)
        .setError(l10n.commonLoadFailedError(text),
                  fromClient ? PlayerErrorType::network : PlayerErrorType::source);
}

std::optional<int> PlayerInitializationHelper::httpStatusOfEngineLog(const QString& line) {
    // The word boundaries demand exactly three digits: "HTTP error 404 Not Found" gives 404, while
    // "HTTP error 4040" and "HTTP error 600" give nothing. The expression is static, so it is
    // built once.
    static const QRegularExpression status(QStringLiteral("\\bHTTP error ([1-5][0-9][0-9])\\b"));
    const QRegularExpressionMatch match = status.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

QString PlayerInitializationHelper::refusedStreamText(const AppLocalizations& l10n, int status) {
    // Only 403 and 404 have their own text; a 500, for instance, gets the general message with the
    // number in it.
    switch (status) {
        case 403:
            return l10n.playerStreamForbidden();
        case 404:
            return l10n.playerStreamNotFound();
        default:
            return l10n.errorServerBadResponseStatus(QString::number(status));
    }
}

// Reports a stream that fails after the open call was made, which the engine tells through signals
// and not through an exception. It must be connected before the stream is opened, or an early end
// could be missed.
void PlayerInitializationHelper::watchForOpenFailure() {
    if (!_engine)
        return;
    struct Watch {
        QMetaObject::Connection loaded;
        QMetaObject::Connection ended;
        QMetaObject::Connection log;
        // The engine ends a refused stream with a bare "loading failed"; the
        // status the server answered is in its log, which the engine hands
        // out after its events, in the same drain.
        std::optional<int> httpStatus;
    };
    // Shared because the handlers outlive this function and need the connections to disconnect one
    // another.
    auto watching = std::make_shared<Watch>();
    const auto stop = [watching] {
        QObject::disconnect(watching->loaded);
        QObject::disconnect(watching->ended);
        QObject::disconnect(watching->log);
    };
    // A loaded file ends the watch, so errors later in playback are not reported as a failed open.
    watching->loaded = connect(_engine.data(), &PlayerEngine::fileLoaded, this, stop);
    watching->log =
        connect(_engine.data(), &PlayerEngine::logMessage, this,
                [watching](const EngineLogMessage& message) {
                    // Lines without a status leave the last one found in place.
                    if (const std::optional<int> status = httpStatusOfEngineLog(message.text))
                        watching->httpStatus = status;
                });
    watching->ended = connect(
        _engine.data(), &PlayerEngine::fileEnded, this,
        [this, stop, watching](const EngineEndFile& end) {
            // Ends for other reasons are ignored and the watch goes on.
            if (end.reason != EngineEndReason::error)
                return;
            // These two are cut at once so that a second event cannot report the failure again.
            // The log connection stays for one more turn to catch the status.
            QObject::disconnect(watching->loaded);
            QObject::disconnect(watching->ended);
            // One turn later, once the log lines of this drain have come.
            QTimer::singleShot(0, this, [this, stop, watching, text = end.errorText] {
                stop();
                if (gone())
                    return;
                // With a logged 403 the user reads the forbidden text; with no status found, the
                // engine's own error text is shown.
                const QString shown =
                    watching->httpStatus ? refusedStreamText(localizations(), *watching->httpStatus)
                                         : text;
                failed(QStringLiteral("打开媒体流失败: "), std::runtime_error(shown.toStdString()),
                       false);
            });
        });
}

QCoro::Task<> PlayerInitializationHelper::open() {
    const LifetimeGuard guard = guardOf(_lifetime);
    if (!_options.scope || !_engine)
        co_return;
    ProviderScope& scope = *_options.scope;
    PlayerUiStateNotifier& ui = scope.read(playerUiStateProvider);
    ui.setPlayStartTime(clock().now());
    ui.setFirstFrameLogged(false);
    // A copy, because a retry may replace _start while this coroutine waits.
    const StartFutures start = *_start;
    try {
        QFuture<domain::PlaybackInfo> infoFuture = start.info;
        QFuture<domain::MediaItem> itemFuture = start.item;
        // Both requests are already running, so awaiting them in turn adds no delay. If both fail,
        // the failure of the playback information is the one reported.
        const domain::PlaybackInfo info = co_await infoFuture;
        const domain::MediaItem item = co_await itemFuture;
        if (!guard || gone())
            co_return;
        PlayerSessionNotifier& session = scope.read(playerSessionProvider);
        PlayerTrackNotifier& tracks = scope.read(playerTrackProvider);
        // Must be stored before the configuration step, which stops if no item is cached.
        session.setCachedMediaItem(item);
        if (isServerItem() && (!item.chapters || item.chapters->isEmpty()))
            fireAndForget(_fetchChapters(), logger(), QStringLiteral("获取章节信息失败"),
                          LogLevel::Warning);
        logInfo(QStringLiteral("播放信息获取成功: %1 个媒体源").arg(info.mediaSources.size()));

        PlayerDanmakuHelper* danmaku = _options.danmakuHelper;
        if (danmaku) {
            // The item's first studio is used directly; only without one is the series looked up,
            // in the background so the open does not wait for it.
            if (item.studios && !item.studios->isEmpty())
                danmaku->setStudio(item.studios->first());
            else if (item.seriesId && !item.seriesId->isEmpty())
                fireAndForget(danmaku->fetchSeriesStudio(*item.seriesId), logger(),
                              QStringLiteral("获取剧集工作室失败"), LogLevel::Warning);
        }
        logInfo(QStringLiteral("媒体信息: ") + item.name + QStringLiteral(" (") +
                domain::mediaTypeName(item.type) + QStringLiteral("), studio: ") +
                textOr(danmaku ? danmaku->studio() : std::nullopt));

        // With no source there is nothing to open, so the page shows a toast and closes instead of
        // entering the error state.
        if (info.mediaSources.isEmpty()) {
            logError(QStringLiteral("媒体源为空: itemId=") + _launch.itemId);
            if (mounted()) {
                if (_options.showErrorToast)
                    _options.showErrorToast(localizations().errorLoadPlaybackInfo());
                if (_options.closePage)
                    _options.closePage();
            }
            co_return;
        }

        tracks.setMediaSources(info.mediaSources);
        if (isServerItem()) {
            if (info.playSessionId && !info.playSessionId->isEmpty())
                session.setPlaySessionId(*info.playSessionId);
            else
                session.clearPlaySessionId();
        }
        // The first source is the fallback: with sources A and B, a launch asking for B gets B,
        // while an unknown id or none gets A.
        domain::MediaSource source = info.mediaSources.first();
        if (_launch.mediaSourceId) {
            for (const domain::MediaSource& candidate : info.mediaSources) {
                if (candidate.id == *_launch.mediaSourceId) {
                    source = candidate;
                    break;
                }
            }
        }
        tracks.setCurrentMediaSource(source);
        if (isServerItem())
            session.cacheStopData(source.id, info.playSessionId, server());

        const std::optional<domain::MediaStream>& video = source.videoStream;
        logInfo(QStringLiteral("媒体: id=") + source.id + QStringLiteral(", 容器=") +
                source.container + QStringLiteral(", 协议=") + source.protocol +
                QStringLiteral(", 编码=") + (video ? video->codec : QStringLiteral("?")) +
                QStringLiteral(", 分辨率=") +
                (video && video->width ? QString::number(*video->width) : QStringLiteral("?")) +
                QLatin1Char('x') +
                (video && video->height ? QString::number(*video->height) : QStringLiteral("?")) +
                QStringLiteral(", 总比特率=") + QString::number(source.bitrate.value_or(0)) +
                QStringLiteral("bps"));

        // The default is chosen first and the language preference applied after it, so the
        // preference can override it. Each wait is followed by a check that the page still exists.
        // The audio steps below use the same order.
        if (_options.subtitleService) {
            auto byDefault = _options.subtitleService->selectDefaultSubtitle(source);
            co_await std::move(byDefault);
            if (!guard || gone())
                co_return;
            auto preference = _options.subtitleService->applyLanguagePreference(source);
            co_await std::move(preference);
            if (!guard || gone())
                co_return;
        }
        if (_options.trackController) {
            auto byDefault = _options.trackController->selectDefaultAudioTrack(source);
            co_await std::move(byDefault);
            if (!guard || gone())
                co_return;
            auto preference = _options.trackController->applyAudioLanguagePreference(source);
            co_await std::move(preference);
            if (!guard || gone())
                co_return;
        }

        // Read after both audio steps, so it reflects their choice.
        const int audioIndex = tracks.state().selectedAudioIndex;
        logInfo(QStringLiteral("续播位置 startPositionTicks=") +
                numberOr(_launch.startPositionTicks));
        logInfo(QStringLiteral("使用音轨索引 %1 打开媒体").arg(audioIndex));

        std::optional<Duration> startAt;
        // No ticks or zero ticks leave the start position unset. 6,000,000,000 ticks give
        // 600,000,000 µs, which is ten minutes.
        if (_launch.startPositionTicks && *_launch.startPositionTicks >= 1)
            startAt = Duration(*_launch.startPositionTicks / 10);

        watchForOpenFailure();
        if (isServerItem()) {
            auto opening = _openEmbyStream(source.id, startAt);
            co_await std::move(opening);
        } else {
            auto opening = _openStreamUrl(startAt, *_launch.localFilePath, {}, std::nullopt);
            co_await std::move(opening);
        }
        if (!guard)
            co_return;
        logInfo(QStringLiteral("媒体流地址已打开: mediaSourceId=") + source.id);

        // The first-frame wait and the watchdog run on timers, so the configuration below starts
        // without waiting for a picture.
        if (alive()) {
            if (_options.controlsVisibility)
                _options.controlsVisibility->showControlsUI();
            _waitForFirstFrame();
        }
        scheduleInitializedWatchdog();

        auto configuring = _configurePlaybackAfterOpen(source);
        co_await std::move(configuring);
        if (!guard)
            co_return;
        // Comes after the configuration and is reached even if that failed, since it handles its
        // own exceptions.
        scheduleAutoMatch();
    } catch (const ApiException& error) {
        if (guard)
            failed(QStringLiteral("播放初始化失败: itemId="), error, true);
    } catch (const std::exception& error) {
        if (guard)
            failed(QStringLiteral("播放初始化失败: itemId="), error, false);
    }
}

void PlayerInitializationHelper::scheduleAutoMatch() {
    PlayerDanmakuHelper* danmaku = _options.danmakuHelper;
    if (!danmaku || !_options.scope)
        return;
    if (danmaku->isAutoMatchTriggered() || !danmaku->isEnabled() || !danmaku->isInitialized())
        return;
    // Marked before the work is deferred, so another call in the same turn cannot schedule a
    // second match.
    danmaku->markAutoMatchTriggered();
    QTimer::singleShot(0, this, [this, danmaku] {
        if (!mounted())
            return;
        const std::optional<domain::MediaItem>& item =
            _options.scope->read(playerSessionProvider).state().cachedMediaItem;
        // The series name is preferred because an episode's own name would not identify the
        // series. Numbers from the launch win over the item's: with no launch episode and an
        // indexNumber of 5, episode 5 is used. Without an item the title stays empty.
        QString title;
        if (item)
            title =
                item->seriesName && !item->seriesName->isEmpty() ? *item->seriesName : item->name;
        std::optional<qint64> episode = _launch.episodeNumber;
        if (!episode && item && item->indexNumber)
            episode = *item->indexNumber;
        std::optional<qint64> season = _launch.seasonNumber;
        if (!season && item && item->parentIndexNumber)
            season = *item->parentIndexNumber;
        fireAndForget(danmaku->autoMatch(title, episode, season, danmaku->studio()), logger(),
                      QStringLiteral("弹幕自动匹配失败"), LogLevel::Warning);
    });
}

#include "moc_player_initialization_helper.cpp"
