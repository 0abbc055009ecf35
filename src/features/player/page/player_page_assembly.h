#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>

#include <QCoro/QCoroTask>

#include "core/domain/subtitle_view_config.h"
#include "core/logging/app_logger.h"
#include "features/player/engine/player_engine.h"
#include "features/player/page/player_page_rules.h"
#include "features/player/page/player_page_host.h"

class ClipboardService;
class Clock;
class FolderPicker;
class PlayerActions;
class PlayerContext;
class PlayerExitSequence;
class PlayerPageExit;
class PlayerMprisService;
class PlayerPanelPresenter;
class PlayerCastChooser;
class PlayerShortcutHandler;
class ScreenshotController;
class PlayerControlsVisibilityController;
class PlayerDanmakuHelper;
class PlayerDrawerController;
class PlayerEpisodeNavigator;
class PlayerInitializationHelper;
class PlayerLifecycleManager;
class PlayerNextEpisodeController;
class PlayerProgressController;
class PlayerStillWatchingController;
class PlayerBrightnessController;
class PlayerBufferInfoController;
class PlayerSkipController;
class PlayerRemoteCommandController;
class PlayerVolumeController;
class PlayerStreamListenerManager;
class PlayerStreamReopener;
class PlayerTrackController;
class DanmuApiService;
class ProviderScope;
class SubtitleService;
struct EpisodeSwitch;

// Sets one of a player page's engine and controller fields, which are set
// exactly once: a second set is a programming error and throws
// std::logic_error. `record` (when given) is told the field's name.
template <typename T>
void setPageFieldOnce(T*& field, T* value, const char* name,
                      const std::function<void(const char*)>& record) {
    if (field)
        throw std::logic_error(std::string("player page field set twice: ") + name);
    field = value;
    if (record)
        record(name);
}

// One playback of the player page, assembled: the engine and every
// controller, created in the page's order and wired to each other and to the
// app-wide player states in this one place. First the one action set that
// keys, buttons, media keys, remote commands and the desktop's media
// controls share; then the screenshots, the lifecycle manager, volume and
// brightness, controls visibility, drawer, comment helper (a stand-in with
// comments off), next-episode and still-watching controllers, episode
// navigator, shortcut handler, progress reporter, subtitle service, remote
// commands, track controller, panels, buffer information, skip prompts, the
// engine-event wiring and the initialisation helper that opens the item;
// last the leaving sequence and the media-player service. Every controller
// asks the same lifetime guard before its late steps.
//
// It carries the page's episode switch (leave, then hand the next episode's
// request to the owner) and its leaving (one stop report, the controllers
// disposed, the engine released). What it needs of the page it asks through
// its signals; unservedNeeds() names any that nothing serves.
class PlayerPageAssembly : public QObject, private LogMixin {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    struct Options {
        // The page's engine; the libmpv engine when unset.
        std::function<std::unique_ptr<PlayerEngine>()> makeEngine;
        // The scope's clock when unset.
        Clock* clock = nullptr;
        // A player window started with a launch record: full screen is its state.
        bool playerWindow = false;
        // The page is replaced by a page for this request (an episode switch).
        std::function<void(PlayerPageRequest)> replaceWithEpisode;
        // The page's route is popped.
        std::function<void()> closePage;
        // A remote Stop; unset: the controllers leave, then the page closes.
        std::function<void()> remoteStop;
        std::function<void(QString)> showErrorToast;
        std::function<void(QString)> showWarningToast;
        std::function<void(QString)> showSuccessToast;
        // A plain toast with an optional second line (remote messages).
        std::function<void(QString message, QString secondary)> showToast;
        std::function<bool()> isMounted;
        // The height of the page's media area in logical pixels (none before
        // its first layout), and where the subtitle line's padding goes.
        std::function<std::optional<double>()> mediaHeight;
        std::function<void(domain::SubtitlePadding)> setSubtitlePadding;
        // The open waits until the page's video item draws (an open before
        // its render context exists shows no picture), at most this long.
        bool waitForVideoOutput = false;
        std::chrono::milliseconds videoOutputWait{5000};
        // Told the name of each engine and controller field as it is set,
        // in order (a test's recording seam).
        std::function<void(const char* field)> recordField;
        // The leaving sequence's window: a player window of its own, and the
        // resize it asks for (the window service's when unset).
        bool ownWindow = false;
        std::function<void(double, double)> resizeWindow;
        // Where screenshots are copied and saved (none: those two fail
        // with their toast).
        ClipboardService* clipboard = nullptr;
        FolderPicker* folderPicker = nullptr;
        // Whether the layout is the TV one (the drawer instead of popups).
        std::function<bool()> isTvMode;
        // A page serves this playback: in a debug build an unserved need
        // stops the program (a playback of a test may leave some unserved).
        bool servedByPage = false;
    };

