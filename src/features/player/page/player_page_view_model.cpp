/*
 * Drives one player page for the scene: it turns a launch record into a playback request, builds
 * the assembly of controllers and engine for it, and mirrors their state into values to show. The
 * path runs from setRecord() or componentComplete() through openRecord() to begin(); from then on
 * provider changes lead to refresh(), which rebuilds a snapshot and signals when it differs. User
 * input goes the other way, into the assembly's actions and controllers. release() starts the
 * leaving and finishLeaving() ends it, while replaceWith() swaps in another assembly on the same
 * page. A cast session may take the request instead, leaving no assembly at all.
 */
#include "features/player/page/player_page_view_model.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/backdrop_notifier.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/player_context.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/input/player_actions.h"
#include "features/player/input/player_input_router.h"
#include "features/player/input/player_shortcut_handler.h"
#include "features/player/launch/player_launcher.h"
#include "features/player/page/player_exit_sequence.h"
#include "features/player/page/player_page_exit.h"
#include "features/player/playback/player_buffer_info_controller.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/playback/player_initialization_helper.h"
#include "features/player/playback/player_lifecycle_manager.h"
#include "features/player/playback/player_next_episode_controller.h"
#include "features/player/playback/player_skip_controller.h"
#include "features/player/playback/player_still_watching_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "features/player/widgets/player_cast_chooser.h"
#include "features/player/widgets/player_control_rules.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "features/player/widgets/screenshot_controller.h"
#include "features/player/widgets/system_screenshot_services.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_shortcut_manager.h"
#include "shared/ui/responsive_utils.h"
#include "shared/widgets/toast_queue.h"

namespace {

// Function-local statics hold the test overrides, so they are process-wide and outlive any page. A
// null pointer here means scope() falls back to the application's own scope.
ProviderScope*& testScope() {
    static ProviderScope* scope = nullptr;
    return scope;
}

// Empty unless a test sets it. begin() copies it into the assembly's options each time, so a
// change applies from the next playback on, not to the running one.
std::function<std::unique_ptr<PlayerEngine>()>& engineFactory() {
    static std::function<std::unique_ptr<PlayerEngine>()> make;
    return make;
}

// An unset playerWindow leaves the decision to PlayerLauncher::isPlayerProcess(), so false is a
// real override and differs from no value.
struct WindowForTesting {
    std::optional<bool> playerWindow;
    std::function<void(double, double)> resize;
};

WindowForTesting& windowForTesting() {
    static WindowForTesting window;
    return window;
}

bool& waitForVideoOutput() {
    static bool wait = true;
    return wait;
}

// The zero fill to eight digits keeps the alpha pair in front: 0 becomes "#00000000" and
// 0x80FF0000 becomes "#80ff0000". Without it a colour with a small alpha would come out shorter,
// and Qt would read its digits as other channels or reject it.
QString argbText(domain::Argb argb) {
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0'));
}

}  // namespace

// Decides whether refresh() stores a new snapshot and emits stateChanged. A View field left out of
// this comparison would change without the page being told, so a new field must be added here as
// well. The error look is compared member by member.
bool PlayerPageViewModel::View::operator==(const View& other) const {
    if (pointerVisible != other.pointerVisible)
        return false;
    return layer == other.layer && errorText == other.errorText && errorType == other.errorType &&
           errorLook.icon == other.errorLook.icon &&
           errorLook.titleKey == other.errorLook.titleKey &&
           errorLook.showsRetry == other.errorLook.showsRetry && initialized == other.initialized &&
           playing == other.playing && showBufferingUI == other.showBufferingUI &&
           bufferingText == other.bufferingText && fit == other.fit &&
           subtitleVisible == other.subtitleVisible && subtitleFontSize == other.subtitleFontSize &&
           subtitleColor == other.subtitleColor && subtitleBackground == other.subtitleBackground &&
           subtitleLineHeight == other.subtitleLineHeight && subtitleLook == other.subtitleLook &&
           subtitlePadding == other.subtitlePadding && episodeLabel == other.episodeLabel &&
           controlsVisible == other.controlsVisible && seeking == other.seeking &&
           hovering == other.hovering && hoverPosition == other.hoverPosition &&
           playbackSpeed == other.playbackSpeed && titleItem == other.titleItem &&
           showLogoAsTitle == other.showLogoAsTitle && hasNextEpisode == other.hasNextEpisode &&
           audioTrackCount == other.audioTrackCount &&
           selectedAudioIndex == other.selectedAudioIndex &&
           selectedSubtitleIndex == other.selectedSubtitleIndex &&
           nextEpisodeName == other.nextEpisodeName &&
           nextEpisodeNumber == other.nextEpisodeNumber && fullscreen == other.fullscreen &&
           backdropUrl == other.backdropUrl;
}

PlayerPageViewModel::PlayerPageViewModel(QObject* parent) : QObject(parent) {}

PlayerPageViewModel::~PlayerPageViewModel() {
    // The subscriptions go first: QObject would drop them only after this body, and a state change
    // raised while the assembly is being deleted would then call refresh() on an object already on
    // its way out.
    for (const auto& subscription : std::as_const(_stateSubscriptions))
        disconnect(subscription);
    disconnect(_subtitleSubscription);
    disconnect(_videoSizeSubscription);
    // The handler is registered under this pointer, so it has to be removed before the address
    // becomes invalid.
    AppShortcutManager::instance().removeMediaKeyHandler(this);
    // Balances the +1 that playOnDevice() counted when it set _remoteOnly.
    if (_remoteOnly)
        PlayerPageAssembly::countPageWithoutControllers(-1);
    // A page torn down without leaving: the controllers send the stop
    // report from the cached stop data and release the engine themselves.
    delete _controllers.data();
}

