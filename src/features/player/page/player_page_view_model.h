#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "features/player/engine/mpv_controller.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/page/player_page_rules.h"
#include "features/player/page/player_page_host.h"
#include "features/player/page/player_window_sizer.h"

class GuiClipboardService;
class PlayerActions;
class PlayerCastChooser;
class PlayerInputRouter;
class PlayerPanelPresenter;
class ScreenshotController;
class PlayerPageExit;
class QuickFolderPicker;
class ProviderScope;

// The player page's C++ side. It opens what the page was given (the launch
// record of a player window, or an in-app request waiting under its
// "pageRequestId") through PlayerPageAssembly, or sends it to the
// selected device when play-on-device is casting; hands the engine to the
// video item and opens the media only once that item draws (an open before
// the render context exists shows no picture); and decides what the page
// shows: the layer, the picture's fit, the error overlay's look, the
// buffering text, the subtitle line and the season and episode label. The
// QML page only binds these and lays them out.
class PlayerPageViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The launch record (or the in-app request's map) the page was opened with.
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY recordChanged)
    // The page's engine; none before an open, after the release and when remote only.
    Q_PROPERTY(MpvController* engine READ engine NOTIFY engineChanged)
    // The item playing now (an episode switch changes it).
    Q_PROPERTY(QString itemId READ itemId NOTIFY engineChanged)
    // "remoteOnly", "error", "player" or "loading".
    Q_PROPERTY(QString layer READ layer NOTIFY stateChanged)
    Q_PROPERTY(bool remoteOnly READ remoteOnly NOTIFY stateChanged)
    // The open's error text, empty without one; its kind ("network", "source" ...).
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString errorType READ errorType NOTIFY stateChanged)
    // The error overlay: its icon, its title's message key, and whether it offers a retry.
    Q_PROPERTY(QString errorIcon READ errorIcon NOTIFY stateChanged)
    Q_PROPERTY(QString errorTitleKey READ errorTitleKey NOTIFY stateChanged)
    Q_PROPERTY(bool errorShowsRetry READ errorShowsRetry NOTIFY stateChanged)
    // The page is ready (the first frame plays, or the wait for it is over).
    Q_PROPERTY(bool initialized READ initialized NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    // The buffering box shows (after a while of buffering), with its text.
    Q_PROPERTY(bool showBufferingUI READ showBufferingUI NOTIFY stateChanged)
    Q_PROPERTY(QString bufferingText READ bufferingText NOTIFY stateChanged)
    // "contain", "cover" or "fill", from the display mode.
    Q_PROPERTY(QString videoFit READ videoFit NOTIFY stateChanged)
    // The text subtitle overlay: the engine's current line ("sub-text") and its style.
    Q_PROPERTY(bool subtitleVisible READ subtitleVisible NOTIFY stateChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(double subtitleFontSize READ subtitleFontSize NOTIFY stateChanged)
    Q_PROPERTY(QString subtitleColor READ subtitleColor NOTIFY stateChanged)
    Q_PROPERTY(QString subtitleBackground READ subtitleBackground NOTIFY stateChanged)
    // The line's height as a multiple of the font's, and its one text
    // style: Text.style's value and its colour.
    Q_PROPERTY(double subtitleLineHeight READ subtitleLineHeight NOTIFY stateChanged)
    Q_PROPERTY(int subtitleTextStyle READ subtitleTextStyle NOTIFY stateChanged)
    Q_PROPERTY(QString subtitleStyleColor READ subtitleStyleColor NOTIFY stateChanged)
    // Where the line sits in the media area (the padding the subtitle
    // service last handed over).
    Q_PROPERTY(double subtitleLeftPadding READ subtitleLeftPadding NOTIFY stateChanged)
    Q_PROPERTY(double subtitleRightPadding READ subtitleRightPadding NOTIFY stateChanged)
    Q_PROPERTY(double subtitleBottomPadding READ subtitleBottomPadding NOTIFY stateChanged)
    // "S1:E3", or empty (a movie).
    Q_PROPERTY(QString episodeLabel READ episodeLabel NOTIFY stateChanged)
    // The loading backdrop's picture; empty when there is none to show.
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY stateChanged)
    // The media is open (or is opening): the page waits no longer for its video output.
    Q_PROPERTY(bool videoOutputReady READ videoOutputReady NOTIFY videoOutputReadyChanged)
    // The controls' state: shown or hidden (the visibility controller's), a
    // seek under way, the hover over the progress bar (ms), the speed.
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY stateChanged)
    // The mouse pointer over the video: hidden with the controls.
    Q_PROPERTY(bool pointerVisible READ pointerVisible NOTIFY stateChanged)
    Q_PROPERTY(bool seeking READ seeking NOTIFY stateChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY stateChanged)
    Q_PROPERTY(double hoverPosition READ hoverPosition NOTIFY stateChanged)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed NOTIFY stateChanged)
    // The top bar's item: Name and SeriesName (the file's name for a local
    // file), and the fields its logo is chosen from (Id, ImageTags with the
    // three logo kinds, ParentLogoImageTag, ParentLogoItemId).
    Q_PROPERTY(QVariantMap titleItem READ titleItem NOTIFY stateChanged)
    // The display setting: the title is the item's logo when it has one.
    Q_PROPERTY(bool showLogoAsTitle READ showLogoAsTitle NOTIFY stateChanged)
    // The progress bar, from the playback state (its position arrives
    // throttled, and a drag's preview or a seek's target replaces it): times
    // in ms, the cache speed text, whether the source is a STRM or remote
    // one (the speed shows) and whether the stream is a local file (a seek
    // of any other settles in orange).
    Q_PROPERTY(double position READ position NOTIFY progressChanged)
    Q_PROPERTY(double duration READ duration NOTIFY progressChanged)
    Q_PROPERTY(double bufferedPosition READ bufferedPosition NOTIFY progressChanged)
    Q_PROPERTY(QString cacheSpeed READ cacheSpeed NOTIFY progressChanged)
    Q_PROPERTY(bool strmOrRemote READ strmOrRemote NOTIFY progressChanged)
    Q_PROPERTY(bool localPlayback READ localPlayback NOTIFY progressChanged)
    // The button row's inputs from the tracks and the series list.
    Q_PROPERTY(bool hasNextEpisode READ hasNextEpisode NOTIFY stateChanged)
    Q_PROPERTY(int audioTrackCount READ audioTrackCount NOTIFY stateChanged)
    Q_PROPERTY(int selectedAudioIndex READ selectedAudioIndex NOTIFY stateChanged)
    Q_PROPERTY(int selectedSubtitleIndex READ selectedSubtitleIndex NOTIFY stateChanged)
    // The next episode the prompt offers: its name and number (-1 unknown).
    Q_PROPERTY(QString nextEpisodeName READ nextEpisodeName NOTIFY stateChanged)
    Q_PROPERTY(int nextEpisodeNumber READ nextEpisodeNumber NOTIFY stateChanged)
    // The page's controllers the controls bind to (none without a playback).
    Q_PROPERTY(QObject* volumeController READ volumeController NOTIFY engineChanged)
    Q_PROPERTY(QObject* skipController READ skipController NOTIFY engineChanged)
    Q_PROPERTY(QObject* nextEpisodeController READ nextEpisodeController NOTIFY engineChanged)
    Q_PROPERTY(QObject* stillWatchingController READ stillWatchingController NOTIFY engineChanged)
    // The prompts' countdowns (their value runs from 0 to 1).
    Q_PROPERTY(QObject* nextEpisodeCountdown READ nextEpisodeCountdown NOTIFY engineChanged)
    Q_PROPERTY(QObject* stillWatchingCountdown READ stillWatchingCountdown NOTIFY engineChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY stateChanged)
    // The playback's one action set, and its panels and screenshots (none
    // without a playback).
    Q_PROPERTY(PlayerActions* actions READ actions NOTIFY engineChanged)
    Q_PROPERTY(PlayerPanelPresenter* presenter READ presenter NOTIFY engineChanged)
    Q_PROPERTY(ScreenshotController* screenshots READ screenshots NOTIFY engineChanged)
    // Play on another device: the sessions offered and the pick.
    Q_PROPERTY(PlayerCastChooser* castChooser READ castChooser NOTIFY engineChanged)
