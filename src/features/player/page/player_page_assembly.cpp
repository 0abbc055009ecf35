/*
 * Builds the engine and controllers of one player page, ties them together with callbacks, and
 * takes them down again. The constructor creates them in dependency order; start() then subscribes
 * the listeners and opens the media one event-loop turn later. Playback ends through leave(),
 * through switchTo() for another episode, or through the destructor, and these share
 * disposeControllers(). The flags for disposed, left, leaving and stop sent keep those paths from
 * repeating each other's work. Coroutines test a lifetime guard after a wait, because the page may
 * be destroyed during it.
 */
#include "features/player/page/player_page_assembly.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QMetaMethod>
#include <QTimer>
#include <stdexcept>

#include <QCoro/QCoroSignal>

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/danmu_api/danmu_api_service.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/player_context.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/providers/websocket_providers.h"
#include "core/settings/playback_settings_store.h"
#include "core/utils/app_localizations.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/signal_wait.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/input/player_actions.h"
#include "features/player/input/player_mpris_service.h"
#include "features/player/input/player_shortcut_handler.h"
#include "features/player/page/fullscreen_manager.h"
#include "features/player/page/player_page_exit.h"
#include "features/player/playback/player_buffer_info_controller.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_danmaku_helper.h"
#include "features/player/playback/player_drawer_controller.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_initialization_helper.h"
#include "features/player/playback/player_lifecycle_manager.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_progress_controller.h"
#include "features/player/playback/player_remote_command_controller.h"
#include "features/player/playback/player_skip_controller.h"
#include "features/player/playback/player_still_watching_controller.h"
#include "features/player/playback/player_stream_listener_manager.h"
#include "features/player/playback/player_stream_reopener.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "features/player/widgets/player_cast_chooser.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "features/player/widgets/screenshot_controller.h"

namespace {

// Shared by all assemblies in the process. Each one adds 1 in its constructor and takes it back
// once, in leave() or in the destructor, with _counted telling which came first. leave() resets
// the shared playback providers when this reaches 0. It is a plain int, so it has to be touched
// from one thread.
int g_openPlayerCount = 0;

using Duration = std::chrono::microseconds;

// Each track is a map whose "type" entry names its kind. A missing entry converts to an empty
// string and does not match, and an empty list gives false.
bool hasVideoTrack(const QVariantList& tracks) {
    for (const QVariant& track : tracks) {
        if (track.toMap().value(QStringLiteral("type")).toString() == u"video")
            return true;
    }
    return false;
}

}  // namespace

int PlayerPageAssembly::openPlayerCount() {
    return g_openPlayerCount;
}

// Changes the same count that leave() tests. A caller that adds 1 must later add -1, or the count
// stays above 0 and the shared playback state is no longer reset when the last page leaves.
void PlayerPageAssembly::countPageWithoutControllers(int delta) {
    g_openPlayerCount += delta;
}