// Read again on each scope() call, so it takes effect at once for reads, but subscriptions already
// made by listenToStates() stay on the earlier scope. Passing null restores the application's
// scope.
void PlayerPageViewModel::setScopeForTesting(ProviderScope* scope) {
    testScope() = scope;
}

void PlayerPageViewModel::setVideoOutputWaitForTesting(bool wait) {
    waitForVideoOutput() = wait;
}

void PlayerPageViewModel::setEngineFactoryForTesting(
    std::function<std::unique_ptr<PlayerEngine>()> make) {
    engineFactory() = std::move(make);
}

void PlayerPageViewModel::setPlayerWindowForTesting(std::optional<bool> playerWindow,
                                                    std::function<void(double, double)> resize) {
    windowForTesting() = {playerWindow, std::move(resize)};
}

// Null without an assembly, and also when the assembly has no page exit; release(), refresh() and
// watchVideoSize() each check for that.
PlayerPageExit* PlayerPageViewModel::exit() const {
    return _controllers ? _controllers->pageExit() : nullptr;
}

bool PlayerPageViewModel::inPlayerWindow() const {
    return windowForTesting().playerWindow.value_or(PlayerLauncher::isPlayerProcess());
}

// May return null when neither a test scope nor an AppScope exists. Callers have to check before
// reading a provider.
ProviderScope* PlayerPageViewModel::scope() const {
    if (testScope())
        return testScope();
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

// An equal record is ignored, so assigning the same map twice neither signals nor opens anything.
// Before componentComplete() the record is just stored and gets opened there. Once a playback has
// begun or the page was released, a different record is stored and signalled but opens nothing.
void PlayerPageViewModel::setRecord(const QVariantMap& record) {
    if (_record == record)
        return;
    _record = record;
    Q_EMIT recordChanged();
    // A record given after the page was built opens it then (once).
    if (_complete && !_controllers && !_released && !_begun)
        openRecord();
}

// The cast gives null for an engine of another type, such as one from a test factory, even while a
// playback runs. Code that works with any engine goes through _controllers->engine() instead.
MpvController* PlayerPageViewModel::engine() const {
    return _controllers ? qobject_cast<MpvController*>(_controllers->engine()) : nullptr;
}

QString PlayerPageViewModel::itemId() const {
    return _controllers ? _controllers->request().record.itemId : QString();
}

// Builds the request in one of two ways. A record with a pageRequestId refers to a complete
// request parked in PlayerPageRequests, which is taken from there; if nothing is found under that
// id, the map's own fields are used as for any other record.
PlayerPageRequest PlayerPageViewModel::requestFromRecord(const QVariantMap& record) {
    const QVariant waiting = record.value(QStringLiteral("pageRequestId"));
    if (waiting.isValid()) {
        if (std::optional<PlayerPageRequest> request =
                PlayerPageRequests::take(waiting.toLongLong()))
            return std::move(*request);
    }
    PlayerPageRequest request;
    request.record = LaunchRecord::fromMap(record);
    // A local file may come without an item id. Its path then serves as the id, the same shape
    // openLocalFile() builds, so itemId() is not empty for it.
    if (request.record.itemId.isEmpty() && request.record.localFilePath)
        request.record.itemId = *request.record.localFilePath;
    request.orientationHint = request.record.orientationHint;
    request.forceLandscape = record.value(QStringLiteral("forceLandscape")).toBool();
    return request;
}

// Runs once the declared properties are set. The input router must exist before openRecord(),
// because begin() hands the assembly's shortcut handler to it right away.
void PlayerPageViewModel::componentComplete() {
    _complete = true;
    // The page is the item this view model is declared in.
    _keys = std::make_unique<PlayerInputRouter>(
        [] { return ResponsiveUtils::isTVMode(); }, [this] { pointerActivity(); },
        [this] {
            PlayerControlsVisibilityController* controls =
                _controllers ? _controllers->controlsVisibility() : nullptr;
            // The timer is started only when showControls() answers true; with no assembly the
            // callback does nothing. The callbacks look up _controllers when they run, so they
            // keep working after replaceWith() has swapped the assembly.
            if (controls && controls->showControls())
                controls->startHideTimer();
        });
    _keys->setPage(qobject_cast<QQuickItem*>(parent()));
    openRecord();
}

void PlayerPageViewModel::openRecord() {
    PlayerPageRequest request = requestFromRecord(_record);
    // Returning here leaves _begun false, so a later setRecord() with a record that does show a
    // player page can still open it.
    if (!request.record.showsPlayerPage())
        return;
    begin(std::move(request));
}

// Connects to the providers once for the life of the page, not per playback: the non-empty list
// makes later calls from begin() return at once. A second round of connections would run refresh()
// several times for one change.
void PlayerPageViewModel::listenToStates() {
    if (!_stateSubscriptions.isEmpty())
        return;
    ProviderScope* s = scope();
    if (!s)
        return;
    _stateSubscriptions
        << connect(&s->read(playerErrorProvider), &PlayerErrorNotifier::stateChanged, this,
                   &PlayerPageViewModel::refresh)
        << connect(&s->read(playbackStateProvider), &PlaybackStateNotifier::stateChanged, this,
                   &PlayerPageViewModel::refresh)
        << connect(&s->read(playerTrackProvider), &PlayerTrackNotifier::stateChanged, this,
                   &PlayerPageViewModel::refresh)
        << connect(&s->read(playerSessionProvider), &PlayerSessionNotifier::stateChanged, this,
                   &PlayerPageViewModel::refresh)
        << connect(&s->read(playerControlsProvider), &PlayerControlsNotifier::stateChanged, this,
                   &PlayerPageViewModel::refresh)
        << connect(&s->read(playerUiStateProvider), &PlayerUiStateNotifier::stateChanged, this,
                   &PlayerPageViewModel::refresh)
        << connect(&s->read(fullscreenStateProvider), &FullscreenNotifier::stateChanged, this,
                   &PlayerPageViewModel::refresh)
        // The loading backdrop follows the backdrops setting.
        << connect(&s->read(enableBackdropsProvider), &EnableBackdropsNotifier::stateChanged, this,
                   &PlayerPageViewModel::refresh)
        // The title follows the logo setting.
        << connect(&s->read(displaySettingsProvider), &NotifierBase::stateChanged, this,
                   &PlayerPageViewModel::refresh);
}

// Rebuilds the whole snapshot from the providers and the assembly, whichever of them changed, then
// compares it with the last one. The frequently changing position values live in Progress, apart
// from View, so a moving position emits progressChanged without stateChanged. With no assembly
// both stay at their defaults, which is how the page is cleared after leaving.
void PlayerPageViewModel::refresh() {
    ProviderScope* s = scope();
    View next;
    Progress progress;
    if (s && !_remoteOnly && _controllers) {
        const PlayerErrorState error = s->read(playerErrorProvider).state();
        const PlaybackState playback = s->read(playbackStateProvider).state();
        const PlayerTrackState tracks = s->read(playerTrackProvider).state();
        const PlayerSessionState session = s->read(playerSessionProvider).state();
        const PlayerPageRequest& request = _controllers->request();
        // The session's item takes precedence; the one that came with the request fills in until
        // the session has cached its own.
        const std::optional<domain::MediaItem>& item =
            session.cachedMediaItem ? session.cachedMediaItem : request.mediaItem;
        // A local file is known by its path; a server item once it is loaded.
        const bool itemKnown = item.has_value() || request.record.localFilePath.has_value();
        next.errorText = error.initErrorText();
        next.errorType = error.typeName();
        next.errorLook = player_page_rules::errorOverlayLook(error.type);
        next.initialized = error.isInitialized;
        next.layer =
            player_page_rules::chooseLayer(false, error.hasError(), error.isInitialized, itemKnown);
        next.playing = playback.isPlaying;
        next.showBufferingUI = playback.showBufferingUI;
        PlayerBufferInfoController* buffer = _controllers->bufferInfoController();
        // Only the boxes show it: not worth composing on every position.
        if (buffer && playback.showBufferingUI) {
            const AppLocalizations l10n(s->read(localeProvider).interfaceLocaleCode());
            next.bufferingText = buffer->buildBufferInfoText(l10n);
        }
        next.fit = player_page_rules::fitFor(playback.displayMode);
        const domain::SubtitleViewConfig& config = tracks.subtitleViewConfig;
        next.subtitleVisible = config.visible;
        next.subtitleFontSize = config.style.fontSize.value_or(24);
        // Missing colours fall back to opaque white for the text and to a fully transparent
        // background: 0xFFFFFFFF gives "#ffffffff" and 0 gives "#00000000".
        next.subtitleColor = argbText(config.style.color.value_or(0xFFFFFFFF));
        next.subtitleBackground = argbText(config.style.backgroundColor.value_or(0));
        next.subtitleLineHeight = config.style.lineHeight.value_or(1.0);
        next.subtitleLook = player_page_rules::subtitleLineLook(config.style.shadows);
        // The configuration's own padding stays zero: the line sits in the
        // padding the service handed to the video view for this media area.
        next.subtitlePadding = _subtitlePadding;
        if (item)
            next.episodeLabel =
                player_page_rules::episodeLabel(item->parentIndexNumber, item->indexNumber);
        next.controlsVisible = s->read(playerControlsProvider).showControls();
        next.pointerVisible = s->read(playerControlsProvider).state().isCursorVisible;
        next.fullscreen = s->read(fullscreenStateProvider).isFullscreen();
        next.seeking = s->read(playerUiStateProvider).isSeeking();
        next.hovering = playback.isHovering;
        // Microseconds become milliseconds with the fraction kept: 2500500 µs gives 2500.5. Since
        // a real position starts at 0, -1.0 stands for no hover position, matching the negative
        // value hoverAt() takes.
        next.hoverPosition =
            playback.hoverPosition ? double(playback.hoverPosition->count()) / 1000.0 : -1.0;
        next.playbackSpeed = playback.playbackSpeed;
        // A file of this machine is known by its name; a server item by its
        // name and series.
        if (request.record.localFilePath) {
            next.titleItem.insert(QStringLiteral("Name"),
                                  player_page_rules::localFileTitle(*request.record.localFilePath));
        } else if (item) {
            next.titleItem = player_page_rules::titleItem(*item);
        }
        next.showLogoAsTitle = s->read(displaySettingsProvider).valueOrDefault().showLogoAsTitle;
        const PlayerExitSequence* sequence = exit() ? &exit()->sequence() : nullptr;
        // While the exit sequence has a settling target, that target is shown in place of the
        // playback position. For example, with a target of 90000000 µs the page shows 90000.0 ms
        // whatever the engine reports meanwhile.
        const std::optional<std::chrono::microseconds> target =
            sequence ? sequence->settlingTarget() : std::nullopt;
        progress.position = double(target.value_or(playback.position).count()) / 1000.0;
        progress.duration = double(playback.duration.count()) / 1000.0;
        progress.bufferedPosition = double(playback.bufferedPosition.count()) / 1000.0;
        progress.strmOrRemote =
            tracks.currentMediaSource && tracks.currentMediaSource->isStrmOrRemote();
        // The speed text is composed for strm or remote sources alone; for others it stays at its
        // default, so a changing cache speed does not cause progressChanged there.
        if (progress.strmOrRemote)
            progress.cacheSpeed = PlayerBufferInfoController::formatSpeed(playback.cacheSpeed);
        const PlayerInitializationHelper* opener = _controllers->initializationHelper();
        // Counts as local while there is no initialization helper to ask.
        progress.localPlayback = !opener || opener->isLocalMediaPlayback();
        if (tracks.currentMediaSource)
            next.audioTrackCount = int(tracks.currentMediaSource->audioStreams.size());
        next.selectedAudioIndex = tracks.selectedAudioIndex;
        next.selectedSubtitleIndex = tracks.selectedSubtitleIndex;
        if (PlayerEpisodeNavigator* navigator = _controllers->episodeNavigator()) {
            const int at = navigator->currentIndex();
            const auto& episodes = navigator->episodes();
            // Guards both ends of the list. With 10 episodes, index 3 offers the one at 4, while
            // index 9 has no follower because 10 < 10 fails. A negative index is refused too;
            // without that check -1 would offer the first episode as the next.
            if (at >= 0 && at + 1 < episodes.size()) {
                const domain::Episode& following = episodes.at(at + 1);
                next.hasNextEpisode = true;
                next.nextEpisodeName = following.name;
                next.nextEpisodeNumber = int(following.indexNumber);
            }
        }
        // The loading page shows the item's backdrop as soon as the item's
        // own request has answered, before the playback information.
        const PlayerInitializationHelper* helper = _controllers->initializationHelper();
        // Reads as (item || !helper) ? item : requestedItem(). The helper's item is a stopgap for
        // the backdrop alone; the title and the episode label still wait for the item itself.
        const std::optional<domain::MediaItem>& backdropItem =
            item || !helper ? item : helper->requestedItem();
        if (const std::optional<player_page_rules::BackdropImage> image =
                player_page_rules::backdropImage(s->read(enableBackdropsProvider).isEnabled(),
                                                 backdropItem)) {
            next.backdropUrl = _controllers->context().api().getOptimizedImageUrl(
                image->itemId, image->tag, QStringLiteral("Backdrop"));
        }
    } else if (_remoteOnly) {
        next.layer = player_page_rules::PageLayer::remoteOnly;
    }
    // Signalled on its own and before the view is stored, so a handler of progressChanged that
    // reads view values still sees the previous ones.
    if (!(progress == _progress)) {
        _progress = std::move(progress);
        Q_EMIT progressChanged();
    }
    if (next == _view)
        return;
    _view = std::move(next);
    // The router learns the pointer's visibility before stateChanged goes out, so handlers of that
    // signal find both in step.
    if (_keys)
        _keys->setPointerVisible(_view.pointerVisible);
    Q_EMIT stateChanged();
}

// Moves the subtitle subscription to the current engine. It has to be called after _controllers
// changes: begin() calls it for a new engine, and finishLeaving() calls it with none, which
// empties the line on screen.
void PlayerPageViewModel::watchSubtitleText() {
    disconnect(_subtitleSubscription);
    PlayerEngine* engine = _controllers ? _controllers->engine() : nullptr;
    // The text is taken over by hand first, because a line the engine set before this connection
    // would otherwise show only at its next change.
    const QString text = engine ? engine->subtitleText() : QString();
    if (text != _subtitleText) {
        _subtitleText = text;
        Q_EMIT subtitleTextChanged();
    }
    if (!engine)
        return;
    _subtitleSubscription =
        connect(engine, &PlayerEngine::subtitleTextChanged, this, [this](const QString& line) {
            if (_subtitleText == line)
                return;
            _subtitleText = line;
            Q_EMIT subtitleTextChanged();
        });
}

// Sends the item to the selected cast session and returns true if that replaces playback here;
// begin() then builds no assembly. It returns false, and playback goes on locally, when there is
// no scope, nothing is casting, the session has no id, or the request is itself marked as remotely
// played.
bool PlayerPageViewModel::playOnDevice(const PlayerPageRequest& request) {
    ProviderScope* s = scope();
    if (!s || request.record.isRemotePlayed)
        return false;
    const PlayOnDeviceState cast = s->read(playOnDeviceProvider).state();
    if (!cast.isCasting || !cast.selectedSession || !cast.selectedSession->id)
        return false;
    const QString sessionId = *cast.selectedSession->id;
    const QString device = cast.selectedSession->deviceName.value_or(QString());
    const QString itemId = request.record.itemId;
    const std::optional<qint64> ticks = request.record.startPositionTicks;
    AppLogger::player().info(QStringLiteral("打开播放器: itemId=") + itemId);
    AppLogger::player().info(QStringLiteral("[PlayOnDevice] 远程播放: itemId=") + itemId +
                             QStringLiteral(" → ") + device + QStringLiteral(", ticks=") +
                             (ticks ? QString::number(*ticks) : QStringLiteral("null")));
    // Set before refresh(), which picks the remoteOnly layer by it. The count is taken back in the
    // destructor, so the flag and the count must be changed together.
    _remoteOnly = true;
    PlayerPageAssembly::countPageWithoutControllers(1);
    refresh();
    std::shared_ptr<EmbyApi> api = s->readShared(embyApiProvider);
    const QString locale = s->read(localeProvider).interfaceLocaleCode();
    // The page waits for the command's outcome: a success says where the
    // item went, a failure says why it did not; either way the page closes.
    fireAndForget(
        [](QPointer<PlayerPageViewModel> self, std::shared_ptr<EmbyApi> client, QString session,
           QString id, std::optional<qint64> start, QString name,
           QString localeCode) -> QCoro::Task<> {
            const AppLocalizations l10n(localeCode);
            std::optional<QString> failure;
            try {
                auto sending = client->sendPlayCommand(session, {id}, start);
                co_await std::move(sending);
                AppLogger::player().info(QStringLiteral("[PlayOnDevice] POST /Playing 成功 (204)"));
            } catch (const std::exception& error) {
                AppLogger::player().error(
                    QStringLiteral("[PlayOnDevice] POST /Playing 失败: ") + error.what(), error);
                failure = localizeError(l10n, error);
            }
            // The page can be destroyed while the command is under way. The QPointer is then null,
            // and neither a toast nor a close request follows.
            if (!self)
                co_return;
            if (failure)
                ToastQueue::instance().showError(*failure);
            else
                ToastQueue::instance().showSuccess(l10n.playOnDeviceSentTo(name));
            Q_EMIT self->closeRequested();
        }(this, std::move(api), sessionId, itemId, ticks, device, locale),
        AppLogger::player(), QStringLiteral("[PlayOnDevice] POST /Playing 失败"));
    return true;
}

// Starts a playback for the request. The order matters: state subscriptions first, then the cast
// check, then the assembly with its connections, and start() last, when everything that listens is
// in place. Without a scope it returns before _begun is set, so a later record can try again.
void PlayerPageViewModel::begin(PlayerPageRequest request) {
    ProviderScope* s = scope();
    if (!s) {
        AppLogger::player().warning(QStringLiteral("播放器页面没有可用的应用作用域"));
        return;
    }
    _begun = true;
    listenToStates();
    if (playOnDevice(request))
        return;
    PlayerPageAssembly::Options options;
    options.playerWindow = PlayerLauncher::isPlayerProcess();
    options.makeEngine = engineFactory();
    options.waitForVideoOutput = waitForVideoOutput();
    options.videoOutputWait = kVideoOutputWait;
    // The callbacks below hold this guarded pointer and test it, so a call arriving after the page
    // is gone does nothing.
    const QPointer<PlayerPageViewModel> self(this);
    options.replaceWithEpisode = [self](PlayerPageRequest next) {
        if (self)
            self->replaceWith(std::move(next));
    };
    options.closePage = [self] {
        if (self)
            Q_EMIT self->closeRequested();
    };
    options.remoteStop = [self] {
        if (self)
            self->release();
    };
    options.showErrorToast = [](QString text) { ToastQueue::instance().showError(text); };
    options.showWarningToast = [](QString text) { ToastQueue::instance().showWarning(text); };
    // Asked at the moment of use, so the assembly gets the height of the latest layoutPassed(), or
    // no value when no layout has passed yet.
    options.mediaHeight = [self]() -> std::optional<double> {
        return self ? self->_mediaHeight : std::nullopt;
    };
    options.setSubtitlePadding = [self](domain::SubtitlePadding padding) {
        // An unchanged padding is dropped here, which spares a full rebuild of the snapshot each
        // time the subtitle style is applied again.
        if (!self || self->_subtitlePadding == padding)
            return;
        self->_subtitlePadding = padding;
        self->refresh();
    };
    options.showSuccessToast = [](QString text) { ToastQueue::instance().showSuccess(text); };
    options.showToast = [](QString message, QString secondary) {
        ToastEntry entry;
        entry.message = std::move(message);
        entry.secondaryText = std::move(secondary);
        entry.icon = QStringLiteral("info");
        ToastQueue::instance().show(std::move(entry));
    };
    // Follows the test override when one is set, otherwise the process check.
    options.ownWindow = inPlayerWindow();
    options.resizeWindow = windowForTesting().resize;
    // Both helpers are made once and used again by later assemblies. The assembly gets bare
    // pointers while the view model keeps ownership, so they must outlive it; the destructor
    // deletes the assembly in its body, before these members go.
    if (!_clipboard)
        _clipboard = std::make_unique<GuiClipboardService>();
    if (!_folderPicker)
        _folderPicker = std::make_unique<QuickFolderPicker>(qmlEngine(this));
    options.clipboard = _clipboard.get();
    options.folderPicker = _folderPicker.get();
    options.isTvMode = [] { return ResponsiveUtils::isTVMode(); };
    options.servedByPage = true;
    auto* controllers = new PlayerPageAssembly(*s, std::move(request), std::move(options), this);
    _controllers = controllers;
    // Connected before start(), so nothing the start itself raises is missed. left is what brings
    // an orderly exit to finishLeaving().
    connect(controllers, &PlayerPageAssembly::rebuildRequested, this,
            &PlayerPageViewModel::refresh);
    connect(controllers, &PlayerPageAssembly::leaveRequested, this, &PlayerPageViewModel::release);
    connect(controllers, &PlayerPageAssembly::left, this, &PlayerPageViewModel::finishLeaving);
    if (PlayerInitializationHelper* helper = controllers->initializationHelper())
        connect(helper, &PlayerInitializationHelper::requestedItemChanged, this,
                &PlayerPageViewModel::refresh);
    if (_keys)
        _keys->setShortcuts(controllers->shortcutHandler());
    // The app-wide hook hands the media keys to this playback.
    AppShortcutManager::instance().setMediaKeyHandler(this, [self](int key) {
        PlayerShortcutHandler* handler =
            self && self->_controllers ? self->_controllers->shortcutHandler() : nullptr;
        if (handler)
            handler->handleMediaKey(key);
    });
    // The video item may have reported before this assembly existed; the remembered flag passes
    // that on to it now.
    if (_videoOutputReady)
        controllers->setVideoOutputReady();
    // The scene learns of the new engine, its current subtitle line and its video size before
    // start() is called, and refresh() has already replaced the old snapshot by then.
    Q_EMIT engineChanged();
    watchSubtitleText();
    watchVideoSize();
    refresh();
    controllers->start();
}

// Remembers the report for an assembly built later and signals just the first one, but passes each
// call on to the present assembly. replaceWith() and openLocalFile() reset the flag when they drop
// a playback.
void PlayerPageViewModel::setVideoOutputReady() {
    if (!_videoOutputReady) {
        _videoOutputReady = true;
        Q_EMIT videoOutputReadyChanged();
    }
    if (_controllers)
        _controllers->setVideoOutputReady();
}

void PlayerPageViewModel::firstFrameDrawn() {
    if (_controllers)
        _controllers->onFirstFrameDrawn();
}

void PlayerPageViewModel::replaceWith(PlayerPageRequest request) {
    // The old playback has left (its stop sent, its engine released).
    if (_controllers)
        _controllers->deleteLater();
    _controllers = nullptr;
    // The next engine draws once the video item has made its context for it.
    _videoOutputReady = false;
    Q_EMIT videoOutputReadyChanged();
    // At this point engine() is null, so the scene can let go of the old engine before begin()
    // announces the next.
    Q_EMIT engineChanged();
    // The page may have been asked to close during the change of episode; starting another
    // playback then would leave it running behind a closing page.
    if (_released)
        return;
    begin(std::move(request));
}

// Opens a file directly, without a launch record, in place of a playback that may be present. The
// path is used as the item id as well, just as requestFromRecord() does for a record without an
// id.
void PlayerPageViewModel::openLocalFile(const QString& path) {
    if (_controllers) {
        _controllers->deleteLater();
        _controllers = nullptr;
        _videoOutputReady = false;
        Q_EMIT videoOutputReadyChanged();
    }
    PlayerPageRequest request;
    request.record.itemId = path;
    request.record.localFilePath = path;
    begin(std::move(request));
}

void PlayerPageViewModel::retry() {
    if (_controllers)
        fireAndForget(_controllers->retry(), AppLogger::player(), QStringLiteral("重试播放失败"));
}

void PlayerPageViewModel::togglePlayPause() {
    if (_controllers)
        _controllers->actions()->togglePlayPause();
}

void PlayerPageViewModel::pause() {
    if (_controllers)
        _controllers->actions()->pause();
}

// This getter and the ones like it return null until begin() has built an assembly and again once
// it has left. After replaceWith() they return the new assembly's objects, so a pointer should be
// fetched again and not kept across engineChanged.
QObject* PlayerPageViewModel::volumeController() const {
    return _controllers ? _controllers->volumeController() : nullptr;
}

QObject* PlayerPageViewModel::skipController() const {
    return _controllers ? _controllers->skipController() : nullptr;
}

QObject* PlayerPageViewModel::nextEpisodeController() const {
    return _controllers ? _controllers->nextEpisodeController() : nullptr;
}

QObject* PlayerPageViewModel::stillWatchingController() const {
    return _controllers ? _controllers->stillWatchingController() : nullptr;
}

// Two steps can be missing here, the assembly and its lifecycle manager; either one gives null.
QObject* PlayerPageViewModel::nextEpisodeCountdown() const {
    PlayerLifecycleManager* lifecycle = _controllers ? _controllers->lifecycleManager() : nullptr;
    return lifecycle ? lifecycle->nextEpisodePromptAnimation() : nullptr;
}

QObject* PlayerPageViewModel::stillWatchingCountdown() const {
    PlayerLifecycleManager* lifecycle = _controllers ? _controllers->lifecycleManager() : nullptr;
    return lifecycle ? lifecycle->stillWatchingPromptAnimation() : nullptr;
}

// First step of a drag on the progress bar, followed by previewPosition() for the moves and
// seekTo() for the final position.
void PlayerPageViewModel::beginSeek() {
    ProviderScope* s = scope();
    if (!s || !_controllers)
        return;
    // The comment density chart holds still at where the drag began (the
    // comment layer is a stand-in with comments off: nothing to clear).
    PlaybackStateNotifier& playback = s->read(playbackStateProvider);
    const PlaybackState& now = playback.state();
    // Has to be taken before the drag moves anything, since previewPosition() overwrites the very
    // position this fraction is computed from.
    playback.setFrozenPlayProgress(player_controls::fractionOf(now.position, now.duration));
    s->read(playerUiStateProvider).setSeeking(true);
    // Otherwise the controls could hide under the user's finger in the middle of the drag.
    if (PlayerControlsVisibilityController* controls = _controllers->controlsVisibility())
        controls->cancelHideTimer();
}

// Changes the shown position in the playback state without asking the engine to seek. Negative
// input is held at 0, and milliseconds become whole microseconds: 1500.25 gives 1500250, while -20
// gives 0.
void PlayerPageViewModel::previewPosition(double positionMs) {
    if (ProviderScope* s = scope(); s && _controllers)
        s->read(playbackStateProvider)
            .updatePosition(std::chrono::microseconds(qint64(std::max(0.0, positionMs) * 1000.0)));
}

void PlayerPageViewModel::seekTo(double positionMs) {
    if (!_controllers)
        return;
    _controllers->actions()->seekToMs(positionMs);
    if (PlayerControlsVisibilityController* controls = _controllers->controlsVisibility())
        controls->showControlsUI();
}

// A negative position means the pointer has left the bar: hovering ends and the last position
// stays stored. Otherwise 2500 ms is stored as 2500000 µs, which refresh() turns back into 2500.0.
void PlayerPageViewModel::hoverAt(double positionMs) {
    ProviderScope* s = scope();
    if (!s || !_controllers)
        return;
    PlaybackStateNotifier& playback = s->read(playbackStateProvider);
    if (positionMs < 0) {
        playback.setHovering(false);
        return;
    }
    // The position goes in before the hover flag, so the refresh caused by the flag already shows
    // the new place and not that of the previous hover.
    playback.setHoverPosition(std::chrono::microseconds(qint64(positionMs * 1000.0)));
    playback.setHovering(true);
}

void PlayerPageViewModel::showControls() {
    if (PlayerControlsVisibilityController* controls =
            _controllers ? _controllers->controlsVisibility() : nullptr)
        controls->showControlsUI();
}

void PlayerPageViewModel::tapScreen() {
    if (PlayerControlsVisibilityController* controls =
            _controllers ? _controllers->controlsVisibility() : nullptr)
        controls->onScreenTap();
}

void PlayerPageViewModel::pointerMoved(double x, double y, double width, double height) {
    // The scene reports the resting pointer again whenever something appears
    // under it (a prompt, the controls): that is no activity of the user.
    const QPointF at(x, y);
    if (_pointer == at)
        return;
    _pointer = at;
    if (PlayerControlsVisibilityController* controls =
            _controllers ? _controllers->controlsVisibility() : nullptr)
        controls->onMouseHover(QPointF(x, y), QSizeF(width, height));
}

// False while the page is in no window. The window's active focus item is judged by the router, so
// the answer agrees with its own view of where the focus is.
bool PlayerPageViewModel::focusRestsOnPage() const {
    const auto* page = qobject_cast<const QQuickItem*>(parent());
    const QQuickWindow* window = page ? page->window() : nullptr;
    return window &&
           PlayerInputRouter::focusOf(window->activeFocusItem(), page) == PlayerKeyFocus::page;
}

void PlayerPageViewModel::pointerActivity() {
    if (_controllers)
        _controllers->actions()->userActivity();
}

// Returns whether the router took the key, so the caller knows if it may pass it on. Before
// componentComplete() there is no router and the answer is false.
bool PlayerPageViewModel::keyPressed(int key, int modifiers, bool autoRepeat) {
    return _keys && _keys->handleFromPage(autoRepeat ? PlayerInputRouter::Phase::repeat
                                                     : PlayerInputRouter::Phase::press,
                                          key, modifiers);
}

bool PlayerPageViewModel::keyReleased(int key, int modifiers, bool autoRepeat) {
    // While a key is held, Qt can send auto-repeated releases between the repeated presses. Those
    // are refused here, so the router sees one release, when the key really comes up.
    return !autoRepeat && _keys &&
           _keys->handleFromPage(PlayerInputRouter::Phase::release, key, modifiers);
}

PlayerActions* PlayerPageViewModel::actions() const {
    return _controllers ? _controllers->actions() : nullptr;
}

PlayerPanelPresenter* PlayerPageViewModel::presenter() const {
    return _controllers ? _controllers->panelPresenter() : nullptr;
}

PlayerCastChooser* PlayerPageViewModel::castChooser() const {
    return _controllers ? _controllers->castChooser() : nullptr;
}

// Both the item id and the image tag are needed for the address; if either is empty, or no
// assembly exists to supply the API, the result is an empty string.
QString PlayerPageViewModel::logoAddress(const QString& itemId, const QString& tag) const {
    if (!_controllers || itemId.isEmpty() || tag.isEmpty())
        return QString();
    return _controllers->context().api().getOptimizedImageUrl(itemId, tag, QStringLiteral("Logo"));
}

ScreenshotController* PlayerPageViewModel::screenshots() const {
    return _controllers ? _controllers->screenshotController() : nullptr;
}

void PlayerPageViewModel::playNextEpisode() {
    if (PlayerNextEpisodeController* next =
            _controllers ? _controllers->nextEpisodeController() : nullptr)
        next->onJumpToNext();
}

void PlayerPageViewModel::cancelNextEpisode() {
    if (PlayerNextEpisodeController* next =
            _controllers ? _controllers->nextEpisodeController() : nullptr)
        next->onCancelPrompt();
}

void PlayerPageViewModel::showNextEpisodePrompt() {
    if (PlayerNextEpisodeController* next =
            _controllers ? _controllers->nextEpisodeController() : nullptr)
        next->displayPrompt();
}

void PlayerPageViewModel::continueWatching() {
    if (PlayerStillWatchingController* watching =
            _controllers ? _controllers->stillWatchingController() : nullptr)
        watching->onContinue();
}

void PlayerPageViewModel::stopWatching() {
    if (PlayerStillWatchingController* watching =
            _controllers ? _controllers->stillWatchingController() : nullptr)
        watching->onStop();
}

void PlayerPageViewModel::showStillWatchingPrompt() {
    if (PlayerStillWatchingController* watching =
            _controllers ? _controllers->stillWatchingController() : nullptr)
        watching->showPromptNow();
}

void PlayerPageViewModel::layoutPassed(double mediaHeight) {
    // Kept before the page has a playback too: the open's first style
    // upkeep places the line in the area laid out by then.
    _mediaHeight = mediaHeight;
    ProviderScope* s = scope();
    if (_released || !s || !_controllers)
        return;
    // A new height moves the subtitle line, so the service works through the current settings
    // again. A changed padding comes back through the setSubtitlePadding option in begin() and
    // leads to refresh().
    if (SubtitleService* subtitles = _controllers->subtitleService())
        subtitles->updateViewConfiguration(s->read(subtitleSettingsProvider).state());
}

QString PlayerPageViewModel::subtitleStyleColor() const {
    return argbText(_view.subtitleLook.styleColor);
}

QString PlayerPageViewModel::backdropLayer(int imageStatus) const {
    // Image.status: Null, Ready, Loading, Error.
    const player_page_rules::ImageLoad load = imageStatus == 1 ? player_page_rules::ImageLoad::ready
                                              : imageStatus == 3
                                                  ? player_page_rules::ImageLoad::failed
                                                  : player_page_rules::ImageLoad::loading;
    return player_page_rules::backdropLayerName(
        player_page_rules::backdropLayer(!_view.backdropUrl.isEmpty(), load));
}

int PlayerPageViewModel::backdropDecodeWidth(double screenWidth, double devicePixelRatio) const {
    return player_page_rules::backdropDecodeWidth(screenWidth, devicePixelRatio);
}

double PlayerPageViewModel::overlayScale(bool tv) const {
    return player_page_rules::overlayScale(tv);
}

// The rule takes its arguments in another order, with the width last. Since bool and double
// convert into each other silently, a mix-up here would still compile.
double PlayerPageViewModel::centerPlayDiameter(double width, bool mobile, bool tv) const {
    return player_page_rules::centerPlayButtonDiameter(mobile, tv, width);
}

// Derived from the button's diameter and not from the width directly, so the icon and its button
// change size together.
double PlayerPageViewModel::centerPlayIconSize(double width, bool mobile, bool tv) const {
    return player_page_rules::centerPlayIconSize(centerPlayDiameter(width, mobile, tv));
}

// Starts the leaving and may return before it is finished; released() marks its end. With no
// assembly, as on a page that only sent the item to a device, there is nothing to stop and
// released() comes at once.
void PlayerPageViewModel::release() {
    // Set before anything else, so that a replaceWith() arriving while the exit runs drops the old
    // assembly without starting a new playback.
    _released = true;
    if (!_controllers) {
        Q_EMIT released();
        return;
    }
    // One leaving however often it is asked (a remote Stop and Escape
    // together): the stop report, the engine released within its bounds,
    // then the page closes.
    if (PlayerPageExit* leaving = exit()) {
        fireAndForget(leaving->sequence().exitPlayer(), AppLogger::player(),
                      QStringLiteral("释放播放器失败"));
        return;
    }
    // Without a page exit there is no sequence to wait for, so the last step is taken directly.
    finishLeaving();
}

// Last step of the leaving, normally reached through the assembly's left signal. As that signal
// comes from the assembly itself, it is deleted later and not from within its own emission.
void PlayerPageViewModel::finishLeaving() {
    AppShortcutManager::instance().removeMediaKeyHandler(this);
    if (_controllers)
        _controllers->deleteLater();
    // Cleared before the calls below, which all read it: with no assembly the two watchers just
    // drop their subscriptions, the subtitle text becomes empty and refresh() returns the view to
    // its defaults. released() comes last, when the page is already in that state.
    _controllers = nullptr;
    watchSubtitleText();
    watchVideoSize();
    Q_EMIT engineChanged();
    refresh();
    Q_EMIT released();
}

// Ties the window's size to the current engine's video. Like watchSubtitleText() it drops the old
// subscription first and must be called again after _controllers changes.
void PlayerPageViewModel::watchVideoSize() {
    disconnect(_videoSizeSubscription);
    PlayerEngine* engine = _controllers ? _controllers->engine() : nullptr;
    if (!engine)
        return;
    const auto sizeTo = [this](int width, int height) {
        ProviderScope* s = scope();
        // Checked at each size report and not just on connecting, because the window service used
        // below belongs to the page exit, which is there only along with an assembly.
        if (!s || !exit())
            return;
        // Read at the time of the report, so a display mode changed since the engine was connected
        // is respected.
        const domain::PlayerDisplayMode mode = s->read(playbackStateProvider).state().displayMode;
        PlayerWindowService& window = exit()->window();
        _sizer.onVideoGeometryChanged(width, height, mode, window.isPlayerWindow(),
                                      ResponsiveUtils::isTVMode(),
                                      [&window](double w, double h) { window.resizeWindow(w, h); });
    };
    _videoSizeSubscription = connect(engine, &PlayerEngine::videoSizeChanged, this, sizeTo);
    // A size the engine already knows raises no new signal, so it is applied once by hand. A zero
    // width or height means no size is known yet, and the signal is awaited.
    if (engine->videoWidth() > 0 && engine->videoHeight() > 0)
        sizeTo(engine->videoWidth(), engine->videoHeight());
}

void PlayerPageViewModel::toggleFullscreen() {
    if (_controllers)
        _controllers->actions()->toggleFullscreen();
}

#include "moc_player_page_view_model.cpp"