public:
    explicit PlayerPageViewModel(QObject* parent = nullptr);
    ~PlayerPageViewModel() override;

    const QVariantMap& record() const { return _record; }
    void setRecord(const QVariantMap& record);
    MpvController* engine() const;
    QString itemId() const;
    QString layer() const { return player_page_rules::layerName(_view.layer); }
    bool remoteOnly() const { return _remoteOnly; }
    QString errorText() const { return _view.errorText; }
    QString errorType() const { return _view.errorType; }
    QString errorIcon() const { return _view.errorLook.icon; }
    QString errorTitleKey() const { return _view.errorLook.titleKey; }
    bool errorShowsRetry() const { return _view.errorLook.showsRetry; }
    bool initialized() const { return _view.initialized; }
    bool playing() const { return _view.playing; }
    bool showBufferingUI() const { return _view.showBufferingUI; }
    QString bufferingText() const { return _view.bufferingText; }
    QString videoFit() const { return player_page_rules::fitName(_view.fit); }
    bool subtitleVisible() const { return _view.subtitleVisible; }
    QString subtitleText() const { return _subtitleText; }
    double subtitleFontSize() const { return _view.subtitleFontSize; }
    QString subtitleColor() const { return _view.subtitleColor; }
    QString subtitleBackground() const { return _view.subtitleBackground; }
    double subtitleLineHeight() const { return _view.subtitleLineHeight; }
    int subtitleTextStyle() const { return int(_view.subtitleLook.effect); }
    QString subtitleStyleColor() const;
    double subtitleLeftPadding() const { return _view.subtitlePadding.left; }
    double subtitleRightPadding() const { return _view.subtitlePadding.right; }
    double subtitleBottomPadding() const { return _view.subtitlePadding.bottom; }
    QString episodeLabel() const { return _view.episodeLabel; }
    QString backdropUrl() const { return _view.backdropUrl; }
    bool videoOutputReady() const { return _videoOutputReady; }
    bool controlsVisible() const { return _view.controlsVisible; }
    bool pointerVisible() const { return _view.pointerVisible; }
    PlayerActions* actions() const;
    PlayerPanelPresenter* presenter() const;
    ScreenshotController* screenshots() const;
    bool seeking() const { return _view.seeking; }
    bool hovering() const { return _view.hovering; }
    double hoverPosition() const { return _view.hoverPosition; }
    double playbackSpeed() const { return _view.playbackSpeed; }
    QVariantMap titleItem() const { return _view.titleItem; }
    bool showLogoAsTitle() const { return _view.showLogoAsTitle; }
    double position() const { return _progress.position; }
    double duration() const { return _progress.duration; }
    double bufferedPosition() const { return _progress.bufferedPosition; }
    QString cacheSpeed() const { return _progress.cacheSpeed; }
    bool strmOrRemote() const { return _progress.strmOrRemote; }
    bool localPlayback() const { return _progress.localPlayback; }
    PlayerCastChooser* castChooser() const;
    bool hasNextEpisode() const { return _view.hasNextEpisode; }
    int audioTrackCount() const { return _view.audioTrackCount; }
    int selectedAudioIndex() const { return _view.selectedAudioIndex; }
    int selectedSubtitleIndex() const { return _view.selectedSubtitleIndex; }
    QString nextEpisodeName() const { return _view.nextEpisodeName; }
    int nextEpisodeNumber() const { return _view.nextEpisodeNumber; }
    QObject* volumeController() const;
    QObject* skipController() const;
    QObject* nextEpisodeController() const;
    QObject* stillWatchingController() const;
    bool fullscreen() const { return _view.fullscreen; }
    QObject* nextEpisodeCountdown() const;
    QObject* stillWatchingCountdown() const;

    void classBegin() override {}
    void componentComplete() override;

    // The video item draws (its render context is made): the open may start.
    Q_INVOKABLE void setVideoOutputReady();
    // The video item drew the playback's first frame: its time is logged.
    Q_INVOKABLE void firstFrameDrawn();
    // Opens a file of this machine on a new playback of the page.
    Q_INVOKABLE void openLocalFile(const QString& path);
    // The error overlay's retry: the open again.
    Q_INVOKABLE void retry();
    // The centre play button and the page's play/pause.
    Q_INVOKABLE void togglePlayPause();
    // The window's keyboard focus is on no shown control of the page (on
    // the page, around it, or on a control that has since hidden).
    Q_INVOKABLE bool focusRestsOnPage() const;
    // Pauses a playing engine (the tour's paused controls).
    Q_INVOKABLE void pause();
    // The seek bar: a drag starts (the seek marked), the position dropped
    // on (ms), and the pointer over the bar (ms; below 0 when it left).
    // A drag's or a tap's point (ms) stands for the position until the seek.
    Q_INVOKABLE void beginSeek();
    Q_INVOKABLE void previewPosition(double positionMs);
    Q_INVOKABLE void seekTo(double positionMs);
    Q_INVOKABLE void hoverAt(double positionMs);
    // The controls shown (their hide timer restarted); a tap on the video;
    // a pointer movement over the video area.
    Q_INVOKABLE void showControls();
    Q_INVOKABLE void tapScreen();
    Q_INVOKABLE void pointerMoved(double x, double y, double width, double height);
    // A press or a wheel turn over the page: the person is there (pointer
    // movement alone is not, a resting pointer is reported again whenever
    // something appears under it).
    Q_INVOKABLE void pointerActivity();
    // The page's own key handler: keys the focused control left.
    Q_INVOKABLE bool keyPressed(int key, int modifiers, bool autoRepeat);
    Q_INVOKABLE bool keyReleased(int key, int modifiers, bool autoRepeat);
    // The prompts' buttons.
    Q_INVOKABLE void playNextEpisode();
    Q_INVOKABLE void cancelNextEpisode();
    Q_INVOKABLE void showNextEpisodePrompt();
    Q_INVOKABLE void continueWatching();
    Q_INVOKABLE void stopWatching();
    Q_INVOKABLE void showStillWatchingPrompt();
    Q_INVOKABLE void toggleFullscreen();
    // After a layout pass of the player's interface, `mediaHeight` logical
    // pixels high: the subtitle view takes the current subtitle settings
    // again (nothing once the page is released).
    Q_INVOKABLE void layoutPassed(double mediaHeight);
    // Leaves the playback (its stop report, the engine released); `released` follows.
    Q_INVOKABLE void release();
    // The centre play button's diameter and icon size on a screen `width` wide.
    Q_INVOKABLE double centerPlayDiameter(double width, bool mobile, bool tv) const;
    Q_INVOKABLE double centerPlayIconSize(double width, bool mobile, bool tv) const;
    // What the loading backdrop draws ("none", "image" or "black") while its
    // picture is at `imageStatus` (Image.status).
    Q_INVOKABLE QString backdropLayer(int imageStatus) const;
    // The backdrop's decode width: the screen's width in device pixels.
    Q_INVOKABLE int backdropDecodeWidth(double screenWidth, double devicePixelRatio) const;
    // The address of an item's logo image (the top bar's title).
    Q_INVOKABLE QString logoAddress(const QString& itemId, const QString& tag) const;
    // The overlays' size factor.
    Q_INVOKABLE double overlayScale(bool tv) const;

    // The scope a page uses when the app has none (tests); null: AppScope's.
    static void setScopeForTesting(ProviderScope* scope);
    // Off: pages open without waiting for their video output (tests without
    // an OpenGL window). On by default.
    static void setVideoOutputWaitForTesting(bool wait);
    // The engine pages make (the libmpv engine when empty), and the window
    // they live in: a player window whose resize goes to `resize` (tests).
    static void setEngineFactoryForTesting(std::function<std::unique_ptr<PlayerEngine>()> make);
    static void setPlayerWindowForTesting(std::optional<bool> playerWindow,
                                          std::function<void(double, double)> resize = {});
    PlayerPageExit* exit() const;
    PlayerPageAssembly* controllers() const { return _controllers; }
    // What a page's map opens: the waiting in-app request it names, else
    // the launch record it is (a local file's item id is its path).
    static PlayerPageRequest requestFromRecord(const QVariantMap& record);
    // How long the page waits for its video output before it opens anyway.
    static constexpr std::chrono::milliseconds kVideoOutputWait{5000};