    PlayerPageAssembly(ProviderScope& scope, PlayerPageRequest request, Options options,
                       QObject* parent = nullptr);
    ~PlayerPageAssembly() override;

    // The page's start: the states reset, then the open (after this returns).
    void start();
    // The open again, from the error state.
    QCoro::Task<> retry();
    // Leaving: the stop report (none when one was sent already), the
    // controllers disposed, the engine released. Once.
    QCoro::Task<> leave();
    // The page's video item draws: a waiting open goes on.
    void setVideoOutputReady();
    // The first frame of this playback is on screen: the time from the
    // start of the playback to it is logged, once.
    void onFirstFrameDrawn();
    bool isVideoOutputReady() const { return _videoOutputReady; }

    // Back, Stop, a remote Stop: the page leaves (its own leaving when it
    // listens to leaveRequested).
    void requestLeave();

    static int openPlayerCount();
    // A page without controllers (sent to another device) counts too.
    static void countPageWithoutControllers(int delta);

    PlayerEngine* engine() const { return _engine.get(); }
    const PlayerPageRequest& request() const { return _request; }
    PlayerContext& context() const { return *_context; }
    PlayerLifecycleManager* lifecycleManager() const { return _lifecycle; }
    PlayerControlsVisibilityController* controlsVisibility() const { return _controls; }
    PlayerDrawerController* drawerController() const { return _drawer; }
    PlayerNextEpisodeController* nextEpisodeController() const { return _nextEpisode; }
    PlayerStillWatchingController* stillWatchingController() const { return _stillWatching; }
    PlayerEpisodeNavigator* episodeNavigator() const { return _navigator; }
    PlayerProgressController* progressController() const { return _progress; }
    SubtitleService* subtitleService() const { return _subtitles; }
    PlayerTrackController* trackController() const { return _tracks; }
    PlayerInitializationHelper* initializationHelper() const { return _helper; }
    PlayerVolumeController* volumeController() const { return _volume; }
    PlayerBrightnessController* brightnessController() const { return _brightness; }
    PlayerBufferInfoController* bufferInfoController() const { return _bufferInfo; }
    PlayerSkipController* skipController() const { return _skip; }
    PlayerRemoteCommandController* remoteCommandController() const { return _remote; }
    PlayerStreamReopener* streamReopener() const { return _reopener; }
    PlayerPageExit* pageExit() const { return _exit; }
    PlayerExitSequence* exitSequence() const;
    PlayerPanelPresenter* panelPresenter() const { return _presenter; }
    ScreenshotController* screenshotController() const { return _screenshots; }
    PlayerShortcutHandler* shortcutHandler() const { return _shortcuts; }
    PlayerActions* actions() const { return _actions; }
    PlayerCastChooser* castChooser() const { return _cast; }
    // The desktop's media-player service while the page is open (none
    // without a session bus).
    PlayerMprisService* mediaService() const { return _mpris; }
    PlayerDanmakuHelper* danmakuHelper() const { return _danmaku.get(); }
    ProviderScope& scope() const { return _scope; }
    // What the assembly needs of its page (signals, callbacks) that nothing
    // serves: empty once the page is wired. A debug build warns of each.
    QStringList unservedNeeds() const;
    bool isDisposed() const { return _disposed; }
    // The skip buttons' lengths (from the settings; 30 and 10 when they do
    // not parse) and the long-press speed.
    int skipForwardSeconds() const { return _skipForwardSeconds; }
    int skipBackSeconds() const { return _skipBackSeconds; }
    double longPressSpeed() const { return _longPressSpeed; }
    static constexpr int kDefaultSkipForward = 30;
    static constexpr int kDefaultSkipBack = 10;
    bool isReplacedByEpisode() const { return _replacedByEpisode; }
    // This playback's stop report has gone out (an episode switch sent it).
    bool stopSent() const { return _stopSent; }
    Clock& clock() const { return _clock; }

Q_SIGNALS:
    // The engine has been released (after leave()).
    void released();
    // A controller changed what the page shows: at most one per 100 ms.
    void rebuildRequested();
    void videoOutputArrived();
    // The leaving sequence has left: the page closes.
    void left();
    // The page is asked to leave (Back, Stop, the remote Stop).
    void leaveRequested();

private:
    bool alive() const;
    bool mounted() const;
    bool isVideoMediaType() const;
    void wireEngine();
    void onTracksChanged(const QVariantList& tracks);
    void onSkipPosition(Duration position);
    void switchEpisode(EpisodeSwitch next);
    QCoro::Task<> switchTo(EpisodeSwitch next);
    QCoro::Task<> stopForSwitch();
    QCoro::Task<> startPlayback();
    void disposeControllers();
    // The still-watching prompt is wanted: its setting is on and the item
    // is a video (by its type, or by a video track among `tracks`).
    bool wantsStillWatching(const QVariantList& tracks) const;
    void onPlaybackBehaviorChanged();
    void startMediaService();
    void updateMediaState();
    void onControllerChanged();
    // A STRM or remote source: the cache speed is polled all along.
    void startContinuousSpeedPollingIfNeeded();
    // Sets an engine or controller field once; a second set is a programming error.
    template <typename T>
    void setOnce(T*& field, T* value, const char* name);