// The clock is chosen from _options, so _options has to be declared before _clock in the class:
// members are initialised in declaration order. In the body, a controller handed to another as a
// pointer must already exist, while callbacks may name fields that are filled further down because
// they read them when called.
PlayerPageAssembly::PlayerPageAssembly(ProviderScope& scope, PlayerPageRequest request,
                                       Options options, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerPage")),
      _scope(scope),
      _request(std::move(request)),
      _options(std::move(options)),
      _clock(_options.clock ? *_options.clock : scope.read(clockProvider)) {
    ++g_openPlayerCount;
    _counted = true;
    const LaunchRecord& record = _request.record;
    AppLogger::player().info(QStringLiteral("打开播放器: itemId=") + record.itemId);
    // switchTo() puts this context into the next episode's request, which then takes the first
    // branch. A launch without a context derives one from its record.
    _context =
        _request.context ? _request.context : PlayerContext::forLaunchRecord(record.toMap(), scope);
    _request.context = _context;

    _engine = _options.makeEngine ? _options.makeEngine() : std::make_unique<MpvController>();
    // A plain pointer for the controllers. Ownership stays with _engine until leave() or the
    // destructor takes it out.
    PlayerEngine* engine = _engine.get();
    // The engine's video output is the page's video item, which attaches
    // to the engine once it draws.
    if (_options.recordField) {
        _options.recordField("player");
        _options.recordField("controller");
    }
    PlaybackStateNotifier& playback = scope.read(playbackStateProvider);
    PlayerUiStateNotifier& ui = scope.read(playerUiStateProvider);
    PlaybackSettingsStore& settings = scope.read(playbackSettingsStoreProvider);
    const std::shared_ptr<MediaServer> server = _context->server();
    // The address and token are read at each call, so a token that changes during playback is
    // picked up by the next use.
    const auto credentials = [context = _context] {
        return SubtitleCredentials{context->api().baseUrl(), context->api().accessToken};
    };
    // _disposed turns true at the top of disposeControllers(), so a late step asking this during
    // teardown already sees a closed page.
    const auto isDisposed = [this] { return _disposed; };
    const auto isMounted = [this] { return mounted(); };
    // What every controller asks before its late steps.
    const PlayerPageLifetime lifetime(isDisposed, isMounted);
    // Built anew at each call, so a language change while the player is open applies to the next
    // message.
    const auto localizations = [&scope] {
        return AppLocalizations(scope.read(localeProvider).interfaceLocaleCode());
    };
    // The one action set: every control, key and remote command below
    // reaches the engine through it.
    _actions = new PlayerActions(*this, this);

    ScreenshotController::Options shots;
    shots.clock = &_clock;
    shots.settings = &settings;
    shots.folderPicker = _options.folderPicker;
    shots.clipboard = _options.clipboard;
    shots.localizations = localizations;
    shots.lifetime = lifetime;
    setOnce(_screenshots, new ScreenshotController(*engine, std::move(shots), this),
            "screenshotController");
    connect(_screenshots, &ScreenshotController::changed, this,
            &PlayerPageAssembly::onControllerChanged);

    // Comes before the controls, next-episode and still-watching controllers, because each of them
    // takes an animation controller from this manager in its constructor.
    setOnce(_lifecycle, new PlayerLifecycleManager(this), "lifecycleManager");
    _lifecycle->initAnimations();
    setOnce(
        _volume,
        new PlayerVolumeController(
            engine, _clock, [&settings](double volume) { settings.setLastVolume(volume); }, this),
        "volumeController");
    setOnce(_brightness, new PlayerBrightnessController({}, this), "brightnessController");

    PlayerControlsVisibilityController::Callbacks controls;
    controls.getControlsState = [&scope] { return scope.read(playerControlsProvider).state(); };
    controls.lifetime = lifetime;
    controls.isPlaying = [&playback] { return playback.state().isPlaying; };
    _skipForwardSeconds =
        player_page_rules::skipSeconds(settings.getSkipForwardLength(), kDefaultSkipForward);
    _skipBackSeconds =
        player_page_rules::skipSeconds(settings.getSkipBackLength(), kDefaultSkipBack);
    setOnce(_controls,
            new PlayerControlsVisibilityController(_lifecycle->controlsAnimationController(),
                                                   scope.read(playerControlsProvider), _clock,
                                                   std::move(controls), this),
            "controlsVisibility");

    setOnce(_drawer, new PlayerDrawerController(this), "drawerController");
    connect(_drawer, &PlayerDrawerController::changed, this,
            &PlayerPageAssembly::onControllerChanged);
    // The comment helper is handed the registry of comment sources.
    _danmakuSources = scope.readShared(danmuApiServiceProvider);
    _danmaku = std::make_unique<PlayerDanmakuHelperStandIn>();
    if (_options.recordField)
        _options.recordField("danmakuHelper");

    PlayerNextEpisodeController::Callbacks next;
    // The navigator is created further down. Until then the index is -1 and the count 0, which
    // reads as having no episode list.
    next.currentIndex = [this] { return _navigator ? _navigator->currentIndex() : -1; };
    next.episodeCount = [this] { return _navigator ? _navigator->episodeCount() : 0; };
    next.position = [&playback] { return playback.state().position; };
    next.duration = [&playback] { return playback.state().duration; };
    next.lastSeekTime = [&ui] { return ui.state().lastSeekTime; };
    next.isSeeking = [&ui] { return ui.state().isSeeking; };
    next.lifetime = lifetime;
    next.playerCompleted = [this] { return _engine && _engine->isCompleted(); };
    next.restart = [this] {
        // The seek comes before play, so looping resumes from the start and not from the end
        // position just reached.
        _actions->seekTo(Duration(0));
        _actions->play();
    };
    next.playNext = [this] { _actions->nextEpisode(); };
    setOnce(_nextEpisode,
            new PlayerNextEpisodeController(_lifecycle->nextEpisodePromptAnimationController(),
                                            _clock, std::move(next), this),
            "nextEpisodeController");
    _nextEpisode->setLoopPlayback(settings.getLoopPlayback());

    PlayerStillWatchingController::Callbacks still;
    still.lifetime = lifetime;
    still.isPlaying = [&playback] { return playback.state().isPlaying; };
    still.play = [this] { _actions->play(); };
    still.pause = [this] {
        logInfo(QStringLiteral("仍观看提示：未回应，暂停播放"));
        _actions->pause();
    };
    setOnce(_stillWatching,
            new PlayerStillWatchingController(_lifecycle->stillWatchingPromptAnimationController(),
                                              _clock, std::move(still), this),
            "stillWatchingController");
    connect(_stillWatching, &PlayerStillWatchingController::changed, this,
            &PlayerPageAssembly::onControllerChanged);
    // No tracks are known yet, so this first decision rests on the media type. An item without
    // type information starts disabled, and onTracksChanged() enables it if a video track turns
    // up.
    _stillWatching->setEnabled(settings.getPromptStillWatching() && isVideoMediaType());

    PlayerEpisodeNavigator::Callbacks navigation;
    navigation.server = [server] { return server; };
    navigation.database = [&scope] { return scope.readShared(databaseProvider); };
    navigation.itemId = record.itemId;
    navigation.seriesId = record.seriesId;
    navigation.cancelToken = _cancel.get_token();
    navigation.lifetime = lifetime;
    navigation.isFullscreen = [&scope] {
        return scope.read(fullscreenStateProvider).isFullscreen();
    };
    navigation.switchEpisode = [this](EpisodeSwitch to) { switchEpisode(std::move(to)); };
    // Lets the navigator end this playback's reporting before it switches. stopForSwitch() records
    // that, so later teardown does not report again.
    navigation.reportStopped = [this] { return stopForSwitch(); };
    setOnce(_navigator, new PlayerEpisodeNavigator(_clock, std::move(navigation), this),
            "episodeNavigator");

    // The keys: each of the handler's needs is one of the actions or a
    // question about the page.
    PlayerShortcutHandler::Callbacks keys;
    keys.onPlayPause = [this] { _actions->togglePlayPause(); };
    keys.onSkip = [this](int seconds) { _actions->seekBySeconds(seconds); };
    keys.getVolume = [this] { return _volume->volume(); };
    keys.onSetVolume = [this](double volume) { _actions->setVolume(volume); };
    keys.onToggleFullscreen = [this] { _actions->toggleFullscreen(); };
    keys.onToggleMute = [this] { _actions->toggleMute(); };
    keys.onNextEpisode = [this] { _actions->nextEpisode(); };
    keys.onPreviousEpisode = [this] { _actions->previousEpisode(); };
    keys.onToggleDanmaku = [this] { _actions->toggleComments(); };
    keys.onScreenshot = [this] { _actions->takeScreenshot(); };
    keys.onShowInfo = [this] { _actions->showInfo(); };
    keys.onExitFullscreen = [this] { _actions->exitFullscreen(); };
    keys.isFullscreen = [&scope] { return scope.read(fullscreenStateProvider).isFullscreen(); };
    keys.onGoBack = [this] { _actions->goBack(); };
    keys.lifetime = lifetime;
    keys.isControlsVisible = [&scope] {
        return scope.read(playerControlsProvider).state().showControls;
    };
    keys.onShowControls = [this] { _actions->showControls(); };
    keys.onLongPressStart = [this] { _actions->beginSpeedBoost(); };
    keys.onLongPressEnd = [this] { _actions->endSpeedBoost(); };
    keys.onUserActivity = [this] { _actions->userActivity(); };
    keys.isStillWatchingPromptVisible = [this] { return _stillWatching->promptVisible(); };
    setOnce(_shortcuts, new PlayerShortcutHandler(std::move(keys), _clock, this),
            "shortcutHandler");

    setOnce(_progress,
            new PlayerProgressController(scope, _context->api(), _clock, record.itemId, this),
            "progressController");

    SubtitleService::Options subtitles;
    subtitles.itemId = record.itemId;
    // Without a subtitle index in the record the launch option is left unset, which differs from
    // passing index 0.
    if (record.subtitleStreamIndex)
        subtitles.launchSubtitleIndex = int(*record.subtitleStreamIndex);
    subtitles.lifetime = lifetime;
    subtitles.server = [server] { return server; };
    subtitles.credentials = credentials;
    subtitles.mediaHeight = _options.mediaHeight;
    subtitles.setVideoPadding = _options.setSubtitlePadding;
    setOnce(_subtitles, new SubtitleService(*engine, scope, _clock, std::move(subtitles), this),
            "subtitleService");
    // The service refuses the pick before anything is asked of the server,
    // so the person hears why the picture shows no subtitle.
    connect(_subtitles, &SubtitleService::unsupportedSubtitle, this, [this, localizations] {
        if (alive() && _options.showWarningToast)
            _options.showWarningToast(localizations().playerSubtitleUnsupported());
    });

    PlayerRemoteCommandController::Callbacks remote;
    remote.isPlaying = [&playback] { return playback.state().isPlaying; };
    remote.stop = [this] { _actions->leavePlayer(); };
    remote.next = [this] { _actions->nextEpisode(); };
    remote.previous = [this] { _actions->previousEpisode(); };
    remote.setPaused = [this](bool paused) { paused ? _actions->pause() : _actions->play(); };
    remote.seekTo = [this](Duration position) { _actions->seekTo(position); };
    // This callback updates the playback state alone. The controller is given the engine itself
    // below.
    remote.rateApplied = [&playback](double rate) { playback.setPlaybackSpeed(rate); };
    remote.displayMessage = [this](QString text, std::optional<QString> header) {
        if (alive() && _options.showToast)
            _options.showToast(text, header.value_or(QString()));
    };
    remote.serverStatus = [this, localizations](websocket::ServerStatusType type) {
        if (!alive() || !_options.showToast)
            return;
        const AppLocalizations l10n = localizations();
        switch (type) {
            case websocket::ServerStatusType::restarting:
                _options.showToast(l10n.serverRestarting(), QString());
                break;
            case websocket::ServerStatusType::shuttingDown:
                _options.showToast(l10n.serverShuttingDown(), QString());
                break;
            case websocket::ServerStatusType::restartRequired:
                _options.showToast(l10n.serverRestartRequired(), QString());
                break;
        }
    };
    remote.toggleFullscreen = [this] { _actions->toggleFullscreen(); };
    setOnce(_remote,
            new PlayerRemoteCommandController(scope.read(remoteCommandBusProvider), engine, _volume,
                                              std::move(remote), this),
            "remoteCommandController");

    PlayerTrackController::Options tracks;
    tracks.itemId = record.itemId;
    tracks.resetNextEpisodeTrigger = [this] {
        if (_nextEpisode)
            _nextEpisode->resetTrigger();
    };
    tracks.setInitialized = [&scope](bool ready) {
        scope.read(playerErrorProvider).setInitialized(ready);
    };
    tracks.setError = [this, &scope](QString text) {
        if (mounted())
            scope.read(playerErrorProvider).setError(text);
    };
    tracks.beforeOpen = [this]() -> QCoro::Task<> {
        // The helper takes the track controller in its own options, so it can't exist yet and is
        // reached through this callback when media is opened.
        if (_helper)
            return _helper->configurePlayerNetwork(false);
        // Without a helper there is nothing to configure, but the caller still awaits a task, so
        // it gets one that is already finished. The inner lambda captures nothing, so its
        // coroutine does not depend on the temporary closure.
        return []() -> QCoro::Task<> { co_return; }();
    };
    tracks.cannotPlayText = [&scope]() -> std::optional<QString> {
        return AppLocalizations(scope.read(localeProvider).interfaceLocaleCode())
            .errorCannotPlayVideo();
    };
    tracks.server = [server] { return server; };
    tracks.credentials = credentials;
    setOnce(
        _tracks,
        new PlayerTrackController(*engine, scope, _subtitles, _progress, std::move(tracks), this),
        "trackController");

    PlayerPanelPresenter::Options panels;
    panels.engine = engine;
    panels.scope = &scope;
    panels.drawer = _drawer;
    panels.isTvMode = _options.isTvMode;
    panels.isFullscreen = [&scope] { return scope.read(fullscreenStateProvider).isFullscreen(); };
    panels.startHideTimer = [this] { _controls->startHideTimer(); };
    panels.cancelHideTimer = [this] { _controls->cancelHideTimer(); };
    panels.episodes = [this] { return _navigator->episodes(); };
    panels.currentIndex = [this] { return _navigator->currentIndex(); };
    panels.changeMediaSource = [this](domain::MediaSource source) {
        return _tracks->changeMediaSource(std::move(source));
    };
    panels.applyAspectRatio = [this](domain::PlayerDisplayMode mode) {
        return _tracks->applyAspectRatio(mode);
    };
    panels.changeAudioTrack = [this](int index) { return _tracks->changeAudioTrack(index); };
    panels.changeSubtitle = [this](int index) { return _subtitles->changeSubtitle(index); };
    panels.playlistSwitch = [this](domain::Episode episode, bool fullscreen) {
        _actions->playEpisode(std::move(episode), fullscreen);
    };
    panels.playbackSettingsChanged = [this] { onPlaybackBehaviorChanged(); };
    panels.prefetch = [&scope](QString id) {
        scope.read(playbackInfoPrefetchServiceProvider).prefetch(id);
    };
    panels.localizations = localizations;
    setOnce(_presenter, new PlayerPanelPresenter(std::move(panels), this), "panelPresenter");

    PlayerBufferInfoController::Callbacks buffer;
    buffer.engine = [this]() -> PlayerEngine* {
        // Gives nullptr for an engine that is not native mpv, and also once the engine has been
        // taken out by leave() or the destructor.
        return _engine && _engine->isNativeMpv() ? _engine.get() : nullptr;
    };
    buffer.isBuffering = [&playback] { return playback.state().isBuffering; };
    buffer.lifetime = lifetime;
    buffer.reportSpeed = [&playback](qint64 speed) { playback.setCacheSpeed(speed); };
    buffer.reportPercentage = [&playback](double p) { playback.setBufferingPercentage(p); };
    setOnce(_bufferInfo, new PlayerBufferInfoController(_clock, std::move(buffer), this),
            "bufferInfoController");
    connect(_bufferInfo, &PlayerBufferInfoController::changed, this,
            &PlayerPageAssembly::onControllerChanged);
    setOnce(_skip, new PlayerSkipController(this), "skipController");
    connect(_skip, &PlayerSkipController::changed, this, [this] {
        if (!alive() || !_skip)
            return;
        // Emitted directly and not through onControllerChanged(), whose throttle could swallow
        // this change and leave a skip prompt on screen too long or not shown.
        Q_EMIT rebuildRequested();
        // A target is present when the skip controller wants the position moved. The seek goes
        // through the action set, the same path a user's seek takes.
        if (const auto target = _skip->pendingSeekTarget())
            _actions->seekTo(*target);
    });

    PlayerStreamListenerManager::Wiring wiring;
    wiring.clock = &_clock;
    wiring.playback = &playback;
    wiring.volume = _volume;
    wiring.bufferInfo = _bufferInfo;
    wiring.lifetime = lifetime;
    wiring.uiState = [&ui] { return ui.state(); };
    wiring.isLocalPlayback = [this] { return _helper && _helper->isLocalMediaPlayback(); };
    wiring.skipPositionListener = [this](Duration position) { onSkipPosition(position); };
    wiring.controlsShown = [&scope] {
        return scope.read(playerControlsProvider).state().showControls;
    };
    wiring.startHideTimer = [this] {
        if (_controls)
            _controls->startHideTimer();
    };
    wiring.cancelHideTimer = [this] {
        if (_controls)
            _controls->cancelHideTimer();
    };
    // The comment layer is a stand-in with comments off: its clock takes nothing.
    wiring.checkProgress = [this](Duration position, Duration duration) {
        if (_nextEpisode)
            _nextEpisode->checkProgress(position, duration);
    };
    wiring.playerCompleted = [this] {
        if (_nextEpisode)
            _nextEpisode->onPlayerCompleted();
    };
    PlayerStreamReopener::Callbacks reopen;
    reopen.lifetime = lifetime;
    reopen.giveUp = [this, &scope, &playback] {
        // Buffering information is cleared before the error is set, so the page does not show a
        // buffering state beside the message that playback failed.
        if (_bufferInfo)
            _bufferInfo->reset();
        playback.setBufferingInfo(false, false, 0);
        scope.read(playerErrorProvider)
            .setError(AppLocalizations(scope.read(localeProvider).interfaceLocaleCode())
                          .errorCannotPlayVideo(),
                      PlayerErrorType::network);
    };
    reopen.reopened = [this, &playback] {
        // An engine that is still buffering keeps its buffering display. It is cleared here when
        // the reopened stream is already running.
        if (!_engine || _engine->isBuffering())
            return;
        if (_bufferInfo)
            _bufferInfo->reset();
        playback.setBufferingInfo(false, false, 0);
    };
    _reopener = new PlayerStreamReopener(*engine, std::move(reopen), this);
    wiring.bufferStarved = [this] {
        if (_reopener)
            _reopener->onBufferStarved();
    };
    // The wiring holds plain pointers to the volume and buffer controllers, so both have to be
    // built before this. Nothing is subscribed yet; start() calls setup().
    _listeners = std::make_unique<PlayerStreamListenerManager>(*engine, std::move(wiring));
    if (_options.recordField)
        _options.recordField("streamListenerManager");
    wireEngine();
    _remote->bindTrackCallbacks([this](int index) { _actions->selectAudioTrack(index); },
                                [this](int index) { _actions->selectSubtitle(index); });

    PlayerInitializationHelper::Options open;
    open.bufferMode = [&settings] { return settings.getBufferMode(); };
    open.scope = &scope;
    open.clock = &_clock;
    open.server = [server] { return server; };
    open.serverUrl = [context = _context] { return context->api().baseUrl(); };
    open.credentials = credentials;
    open.cancelToken = _cancel.get_token();
    open.lifetime = lifetime;
    open.showErrorToast = [this](QString text) {
        if (_options.showErrorToast)
            _options.showErrorToast(text);
    };
    open.closePage = [this] {
        if (_options.closePage)
            _options.closePage();
    };
    // These are copies of the pointers as they are now, unlike the callbacks above, so the helper
    // has to be created after every controller listed here.
    open.trackController = _tracks;
    open.subtitleService = _subtitles;
    open.progressController = _progress;
    open.danmakuHelper = _danmaku.get();
    open.episodeNavigator = _navigator;
    open.controlsVisibility = _controls;
    open.lifecycleManager = _lifecycle;
    open.nextEpisodeController = _nextEpisode;
    PlayerInitializationHelper::Launch launch;
    launch.itemId = record.itemId;
    launch.startPositionTicks = record.startPositionTicks;
    launch.seriesId = record.seriesId;
    launch.seasonNumber = record.seasonNumber;
    launch.episodeNumber = record.episodeNumber;
    launch.mediaSourceId = record.mediaSourceId;
    launch.forceLandscape = _request.forceLandscape;
    launch.localFilePath = record.localFilePath;
    launch.prefetchedPlaybackInfo = _request.prefetchedPlaybackInfo;
    // Information that has already arrived wins over a pending request. The future is passed on
    // when there is no finished result, so the helper does not get both.
    if (!_request.prefetchedPlaybackInfo)
        launch.prefetchFuture = _request.prefetchFuture;
    launch.orientationHint = _request.orientationHint;
    launch.mediaItem = _request.mediaItem;
    connect(_volume, &PlayerVolumeController::changed, this,
            &PlayerPageAssembly::onControllerChanged);
    connect(_brightness, &PlayerBrightnessController::changed, this,
            &PlayerPageAssembly::onControllerChanged);
    connect(_nextEpisode, &PlayerNextEpisodeController::changed, this,
            &PlayerPageAssembly::onControllerChanged);
    connect(_navigator, &PlayerEpisodeNavigator::changed, this,
            &PlayerPageAssembly::onControllerChanged);
    setOnce(_helper,
            new PlayerInitializationHelper(*engine, std::move(open), std::move(launch), this),
            "initializationHelper");

    // How the playback ends: the leaving sequence over this assembly.
    PlayerPageExit::Callbacks leaving;
    leaving.close = [this] { Q_EMIT left(); };
    leaving.isMounted = isMounted;
    leaving.playerWindow = _options.ownWindow;
    leaving.resize = _options.resizeWindow;
    // Needs the rest of the assembly in place, since it works on this object. switchTo() and
    // exitSequence() reach the leaving steps through it.
    _exit = new PlayerPageExit(scope, this, _clock, std::move(leaving), this);
    _exit->sequence().setOrientationHint(_request.orientationHint);

    // Play on another device: the item goes to the chosen session at the
    // position it has reached here, and this player leaves.
    PlayerCastChooser::Options cast;
    cast.sessions = &scope.read(playOnDeviceProvider);
    cast.deviceId = [&scope] { return scope.read(embyApiProvider).deviceId(); };
    cast.itemId = [this] { return _request.record.itemId; };
    // The engine counts in seconds as a double and Duration in whole microseconds: 12.5 s becomes
    // 12,500,000, and a fraction below one microsecond is cut off.
    cast.position = [engine] { return Duration(qint64(engine->position() * 1e6)); };
    cast.send = [&scope](QString session, QStringList items, qint64 ticks) {
        return scope.read(embyApiProvider).sendPlayCommand(session, items, ticks);
    };
    cast.sent = [this, localizations](QString device) {
        if (_options.showSuccessToast)
            _options.showSuccessToast(localizations().playOnDeviceSentTo(device));
        // Leaving is tied to a successful send. After a failure the error is shown and playback
        // goes on here.
        requestLeave();
    };
    cast.failed = [this, localizations](const std::exception& error) {
        if (_options.showErrorToast)
            _options.showErrorToast(localizeError(localizations(), error));
    };
    cast.nowPlaying = [localizations](const QString& title) {
        return localizations().playOnDeviceNowPlaying(title);
    };
    _cast = new PlayerCastChooser(std::move(cast), this);
    // The desktop media controls are connected before the helper is initialised, so they are
    // already listening to engine signals raised from then on.
    startMediaService();
    _helper->initialize();
#ifndef NDEBUG
    // Checked once the page had its turn to connect.
    QTimer::singleShot(0, this, [this] {
        const QStringList needs = unservedNeeds();
        for (const QString& need : needs)
            logWarning(QStringLiteral("播放器页面未接线: ") + need);
        // With servedByPage set, a missing connection stops a debug build at once. Otherwise the
        // warnings above are all that happens, which lets a page-less assembly run.
        if (_options.servedByPage && !needs.isEmpty())
            qFatal("player page: %s unserved", qPrintable(needs.join(QStringLiteral(", "))));
    });
#endif
}

PlayerPageAssembly::~PlayerPageAssembly() {
    // leave() may have given the count back already. The flag keeps one assembly from subtracting
    // twice, which would make another open player look closed.
    if (_counted) {
        _counted = false;
        --g_openPlayerCount;
    }
    // The engine is gone once leave() has taken it, and by then leave() has also sent the report
    // and disposed the controllers, so nothing remains to be done.
    if (!_engine)
        return;
    // Torn down without leaving: the stop report from the cached stop data,
    // unless this playback's stop was sent already.
    if (!_stopSent && _progress && !_progress->isDisposed()) {
        // The session and position are read before teardown. The report runs through a static
        // function because the progress controller is disposed just below and can't carry it.
        const PlayerSessionState session = _scope.read(playerSessionProvider).state();
        fireAndForget(
            PlayerProgressController::reportLateStop(
                session, _request.record.itemId,
                _scope.read(playbackStateProvider).state().position.count(), AppLogger::player()),
            AppLogger::player(), QStringLiteral("HTTP 播放停止报告失败"), LogLevel::Warning);
    }
    disposeControllers();
    // Taken out of the unique_ptr because releasing is asynchronous and outlasts this destructor.
    // From here the detached task owns the engine.
    PlayerEngine* engine = _engine.release();
    fireAndForget(
        [](PlayerEngine* owned) -> QCoro::Task<> {
            // The engine is a parameter and not a capture: parameters live in the coroutine's own
            // frame, while the temporary closure is destroyed at the end of the full expression.
            // Deletion waits for release() to finish.
            auto releasing = owned->release();
            co_await std::move(releasing);
            owned->deleteLater();
        }(engine),
        AppLogger::player(), QStringLiteral("释放播放器失败"));
}

// Without an isMounted option the page counts as mounted, so an assembly used without a page still
// works.
bool PlayerPageAssembly::mounted() const {
    return !_options.isMounted || _options.isMounted();
}

// The usual test before touching controllers or showing something: teardown has not begun and the
// page is still there.
bool PlayerPageAssembly::alive() const {
    return !_disposed && mounted();
}

// An absent item and types outside the list give false. For those, wantsStillWatching() can still
// find out from the tracks.
bool PlayerPageAssembly::isVideoMediaType() const {
    if (!_request.mediaItem)
        return false;
    switch (_request.mediaItem->type) {
        case domain::MediaType::movie:
        case domain::MediaType::series:
        case domain::MediaType::season:
        case domain::MediaType::episode:
        case domain::MediaType::video:
            return true;
        default:
            return false;
    }
}

void PlayerPageAssembly::wireEngine() {
    PlayerEngine* engine = _engine.get();
    const auto keep = [this](QMetaObject::Connection connection) {
        // The page's own connections go to the same keeper that start() uses for the stream
        // listeners, so they are all handled together when the lifecycle manager is disposed.
        _lifecycle->registerSubscription(connection);
    };
    // The page's own listeners.
    keep(connect(engine, &PlayerEngine::playingChanged, this, [this](bool playing) {
        if (alive() && _stillWatching)
            _stillWatching->onPlayingStateChanged(playing);
    }));
    keep(connect(engine, &PlayerEngine::tracksChanged, this,
                 [this](const QVariantList& tracks) { onTracksChanged(tracks); }));
}

void PlayerPageAssembly::onSkipPosition(Duration position) {
    if (!alive() || !_skip)
        return;
    const qint64 now = _clock.microsecondsSinceEpoch();
    // Lets one update through per 200 ms. After an update at 1,000,000 µs, a call at 1,199,999 has
    // a difference of 199,999 and is dropped, while one at 1,200,000 passes. With no earlier
    // update recorded the call passes at once.
    if (_lastSkipUpdateUs && now - *_lastSkipUpdateUs <= 199'999)
        return;
    _lastSkipUpdateUs = now;
    PlaybackSettingsStore& settings = _scope.read(playbackSettingsStoreProvider);
    const SkipMode intro = settings.getSkipIntroMode();
    const SkipMode credits = settings.getSkipCreditsMode();
    PlayerSkipController::Input input;
    input.autoSkipCredits = credits == SkipMode::autoSkip;
    input.autoSkipIntro = intro == SkipMode::autoSkip;
    const PlayerSessionState session = _scope.read(playerSessionProvider).state();
    // The session's item is preferred over the one the page was opened with. If neither exists,
    // the chapters keep their default and the controller is still updated with position and
    // duration.
    if (session.cachedMediaItem)
        input.chapters = session.cachedMediaItem->chapters;
    else if (_request.mediaItem)
        input.chapters = _request.mediaItem->chapters;
    // Enabled covers more than automatic skipping: every mode except off enables it, and autoSkip
    // also sets the matching auto flag above. A mode that is neither leaves the flag false while
    // skipping stays enabled.
    input.creditsEnabled = credits != SkipMode::off;
    input.duration = _scope.read(playbackStateProvider).state().duration;
    input.introEnabled = intro != SkipMode::off;
    input.position = position;
    _skip->update(std::move(input));
}

bool PlayerPageAssembly::wantsStillWatching(const QVariantList& tracks) const {
    // The setting must be on, and then either the media type or an actual video track is enough.
    // Audio without a video track therefore gets no prompt.
    return _scope.read(playbackSettingsStoreProvider).getPromptStillWatching() &&
           (isVideoMediaType() || hasVideoTrack(tracks));
}

void PlayerPageAssembly::onTracksChanged(const QVariantList& tracks) {
    if (!alive() || !_stillWatching)
        return;
    const bool enabled = wantsStillWatching(tracks);
    // Track lists can change repeatedly during playback. Acting on a real change alone keeps
    // start() from being called again for a prompt that is already enabled.
    if (enabled == _stillWatching->enabled())
        return;
    _stillWatching->setEnabled(enabled);
    // Playback may have started before the tracks were known, in which case its playingChanged
    // signal is already past and the prompt has to be started here.
    if (enabled)
        _stillWatching->start();
}

template <typename T>
void PlayerPageAssembly::setOnce(T*& field, T* value, const char* name) {
    // The name is passed along with the recordField option. Members held by unique_ptr do not fit
    // the T*& parameter, so the constructor calls recordField itself for those, as with the
    // engine.
    setPageFieldOnce(field, value, name, _options.recordField);
}

void PlayerPageAssembly::startMediaService() {
    // Without a session bus (a console, a test run) there is no desktop to
    // tell, and no bus is started for it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Either an explicit bus address or an existing "bus" entry in the runtime directory is
    // enough. The empty test comes first because an empty directory would otherwise turn the path
    // into "/bus".
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        return;
    _mpris = new PlayerMprisService(*_actions, QDBusConnection::sessionBus(), this);
    // The reader holds a QPointer, because the engine can be deleted apart from this object. A
    // deleted engine reads as position 0.
    _mpris->setPositionReader([engine = QPointer<PlayerEngine>(_engine.get())] {
        return Duration(engine ? qint64(engine->position() * 1e6) : 0);
    });
    PlayerEngine* engine = _engine.get();
    connect(engine, &PlayerEngine::playingChanged, this, &PlayerPageAssembly::updateMediaState);
    connect(engine, &PlayerEngine::durationChanged, this, &PlayerPageAssembly::updateMediaState);
    connect(engine, &PlayerEngine::playbackRestarted, this, [this] {
        // Position is not part of the pushed state. Listeners read it through the position reader
        // and are told here of a jump, such as after a seek.
        if (_mpris && _engine)
            _mpris->notifySeeked(Duration(qint64(_engine->position() * 1e6)));
    });
    connect(_volume, &PlayerVolumeController::changed, this, &PlayerPageAssembly::updateMediaState);
    connect(_navigator, &PlayerEpisodeNavigator::changed, this,
            &PlayerPageAssembly::updateMediaState);
    connect(&_scope.read(playerSessionProvider), &PlayerSessionNotifier::stateChanged, this,
            &PlayerPageAssembly::updateMediaState);
    // Pushes a first state right away, so the desktop does not have to wait for one of the signals
    // above.
    updateMediaState();
}

void PlayerPageAssembly::updateMediaState() {
    // Signals from the volume, navigator or session can still arrive during teardown, when the
    // service or the engine may already be gone.
    if (!_mpris || _disposed || !_engine)
        return;
    PlayerMprisState state;
    state.playing = _engine->isPlaying();
    state.stopped = false;
    const int at = _navigator->currentIndex();
    // With three episodes, index 2 gives 2 + 1 < 3, which is false, so there is no next one. Index
    // 0 has no previous one. An unknown index of -1 turns both off; without the first test, -1 + 1
    // = 0 would wrongly allow next.
    state.canGoNext = at >= 0 && at + 1 < _navigator->episodeCount();
    state.canGoPrevious = at > 0;
    state.itemId = _request.record.itemId;
    const std::optional<domain::MediaItem>& item =
        _scope.read(playerSessionProvider).state().cachedMediaItem;
    if (item) {
        state.title = item->name;
        state.seriesName = item->seriesName.value_or(QString());
    } else if (_request.record.localFilePath) {
        // Keeps the part after the last slash: "/videos/film.mkv" gives "film.mkv". This applies
        // while the session has no item; with neither an item nor a local path the title stays
        // empty.
        state.title = _request.record.localFilePath->section(QLatin1Char('/'), -1);
    }
    state.length = Duration(qint64(_engine->duration() * 1e6));
    state.volume = _volume->volume();
    _mpris->setState(state);
}

PlayerExitSequence* PlayerPageAssembly::exitSequence() const {
    // Null until the constructor has reached the point where the leaving sequence is made.
    return _exit ? &_exit->sequence() : nullptr;
}

void PlayerPageAssembly::requestLeave() {
    if (!alive())
        return;
    // The page runs its leaving when it is there to; a page-less playback
    // (a test's, a remote Stop before the page connected) leaves itself.
    if (isSignalConnected(QMetaMethod::fromSignal(&PlayerPageAssembly::leaveRequested))) {
        // The page's own leaving takes precedence. The routes are exclusive, each returning at
        // once, so a single request does not start two of them.
        Q_EMIT leaveRequested();
        return;
    }
    if (_options.remoteStop) {
        _options.remoteStop();
        return;
    }
    fireAndForget(
        [](QPointer<PlayerPageAssembly> self) -> QCoro::Task<> {
            // This call is made while self is still set. The wait may outlast the assembly, so
            // self is tested again before closePage is looked up in its options.
            auto leaving = self->leave();
            co_await std::move(leaving);
            if (self && self->_options.closePage)
                self->_options.closePage();
        }(this),
        logger(), QStringLiteral("离开播放器失败"), LogLevel::Warning);
}

void PlayerPageAssembly::onPlaybackBehaviorChanged() {
    if (!alive())
        return;
    // Recomputed from the engine's current tracks, because the setting may have been switched on
    // long after the last tracksChanged signal.
    _stillWatching->setEnabled(wantsStillWatching(_engine ? _engine->tracks() : QVariantList()));
    _nextEpisode->setLoopPlayback(_scope.read(playbackSettingsStoreProvider).getLoopPlayback());
    // The skip prompts at the position now, whatever the throttle says.
    _lastSkipUpdateUs.reset();
    onSkipPosition(_scope.read(playbackStateProvider).state().position);
}

// A signal counts as served when something is connected to it, a callback when it is set. The
// names of what remains are returned, including those reported by the shortcut handler and the
// panel presenter.
QStringList PlayerPageAssembly::unservedNeeds() const {
    QStringList needs;
    const auto served = [this](QMetaMethod signal) { return isSignalConnected(signal); };
    // requestLeave() falls back to remoteStop, so either one is enough to serve this need.
    if (!served(QMetaMethod::fromSignal(&PlayerPageAssembly::leaveRequested)) &&
        !_options.remoteStop)
        needs << QStringLiteral("leaveRequested");
    if (!served(QMetaMethod::fromSignal(&PlayerPageAssembly::left)))
        needs << QStringLiteral("left");
    if (!served(QMetaMethod::fromSignal(&PlayerPageAssembly::rebuildRequested)))
        needs << QStringLiteral("rebuildRequested");
    if (!_options.replaceWithEpisode)
        needs << QStringLiteral("replaceWithEpisode");
    if (!_options.showToast)
        needs << QStringLiteral("showToast");
    if (!_options.showErrorToast)
        needs << QStringLiteral("showErrorToast");
    if (!_options.showWarningToast)
        needs << QStringLiteral("showWarningToast");
    if (!_options.mediaHeight)
        needs << QStringLiteral("mediaHeight");
    if (!_options.setSubtitlePadding)
        needs << QStringLiteral("setSubtitlePadding");
    if (!_options.isTvMode)
        needs << QStringLiteral("isTvMode");
    if (_shortcuts) {
        for (const QString& callback : _shortcuts->missingCallbacks())
            needs << QStringLiteral("PlayerShortcutHandler.") + callback;
    }
    if (_presenter) {
        for (const QString& callback : _presenter->missingOptions())
            needs << QStringLiteral("PlayerPanelPresenter.") + callback;
    }
    return needs;
}

void PlayerPageAssembly::onControllerChanged() {
    if (_disposed || !mounted())
        return;
    // Many controllers share this slot, so bursts of changes are thinned out. The monotonic clock
    // keeps the spacing steady when the system time is changed.
    if (_rebuildThrottle.admit(_clock.monotonicMs()))
        Q_EMIT rebuildRequested();
}

void PlayerPageAssembly::onFirstFrameDrawn() {
    if (!alive())
        return;
    PlayerUiStateNotifier& ui = _scope.read(playerUiStateProvider);
    const PlayerUiState state = ui.state();
    // Logs once per playback. The flag and start time live in the shared UI state, which
    // startPlayback() resets. Without a start time there is nothing to measure from.
    if (!state.playStartTime || state.firstFrameLogged)
        return;
    ui.setFirstFrameLogged(true);
    logInfo(QStringLiteral("首帧渲染时间 (TTFT): %1ms")
                .arg(state.playStartTime->msecsTo(_clock.now())));
}

void PlayerPageAssembly::setVideoOutputReady() {
    if (_videoOutputReady)
        return;
    // Set before the signal is emitted. startPlayback() looks at the flag before it waits, so an
    // output that became ready earlier is not missed.
    _videoOutputReady = true;
    Q_EMIT videoOutputArrived();
}

void PlayerPageAssembly::start() {
    // setup() creates the engine connections, and subscriptions() is read after it so that there
    // is something to register.
    _listeners->setup();
    for (const QMetaObject::Connection& connection : _listeners->subscriptions())
        _lifecycle->registerSubscription(connection);
    _remote->subscribe();
    // The user's skip lengths, volume step and key bindings (the defaults
    // serve the keys until they are read).
    fireAndForget(_shortcuts->initSettings(_scope.read(playbackSettingsStoreProvider)), logger(),
                  QStringLiteral("快捷键设置读取失败"), LogLevel::Warning);
    {
        PlaybackSettingsStore& settings = _scope.read(playbackSettingsStoreProvider);
        // The volume is restored here, before the queued startPlayback() runs, so it is in place
        // before media is opened.
        _volume->setInitialVolume(settings.getLastVolume());
        // A negative brightness means none was saved.
        if (const double brightness = settings.getLastBrightness(); brightness >= 0)
            _brightness->setInitialBrightness(brightness);
        _longPressSpeed = settings.getLongPressSpeed();
    }
    // A player window started with a launch record plays in full screen.
    if (_options.playerWindow &&
        !(_request.record.localFilePath && !_request.record.localFilePath->isEmpty())) {
        // Waits one turn and then tests _disposed, since the page may have begun to close in
        // between. A local file opened in its own window skips this and stays windowed.
        QTimer::singleShot(0, this, [this] {
            if (!_disposed)
                _scope.read(fullscreenStateProvider).setFullscreen(true);
        });
    }
    // Playback starts after start() has returned. The timer is bound to this object, so it does
    // not fire if the assembly is destroyed first.
    QTimer::singleShot(0, this, [this] {
        fireAndForget(startPlayback(), logger(), QStringLiteral("播放启动失败"));
    });
}

QCoro::Task<> PlayerPageAssembly::startPlayback() {
    const LifetimeGuard guard = guardOf(this);
    if (!alive())
        co_return;
    // Comes before the saved speed is applied, because a reset afterwards would wipe the speed
    // just written to the state. The other providers do not hold it and can be reset later.
    _scope.read(playbackStateProvider).reset();
    PlaybackSettingsStore& settings = _scope.read(playbackSettingsStoreProvider);
    if (settings.getRememberPlaybackSpeed()) {
        const double speed = settings.getSavedPlaybackSpeed();
        // Normal speed needs no call. Any other value goes to both the state and the engine, so
        // what the page shows matches what is played.
        if (speed != 1.0 && _engine) {
            _scope.read(playbackStateProvider).setPlaybackSpeed(speed);
            auto rate = _engine->setSpeed(speed);
            co_await std::move(rate);
            if (!guard || _disposed)
                co_return;
        }
    }
    _scope.read(playerTrackProvider).reset();
    _scope.read(playerSessionProvider).reset();
    _scope.read(playerErrorProvider).reset();
    _scope.read(playerControlsProvider).reset();
    _scope.read(playerUiStateProvider).reset();
    if (!_helper)
        co_return;
    // The flag is tested first because the output may have arrived during the wait for the speed
    // change. Waiting for a signal that has already been sent would use up the whole time limit.
    if (_options.waitForVideoOutput && !_videoOutputReady) {
        auto drawing =
            waitForSignal(this, &PlayerPageAssembly::videoOutputArrived, _options.videoOutputWait);
        const auto drawn = co_await std::move(drawing);
        // The page may have been closed or its teardown begun during the wait, and then no media
        // must be opened.
        if (!guard || !alive() || !_helper)
            co_return;
        if (!drawn)
            logWarning(QStringLiteral("视频输出未就绪，仍然打开媒体"));
    }
    auto opening = _helper->openMediaWithPlaybackInfo();
    co_await std::move(opening);
    if (!guard)
        co_return;
    // Runs after opening because the current media source is not known before then.
    startContinuousSpeedPollingIfNeeded();
}

void PlayerPageAssembly::startContinuousSpeedPollingIfNeeded() {
    if (!alive() || !_bufferInfo)
        return;
    const std::optional<domain::MediaSource> source =
        _scope.read(playerTrackProvider).state().currentMediaSource;
    // Continuous polling is for .strm or remote sources. With no current source, as after an
    // opening that failed to choose one, nothing is started.
    if (source && source->isStrmOrRemote())
        _bufferInfo->startContinuousPolling();
}

QCoro::Task<> PlayerPageAssembly::retry() {
    const LifetimeGuard guard = guardOf(this);
    if (!alive() || !_helper)
        co_return;
    logInfo(QStringLiteral("重试播放: itemId=") + _request.record.itemId);
    // The reopener's state belongs to the failed playback, so it is cleared before the next
    // opening. The error goes too, while the saved speed and the other providers are left as they
    // are, unlike in startPlayback().
    if (_reopener)
        _reopener->reset();
    _scope.read(playerErrorProvider).clearError();
    auto opening = _helper->openMediaWithPlaybackInfo();
    co_await std::move(opening);
    if (!guard)
        co_return;
    startContinuousSpeedPollingIfNeeded();
}

QCoro::Task<> PlayerPageAssembly::stopForSwitch() {
    const LifetimeGuard guard = guardOf(this);
    // One stop report for the playback being left: sent now, and the
    // reporter ends with it, so nothing more is reported for it while the
    // next episode's information loads, nor when this page closes.
    if (!_progress)
        co_return;
    auto stop = _progress->reportPlaybackStopped();
    co_await std::move(stop);
    if (!guard)
        co_return;
    // Set after the report has finished. The destructor tests this flag and leave() tests whether
    // the progress controller is disposed, so both skip a second report.
    _stopSent = true;
    if (_progress)
        _progress->dispose();
}

void PlayerPageAssembly::switchEpisode(EpisodeSwitch next) {
    // switchTo() sets _leaving before its first wait, so a second request made while a switch or a
    // leaving is under way is ignored.
    if (_leaving || !alive())
        return;
    fireAndForget(switchTo(std::move(next)), logger(), QStringLiteral("切换剧集失败"));
}

QCoro::Task<> PlayerPageAssembly::switchTo(EpisodeSwitch next) {
    const LifetimeGuard guard = guardOf(this);
    // Filled before the first wait, from the episode alone plus the shared context. The media
    // source and subtitle index of the current launch are not carried over.
    PlayerPageRequest request;
    request.record.itemId = next.itemId;
    request.record.seriesId = next.seriesId;
    request.record.seasonNumber = next.seasonNumber;
    request.record.episodeNumber = next.episodeNumber;
    request.record.startPositionTicks = next.startPositionTicks;
    request.forceLandscape = next.shouldEnterFullscreen;
    request.mediaItem = next.episode.toMediaItem();
    request.prefetchedPlaybackInfo = next.prefetchedPlaybackInfo;
    request.context = _context;
    _leaving = true;
    // Tells disposeControllers() to keep full screen and leave() to keep the shared provider
    // states, since another episode follows.
    _replacedByEpisode = true;
    // The same leaving as the page's own, with its bounds: the engine
    // stopped, the one stop report, then the stop and the release each
    // given at most their time, so a stalled engine cannot hold the switch.
    PlayerExitSequence& exit = _exit->sequence();
    auto preparing = exit.prepareForNavigation();
    co_await std::move(preparing);
    if (!guard)
        co_return;
    auto releasing = exit.disposePlayerAsync();
    co_await std::move(releasing);
    if (!guard)
        co_return;
    if (!_left) {
        // Bounded out: the controllers still go before the next page comes.
        auto leaving = leave();
        co_await std::move(leaving);
        if (!guard)
            co_return;
    }
    // Comes last, so the next page is asked for after this one's controllers are down. The request
    // is moved, so it can't be used afterwards.
    if (_options.replaceWithEpisode)
        _options.replaceWithEpisode(std::move(request));
}

void PlayerPageAssembly::disposeControllers() {
    if (_disposed)
        return;
    // Set before anything is disposed, so callbacks triggered by the steps below see a closed
    // page. Together with the test above it makes a second call harmless, which matters because
    // leave() and the destructor may both get here.
    _disposed = true;
    _cancel.request_stop();
    // Full screen is kept for a following episode, and a separate player window is closed as a
    // whole, so in those cases it is not left here.
    if (!_replacedByEpisode && !_options.playerWindow &&
        _scope.read(fullscreenStateProvider).isFullscreen())
        FullscreenManager::exitFullscreenSync();
    // The sources of events go first: listeners, remote commands and the reopener call into the
    // controllers below. The controllers are not deleted here; they are children of this object
    // and go with it.
    if (_listeners)
        _listeners->dispose();
    if (_remote)
        _remote->dispose();
    if (_reopener)
        _reopener->dispose();
    if (_volume)
        _volume->dispose();
    if (_bufferInfo) {
        // Reset while it still works, then disposed.
        _bufferInfo->reset();
        _bufferInfo->dispose();
    }
    if (_brightness) {
        _brightness->dispose();
        // Gives the screen back its system brightness, so a level chosen for the video does not
        // stay after the player closes.
        _brightness->resetToSystem();
    }
    if (_controls)
        _controls->dispose();
    if (_nextEpisode)
        _nextEpisode->dispose();
    if (_stillWatching)
        _stillWatching->dispose();
    if (_navigator)
        _navigator->dispose();
    if (_progress)
        _progress->dispose();
    if (_subtitles)
        _subtitles->dispose();
    if (_screenshots)
        _screenshots->dispose();
    // Deleted here and not left to the parent, so the desktop entry goes away with the playback.
    // The pointer is cleared before the deletion, so updateMediaState() finds it null.
    delete std::exchange(_mpris, nullptr);
    // Last, because the controls, next-episode and still-watching controllers disposed above use
    // its animation controllers.
    if (_lifecycle)
        _lifecycle->dispose();
}

QCoro::Task<> PlayerPageAssembly::leave() {
    const LifetimeGuard guard = guardOf(this);
    // A second call returns at once and does not wait for the first to finish. A caller that needs
    // the end of the release has to listen for released().
    if (_left)
        co_return;
    _left = true;
    _leaving = true;
    // Must come before disposeControllers(), which disposes the progress controller. If
    // stopForSwitch() has already done so, the report was sent there and is skipped here.
    if (_progress && !_progress->isDisposed()) {
        auto stop = _progress->reportPlaybackStopped();
        co_await std::move(stop);
        if (!guard)
            co_return;
    }
    disposeControllers();
    // Given back before the wait for the engine, so the count is right even if the page is
    // destroyed during it.
    if (_counted) {
        _counted = false;
        --g_openPlayerCount;
    }
    if (_engine) {
        // Moved out before the wait. If the assembly is destroyed meanwhile, its destructor finds
        // no engine and does not release the same one twice.
        PlayerEngine* engine = _engine.release();
        auto releasing = engine->release();
        co_await std::move(releasing);
        // Scheduled before the guard is tested, because nothing else owns the engine now and an
        // early return would leak it.
        engine->deleteLater();
        if (!guard)
            co_return;
    }
    // The count is read after the wait, so a player opened during the release is included. With
    // two open, the first to leave brings it to 1 and the shared state is kept; the second brings
    // it to 0 and clears it.
    if (!_replacedByEpisode && g_openPlayerCount <= 0) {
        _scope.read(playbackStateProvider).reset();
        _scope.read(playerTrackProvider).reset();
        _scope.read(playerSessionProvider).reset();
        _scope.read(playerErrorProvider).reset();
        _scope.read(playerControlsProvider).reset();
        _scope.read(playerUiStateProvider).reset();
    }
    // Reached when the engine is released and the page still exists. If the guard failed above,
    // there is no object left to emit from.
    Q_EMIT released();
}

#include "moc_player_page_assembly.cpp"