Q_SIGNALS:
    void recordChanged();
    void engineChanged();
    void stateChanged();
    void progressChanged();
    void subtitleTextChanged();
    void videoOutputReadyChanged();
    void released();
    // The page asks for its route to be popped.
    void closeRequested();

private:
    struct View {
        player_page_rules::PageLayer layer = player_page_rules::PageLayer::loading;
        QString errorText;
        QString errorType;
        player_page_rules::ErrorOverlayLook errorLook;
        bool initialized = false;
        bool playing = false;
        bool showBufferingUI = false;
        QString bufferingText;
        player_page_rules::VideoFit fit = player_page_rules::VideoFit::contain;
        bool subtitleVisible = false;
        double subtitleFontSize = 24;
        QString subtitleColor;
        QString subtitleBackground;
        double subtitleLineHeight = 1.0;
        player_page_rules::SubtitleLineLook subtitleLook;
        domain::SubtitlePadding subtitlePadding;
        QString episodeLabel;
        bool controlsVisible = false;
        bool pointerVisible = true;
        bool seeking = false;
        bool hovering = false;
        double hoverPosition = -1;
        double playbackSpeed = 1.0;
        QVariantMap titleItem;
        bool showLogoAsTitle = false;
        bool hasNextEpisode = false;
        int audioTrackCount = 0;
        int selectedAudioIndex = -1;
        int selectedSubtitleIndex = -1;
        QString nextEpisodeName;
        int nextEpisodeNumber = -1;
        bool fullscreen = false;
        QString backdropUrl;
        bool operator==(const View&) const;
    };

    // The progress bar's inputs: they change with every position, so apart
    // from the rest of the view.
    struct Progress {
        double position = 0;
        double duration = 0;
        double bufferedPosition = 0;
        QString cacheSpeed;
        bool strmOrRemote = false;
        bool localPlayback = false;
        bool operator==(const Progress&) const = default;
    };

    ProviderScope* scope() const;
    void openRecord();
    void begin(PlayerPageRequest request);
    // The play-on-device branch: true when the request went to another device.
    bool playOnDevice(const PlayerPageRequest& request);
    void replaceWith(PlayerPageRequest request);
    void listenToStates();
    void refresh();
    void watchSubtitleText();
    void watchVideoSize();
    // The leaving sequence has left: the page closes.
    void finishLeaving();
    bool inPlayerWindow() const;

    QVariantMap _record;
    bool _complete = false;
    bool _released = false;
    bool _begun = false;
    bool _remoteOnly = false;
    bool _videoOutputReady = false;
    QPointer<PlayerPageAssembly> _controllers;
    std::unique_ptr<PlayerInputRouter> _keys;
    std::unique_ptr<GuiClipboardService> _clipboard;
    std::unique_ptr<QuickFolderPicker> _folderPicker;
    // Sizes a player window to the first video of the page (not again on
    // an episode switch).
    PlayerWindowSizer _sizer;
    // Where the pointer was last reported over the video.
    std::optional<QPointF> _pointer;
    QMetaObject::Connection _videoSizeSubscription;
    QList<QMetaObject::Connection> _stateSubscriptions;
    QMetaObject::Connection _subtitleSubscription;
    QString _subtitleText;
    // The media area's height at the last layout pass, and the subtitle
    // padding handed over for it.
    std::optional<double> _mediaHeight;
    domain::SubtitlePadding _subtitlePadding;
    View _view;
    Progress _progress;
};