    ProviderScope& _scope;
    PlayerPageRequest _request;
    Options _options;
    Clock& _clock;
    std::shared_ptr<PlayerContext> _context;
    std::stop_source _cancel;
    std::unique_ptr<PlayerEngine> _engine;
    std::shared_ptr<DanmuApiService> _danmakuSources;
    std::unique_ptr<PlayerDanmakuHelper> _danmaku;
    std::unique_ptr<PlayerStreamListenerManager> _listeners;
    // Children of this object: they live as long as it does.
    PlayerLifecycleManager* _lifecycle = nullptr;
    PlayerControlsVisibilityController* _controls = nullptr;
    PlayerDrawerController* _drawer = nullptr;
    PlayerNextEpisodeController* _nextEpisode = nullptr;
    PlayerStillWatchingController* _stillWatching = nullptr;
    PlayerEpisodeNavigator* _navigator = nullptr;
    PlayerProgressController* _progress = nullptr;
    SubtitleService* _subtitles = nullptr;
    PlayerTrackController* _tracks = nullptr;
    PlayerInitializationHelper* _helper = nullptr;
    PlayerVolumeController* _volume = nullptr;
    PlayerBrightnessController* _brightness = nullptr;
    PlayerBufferInfoController* _bufferInfo = nullptr;
    PlayerSkipController* _skip = nullptr;
    PlayerRemoteCommandController* _remote = nullptr;
    PlayerStreamReopener* _reopener = nullptr;
    PlayerPageExit* _exit = nullptr;
    PlayerPanelPresenter* _presenter = nullptr;
    ScreenshotController* _screenshots = nullptr;
    PlayerShortcutHandler* _shortcuts = nullptr;
    PlayerActions* _actions = nullptr;
    PlayerCastChooser* _cast = nullptr;
    PlayerMprisService* _mpris = nullptr;
    player_page_rules::RebuildThrottle _rebuildThrottle;
    bool _videoOutputReady = false;
    int _skipForwardSeconds = kDefaultSkipForward;
    int _skipBackSeconds = kDefaultSkipBack;
    double _longPressSpeed = 2.0;
    // When the skip logic last took a position (microseconds since the epoch).
    std::optional<qint64> _lastSkipUpdateUs;
    bool _disposed = false;
    bool _leaving = false;
    bool _left = false;
    bool _replacedByEpisode = false;
    bool _counted = false;
    // The stop report of this playback has been sent (by an episode switch).
    bool _stopSent = false;
};
